// The map, route, TMC and GPS pages and the commands that apply the map and POI-warner
// settings, over a real settings store and the real command handler.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "appcore/app_services.h"
#include "appcore/map_setting_change_cmd.h"
#include "appcore/map_settings_category.h"
#include "appcore/nav_session_state.h"
#include "appcore/settings_category_factory.h"
#include "appcore/tests/settings_model_fixture.h"
#include "appcore/tmc_settings_category.h"
#include "appcore/tests/shared_town.h"
#include "base/service_slot.h"
#include "base/services/map_view_manager_interface.h"
#include "base/services/navilib_core.h"
#include "base/services/tmc_manager.h"
#include "extcomp/gui/core/gui_command.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/tests/support/gui_test_tree.h"
#include "navilib/core_components.h"
#include "navilib/map_functionality_impl.h"
#include "navilib/navilib_core_impl.h"
#include "navilib/route_manager.h"
#include "navilib/target.h"
#include "navilib/tests/town_database.h"
#include "platform/serial_port.h"
#include "platform/tests/fake_serial_host.h"
#include "platform/tests/pty_pair.h"
#include "tools/mapgen/map_writer.h"
#include "tools/mapgen/town_folder.h"

namespace {

using settings_model_test::Doc;

// Records what the pages send to the receiver and reports one fixed station. The TMC tests expect
// its frequency 1021, its code 0xD311 and its name again in the tuner calls and in the store.
struct StationTmc : ITmcManager {
    // One entry per call, in the order command, a, b.
    std::vector<std::vector<int32_t>> tuner;
    std::vector<int32_t> recalculationModes;
    int32_t ControlTuner(int32_t command, int32_t a, int32_t b) override
    {
        tuner.push_back({command, a, b});
        return 0;
    }
    void GetStationInfo(int32_t& frequency, int32_t& quality, std::wstring& name, int32_t& pi) override
    {
        frequency = 1021;
        quality = 7;
        name = L"RADIO 1";
        pi = 0xD311;
    }
    void SetRecalculationMode(int32_t mode) override { recalculationModes.push_back(mode); }
};

// Offers only a TMC manager. The other getters answer null, so pages that run on this core have to
// manage without a map.
struct TmcCore : INaviLibCore {
    std::shared_ptr<StationTmc> tmc = std::make_shared<StationTmc>();
    std::shared_ptr<IAppFunctionality> GetAppFunctionality() override { return nullptr; }
    std::shared_ptr<ITmcManager> GetTMCManager(bool) override { return tmc; }
    std::shared_ptr<IMapControl> GetMapControl(bool) override { return nullptr; }
    std::shared_ptr<IMapFunctionality> GetMapFunctionality() override { return nullptr; }
};

struct MapViews : IMapViewManager {
    // Filled by a test before it selects the map page; the position in this list is the index the
    // test then chooses.
    std::vector<std::wstring> maps;
    std::vector<std::wstring> selected;
    int poiVisibility = 0;
    void ApplyAutoZoomSettings() override {}
    void LoadSchematicSettings() override {}
    std::vector<std::wstring> GetMapList(bool) override { return maps; }
    std::wstring GetMapDisplayName(const std::wstring& path) override { return L"name of " + path; }
    void ApplyPoiVisibility() override { ++poiVisibility; }
    void SelectMapByPath(const std::wstring& path) override { selected.push_back(path); }
};

// Commands that write what they are when they run.
struct Log {
    // The commands and the app core write to the same list, so a test can check the order across
    // both.
    std::vector<std::string> lines;
};

class LoggedCommand : public CGUICommand {
public:
    // The log is held by reference and has to outlive the command. The fixture sees to that by
    // deleting the command handler in TearDown, before its members go.
    LoggedCommand(Log& log, std::string what, CGUICommand* followUp = nullptr)
        : CGUICommand(0), m_log(log), m_what(std::move(what)), m_followUp(followUp)
    {}
    void Do() override
    {
        m_log.lines.push_back(m_what);
        // The exchange empties the member as the handler gets the pointer, so the follow-up is
        // handed over once even if Do ran again.
        if (m_followUp)
            CGUICommandHandler::GetInstance()->AddCommand(std::exchange(m_followUp, nullptr));
        // This has to stay the last statement: once the handler has let go of the command, its
        // members may be gone.
        CGUICommandHandler::GetInstance()->RemoveCommand(this);
    }

private:
    Log& m_log;
    std::string m_what;
    // A plain pointer with no destructor behind it. It passes to the handler when the command
    // runs; if the command is dropped without running, whoever drops it also has to deal with the
    // follow-up, as the second case of WhileGuidanceRunsTheSwitchAsksFirst does.
    CGUICommand* m_followUp;
};

// The message box keeps its buttons' commands; the test answers it.
struct Commands : ISettingsCommandFactory {
    Log& log;
    CGUICommand* left = nullptr;
    // Null when the second button has nothing to run and just closes the question.
    CGUICommand* right = nullptr;
    // Kept apart from left, because a test that declines the question has no other way to reach
    // the command inside it.
    CGUICommand* stopFollowUp = nullptr;
    explicit Commands(Log& l) : log(l) {}
    CGUICommand* MakeApplyMapStyleCommand(const std::wstring& style) override
    {
        // Copies character by character, which is good enough for the plain ASCII texts used here.
        return new LoggedCommand(log, "style '" + std::string(style.begin(), style.end()) + "'");
    }
    CGUICommand* MakeStopNavigationCommand(CGUICommand* followUp) override
    {
        stopFollowUp = followUp;
        return new LoggedCommand(log, "stop navigation", followUp);
    }
    CGUICommand* MakeSetJunctionViewSizeCommand(int16_t width, int16_t height) override
    {
        return new LoggedCommand(log, "junction size " + std::to_string(width) + "x" + std::to_string(height));
    }
    CGUICommand* MakeMessageBox(ui::TextId message, int32_t icon, ui::TextId leftLabel, CGUICommand* l,
                                ui::TextId rightLabel, CGUICommand* r) override
    {
        left = l;
        right = r;
        // Gives lines such as "ask 361 icon 3 129/130": message, icon, then the two button labels.
        return new LoggedCommand(log, "ask " + std::to_string(message) + " icon " + std::to_string(icon) + " " +
                                          std::to_string(leftLabel) + "/" + std::to_string(rightLabel));
    }
};

struct AppCore : ISettingsAppCore {
    Log& log;
    explicit AppCore(Log& l) : log(l) {}
    void RecalculateRoute() override { log.lines.push_back("recalculate"); }
    void LoadFavoritePois() override { log.lines.push_back("favourites"); }
    void ApplyPoiWarnerSettings() override { log.lines.push_back("poi warner"); }
};

class SettingsPagesTest : public ::testing::Test {
protected:
    // The command handler comes first and the category factory last. TearDown goes the other way
    // round, so the handler is still there while the services leave their slots.
    void SetUp() override
    {
        CGUICommandHandler::CreateInstance();
        ServiceSlot<INaviLibCore>::InstallObject(core);
        ServiceSlot<IMapViewManager>::InstallObject(views);
        ServiceSlot<ISettingsCommandFactory>::InstallObject(commands);
        ServiceSlot<ISettingsAppCore>::InstallObject(app);
        InstallSettingsCategoryFactory();
    }
    void TearDown() override
    {
        ServiceSlot<ISettingsCategoryFactory>::Clear();
        ServiceSlot<ISettingsAppCore>::Clear();
        ServiceSlot<ISettingsCommandFactory>::Clear();
        ServiceSlot<IMapViewManager>::Clear();
        ServiceSlot<INaviLibCore>::Clear();
        CGUICommandHandler::DeleteInstance();
    }
    // May be called again within a test: it rewrites all the documents and has the same store read
    // them anew. The user text holds stored choices; the application text holds what the pages
    // choose from, such as the routing profiles.
    void Load(const std::string& user, const std::string& application = "")
    {
        const auto put = [this](const char* rel, const std::string& text) {
            const auto path = root.Path() / rel;
            std::filesystem::create_directories(path.parent_path());
            std::ofstream(path, std::ios::binary) << text;
        };
        put("App/Settings/ApplicationSettingsPathes.xml", Doc("<UserSettings>./User</UserSettings>"));
        put("App/Settings/ApplicationSettings.xml", Doc(application));
        put("App/User/UserSettings.xml", Doc(user));
        put("App/User/UserSettingsLanguage.xml", Doc(""));
        put("App/User/UserSettingsOrientation.xml", Doc(""));
        store = CSettingsManager::GetInstance();
        ASSERT_TRUE(store);
        store->SetBasePath(L"/App");
        ASSERT_EQ(store->LoadPaths(), 1);
        ASSERT_EQ(store->LoadSettings(), 1);
    }
    // The store keeps its category across tests: step through another kind to get a new one.
    void Select(int32_t kind)
    {
        // Select(3) goes through 6 and then to 3; only Select(6) has to take the detour through 5.
        store->SelectCategory(kind == 6 ? 5 : 6);
        ASSERT_TRUE(store->SelectCategory(kind));
    }
    // Runs the command queue until it is empty.
    void RunCommands()
    {
        CGUICommandHandler* handler = CGUICommandHandler::GetInstance();
        // The limit of 20 passes keeps a command that queues itself again and again from hanging
        // the test. Idle and completed commands do not count here, which is why tests check for
        // those separately.
        for (int pass = 0; pass < 20 && handler->GetWaitingCount() + handler->GetWorkingCount() > 0; ++pass)
            handler->Process();
    }
    // The fallback -99 is how a test sees that a key was not written, so no test should store that
    // number itself.
    int32_t StoredInt(const wchar_t* key, int32_t fallback = -99)
    {
        int32_t value = fallback;
        store->GetInt(kSettingsUser, key, value);
        return value;
    }
    static uint32_t Index(const CSettingsOption& option)
    {
        // The cast is unchecked, so this and Choose may only be used on options that hold a single
        // value.
        return static_cast<const SingleOptionValue*>(option.GetValue())->GetIndex();
    }
    static void Choose(CDialogPage& page, size_t option, uint32_t index)
    {
        static_cast<SingleOptionValue*>(page.options[option]->GetValue())->SetIndex(index);
    }

