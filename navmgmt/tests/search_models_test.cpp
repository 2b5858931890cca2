/*
 * Runs the search models on prepared list data and checks the entries they deliver and the queries
 * they make. A test puts result chains into lists->chains under a list key and sets the selection
 * that the models work from on manager. It then either passes a model to Run and compares
 * Entries(), or starts one itself and lets the worker go idle. Queries are logged in order as text
 * in lists->calls. This log, the list data and the manager are shared within a test, so loops over
 * cases must set again or clear what the previous case left.
 */
#include <gtest/gtest.h>

#include "appcore/dialog_history.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "navmgmt/search/city_search_models.h"
#include "navmgmt/search/search_control_cmds.h"
#include "navmgmt/search/search_models.h"
#include "navmgmt/tests/search_models_fixture.h"

namespace {

using Strings = std::vector<std::string>;

// Chains run from the inside out: street, then town, then country. Two calls give the same names
// in separate items, which the crossing test uses to change the selection without changing its
// text.
ResultItemPtr StreetChain(int32_t streetType = kResultObject)
{
    return Named(streetType, L"Main Street", Named(kResultCity, L"Town", Named(kResultCountry, L"Land")));
}

} // namespace

TEST_F(SearchModelTest, HouseNumberNotOnTheStreetListsItsNeighbours)
{
    struct Case {
        const wchar_t* text;
        Strings entries;
    };
    // The street has 2, 8, 24 and 40. 12 lies between 8 and 24, so both are listed; 1 and 50 lie
    // outside the range and have a neighbour on one side only.
    const Case cases[] = {
        {L"12", {"8", "24", "end"}},
        {L"1", {"2", "end"}},
        {L"50", {"40", "end"}},
        {L"x", {"2", "end"}}, // no leading digits: 0
        // More digits than an int holds: the largest value, never a wrapped one.
        {L"99999999999999999999", {"40", "end"}},
    };
    for (const wchar_t* number : {L"2", L"8", L"24", L"40"})
        lists->chains["F"].push_back(Named(kResultHouseNumber, number));
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(CTextString(c.text)));
        manager->SetSelectedResult(StreetChain());
        Run(new CHouseNumberSearchModel(c.text, 0));
        EXPECT_EQ(Entries(), c.entries);
    }
    EXPECT_EQ(search->Started(), 0); // the neighbours come at once, not from the worker
}

TEST_F(SearchModelTest, HouseNumberOfTheStreetRunsOnTheWorker)
{
    lists->chains["F"] = {Named(kResultHouseNumber, L"8"), Named(kResultHouseNumber, L"80")};
    manager->SetSelectedResult(StreetChain());
    Run(new CHouseNumberSearchModel(L"8", 0));
    EXPECT_EQ(Entries(), (Strings{"8", "80", "end"}));
    EXPECT_EQ(search->Started(), 1);
    // The fields are list key, search text and the type of the selected street: 8 for the
    // kResultObject that StreetChain() makes by default, where a kResultStreet selection gives 9.
    EXPECT_EQ(lists->calls.front(), "F|8|8");
}

TEST_F(SearchModelTest, StreetElementFollowsTheAddressFormat)
{
    search->geoStreets = true;
    manager->SetSelectedResult(StreetChain(kResultObject));
    auto* model = new CHouseNumberSearchModel(L"8", 0);
    model->AddListener(&listener);
    EXPECT_FALSE(model->Start()); // a type 8 street on a street-first map
    // The refused start leaves the model with the test, so it is deleted here.
    delete model;
    manager->SetSelectedResult(StreetChain(kResultStreet));
    CCrossingSearchModel crossing(L"", 0);
    crossing.Start();
    search->WaitIdle();
    EXPECT_EQ(lists->calls.back(), "E||9");
}

