// The search triggers on the kit's command handler and the real search session manager: the
// searches each trigger starts and whether it cancels the current one first, the pending
// command's length rule, the pending command shared by the triggers of a list wired twice,
// and the navigate-to-result command's posts.
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "app/builders.h"
#include "app/commands/destination_command_builders.h"
#include "app/commands/search_triggers.h"
#include "app/commands/switch_dialog_command.h"
#include "app/commands/tests/support/command_test_kit.h"
#include "app/controls/complex_list.h"
#include "extcomp/gui/core/gui_event_handler.h"
#include "navmgmt/route/route_cmds.h"
#include "navmgmt/search/city_search_models.h"
#include "navmgmt/search/search_control_cmds.h"
#include "navmgmt/search/search_models.h"
#include "navmgmt/search/search_result_cmds.h"
#include "navmgmt/search/search_session_manager.h"
#include "navmgmt/search/stored_route_search.h"
#include "navmgmt/search/stored_target_search.h"
#include "poi/search_result_model.h"

namespace {

// The pending command: counts its runs and tells when the handler deleted it.
struct PendingProbe {
    int runs = 0;
    bool deleted = false;
};
class Pending : public CGUICommand {
public:
    explicit Pending(std::shared_ptr<PendingProbe> probe) : CGUICommand(0), probe(std::move(probe)) {}
    ~Pending() override { probe->deleted = true; }
    void Do() override { ++probe->runs; }
    std::shared_ptr<PendingProbe> probe;
};

// A current search that only counts its cancels.
class CountingSearch : public CSearchResultModel {
public:
    explicit CountingSearch(std::shared_ptr<int> cancels) : CSearchResultModel(L"current", 10), cancels(cancels) {}
    bool Start() override { return true; }
    bool Cancel() override
    {
        ++*cancels;
        return true;
    }
    std::shared_ptr<int> cancels;
};

class SearchTriggerTest : public testing::Test {
protected:
    SearchTriggerTest()
    {
        CSearchSessionManager::RestartForTesting();
        InstallDestinationCommandBuilders();
    }
    ~SearchTriggerTest() override
    {
        UninstallDestinationCommandBuilders();
        CSearchSessionManager::RestartForTesting();
    }

    // A fresh current search whose cancels are counted.
    std::shared_ptr<int> InstallCurrentSearch()
    {
        auto cancels = std::make_shared<int>(0);
        CSearchSessionManager::Instance()->AddSearch(six::RefCntPtr<CSearchResultModel>(new CountingSearch(cancels)));
        return cancels;
    }
    // One run as the list makes it: text and id set, then the trigger's Do.
    static void Run(CNavSearchTriggerCmd& trigger, const char* text, int32_t listId = 134)
    {
        trigger.SetSearchText(CTextString(text));
        trigger.SetTargetId(ui::ObjectId(listId));
        trigger.Do();
    }
    template <class T> size_t WaitingCount() { return kit.fillers.WaitingOf<T>().size(); }
    six::RefCntPtr<CSearchResultModel> Current() { return CSearchSessionManager::Instance()->GetCurrentSearch(); }

