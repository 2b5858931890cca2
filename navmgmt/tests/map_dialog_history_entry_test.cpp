// The map dialog's history entry in the real dialog history, over an open core whose Routing
// records what it is asked; the switch commands are faked and logged, the map dialog's mode,
// pending command and waiting popup go to the kit's recorder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appcore/dialog_history.h"
#include "appcore/dialog_history_entries.h"
#include "appcore/history_services.h"
#include "appcore/session_cmds.h"
#include "base/service_slot.h"
#include "navilib/route_calculation_drawer.h"
#include "navmgmt/map/cancel_route_calculation_cmd.h"
#include "navmgmt/map/map_dialog_history_entry.h"
#include "navmgmt/map/map_view_manager.h"
#include "mapdata/map_object.h"
#include "navmgmt/route/route_cmds.h"
#include "navmgmt/search/search_session_manager.h"
#include "navmgmt/tests/poi_search_fixture.h"
#include "navmgmt/tests/route_fixture.h"
#include "poi/result_item.h"

namespace {

// Filled when a logged command runs, not when it is made, so a test has to pump before it reads
// this. It is shared by the whole file and cleared in SetUp and between steps.
std::vector<std::string> g_switches;

// Logs itself and goes; its follow-up stays with the handler.
class LoggedSwitch : public CGUICommand {
public:
    explicit LoggedSwitch(std::string what) : CGUICommand(0), what_(std::move(what)) {}
    void Do() override
    {
        // Logged before RemoveCommand, so that no member is touched once the command has been
        // given up.
        g_switches.push_back(what_);
        CGUICommandHandler::GetInstance()->RemoveCommand(this);
    }

private:
    std::string what_;
};

struct FakeHistoryCommands : IHistoryCommandFactory {
    CGUICommand* MakeSwitchDialogCommand(int32_t from, int32_t to, int32_t focus, CGUICommand*, bool check) override
    {
        // A checked switch from 9 to 3 with focus 511 reads "push 9>3/511", an unchecked one
        // "switch 9>3/511". The follow-up command is not run.
        return new LoggedSwitch((check ? "push " : "switch ") + std::to_string(from) + ">" + std::to_string(to) + "/" +
                                std::to_string(focus));
    }
    CGUICommand* MakeSetSelectedResultAsTargetCommand() override { return nullptr; }
    CGUICommand* MakeSelectStoredTargetCommand() override { return nullptr; }
    CGUICommand* MakeDeleteRouteCommand(int32_t, CGUICommand*) override { return nullptr; }
    CGUICommand* MakeStopNavigationCommand(CGUICommand*) override { return nullptr; }
    CGUICommand* MakeAddTargetToRouteCommand(int32_t) override { return nullptr; }
    CGUICommand* MakeSetHomeTargetCommand() override { return nullptr; }
    CGUICommand* MakeSetMapViewModeCommand(int32_t, CGUICommand*) override { return nullptr; }
    CGUICommand* MakeStartTmcRecalculationCommand() override { return nullptr; }
    void PostMessageBox(const std::vector<int32_t>&, int32_t, int32_t, CGUICommand*, int32_t, CGUICommand*) override {}
    void PostSettingRequester(const std::vector<int32_t>&, int32_t, int32_t, CGUICommand*, int32_t, CGUICommand*,
                              const std::vector<int32_t>&) override
    {}
};

struct FakeMaker : IMapEntryCommandMaker {
    CGUICommand* MakeResumeMapDrawingCommand() override { return new LoggedSwitch("resume drawing"); }
    CGUICommand* MakeClearRouteBlockingCommand(CGUICommand* followUp) override
    {
        // The follow-up is only held here and not run, so "clear blocking" in the log shows that
        // the clearing ran and nothing that would come after it.
        cleared = followUp;
        return new LoggedSwitch("clear blocking");
    }
    CGUICommand* MakeCalculateRoutePlanCommand(int32_t restart) override
    {
        return new LoggedSwitch("calculate plan " + std::to_string(restart));
    }
    CGUICommand* cleared = nullptr;
};

// Completes every chain: a selected result of this kind makes a usable target.
struct FoundCompleter : IResultCompleter {
    // Succeeds without touching the item, so the element keeps the name and position it was given.
    bool Complete(ResultItemPtr&) override { return true; }
};

class FoundElement : public ResultItemImpl {
public:
    using ResultItemImpl::ResultItemImpl;
    std::unique_ptr<IResultCompleter> CreateCompleter() override { return std::make_unique<FoundCompleter>(); }
};

// An element at (11.5, 48.25) above the next; found: tied to a map object and completed.
ResultItemPtr Element(int32_t type, bool found, const ResultItemPtr& next = {})
{
    // The two branches have different pointer types; FoundElement* converts to its base, which
    // gives the expression one type.
    six::RefCntPtr<ResultItemImpl> element(found ? new FoundElement(type) : new ResultItemImpl(type));
    element->SetName(L"E");
    element->Values().SetPoint(ResultAttributePosition, 11.5f, 48.25f);
    // The dataset link is empty and the shape is blank: the element only has to be tied to some
    // object to count as found.
    if (found)
        element->SetMapObject(six::RefCntPtr<MapObject>(new MapObject(DatasetLinkPtr(), 0, ShapeRecord{})));
    if (next)
        element->SetNext(next);
    return MakeResultItemPtr(element);
}

// Runs against the process-wide dialog history, so SetUp brings it to a known root and TearDown
// takes the entry factories out again. Tests stack entries with Stack, or leave one pending with
// Pending, and then look at the switch log and the map dialog's calls.
class MapDialogHistoryEntry : public RouteCommandTest {
protected:
    void SetUp() override
    {
        RouteCommandTest::SetUp();
        g_switches.clear();
        // The fake factory has to be in its slot before the history is moved below, so that
        // switches made from here on are logged instead of real.
        ServiceSlot<IHistoryCommandFactory>::InstallObject(commands);
        RegisterDialogHistoryEntries();
        RegisterMapDialogHistoryEntry();
        ResetRememberedMapViewKind();
        EndBackStep();
        History()->ResetToRoot();
        DialogHistoryEntryPtr root;
        // After the reset the stack may have no entry 0. One of dialog 9 is then created and
        // committed, which puts a test's first pushed entry at index 1.
        if (!History()->GetEntry(0, root) && History()->CreatePendingEntry(9, 0))
            History()->CommitPending();
        // This is the "from" side of the expected logs, as in "switch 9>3/511".
        History()->SetCurrentIndex(9);
        session->SetJunctionViewDismissed(false);
    }
    void TearDown() override
    {
        // First, while the fake factory and the entry factories are still installed: ending a Back
        // step pushes the root and pumps its switch.
        EndBackStep();
        CSearchSessionManager::Instance()->SetSelectedResult(ResultItemPtr());
        // A fix left in the session would let a later route map enter at once instead of waiting.
        session->SetPosition(GpsPositionPtr());
        ServiceSlot<ISearchModelLists>::Clear();
        ServiceSlot<IMapEntryCommandMaker>::Clear();
        ServiceSlot<IHistoryCommandFactory>::Clear();
        History()->ResetToRoot();
        // Takes out the factory of each dialog type, the last one included; the call after the
        // loop clears the one set without a type.
        for (int32_t type = 0; type <= CDialogHistory::kLastDialog; ++type)
            CDialogHistory::SetEntryFactory(type, nullptr);
        CDialogHistory::SetEntryFactory(nullptr);
        CMapViewManager::ReleaseInstance();
        CMapViewManager::RestartForTesting();
        RouteCommandTest::TearDown();
    }
    static std::shared_ptr<CDialogHistory> History() { return CDialogHistory::Instance(); }
    // The history is the process's: a Back step lasts until the next Push, so one left by
    // an earlier test is ended by a Push of the root.
    void EndBackStep()
    {
        if (!History()->IsGoingBack())
            return;
        History()->Push(CDialogHistory::kRootDialog, 0);
        // The new root's Show empties the stack and leaves it pending until it is shown.
        History()->CommitPending();
        // Runs the switch the Push queued; its log entry and the map dialog's calls are then
        // thrown away, so the next step starts with empty logs.
        kit.Pump();
        g_switches.clear();
        TakeMapCalls();
    }
    // A stored entry of the dialog on top of the history.
    DialogHistoryEntryPtr Stack(int32_t dialog, int32_t parameter)
    {
        // The pointer is taken while the entry is pending and stays the caller's handle to it
        // after the commit.
        DialogHistoryEntryPtr entry = Pending(dialog, parameter);
        History()->CommitPending();
        return entry;
    }
    // The new pending entry: the last index the history answers.
    DialogHistoryEntryPtr Pending(int32_t dialog, int32_t parameter)
    {
        EXPECT_TRUE(History()->CreatePendingEntry(dialog, parameter));
        // Two variables, because the call that fails past the end may overwrite the one it is
        // given; last keeps the final good entry. With a root and one pending entry, index 0 and 1
        // succeed, 2 fails and entry 1 is returned.
        DialogHistoryEntryPtr entry, last;
        for (int32_t i = 0; History()->GetEntry(i, entry); ++i)
            last = entry;
        return last;
    }
    // Hands over the calls and leaves the list empty, so an expectation covers only what happened
    // since the previous take. The posted commands are a separate list and stay.
    std::vector<std::string> TakeMapCalls() { return std::exchange(kit.mapDialog->calls, {}); }
    CGUICommand* LastMapCommand() const
    {
        // Null when nothing was posted, so a dynamic_cast on the result gives null and the
        // expectation fails cleanly.
        return kit.mapDialog->commands.empty() ? nullptr : kit.mapDialog->commands.back();
    }