    TemporaryDeviceRoot root{"settingspages"};
    six::RefCntPtr<CSettingsManager> store;
    std::shared_ptr<TmcCore> core = std::make_shared<TmcCore>();
    std::shared_ptr<MapViews> views = std::make_shared<MapViews>();
    // Declared before commands and app, which keep references to it, so it is destroyed after the
    // fixture has dropped both.
    Log log;
    std::shared_ptr<Commands> commands = std::make_shared<Commands>(log);
    std::shared_ptr<AppCore> app = std::make_shared<AppCore>(log);
};

// --- route page ---

// Profiles: 0 allows route types 0 and 1 (default 1) and every road class; 1 allows only
// route type 3 and forbids motorways; 2 has no rules at all.
std::string RouteRules(const std::string& routeTypes, const std::string& priorities)
{
    // The same priority entries go into all three road classes, so a case describes them once and
    // any difference between the classes comes from the profile's rules.
    return "<Routing>"
           "<RoutingOption ID=\"0\"><Name>Car</Name><DefaultRouteType>1</DefaultRouteType>"
           "<AllowedRouteType>0</AllowedRouteType><AllowedRouteType>1</AllowedRouteType>"
           "<IsHighwayAllowed>1</IsHighwayAllowed><IsTollRoadAllowed>1</IsTollRoadAllowed>"
           "<IsFerryAllowed>1</IsFerryAllowed></RoutingOption>"
           "<RoutingOption ID=\"1\"><Name>Bike</Name><DefaultRouteType>3</DefaultRouteType>"
           "<AllowedRouteType>3</AllowedRouteType><IsHighwayAllowed>0</IsHighwayAllowed>"
           "<IsTollRoadAllowed>1</IsTollRoadAllowed><IsFerryAllowed>1</IsFerryAllowed></RoutingOption>"
           "<RoutingOption ID=\"2\"><Name>Walk</Name></RoutingOption>" +
           routeTypes + "<Highway>" + priorities + "</Highway><Tollroad>" + priorities + "</Tollroad><Ferry>" +
           priorities + "</Ferry></Routing>";
}

// Every entry gets the same name, since the tests tell entries apart by id and position only.
std::string Ids(const char* element, std::vector<int> ids)
{
    std::string out;
    for (int id : ids)
        out += "<" + std::string(element) + " ID=\"" + std::to_string(id) + "\"><Name>n</Name></" + element + ">";
    return out;
}

// The user's starting point: profile 0, route type 1 and priority 1 for each road class. A result
// of 1 in a same-profile case therefore means the stored priority was left alone.
const std::string kStoredRoute = "<Routing><RoutingOption>0</RoutingOption><RouteType>1</RouteType>"
                                 "<Highway>1</Highway><Tollroad>1</Tollroad><Ferry>1</Ferry></Routing>";

struct RouteCase {
    const char* what;
    std::vector<int> routeTypeIds;
    std::vector<int> priorityIds;
    uint32_t profileIndex; // chosen on the page
    uint32_t routeTypeIndex;
    // After ApplyLive: the option indices of route type, motorway, toll road, ferry, and
    // which of the three priorities are greyed out.
    uint32_t routeType, highway, tollRoad, ferry;
    // One digit each for motorway, toll road and ferry, in that order: "100" greys out the
    // motorway only.
    std::string greyed;
};

TEST_F(SettingsPagesTest, TheRoutePageKeepsTheOptionsWithinTheProfilesRules)
{
    // In the third case profile 1 replaces profile 0: its default type 3 is the entry at 3, the
    // forbidden motorway goes to priority 2 and is greyed, and the allowed toll road and ferry go
    // to 0. Profile 2 names no permissions, and a missing one counts as forbidden, so all three
    // are greyed. In the second case the profile stays, so only the disallowed type 3 moves, to
    // the default 1.
    const RouteCase cases[] = {
        {"same profile, allowed route type", {0, 1, 2, 3}, {0, 1, 2}, 0, 0, 0, 1, 1, 1, "000"},
        {"same profile, disallowed type snaps back to the default", {0, 1, 2, 3}, {0, 1, 2}, 0, 3, 1, 1, 1, 1, "000"},
        {"another profile forces default type and priorities 0, 2 where forbidden",
         {0, 1, 2, 3},
         {0, 1, 2},
         1,
         1,
         3,
         2,
         0,
         0,
         "100"},
        {"a profile without rules forces type 0 and greys all at 2", {0, 1, 2, 3}, {0, 1, 2}, 2, 1, 0, 2, 2, 2, "111"},
        // Ids with gaps: forcing goes by value (type 3 is the entry at 2, priority 2 is missing).
        {"route type ids 0, 2, 3: the default 3 is the third entry", {0, 2, 3}, {0, 1, 2}, 1, 0, 2, 2, 0, 0, "100"},
        {"default beyond the entries selects the first", {0, 1}, {0, 1, 2}, 1, 0, 0, 2, 0, 0, "100"},
        {"priority ids without 2: a forbidden class selects the first", {0, 1, 2, 3}, {0, 1}, 1, 0, 3, 0, 0, 0, "100"},
    };
    for (const RouteCase& c : cases) {
        SCOPED_TRACE(c.what);
        Load(kStoredRoute, RouteRules(Ids("RouteType", c.routeTypeIds), Ids("Priority", c.priorityIds)));
        Select(3);
        auto* page = dynamic_cast<RouteSettingsCategory*>(store->GetCurrentCategory().Get());
        ASSERT_TRUE(page);
        CDialogPage options;
        ASSERT_TRUE(ReadSettingsCategory(*page, options));
        // Option 0 is the profile, 1 the route type, and 3, 4 and 5 are motorway, toll road and
        // ferry. The indices used below rely on this order.
        ASSERT_EQ(options.options.size(), 7u);
        Choose(options, 0, c.profileIndex);
        Choose(options, 1, c.routeTypeIndex);
        // ApplyLive corrects the options by the profile's rules, and TakeOptions then carries them
        // into the page's items. The last loop looks at the items, so it needs both calls in this
        // order.
        page->ApplyLive(options);
        page->TakeOptions(options);
        EXPECT_EQ(Index(*options.options[1]), c.routeType);
        EXPECT_EQ(Index(*options.options[3]), c.highway);
        EXPECT_EQ(Index(*options.options[4]), c.tollRoad);
        EXPECT_EQ(Index(*options.options[5]), c.ferry);
        std::string greyed;
        for (size_t i : {3, 4, 5})
            greyed += options.options[i]->GetFlag() ? '1' : '0';
        EXPECT_EQ(greyed, c.greyed);
        // The item follows the option: the index is one the item has and has selected.
        for (size_t i : {1, 3, 4, 5}) {
            // Stops the test before IsSelected is asked about an index the item does not have.
            ASSERT_LT(Index(*options.options[i]), page->GetItem(i)->GetCount());
            EXPECT_TRUE(page->GetItem(i)->GetBinder().IsSelected(Index(*options.options[i])));
        }
    }
}

TEST_F(SettingsPagesTest, SavingAChangedRoutePageOutsideTheMapFlagsTheSession)
{
    Load(kStoredRoute, RouteRules(Ids("RouteType", {0, 1, 2, 3}), Ids("Priority", {0, 1, 2})));
    // The session state has to exist before the page is saved, since Save leaves its mark there.
    CNavSessionState::Create();
    Select(3);
    auto* page = dynamic_cast<RouteSettingsCategory*>(store->GetCurrentCategory().Get());
    CDialogPage options;
    ASSERT_TRUE(ReadSettingsCategory(*page, options));
    // Profile 0 allows type 0, so ApplyLive does not snap it back and the change from the stored 1
    // lasts until Save.
    Choose(options, 1, 0);
    page->ApplyLive(options);
    page->TakeOptions(options);
    EXPECT_TRUE(page->Save());
    EXPECT_EQ(StoredInt(L"/Settings/Routing/RouteType"), 0);
    EXPECT_TRUE(CNavSessionState::Instance()->AreRouteOptionsChanged());
    EXPECT_TRUE(log.lines.empty()) << "no recalculation away from the map";
    // Saving makes the new values the page's reference, so it no longer counts as changed.
    EXPECT_FALSE(page->IsChanged());
    CNavSessionState::Release();
}

// --- map page and the map setting command ---

TEST_F(SettingsPagesTest, SavingTheMapPageWithTheSameMapStoresAndReappliesTheStyle)
{
    views->maps = {L""};
    Load("<Map><CurrentMap>/Maps/A</CurrentMap></Map>");
    Select(1);
    auto* page = dynamic_cast<MapSettingsCategory*>(store->GetCurrentCategory().Get());
    ASSERT_TRUE(page);
    CDialogPage options;
    ASSERT_TRUE(ReadSettingsCategory(*page, options));
    page->ApplyLive(options);
    EXPECT_EQ(options.options[0]->GetFlag(), 1) << "a single map is greyed out";
    page->TakeOptions(options);
    EXPECT_TRUE(page->Save());
    RunCommands();
    // The document loaded above holds no style, and the empty text is passed on as it is. No
    // junction size follows, because that belongs to a switch of maps.
    EXPECT_EQ(log.lines, std::vector<std::string>{"style ''"});
    EXPECT_TRUE(views->selected.empty());
}

TEST_F(SettingsPagesTest, SavingAnotherMapWithoutGuidanceOrRouteSwitchesAtOnce)
{
    views->maps = {L"/Maps/A", L"/Maps/B"};
    Load("<Map><CurrentMap>/Maps/A</CurrentMap></Map>");
    Select(1);
    auto* page = dynamic_cast<MapSettingsCategory*>(store->GetCurrentCategory().Get());
    CDialogPage options;
    ASSERT_TRUE(ReadSettingsCategory(*page, options));
    // Index 1 is the second entry of views->maps, map B, while the store still names map A.
    Choose(options, 0, 1);
    page->ApplyLive(options);
    EXPECT_EQ(options.options[0]->GetFlag(), 0);
    page->TakeOptions(options);
    EXPECT_TRUE(page->Save());
    RunCommands();
    // The style is applied before the map is switched. The size is 0x0 because this test has no
    // interface tree; the next test builds one and gets real numbers.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"style ''", "junction size 0x0"}));
    EXPECT_EQ(views->selected, std::vector<std::wstring>{L"/Maps/B"});
    EXPECT_EQ(CGUICommandHandler::GetInstance()->GetIdleCount(), 0u) << "every command left the handler";
}

TEST_F(SettingsPagesTest, TheJunctionViewSizeOfTheSwitchIsTheScreensInWholePixels)
{
    // The interface root gives its size in 16.16: the junction view takes whole pixels.
    GuiTestTree tree(480, 272);
    views->maps = {L"/Maps/A", L"/Maps/B"};
    Load("<Map><CurrentMap>/Maps/A</CurrentMap></Map>");
    Select(1);
    auto* page = dynamic_cast<MapSettingsCategory*>(store->GetCurrentCategory().Get());
    CDialogPage options;
    ASSERT_TRUE(ReadSettingsCategory(*page, options));
    Choose(options, 0, 1);
    page->ApplyLive(options);
    EXPECT_EQ(options.options[0]->GetFlag(), 0);
    page->TakeOptions(options);
    EXPECT_TRUE(page->Save());
    RunCommands();
    // In 16.16 a width of 480 is 480 * 65536 = 31457280, which would not even fit the int16_t that
    // the size command takes, so the shift has to come before the call.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"style ''", "junction size 480x272"}));
    EXPECT_EQ(views->selected, std::vector<std::wstring>{L"/Maps/B"});
    EXPECT_EQ(CGUICommandHandler::GetInstance()->GetIdleCount(), 0u) << "every command left the handler";
}

TEST_F(SettingsPagesTest, TheSwitchStepWithoutTheMapPageLeavesTheHandler)
{
    Load("");
    CGUICommandHandler* handler = CGUICommandHandler::GetInstance();
    // The command gets an empty category. It must do nothing and still remove itself; otherwise it
    // would be left among the idle or completed commands counted below.
    ASSERT_TRUE(handler->AddCommand(new CMapSettingChangeCmd(1, six::RefCntPtr<ISettingsCategory>())));
    RunCommands();
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(handler->GetIdleCount() + handler->GetCompletedCount(), 0u);
}

// The map switch over the generated town opened by a real core, whose routing says whether
// guidance runs.
struct GuidanceRouting : ICoreRouting {
    // Changed by the test alone: StopGuidance does nothing, so guidance still counts as running
    // after navigation was stopped.
    bool active = false;
    bool IsGuidanceActive() override { return active; }
    void StopGuidance() override {}
    void ForgetRoute() override {}
};

class MapSwitchOnTown : public SettingsPagesTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, because the rest needs its services. Then the town and the
        // ini file have to be on disk before the core is installed and opened.
        SettingsPagesTest::SetUp();
        std::string error;
        ASSERT_TRUE(mapgen::WriteMapFolder(SharedTown().files, root.Path() / "Town", &error)) << error;
        LayOutTownDatabaseFolder(root.Path());
        std::filesystem::create_directories(root.Path() / "Nav");
        // The ini file lies in the folder given as baseFolder below and names the town's folder by
        // its path on the device root.
        std::ofstream(root.Path() / "Nav" / "NaviLib.ini") << "[DB]\r\nFileName=\\Town\r\n";
        NaviLibCoreSetup setup;
        setup.baseFolder = L"\\Nav\\";
        setup.factories.createVoice = [](int32_t) { return six::RefCntPtr<IVoice>(); };
        // Hands the core the fixture's own routing object, so a test can turn guidance on after
        // the core is open.
        setup.factories.createRouting = [this](const CoreContext&) { return six::RefCntPtr<ICoreRouting>(routing); };
        InstallNaviLibCore(setup);
        realCore = GetNaviLibCoreImpl();
        ASSERT_TRUE(realCore);
        ASSERT_TRUE(realCore->Open());
        // The path is asked from the open core rather than written out, so the stored map is the
        // one in use and only map B counts as a change.
        current = realCore->GetMapFunctionalityImpl()->GetCurrentMapFolder();
        ASSERT_FALSE(current.empty());
        // The open map is at index 0 and map B at index 1, the index SaveAnotherMap chooses.
        views->maps = {current, L"/Maps/B"};
        std::string path(current.begin(), current.end());
        Load("<Map><CurrentMap>" + path + "</CurrentMap></Map>");
        CNavSessionState::Create();
    }
    void TearDown() override
    {
        // Undoes SetUp from the end: session state, core, then the base fixture with its slots and
        // command handler.
        CNavSessionState::Release();
        // TearDown also runs when an assertion stopped SetUp early, and then there may be no core
        // to close.
        if (realCore)
            realCore->Close();
        // The fixture's own reference goes first, so it does not keep the core alive past
        // ReleaseNaviLibCore.
        realCore.Reset();
        ReleaseNaviLibCore();
        SettingsPagesTest::TearDown();
    }
    // Chooses map B on the map page and saves it.
    void SaveAnotherMap()
    {
        Select(1);
        auto* page = dynamic_cast<MapSettingsCategory*>(store->GetCurrentCategory().Get());
        ASSERT_TRUE(page);
        CDialogPage options;
        ASSERT_TRUE(ReadSettingsCategory(*page, options));
        Choose(options, 0, 1);
        page->ApplyLive(options);
        page->TakeOptions(options);
        // Save only queues the work. The caller decides when the commands run, which lets a test
        // look at the state in between.
        EXPECT_TRUE(page->Save());
    }
    std::wstring StoredMap()
    {
        std::wstring map;
        store->GetString(kSettingsUser, L"/Settings/Map/CurrentMap", map);
        return map;
    }

    six::RefCntPtr<GuidanceRouting> routing{new GuidanceRouting};
    six::RefCntPtr<NaviLibCoreImpl> realCore;
    std::wstring current;
};

