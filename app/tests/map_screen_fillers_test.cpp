// The map screen's filler sets of the map control bridge: each set's fillers with their
// formatters and subscriptions in the fixed order (through a recording hub), the drops, the
// input unblock after each map-mode set, and, through navigation management's commands and
// the real event hub, a mode change and a set built twice.
#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/builders.h"
#include "app/mapscreen/lib_map_interface.h"
#include "app/tests/control_fixture.h"
#include "appcore/nav_event_hub.h"
#include "appcore/nav_unblock_input_cmd.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "navmgmt/frame/nav_formatter.h"
#include "navmgmt/mapscreen/header_formatter.h"
#include "navmgmt/mapscreen/info_window_formatter.h"
#include "navmgmt/mapscreen/map_state_formatters.h"
#include "navmgmt/mapscreen/schematic_formatter.h"
#include "navmgmt/mapscreen/speed_limit_formatter.h"
#include "navmgmt/mapscreen/status_indicator_formatters.h"
#include "navmgmt/mapscreen/street_footer_formatters.h"
#include "navmgmt/mapscreen/trip_formatters.h"

namespace {

// What a builder made: the class it stands for, its target and the formatter it took over.
class RecordedFiller : public CGUICommand {
public:
    // Takes over the formatter, so deleting the filler deletes the formatter too. The runs list is
    // only referenced and must outlive each call of Do.
    RecordedFiller(std::vector<std::string>& runs, std::string name, int32_t target,
                   std::unique_ptr<CNavFormatter> formatter)
        : CGUICommand(0), name(std::move(name)), target(target), formatter(std::move(formatter)), m_runs(runs)
    {
        // Paired with the decrement in the destructor, this makes the difference between two
        // readings the number of fillers created minus those deleted in between.
        ++alive;
    }
    ~RecordedFiller() override { --alive; }
    // Logs for example "CStatusGPSFillerCmd 326". ObjectsFilledByAnyKind reads the number after
    // the last blank, so the target has to stay at the end.
    void Do() override { m_runs.push_back(name + " " + std::to_string(target)); }

