// The route, guidance and device commands and the route calculation commands against a
// recording Routing: the plan sizes each acts on, the simulation's longest route, the stop
// with and without the simulation, the blocking of route stretches with guidance restarted,
// the validation of an intermediate search result and the simulation check's texts.
#include "navmgmt/route/route_calculation_cmds.h"
#include "navmgmt/route/route_cmds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "base/listener_list.h"
#include "navmgmt/search/search_session_manager.h"
#include "navmgmt/tests/route_fixture.h"
#include "platform/device_services.h"
#include "poi/result_item.h"
#include "positioning/gps_manager.h"

namespace {

using Calls = std::vector<std::string>;
using Kinds = std::vector<int32_t>;

TEST_F(RouteCommandTest, CalculationStartsOnlyForAPlanOfTwoPointsOrMore)
{
    for (int points : {0, 1, 2, 3}) {
        Plan(points);
        Run(new CCalculateRouteCmd(0));
        EXPECT_EQ(TakeKinds(), points >= 2 ? Kinds{8} : Kinds{}) << points;
        // Lets the started calculation finish before the kinds are cleared, so nothing it fires is
        // counted for the next plan size.
        WaitForJobs();
        kinds.clear();
    }
}

// All three points are marked reached beforehand. With the flag at 1 the command must clear those
// marks and set only the first, which makes index 1 the current point.
TEST_F(RouteCommandTest, TheResetFlagMarksOnlyTheFirstPointReached)
{
    const std::shared_ptr<SizedRoutePlan> plan = Plan(3);
    for (int32_t i = 0; i < 3; ++i) {
        TargetPtr point;
        plan->GetAt(point, i);
        point->SetReached(true);
    }
    Run(new CCalculateRouteCmd(1));
    WaitForJobs();
    EXPECT_EQ(plan->GetCurrentIndex(), 1);
}

// Without a target the three points stay as they were. With one, the whole plan is replaced by two
// points, the own position followed by the target.
TEST_F(RouteCommandTest, ARouteToTheTargetStartsAtAPositionWithoutCoordinatesBeforeAnyFix)
{
    Plan(3);
    Run(new CCalculateRouteToTargetCmd);
    EXPECT_EQ(Names(), (Calls{"P0", "P1", "P2"})) << "no current target: nothing changes";

    session->SetTarget(Point(L"Dover"));
    Run(new CCalculateRouteToTargetCmd);
    EXPECT_EQ(Names(), (Calls{"position", "Dover"}));
    WaitForJobs();
}

// The limit itself still starts and one metre more does not. One point is refused however short
// the route, while a length of 0 with three points is accepted.
TEST_F(RouteCommandTest, SimulationRunsUpToMaxDistAndNotOneMetreMore)
{
    const struct {
        int points;
        int32_t length;
        bool starts;
    } cases[] = {{2, 100000, true}, {2, 100001, false}, {1, 10, false}, {3, 0, true}};
    for (const auto& c : cases) {
        Plan(c.points, c.length);
        Run(new CStartSimulationCmd);
        EXPECT_EQ(TakeKinds(), c.starts ? Kinds{8} : Kinds{}) << c.points << " " << c.length;
        WaitForJobs();
        const Calls calls = routing->Take();
        // Counts this one call because Routing records others around it. The number in it is not
        // the route's length: the case of length 0 expects 100000 as well.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "simulate 100000"), c.starts ? 1 : 0)
            << c.points << " " << c.length;
        // Ends the simulation by hand, so the next case does not begin with one active.
        session->SetSimulationActive(false);
        kinds.clear();
    }
}

TEST_F(RouteCommandTest, SimulationStopsRunningGuidanceAndWaitsForIt)
{
    Plan(2, 10);
    routing->guidance = true;
    Run(new CStartSimulationCmd);
    WaitForJobs();
    const Calls calls = routing->Take();
    // Stops the test here if nothing was recorded, since front() on an empty vector is undefined.
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "stop guidance 1");
}

// Same fixture with MaxDist set to 500, so a limit that ignored the settings would fail the cases
// at 500 and 501.
class RouteCommandMaxDist : public RouteCommandTest {
protected:
    RouteCommandMaxDist() : RouteCommandTest("<Simulation><MaxDist>500</MaxDist></Simulation>") {}
};

