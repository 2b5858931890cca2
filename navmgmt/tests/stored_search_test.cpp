// The stored destinations' and stored routes' lists filtered by a typed text: order, handles as
// storage positions, the home favourite's text and picture, the ExtPoi filter of tour storages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/service_slot.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "navilib/target_storage.h"
#include "navmgmt/search/search_session_manager.h"
#include "navmgmt/search/stored_route_search.h"
#include "navmgmt/search/stored_target_search.h"
#include "navmgmt/tests/search_models_fixture.h"

namespace {

// Stands in for the list filler handed to a search command. The command writes its entries through
// GetFormatter, and the test reads the rows back with Drain. Only the search command is posted, so
// Do stays empty.
template <class Formatter> class StoredListFiller : public CGUICommand, public ISearchResultCommand {
public:
    StoredListFiller() : CGUICommand(0) {}
    void Do() override {}
    IResultListener* GetFormatter() override { return &formatter; }
    // "upper|lower|icon" per entry, "end" for the end entry, "-" for an entry not shown.
    std::vector<std::string> Drain()
    {
        std::vector<std::string> out;
        CListEntryData entry;
        for (;;) {
            const bool shown = formatter.GetData(&entry);
            // False with handle 0 means the formatter has run out. False with a handle is an entry
            // that yields no row, and reading goes on behind it.
            if (!shown && entry.handle == 0)
                return out;
            // A shown entry with handle 0 closes the list; its first flag tells an empty result
            // from the end of a filled one.
            if (entry.handle == 0) {
                out.push_back(entry.first ? "end(empty)" : "end");
                continue;
            }
            // The handle leads each row, so the second stored target reads 2:T356|248.
            out.push_back(shown ? std::to_string(entry.handle) + ":" + Narrow(entry.upperText) + "|" +
                                      std::to_string(entry.icon)
                                : "-");
        }
    }
    Formatter formatter;
};

// Answers the ExtPoi lookup with names the test sets and logs each id asked for, so a test can
// check the filter and also whether a lookup took place.
class FixedRouteNames : public IExtPoiRouteNames {
public:
    std::wstring GetCategoryKey(const ResultItemPtr& chain) override { return chain ? L"\\Poi\\Tours.ovm" : L""; }
    bool GetEntries(const std::wstring&, int32_t id, std::vector<std::wstring>& out) override
    {
        asked.push_back(id);
        // An empty list still counts as a successful lookup, which is the case the second tour row
        // relies on.
        out = names;
        return true;
    }
    std::vector<std::wstring> names;
    std::vector<int32_t> asked;
};

// The kit is declared first, so it is built before and destroyed after the manager, session and
// route names that work on top of it.
class StoredSearch : public ::testing::Test {
protected:
    StoredSearch()
    {
        // The manager is process-wide and would outlive a single test, so it is restarted here and
        // again in the destructor, while the kit still stands.
        CSearchSessionManager::RestartForTesting();
        manager = CSearchSessionManager::Instance();
        session = CNavSessionState::Instance();
        session->RestoreMapState();
        ServiceSlot<IExtPoiRouteNames>::InstallObject(routeNames);
    }
    ~StoredSearch() override
    {
        ServiceSlot<IExtPoiRouteNames>::Clear();
        // The fixture's own reference goes before the restart, so it does not hold on to the old
        // manager.
        manager = {};
        CSearchSessionManager::RestartForTesting();
    }
    TargetPtr Target(const wchar_t* name, int32_t kind = 0)
    {
        TargetPtr target = CreateTarget(kit.core->GetContext());
        target->SetResultChain(Named(kResultCity, L"Dover"));
        // Kind 0 leaves the target as CreateTarget made it; the favourites test passes 1 for home.
        if (kind)
            target->SetKind(kind, nullptr);
        target->SetName(name);
        return target;
    }
    template <class Filler> void Post(CGUICommand* command, Filler&)
    {
        // Pump returns once nothing waits or works, so the filler can be drained straight after
        // Post.
        kit.Handler().AddCommand(command);
        kit.Pump();
    }

