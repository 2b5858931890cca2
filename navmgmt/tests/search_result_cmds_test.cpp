// Picking an entry of a search result list: the selection's branches for crossings and house
// numbers (place known or not, one or several candidates), the address-not-found message, and
// the target joining the route plan at each position.
#include <gtest/gtest.h>

#include "appcore/dialog_history.h"
#include "appcore/hub_event.h"
#include "appcore/nav_session_state.h"
#include "base/service_slot.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "navilib/route_manager.h"
#include "navilib/routing_impl.h"
#include "navmgmt/search/result_list_formatters.h"
#include "navmgmt/search/search_models.h"
#include "navmgmt/search/search_result_cmds.h"
#include "navmgmt/tests/search_models_fixture.h"
#include "poi/address_search_models.h"

namespace {

// Stands in for the list box's result command: records the previous selection it was made
// with; the command itself does nothing.
class RecordingChoiceFactory : public IResultChoiceCommandFactory {
public:
    // Needed just for its address, so that a test can compare the command a list was opened with
    // against the one made here.
    class Command : public CGUICommand {
    public:
        Command() : CGUICommand(0) {}
        void Do() override {}
    };
    CGUICommand* Create(const ResultItemPtr& previous) override
    {
        previousNames.push_back(previous && previous->GetName() ? Narrow(CTextString(previous->GetName())) : "-");
        // The command handler's, as every command.
        commands.push_back(new Command);
        return commands.back();
    }
    std::vector<std::string> previousNames;
    // Not owned here, so they are compared by address and not followed.
    std::vector<CGUICommand*> commands;
};

ResultItemPtr WithNumber(ResultItemPtr item, int32_t key, int32_t value)
{
    AsResultItemImpl(item)->Values().SetNumber(key, value);
    return item;
}

// A crossing to be resolved on its street (payload value 12 is 0), with or without its place.
ResultItemPtr Crossing(bool withPlace, int32_t resolved = 0)
{
    // Without a place the chain ends at the street, and that absent city makes the command look up
    // places before crossings.
    ResultItemPtr below =
        withPlace ? Named(kResultObject, L"Main St", Named(kResultCity, L"Dover")) : Named(kResultObject, L"Main St");
    ResultItemPtr crossing = Named(kResultCrossing, L"Elm St", below);
    // A negative value leaves key 12 unset, which differs from 0: an unset crossing is selected as
    // it is, while 0 leads to a lookup of the crossings.
    return resolved < 0 ? crossing : WithNumber(crossing, 12, resolved);
}

// Runs a pick from a known start: the selection Before, the recording factory in its slot and a
// table group for the handles. Places and Crossings set how many candidates the lookups find, and
// that number decides the branch taken. Afterwards kit.requesters shows the messages and lists
// that were opened, and manager the selection.
class SelectSearchResult : public SearchModelTest {
protected:
    SelectSearchResult()
    {
        ServiceSlot<IResultChoiceCommandFactory>::InstallObject(choices);
        table = GeoResultProxy::Instance();
        table->CreateGroup(group);
        manager->SetSelectedResult(Named(kResultCity, L"Before"));
    }
    ~SelectSearchResult() override
    {
        table->ReleaseGroup(group);
        // The slot is reached by type and not through this fixture, so the factory would otherwise
        // stay installed for later tests.
        ServiceSlot<IResultChoiceCommandFactory>::Clear();
    }
    // Picks the chain as the interface does: the index, then the selection.
    uint32_t Pick(const ResultItemPtr& chain)
    {
        // The second command works on the handle that the first one stores as the selected index,
        // so they are queued in this order. Pump runs them before the checks.
        uint32_t handle = 0;
        EXPECT_TRUE(table->Register(group, chain, handle));
        kit.Handler().AddCommand(new CSetSelectedIndexCmd(static_cast<int32_t>(handle)));
        kit.Handler().AddCommand(new CSelectSearchResultCmd);
        kit.Pump();
        return handle;
    }
    std::string Selected()
    {
        ResultItemPtr selected = manager->GetSelectedResult();
        return selected && selected->GetName() ? Narrow(CTextString(selected->GetName())) : "-";
    }
    void Places(int count)
    {
        // The entries share crossing and street and differ in the place: Place0, Place1 and so on.
        // Clearing first makes count the total and not an addition.
        lists->chains["B"].clear();
        for (int i = 0; i < count; ++i)
            lists->chains["B"].push_back(
                Named(kResultCrossing, L"Elm St",
                      Named(kResultObject, L"Main St", Named(kResultCity, (L"Place" + std::to_wstring(i)).c_str()))));
    }
    void Crossings(int count)
    {
        // These have Dover as their place, unlike the entries from Places, so a test can tell
        // which list a selected crossing came from.
        lists->chains["E"].clear();
        for (int i = 0; i < count; ++i)
            lists->chains["E"].push_back(Named(kResultCrossing, L"Elm St", Named(kResultCity, L"Dover")));
    }
    // -1 means that no list was opened. The latest model is the one read, so a loop has to clear
    // the models between its rows.
    int ListKind() { return kit.requesters->models.empty() ? -1 : kit.requesters->models.back()->GetKind(); }

