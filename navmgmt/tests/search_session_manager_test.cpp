/*
 * Drives the search session manager from a single thread, directly and through the command
 * handler, the dialog history and the service slots. Recording models write their calls into one
 * shared journal, so the order of starts, cancels and listener removals can be compared as a list
 * of strings. Results go in through Deliver and come back as handles from a listener's formatter
 * through Drain. Some tests build a manager of their own, others use the process-wide instance
 * because commands and slots reach only that one. The fixture restarts the manager's process-wide
 * state before and after each of its tests.
 */
#include "appcore/hub_event.h"
#include "navmgmt/search/search_session_manager.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "addresssearch/address_search.h"
#include "appcore/history_services.h"
#include "appcore/app_core_services.h"
#include "base/service_slot.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "navmgmt/search/search_control_cmds.h"
#include "navmgmt/tests/search_session_fixture.h"
#include "navmgmt/tests/support/nav_test_kit.h"

namespace {

// The general section has three radii and the US section one other value, so a test can tell from
// the list alone which section was read.
NavTestKitOptions KitOptions()
{
    NavTestKitOptions options;
    options.applicationSettings = "<NearbySearch><Radius>500</Radius><Radius>2000</Radius><Radius>10000</Radius>"
                                  "</NearbySearch><NearbySearchUS><Radius>805</Radius></NearbySearchUS>";
    return options;
}

class SearchSessionTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so the restart already finds the kit in place.
    SearchSessionTest() { CSearchSessionManager::RestartForTesting(); }
    // The body runs before the members are destroyed: the kit and the journal, which recording
    // models hold by reference, still exist during the restart.
    ~SearchSessionTest() override { CSearchSessionManager::RestartForTesting(); }

    TestSearchListener* NewListener() { return new TestSearchListener; }
    // Every model made here writes to the same journal, which is what makes the order between two
    // searches visible. The returned pointer holds a reference, so a test can still question the
    // model after the manager has dropped it.
    six::RefCntPtr<RecordingSearchModel> NewSearch(const std::string& name)
    {
        return six::RefCntPtr<RecordingSearchModel>(new RecordingSearchModel(journal, name));
    }
    // Pops until the formatter is empty and returns the handles in that order. A second call
    // therefore yields only what arrived since the first one.
    static std::vector<uint32_t> Drain(TestSearchListener& listener)
    {
        std::vector<uint32_t> handles;
        uint32_t handle = 0;
        // PopResult wants this output as well; the tests make no use of it.
        bool first = false;
        while (listener.formatter.PopResult(&handle, &first))
            handles.push_back(handle);
        return handles;
    }
    // Plays the part of the address search worker for one result. The event points to locals of
    // this function, so they have to live until OnSearchResult returns.
    static void Deliver(CSearchSessionManager& manager, const ResultItemPtr& item)
    {
        ResultItemPtr copy = item;
        FormatterEntryData data;
        AddressResultEvent event{copy.GetHolder(), &data};
        manager.OnSearchResult(event);
    }

    NavTestKit kit{KitOptions()};
    std::vector<std::string> journal;
};

// The new search starts between the old one's cancel and the removal of the old one's listeners.
// Comparing the whole journal fixes this order, not just the fact that each call happened.
TEST_F(SearchSessionTest, AddSearchCancelsThePreviousBeforeStartingAndDropsItAfter)
{
    CSearchSessionManager manager;
    TestSearchListener* a = NewListener();
    auto first = NewSearch("first");
    first->AddListener(a);
    manager.AddSearch(first);
    EXPECT_EQ(journal, (std::vector<std::string>{"first start"}));

    // A value other than 0 is needed here, or the check for 0 after the second AddSearch could not
    // show that the index was reset.
    manager.SetSelectedIndex(42);
    auto second = NewSearch("second");
    manager.AddSearch(second);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"first start", "first cancel", "second start", "first listeners removed"}));
    EXPECT_EQ(manager.GetSelectedIndex(), 0);
    EXPECT_EQ(manager.GetCurrentSearch().Get(), second.Get());
    EXPECT_EQ(manager.GetActiveSearchCount(), 1u);
}