// Runs the formatter and the command on the same plan and expects them to agree: an empty text
// means the simulation starts and kind 8 is fired. At 501 metres the text names the limit, 500m;
// below two points it is T567 whatever the length.
TEST_F(RouteCommandMaxDist, TheCommandAndTheCheckReadTheSameLimit)
{
    const struct {
        int points;
        int32_t length;
        const char* text;
    } cases[] = {{2, 500, ""}, {2, 501, "T608 500m T609"}, {1, 0, "T567"}, {0, 0, "T567"}};
    for (const auto& c : cases) {
        Plan(c.points, c.length);
        // Filled beforehand to prove that the formatter clears the text when the simulation is
        // allowed, rather than leaving it untouched.
        CTextString text("stale");
        EXPECT_TRUE(CCheckSimulationFormatter().GetData(text));
        EXPECT_EQ(Narrow(text), c.text) << c.points << " " << c.length;
        Run(new CStartSimulationCmd);
        EXPECT_EQ(TakeKinds(), std::string(c.text).empty() ? Kinds{8} : Kinds{}) << c.points << " " << c.length;
        WaitForJobs();
        session->SetSimulationActive(false);
        kinds.clear();
    }
}

// The refusal at 100001 metres shows the limit in kilometres, 100km, and not the route's own
// length.
TEST_F(RouteCommandTest, TheSimulationCheckWithoutAKeyAllowsExactly100000Metres)
{
    Plan(2, 100000);
    CTextString text;
    EXPECT_TRUE(CCheckSimulationFormatter().GetData(text));
    EXPECT_EQ(Narrow(text), "");
    Plan(2, 100001);
    EXPECT_TRUE(CCheckSimulationFormatter().GetData(text));
    EXPECT_EQ(Narrow(text), "T608 100km T609");
}

// Flag 0 keeps the simulation active and flag 1 ends it; the calls to Routing and the closing of
// the junction view are the same for both.
TEST_F(RouteCommandTest, StopNavigationLeavesTheSimulationAloneWithoutItsFlag)
{
    for (uint8_t flag : {0, 1}) {
        const std::shared_ptr<SizedRoutePlan> plan = Plan(3);
        for (int32_t i = 0; i < 3; ++i) {
            TargetPtr point;
            plan->GetAt(point, i);
            point->SetReached(true);
        }
        routing->guidance = true;
        session->SetSimulationActive(true);
        session->SetJunctionViewShown(true);
        Run(new CStopNavigationCmd(nullptr, flag));
        EXPECT_EQ(routing->Take(), (Calls{"stop guidance 0", "clear avoidances"})) << int(flag);
        EXPECT_EQ(session->IsSimulationActive(), flag == 0) << int(flag);
        EXPECT_FALSE(session->IsJunctionViewShown());
        // The recording Routing's guidance is switched off by hand. A second stop then makes no
        // call at all, so the avoidances are not cleared again either.
        routing->guidance = false;
        Run(new CStopNavigationCmd(nullptr, flag));
        EXPECT_EQ(routing->Take(), Calls{}) << "no guidance to stop";
    }
}

// Counts the stops of a replay on this thread by the position of no data each hands out, and
// runs a call once, inside the first of them.
class DuringTheStop : public ListenerTarget {
public:
    // Connects in the body, when all members are already set, because a position may arrive as
    // soon as the listener is in the list.
    DuringTheStop(GPSManagerImpl& gps, std::function<void()> call) : call_(std::move(call))
    {
        ConnectListener(gps.positionListeners, this, &DuringTheStop::OnPosition);
    }
    // Leaves the listener list before the members go, so no later position reaches a destroyed
    // object.
    ~DuringTheStop() { DisconnectAll(); }
    DuringTheStop(const DuringTheStop&) = delete;
    DuringTheStop& operator=(const DuringTheStop&) = delete;

    void OnPosition(six::IntfPtr<IGPSPosition> position)
    {
        // Positions from other threads, null ones and those that carry data are not the sign of a
        // stop made by this thread.
        if (std::this_thread::get_id() != thread_ || !position || position->GetFixClass() != kGpsNoData)
            return;
        ++stops;
        // The exchange empties call_ before the call runs. That call may stop the replay again and
        // re-enter OnPosition, which then only counts; with call_ still set it would start itself
        // over and over.
        if (call_)
            std::exchange(call_, nullptr)();
    }

    int stops = 0;

private:
    std::function<void()> call_;
    // The thread that builds the object, here the test's own, is the one whose stops are counted.
    const std::thread::id thread_ = std::this_thread::get_id();
};