    std::shared_ptr<RecordingChoiceFactory> choices = std::make_shared<RecordingChoiceFactory>();
    six::RefCntPtr<GeoResultProxy> table;
    uint32_t group = 0;
};

TEST_F(SelectSearchResult, ACrossingOfOneCandidateIsSelectedAtOnceAndOfSeveralListed)
{
    Crossings(1);
    Pick(Crossing(true));
    EXPECT_TRUE(kit.requesters->calls.empty());
    EXPECT_EQ(Selected(), "Elm St");
    EXPECT_EQ(FindResultItemOfType(manager->GetSelectedResult(), kResultCity)->GetType(), kResultCity);
    EXPECT_EQ(manager->GetSelectedIndex(), 0);

    Crossings(2);
    // The first pick replaced the selection. It is set back so that the name passed to the factory
    // is known.
    manager->SetSelectedResult(Named(kResultCity, L"Before"));
    Pick(Crossing(true));
    ASSERT_EQ(kit.requesters->calls, std::vector<std::string>{"list T312"});
    EXPECT_EQ(ListKind(), kSearchKindCrossing);
    EXPECT_NE(dynamic_cast<CCrossingListFormatter*>(kit.requesters->formatters.back().get()), nullptr);
    // The list's command gives the selection before the pick back on cancel.
    EXPECT_EQ(choices->previousNames, std::vector<std::string>{"Before"});
    // The list was opened with the factory's command. Since the factory made just one in this
    // test, the single candidate above needed none.
    EXPECT_EQ(kit.requesters->commands.back(), choices->commands.back());
    EXPECT_EQ(Selected(), "Elm St");
    EXPECT_EQ(manager->GetSelectedIndex(), 0);
}

TEST_F(SelectSearchResult, AResolvedOrPlainResultIsSelectedWithoutANextStep)
{
    // Both lists hold enough candidates to open a list, yet nothing may be asked: the crossing is
    // marked resolved (1) or carries no mark (-1), and the city is no crossing.
    Crossings(2);
    Places(4);
    for (int32_t resolved : {1, -1}) {
        Pick(Crossing(false, resolved));
        EXPECT_EQ(Selected(), "Elm St");
    }
    Pick(Named(kResultCity, L"Dover"));
    EXPECT_EQ(Selected(), "Dover");
    EXPECT_TRUE(kit.requesters->calls.empty());
    EXPECT_TRUE(lists->calls.empty());
}

TEST_F(SelectSearchResult, ACrossingWithoutItsPlaceCountsThePlacesFirst)
{
    struct Row {
        int places;
        int32_t context;
        std::vector<std::string> calls;
        int kind;
        const char* selected;
    } rows[] = {
        {0, 0, {"message T313|T371"}, -1, "Elm St"},
        {1, 0, {}, -1, "Elm St"}, // the one place, then the one crossing on its street
        {4, 0, {"list T312"}, 8, "Elm St"},
        {7, 0, {"message T313|T371"}, -1, "Elm St"},
        {0, 1, {}, -1, "Elm St"},
        {7, 1, {}, -1, "Elm St"},
    };
    // With a single crossing the second lookup never opens a list, so the rows show the place step
    // alone. In context 0, no place or seven give the message, one is taken directly and four are
    // listed as kind 8. In context 1 neither 0 nor 7 leads to a message.
    Crossings(1);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.places);
        kit.requesters->calls.clear();
        kit.requesters->models.clear();
        Places(row.places);
        manager->SetSearchContext(row.context);
        Pick(Crossing(false));
        EXPECT_EQ(kit.requesters->calls, row.calls);
        EXPECT_EQ(ListKind(), row.kind);
        EXPECT_EQ(Selected(), row.selected);
    }
    Places(1);
    manager->SetSearchContext(0);
    lists->calls.clear();
    Pick(Crossing(false));
    // The crossings were asked on the street of the one place.
    ASSERT_FALSE(lists->calls.empty());
    EXPECT_EQ(lists->calls.back(), "E|Elm St|8");
    // Dover comes from Crossings, while the place lookup holds Place0. The final selection is
    // therefore the entry of the crossing list.
    EXPECT_EQ(Narrow(CTextString(FindResultItemOfType(manager->GetSelectedResult(), kResultCity)->GetName())), "Dover");
}