TEST_F(MapSwitchOnTown, WhileGuidanceRunsTheSwitchAsksFirst)
{
    // In the first case guidance still counts as running when the switch follows the stop, yet the
    // log holds a single question: the follow-up does not ask again. In the second case nothing
    // comes after the question, not even the style.
    struct Case {
        const char* what;
        bool first; // the button answered
        std::vector<std::string> log;
        std::vector<std::wstring> selected;
    } const cases[] = {
        {"the first button stops navigation, then switches",
         true,
         {"ask 361 icon 3 129/130", "stop navigation", "style ''", "junction size 0x0"},
         {L"/Maps/B"}},
        {"the second button leaves the map", false, {"ask 361 icon 3 129/130"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.lines.clear();
        views->selected.clear();
        // Cleared in each round, so that the check on left proves a question from this round and
        // not from the one before.
        commands->left = commands->right = nullptr;
        routing->active = true;
        SaveAnotherMap();
        RunCommands();
        ASSERT_TRUE(commands->left) << "the first button stops navigation";
        EXPECT_FALSE(commands->right) << "the second only closes the question";
        EXPECT_TRUE(views->selected.empty()) << "nothing switched before the answer";
        CGUICommandHandler* handler = CGUICommandHandler::GetInstance();
        if (c.first) {
            // Adding the stored command is what pressing the first button amounts to; its
            // follow-up then switches the map.
            ASSERT_TRUE(handler->AddCommand(commands->left));
        } else {
            // The closed question drops the button's command, which owns its follow-up.
            handler->RemoveCommand(commands->stopFollowUp);
            handler->RemoveCommand(commands->left);
        }
        RunCommands();
        EXPECT_EQ(log.lines, c.log);
        EXPECT_EQ(views->selected, c.selected);
        // The new map reaches the store only with the first button. After the second, the store
        // still names the open map although the page was saved.
        EXPECT_EQ(StoredMap(), c.first ? L"/Maps/B" : current);
        EXPECT_EQ(handler->GetIdleCount() + handler->GetWaitingCount(), 0u) << "every command left the handler";
        // The first case leaves map B in the store. Without this reload, choosing map B in the
        // next round would be no change and no question would come up.
        Load("<Map><CurrentMap>" + std::string(current.begin(), current.end()) + "</CurrentMap></Map>");
    }
}

TEST_F(MapSwitchOnTown, WithRoutePointsTheSwitchWaitsForItsOwnCommand)
{
    std::shared_ptr<IRouteManager> plan = CNavSessionState::Instance()->GetRouteManager();
    ASSERT_TRUE(plan);
    const TargetPtr point = ::CreateTarget(realCore->GetContext());
    ASSERT_TRUE(point->FromText(L"[Stop][0][10]|10.00000,50.00000||10.00000|50.00000"));
    // One route point is enough to take the longer way. Guidance stays off here, so no question is
    // asked.
    ASSERT_TRUE(plan->Insert(point, 0));
    ASSERT_EQ(plan->GetCount(), 1);
    SaveAnotherMap();
    CGUICommandHandler* handler = CGUICommandHandler::GetInstance();
    ASSERT_EQ(handler->GetWaitingCount(), 1u);
    // Exactly one pass: it runs the check queued by Save, which adds a second command. RunCommands
    // would run both and hide the step in between.
    handler->Process();
    EXPECT_TRUE(views->selected.empty()) << "the check posted the switch instead of switching";
    RunCommands();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"style ''", "junction size 0x0"}));
    EXPECT_EQ(views->selected, std::vector<std::wstring>{L"/Maps/B"});
    EXPECT_EQ(handler->GetIdleCount() + handler->GetWaitingCount(), 0u);
}