    CommandTestKit kit;
};

TEST_F(SearchTriggerTest, CityRunsCancelFirstAndPostThePendingCommandAtTheMinimumLength)
{
    auto probe = std::make_shared<PendingProbe>();
    auto* trigger = new CNavCitySearchTriggerCmd(10);
    trigger->SetPendingCommand(new Pending(probe));
    struct Case {
        const char* text;
        bool pendingPosted;
    };
    // Typing three letters, back to one, emptied, then a postal code (the model tells it by
    // the digits).
    const Case cases[] = {{"D", true}, {"Do", false}, {"Dov", false}, {"D", true}, {"", false}, {"1", true}};
    int posted = 0;
    for (const Case& c : cases) {
        std::shared_ptr<int> cancels = InstallCurrentSearch();
        Run(*trigger, c.text);
        EXPECT_EQ(*cancels, 1) << c.text;
        EXPECT_EQ(WaitingCount<CStartSearchCmd>(), 1u) << c.text;
        EXPECT_EQ(WaitingCount<Pending>(), c.pendingPosted ? 1u : 0u) << c.text;
        posted += c.pendingPosted;
        kit.Pump();
        six::RefCntPtr<CSearchResultModel> current = Current();
        ASSERT_TRUE(current) << c.text;
        EXPECT_NE(dynamic_cast<CCitySearchModel*>(current.Get()), nullptr) << c.text;
        EXPECT_EQ(current->GetName(), ToWString(CTextString(c.text)));
    }
    EXPECT_EQ(probe->runs, posted);
    // The pending command stays registered after its runs.
    EXPECT_FALSE(probe->deleted);
    kit.Handler().RemoveCommand(trigger);
    EXPECT_TRUE(probe->deleted);
}

TEST_F(SearchTriggerTest, MinimumLengthZeroPostsOnlyOnTheEmptyActivationRun)
{
    auto probe = std::make_shared<PendingProbe>();
    auto* trigger = new CNavStreetSearchTriggerCmd(10);
    trigger->SetPendingCommand(new Pending(probe));
    trigger->SetMinimumLength(0);
    for (const char* text : {"", "a", "ab", ""}) {
        Run(*trigger, text, 51);
        kit.Pump();
    }
    EXPECT_EQ(probe->runs, 2);
    kit.Handler().RemoveCommand(trigger);
}

TEST_F(SearchTriggerTest, EachTriggerStartsItsSearchAndOnlyCityAndStreetCancelTheCurrentOne)
{
    struct Case {
        const char* name;
        std::function<CNavSearchTriggerCmd*()> make;
        int cancels;
        int kind;
    };
    const Case cases[] = {
        {"country", [] { return new CNavCountrySearchTriggerCmd(10); }, 0, kSearchKindCountry},
        {"city", [] { return new CNavCitySearchTriggerCmd(10); }, 1, kSearchKindCityByName},
        {"street", [] { return new CNavStreetSearchTriggerCmd(10); }, 1, kSearchKindStreet},
        {"house number", [] { return new CNavHouseNumberSearchTriggerCmd(10); }, 0, kSearchKindHouseNumber},
        {"crossing", [] { return new CNavCrossingSearchTriggerCmd(10); }, 0, kSearchKindCrossing},
        {"POI category", [] { return new CNavPoiCategorySearchTriggerCmd(2, 10); }, 0, kSearchKindPoiCategory},
        {"POI subcategory", [] { return new CNavPoiSubcategorySearchTriggerCmd(1, 10); }, 0, kSearchKindPoiSubcategory},
        {"POI in a country", [] { return new CNavPoiSearchTriggerCmd(0, 10); }, 0, kSearchKindPoiInCountry},
        {"POI nearby", [] { return new CNavPoiSearchTriggerCmd(1, 10); }, 0, kSearchKindPoiNearby},
        {"POI in a city", [] { return new CNavPoiSearchTriggerCmd(2, 10); }, 0, kSearchKindPoiInCity},
    };
    for (const Case& c : cases) {
        CNavSearchTriggerCmd* trigger = c.make();
        std::shared_ptr<int> cancels = InstallCurrentSearch();
        Run(*trigger, "Ab");
        // The country, house number, crossing and POI searches leave the cancel to the
        // session manager, when the new search becomes the current one.
        EXPECT_EQ(*cancels, c.cancels) << c.name;
        kit.Pump();
        EXPECT_EQ(*cancels, c.cancels + 1) << c.name;
        ASSERT_TRUE(Current()) << c.name;
        EXPECT_EQ(Current()->GetKind(), c.kind) << c.name;
        kit.Handler().RemoveCommand(trigger);
    }
}

TEST_F(SearchTriggerTest, StoredTargetAndRouteFilterTriggersPostTheirListCommandsWithoutCancelling)
{
    auto probe = std::make_shared<PendingProbe>();
    auto* stored = new CNavStoredTargetSearchTriggerCmd(10);
    auto* routes = new CNavNearbyResultFilterTriggerCmd(10);
    stored->SetPendingCommand(new Pending(probe));
    routes->SetPendingCommand(stored->GetPendingCommand());
    std::shared_ptr<int> cancels = InstallCurrentSearch();
    Run(*stored, "H", 143);
    EXPECT_EQ(WaitingCount<CStoredTargetSearchCmd>(), 1u);
    Run(*routes, "Ro", 143);
    EXPECT_EQ(WaitingCount<CStoredRouteSearchCmd>(), 1u);
    EXPECT_EQ(WaitingCount<CStartSearchCmd>(), 0u);
    kit.Pump();
    EXPECT_EQ(*cancels, 0);
    EXPECT_EQ(probe->runs, 1);
    kit.Handler().RemoveCommand(stored);
    kit.Handler().RemoveCommand(routes);
}

// The pending command is shared: replacing it removes the old one, and it goes with the last
// trigger that holds it, whatever the order.
TEST_F(SearchTriggerTest, SharedPendingCommandLivesUntilItsLastHolderGoes)
{
    auto first = std::make_shared<PendingProbe>();
    auto second = std::make_shared<PendingProbe>();
    auto* a = new CNavCitySearchTriggerCmd(10);
    auto* b = new CNavCountrySearchTriggerCmd(10);
    auto* c = new CNavStreetSearchTriggerCmd(10);
    auto* pending = new Pending(first);
    a->SetPendingCommand(pending);
    b->SetPendingCommand(pending);
    EXPECT_EQ(a->GetPendingCommand(), pending);

    kit.Handler().RemoveCommand(a);
    EXPECT_FALSE(first->deleted);
    Run(*b, "x");
    kit.Pump();
    EXPECT_EQ(first->runs, 1);
    // A trigger that was never given it still posts the shared one.
    Run(*c, "x");
    kit.Pump();
    EXPECT_EQ(first->runs, 2);

    // A different command replaces it for every trigger and removes the old one.
    c->SetPendingCommand(new Pending(second));
    EXPECT_TRUE(first->deleted);
    EXPECT_EQ(b->GetPendingCommand(), c->GetPendingCommand());
    // b's share was of the replaced command: its going leaves the new one alone.
    kit.Handler().RemoveCommand(b);
    EXPECT_FALSE(second->deleted);
    kit.Handler().RemoveCommand(c);
    EXPECT_TRUE(second->deleted);
    auto* later = new CNavCitySearchTriggerCmd(10);
    EXPECT_EQ(later->GetPendingCommand(), nullptr);
    kit.Handler().RemoveCommand(later);
}

// Dialog 8 wires its city list twice: the second trigger replaces the first in the list, and
// the country trigger is given the same pending command afterwards. A loaded dialog wired
// again by a later switch gets a new pending command. Typing then posts a live command.
TEST_F(SearchTriggerTest, AListWiredTwiceKeepsThePendingCommandForTheNextTriggers)
{
    auto* cities = new CNavComplexList(0, 0, 100, 30, kit.Root(), 134);
    auto* countries = new CNavComplexList(0, 40, 100, 30, kit.Root(), 54);
    std::vector<std::shared_ptr<PendingProbe>> probes;
    for (int wiring = 0; wiring < 2; ++wiring) {
        probes.push_back(std::make_shared<PendingProbe>());
        auto* pending = new Pending(probes.back());
        for (int i = 0; i < 2; ++i) {
            auto* city = new CNavCitySearchTriggerCmd(10);
            city->SetPendingCommand(pending);
            cities->SetSearchCommand(city);
        }
        auto* country = new CNavCountrySearchTriggerCmd(10);
        country->SetPendingCommand(pending);
        countries->SetSearchCommand(country);
        if (wiring == 1)
            EXPECT_TRUE(probes[0]->deleted);
        EXPECT_FALSE(probes.back()->deleted);

        Run(*static_cast<CNavSearchTriggerCmd*>(countries->GetSearchCommand()), "G", 54);
        kit.Pump();
        Run(*static_cast<CNavSearchTriggerCmd*>(cities->GetSearchCommand()), "L", 134);
        kit.Pump();
        EXPECT_EQ(probes.back()->runs, 2);
    }
    delete cities;
    EXPECT_FALSE(probes.back()->deleted);
    delete countries;
    EXPECT_TRUE(probes.back()->deleted);
}

TEST_F(SearchTriggerTest, NavigateToResultPostsItsSevenCommandsAlsoForARemovedResult)
{
    kit.dialogs.Add(3, 30, KitDialogs::Dialog(30, ""));
    kit.dialogs.Add(9, 90, KitDialogs::Dialog(90, ""));
    kit.dialogs.Install();
    kit.RegisterSwitchTo(FindSwitchTarget(ui::DLG_MAP)->className);
    // No search holds the handle.
    CGUICommand* command = GetAppBuilders().navNavigateToResultCmd(4711);
    kit.fillers.Post(command);
    kit.Pass();
    EXPECT_TRUE(kit.InputLocked());
    std::vector<std::string> posted;
    for (CGUICommand* waiting : kit.fillers.Waiting())
        posted.push_back(typeid(*waiting).name());
    const std::vector<std::string> expected = {
        typeid(CSetSelectedIndexCmd).name(),          typeid(CSelectSearchResultCmd).name(),
        typeid(CSetSelectedResultAsTargetCmd).name(), typeid(CStopNavigationCmd).name(),
        typeid(CAddTargetToRouteCmd).name(),          typeid(CRemoveSearchCmd).name(),
        typeid(CNavSwitchDialogCommand).name(),
    };
    EXPECT_EQ(posted, expected);
    auto* toMap = kit.fillers.WaitingOf<CNavSwitchDialogCommand>().at(0);
    EXPECT_EQ(toMap->GetSourceDialog(), 10);
    EXPECT_EQ(toMap->GetTargetDialog(), 3);
    EXPECT_EQ(toMap->GetTriggerId(), 424);
    // Through the dialog history, whose map entry sets up the map mode and ends the input block.
    EXPECT_TRUE(toMap->GetCheck());
    kit.Pump();
    ASSERT_EQ(kit.built.size(), 1u);
    EXPECT_EQ(kit.built[0].target, 3);
    // The button's command stays for the next click.
    EXPECT_TRUE(kit.Handler().AddCommand(command));
    kit.Pump();
    EXPECT_EQ(kit.built.size(), 2u);
}

} // namespace
