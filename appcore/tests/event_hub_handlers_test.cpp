// The hub's handlers driven through the real lists of a navigation core opened on the town:
// which session state each notification leaves and which kinds it posts, in order.
#include "appcore/nav_event_hub.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "appcore/hub_map_view.h"
#include "appcore/nav_session_state.h"
#include "appcore/tests/hub_fakes.h"
#include "appcore/tests/shared_town.h"
#include "base/settings_manager.h"
#include "extcomp/gui/core/tests/support/gui_test_tree.h"
#include "mapview/junction_view_drawer.h"
#include "mapview/schematic_view_drawer.h"
#include "navilib/log_facility.h"
#include "navilib/map_control_impl.h"
#include "navilib/navilib_core_impl.h"
#include "navilib/routing_impl.h"
#include "navilib/tests/town_database.h"
#include "navilib/tmc_manager_impl.h"
#include "platform/tests/temporary_device_root.h"
#include "tools/mapgen/map_writer.h"
#include "tools/mapgen/town_folder.h"
#include "positioning/tests/fixed_gps_position.h"

namespace {

// With an empty inner part this is still a complete settings document, which serves for the files
// a test has nothing to put in.
std::string Doc(const std::string& inner)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<Settings><Product>QX</Product><Version>6.0</Version>" +
           inner + "</Settings>";
}

// Records the kind it is subscribed to each time it runs.
class KindCommand : public RecordingCommand {
public:
    // The log is held by reference and written when the queue runs the command, so it has to
    // outlive every queued KindCommand.
    KindCommand(CommandLife& life, int32_t kind, std::vector<int32_t>& log)
        : RecordingCommand(life), kind_(kind), log_(log)
    {}
    // Runs when the queue is processed and not when the hub posts, so the log shows nothing until
    // Fired has driven the queue.
    void Do() override { log_.push_back(kind_); }

private:
    int32_t kind_;
    std::vector<int32_t>& log_;
};

// Gives the hub what it asks of the map view. A test that leaves steps empty stays at zoom step 0,
// so a view change there posts no kind 16.
struct FakeMapView : IHubMapView {
    std::vector<double> GetZoomSteps() override { return steps; }
    IntPoint GetViewCentre() override { return centre; }
    std::vector<double> steps;
    IntPoint centre;
};