// --- POI-warner answer ---

TEST_F(SettingsPagesTest, DecliningThePoiWarnerStoresZero)
{
    Load("<POIWarner><Active>-1</Active></POIWarner>");
    ASSERT_TRUE(CGUICommandHandler::GetInstance()->AddCommand(new CPoiWarnerAnswerCmd(false)));
    RunCommands();
    // The -1 loaded above is replaced by 0. Neither the warner nor the visibility is applied
    // again, as the two checks below show.
    EXPECT_EQ(StoredInt(L"/Settings/POIWarner/Active"), 0);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(views->poiVisibility, 0);
}

TEST_F(SettingsPagesTest, AcceptingThePoiWarnerReappliesWarnerAndVisibility)
{
    Load("<POIWarner><Active>-1</Active></POIWarner>");
    ASSERT_TRUE(CGUICommandHandler::GetInstance()->AddCommand(new CPoiWarnerAnswerCmd(true)));
    RunCommands();
    EXPECT_EQ(log.lines, std::vector<std::string>{"poi warner"});
    EXPECT_EQ(views->poiVisibility, 1);
    // Accepting writes nothing: the loaded -1 is still there, and only the services are told to
    // apply the settings again.
    EXPECT_EQ(StoredInt(L"/Settings/POIWarner/Active"), -1);
}