// A handle carries its search's group in the upper four bits, so any result handle of a search can
// name the whole search.
TEST_F(SearchSessionTest, RemoveSearchByAnyHandleOfTheGroup)
{
    CSearchSessionManager manager;
    TestSearchListener* a = NewListener();
    auto search = NewSearch("s");
    search->AddListener(a);
    manager.AddSearch(search);
    Deliver(manager, MakeElement(kResultCountry, -1, 0));
    Deliver(manager, MakeElement(kResultCountry, -1, 0));
    const std::vector<uint32_t> handles = Drain(*a);
    ASSERT_EQ(handles.size(), 2u);

    // Builds a handle of a group that is neither 0 nor the search's own: groups 1 to 14 become the
    // next higher one and 15 wraps to 1. Group 3, for example, gives 4 and the handle 0x40000001.
    const uint32_t otherGroup = (static_cast<uint32_t>(search->GetGroup()) % 15 + 1) << 28 | 1;
    EXPECT_FALSE(manager.RemoveSearch(5));          // group 0
    EXPECT_FALSE(manager.RemoveSearch(otherGroup)); // not in the map
    // The second handle is used on purpose. It removes the search as a whole, so the first handle
    // finds nothing two lines below.
    EXPECT_TRUE(manager.RemoveSearch(handles[1]));
    EXPECT_FALSE(manager.HasCurrentSearch());
    EXPECT_FALSE(manager.RemoveSearch(handles[0]));
}

// The return value tells whether the listener was released from a search, not whether the search
// ended. Releasing a succeeds although the search goes on for b.
TEST_F(SearchSessionTest, ReleaseListenerDropsTheSearchOnlyWithItsLastListener)
{
    CSearchSessionManager manager;
    TestSearchListener* a = NewListener();
    TestSearchListener* b = NewListener();
    auto search = NewSearch("s");
    search->AddListener(a);
    search->AddListener(b);
    manager.AddSearch(search);

    EXPECT_FALSE(manager.ReleaseListener(nullptr));
    EXPECT_TRUE(manager.ReleaseListener(a));
    EXPECT_EQ(manager.GetCurrentSearch().Get(), search.Get()); // b still listens
    // a is no longer registered, so a repeated release reports false and must not count against b.
    EXPECT_FALSE(manager.ReleaseListener(a));
    EXPECT_TRUE(manager.ReleaseListener(b));
    EXPECT_FALSE(manager.HasCurrentSearch());
    EXPECT_EQ(manager.GetActiveSearchCount(), 0u);
    // Cancelled once per release while it was active.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "s cancel"), 1);
}

// Results and notices may arrive when no search is current. The calls have to return normally and
// must not bring a search into being.
TEST_F(SearchSessionTest, ResultsWithoutACurrentSearchAreDropped)
{
    CSearchSessionManager manager;
    ResultItemPtr item = MakeElement(kResultCountry, -1, 0);
    Deliver(manager, item);
    manager.OnSearchFinished();
    manager.OnSearchRestarted();
    EXPECT_FALSE(manager.HasCurrentSearch());
}

// Handles given out before a map change must be dead afterwards in both places that resolve them:
// the result proxy's lookup and the manager's RemoveSearch.
TEST_F(SearchSessionTest, MapChangeClearsTheSelectionTheSearchesAndEveryHandle)
{
    CSearchSessionManager manager;
    TestSearchListener* a = NewListener();
    auto search = NewSearch("s");
    search->AddListener(a);
    manager.AddSearch(search);
    Deliver(manager, MakeElement(kResultCountry, -1, 0));
    const std::vector<uint32_t> handles = Drain(*a);
    ASSERT_EQ(handles.size(), 1u);
    // Selection and index are both filled first, so that the checks after the map change show them
    // being cleared and not merely unset.
    manager.SetSelectedResult(MakeElement(kResultCountry, -1, 0));
    manager.SetSelectedIndex(static_cast<int32_t>(handles[0]));

    manager.OnMapChanged();
    EXPECT_FALSE(manager.GetSelectedResult());
    EXPECT_EQ(manager.GetSelectedIndex(), 0);
    EXPECT_FALSE(manager.HasCurrentSearch());
    ResultItemPtr looked;
    EXPECT_FALSE(GeoResultProxy::Instance()->Lookup(handles[0], looked));
    EXPECT_FALSE(manager.RemoveSearch(handles[0]));
    // No Cancel and no listener removal on a map change.
    EXPECT_EQ(journal, (std::vector<std::string>{"s start"}));
}