    std::shared_ptr<FakeHistoryCommands> commands = std::make_shared<FakeHistoryCommands>();
};

TEST_F(MapDialogHistoryEntry, MapClassByParameterBackStepAndPlanSize)
{
    // Columns are the class for a one-point plan, for a two-point plan and during a Back step.
    // Parameter 20 gives 3, 4 and 1, while 526 stays 2 and 513 stays 1 whatever the plan or
    // direction.
    const struct {
        int32_t parameter;
        int32_t onePoint, twoPoints, back;
    } cases[] = {
        {20, 3, 4, 1},  {108, 3, 4, 1}, {424, 3, 4, 1}, {511, 3, 4, 1}, {512, 3, 4, 1}, {513, 1, 1, 1},
        {514, 3, 4, 1}, {519, 3, 4, 1}, {526, 2, 2, 2}, {520, 1, 1, 1}, {0, 1, 1, 1},
    };
    for (const auto& c : cases) {
        Plan(1);
        EXPECT_EQ(GetMapDialogClass(c.parameter), c.onePoint) << c.parameter;
        Plan(2);
        EXPECT_EQ(GetMapDialogClass(c.parameter), c.twoPoints) << c.parameter;
    }
    // Back needs an entry above the root to leave. The plan still has two points here, so
    // parameter 20 falling from 4 to 1 is due to the Back step alone.
    Stack(3, 600);
    History()->Back();
    ASSERT_TRUE(History()->IsGoingBack());
    for (const auto& c : cases)
        EXPECT_EQ(GetMapDialogClass(c.parameter), c.back) << c.parameter;
}

TEST_F(MapDialogHistoryEntry, ShownPostsTheModeAndKeepsTheRequestState)
{
    Plan(1);
    // Starting at 2 gives the plain map something to save: it moves the state to 1 and remembers
    // both the 2 and the entry that replaced it.
    SetRouteRequestState(2);
    // Left pending and activated by hand, so only the entry's own posts are seen, without a switch
    // of dialogs.
    DialogHistoryEntryPtr plain = Pending(3, 472);
    ASSERT_TRUE(plain);
    plain->Activate();
    EXPECT_EQ(TakeMapCalls(), (std::vector<std::string>{"mode 1", "pending"}));
    EXPECT_TRUE(dynamic_cast<CShowTmcMessageOnMapCmd*>(LastMapCommand()));
    EXPECT_EQ(GetRouteRequestState(), 1);
    EXPECT_EQ(GetSavedRouteRequestState(), 2);
    EXPECT_EQ(GetSavedRouteRequestEntry(), plain);

    // The guidance map from the plain map saves nothing (the state is 1), and leaving state 1
    // drops the saved one; no pending command.
    DialogHistoryEntryPtr guidance = Pending(3, 526);
    guidance->Activate();
    EXPECT_EQ(TakeMapCalls(), (std::vector<std::string>{"mode 0"}));
    EXPECT_EQ(GetRouteRequestState(), 0);
    EXPECT_EQ(GetSavedRouteRequestState(), kNoRouteRequest);

    DialogHistoryEntryPtr route = Pending(3, 20);
    // The state goes from 0 to 2, and again nothing is saved: of the moves in this test only the
    // one from 2 to 1 left a saved state.
    route->Activate();
    EXPECT_EQ(TakeMapCalls(), (std::vector<std::string>{"mode 2", "pending"}));
    EXPECT_TRUE(dynamic_cast<CNavigateHomeCmd*>(LastMapCommand()));
    EXPECT_EQ(GetRouteRequestState(), 2);
    EXPECT_EQ(GetSavedRouteRequestState(), kNoRouteRequest);

    // With one point in the plan, 511 posts the route to the target; with two points, below, the
    // same parameter asks the maker for a plan calculation.
    Pending(3, 511)->Activate();
    EXPECT_EQ(TakeMapCalls(), (std::vector<std::string>{"mode 2", "pending"}));
    EXPECT_TRUE(dynamic_cast<CCalculateRouteToTargetCmd*>(LastMapCommand()));

    // A plan: its calculation, made by the route plan commands' maker; none without it.
    Plan(2);
    Pending(3, 511)->Activate();
    EXPECT_EQ(TakeMapCalls(), (std::vector<std::string>{"mode 2"}));
    // Installed only after the first try, which showed that a missing maker costs the pending
    // command but not the mode.
    auto maker = std::make_shared<FakeMaker>();
    ServiceSlot<IMapEntryCommandMaker>::InstallObject(maker);
    Pending(3, 511)->Activate();
    EXPECT_EQ(TakeMapCalls(), (std::vector<std::string>{"mode 2", "pending"}));
}

TEST_F(MapDialogHistoryEntry, BackToTheMapWithoutSavedStatePostsByGuidance)
{
    for (const bool guidance : {false, true}) {
        routing->guidance = guidance;
        // With no saved state to restore, the mode depends on guidance alone: 0 while guiding, 1
        // otherwise.
        ResetRouteRequestState();
        // The map lies beneath a second entry, so Back leaves dialog 1 and returns to the map.
        DialogHistoryEntryPtr map = Stack(3, 600);
        Stack(1, 0);
        History()->Back();
        ASSERT_TRUE(History()->IsGoingBack());
        // Discards what stacking and Back have posted, so that the check below sees the calls of
        // Activate only.
        TakeMapCalls();
        map->Activate();
        EXPECT_EQ(TakeMapCalls(), (std::vector<std::string>{guidance ? "mode 0" : "mode 1"})) << guidance;
        // Without this the second pass would stack on top of the first pass's map.
        History()->ResetToRoot();
    }
}

TEST_F(MapDialogHistoryEntry, RouteMapWithoutFixOrResultWaitsAndIsNotEntered)
{
    Plan(1);
    // Push answers true although the map is not entered: the request was handled by the popup, so
    // the return value does not tell the two outcomes apart.
    ASSERT_TRUE(History()->Push(3, 511));
    EXPECT_EQ(TakeMapCalls(), (std::vector<std::string>{"wait T586|T372"}));
    DialogHistoryEntryPtr pending;
    EXPECT_FALSE(History()->GetEntry(1, pending)) << "the pending map entry is dropped";
    kit.Pump();
    EXPECT_TRUE(g_switches.empty()) << "the switch back waits in the popup";

    // Guidance, or the button that needs no fix, enter at once.
    for (const int32_t parameter : {108, 511}) {
        // 108 runs with guidance off and enters because of its parameter; 511 runs with guidance
        // on and enters because of that.
        routing->guidance = parameter == 511;
        ASSERT_TRUE(History()->Push(3, parameter));
        EXPECT_EQ(TakeMapCalls(), std::vector<std::string>{}) << parameter;
        kit.Pump();
        EXPECT_EQ(g_switches, (std::vector<std::string>{"switch 9>3/" + std::to_string(parameter)})) << parameter;
        g_switches.clear();
        // The logged switch never shows the dialog, so the new entry is still pending and must go
        // before the next Push.
        History()->DropPending();
    }
}

TEST_F(MapDialogHistoryEntry, RouteMapWithoutFixWaitsByTheSelectedResult)
{
    auto lists = std::make_shared<FakeLists>();
    ServiceSlot<ISearchModelLists>::InstallObject(lists);
    // The defaults describe a found city with nothing nearby: a popup without T824 and without a
    // simulation. A case names only what differs. The first two cases never search; in the last
    // two the search around the city runs, and its result decides whether T824 and the simulation
    // are offered.
    const struct {
        const char* name;
        ResultItemPtr selected = Element(kResultCity, true);
        std::vector<ResultItemPtr> nearby; // what the search around the target finds
        std::string popup = "wait T586|T372";
        bool simulate = false; // the second button simulates from a result
        std::vector<std::string> animation;
        std::vector<std::string> searched;
    } cases[] = {
        {.name = "unresolved target", .selected = Element(kResultCity, false)},
        {.name = "a city under another top",
         .selected = Element(kResultObject, true, Element(kResultCity, false)),
         .popup = "wait T586|T372|T824",
         .simulate = true},
        {.name = "nearby search with a result",
         .nearby = {Element(kResultPoi, false)},
         .popup = "wait T586|T372|T824",
         .simulate = true,
         .animation = {"start", "stop"},
         .searched = {"H3000-8000||-|11,48"}},
        {.name = "nearby search without a result", .animation = {"start", "stop"}, .searched = {"H3000-8000||-|11,48"}},
    };
    Plan(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSearchSessionManager::Instance()->SetSelectedResult(c.selected);
        // Overwritten in each pass, also with an empty list, so one case's hit cannot answer the
        // next case's search.
        lists->chains["H3000-8000"] = c.nearby;
        lists->calls.clear();
        kit.frame->animation.clear();
        // The list grows across pushes; emptied here, the two commands counted below are this
        // popup's own.
        kit.mapDialog->commands.clear();
        ASSERT_TRUE(History()->Push(3, 511));
        EXPECT_EQ(TakeMapCalls(), std::vector<std::string>{c.popup});
        EXPECT_EQ(kit.frame->animation, c.animation);
        EXPECT_EQ(lists->calls, c.searched);
        // An assertion that stops the test, because the next lines index both commands. The first
        // belongs to the switch back, the second to the other button.
        ASSERT_EQ(kit.mapDialog->commands.size(), 2u);
        EXPECT_TRUE(kit.mapDialog->commands[0]) << "the switch back to the map";
        // A null or different second command casts to null, which matches the cases where no
        // simulation is offered.
        EXPECT_EQ(dynamic_cast<CSimulateRouteToResultCmd*>(kit.mapDialog->commands[1]) != nullptr, c.simulate);
        DialogHistoryEntryPtr pending;
        EXPECT_FALSE(History()->GetEntry(1, pending)) << "the pending map entry is dropped";
        kit.Pump();
        EXPECT_TRUE(g_switches.empty());
    }

    // A valid fix enters at once, whatever is selected.
    session->SetPosition(
        GpsPositionPtr(six::RefCntPtr<IGPSPosition>(new FixedGpsPosition(kGpsValidFix, 11.0f, 48.0f))));
    // The selection of the last case, which just led to a wait, is still in place, so the fix
    // alone makes the difference.
    ASSERT_TRUE(History()->Push(3, 511));
    EXPECT_EQ(TakeMapCalls(), std::vector<std::string>{});
    kit.Pump();
    EXPECT_EQ(g_switches, (std::vector<std::string>{"switch 9>3/511"}));
    History()->DropPending();
}

TEST_F(MapDialogHistoryEntry, LeavingByBackInEachCase)
{
    auto maker = std::make_shared<FakeMaker>();
    // Installed so that leaving can ask for the clearing of route blocking and the request shows
    // up in the switch log.
    ServiceSlot<IMapEntryCommandMaker>::InstallObject(maker);
    // The defaults describe a plain map in state 1 that is left without a question; a case sets
    // only what departs from that. Guidance shows why the state matters: in state 2 it is stopped
    // and the map is left, in state 0 the same guidance raises the T361 question and the map
    // stays.
    const struct {
        const char* name;
        bool simulation = false;
        bool guidance = false;
        bool calculating = false;
        bool intermediate = false;
        bool planning = false;
        int32_t state = 1;
        bool leaves = true;
        std::string question = "";
        std::vector<std::string> routing;  // Routing's calls once the posted commands ran
        std::vector<std::string> switches; // the maker's commands that ran
        int points = 2;                    // left in the plan
    } cases[] = {
        {.name = "simulation", .simulation = true, .switches = {"clear blocking"}, .points = 0},
        {.name = "simulation with planning", .simulation = true, .planning = true, .switches = {"clear blocking"}},
        // Mended: a guided simulation ended without the question, its route gone.
        {.name = "guided simulation on the route map",
         .simulation = true,
         .guidance = true,
         .state = 2,
         .leaves = false,
         .question = "question T361|T130|T129"},
        {.name = "guidance on the route map",
         .guidance = true,
         .state = 2,
         .routing = {"stop guidance 0", "clear avoidances"},
         .points = 0},
        {.name = "guidance", .guidance = true, .state = 0, .leaves = false, .question = "question T361|T130|T129"},
        {.name = "calculating", .calculating = true, .leaves = false, .question = "question T589|T130|T129"},
        {.name = "intermediate target", .intermediate = true, .leaves = false, .switches = {"clear blocking"}},
        {.name = "otherwise", .points = 0},
        {.name = "otherwise with planning", .planning = true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        History()->ResetToRoot();
        kit.requesters->calls.clear();
        session->SetJunctionViewDismissed(false);
        Plan(2);
        // An entry of dialog 6 below the map is what makes the case a planning one. With it the
        // two points survive leaving, without it the plain and simulation cases end with 0.
        if (c.planning)
            Stack(6, 0);
        Stack(3, 600);
        // Gives Back something to leave, so that the history is going back when Leave is called on
        // the map.
        Stack(1, 0);
        History()->Back(); // on the map, then back from it
        // Planned again after the Back step, so the count checked at the end starts from two
        // points whatever that step did.
        Plan(2);
        // The flags are set only after Back, so they influence the Leave under test and not the
        // step that leads to it.
        routing->guidance = c.guidance;
        session->SetSimulationActive(c.simulation);
        session->SetCalculating(c.calculating);
        session->SetDestinationReached(c.intermediate);
        SetRouteRequestState(c.state);
        // Leaves only the state just set; a saved one from the stacking above cannot interfere.
        DropSavedRouteRequestState();
        DialogHistoryEntryPtr map;
        int32_t index = -1;
        // The map's index depends on the case: 1 above the root, 2 when a planning entry lies
        // between, so it is looked up by type.
        ASSERT_TRUE(History()->IndexOfType(3, index));
        History()->GetEntry(index, map);
        // Together with the pump and the clear below, this empties both logs, so what follows is
        // caused by Leave.
        routing->Take();
        kit.Pump(); // the Back step's switch to the map
        g_switches.clear();
        EXPECT_EQ(map->Leave(), c.leaves);
        // Only the last requester call is compared, and no call at all counts as an empty
        // question.
        EXPECT_EQ(kit.requesters->calls.empty() ? "" : kit.requesters->calls.back(), c.question);
        // Holds in each case, also where the map stays; the flag was set to false at the top of
        // the pass.
        EXPECT_TRUE(session->IsJunctionViewDismissed());
        // Leave only posts its commands, so routing's calls, the switch log and the plan are
        // checked after this pump.
        kit.Pump();
        EXPECT_EQ(routing->Take(), c.routing);
        EXPECT_EQ(g_switches, c.switches);
        // Where a question is asked the map stays, and a guided simulation is not expected to have
        // ended yet.
        if (c.leaves)
            EXPECT_FALSE(session->IsSimulationActive()) << "a simulation is stopped";
        EXPECT_EQ(session->GetRouteManager()->GetCount(), c.points);
        // The session outlives the pass, so its flags are put back for the next case and for
        // TearDown.
        session->SetSimulationActive(false);
        session->SetCalculating(false);
        session->SetDestinationReached(false);
    }
}

TEST_F(MapDialogHistoryEntry, RememberedViewKindOnlyWhileGuiding)
{
    // 5 is the answer as long as no kind is remembered. Setting 1 without guidance leaves it at 5,
    // and so does setting 1 while guiding in state 2; only with guidance and state 0 does the 2
    // come back.
    EXPECT_EQ(GetRememberedMapViewKind(), 5);
    SetRememberedMapViewKind(1);
    EXPECT_EQ(GetRememberedMapViewKind(), 5);
    routing->guidance = true;
    SetRouteRequestState(2);
    SetRememberedMapViewKind(1);
    EXPECT_EQ(GetRememberedMapViewKind(), 5);
    SetRouteRequestState(0);
    SetRememberedMapViewKind(2);
    EXPECT_EQ(GetRememberedMapViewKind(), 2);
}

TEST_F(MapDialogHistoryEntry, CancelAsksTheCalculationDrawerToStop)
{
    // The manager hands out an interface; the cast reaches the class whose cancelled flag can be
    // read. A null result must stop the test before the drawer is used.
    auto* drawer = dynamic_cast<RouteCalculationDrawer*>(CMapViewManager::Instance()->GetRouteCalculationDrawer());
    ASSERT_TRUE(drawer);
    // The flag is checked between Activate and the command, so the true below can only come from
    // the cancel command.
    drawer->Activate();
    ASSERT_FALSE(drawer->IsCancelled());
    Run(new CCancelRouteCalculationCmd());
    EXPECT_TRUE(drawer->IsCancelled());
    // Ends the activation before TearDown releases the manager that hands out the drawer.
    drawer->Deactivate();
}

} // namespace