TEST_F(SearchModelTest, CrossingListIsKeptForTheSameSelection)
{
    lists->chains["E"] = {Named(kResultCrossing, L"Cross A"), Named(kResultCrossing, L"Cross B"),
                          Named(kResultCrossing, L"Cross C")};
    const ResultItemPtr selected = StreetChain();
    manager->SetSelectedResult(selected);
    CCrossingSearchModel model(L"Cross", 0);
    EXPECT_TRUE(model.Start());
    // The selection is unchanged, so the second Start keeps the list and the log stays at one
    // query.
    EXPECT_TRUE(model.Start());
    EXPECT_EQ(lists->calls.size(), 1u);
    search->WaitIdle();                 // the fake list has one cursor: counting waits for the worker's walk
    EXPECT_EQ(model.CountResults(), 2); // counted up to 2
    ResultItemPtr first;
    model.GetFirstResult(first);
    ASSERT_TRUE(first);
    EXPECT_STREQ(first->GetName(), L"Cross A");
    EXPECT_EQ(lists->calls.size(), 1u);

    // This chain reads the same as the first but is another object. That alone causes a new query,
    // so the kept list is tied to the selected item and not to its names.
    manager->SetSelectedResult(StreetChain());
    EXPECT_TRUE(model.Start());
    EXPECT_EQ(lists->calls.size(), 2u);
    search->WaitIdle();

    // Without a selection there is no street to ask on: Start refuses and the count is -1 rather
    // than 0.
    manager->SetSelectedResult(ResultItemPtr());
    CCrossingSearchModel none(L"Cross", 0);
    EXPECT_FALSE(none.Start());
    EXPECT_EQ(none.CountResults(), -1);
}

// Radii 1000, 5000, 20000 with POIs only beyond 5000.
TEST_F(SearchModelTest, NearbyRingsAdvanceOrOfferMoreByUnitSystem)
{
    struct Case {
        int32_t unitSystem;
        Strings entries;
        size_t rings;
    };
    // With unit system 0 the search moves on by itself: 0-1000 and 1000-5000 are empty, 5000-20000
    // has the inn, which makes three queries. With 1 it stops after 0-1000.
    const Case cases[] = {
        {0, {"Far Inn", "end"}, 3},
        // The US setting: the first empty ring shows the more-results entry instead.
        {1, {"more"}, 1},
    };
    lists->chains["H5000-20000"] = {Named(kResultPoi, L"Far Inn")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unitSystem);
        units->value = c.unitSystem;
        lists->calls.clear();
        manager->SetNearbySearchCentre(GeoPoint{11.0f, 48.0f});
        manager->SetNearbySearchMode(1);
        Run(new CPoiSearchModel(L"", 1, 0));
        EXPECT_EQ(Entries(), c.entries);
        EXPECT_EQ(lists->calls.size(), c.rings);
        // The ring from 0 to 1000, an empty search text, no parent entry, and the centre.
        EXPECT_EQ(lists->calls.front(), "H0-1000||-|11,48");
        EXPECT_TRUE(kit.requesters->calls.empty());
    }
    // The user asks for more: the next ring runs.
    lists->calls.clear();
    // This resumes the search of the last case, which stopped after its first ring. The order of
    // the cases matters: with unit system 0 last, the search would already be finished here.
    kit.Handler().AddCommand(new NavigationManagement::CResumeCurSearchCmd);
    Settle();
    ASSERT_FALSE(lists->calls.empty());
    EXPECT_EQ(lists->calls.front(), "H1000-5000||-|11,48");
}

// No list data is set, so all three rings come back empty. The message is shown once for the whole
// search, not once per ring, and the listing still gets its end entry.
TEST_F(SearchModelTest, NearbySearchWithoutResultsShowsTheMessageAndEnds)
{
    manager->SetNearbySearchCentre(GeoPoint{11.0f, 48.0f});
    manager->SetNearbySearchMode(1);
    Run(new CPoiSearchModel(L"", 1, 0));
    EXPECT_EQ(Entries(), (Strings{"end"}));
    EXPECT_EQ(lists->calls.size(), 3u);
    EXPECT_EQ(kit.requesters->calls, (Strings{"message T683|T116"}));
}