// Sets up a navigation core on a generated town, with the hub connected to the core's own listener
// lists and one logging command subscribed to each kind. A test notifies one of those lists, or
// calls a hub handler directly, then reads the posted kinds with Fired and the result from the
// session state. Fired also empties the log, so a step that is not read adds its kinds to the next
// one.
class HubOnTown : public ::testing::Test {
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        std::string error;
        // The folder name has to agree with the FileName written to NaviLib.ini below, which is
        // how the core finds the map.
        ASSERT_TRUE(mapgen::WriteMapFolder(SharedTown().files, root.Path() / "Town", &error)) << error;
        LayOutTownDatabaseFolder(root.Path());
        fs::create_directories(root.Path() / "Nav");
        std::ofstream(root.Path() / "Nav" / "NaviLib.ini") << "[DB]\r\nFileName=\\Town\r\n";
        WriteSettings("", "");
        NaviLibCoreSetup setup;
        setup.baseFolder = L"\\Nav\\";
        // An empty voice for any request, so the core opens without a real one.
        setup.factories.createVoice = [](int32_t) { return six::RefCntPtr<IVoice>(); };
        InstallNaviLibCore(setup);
        core = GetNaviLibCoreImpl();
        ASSERT_TRUE(core);
        ASSERT_TRUE(core->Open());
        CNavSessionState::Create();
        state = CNavSessionState::Instance();
        ServiceSlot<IHubMapView>::InstallObject(view);
        // With all kinds subscribed, a kind missing from the log was not posted, rather than
        // posted and unheard.
        for (int32_t kind = 0; kind < CNavEventHub::kKindCount; ++kind) {
            commands[kind] = new KindCommand(life, kind, fired);
            ASSERT_TRUE(hub->Subscribe(static_cast<HubEvent>(kind), commands[kind], 0));
        }
        // Throws away anything queued so far, so that the wait below sees only what comes after
        // Connect.
        Fired();
        hub->Connect();
        // The device sends each power listener the power state once as it connects.
        for (int wait = 0; wait < 300; ++wait) {
            // The first power state comes from another thread at its own pace. Waiting for kind 14
            // here, for up to about three seconds, keeps it out of the first list a test compares.
            // If it does not come, the setup goes on without failing.
            const std::vector<int32_t> kinds = Fired();
            if (std::find(kinds.begin(), kinds.end(), 14) != kinds.end())
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    void TearDown() override
    {
        // This also runs after a SetUp that stopped at a failed ASSERT, so the pointers are tested
        // before use. The hub goes first, while the lists it is connected to still exist.
        if (hub)
            hub->Disconnect();
        hub.reset();
        // Gives commands still waiting a pass while the log they write to exists.
        CGUICommandHandler::GetInstance()->Process();
        ServiceSlot<IHubMapView>::Clear();
        ServiceSlot<ICentreObjectListener>::Clear();
        // The fixture gives up its own reference before the shared state is released; the core
        // below is handled the same way.
        state.reset();
        CNavSessionState::Release();
        if (core)
            core->Close();
        core.Reset();
        ReleaseNaviLibCore();
    }
    // Replaces both the application and the user settings and loads them again, so a test that
    // passes only one of them empties the other. The ASSERTs return from this function only, not
    // from the test.
    void WriteSettings(const std::string& application, const std::string& user)
    {
        const auto put = [this](const char* rel, const std::string& text) {
            const auto path = root.Path() / rel;
            std::filesystem::create_directories(path.parent_path());
            // The temporary stream is closed at the end of this statement, so the text is in the
            // file before LoadSettings reads it.
            std::ofstream(path, std::ios::binary) << text;
        };
        // The user folder is given relative to the base path, so ./User under /App is the App/User
        // folder written below.
        put("App/Settings/ApplicationSettingsPathes.xml", Doc("<UserSettings>./User</UserSettings>"));
        put("App/Settings/ApplicationSettings.xml", Doc(application));
        put("App/User/UserSettings.xml", Doc(user));
        put("App/User/UserSettingsLanguage.xml", Doc(""));
        settings = CSettingsManager::GetInstance();
        ASSERT_TRUE(settings);
        settings->SetBasePath(L"/App");
        ASSERT_EQ(settings->LoadPaths(), 1);
        ASSERT_EQ(settings->LoadSettings(), 1);
    }
    // The kinds posted since the last call, in posting order.
    std::vector<int32_t> Fired()
    {
        // A pass runs only a few commands.
        for (int pass = 0; pass < 20; ++pass)
            CGUICommandHandler::GetInstance()->Process();
        return std::exchange(fired, {});
    }
    void Position(int32_t fixClass)
    {
        // The local holder keeps the position alive until the list has been told.
        six::IntfPtr<IGPSPosition> position(six::RefCntPtr<IGPSPosition>(new FixedGpsPosition(fixClass)));
        NotifyListeners(core->GetGPSManager(false)->positionListeners, position.GetHolder());
    }
    IRouting& Routing() { return *core->GetWholeRouting(false); }

    // Members are destroyed from the bottom up: the hub goes before the commands' log and life,
    // and the device folder goes last.
    TemporaryDeviceRoot root;
    GuiTestTree tree;
    CommandLife life;
    HubServices services{life};
    six::RefCntPtr<CSettingsManager> settings;
    six::RefCntPtr<NaviLibCoreImpl> core;
    std::shared_ptr<CNavSessionState> state;
    std::shared_ptr<FakeMapView> view = std::make_shared<FakeMapView>();
    std::vector<int32_t> fired;
    // Kept so that a test can take a single subscription away again by its command.
    std::array<CGUICommand*, CNavEventHub::kKindCount> commands{}; // the hub's subscriptions
    std::unique_ptr<CNavEventHub> hub = std::make_unique<CNavEventHub>();
};

using Kinds = std::vector<int32_t>;

TEST_F(HubOnTown, FixClassChangesAndTheFirstFixAfterAMapClosePostTheGpsState)
{
    struct Step {
        const char* name;
        int32_t fixClass; // -1: the map is closed
        Kinds kinds;
    };
    // Kind 1 follows each position; kind 2 comes before it when the fix class differs from the
    // last one. Class 0 is the starting value, so the first row posts 1 alone. Closing the map
    // posts nothing itself but makes the next fix count as changed, so class 2 gives 2 and 1 again
    // although it was 2 before.
    const Step steps[] = {
        {"first fix class 0 is the initial one", 0, {1}},
        {"class 1", 1, {2, 1}},
        {"class 1 again", 1, {1}},
        {"class 2", 2, {2, 1}},
        {"map closed", -1, {}},
        {"class 2 after the close", 2, {2, 1}},
        {"class 2 again", 2, {1}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.fixClass < 0)
            NotifyListeners(core->GetMapFunctionalityImpl()->MapChangedList());
        else
            Position(s.fixClass);
        EXPECT_EQ(Fired(), s.kinds);
        if (s.fixClass >= 0)
            EXPECT_EQ(state->GetPosition()->GetFixClass(), s.fixClass);
    }
    // An empty holder is no position.
    NotifyListeners(core->GetGPSManager(false)->positionListeners,
                    static_cast<six::IntfHolder<IGPSPosition>*>(nullptr));
    // Not even kind 1 is posted, though a position was held before.
    EXPECT_EQ(Fired(), Kinds{});
}

TEST_F(HubOnTown, EveryTmcStatusPostsTheStateAndAChangedOneTheStatus)
{
    std::shared_ptr<TMCManagerImpl> tmc = core->GetWholeTmcManager(false);
    ASSERT_TRUE(tmc);
    // Kind 2 follows each status record; kind 3 comes before it only on a change. The initial
    // status is 0, so the first row posts 2 alone, and the second 1 in a row does not repeat the
    // 3.
    const struct {
        int32_t status;
        Kinds kinds;
    } steps[] = {{0, {2}}, {1, {3, 2}}, {1, {2}}, {2, {3, 2}}, {0, {3, 2}}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.status);
        TmcStatusRecord record;
        record.status = s.status;
        NotifyListeners(tmc->statusList, &record);
        EXPECT_EQ(Fired(), s.kinds);
    }
    TmcStationRecord station;
    NotifyListeners(tmc->stationList, &station);
    EXPECT_EQ(Fired(), Kinds{4});
}