// With three radii the valid indexes are 0 to 2. The refused 3 leaves the earlier 2 in place
// instead of clamping or resetting it.
TEST_F(SearchSessionTest, RadiusIndexMustBeBelowTheNumberOfRadii)
{
    CSearchSessionManager manager;
    EXPECT_EQ(manager.GetNearbySearchRadii(), (std::vector<int32_t>{500, 2000, 10000}));
    EXPECT_TRUE(manager.SetNearbySearchRadiusIndex(2));
    EXPECT_FALSE(manager.SetNearbySearchRadiusIndex(3));
    EXPECT_EQ(manager.GetNearbySearchRadiusIndex(), 2u);
    // A reload keeps the index.
    manager.LoadNearbySearchSettings();
    EXPECT_EQ(manager.GetNearbySearchRadiusIndex(), 2u);
}

// Reports unit system 1, for which the manager reads the US section of the settings.
class UsMapManager : public CSearchSessionManager {
protected:
    int32_t GetMapUnitSystem() override { return 1; }
};

TEST_F(SearchSessionTest, UsMapsReadTheirOwnRadii)
{
    UsMapManager manager;
    // A virtual call made in a base class constructor does not reach the override, so the radii
    // have to be loaded again once the object is complete.
    manager.LoadNearbySearchSettings();
    EXPECT_EQ(manager.GetNearbySearchRadii(), (std::vector<int32_t>{805}));
}

// Uses plain TEST because the fixture's kit comes with radii. Here the kit has no core and no
// settings. With a list of size 0 even index 0 is out of range, yet the getter still returns 0, so
// a caller must check the list before using the index.
TEST(SearchSessionRadii, AnEmptyRadiusListRefusesEveryIndex)
{
    NavTestKitOptions options;
    options.withCore = false;
    NavTestKit kit(options);
    CSearchSessionManager manager;
    EXPECT_TRUE(manager.GetNearbySearchRadii().empty());
    EXPECT_FALSE(manager.SetNearbySearchRadiusIndex(0));
    EXPECT_EQ(manager.GetNearbySearchRadiusIndex(), 0u);
}

TEST_F(SearchSessionTest, SearchModeCommandsTakeOnlyZeroAndOne)
{
    six::RefCntPtr<CSearchSessionManager> manager = CSearchSessionManager::Instance();
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager->GetSearchMode(), 1);
    struct Case {
        int32_t value;
        int32_t searchMode;
        int32_t nearbyMode;
    };
    // The rows build on each other, since the manager is kept between them. 2 and -1 must leave
    // the starting values 1 and 0 alone; after that both modes follow the value. The last row
    // brings the nearby mode back from 1 to 0, which the third row could not show because it was 0
    // already.
    const Case cases[] = {{2, 1, 0}, {-1, 1, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}};
    for (const Case& c : cases) {
        kit.Handler().AddCommand(new CSetSearchModeCmd(c.value));
        kit.Handler().AddCommand(new CSetNearbySearchModeCmd(c.value));
        // The modes are checked only after the pump has let the queued commands run.
        kit.Pump();
        EXPECT_EQ(manager->GetSearchMode(), c.searchMode) << c.value;
        EXPECT_EQ(manager->GetNearbySearchMode(), c.nearbyMode) << c.value;
    }
}