    NavTestKit kit;
    six::RefCntPtr<CSearchSessionManager> manager;
    std::shared_ptr<CNavSessionState> session;
    std::shared_ptr<FixedRouteNames> routeNames = std::make_shared<FixedRouteNames>();
};

TEST_F(StoredSearch, FavouritesComeSortedAndHomeReadsAsTextFiftyWithItsPicture)
{
    std::shared_ptr<ITargetStorage> favourites = session->GetFavorites();
    ASSERT_TRUE(favourites);
    // Inserted at -1, the three targets take positions 1, 2 and 3 in this order; these are the
    // handles expected below.
    ASSERT_TRUE(favourites->Insert(Target(L"Zoo"), -1, kDuplicateKeepBoth));
    ASSERT_TRUE(favourites->Insert(Target(L"Home", 1), -1, kDuplicateKeepBoth));
    ASSERT_TRUE(favourites->Insert(Target(L"Alpha"), -1, kDuplicateKeepBoth));
    manager->SetSearchMode(1);

    // The home favourite's first line is the description's home heading.
    auto& all = *new StoredListFiller<CStoredTargetListFormatter>;
    Post(new CStoredTargetSearchCmd(&all, CTextString("")), all);
    // Rows are sorted but handles are not renumbered: Alpha was stored last and comes first with
    // handle 3.
    EXPECT_EQ(all.Drain(), (std::vector<std::string>{"3:Alpha|0", "2:T356|248", "1:Zoo|0", "end"}));

    // Home is found by its text, not by its stored name.
    auto& home = *new StoredListFiller<CStoredTargetListFormatter>;
    // The kit's text for id n is T followed by n. The filter matches home by text 50 although its
    // row shows text 356.
    Post(new CStoredTargetSearchCmd(&home, CTextString("T50")), home);
    EXPECT_EQ(home.Drain(), (std::vector<std::string>{"2:T356|248", "end"}));
    auto& none = *new StoredListFiller<CStoredTargetListFormatter>;
    Post(new CStoredTargetSearchCmd(&none, CTextString("Hom")), none);
    EXPECT_EQ(none.Drain(), (std::vector<std::string>{"end(empty)"}));
}

TEST_F(StoredSearch, RecentDestinationsKeepTheirOrderAndHandlesArePositions)
{
    std::shared_ptr<ITargetStorage> recent = session->GetRecentTargets();
    ASSERT_TRUE(recent);
    recent->Clear();
    ASSERT_TRUE(recent->Insert(Target(L"Zoo"), -1, kDuplicateKeepBoth));
    ASSERT_TRUE(recent->Insert(Target(L"Alpha"), -1, kDuplicateKeepBoth));
    std::shared_ptr<ITargetStorage> favourites = session->GetFavorites();
    ASSERT_TRUE(favourites->Insert(Target(L"Fav"), -1, kDuplicateKeepBoth));
    manager->SetSearchMode(0);

    auto& filler = *new StoredListFiller<CStoredTargetListFormatter>;
    Post(new CStoredTargetSearchCmd(&filler, CTextString("")), filler);
    // A changed search mode makes the queued handles read the favourites.
    manager->SetSearchMode(1);
    // The search queued 1 and 2 for Zoo and Alpha. Read from the favourites, position 1 is Fav and
    // position 2 holds nothing, hence the dash. Had the recent targets been sorted, handle 2 would
    // have come first and the dash would lead.
    EXPECT_EQ(filler.Drain(), (std::vector<std::string>{"1:Fav|0", "-", "end"}));
}

TEST_F(StoredSearch, ATourStorageListsOnlyTheRoutesItsExtPoiNames)
{
    const std::filesystem::path folder = kit.root.Path() / "Tours";
    std::filesystem::create_directories(folder);
    for (const char* name : {"Alpha.rte", "Beta.rte", "Gamma.rte"})
        std::ofstream(folder / name) << "\n";
    ResultItemPtr poi = Named(kResultPoi, L"Castle");
    // The 17 in this text is the id the route lookup must receive, checked through asked at the
    // end.
    AsResultItemImpl(poi)->Values().SetText(7, L"section=ExtPoi~ID=17~");
    TargetPtr target = CreateTarget(kit.core->GetContext());
    target->SetResultChain(poi);
    session->SetTarget(target);

    // Kind 1 ignores the admitted names. Kind 2 filters by them, but an empty set of names lets
    // all routes through. Case matters, as gamma does not admit Gamma, and Beta keeps its handle 2
    // when Alpha is left out.
    const struct {
        int32_t kind;
        std::vector<std::wstring> admitted;
        std::vector<std::string> listed;
    } rows[] = {
        {1, {L"Beta"}, {"1:Alpha|0", "2:Beta|0", "3:Gamma|0", "end"}},
        {2, {}, {"1:Alpha|0", "2:Beta|0", "3:Gamma|0", "end"}},
        {2, {L"Beta", L"gamma"}, {"2:Beta|0", "end"}},
        {2, {L"Nothing"}, {"end(empty)"}},
    };
    for (const auto& row : rows) {
        manager->SelectRouteStorage(row.kind, L"\\Tours");
        routeNames->names = row.admitted;
        auto& filler = *new StoredListFiller<CStoredRouteListFormatter>;
        Post(new CStoredRouteSearchCmd(&filler, L""), filler);
        EXPECT_EQ(filler.Drain(), row.listed) << row.kind;
    }
    // Three of the four rows are of kind 2 and each asks once; a lookup for kind 1 would add a
    // fourth 17.
    EXPECT_EQ(routeNames->asked, (std::vector<int32_t>{17, 17, 17}));
}

} // namespace