// A nearby search needs a centre to measure its rings from, so Start refuses. The kind can be read
// all the same, as it does not depend on a successful start.
TEST_F(SearchModelTest, NearbySearchWithoutCentreDoesNotStart)
{
    manager->SetNearbySearchMode(1);
    CPoiSearchModel model(L"", 1, 0);
    EXPECT_FALSE(model.Start());
    EXPECT_EQ(model.GetKind(), kSearchKindPoiNearby);
}

TEST_F(SearchModelTest, PoiAsParentStandsForItsSubcategory)
{
    // The POI is selected, but the query is made for the subcategory above it, whose type is the
    // 14 that ends both calls. The mode decides the list, L or G, and the kind.
    const ResultItemPtr poi = Named(kResultPoi, L"Inn", Named(kResultPoiSubcategory, L"Inns"));
    struct Case {
        int32_t mode;
        const char* call;
        int kind;
    };
    const Case cases[] = {{0, "L|x|14", 11}, {2, "G|x|14", 12}};
    for (const Case& c : cases) {
        manager->SetSelectedResult(poi);
        CPoiSearchModel model(L"x", c.mode, 0);
        EXPECT_EQ(model.GetKind(), c.kind);
        EXPECT_TRUE(model.Start());
        search->WaitIdle();
        EXPECT_EQ(lists->calls.back(), c.call);
    }
}

// One search makes two queries in turn, J and then G, with the same text and parent. Their entries
// share a single end entry, so the end of the first list must not close the listing.
TEST_F(SearchModelTest, StreetSearchGivesBothListsInOneListing)
{
    lists->chains["J"] = {Named(kResultObject, L"Mill Road")};
    lists->chains["G"] = {Named(kResultPoi, L"Mill Inn")};
    manager->SetSelectedResult(Named(kResultCity, L"Town", Named(kResultCountry, L"Land")));
    auto* model = new CStreetSearchModel(L"Mill", 0);
    Run(model);
    EXPECT_EQ(Entries(), (Strings{"Mill Road", "Mill Inn", "end"}));
    EXPECT_EQ(lists->calls, (Strings{"J|Mill|6", "G|Mill|6"}));
}

TEST_F(SearchModelTest, StreetSearchInAFederalStateHasOneList)
{
    lists->chains["K"] = {Named(kResultStreet, L"Mill Road")};
    search->geoStreets = true;
    manager->SetSearchContext(1);
    manager->SetSelectedResult(Named(kResultFederalState, L"State", Named(kResultCountry, L"Land")));
    Run(new CStreetSearchModel(L"Mill", 0));
    EXPECT_EQ(Entries(), (Strings{"Mill Road", "end"}));
    EXPECT_EQ(lists->calls, (Strings{"K|Mill|2"}));
}

TEST_F(SearchModelTest, PoiCategoryScopes)
{
    const ResultItemPtr selected = Named(kResultCity, L"Town", Named(kResultCountry, L"Land"));
    struct Case {
        int32_t scope;
        const char* call;
    };
    // The third field is the entry searched in. Scope 0 goes up from the town to the country (0),
    // scope 1 uses none (-), and scope 2 keeps the selected town (6).
    const Case cases[] = {
        {0, "Filtered|c|0|01"},
        {1, "Filtered|c|-|00|categories"},
        {2, "Filtered|c|6|10|categories"},
    };
    for (const Case& c : cases) {
        manager->SetSelectedResult(selected);
        CPoiCategorySearchModel model(L"c", c.scope, 0);
        EXPECT_TRUE(model.Start());
        search->WaitIdle();
        EXPECT_EQ(lists->calls.back(), c.call);
    }
    manager->SetSelectedResult(ResultItemPtr());
    CPoiCategorySearchModel place(L"c", 2, 0);
    EXPECT_FALSE(place.Start());
    CPoiSubcategorySearchModel sub(L"s", 2, 0);
    EXPECT_FALSE(sub.Start());
    manager->SetSelectedResult(Named(kResultPoiCategory, L"Food"));
    // The same model that refused above now starts: the selection is read at Start, not kept from
    // construction.
    EXPECT_TRUE(sub.Start());
    search->WaitIdle();
    EXPECT_EQ(lists->calls.back(), "I|s|13|region");
}