    std::string name;
    int32_t target;
    // Null for the map control's filler, whose builder receives no formatter.
    std::unique_ptr<CNavFormatter> formatter;
    // Static and never reset, so a test compares it with an earlier reading instead of an absolute
    // number.
    static inline int alive = 0;

private:
    std::vector<std::string>& m_runs;
};

// "object/kind class" per subscription, "drop object" per unsubscription.
class RecordingHub : public IMapScreenHub {
public:
    // Writes the call down and does nothing else: the filler is not kept and will not run on an
    // event.
    void Subscribe(HubEvent kind, CGUICommand* filler, int32_t objectId) override
    {
        auto* recorded = dynamic_cast<RecordedFiller*>(filler);
        // A fatal assertion returns from this method, so a command that no fake builder made is
        // reported and adds no entry to the calls.
        ASSERT_NE(recorded, nullptr);
        // The object a filler was built for and the object it is subscribed for must agree,
        // otherwise a later drop by object id would miss it.
        EXPECT_EQ(recorded->target, objectId) << recorded->name;
        calls.push_back(std::to_string(objectId) + "/" + std::to_string(static_cast<int32_t>(kind)) + " " +
                        recorded->name);
    }
    void UnsubscribeObject(int32_t objectId) override { calls.push_back("drop " + std::to_string(objectId)); }
    std::vector<std::string> calls;
};

// Replaces the builders of the fillers by recording fakes and creates the real event hub. A test
// that calls RecordHub swaps in the recording hub for the bridge; the others work through the real
// one.
class MapScreenFillersTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        CAppBuilders& b = GetAppBuilders();
        Fake(b.headerFillerCmd, "CHeaderFillerCmd");
        Fake(b.infoWindowFillerCmd, "CInfoWindowFillerCmd");
        Fake(b.tripIndicatorFillerCmd, "CTripIndicatorFillerCmd");
        Fake(b.schematicFillerCmd, "CSchematicFillerCmd");
        Fake(b.fromStreetFooterFillerCmd, "CFromStreetFooterFillerCmd");
        Fake(b.toStreetFooterFillerCmd, "CToStreetFooterFillerCmd");
        Fake(b.speedLimitFillerCmd, "CSpeedLimitFillerCmd");
        Fake(b.mapJunctionViewFillerCmd, "CMapJunctionViewFillerCmd");
        Fake(b.tmcNextManualCollisionFillerCmd, "CTMCNextManualCollisionFillerCmd");
        Fake(b.mapOptionsFillerCmd, "CMapOptionsFillerCmd");
        Fake(b.centerGPSFillerCmd, "CCenterGPSFillerCmd");
        Fake(b.onMapSelectedTargetFillerCmd, "COnMapSelectedTargetFillerCmd");
        Fake(b.calculateRouteModeFillerCmd, "CCalculateRouteModeFillerCmd");
        Fake(b.statusBatteryFillerCmd, "CStatusBatteryFillerCmd");
        Fake(b.statusDirectionFillerCmd, "CStatusDirectionFillerCmd");
        Fake(b.statusGPSFillerCmd, "CStatusGPSFillerCmd");
        Fake(b.statusLogbookFillerCmd, "CStatusLogbookFillerCmd");
        Fake(b.statusTMCFillerCmd, "CStatusTMCFillerCmd");
        Fake(b.statusSoundFillerCmd, "CStatusSoundFillerCmd");
        Fake(b.volumeFillerCmd, "CVolumeFillerCmd");
        Fake(b.checkCalculationFillerCmd, "CCheckCalculationFillerCmd");
        // This builder takes just the object id, so its signature does not fit Fake and the fake
        // is installed and queued for removal by hand.
        b.mapCtrlFillerCmd.Install(
            [this](int32_t id) { return new RecordedFiller(runs, "CMapCtrlFillerCmd", id, nullptr); });
        m_uninstall.push_back([] { GetAppBuilders().mapCtrlFillerCmd.Install(nullptr); });
        CNavEventHub::Create();
    }
    void TearDown() override
    {
        // Detaches a recording hub that a test may have set, so the bridge does not carry it into
        // the next test.
        GetNavLibMapInterface().SetHub(nullptr);
        CNavEventHub::Release();
        // The builders are reached through a global accessor and outlive the fixture, while the
        // fakes capture this. Left installed, they would write to the runs of a destroyed test.
        for (auto& uninstall : m_uninstall)
            uninstall();
        ControlTest::TearDown();
    }

    // The formatter type is deduced from the builder, so one template serves each builder that
    // takes an id and a formatter. The name is the class name that the expected lists use.
    template <class Formatter> void Fake(CBuilder<CGUICommand*(ui::ObjectId, Formatter*)>& builder, const char* name)
    {
        builder.Install([this, name](int32_t id, Formatter* formatter) {
            EXPECT_NE(formatter, nullptr) << name;
            return new RecordedFiller(runs, name, id, std::unique_ptr<CNavFormatter>(formatter));
        });
        // The captured reference names a member of the global builders, not a local of SetUp, so
        // it is still valid when TearDown calls this.
        m_uninstall.push_back([&builder] { builder.Install(nullptr); });
    }

    // Gives the bridge a fresh hub with an empty call list. The test shares ownership so that it
    // can read the calls afterwards.
    std::shared_ptr<RecordingHub> RecordHub()
    {
        auto hub = std::make_shared<RecordingHub>();
        GetNavLibMapInterface().SetHub(hub);
        return hub;
    }
    static CGUICommandHandler& Handler() { return *CGUICommandHandler::GetInstance(); }
    // Passes until nothing waits.
    void Pump()
    {
        // The limit of 100 passes turns commands that keep posting new ones into a failed
        // expectation instead of an endless loop.
        for (int pass = 0; pass < 100 && !Handler().GetWaitingCommands().empty(); ++pass)
            Handler().Process();
        EXPECT_TRUE(Handler().GetWaitingCommands().empty());
    }
    // Counts only commands still waiting, so it has to be asked before Pump empties the handler.
    size_t Unblocks()
    {
        size_t count = 0;
        for (CGUICommand* command : Handler().GetWaitingCommands())
            if (dynamic_cast<CNavUnblockInputCmd*>(command))
                ++count;
        return count;
    }
    // The objects whose fillers run when every kind fires once.
    std::set<int32_t> ObjectsFilledByAnyKind()
    {
        // Discards what ran earlier, so a caller must check older runs before asking. The runs of
        // this round stay in the list afterwards.
        runs.clear();
        for (int32_t kind = 0; kind < CNavEventHub::kKindCount; ++kind)
            CNavEventHub::Instance()->Fire(static_cast<HubEvent>(kind));
        Pump();
        std::set<int32_t> objects;
        // "CHeaderFillerCmd 173" yields 173. A filler that ran for several kinds, or two fillers
        // of one object, end up as a single entry.
        for (const std::string& run : runs)
            objects.insert(std::stoi(run.substr(run.rfind(' ') + 1)));
        return objects;
    }

    std::vector<std::string> runs;

