/*
 * Checks what the POI search dialogs show in a city, in a country and nearby, both while the user
 * is choosing and while a search runs. A test puts a result chain, a stored country, a position or
 * a current search in place, lets a formatter fill a SearchDialogSettings record and compares it
 * as one line of text. The proposals come from the fixture's lists, which also note what they were
 * asked for. Several formatters remember earlier fills, so whether a test reuses a formatter or
 * makes a new one is part of what it checks.
 */
#include <gtest/gtest.h>

#include "navmgmt/search/poi_search_dialog_formatters.h"
#include "navmgmt/tests/poi_search_fixture.h"

namespace {

// A record no formatter has touched. The number after f is the focus; the country text and five
// lines follow, parted by bars, and a star marks a grayed line.
const std::string kFresh = "f0 s2 i1 o111111  |* |* |* |* |*";

// Each item names its parent, so selecting poi selects the whole chain up to Germany. The members
// are initialised in this order, and a parent must stay above its children. Austria has no
// children and serves as the stored country that differs from the selection's.
struct Chains {
    ResultItemPtr de = Country(L"DE", L"Germany");
    ResultItemPtr at = Country(L"AT", L"Austria");
    ResultItemPtr state = State(L"th\u00fcringen", de);
    ResultItemPtr town = Named(kResultCity, L"Town", state);
    ResultItemPtr category = Named(kResultPoiCategory, L"Food", town);
    ResultItemPtr subcategory = Named(kResultPoiSubcategory, L"Inns", category);
    ResultItemPtr poi = Named(kResultPoi, L"Inn", subcategory);
};

class PoiDialogTest : public PoiSearchTest {
protected:
    // One country on the map; a first category and subcategory to propose.
    PoiDialogTest()
    {
        // The member c is complete before this body runs, so its items can be used in the lists.
        lists->chains["C"] = {c.de};
        lists->chains["Filtered"] = {Named(kResultPoiCategory, L"Shops")};
        lists->chains["I"] = {Named(kResultPoiSubcategory, L"Bars")};
    }
    // Every fill gets a new record, so whatever differs between two fills of one formatter comes
    // from the formatter or the state around it.
    template <class Formatter> std::string Fill(Formatter& formatter)
    {
        SearchDialogSettings record;
        EXPECT_TRUE(formatter.GetData(record));
        return Describe(record);
    }
    Chains c;
};

} // namespace