// --- TMC page ---

TEST_F(SettingsPagesTest, ChangingTheScanModeSendsItToTheReceiverOnce)
{
    Load("<TMC><RadioStationScan>0</RadioStationScan></TMC>");
    Select(5);
    auto* page = dynamic_cast<TmcSettingsCategory*>(store->GetCurrentCategory().Get());
    ASSERT_TRUE(page);
    CDialogPage options;
    ASSERT_TRUE(ReadSettingsCategory(*page, options));
    Choose(options, 0, 2);
    page->ApplyLive(options);
    // 1021 is the frequency StationTmc reports, so the change to mode 2 sends the current
    // station's frequency along.
    EXPECT_EQ(core->tmc->tuner, (std::vector<std::vector<int32_t>>{{1, 0, 1021}}));
    EXPECT_EQ(StoredInt(L"/Settings/TMC/RadioStationScan"), 2) << "written before the page is confirmed";
    page->ApplyLive(options);
    // The first call stored mode 2, so the second finds no difference between option and store.
    // Without that early write, each reading of the page would send the command again.
    EXPECT_EQ(core->tmc->tuner.size(), 1u) << "reading the page again sends nothing";
}

TEST_F(SettingsPagesTest, AfterTheStationSearchThePageShowsTheStoredMode)
{
    Load("<TMC><RadioStationScan>1</RadioStationScan></TMC>");
    Select(5);
    auto* page = dynamic_cast<TmcSettingsCategory*>(store->GetCurrentCategory().Get());
    CDialogPage options;
    ASSERT_TRUE(ReadSettingsCategory(*page, options));
    // Plays the part of the station search: it changes the store to 0 while the open page still
    // shows 1.
    store->SetInt(kSettingsUser, L"/Settings/TMC/RadioStationScan", 0);
    // The flag tells the page that the store has changed beneath it. ApplyLive then moves the
    // option from 1 to 0 and does not treat the difference as a choice to send to the receiver.
    FlagTmcScanChange();
    page->ApplyLive(options);
    EXPECT_EQ(Index(*options.options[0]), 0u);
    EXPECT_EQ(page->GetItem(0)->GetBinder().IsSelected(0), true);
    EXPECT_EQ(page->GetItem(0)->GetBinder().IsSelected(1), false);
    EXPECT_TRUE(core->tmc->tuner.empty());
    page->TakeOptions(options);
    page->Save();
    // Saving the page must not bring back the 1 it was opened with.
    EXPECT_EQ(StoredInt(L"/Settings/TMC/RadioStationScan"), 0);
}