TEST_F(SelectSearchResult, TheAddressNotFoundButtonRefillsTheSearchDialog)
{
    const std::shared_ptr<CDialogHistory> history = CDialogHistory::Instance();
    kit.frame->dialogHandles[history ? history->GetCurrentIndex() : 0] = 4711;
    Places(0);
    Pick(Crossing(false));
    ASSERT_EQ(kit.requesters->commands.size(), 1u);
    ASSERT_NE(kit.requesters->commands[0], nullptr);
    // Stands for pressing the button: the command that came with the message goes through the
    // handler.
    kit.Handler().AddCommand(kit.requesters->commands[0]);
    kit.Pump();
    EXPECT_EQ(kit.frame->refills, (std::vector<std::pair<int32_t, int32_t>>{{4711, 0}}));
}

TEST_F(SelectSearchResult, AHouseNumberOpensItsListsOverTheAddressPointModels)
{
    const ResultItemPtr known =
        Named(kResultHouseNumber, L"12", Named(kResultObject, L"Main St", Named(kResultCity, L"Dover")));
    Pick(known);
    ASSERT_EQ(kit.requesters->calls, std::vector<std::string>{"list T311"});
    EXPECT_EQ(ListKind(), 5);
    EXPECT_NE(dynamic_cast<CHouseNumberListFormatter*>(kit.requesters->formatters.back().get()), nullptr);

    // With the city in the chain the list was kind 5. Without it, and with four places to choose
    // from, the title stays T311 but the model is another, kind 6.
    Places(4);
    Pick(Named(kResultHouseNumber, L"12", Named(kResultObject, L"Main St")));
    EXPECT_EQ(kit.requesters->calls.back(), "list T311");
    EXPECT_EQ(ListKind(), 6);
    EXPECT_EQ(Selected(), "12");
}

TEST_F(SelectSearchResult, AHandleTheTableNoLongerHoldsChangesNothing)
{
    uint32_t handle = 0;
    ASSERT_TRUE(table->Register(group, Crossing(true), handle));
    table->Remove(handle);
    kit.Handler().AddCommand(new CSetSelectedIndexCmd(static_cast<int32_t>(handle)));
    kit.Handler().AddCommand(new CSelectSearchResultCmd);
    kit.Pump();
    // The index stays as it was set, whereas a pick that succeeds puts it back to 0.
    EXPECT_EQ(manager->GetSelectedIndex(), static_cast<int32_t>(handle));
    EXPECT_EQ(Selected(), "Before");
}