private:
    // One entry per installed fake, each putting an empty builder back.
    std::vector<std::function<void()>> m_uninstall;
};

using Operation = void (CNavLibMapInterface::*)();

// One row per filler set: the bridge method that builds it, the exact sequence of subscriptions
// and the number of input unblocks left waiting.
struct SetCase {
    const char* name;
    Operation create;
    std::vector<std::string> subscriptions;
    size_t unblocks; // posted once after each map-mode set
};

// The six map options subscriptions are the same in the three map modes except for the object: 215
// normal, 216 scrolling, 217 calculate-route. The kinds are listed in the order of subscription,
// not by number.
std::vector<std::string> MapOptions(const std::string& object)
{
    std::vector<std::string> calls;
    for (const char* kind : {"2", "3", "0", "12", "8", "9"})
        calls.push_back(object + "/" + kind + " CMapOptionsFillerCmd");
    return calls;
}

std::vector<std::string> Join(std::vector<std::string> first, const std::vector<std::string>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Stands before kSets because that table copies it during its own initialization, and globals of
// one source file are initialized in the order of their definition.
const std::vector<std::string> kCheckCalculation = {"155/8 CCheckCalculationFillerCmd",
                                                    "155/9 CCheckCalculationFillerCmd"};

// The lists are compared as a whole, so order and repeats count. An object appears once per kind
// its filler listens to: 324/14 and 324/23 are both the battery indicator.
const SetCase kSets[] = {
    {"normal mode", &CNavLibMapInterface::CreateMapScreenFillers,
     Join({"173/19 CHeaderFillerCmd", "173/23 CHeaderFillerCmd", "173/1 CHeaderFillerCmd", "174/1 CInfoWindowFillerCmd",
           "170/12 CTripIndicatorFillerCmd", "170/23 CTripIndicatorFillerCmd", "174/23 CInfoWindowFillerCmd",
           "165/18 CSchematicFillerCmd", "165/12 CSchematicFillerCmd", "172/1 CFromStreetFooterFillerCmd",
           "171/12 CToStreetFooterFillerCmd", "166/20 CSpeedLimitFillerCmd", "166/21 CSpeedLimitFillerCmd",
           "166/23 CSpeedLimitFillerCmd", "160/23 CMapJunctionViewFillerCmd", "164/5 CTMCNextManualCollisionFillerCmd"},
          MapOptions("215")),
     1},
    {"scrolling mode", &CNavLibMapInterface::CreateScreenStatusFillers,
     Join({"193/2 CCenterGPSFillerCmd", "194/22 COnMapSelectedTargetFillerCmd",
           "184/5 CTMCNextManualCollisionFillerCmd"},
          MapOptions("216")),
     1},
    {"calculate-route mode", &CNavLibMapInterface::CreateCalculateRouteModeFillers,
     Join({"208/1 CCalculateRouteModeFillerCmd", "208/8 CCalculateRouteModeFillerCmd",
           "208/9 CCalculateRouteModeFillerCmd"},
          MapOptions("217")),
     1},
    {"status bar", &CNavLibMapInterface::CreateStatusBarFillers,
     Join({"324/14 CStatusBatteryFillerCmd", "328/1 CStatusDirectionFillerCmd", "326/2 CStatusGPSFillerCmd",
           "324/23 CStatusBatteryFillerCmd", "328/23 CStatusDirectionFillerCmd", "326/23 CStatusGPSFillerCmd",
           "323/0 CStatusLogbookFillerCmd", "323/23 CStatusLogbookFillerCmd", "325/3 CStatusTMCFillerCmd",
           "325/23 CStatusTMCFillerCmd", "327/13 CStatusSoundFillerCmd", "327/23 CStatusSoundFillerCmd",
           "160/17 CMapCtrlFillerCmd", "145/13 CVolumeFillerCmd"},
          kCheckCalculation),
     0},
    {"calculation check", &CNavLibMapInterface::CreateCheckCalculationFiller, kCheckCalculation, 0},
};

TEST_F(MapScreenFillersTest, EachSetSubscribesItsFillersInItsOrder)
{
    for (const SetCase& set : kSets) {
        // A new hub per row, so the calls of the previous set do not mix into this comparison.
        auto hub = RecordHub();
        (GetNavLibMapInterface().*set.create)();
        EXPECT_EQ(hub->calls, set.subscriptions) << set.name;
        EXPECT_EQ(Unblocks(), set.unblocks) << set.name;
        // Runs the posted unblock. Without this the scrolling mode would find the one of the
        // normal mode still waiting and count 2.
        Pump();
    }
}

struct DropCase {
    const char* name;
    Operation drop;
    std::vector<std::string> calls;
};

// The normal mode's list has no 160, which is why the junction view filler outlives a mode change.
// The status bar's list names 322 and 667, for which no set above subscribes anything.
const DropCase kDrops[] = {
    {"normal mode",
     &CNavLibMapInterface::UnsubscribeMapScreenFillers,
     {"drop 173", "drop 174", "drop 170", "drop 171", "drop 172", "drop 165", "drop 166", "drop 215", "drop 164"}},
    {"scrolling mode",
     &CNavLibMapInterface::UnsubscribeScreenStatusFillers,
     {"drop 193", "drop 194", "drop 216", "drop 184"}},
    {"calculate-route mode", &CNavLibMapInterface::UnsubscribeCalculateRouteModeFillers, {"drop 208", "drop 217"}},
    {"status bar",
     &CNavLibMapInterface::UnsubscribeStatusBarFillers,
     {"drop 324", "drop 328", "drop 326", "drop 323", "drop 325", "drop 160", "drop 145", "drop 322", "drop 667",
      "drop 155"}},
    {"calculation check", &CNavLibMapInterface::UnsubscribeCheckCalculationFiller, {"drop 155"}},
};

TEST_F(MapScreenFillersTest, EachDropUnsubscribesItsObjectsInItsOrder)
{
    for (const DropCase& drop : kDrops) {
        auto hub = RecordHub();
        (GetNavLibMapInterface().*drop.drop)();
        EXPECT_EQ(hub->calls, drop.calls) << drop.name;
        EXPECT_EQ(Unblocks(), 0u) << drop.name;
    }
}

TEST_F(MapScreenFillersTest, TheUnblockComesAfterTheSubscriptionsOfTheSet)
{
    GetNavLibMapInterface().CreateScreenStatusFillers();
    const std::vector<CGUICommand*> waiting = Handler().GetWaitingCommands();
    // Three fillers with one subscription each, six for the map options and the unblock make 10.
    // The assertion is fatal because the checks below rely on a last element.
    ASSERT_EQ(waiting.size(), 10u);
    EXPECT_EQ(std::count_if(waiting.begin(), waiting.end() - 1,
                            [](CGUICommand* c) { return dynamic_cast<CSubscribeEventCmd*>(c) != nullptr; }),
              9);
    EXPECT_NE(dynamic_cast<CNavUnblockInputCmd*>(waiting.back()), nullptr);
    Pump();
}

TEST_F(MapScreenFillersTest, NormalToScrollingModeKeepsOnlyTheJunctionViewFillerOfTheMap)
{
    CNavLibMapInterface& bridge = GetNavLibMapInterface();
    bridge.CreateMapScreenFillers();
    Pump();
    EXPECT_EQ(ObjectsFilledByAnyKind(), (std::set<int32_t>{160, 164, 165, 166, 170, 171, 172, 173, 174, 215}));
    // Read after Pump, so the count covers the ten fillers of the normal mode and serves as the
    // base for the mode change.
    const int fillers = RecordedFiller::alive;

    // The map mode change: the previous mode's drop, then the new mode's set.
    bridge.UnsubscribeMapScreenFillers();
    bridge.CreateScreenStatusFillers();
    Pump();
    EXPECT_EQ(ObjectsFilledByAnyKind(), (std::set<int32_t>{160, 184, 193, 194, 216}));
    // The hub let the dropped ones go and the handler deleted them.
    EXPECT_EQ(RecordedFiller::alive, fillers - 9 + 4);
    // The check before has left its own runs in the list.
    runs.clear();
    CNavEventHub::Instance()->Fire(HubEvent::JunctionView);
    Pump();
    EXPECT_EQ(runs, std::vector<std::string>{"CMapJunctionViewFillerCmd 160"});
}

TEST_F(MapScreenFillersTest, ASetBuiltTwiceHoldsTwoFillersPerObjectEachRunOncePerEvent)
{
    CNavLibMapInterface& bridge = GetNavLibMapInterface();
    bridge.CreateStatusBarFillers();
    bridge.CreateStatusBarFillers();
    Pump();
    // The status bar set subscribes a single filler to this event, so two builds without a drop
    // between them give 2.
    EXPECT_EQ(CNavEventHub::Instance()->GetSubscriberCount(HubEvent::MapView), 2u);
    // The second round shows that firing neither uses up a subscription nor adds one.
    for (int event = 0; event < 2; ++event) {
        runs.clear();
        CNavEventHub::Instance()->Fire(HubEvent::MapView);
        Pump();
        EXPECT_EQ(runs, (std::vector<std::string>{"CMapCtrlFillerCmd 160", "CMapCtrlFillerCmd 160"})) << event;
    }
    // The hub's drop takes an object's first entry per kind: the second filler stays.
    bridge.UnsubscribeStatusBarFillers();
    Pump();
    runs.clear();
    CNavEventHub::Instance()->Fire(HubEvent::MapView);
    Pump();
    EXPECT_EQ(runs, std::vector<std::string>{"CMapCtrlFillerCmd 160"});
    // The drop's list leaves out the sound indicator.
    bridge.UnsubscribeStatusBarFillers();
    Pump();
    // The second drop has taken the remaining fillers of the listed objects. Both sound indicator
    // fillers are still subscribed, but the set shows their object 327 once.
    EXPECT_EQ(ObjectsFilledByAnyKind(), std::set<int32_t>{327});
}

TEST_F(MapScreenFillersTest, AMissingBuilderIsReportedAndKeepsWhatWasSubscribed)
{
    // The speed limit filler comes in the middle of the normal mode's set, so there are
    // subscriptions before the failure and others that are never reached.
    GetAppBuilders().speedLimitFillerCmd.Install(nullptr);
    auto hub = RecordHub();
    EXPECT_EQ(Thrown([] { GetNavLibMapInterface().CreateMapScreenFillers(); }),
              "ERROR: CSpeedLimitFillerCmd: no builder installed.\n");
    // The eleven entries of the normal mode's list ahead of 166/20, from 173/19 to 171/12.
    EXPECT_EQ(hub->calls.size(), 11u);
    // The exception leaves the method before the unblock is posted, which happens only after a
    // complete set.
    EXPECT_EQ(Unblocks(), 0u);
    Pump();
}

} // namespace