TEST_F(HubOnTown, RouteGuidanceAndRecalculationFollowEachOtherInOrder)
{
    IRouting& routing = Routing();
    // An empty iterator stands for "no route"; as none is held either, the hub sees no change.
    const AdviceIteratorPtr none;
    // No route held and none came: nothing.
    NotifyListeners(routing.adviceReceived, none);
    EXPECT_EQ(Fired(), Kinds{});
    NotifyListeners(routing.guidanceStateChanged, true);
    EXPECT_EQ(Fired(), Kinds{6});

    MapObjectDescription road;
    road.objectId = 77;
    NotifyListeners(routing.mapObjectChanged, &road);
    EXPECT_EQ(Fired(), Kinds{19});
    EXPECT_EQ(state->GetCurrentRoad().objectId, 77);

    // A recalculation with a road set and no route.
    NotifyListeners(routing.preRecalculation, uint32_t{0});
    EXPECT_EQ(Fired(), (Kinds{19, 18, 10}));
    EXPECT_TRUE(state->IsRecalculating());
    EXPECT_EQ(state->GetCurrentRoad().objectId, -1);
    // The empty road while none is set: nothing.
    MapObjectDescription empty;
    NotifyListeners(routing.mapObjectChanged, &empty);
    EXPECT_EQ(Fired(), Kinds{});

    // Guidance ends during the recalculation.
    NotifyListeners(routing.mapObjectChanged, &road);
    // Drains the kind 19 of setting the road again, so the list below holds only what the end of
    // guidance posts.
    Fired();
    // Ends two things that were still open: the road is cleared (19) and the recalculation is
    // closed (11), with 18 between them and 7 last.
    NotifyListeners(routing.guidanceStateChanged, false);
    EXPECT_EQ(Fired(), (Kinds{19, 18, 11, 7}));
    EXPECT_FALSE(state->IsRecalculating());
    // Guidance ends with nothing held.
    NotifyListeners(routing.guidanceStateChanged, false);
    // With no road and no recalculation left, 19 and 11 fall away, while 18 and 7 are posted even
    // though guidance had already ended.
    EXPECT_EQ(Fired(), (Kinds{18, 7}));
}