TEST_F(SearchSessionTest, RegisterToCurrentSearchSubscribesEvenWhenRefused)
{
    six::RefCntPtr<CSearchSessionManager> manager = CSearchSessionManager::Instance();
    TestSearchListener* a = NewListener();
    // Files the listener under number 77 in the kit's frame; the unsubscribe command at the end of
    // the test takes the same number.
    kit.frame->fillerTargets[a] = 77;
    kit.Handler().AddCommand(new CStartSearchCmd(std::make_unique<RecordingSearchModel>(journal, "s"), a));
    kit.Pump();
    ASSERT_TRUE(manager->HasCurrentSearch());
    const std::shared_ptr<CNavEventHub> hub = CNavEventHub::Instance();
    EXPECT_EQ(hub->GetSubscriberCount(HubEvent::SearchList), 1u);

    // Already a listener: refused by the search, but subscribed again. A subscription of
    // another kind keeps the command alive while its kind-30 one is gone.
    ASSERT_FALSE(CNavEventHub::IsPostedAtOnce(HubEvent::StoredRoutes));
    // This must come before the next line, or the listener would be without any subscription for a
    // moment.
    hub->Subscribe(HubEvent::StoredRoutes, a, 0);
    hub->UnsubscribeCommand(HubEvent::SearchList, a);
    ASSERT_EQ(hub->GetSubscriberCount(HubEvent::SearchList), 0u);
    kit.Handler().AddCommand(new NavigationManagement::CRegisterToCurSearchCmd(a));
    kit.Pump();
    EXPECT_EQ(hub->GetSubscriberCount(HubEvent::SearchList), 1u);

    // Dropping the dialog's subscriptions releases the listener from the search.
    kit.Handler().AddCommand(new CUnsubscribeEventsCmd(77));
    kit.Pump();
    // a was the search's only listener, so releasing it also ends the search.
    EXPECT_FALSE(manager->HasCurrentSearch());
    EXPECT_EQ(hub->GetSubscriberCount(HubEvent::SearchList), 0u);
}

// A null listener stops the command before the model is started or the hub gets a subscriber. Stop
// and resume are queued behind it to show that they do nothing without a current search; the empty
// journal covers all three.
TEST_F(SearchSessionTest, StartSearchWithARefusedListenerRegistersNothing)
{
    six::RefCntPtr<CSearchSessionManager> manager = CSearchSessionManager::Instance();
    kit.Handler().AddCommand(new CStartSearchCmd(std::make_unique<RecordingSearchModel>(journal, "s"), nullptr));
    kit.Handler().AddCommand(new NavigationManagement::CStopCurSearchCmd());
    kit.Handler().AddCommand(new NavigationManagement::CResumeCurSearchCmd());
    kit.Pump();
    EXPECT_FALSE(manager->HasCurrentSearch());
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(CNavEventHub::Instance()->GetSubscriberCount(HubEvent::SearchList), 0u);
}

// The session's filter is what a search's AddResult asks: a filtered item gets no handle.
TEST_F(SearchSessionTest, InstalledResultFilterIsConsultedByAddResult)
{
    // Drops by element type, so a country and a federal state delivered one after the other get
    // different treatment.
    struct DropCountries : ISearchResultFilter {
        bool IsFiltered(const ResultItemPtr& item) override { return item->GetType() == kResultCountry; }
    };
    six::RefCntPtr<CSearchSessionManager> manager = CSearchSessionManager::Instance();
    TestSearchListener* a = NewListener();
    auto search = NewSearch("s");
    search->AddListener(a);
    manager->AddSearch(search);
    Deliver(*manager, MakeElement(kResultCountry, -1, 0));
    EXPECT_EQ(Drain(*a).size(), 1u); // no filter by default

    // The filter applies to results delivered from now on. The country already accepted stays
    // counted.
    manager->SetResultFilter(std::make_shared<DropCountries>());
    Deliver(*manager, MakeElement(kResultCountry, -1, 0));
    Deliver(*manager, MakeElement(kResultFederalState, -1, 0));
    EXPECT_EQ(Drain(*a).size(), 1u);
    // One country from before the filter plus the federal state. The filtered country adds neither
    // a handle nor a count.
    EXPECT_EQ(search->GetResultCount(), 2);
}