// Mended: the arrival of a simulated drive (told on Routing's worker) and Back on the map each
// ended the drive; the one that asked while the other's stop ran stopped the replay again, and
// so ended the parked car's replay the first stop had brought back: the next route waited for
// a fix that never came. In either order the replay stops once.
TEST_F(RouteCommandTest, TheArrivalAndBackAtOnceStopTheSimulatedDriveOnce)
{
    const six::RefCntPtr<GPSManagerImpl> gps = kit.core->GetGPSManager(true);
    ASSERT_TRUE(gps);
    // The replay is started with the path \My Documents\drive.rds, which corresponds to this file
    // below the kit's root.
    std::filesystem::create_directories(kit.root.Path() / "My Documents");
    std::ofstream(kit.root.Path() / "My Documents" / "drive.rds") << "recorded";
    // At once, also inside the other's stop, rather than on a later pass of the handler.
    const auto back = [this] {
        auto* stop = new CStopNavigationCmd(nullptr, 1);
        stop->Do();
        kit.Handler().RemoveCommand(stop);
    };
    // The arrival's stop runs on the interface's next pass.
    const auto arrival = [this] {
        // When this runs inside Back's stop, the handler's passes have to be made here: the code
        // that called Back goes on only after that stop returns.
        app->OnRouteEvent(true);
        for (int pass = 0; pass < 3; ++pass)
            kit.Handler().Process();
    };
    const struct {
        const char* name;
        std::function<void()> first;
        std::function<void()> during;
    } cases[] = {{"Back while the arrival stops the drive", arrival, back},
                 {"the arrival while Back stops the drive", back, arrival}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Plan(2);
        ASSERT_TRUE(gps->StartSimulation(L"\\My Documents\\drive.rds"));
        session->SetSimulationActive(true);
        // Connected after the replay has started, so only positions from the stop onwards count.
        // It is built anew for each case, which resets the count and the pending call.
        DuringTheStop other(*gps, c.during);
        c.first();
        // A second real stop would hand out another position without data and make this 2.
        EXPECT_EQ(other.stops, 1);
        EXPECT_FALSE(gps->IsSimulating());
        EXPECT_FALSE(session->IsSimulationActive());
        routing->Take();
    }
}

TEST_F(RouteCommandTest, StopNavigationPostsItsFollowUpLast)
{
    auto* followUp = new HubKindRecorder(-1, kinds);
    Run(new CStopNavigationCmd(followUp, 0));
    EXPECT_EQ(kinds, Kinds{-1});
    // The follow-up is still registered after it has run, so the test takes it out itself.
    kit.Handler().RemoveCommand(followUp);
}

// Each command is run twice and then added once more, which must still succeed. For the suspend
// command that makes two clicks and one final pump, hence three suspends on top of the count taken
// at the start.
TEST_F(RouteCommandTest, TheButtonOwnedCommandsStayInstalledAfterTheirDo)
{
    const uint32_t suspended = plat::GetDeviceRecord().suspendCount;
    CGUICommand* commands[] = {new CSuspendDeviceCmd, new CSpeakTextCmd(CTextString("a"), CTextString("b")),
                               new CStopSpeechCmd};
    for (CGUICommand* command : commands) {
        for (int click = 0; click < 2; ++click)
            Run(command);
        EXPECT_TRUE(kit.Handler().AddCommand(command)) << "still registered";
        kit.Pump();
        kit.Handler().RemoveCommand(command);
    }
    EXPECT_EQ(plat::GetDeviceRecord().suspendCount, suspended + 3);
}

TEST_F(RouteCommandTest, TheSettingsNotificationFiresKind28)
{
    Run(new CSettingsCategoryNotifyCmd(656));
    EXPECT_EQ(TakeKinds(), Kinds{28});
}

// Block and unblock: the wait animation only when a calculation follows, which needs two
// points; the blocks walk the route description's entries with the flags.
TEST_F(RouteCommandTest, BlockAndUnblockAnimateOnlyWhenAPlanIsCalculated)
{
    routing->entries = {L"E0", L"E1", L"E2", L"E3"};
    for (int points : {0, 1, 2, 3}) {
        Plan(points);
        // The blocking command is given flags and no entries, so the route description is fetched
        // before it runs, though the test does not read it.
        RouteDescriptionPtr description;
        app->GetRouteTargets(description, true);
        kit.frame->animation.clear();

        // Flags 0, 2, 3 and 4 are set, yet only E0 and E2 are avoided: E3 is the last entry and is
        // left out, and flag 4 has no entry at all.
        Run(new CBlockRouteStretchesCmd({1, 0, 1, 1, 1}));
        Calls expected{"avoid E0", "avoid E2"};
        if (points >= 2)
            expected.push_back("calculate 1");
        EXPECT_EQ(routing->Take(), expected) << points;
        EXPECT_EQ(kit.frame->animation, points >= 2 ? Calls{"restart"} : Calls{}) << points;

        kit.frame->animation.clear();
        Run(new CUnblockRouteCmd);
        expected = {"clear avoidances"};
        if (points >= 2)
            expected.push_back("calculate 0");
        EXPECT_EQ(routing->Take(), expected) << points;
        EXPECT_EQ(kit.frame->animation, points >= 2 ? Calls{"restart"} : Calls{}) << points;
        // Guidance is off here, so neither command fires an event, whether or not the plan is
        // calculated.
        EXPECT_EQ(TakeKinds(), Kinds{}) << points;
    }
}