TEST_F(HubOnTown, SpeedWarningIsGivenOnceWhileAboveTheThreshold)
{
    // Kilometre thresholds are 10 inside town and 20 outside, mile thresholds 5 and 0. The rows
    // below use all four.
    WriteSettings("", "<Advise><InsideCity><Kilometers>10</Kilometers><Miles>5</Miles></InsideCity>"
                      "<OutsideCity><Kilometers>20</Kilometers><Miles>0</Miles></OutsideCity></Advise>"
                      "<Display><PartSpeedLimits>0</PartSpeedLimits></Display>");
    IRouting& routing = Routing();
    std::shared_ptr<IAppFunctionality> app = core->GetAppFunctionality();
    struct Step {
        const char* name;
        int32_t limit;
        int32_t excess;
        bool insideCity;
        int32_t qualifier;
        int32_t unit; // 1 miles
        bool overLimit;
        bool warned;
        bool fires;
    };
    // The rows share one session state, so their order matters. The excess has to be above the
    // threshold: 20 outside town does not count, 21 does. A road without a limit clears warned but
    // leaves overLimit as it was, and it is posted only if something was held before, which is why
    // the first row fires nothing. In the last row an excess of 9 is above the 5 miles, yet the
    // conditional limit does not count while part limits are off.
    const Step steps[] = {
        {"no limit on either side", -1, -1, false, 0, 0, false, false, false},
        {"outside town below the threshold", 100, 20, false, 0, 0, false, false, true},
        {"outside town above it", 100, 21, false, 0, 0, true, true, true},
        {"still above: no second warning", 100, 40, false, 0, 0, true, true, true},
        {"down to the threshold", 100, 20, false, 0, 0, false, false, true},
        {"above again warns again", 100, 25, false, 0, 0, true, true, true},
        {"a road without limit ends it", -1, -1, false, 0, 0, true, false, true},
        {"inside town above its threshold", 50, 11, true, 0, 0, true, true, true},
        {"then no limit", -1, -1, true, 0, 0, true, false, true},
        {"a threshold of 0 never warns", 100, 60, false, 0, 1, false, false, true},
        {"miles inside town", 30, 6, true, 0, 1, true, true, true},
        {"a conditional limit without part limits", 30, 9, true, 3, 1, false, false, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // Set before the notification because the unit decides which pair of thresholds is
        // compared.
        app->SetDistanceUnit(s.unit);
        RoadAttributes attributes;
        attributes.speedLimit = s.limit;
        attributes.speedExcess = s.excess;
        attributes.linkFlag = s.insideCity;
        attributes.limitQualifier = s.qualifier;
        NotifyListeners(routing.roadAttributesChanged, &attributes);
        EXPECT_EQ(Fired(), s.fires ? Kinds{20} : Kinds{});
        const RoadInfo info = state->GetRoadInfo();
        EXPECT_EQ(info.overLimit, s.overLimit);
        EXPECT_EQ(info.warned, s.warned);
    }
    // With part limits shown, the conditional limit counts.
    WriteSettings("", "<Advise><InsideCity><Miles>5</Miles></InsideCity></Advise>"
                      "<Display><PartSpeedLimits>1</PartSpeedLimits></Display>");
    RoadAttributes conditional;
    conditional.speedLimit = 30;
    conditional.speedExcess = 9;
    conditional.linkFlag = true;
    conditional.limitQualifier = 3;
    NotifyListeners(routing.roadAttributesChanged, &conditional);
    EXPECT_TRUE(state->GetRoadInfo().overLimit);
    EXPECT_TRUE(state->GetRoadInfo().warned);
    app->SetDistanceUnit(0);
}

TEST(HubZoomStep, NearestStepWithTheHighestAboveTheSecondHighest)
{
    const std::vector<double> steps = {100, 200, 400};
    const struct {
        double scale;
        // With steps 100, 200 and 400, the middle of the first two, 150, still goes to the lower
        // step and 151 to the upper. Above 200 the nearest step no longer decides: 250 is closer
        // to 200 but gets step 2. Scales outside the range take the first or the last step.
        int32_t step;
    } cases[] = {{50, 0}, {100, 0}, {150, 0}, {151, 1}, {200, 1}, {250, 2}, {300, 2}, {400, 2}, {1000, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        EXPECT_EQ(CNavEventHub::ZoomStepOf(c.scale, steps), c.step);
    }
    // Without any steps the answer is 0 rather than an index into an empty list.
    EXPECT_EQ(CNavEventHub::ZoomStepOf(150, {}), 0);
}

TEST_F(HubOnTown, MapViewPostsTheZoomStepOnlyWhenItChanged)
{
    std::shared_ptr<MapControlImpl> control = core->GetWholeMapControl(false);
    ASSERT_TRUE(control);
    view->steps = {100, 200, 400};
    // Kind 17 follows each view change, and 16 comes before it when the step differs from the
    // last. The state starts at step 0, so 151 posts both; 180 is still nearest to 200 and posts
    // 17 alone.
    const struct {
        double scale;
        int32_t step;
        Kinds kinds;
    } steps[] = {{151, 1, {16, 17}}, {151, 1, {17}}, {180, 1, {17}}, {300, 2, {16, 17}}, {50, 0, {16, 17}}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.scale);
        control->SetScale(s.scale);
        // The expected step depends on the control having taken exactly this scale.
        ASSERT_DOUBLE_EQ(control->GetScale(), s.scale);
        NotifyListeners(control->viewList);
        EXPECT_EQ(Fired(), s.kinds);
        EXPECT_EQ(state->GetZoomStep(), s.step);
    }
}

TEST_F(HubOnTown, CentreObjectIsLookedUpOnlyWithinTheResolution)
{
    std::shared_ptr<MapControlImpl> control = core->GetWholeMapControl(false);
    ASSERT_TRUE(control);
    // Without a TargetInfoResolution the hub falls back on the greatest map resolution, 2.5; once
    // both are present the special value 0.5 wins. The hub takes the value over when
    // LoadTargetInfoResolution is called.
    WriteSettings("<Map><Resolution><Max>2.5</Max></Resolution></Map>", "");
    hub->LoadTargetInfoResolution();
    EXPECT_DOUBLE_EQ(hub->GetTargetInfoResolution(), 2.5);
    WriteSettings("<Map><TargetInfoResolution>0.5</TargetInfoResolution><Resolution><Max>2.5</Max></Resolution></Map>",
                  "");
    hub->LoadTargetInfoResolution();
    EXPECT_DOUBLE_EQ(hub->GetTargetInfoResolution(), 0.5);
    // Beyond the resolution nothing is found, and nothing was held: no change.
    control->SetScale(3.0);
    NotifyListeners(control->viewList);
    EXPECT_EQ(Fired(), (Kinds{17}));
    EXPECT_FALSE(state->GetCentreObject());
}

// Keeps what the hub passes on. Letting an object go is not passed on, so the list grows only when
// one is found.
struct CentreObjects : ICentreObjectListener {
    void NotifyCentreObject(const TargetPtr& object) override { heard.push_back(object); }
    std::vector<TargetPtr> heard;
};

TEST_F(HubOnTown, ObjectUnderTheViewCentreIsPassedOnOnlyWhileKindTwentyTwoHasSubscribers)
{
    std::shared_ptr<MapControlImpl> control = core->GetWholeMapControl(false);
    ASSERT_TRUE(control);
    std::shared_ptr<MapFunctionality> maps = core->GetMapFunctionalityImpl();
    if (!maps->GetMapDrawer())
        maps->Refresh();
    // The lookup under the view centre is tested on a drawn map, so the test stops here if Refresh
    // brought no drawer.
    ASSERT_TRUE(maps->GetMapDrawer());
    auto listener = std::make_shared<CentreObjects>();
    ServiceSlot<ICentreObjectListener>::InstallObject(listener);
    // Puts the limit at 10, so scale 1.0 is within it and 12.0 is beyond.
    WriteSettings("<Map><TargetInfoResolution>10</TargetInfoResolution></Map>", "");
    hub->LoadTargetInfoResolution();

    // Halfway along the first segment of a named street, put at a pixel off the view's middle.
    const mapgen::RoadNetwork& town = SharedTown().town;
    // A street index of 0 or more gives the object a name to compare at the end, and two points
    // give a segment to take the middle of.
    const auto road = std::find_if(town.roads.begin(), town.roads.end(),
                                   [](const mapgen::Road& r) { return r.street >= 0 && r.points.size() >= 2; });
    ASSERT_NE(road, town.roads.end());
    const IntPoint on{(road->points[0].x + road->points[1].x) / 2, (road->points[0].y + road->points[1].y) / 2};
    control->SetScale(1.0);
    // Moves the control's centre 20 micro-degrees off the road on both axes; the pixel handed out
    // by the fake view is then the road's and not the control's middle. Scale and centre have to
    // be set first, since the pixel is worked out from them.
    control->SetCentre(MicroDegreesToDegrees({on.x + 20, on.y + 20}));
    control->GeoToScreen(view->centre, MicroDegreesToDegrees(on));

    struct Step {
        const char* name;
        bool subscribed; // kind 22
        double scale;
        Kinds kinds;
        bool held;    // a centre object in the session state afterwards
        size_t heard; // targets passed on so far
    };
    // SetUp subscribed kind 22, so the first row begins by taking that subscription away. Kind 22
    // tells of a change of the held object: it comes when the road is found and again when scale
    // 12.0 lets it go, but not for the same object twice. The listener hears of the find alone, so
    // its count stays at 1.
    const Step steps[] = {
        {"no subscriber: not looked up", false, 1.0, {17}, false, 0},
        {"a subscriber: found and passed on", true, 1.0, {22, 17}, true, 1},
        {"the same object again", true, 1.0, {17}, true, 1},
        {"beyond the resolution: let go", true, 12.0, {22, 17}, false, 1},
        {"nothing held, nothing found", true, 12.0, {17}, false, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // The new command takes its place in commands[22], so that a later row could unsubscribe
        // it again.
        if (s.subscribed && hub->GetSubscriberCount(HubEvent::CentreObject) == 0)
            ASSERT_TRUE(hub->Subscribe(HubEvent::CentreObject, commands[22] = new KindCommand(life, 22, fired), 0));
        if (!s.subscribed && hub->GetSubscriberCount(HubEvent::CentreObject) > 0)
            ASSERT_TRUE(hub->UnsubscribeCommand(HubEvent::CentreObject, commands[22]));
        control->SetScale(s.scale);
        NotifyListeners(control->viewList);
        EXPECT_EQ(Fired(), s.kinds);
        EXPECT_EQ(bool(state->GetCentreObject()), s.held);
        EXPECT_EQ(listener->heard.size(), s.heard);
        if (s.held && !listener->heard.empty()) {
            const TargetPtr& target = listener->heard.back();
            ASSERT_TRUE(target);
            ResultItemPtr chain = target->GetResultChain(false);
            ASSERT_TRUE(chain);
            EXPECT_EQ(chain->GetType(), kResultObject);
            const std::wstring name = state->GetCentreObject()->GetName();
            // The name may be a null pointer, from which a wstring must not be built.
            EXPECT_EQ(std::wstring(target->GetName() ? target->GetName() : L""), name);
        }
    }
}

TEST_F(HubOnTown, JunctionViewDrawerAndDeviceEvents)
{
    JunctionViewDrawerImpl* junction = core->GetJunctionViewDrawer()->GetDrawer();
    ASSERT_TRUE(junction);
    // While the junction view is not ready, a notification is ignored altogether: nothing is
    // posted and the view does not count as shown.
    state->SetJunctionViewReady(false);
    NotifyListeners(junction->GetListeners(), WordAndFlag<bool>{true, true});
    EXPECT_EQ(Fired(), Kinds{});
    EXPECT_FALSE(state->IsJunctionViewShown());
    state->SetJunctionViewReady(true);
    // The two values differ here to tell them apart: the first ends up as "picture available", the
    // second as "shown".
    NotifyListeners(junction->GetListeners(), WordAndFlag<bool>{false, true});
    EXPECT_EQ(Fired(), Kinds{23});
    EXPECT_TRUE(state->IsJunctionViewShown());
    EXPECT_FALSE(state->IsJunctionPictureAvailable());

    SchematicViewDrawerImpl* schematic = core->GetSchematicViewDrawer()->GetDrawer();
    ASSERT_TRUE(schematic);
    NotifyListeners(schematic->GetListeners(), WordAndFlag<bool>{true, false});
    EXPECT_EQ(Fired(), Kinds{18});
    NotifyListeners(core->GetAppFunctionality()->VolumeListeners(), int32_t{40});
    EXPECT_EQ(Fired(), Kinds{13});
    std::shared_ptr<ILogFacility> log = core->GetWholeLogFacility(false);
    // Of the trip notifications, a start with false and an end with false post nothing; only the
    // end with true gives kind 0.
    NotifyListeners(log->TripStarted(), false);
    NotifyListeners(log->TripEnded(), false);
    EXPECT_EQ(Fired(), Kinds{});
    NotifyListeners(log->TripEnded(), true);
    EXPECT_EQ(Fired(), Kinds{0});
    std::shared_ptr<POIWarnerImpl> warner = core->GetWholePoiWarner(false);
    ASSERT_TRUE(warner);
    NotifyListeners(warner->warningsList, PoiWarningsPtr());
    EXPECT_EQ(Fired(), Kinds{}) << "no warnings came and none were held";
    // A list without warnings is still a list and counts as a change from none. The empty pointer
    // after it is a change too, because this one is held by then.
    NotifyListeners(warner->warningsList, PoiWarningsPtr(new PoiWarnings()));
    EXPECT_EQ(Fired(), Kinds{21});
    NotifyListeners(warner->warningsList, PoiWarningsPtr());
    EXPECT_EQ(Fired(), Kinds{21});
    EXPECT_FALSE(state->GetPoiWarnings());

    // Calls the handler directly instead of going through the device thread, so the values and the
    // moment are known.
    hub->OnPowerState(plat::PowerState{42, 1});
    EXPECT_EQ(Fired(), Kinds{14});
    int32_t level = 0;
    int32_t external = 0;
    // Both variables start at 0, so 42 and 1 can only have come from this call.
    state->GetPowerState(level, external);
    EXPECT_EQ(level, 42);
    EXPECT_EQ(external, 1);
    hub->OnBluetoothState(3);
    EXPECT_EQ(Fired(), Kinds{24});
    EXPECT_EQ(state->GetBluetoothState(), 3);
    hub->OnResumeDevice();
    EXPECT_EQ(Fired(), Kinds{29});
}

TEST_F(HubOnTown, ScreenLockKeysToggleOnlyTheOtherWay)
{
    // Kind 15 is posted only when the lock really changes. OFF while unlocked and a second ON do
    // nothing, and another key such as HK_ZOOMIN leaves the lock as it stands.
    const struct {
        plat::eHardwareKey key;
        bool locked;
        bool fires;
    } steps[] = {
        {plat::HK_SCREENLOCK_OFF, false, false}, {plat::HK_SCREENLOCK_ON, true, true},
        {plat::HK_SCREENLOCK_ON, true, false},   {plat::HK_ZOOMIN, true, false},
        {plat::HK_SCREENLOCK_OFF, false, true},  {plat::HK_SCREENLOCK_OFF, false, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(static_cast<int>(s.key));
        hub->OnHardwareKey(s.key);
        EXPECT_EQ(state->IsScreenLocked(), s.locked);
        EXPECT_EQ(Fired(), s.fires ? Kinds{15} : Kinds{});
    }
}

TEST_F(HubOnTown, DisconnectLeavesNoConnectorOnAnyList)
{
    IRouting& routing = Routing();
    std::shared_ptr<TMCManagerImpl> tmc = core->GetWholeTmcManager(false);
    std::shared_ptr<ILogFacility> log = core->GetWholeLogFacility(false);
    // Holds references to the core's own slots, so the counts read later are those after
    // Disconnect.
    const struct {
        const char* name;
        ListenerSlot& slot;
    } lists[] = {
        {"positions", core->GetGPSManager(false)->positionListeners},
        {"TMC status", tmc->statusList},
        {"advices", routing.adviceReceived},
        {"guidance", routing.guidanceStateChanged},
        {"recalculation", routing.preRecalculation},
        {"volume", core->GetAppFunctionality()->VolumeListeners()},
        {"map view", core->GetWholeMapControl(false)->viewList},
        {"schematic view", core->GetSchematicViewDrawer()->GetDrawer()->GetListeners()},
        {"trip started", log->TripStarted()},
        {"trip ended", log->TripEnded()},
        {"TMC station", tmc->stationList},
        {"POI warnings", core->GetWholePoiWarner(false)->warningsList},
        {"current road", routing.mapObjectChanged},
        {"road attributes", routing.roadAttributesChanged},
        {"map closed", core->GetMapFunctionalityImpl()->MapChangedList()},
        {"junction view", core->GetJunctionViewDrawer()->GetDrawer()->GetListeners()},
    };
    // Counted while the hub is connected once; other objects may have connectors on the same
    // lists, so the numbers need not be 1.
    std::vector<size_t> connected;
    for (const auto& l : lists)
        connected.push_back(l.slot.list->ConnectorCount());
    hub->Connect();
    // Also checks the table itself: it has 16 rows, and a list the hub connects to without a row
    // here would make the counts differ.
    EXPECT_EQ(hub->ConnectorCount(), std::size(lists)) << "a second Connect wires each list once";
    hub->Disconnect();
    // What the device thread told the hub before it let go (its power state, which a slow
    // machine delivers late) may still wait in the queue.
    Fired();
    EXPECT_EQ(hub->ConnectorCount(), 0u);
    for (size_t i = 0; i < std::size(lists); ++i) {
        SCOPED_TRACE(lists[i].name);
        // Exactly one connector per list has to be gone, whoever else is connected. Adding 1 on
        // the left avoids an unsigned subtraction that would wrap if a list had started at 0.
        EXPECT_EQ(lists[i].slot.list->ConnectorCount() + 1, connected[i]);
    }
    // A fix and a guidance change would post kinds 1 and 6 on a connected hub.
    Position(2);
    NotifyListeners(routing.guidanceStateChanged, true);
    EXPECT_EQ(Fired(), Kinds{});
    // The hub has already taken itself off the device's resume listeners, so a second disconnect
    // finds nothing to remove.
    EXPECT_FALSE(plat::Disconnect(static_cast<plat::IResumeDeviceListener*>(hub.get())));
}

} // namespace