TEST_F(SearchSessionTest, PendingSearchIsReplacedAndDropped)
{
    CSearchSessionManager manager;
    manager.SetPendingSearch(std::make_unique<RecordingSearchModel>(journal, "p"));
    EXPECT_TRUE(manager.HasPendingSearch());
    // Passing null is the way to drop a pending search; the manager owns the model through the
    // unique pointer.
    manager.SetPendingSearch(nullptr);
    EXPECT_FALSE(manager.HasPendingSearch());
}

TEST_F(SearchSessionTest, SelectRouteStorageByKindAndPath)
{
    CSearchSessionManager manager;
    manager.SelectRouteStorage(1, L"\\Routes");
    EXPECT_EQ(manager.GetRouteStorageKind(), 1);
    // Whether the kit's core can make a storage for this path is not assumed. The result is
    // compared with what the core itself returns and then serves as the expected value further
    // down.
    const bool madeByPath = static_cast<bool>(manager.GetRouteStorage());
    EXPECT_EQ(madeByPath, static_cast<bool>(kit.core->CreateRouteStorage(L"\\Routes")));

    struct Case {
        int32_t kind;
        const wchar_t* path;
        bool expectStorage;
    };
    // No session route storage without a map, and no ExtPoi package registered.
    const Case cases[] = {
        {0, L"", false}, {0, L"\\Routes", false}, {2, L"", false}, {1, L"", false}, {2, L"\\Routes", madeByPath}};
    // One manager runs through all rows, so a row expecting no storage also shows that an earlier
    // storage is not carried over. Kind 0 has none with or without a path, and kinds 1 and 2 have
    // none when the path is empty.
    for (const Case& c : cases) {
        manager.SelectRouteStorage(c.kind, c.path);
        EXPECT_EQ(manager.GetRouteStorageKind(), c.kind);
        EXPECT_EQ(static_cast<bool>(manager.GetRouteStorage()), c.expectStorage) << c.kind;
    }
    // Any other kind keeps the storage.
    manager.SelectRouteStorage(1, L"\\Routes");
    // The path is empty on purpose: a storage that is present afterwards can only be the one
    // selected before.
    manager.SelectRouteStorage(7, L"");
    EXPECT_EQ(static_cast<bool>(manager.GetRouteStorage()), madeByPath);
}

// Lets the manager treat the map as one with federal states. Without this, storing succeeds but
// keeps nothing, as the plain manager in the next test shows.
class FederalStateMapManager : public CSearchSessionManager {
protected:
    bool MapHasFederalStates() override { return true; }
};