// --- city and country

class CitySearchModelTest : public SearchModelTest {
protected:
    CitySearchModelTest()
    {
        // The last search is remembered outside the models. Without this reset, the first step of
        // a test could count as a switch of search kind, depending on which tests ran before.
        CCitySearchModel::ResetLastSearchForTesting();
        const auto history = CDialogHistory::Instance();
        kit.frame->dialogHandles[history ? history->GetCurrentIndex() : 0] = 77;
    }
};

TEST_F(CitySearchModelTest, PostalCodeSwitchRefreshesTheDialogOnce)
{
    manager->SetSelectedResult(Named(kResultCountry, L"Land"));
    struct Step {
        const wchar_t* text;
        int kind;
        const char* call;
        size_t refills;
    };
    // A digit in the text turns the place search (kind 1, list B) into the postal code search
    // (kind 2, list A). The refill count is a running total: Ber to Ber1 switches and adds one,
    // Ber12 stays in kind 2 and adds none, and B switches back, which makes 2.
    const Step steps[] = {
        {L"Ber", 1, "B|Ber|0", 0},
        {L"Ber1", 2, "A|Ber1|0", 1},
        {L"Ber12", 2, "A|Ber12|0", 1},
        {L"B", 1, "B|B|0|short", 2},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(Narrow(CTextString(s.text)));
        CCitySearchModel model(s.text, 10);
        EXPECT_TRUE(model.Start());
        search->WaitIdle();
        EXPECT_EQ(model.GetKind(), s.kind);
        EXPECT_EQ(lists->calls.back(), s.call);
        EXPECT_EQ(kit.frame->refills.size(), s.refills);
    }
    EXPECT_EQ(kit.frame->refills.front(), (std::pair<int32_t, int32_t>{77, 1}));
}

// With a one-letter text the listing halts after the first place. The absent end entry shows that
// the search was stopped and not finished, and Bury is not delivered.
TEST_F(CitySearchModelTest, ShortTextStopsAfterEachPlace)
{
    lists->chains["B"] = {Named(kResultCity, L"Bath"), Named(kResultCity, L"Bury")};
    manager->SetSelectedResult(Named(kResultCountry, L"Land"));
    Run(new CCitySearchModel(L"B", 10));
    EXPECT_EQ(Entries(), (Strings{"Bath"}));
}

TEST_F(CitySearchModelTest, PostalCodeInAFederalStateIsRefused)
{
    manager->SetSearchContext(1);
    manager->SetSelectedResult(Named(kResultFederalState, L"State", Named(kResultCountry, L"Land")));
    CCitySearchModel model(L"12", 0);
    // True although no search runs: the refusal is answered with a message and the worker is not
    // started.
    EXPECT_TRUE(model.Start());
    EXPECT_EQ(kit.requesters->calls, (Strings{"message T314|T371"}));
    EXPECT_EQ(search->Started(), 0);
    CCitySearchModel none(L"Ber", 0);
    manager->SetSearchContext(2);
    EXPECT_EQ(none.CountPlaces(), -1);
    EXPECT_FALSE(none.GetSingleResult());
}

TEST_F(CitySearchModelTest, CountPlacesAndSingleResult)
{
    for (int i = 0; i < 10; ++i)
        lists->chains["B"].push_back(Named(kResultCity, (L"Ber" + std::to_wstring(i)).c_str()));
    manager->SetSelectedResult(Named(kResultCountry, L"Land"));
    CCitySearchModel model(L"Ber", 0);
    // Ten places are in the list, but counting stops at 8, so 8 means eight or more.
    EXPECT_EQ(model.CountPlaces(), 8);
    const ResultItemPtr single = model.GetSingleResult();
    ASSERT_TRUE(single);
    // The first of the ten places is returned, so a result here does not prove that there is only
    // one.
    EXPECT_STREQ(single->GetName(), L"Ber0");
}