TEST_F(SettingsPagesTest, ConfirmingTheTmcPageStoresTheStationOfTheMode)
{
    // -99 means the key was not written. Mode 1 stores only the station's code and mode 2 only its
    // frequency; mode 0 stores neither. The station's name is stored in all three.
    struct Case {
        int mode;
        int32_t pi, freq;
    } const cases[] = {{0, -99, -99}, {1, 0xD311, -99}, {2, -99, 1021}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The reload also drops what the previous round stored: mode 1 writes a code, and the
        // round for mode 2 expects none.
        Load("<TMC><RadioStationScan>" + std::to_string(c.mode) +
             "</RadioStationScan><AutoRecalculation>0</AutoRecalculation></TMC>");
        core->tmc->recalculationModes.clear();
        Select(5);
        auto* page = dynamic_cast<TmcSettingsCategory*>(store->GetCurrentCategory().Get());
        CDialogPage options;
        ASSERT_TRUE(ReadSettingsCategory(*page, options));
        page->TakeOptions(options);
        EXPECT_TRUE(page->Save());
        EXPECT_EQ(StoredInt(L"/Settings/TMC/PiCode"), c.pi);
        EXPECT_EQ(StoredInt(L"/Settings/TMC/Freq"), c.freq);
        std::wstring name;
        store->GetString(kSettingsUser, L"/Settings/TMC/StationName", name);
        EXPECT_EQ(name, L"RADIO 1");
        EXPECT_EQ(store->GetTmcScan(), c.mode);
        // The stored AutoRecalculation 0 reaches the manager as mode 2, and just once per save.
        EXPECT_EQ(core->tmc->recalculationModes, std::vector<int32_t>{2});
    }
}