// With no flag set nothing is avoided, but the calculation runs all the same. There is also one
// flag more than there are entries.
TEST_F(RouteCommandTest, BlockingNothingStillCalculates)
{
    routing->entries = {L"E0", L"E1"};
    Plan(2);
    RouteDescriptionPtr description;
    app->GetRouteTargets(description, true);
    Run(new CBlockRouteStretchesCmd({0, 0, 0}));
    EXPECT_EQ(routing->Take(), Calls{"calculate 1"});
}

// The new route has to be calculated before guidance is stopped and started again, and the kinds
// must come as 12, 19, 18. The road is given id 7 first so that its reset to -1 can be seen.
TEST_F(RouteCommandTest, BlockingWithGuidanceRestartsItAndFiresTheRouteEventsInOrder)
{
    routing->entries = {L"E0", L"E1"};
    Plan(2);
    RouteDescriptionPtr description;
    app->GetRouteTargets(description, true);
    routing->guidance = true;
    MapObjectDescription road;
    road.objectId = 7;
    session->SetCurrentRoad(road);
    Run(new CBlockRouteStretchesCmd({1}));
    EXPECT_EQ(routing->Take(), (Calls{"avoid E0", "calculate 1", "stop guidance 1", "guide 0101"}));
    EXPECT_EQ(TakeKinds(), (Kinds{12, 19, 18}));
    EXPECT_EQ(session->GetCurrentRoad().objectId, -1);
    EXPECT_FALSE(session->GetRoute());
}

// Builds a result of the given type, optionally followed by a second element, such as a street
// followed by its city. Attribute 11 is written only from 0 upwards, so the default -1 leaves it
// unset, which the cases tell apart from an explicit 0.
ResultItemPtr Element(int32_t type, ResultItemPtr next = {}, int32_t attribute11 = -1)
{
    six::RefCntPtr<ResultItemImpl> item(new ResultItemImpl(type));
    if (next)
        item->SetNext(next);
    if (attribute11 >= 0)
        item->Values().SetNumber(11, attribute11);
    return MakeResultItemPtr(item);
}

// Places, cities, positions, full postcodes, points of interest and address points pass on their
// type alone. A street counts when a city or place follows it or attribute 11 is 1; a value of 0
// does not help.
TEST_F(RouteCommandTest, TheIntermediateResultIsValidByItsTopType)
{
    const struct {
        const char* what;
        ResultItemPtr selected;
        bool valid;
    } cases[] = {
        {"none", {}, false},
        {"place", Element(kResultPlace), true},
        {"city", Element(kResultCity), true},
        {"position", Element(kResultPosition), true},
        {"postcode", Element(kResultFullPostcode), true},
        {"poi", Element(kResultPoi), true},
        {"address point", Element(kResultAddressPoint), true},
        {"area", Element(kResultArea1), false},
        {"category", Element(kResultPoiCategory), false},
        {"subcategory", Element(kResultPoiSubcategory), false},
        {"house number", Element(kResultHouseNumber), false},
        {"country", Element(kResultCountry), false},
        {"street in a city", Element(kResultObject, Element(kResultCity)), true},
        {"street in a place", Element(kResultObject, Element(kResultPlace)), true},
        {"crossing in a place", Element(kResultCrossing, Element(kResultPlace)), true},
        {"street alone", Element(kResultObject), false},
        {"street alone marked", Element(kResultObject, {}, 1), true},
        {"street-first street", Element(kResultStreet), false},
        {"street-first marked 1", Element(kResultStreet, {}, 1), true},
        {"street-first marked 0", Element(kResultStreet, {}, 0), false},
    };
    const six::RefCntPtr<CSearchSessionManager> manager = CSearchSessionManager::Instance();
    for (const auto& c : cases) {
        manager->SetSelectedResult(c.selected);
        // The two follow-ups record 1 and 0, so comparing with a single value also proves that the
        // other one did not run.
        auto* valid = new HubKindRecorder(1, kinds);
        auto* invalid = new HubKindRecorder(0, kinds);
        Run(new CValidateIntermediateSearchResultCmd(valid, invalid, true));
        EXPECT_EQ(kinds, Kinds{c.valid ? 1 : 0}) << c.what;
        kinds.clear();
        kit.Handler().RemoveCommand(valid);
        kit.Handler().RemoveCommand(invalid);
    }
    // The manager is a shared instance, so the last selection is cleared rather than left for a
    // later user.
    manager->SetSelectedResult({});
}

} // namespace