TEST_F(PoiDialogTest, ElementTextOfEachTypeAndSource)
{
    const ResultItemPtr inAustria = Named(kResultCity, L"Graz", State(L"steiermark", c.at));
    const ResultItemPtr noState = Named(kResultCity, L"Ort", c.de);
    const ResultItemPtr address = Named(kResultAddressPoint, L"Rear",
                                        Named(kResultHouseNumber, L"12", Named(kResultObject, L"Main Street", c.town)));
    // A house number found in a place is named by its number and carries the place's name.
    const ResultItemPtr foundInPlace =
        Named(kResultAddressPoint, L"42",
              Named(kResultHouseNumber, L"42", Named(kResultStreet, L"Main Street", c.town)), L"Town");
    const ResultItemPtr cityOnly = Named(kResultCity, L"Town", c.de, L"Town text");
    const ResultItemPtr place = Named(kResultPlace, L"Oldtown", c.de, L"Oldtown centre");
    struct Case {
        const char* name;
        ResultItemPtr selected;
        ResultItemPtr stored; // last country
        int32_t type;
        // If false, an empty item is passed and the formatter has to find its chain itself.
        bool passSelected; // else no item
        bool geoStreets;
        std::wstring expected;
    };
    // For the town with Austria stored, the country is AT when no item is passed and DE when the
    // chain is. Asking for the state in the same setting gives "State" and not the selected
    // chain's own state: the selection does not fill in for the stored country. For "12 Rear" the
    // address point's name follows the number; the address found in a place gives just "42".
    const Case cases[] = {
        {"nothing selected", {}, {}, kResultCity, false, false, L""},
        {"nothing selected, stored country", {}, c.at, kResultCountry, false, false, L""},
        {"stored country first", c.town, c.at, kResultCountry, false, false, L"AT"},
        {"passed chain's own country", c.town, c.at, kResultCountry, true, false, L"DE"},
        {"stored chain without a state", c.town, c.at, kResultFederalState, false, false, L"State"},
        {"state upper-cased", inAustria, {}, kResultFederalState, false, false, L"STEIERMARK"},
        {"state through the wide table", c.town, {}, kResultFederalState, true, false, L"TH\u00dcRINGEN"},
        {"missing state", noState, {}, kResultFederalState, false, false, L""},
        {"house number, flag 2 clear", address, {}, kResultAddressPoint, false, false, L"12"},
        {"house number, flag 2 set", address, {}, kResultAddressPoint, true, true, L"12 Rear"},
        {"house number found in a place, flag 2 set: the number once",
         foundInPlace,
         {},
         kResultAddressPoint,
         true,
         true,
         L"42"},
        {"type 5 absent, type 6 present", cityOnly, {}, kResultPlace, false, false, L""},
        {"type 5 gives its text", place, {}, kResultPlace, false, false, L"Oldtown centre"},
        {"other types give the name", c.poi, {}, kResultPoiSubcategory, false, false, L"Inns"},
        {"no such element", c.town, {}, kResultPoi, false, false, L""},
    };
    CInACityDlgFormatter requester(false, true);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        manager->SetSelectedResult(k.selected);
        StoreLastCountry(k.stored);
        search->geoStreets = k.geoStreets;
        // Old text, so that the cases expecting an empty result show that it was cleared.
        CTextString out("stale");
        CTextString& result = requester.GetElementText(out, k.type, k.passSelected ? k.selected : ResultItemPtr());
        // The returned reference must be the caller's own string, not a temporary.
        EXPECT_EQ(&result, &out);
        EXPECT_EQ(ToWString(out), k.expected);
    }
}