// --- GPS page ---

TEST_F(SettingsPagesTest, AStoredPortTheDeviceLacksSelectsTheFirstPort)
{
    // The device has ports 1 and 3 (pseudo-terminals); every other port that could stand for 1
    // to 9 is hidden, whatever the host shows. A host port beyond them joins the list.
    struct Case {
        const char* what;
        std::set<std::string> host;
        // The expected port numbers in list order, so the position here is also the option index.
        // In the last case five host paths add a single port, 10.
        std::vector<int32_t> ports;
    } const cases[] = {
        {"no host port", {}, {1, 3}},
        {"one host port", {"/dev/ttyS0"}, {1, 3}},
        {"several host ports", {"/dev/ttyS0", "/dev/ttyS2", "/dev/ttyS4", "/dev/ttyS8", "/dev/ttyUSB0"}, {1, 3, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FakeSerialHost host(c.host);
        PtyPair com1, com3;
        // The port table belongs to the whole process. The destructor undoes the entries at the
        // end of each round, even when an assertion leaves the test early, and it runs before the
        // two terminal pairs are destroyed.
        struct Entries {
            Entries(const PtyPair& one, const PtyPair& three)
            {
                for (int32_t port = 1; port <= 9; ++port)
                    plat::SetSerialPortHostPath(L"COM", port,
                                                port == 1   ? one.SlavePath()
                                                : port == 3 ? three.SlavePath()
                                                            : "/nonexistent/tty");
            }
            ~Entries()
            {
                for (int32_t port = 1; port <= 9; ++port)
                    plat::SetSerialPortHostPath(L"COM", port, "");
            }
        } const entries(com1, com3);
        // Port 5 is not among the device's ports and port 3 is, so only the GPS port has to fall
        // back. The entries are set by now, because the page lists its ports when it is selected.
        Load("<GPS><GPSPort>5</GPSPort><TMCPort>3</TMCPort></GPS>");
        Select(7);
        auto* page = store->GetCurrentCategory().Get();
        auto* gps = dynamic_cast<GpsSettingsCategory*>(page);
        ASSERT_TRUE(gps);
        auto* gpsPort = dynamic_cast<IntOptionItem*>(gps->GetItem(1));
        ASSERT_EQ(gpsPort->GetCount(), c.ports.size());
        for (size_t i = 0; i < c.ports.size(); ++i)
            EXPECT_EQ(gpsPort->IndexOfValue(c.ports[i]), static_cast<int32_t>(i)) << c.ports[i];
        // The stored 5 has no entry, so index 0, which is port 1, is selected in its place.
        EXPECT_EQ(gpsPort->IndexOfValue(5), -1);
        EXPECT_TRUE(gpsPort->GetBinder().IsSelected(0));
        // The fallback alone does not count as a change, so Save succeeds as long as no options
        // were taken over.
        EXPECT_TRUE(gps->Save()) << "unchanged";
        CDialogPage options;
        ASSERT_TRUE(ReadSettingsCategory(*gps, options));
        gps->TakeOptions(options);
        // Taking the options over makes the page count as changed, even though the test chose
        // nothing different, and Save then answers false.
        EXPECT_FALSE(gps->Save()) << "changed, and nothing is written";
    }
}

} // namespace