// A street in state 7 of country 49 is the session's target before each store.
TEST_F(SearchSessionTest, StoreLastCountryFederalStateComparesWithTheCurrentTarget)
{
    struct Case {
        const char* name;
        bool withState;
        int32_t stateNumber;   // -1: none stored
        int32_t countryNumber; // -1: none stored
        bool currentTarget;
        bool targetReplaced;
    };
    // The target stays only if there is one and its number matches: state 7 against 7, or country
    // 49 against 49 when the chain has no state. State 8, a state without a number or country 40
    // replaces it. In rows without a state the state number is not used.
    const Case cases[] = {
        {"same state", true, 7, 49, true, false},           {"other state", true, 8, 49, true, true},
        {"state without number", true, -1, 49, true, true}, {"state 55", true, 55, 49, true, true},
        {"same country", false, 0, 49, true, false},        {"other country", false, 0, 40, true, true},
        {"country 83", false, 0, 83, true, true},           {"no current target", false, 0, 49, false, true},
    };
    const std::shared_ptr<CNavSessionState> session = CNavSessionState::Instance();
    ASSERT_TRUE(session);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new manager for each row, so the element read back further down was stored in this
        // row.
        FederalStateMapManager manager;
        TargetPtr target = ::CreateTarget(kit.core->GetContext());
        // The chain runs from a type 6 element to state 7 and on to country 49. Its top type
        // differs from both types that can be stored, which is how a replaced target is recognised
        // below.
        target->SetResultChain(MakeElement(6, -1, 0,
                                           MakeElement(kResultFederalState, kValueStateNumber, 7,
                                                       MakeElement(kResultCountry, kValueCountryNumber, 49))));
        // Set again for every row, because the row before may have replaced the target.
        session->SetTarget(c.currentTarget ? target : TargetPtr());

        // A number of -1 turns into key -1, for which MakeElement stores no value at all.
        const ResultItemPtr country =
            MakeElement(kResultCountry, c.countryNumber < 0 ? -1 : kValueCountryNumber, c.countryNumber);
        const ResultItemPtr chain =
            c.withState
                ? MakeElement(kResultFederalState, c.stateNumber < 0 ? -1 : kValueStateNumber, c.stateNumber, country)
                : country;
        // Storing succeeds whether or not the target is replaced.
        EXPECT_TRUE(manager.StoreLastCountryFederalState(chain));

        const TargetPtr now = session->GetTarget();
        // -1 stands for no target and equals neither stored type. For "same country" the top type
        // stays 6, so the comparison with the country type is false, as expected.
        const int32_t topType = now ? now->GetResultChain(false)->GetType() : -1;
        const int32_t chosenType = c.withState ? kResultFederalState : kResultCountry;
        EXPECT_EQ(topType == chosenType, c.targetReplaced);
        ResultItemPtr stored;
        ASSERT_TRUE(manager.GetLastCountryFederalState(stored));
        EXPECT_EQ(stored->GetType(), chosenType);
        std::wstring text;
        EXPECT_TRUE(kit.settings->GetString(kSettingsUserData, L"/Settings/LastCountryFederalState", text));
    }
}

TEST_F(SearchSessionTest, StoreLastCountryFederalStateWithoutACountryOrFederalStates)
{
    FederalStateMapManager manager;
    // A chain without a country is refused, and neither the manager nor the user settings keep
    // anything of it.
    EXPECT_FALSE(manager.StoreLastCountryFederalState(MakeElement(6, -1, 0)));
    ResultItemPtr stored;
    EXPECT_FALSE(manager.GetLastCountryFederalState(stored));
    std::wstring text;
    EXPECT_FALSE(kit.settings->GetString(kSettingsUserData, L"/Settings/LastCountryFederalState", text));

    // A map without federal states stores nothing and succeeds.
    CSearchSessionManager plain;
    // True here means that there was nothing to do. The settings entry stays absent, and so
    // loading it fails.
    EXPECT_TRUE(plain.StoreLastCountryFederalState(MakeElement(kResultCountry, kValueCountryNumber, 49)));
    EXPECT_FALSE(kit.settings->GetString(kSettingsUserData, L"/Settings/LastCountryFederalState", text));
    EXPECT_FALSE(plain.LoadLastCountryFederalState());
}

TEST_F(SearchSessionTest, InstanceIsEmptyAfterReleaseAndServesTheSettingsStore)
{
    six::RefCntPtr<CSearchSessionManager> manager = CSearchSessionManager::Instance();
    ASSERT_TRUE(manager);
    EXPECT_EQ(CSearchSessionManager::Instance().Get(), manager.Get());
    manager->SetNearbySearchRadiusIndex(1);
    ASSERT_TRUE(ServiceSlot<ISearchSessionManager>::Get());
    ServiceSlot<ISearchSessionManager>::Get()->LoadNearbySearchSettings();
    EXPECT_EQ(manager->GetNearbySearchRadii().size(), 3u);
    CSearchSessionManager::ReleaseInstance();
    // After the release Instance returns an empty pointer and does not make a new manager, so
    // callers have to check it.
    EXPECT_FALSE(CSearchSessionManager::Instance());
}