// In a city, by the type of the selection's top element, first and later calls.
TEST_F(PoiDialogTest, InACityByTopType)
{
    const ResultItemPtr postcode = Named(kResultFullPostcode, L"80331", c.de);
    const ResultItemPtr place = Named(kResultPlace, L"Oldtown", c.de, L"Oldtown centre");
    const ResultItemPtr street = Named(kResultObject, L"Main Street", c.town);
    const ResultItemPtr lone = Named(kResultPoiCategory, L"Fuel", c.town);
    struct Case {
        const char* name;
        ResultItemPtr selected;
        bool withSubcategories;
        // Two fills by the same formatter. For a city the focus is 3 at first and 4 afterwards;
        // for a postal code it goes from 3 to 8. A country or state stays at 3, as the place is
        // still to be chosen.
        std::string first;
        std::string later;
    };
    const Case cases[] = {
        {"country", c.de, true, "f3 s2 i0 o111111 DE | |* |* |* |", "f3 s2 i0 o111111 DE | |* |* |* |"},
        {"federal state", c.state, true, "f3 s2 i0 o111111 DE | |* |* |* |", "f3 s2 i0 o111111 DE | |* |* |* |"},
        {"postal code", postcode, true, "f3 s1 i0 o000111 DE |80331 |* |* |* |",
         "f8 s1 i0 o000111 DE |80331 |* |* |* |"},
        {"place", place, true, "f3 s2 i0 o111111 DE |Oldtown centre | |* | |",
         "f4 s2 i0 o111111 DE |Oldtown centre | |* | |"},
        {"city", c.town, true, "f3 s2 i0 o111111 DE |Town | |* | |", "f4 s2 i0 o111111 DE |Town | |* | |"},
        {"street: category and subcategory proposed", street, true,
         "f4 s2 i0 o111111 DE |Town |Shops@113 |Bars@114* | |", "f4 s2 i0 o111111 DE |Town |Shops@113 |Bars@114* | |"},
        {"category with subcategories", c.category, true, "f5 s2 i0 o111111 DE |Town |Food@113 |Bars@114 | |",
         "f5 s2 i0 o111111 DE |Town |Food@113 |Bars@114 | |"},
        {"category without subcategories repeats it", lone, false, "f6 s2 i0 o111111 DE |Town |Fuel@113 |Fuel@113* | |",
         "f6 s2 i0 o111111 DE |Town |Fuel@113 |Fuel@113* | |"},
        {"subcategory", c.subcategory, true, "f6 s2 i0 o111111 DE |Town |Food@113 |Inns@114 | |",
         "f6 s2 i0 o111111 DE |Town |Food@113 |Inns@114 | |"},
        {"POI", c.poi, true, "f8 s0 i0 o000111 DE |Town |Food@113 |Inns@114 |Inn@115 |",
         "f8 s0 i0 o000111 DE |Town |Food@113 |Inns@114 |Inn@115 |"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Set anew in both branches, since a case without subcategories would otherwise leave the
        // list empty for those after it.
        if (!k.withSubcategories)
            lists->chains["I"].clear();
        else
            lists->chains["I"] = {Named(kResultPoiSubcategory, L"Bars")};
        manager->SetSelectedResult(k.selected);
        // A new formatter for each case, so that its first fill really is a first one.
        CInACityDlgFormatter formatter(true, true);
        EXPECT_EQ(Fill(formatter), k.first);
        EXPECT_EQ(Fill(formatter), k.later);
        // Without the focus byte the focus is never written.
        CInACityDlgFormatter quiet(true, false);
        EXPECT_EQ(Fill(quiet).substr(0, 3), "f0 ");
    }
}

TEST_F(PoiDialogTest, InACityListsAndTheProposals)
{
    // Subcategories are counted under the selection in the place; categories proposed within it.
    manager->SetSelectedResult(c.category);
    CInACityDlgFormatter formatter(true, true);
    Fill(formatter);
    // One fill asks for the subcategories twice, with the same arguments each time.
    EXPECT_EQ(lists->calls, (std::vector<std::string>{"I||13|region", "I||13|region"}));
    // Emptied so that the next comparison holds only the calls of the second fill.
    lists->calls.clear();
    manager->SetSelectedResult(Named(kResultObject, L"Main Street", c.town));
    lists->chains["Filtered"].clear();
    lists->chains["I"].clear();
    // Nothing to propose: the category line grayed, the subcategory line repeats it (empty).
    EXPECT_EQ(Fill(formatter), "f4 s2 i0 o111111 DE |Town |* |* | |");
    EXPECT_EQ(lists->calls, (std::vector<std::string>{"Filtered||-|10", "I||-|region"}));
}

// Nothing selected yet: the map's countries decide.
TEST_F(PoiDialogTest, MissingCountryIsCompletedOrAskedFor)
{
    // Both dialogs must treat a missing country alike, so they are driven through their common
    // base class.
    for (bool country : {false, true}) {
        SCOPED_TRACE(country ? "in a country" : "in a city");
        // With two countries neither may be picked for the user: the focus goes to 2, the list is
        // asked for and the selection stays empty.
        lists->chains["C"] = {c.de, c.at};
        manager->SetSelectedResult({});
        SearchDialogSettings record;
        std::unique_ptr<CPoiSearchDialogFormatter> formatter;
        if (country)
            formatter = std::make_unique<CInACountryDlgFormatter>(true, true);
        else
            formatter = std::make_unique<CInACityDlgFormatter>(true, true);
        EXPECT_TRUE(formatter->GetData(record));
        EXPECT_EQ(Describe(record), "f2 s2 i1 list o111111  |* |* |* |* |");
        EXPECT_FALSE(manager->GetSelectedResult());

        // The only country becomes the selection; the dialog fills on.
        lists->chains["C"] = {c.de};
        EXPECT_TRUE(formatter->GetData(record));
        EXPECT_EQ(Describe(record), country ? "f3 s2 i1 o111111 DE | | |* |* |" : "f3 s2 i0 o111111 DE | |* |* |* |");
        // Filling the dialog has a side effect here: the formatter itself selects the country, and
        // it is the very item from the list.
        EXPECT_EQ(manager->GetSelectedResult().Get(), c.de.Get());
        // The country list is the last one asked: with only a country known, no categories are
        // proposed yet.
        EXPECT_EQ(lists->calls.back(), "C||-");
    }
}

TEST_F(PoiDialogTest, InACountryByTopType)
{
    // The chains below belong to Germany, yet every expected line shows AT: in this dialog the
    // stored country goes before the selection's.
    StoreLastCountry(c.at);
    struct Case {
        const char* name;
        ResultItemPtr selected;
        std::string expected;
    };
    // There is no place line here, and no subcategory line either: a selected subcategory shows
    // just its category Food, and the POI stands directly below that.
    const Case cases[] = {
        {"country", c.de, "f3 s2 i1 o111111 AT | | |* |* |"},
        {"no category: proposed in the country", c.town, "f3 s2 i1 o111111 AT |Shops@113 | |* |* |"},
        {"category", c.subcategory, "f4 s2 i1 o111111 AT |Food@113 | |* |* |"},
        {"POI", c.poi, "f8 s0 i0 o000111 AT |Food@113 |Inn@115 |* |* |"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        manager->SetSelectedResult(k.selected);
        CInACountryDlgFormatter formatter(true, true);
        EXPECT_EQ(Fill(formatter), k.expected);
    }
    // The proposal is asked for the whole country, under the stored country.
    EXPECT_EQ(lists->calls, (std::vector<std::string>{"Filtered||0|01"}));
}

TEST_F(PoiDialogTest, NearbyByModeAndTopType)
{
    // The vehicle stands in France while Austria is stored, so the country shown tells which
    // centre was used: FR for mode 0, AT for mode 1.
    sources->positionChain = Named(kResultCity, L"Lyon", Country(L"FR", L"France"));
    SetPosition(kGpsValidFix);
    StoreLastCountry(c.at);
    // Without a target, mode 1 has no centre to search around.
    session->SetTarget(TargetPtr());
    // Without a fix around the vehicle, or a target around the centre: the choices grayed, the
    // start button grayed, the focus left alone.
    manager->SetSelectedResult(c.poi);
    CNearbyDlgFormatter formatter(false, true);
    EXPECT_EQ(Fill(formatter), "f0 s2 i0 o000111 FR |Food@113* |Inns@114* |Inn@115* |* |*");
    manager->SetNearbySearchMode(1);
    EXPECT_EQ(Fill(formatter), "f0 s2 i0 o000111 AT |Food@113* |Inns@114* |Inn@115* |* |*");

    // From here on both modes have a centre: the target for mode 1 and the fix for mode 0.
    TargetPtr target = ::CreateTarget(six::IntfPtr<IComponentContext>());
    target->SetResultChain(c.town);
    session->SetTarget(target);
    sources->fix = true;
    // Drops the calls made by the grayed fills, as the first remaining entry is compared below.
    lists->calls.clear();
    struct Case {
        const char* name;
        int32_t mode;
        ResultItemPtr selected;
        std::string expected;
    };
    // The focus moves down with each choice already made: 3 with no category, 4 with a category, 5
    // with a subcategory and 8 with a POI.
    const Case cases[] = {
        {"around the vehicle: proposals", 0, c.town, "f3 s2 i1 o111111 FR |Shops@113 |Bars@114* | |* |*"},
        {"around the centre: category with subcategories", 1, c.category,
         "f4 s2 i1 o111111 AT |Food@113 |Bars@114 | |* |*"},
        {"subcategory", 0, c.subcategory, "f5 s2 i1 o111111 FR |Food@113 |Inns@114 | |* |*"},
        {"POI", 1, c.poi, "f8 s0 i0 o000111 AT |Food@113 |Inns@114 |Inn@115 |* |*"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        manager->SetNearbySearchMode(k.mode);
        manager->SetSelectedResult(k.selected);
        EXPECT_EQ(Fill(formatter), k.expected);
    }
    // Nearby lists are not bound to a place; subcategories are counted under the selection.
    EXPECT_EQ(lists->calls.front(), "Filtered||-|00");
    // Only the first and the last call are compared; those between them are left open.
    EXPECT_EQ(lists->calls.back(), "I||15");
}

TEST_F(PoiDialogTest, NearbyKeepsTheChoicesThroughALapseOfTheFixAndAsksForARefillWhenItReturns)
{
    sources->positionChain = Named(kResultCity, L"Lyon", Country(L"FR", L"France"));
    SetPosition(kGpsValidFix);
    manager->SetNearbySearchMode(0);
    manager->SetSelectedResult(c.subcategory);
    // One formatter throughout, because it is the formatter that remembers the lapse between two
    // fills.
    CNearbyDlgFormatter formatter(false, true);
    sources->fix = true;
    const std::string chosen = "f5 s2 i1 o111111 FR |Food@113 |Inns@114 | |* |*";
    EXPECT_EQ(Fill(formatter), chosen);
    // A fix that was there all along has not returned, so no refill is asked for.
    EXPECT_FALSE(formatter.PositionReturned());

    // The fix lapses while the dialog is filled: what the user chose stays, grayed.
    sources->fix = false;
    // The focus goes back to 0 and both choices keep their texts, each with a star.
    EXPECT_EQ(Fill(formatter), "f0 s2 i1 o111111 FR |Food@113* |Inns@114* |* |* |*");
    EXPECT_FALSE(formatter.PositionReturned());

    // Back: a refill is due, and it shows the lines as before the lapse.
    sources->fix = true;
    EXPECT_TRUE(formatter.PositionReturned());
    EXPECT_EQ(Fill(formatter), chosen);
    // The fill has answered the request. Were it still true, a caller that refills on it would do
    // so again and again.
    EXPECT_FALSE(formatter.PositionReturned());
}

namespace {

// A current search of a kind, with results as the test adds them.
class KindModel : public CSearchResultModel {
public:
    explicit KindModel(int kind) : CSearchResultModel(L"", 0), kind_(kind) {}
    // The number by which the search-state formatters decide which line is being searched; the
    // test sets it freely.
    int GetKind() override { return kind_; }

private:
    int kind_;
};

} // namespace

TEST_F(PoiDialogTest, SearchStateByDialogAndKind)
{
    const ResultItemPtr place = Named(kResultPlace, L"Oldtown", c.de, L"Oldtown centre");
    const ResultItemPtr inPlace = Named(kResultPoiCategory, L"Fuel", place);
    StoreLastCountry(c.at);
    // Left unscoped so that the value converts to an integer for the trace text below.
    enum Dialog { kCity, kCountry, kNearby };
    struct Case {
        Dialog dialog;
        int kind;
        ResultItemPtr selected;
        std::string expected;
    };
    // A ">" stands on the line being searched; lines above it show what was chosen. In a city,
    // kind 10 with Inns selected gives Town, Food, then ">" on the third line. The same kind can
    // fall on different lines: kind 9 is the second line in a city but the first in the other two
    // dialogs. Kind 3 marks no line. Where a subcategory is due but only a category is selected,
    // the category is repeated, grayed.
    const Case cases[] = {
        {kCity, 0, c.subcategory, "f0 s2 i1 o111111 AT |* |* |* |* |>"},
        {kCity, 1, c.subcategory, "f0 s2 i1 o111111 AT |> |* |* |* |"},
        {kCity, 2, c.subcategory, "f0 s2 i1 o111111 AT |> |* |* |* |"},
        {kCity, 9, c.subcategory, "f0 s2 i1 o111111 AT |Town |> |* |* |"},
        {kCity, 10, c.subcategory, "f0 s2 i1 o111111 AT |Town |Food |> |* |"},
        {kCity, 12, c.subcategory, "f0 s2 i1 o111111 AT |Town |Food |Inns |> |"},
        {kCity, 12, c.category, "f0 s2 i1 o111111 AT |Town |Food |Food* |> |"},
        // Place name A against place text B.
        {kCity, 9, inPlace, "f0 s2 i1 o111111 AT |Oldtown |> |* |* |"},
        {kCity, 12, inPlace, "f0 s2 i1 o111111 AT |Oldtown centre |Fuel |Fuel* |> |"},
        {kCity, 3, c.subcategory, "f0 s2 i1 o111111 AT |* |* |* |* |"},
        {kCountry, 0, c.subcategory, "f0 s2 i1 o111111 AT |* |* |* |* |>"},
        {kCountry, 9, c.subcategory, "f0 s2 i1 o111111 AT |> |* |* |* |"},
        {kCountry, 11, c.subcategory, "f0 s2 i1 o111111 AT |Food |> |* |* |"},
        {kCountry, 11, {}, "f0 s2 i1 o111111 AT |* |> |* |* |"},
        {kNearby, 9, c.subcategory, "f0 s2 i1 o111111 AT |> |* |* |* |*"},
        {kNearby, 10, c.subcategory, "f0 s2 i1 o111111 AT |Food |> |* |* |*"},
        {kNearby, 13, c.subcategory, "f0 s2 i1 o111111 AT |Food |Inns |> |* |*"},
        {kNearby, 13, c.category, "f0 s2 i1 o111111 AT |Food |Food* |> |* |*"},
    };
    // Around the centre, so the nearby rows show the stored Austria and need no vehicle position.
    manager->SetNearbySearchMode(1);
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.dialog) + " kind " + std::to_string(k.kind));
        manager->SetSelectedResult(k.selected);
        // The model just added becomes the current search. Those of earlier rows are not taken
        // away, so each row also shows that the newest one counts.
        manager->AddSearch(six::RefCntPtr<CSearchResultModel>(new KindModel(k.kind)));
        std::unique_ptr<CPoiSearchDialogFormatter> formatter;
        if (k.dialog == kCity)
            formatter = std::make_unique<CInACitySearchStateFormatter>(false, true);
        else if (k.dialog == kCountry)
            formatter = std::make_unique<CInACountrySearchStateFormatter>(false, true);
        else
            formatter = std::make_unique<CNearbySearchStateFormatter>(false, true);
        SearchDialogSettings record;
        EXPECT_TRUE(formatter->GetData(record));
        EXPECT_EQ(Describe(record), k.expected);
    }

    // A map with federal states shows the stored state, but the country while a postal code
    // is searched.
    search->geoStreets = true;
    // This item carries its state and, as its parent, Germany, so either text can be made from the
    // one stored chain.
    StoreLastCountry(c.state);
    for (int kind : {1, 2}) {
        manager->AddSearch(six::RefCntPtr<CSearchResultModel>(new KindModel(kind)));
        CInACitySearchStateFormatter formatter(false, true);
        SearchDialogSettings record;
        EXPECT_TRUE(formatter.GetData(record));
        EXPECT_EQ(ToWString(record.countryText), kind == 1 ? L"TH\u00dcRINGEN" : L"DE");
    }
}