TEST(SubstituteTextArgument, OnlyTheOnePlaceholderTakesTheArgument)
{
    // The argument itself contains %d and %n, so a second formatting pass would show. %s, %ls and
    // %S are all placeholders, but just the first one is replaced: in the third row the later %s
    // stays. %% becomes %, while %d and a lone % at the end are kept.
    const struct {
        const wchar_t* format;
        const wchar_t* expected;
    } rows[] = {
        {L"Address %s not found", L"Address Elm St %d %n not found"},
        {L"%ls!", L"Elm St %d %n!"},
        {L"%S %s 100%%", L"Elm St %d %n %s 100%"},
        {L"No placeholder %d", L"No placeholder %d"},
        {L"Trailing %", L"Trailing %"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(navmgmt::SubstituteTextArgument(row.format, L"Elm St %d %n"), row.expected)
            << Narrow(CTextString(row.format));
    // Map data of any length is kept whole.
    const std::wstring longName(600, L'x');
    EXPECT_EQ(navmgmt::SubstituteTextArgument(L"<%s>", longName), L"<" + longName + L">");
}

// Counts the calls that lift the blocks; nothing else is used here.
class ClearCountingRouting : public IRouting {
public:
    bool IsGuidanceActive() override { return false; }
    void StopGuidance() override {}
    void ForgetRoute() override {}
    bool SetRouteTypeWeight(const RouteTypeWeight&) override { return true; }
    RouteTypeWeight GetRouteTypeWeight() override { return {}; }
    void SetRouteProfile(const RouteProfile&) override {}
    RouteProfile GetRouteProfile() override { return {}; }
    void SetPreferenceFactors(const PreferenceFactors&) override {}
    PreferenceFactors GetPreferenceFactors() override { return {}; }
    void SetPreferenceFactor(int32_t, float) override {}
    float GetPreferenceFactor(int32_t) override { return 0; }
    bool ArePreferenceFactorsSet() override { return false; }
    AdviceShapeHolder& GetAdviceShapeHolder() override { return shapes; }
    int32_t CalculateRouteAndGuide(const RouteManagerPtr&, TargetPtr*, IRouteCalculationDrawer*,
                                   GuidedRouteOptions) override
    {
        return 0;
    }
    int32_t CalculateRoute(const RouteManagerPtr&, TargetPtr*, IRouteCalculationDrawer*, bool, bool) override
    {
        return 0;
    }
    bool StartSimulation(const RouteManagerPtr&, int32_t, IRouteCalculationDrawer*, SimulationOptions) override
    {
        return false;
    }
    bool CalculateDetour(int32_t, IRouteCalculationDrawer*, bool, bool) override { return false; }
    bool IsDetourActive() override { return false; }
    void StopGuidance(bool) override {}
    RouteDescriptionPtr GetRouteDescription(const RouteManagerPtr&) override { return {}; }
    RouteDescriptionPtr GetCurrentRouteDescription() override { return {}; }
    bool AvoidRouteSection(const RouteDescriptionEntry&, const RouteItemSequencePtr&, bool) override { return false; }
    bool ClearAvoidances(bool queryOnly) override
    {
        // Recorded because a query and a real lift share this method. The tests expect false, the
        // form that lifts.
        clears.push_back(queryOnly);
        return true;
    }
    void RequestAdvicesAsync(bool) override {}
    void StopSimulation() override {}
    bool GetLaneInfo(std::vector<RoutingLane>&) override { return false; }

    std::vector<bool> clears; // the queryOnly argument of each call
    // Handed out by reference, so it has to live as long as the routing itself.
    AdviceShapeHolder shapes;
};

// The route plan of the session with targets A, B and C, the first `reached` of them reached.
class AddTargetToRoute : public ::testing::Test {
protected:
    TargetPtr Target(const wchar_t* name)
    {
        TargetPtr target = CreateTarget(kit.core->GetContext());
        target->SetResultChain(Named(kResultCity, name));
        target->SetName(name);
        return target;
    }
    // Adds N to a plan of A, B and C and returns the names in plan order. Position -2 with none
    // reached gives ABNC.
    std::string Run(int32_t position, int reached)
    {
        std::shared_ptr<CNavSessionState> session = CNavSessionState::Instance();
        std::shared_ptr<IRouteManager> plan = session->GetRouteManager();
        // The session's plan lasts across the calls within one test, so each run has to begin with
        // an empty one.
        plan->Clear();
        for (const wchar_t* name : {L"A", L"B", L"C"})
            plan->Insert(Target(name), -1);
        for (int i = 0; i < reached; ++i) {
            TargetPtr target;
            plan->GetAt(target, i);
            // GetAt gives the plan's own target, so the command sees the flag set here.
            target->SetReached(true);
        }
        session->SetTarget(Target(L"N"));
        kit.Handler().AddCommand(new CAddTargetToRouteCmd(position));
        kit.Pump();
        std::string names;
        for (int32_t i = 0; i < plan->GetCount(); ++i) {
            TargetPtr target;
            plan->GetAt(target, i);
            names += Narrow(CTextString(target->GetName()));
        }
        return names;
    }
    static NavTestKitOptions WithCountingRouting(six::RefCntPtr<ClearCountingRouting>& routing)
    {
        NavTestKitOptions options;
        // Called later, when the core makes its routing; until then the fixture's pointer is null.
        // It is captured by reference, so it must outlive the options' use.
        options.factories.createRouting = [&routing](const CoreContext&) {
            routing = six::RefCntPtr<ClearCountingRouting>(new ClearCountingRouting);
            return six::RefCntPtr<ICoreRouting>(routing);
        };
        return options;
    }
    // Has to stand before kit: members are built in this order and destroyed in reverse, so the
    // pointer exists before the factory refers to it and is still there while kit is torn down.
    six::RefCntPtr<ClearCountingRouting> routing;
    NavTestKit kit{WithCountingRouting(routing)};
};

TEST_F(AddTargetToRoute, TheBlocksAreLiftedAndThePlanChangeFiredAlsoWhenTheInsertionIsRefused)
{
    int changes = 0;
    // The hub's, as every subscribed command.
    ASSERT_TRUE(CNavEventHub::Instance()->Subscribe(HubEvent::RoutePlan, new FiredCounter(changes), 0));
    // Routing is made only by an open core (which opens without a map).
    ASSERT_TRUE(kit.core->Open());
    ASSERT_TRUE(kit.core->GetRouting(true));
    ASSERT_TRUE(routing);
    EXPECT_EQ(Run(-1, 0), "ABCN");
    EXPECT_EQ(routing->clears, std::vector<bool>{false});
    // Run clears and fills the plan itself, yet the count rises by one, so the event comes from
    // the command and not from each Insert.
    EXPECT_EQ(changes, 1);
    // An index beyond the plan's end: nothing inserted, the blocks lifted all the same.
    EXPECT_EQ(Run(4, 0), "ABC");
    EXPECT_EQ(routing->clears, (std::vector<bool>{false, false}));
    EXPECT_EQ(changes, 2);
    // Without a target nothing happens at all.
    CNavSessionState::Instance()->SetTarget(TargetPtr());
    kit.Handler().AddCommand(new CAddTargetToRouteCmd(-1));
    kit.Pump();
    EXPECT_EQ(routing->clears.size(), 2u);
    EXPECT_EQ(changes, 2);
}

TEST_F(AddTargetToRoute, EachPositionInsertsACopyWhereItSays)
{
    // Positions from 0 up are indexes: 3 equals the count and appends, 4 is refused. -1 appends,
    // -2 puts N after the next target not reached and -3 before it. With A and B reached the next
    // is C, so -2 gives ABCN and -3 gives ABNC.
    const struct {
        int32_t position;
        int reached;
        const char* plan;
    } rows[] = {
        // The next destination not reached is B (the first entry is where the route starts).
        {-1, 0, "ABCN"},
        {-2, 0, "ABNC"},
        {-3, 0, "ANBC"},
        {0, 0, "NABC"},
        {3, 0, "ABCN"},
        {4, 0, "ABC"},
        {-2, 2, "ABCN"},
        {-3, 2, "ABNC"},
        // Every point reached: after the next is the front, before it the end.
        {-2, 3, "NABC"},
        {-3, 3, "ABCN"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Run(row.position, row.reached), row.plan) << row.position << " with " << row.reached << " reached";
    // The plan holds its own target: renaming the session's leaves it.
    std::shared_ptr<CNavSessionState> session = CNavSessionState::Instance();
    // Relies on the last row leaving ABCN, with N at index 3. After a row that gives NABC, that
    // index would hold C.
    session->GetTarget()->SetName(L"Z");
    TargetPtr added;
    session->GetRouteManager()->GetAt(added, 3);
    EXPECT_EQ(Narrow(CTextString(added->GetName())), "N");
}

} // namespace