TEST_F(CitySearchModelTest, CountryAcceptsByAddressFormatAndDialog)
{
    // A negative number leaves the country number unset, while 0 is stored as a value.
    auto country = [](int32_t number, const ResultItemPtr& next = {}) {
        ResultItemPtr item = Named(kResultCountry, L"Land", next);
        if (number >= 0)
            AsResultItemImpl(item)->Values().SetNumber(kValueCountryNumber, number);
        return item;
    };
    const ResultItemPtr state = Named(kResultFederalState, L"State", country(49));
    struct Case {
        bool geoStreets;
        int32_t dialog;
        ResultItemPtr chain;
        bool accepted;
    };
    // An accepted chain contains a country whose number is not 0. A federal state in front of that
    // country is accepted only with geoStreets set.
    const Case cases[] = {
        {false, 0, country(49), true},
        {false, 0, state, false},
        {true, 0, state, true},
        {true, 0, country(49), true},
        {true, 8, country(49), false}, // dialog 8 wants federal states
        {true, 8, state, true},
        {true, 0, country(0), false},
        {true, 0, Named(kResultFederalState, L"State"), false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        search->geoStreets = c.geoStreets;
        if (const auto history = CDialogHistory::Instance())
            history->SetCurrentIndex(c.dialog);
        CCountrySearchModel model(L"", 0);
        model.Start();
        search->WaitIdle();
        // AcceptResult takes a writable pointer, while the table is const, so it gets a copy.
        ResultItemPtr chain = c.chain;
        EXPECT_EQ(model.AcceptResult(&chain), c.accepted);
    }
}

TEST_F(CitySearchModelTest, CityListEntries)
{
    ResultItemPtr state = Named(kResultFederalState, L"Illinois", Named(kResultCountry, L"USA"));
    AsResultItemImpl(state)->Values().SetText(kValueStateName, L"il");
    ResultItemPtr noCode = Named(kResultFederalState, L"Ohio", Named(kResultCountry, L"USA"));
    struct Case {
        int32_t unitSystem;
        ResultItemPtr chain;
        bool result;
        const char* upper;
        const char* lower;
    };
    // Unit system 1 adds the state code in capitals to the lower line: il gives Sangamon IL. Ohio
    // has no code set, so the extra text stands alone. A place or full postcode shows its name in
    // the lower line, with the extra text, if there is one, above it.
    const Case cases[] = {
        {1, Named(kResultCity, L"Springfield", state, L"Sangamon"), true, "Springfield", "Sangamon IL"},
        {0, Named(kResultCity, L"Springfield", state, L"Sangamon"), true, "Springfield", "Sangamon"},
        {1, Named(kResultCity, L"Dayton", noCode, L"Montgomery"), true, "Dayton", "Montgomery"},
        {1, Named(kResultPlace, L"60601", state, L"Chicago Loop"), true, "Chicago Loop", "60601"},
        {0, Named(kResultFullPostcode, L"AB1 2CD"), true, "", "AB1 2CD"},
        {0, Named(kResultObject, L"Road", state), false, "", ""},
    };
    six::RefCntPtr<GeoResultProxy> table = GeoResultProxy::Instance();
    uint32_t group = 0;
    ASSERT_TRUE(table->CreateGroup(group));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        units->value = c.unitSystem;
        uint32_t handle = 0;
        ASSERT_TRUE(table->Register(group, c.chain, handle));
        CCityListFormatter formatter;
        formatter.OnResultHandle(true, handle);
        formatter.OnResultHandle(false, 0);
        CListEntryData entry;
        EXPECT_EQ(formatter.GetData(&entry), c.result);
        // The handle is filled in even when the chain is refused, as in the last case.
        EXPECT_EQ(entry.handle, handle);
        if (c.result) {
            EXPECT_EQ(Narrow(entry.upperText), c.upper);
            EXPECT_EQ(Narrow(entry.lowerText), c.lower);
        }
        EXPECT_TRUE(formatter.GetData(&entry)); // the end entry
        EXPECT_EQ(entry.handle, 0u);
        EXPECT_FALSE(formatter.GetData(&entry));
    }
    table->ReleaseGroup(group);
}