TEST_F(PoiDialogTest, SearchStateInfoButtonAndNoCurrentSearch)
{
    manager->SetSelectedResult(c.subcategory);
    CInACitySearchStateFormatter city(false, true);
    SearchDialogSettings record;
    // With no search added there is nothing to show: the call returns false and the record stays
    // as it was created.
    EXPECT_FALSE(city.GetData(record));
    EXPECT_EQ(Describe(record), kFresh);

    // The info button follows the result count, except where the kind enables it.
    for (int kind : {12, 9}) {
        SCOPED_TRACE(kind);
        // The plain pointer stays usable because the manager holds the model once it has been
        // added.
        auto* model = new KindModel(kind);
        manager->AddSearch(six::RefCntPtr<CSearchResultModel>(model));
        model->Reset();
        const FormatterEntryData data;
        model->AddResult(Named(kResultPoi, L"Inn"), &data);
        ASSERT_EQ(model->GetResultCount(), 1);
        SearchDialogSettings filled;
        // Preset to the opposite of what is expected, so the formatter must write the value in
        // both rounds: with one result, kind 12 turns true into false and kind 9 turns false into
        // true.
        filled.infoEnabled = kind == 12;
        EXPECT_TRUE(city.GetData(filled));
        EXPECT_EQ(filled.infoEnabled, kind == 9);
    }
}