// The dialog history's entries and session commands reach the process-wide manager: the demo
// route of the wait-for-GPS box drives to the selected result, which it found nowhere before.
TEST_F(SearchSessionTest, TheDialogHistoryReachesTheSelectionScopeAndCentreOfTheInstance)
{
    six::RefCntPtr<CSearchSessionManager> manager = CSearchSessionManager::Instance();
    ASSERT_TRUE(manager);
    const std::shared_ptr<IHistorySearchSession> history = ServiceSlot<IHistorySearchSession>::Get();
    ASSERT_TRUE(history);

    history->SetSelectedResult(MakeElement(kResultCountry, -1, 0));
    ASSERT_TRUE(manager->GetSelectedResult());
    EXPECT_EQ(manager->GetSelectedResult()->GetType(), kResultCountry);
    ASSERT_TRUE(history->GetSelectedResult());
    EXPECT_EQ(history->GetSelectedResult()->GetType(), kResultCountry);
    // An empty pointer clears the selection in the manager too.
    history->SetSelectedResult(ResultItemPtr());
    EXPECT_FALSE(manager->GetSelectedResult());

    history->SetSelectedIndex(7);
    EXPECT_EQ(manager->GetSelectedIndex(), 7);
    // The town-first inputs' scope is the search context the city and street searches read.
    for (const int32_t mode : {1, 0}) {
        history->SetTargetScopeMode(mode);
        EXPECT_EQ(manager->GetSearchContext(), mode);
        EXPECT_EQ(history->GetTargetScopeMode(), mode);
    }
    history->SetReferencePoint(GeoPoint{13.4f, 52.5f});
    EXPECT_FLOAT_EQ(manager->GetNearbySearchCentre().x, 13.4f);
    EXPECT_FLOAT_EQ(manager->GetNearbySearchCentre().y, 52.5f);
    manager->SetPendingSearch(std::make_unique<RecordingSearchModel>(journal, "p"));
    history->DropPendingSearch();
    EXPECT_FALSE(manager->HasPendingSearch());

    // Once released, the history finds no selection and sets none.
    CSearchSessionManager::ReleaseInstance();
    // The history object outlives the manager, so its calls must cope with the instance being
    // gone: setting has no effect, and the getters return an empty result and scope 0.
    history->SetSelectedResult(MakeElement(kResultCountry, -1, 0));
    EXPECT_FALSE(history->GetSelectedResult());
    EXPECT_EQ(history->GetTargetScopeMode(), 0);
}

// The main object reaches the manager on a map change through the slot the first instance
// fills: the stored routes of the new map and the nearby radii.
TEST_F(SearchSessionTest, TheMapChangeReachesTheInstanceThroughItsSlot)
{
    six::RefCntPtr<CSearchSessionManager> manager = CSearchSessionManager::Instance();
    ASSERT_TRUE(manager);
    const std::shared_ptr<IAppCoreSearchSessions> slot = ServiceSlot<IAppCoreSearchSessions>::Get();
    ASSERT_TRUE(slot);

    // Its "nearby search" is the route storage the stored route lists show.
    slot->PrepareNearbySearch(1, L"\\Routes");
    EXPECT_EQ(manager->GetRouteStorageKind(), 1);
    // Compared with the core's own answer for the same path, so the check holds whether or not the
    // kit can make a storage.
    EXPECT_EQ(static_cast<bool>(manager->GetRouteStorage()),
              static_cast<bool>(kit.core->CreateRouteStorage(L"\\Routes")));
    slot->PrepareNearbySearch(0, L"");
    EXPECT_EQ(manager->GetRouteStorageKind(), 0);

    manager->GetNearbySearchRadii().clear();
    slot->LoadNearbySearchSettings();
    EXPECT_EQ(manager->GetNearbySearchRadii().size(), 3u);
}

} // namespace
