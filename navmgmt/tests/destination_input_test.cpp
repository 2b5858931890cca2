// The destination input dialog in its normal and street-first forms: rebuilt from the selected
// result (the place notice 761, the region notice 682, the house numbers flag) and described
// while a search runs in one of its lines.
#include <gtest/gtest.h>

#include <algorithm>

#include "appcore/dialog_history.h"
#include "extcomp/gui/core/gui_command_handler.h"

#include "navmgmt/search/destination_input_formatter.h"
#include "navmgmt/search/search_models.h"
#include "navmgmt/tests/poi_search_fixture.h"

namespace {

// A place whose payload asks for the notice (attribute 13 at 0), at a position.
ResultItemPtr NoticePlace(const wchar_t* name, const ResultItemPtr& country, float lon, float lat)
{
    ResultItemPtr place = Named(kResultCity, name, country);
    AsResultItemImpl(place)->Values().SetNumber(13, 0);
    AsResultItemImpl(place)->Values().SetPoint(ResultAttributePosition, lon, lat);
    return place;
}

// Members are initialised in the order of their declaration, so each parent must stand above the
// items that name it. The deepest chain runs from point through number, street, town and state to
// de. Here street is a kResultObject item and road a kResultStreet item, which lets the tests
// reach both ways of finding the street's name.
struct Chains {
    ResultItemPtr de = Country(L"DE", L"Germany");
    ResultItemPtr at = Country(L"AT", L"Austria");
    ResultItemPtr state = State(L"bayern", de);
    ResultItemPtr town = Named(kResultCity, L"Town", state);
    ResultItemPtr street = Named(kResultObject, L"Main Street", town);
    ResultItemPtr road = Named(kResultStreet, L"High Road", town);
    ResultItemPtr number = Named(kResultHouseNumber, L"12", street);
    ResultItemPtr point = Named(kResultAddressPoint, L"Rear", number);
    ResultItemPtr crossing = Named(kResultCrossing, L"Elm Corner", street);
};

// A current search of a kind; results as the test adds them.
class KindModel : public CSearchResultModel {
public:
    // The base gets an empty text and 0, since the formatters under test are steered by the kind
    // and by the results that a test adds by hand.
    explicit KindModel(int kind) : CSearchResultModel(L"", 0), kind_(kind) {}
    int GetKind() override { return kind_; }

private:
    int kind_;
};

class DestinationInputTest : public PoiSearchTest {
protected:
    DestinationInputTest()
    {
        // Both dialog formatters keep values for the whole process, such as the notice already
        // shown and the house numbers flag. They are reset before and after each test, so the
        // outcome does not depend on the order in which tests run.
        CDestinationInputDlgFormatter::ResetProcessValuesForTesting();
        CStreetFirstInputDlgFormatter::ResetProcessValuesForTesting();
        lists->chains["C"] = {c.de};
        const auto history = CDialogHistory::Instance();
        // Registers handle 77 for the dialog at the current history index, or at index 0 when
        // there is no history. The notice tests expect exactly this handle in the refill that
        // their button causes.
        kit.frame->dialogHandles[history ? history->GetCurrentIndex() : 0] = 77;
    }
    ~DestinationInputTest() override
    {
        CDestinationInputDlgFormatter::ResetProcessValuesForTesting();
        CStreetFirstInputDlgFormatter::ResetProcessValuesForTesting();
    }
    // Fills a fresh record each time, so nothing in the returned text can be left over from an
    // earlier call. The text starts with the focus (f), a further value (s), the info button (i)
    // and six flags (o), followed by the country text and the lines, parted by bars. A line that
    // was never filled reads "*", as in an untouched record.
    std::string Fill(CNavSearchItemRequester& formatter, bool expected = true)
    {
        SearchDialogSettings record;
        EXPECT_EQ(formatter.GetData(record), expected);
        return Describe(record);
    }
    // Counts exact matches over the whole test, since the call list is not cleared in between;
    // expected numbers are therefore running totals.
    size_t Notices(const std::string& call)
    {
        return static_cast<size_t>(std::count(kit.requesters->calls.begin(), kit.requesters->calls.end(), call));
    }
    Chains c;
};

} // namespace

// The normal form by the selection's top type, on the first call after construction and later.
TEST_F(DestinationInputTest, NormalFormByTopType)
{
    const ResultItemPtr postcode = Named(kResultFullPostcode, L"80331", c.de);
    const ResultItemPtr place = Named(kResultPlace, L"Oldtown", c.de, L"Oldtown centre");
    const ResultItemPtr poi = Named(kResultPoi, L"Inn", c.town);
    const ResultItemPtr noticePlace = NoticePlace(L"Hamlet", c.de, 11.5f, 48.1f);
    const ResultItemPtr numbers[] = {Named(kResultHouseNumber, L"1")};
    struct Case {
        const char* name;
        ResultItemPtr selected;
        bool houseNumbers;
        std::string first;
        std::string later;
    };
    // The two texts belong to the first and second call on one formatter. For a place the first
    // call leaves the focus at 3 and the second moves it on to 4; a postal code or a place with
    // the notice goes from 3 to 8. From the street downwards both calls agree.
    const Case cases[] = {
        {"country", c.de, false, "f3 s2 i0 o111111 DE | |* |* |* |", "f3 s2 i0 o111111 DE | |* |* |* |"},
        {"federal state", c.state, false, "f3 s2 i0 o111111 DE | |* |* |* |", "f3 s2 i0 o111111 DE | |* |* |* |"},
        {"postal code", postcode, false, "f3 s0 i0 o000111 DE |80331 |* |* |* |",
         "f8 s0 i0 o000111 DE |80331 |* |* |* |"},
        {"place with its notice", noticePlace, false, "f3 s0 i0 o000111 DE |Hamlet |* |* |* |",
         "f8 s0 i0 o000111 DE |Hamlet |* |* |* |"},
        {"place", c.town, false, "f3 s1 i0 o000111 DE |Town | |* |* |", "f4 s1 i0 o000111 DE |Town | |* |* |"},
        {"type-5 place shows its text", place, false, "f3 s1 i0 o000111 DE |Oldtown centre | |* |* |",
         "f4 s1 i0 o000111 DE |Oldtown centre | |* |* |"},
        {"POI", poi, false, "f8 s0 i0 o000111 DE |Town |Inn@115 |* |* |", "f8 s0 i0 o000111 DE |Town |Inn@115 |* |* |"},
        {"street without house numbers", c.street, false, "f6 s1 i0 o000111 DE |Town |Main Street |* | |",
         "f6 s1 i0 o000111 DE |Town |Main Street |* | |"},
        {"street with house numbers", c.street, true, "f5 s1 i0 o000111 DE |Town |Main Street | | |",
         "f5 s1 i0 o000111 DE |Town |Main Street | | |"},
        {"type-9 street when type 8 is missing", c.road, false, "f6 s1 i0 o000111 DE |Town |High Road |* | |",
         "f6 s1 i0 o000111 DE |Town |High Road |* | |"},
        {"house number", c.number, true, "f8 s0 i0 o000111 DE |Town |Main Street |12 | |",
         "f8 s0 i0 o000111 DE |Town |Main Street |12 | |"},
        {"address point", c.point, true, "f8 s0 i0 o000111 DE |Town |Main Street |12 | |",
         "f8 s0 i0 o000111 DE |Town |Main Street |12 | |"},
        {"crossing", c.crossing, false, "f8 s0 i0 o000111 DE |Town |Main Street |* |Elm Corner |",
         "f8 s0 i0 o000111 DE |Town |Main Street |* |Elm Corner |"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        manager->SetSelectedResult(k.selected);
        // The list "F" answers the question whether the street has house numbers. One entry opens
        // the number line and gives focus 5; an empty list leaves that line at "*" and gives focus
        // 6.
        lists->chains["F"] = k.houseNumbers ? std::vector<ResultItemPtr>{numbers[0]} : std::vector<ResultItemPtr>{};
        CDestinationInputDlgFormatter formatter(true, true);
        EXPECT_EQ(Fill(formatter), k.first);
        EXPECT_EQ(Fill(formatter), k.later);
        // Without the focus byte the focus is never written.
        CDestinationInputDlgFormatter quiet(true, false);
        EXPECT_EQ(Fill(quiet).substr(0, 3), "f0 ");
    }

    // A top type the form cannot show.
    manager->SetSelectedResult(Named(kResultPosition, L"Spot", c.town));
    // The selected item's own type decides, not its parents: the town above the position could be
    // shown, yet GetData returns false.
    CDestinationInputDlgFormatter formatter(false, true);
    Fill(formatter, false);
}

TEST_F(DestinationInputTest, NormalFormCompletesTheCountry)
{
    // Two countries: the user picks from the list, nothing else is filled.
    lists->chains["C"] = {c.de, c.at};
    CDestinationInputDlgFormatter formatter(true, true);
    // With two candidates the form cannot choose, so it asks for the list and leaves the lines
    // unfilled. The selection has to stay empty as well, which the next check covers.
    EXPECT_EQ(Fill(formatter), "f2 s2 i1 list o111111  |* |* |* |* |");
    EXPECT_FALSE(manager->GetSelectedResult());

    // One country becomes the selected result and the last country (kept on maps with regions).
    search->geoStreets = true;
    lists->chains["C"] = {c.de};
    // The same formatter is filled again and now finds a single country, which it selects by
    // itself. The text stays "DE" although geoStreets is on, because this chain holds no federal
    // state.
    EXPECT_EQ(Fill(formatter), "f3 s2 i0 o111111 DE | |* |* |* |");
    EXPECT_EQ(manager->GetSelectedResult().Get(), c.de.Get());
    ResultItemPtr last;
    ASSERT_TRUE(manager->GetLastCountryFederalState(last));
    EXPECT_EQ(Narrow(CTextString(last->GetName())), "Germany");
}

// Just the last place that raised the notice is remembered, not every place seen. Hamlet twice in
// a row counts once, but Hamlet after Village counts again, which makes three. The town carries no
// notice and clears the memory, so the next Hamlet is the fourth.
TEST_F(DestinationInputTest, PlaceNoticeOncePerPlacePosition)
{
    const ResultItemPtr hamlet = NoticePlace(L"Hamlet", c.de, 11.5f, 48.1f);
    const ResultItemPtr village = NoticePlace(L"Village", c.de, 12.0f, 47.5f);
    const struct {
        ResultItemPtr selected;
        size_t notices; // in all so far
    } steps[] = {
        {hamlet, 1},
        {hamlet, 1},
        {village, 2},
        {hamlet, 3},
        // A place without the notice forgets the last one.
        {c.town, 3},
        {hamlet, 4},
    };
    CDestinationInputDlgFormatter formatter(false, true);
    // One formatter serves all steps, and the selection has to be set before each fill because
    // GetData reads it from the manager.
    for (const auto& step : steps) {
        manager->SetSelectedResult(step.selected);
        Fill(formatter);
        EXPECT_EQ(Notices("message T761|T116"), step.notices) << Narrow(CTextString(step.selected->GetName()));
    }
    // The button fills the dialog now shown again.
    ASSERT_NE(kit.requesters->commands.back(), nullptr);
    // Runs the command that was handed over with the last notice, as pressing its button would.
    // The queue must be pumped before the refill can be seen.
    kit.Handler().AddCommand(kit.requesters->commands.back());
    kit.Pump();
    EXPECT_EQ(kit.frame->refills, (std::vector<std::pair<int32_t, int32_t>>{{77, 0}}));
}

TEST_F(DestinationInputTest, CountryTextByAddressFormat)
{
    // The town's chain holds both a federal state and a country, so geoStreets alone decides which
    // of them is shown. The prefix before the country text has 17 characters; "DE " brings it to
    // 20 and "BAYERN " to 24, which are the lengths compared below.
    manager->SetSelectedResult(c.town);
    CDestinationInputDlgFormatter formatter(false, true);
    search->geoStreets = false;
    EXPECT_EQ(Fill(formatter).substr(0, 20), "f4 s1 i0 o000111 DE ");
    search->geoStreets = true;
    EXPECT_EQ(Fill(formatter).substr(0, 24), "f4 s1 i0 o000111 BAYERN ");
}

// The street-first form without a region: the country list, and the notice 682 never on the
// process's first call and once at most, only while no list entry is selected.
TEST_F(DestinationInputTest, StreetFirstWithoutRegion)
{
    // This chain goes from street to city to country without a federal state, so the form has no
    // region to start from and falls back to the country list.
    manager->SetSelectedResult(Named(kResultStreet, L"High Road", Named(kResultCity, L"Town", c.de)));
    // The first call never shows the notice, even with index 0. The second is held back by index
    // 3, which does not use the notice up: the third call, back at index 0, shows it. Later calls
    // add nothing.
    const struct {
        int32_t selectedIndex;
        size_t notices;
    } steps[] = {{0, 0}, {3, 0}, {0, 1}, {0, 1}, {0, 1}};
    for (const auto& step : steps) {
        manager->SetSelectedIndex(step.selectedIndex);
        // A new formatter for each step proves that the count of calls and the notice already
        // shown live in the process and not in the object.
        CStreetFirstInputDlgFormatter formatter(true, true);
        EXPECT_EQ(Fill(formatter), "f7 s2 i1 list o111111  |* |* |* |* |");
        EXPECT_EQ(Notices("message T682|T371"), step.notices);
    }
    manager->SetSelectedIndex(0);
    kit.Handler().AddCommand(kit.requesters->commands.back());
    kit.Pump();
    EXPECT_EQ(kit.frame->refills, (std::vector<std::pair<int32_t, int32_t>>{{77, 0}}));
}

// The street-first form's steps once a region is known, with and without house numbers.
TEST_F(DestinationInputTest, StreetFirstSteps)
{
    // These chains hang numbers and crossings below kResultStreet items. The ones named bare have
    // a region but no city or place above the street, so the same step can be compared with and
    // without a place.
    const ResultItemPtr village = Named(kResultPlace, L"Village", c.state, L"Village text");
    const ResultItemPtr road = Named(kResultStreet, L"High Road", c.town);
    const ResultItemPtr complete = Named(kResultStreet, L"Lane", c.town);
    AsResultItemImpl(complete)->Values().SetNumber(11, 1);
    const ResultItemPtr bareRoad = Named(kResultStreet, L"Ring", c.state);
    const ResultItemPtr number = Named(kResultHouseNumber, L"7", road);
    const ResultItemPtr point = Named(kResultAddressPoint, L"Rear", number);
    const ResultItemPtr crossing = Named(kResultCrossing, L"Elm Corner", road);
    const ResultItemPtr bareNumber = Named(kResultHouseNumber, L"7", bareRoad);
    const ResultItemPtr barePoint = Named(kResultAddressPoint, L"Rear", bareNumber);
    const ResultItemPtr bareCrossing = Named(kResultCrossing, L"Elm Corner", bareRoad);
    const ResultItemPtr villageCrossing =
        Named(kResultCrossing, L"Mill Corner", Named(kResultStreet, L"Mill Road", village));
    struct Case {
        const char* name;
        ResultItemPtr selected;
        bool houseNumbers;
        std::string expected;
        bool flag; // the house numbers flag afterwards
    };
    // The lines read region, street, house number, crossing and place. A crossing needs a place to
    // finish: with one it gives f8 s0, without one f6 s2. An address point finishes with focus 8
    // either way, and its line joins number and name to "7 Rear". A house number stays at focus 6
    // in both cases.
    const Case cases[] = {
        {"region", c.state, false, "f3 s2 i0 o111111 BAYERN | |* |* |* |", false},
        {"street without house numbers", road, false, "f5 s2 i0 o111111 BAYERN |High Road |* | |Town |", false},
        {"street with house numbers", road, true, "f4 s2 i0 o111111 BAYERN |High Road | | |Town |", true},
        {"street complete (attribute 11 at 1)", complete, false, "f5 s1 i0 o000111 BAYERN |Lane |* | |Town |", false},
        {"crossing with a place", crossing, false, "f8 s0 i0 o000111 BAYERN |High Road |* |Elm Corner |Town |", false},
        {"crossing with a type-5 place", villageCrossing, false,
         "f8 s0 i0 o000111 BAYERN |Mill Road |* |Mill Corner |Village text |", false},
        {"crossing without a place", bareCrossing, false, "f6 s2 i0 o111111 BAYERN |Ring |* |Elm Corner | |", false},
        {"house number with a place", number, true, "f6 s2 i0 o111111 BAYERN |High Road |7 | |Town |", true},
        {"house number without a place", bareNumber, true, "f6 s2 i0 o111111 BAYERN |Ring |7 | | |", true},
        {"address point with a place", point, true, "f8 s0 i0 o000111 BAYERN |High Road |7 Rear | |Town |", true},
        {"address point without a place", barePoint, true, "f8 s0 i0 o000111 BAYERN |Ring |7 Rear | | |", true},
    };
    search->geoStreets = true;
    const ResultItemPtr numbers[] = {Named(kResultHouseNumber, L"1")};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        manager->SetSelectedResult(k.selected);
        lists->chains["F"] = k.houseNumbers ? std::vector<ResultItemPtr>{numbers[0]} : std::vector<ResultItemPtr>{};
        CStreetFirstInputDlgFormatter formatter(true, true);
        SearchDialogSettings record;
        EXPECT_TRUE(formatter.GetData(record));
        EXPECT_EQ(Describe(record), k.expected);
        // The flag is read through a static function after GetData, because the search-state
        // formatter depends on what the dialog's last run left there.
        EXPECT_EQ(CStreetFirstInputDlgFormatter::StreetHasHouseNumbers(), k.flag);
        // Line 4's last word: 0 only without a place and without a current search.
        const bool placeless =
            !FindResultItemOfType(k.selected, kResultCity) && !FindResultItemOfType(k.selected, kResultPlace);
        const int32_t top = k.selected->GetType();
        // The region step has no place either but keeps -1, so the missing place counts just for
        // the steps after the street. The bare crossing, number and address point are the cases in
        // the table that expect 0.
        const bool laterSteps = top != kResultFederalState && top != kResultStreet;
        EXPECT_EQ(record.Line(4).secondWord, laterSteps && placeless ? 0 : -1);
    }

    // The focus 8 of the crossing and address point steps comes without the focus byte too.
    manager->SetSelectedResult(point);
    // The second argument is the focus byte. The address point writes focus 8 regardless, while
    // the house number below leaves the record's default of 0.
    CStreetFirstInputDlgFormatter quiet(false, false);
    EXPECT_EQ(Fill(quiet).substr(0, 3), "f8 ");
    // Without the focus byte line 4's last word is not written either.
    manager->SetSelectedResult(bareNumber);
    EXPECT_EQ(Fill(quiet).substr(0, 3), "f0 ");
    SearchDialogSettings record;
    EXPECT_TRUE(quiet.GetData(record));
    EXPECT_EQ(record.Line(4).secondWord, -1);

    // With a current search the last word keeps its default.
    manager->SetSelectedResult(bareNumber);
    // Any current search is enough here. The selection is the same bare house number that gave 0
    // in the table above, so the search alone accounts for the -1.
    manager->AddSearch(six::RefCntPtr<CSearchResultModel>(new KindModel(kSearchKindHouseNumber)));
    CStreetFirstInputDlgFormatter searching(false, true);
    SearchDialogSettings during;
    EXPECT_TRUE(searching.GetData(during));
    EXPECT_EQ(during.Line(4).secondWord, -1);

    // A top type the form cannot show.
    manager->SetSelectedResult(Named(kResultPoi, L"Inn", c.town));
    Fill(searching, false);
}

// The search-state tables of both forms.
TEST_F(DestinationInputTest, SearchStateByFormAndKind)
{
    const ResultItemPtr road = Named(kResultStreet, L"High Road", c.town);
    const ResultItemPtr point = Named(kResultAddressPoint, L"Rear", Named(kResultHouseNumber, L"7", road));
    const ResultItemPtr crossing = Named(kResultCrossing, L"Elm Corner", road);
    const ResultItemPtr bare = Named(kResultHouseNumber, L"9", Named(kResultStreet, L"Ring", c.de));
    struct Case {
        bool streetFirst;
        int kind;
        ResultItemPtr selected;
        bool houseNumbers;
        std::string expected;
    };
    // The mark ">" stands on the line in which the search runs. Kind 3, for example, puts it on
    // the second line of the normal form, after the town, but on the first line of the
    // street-first form, where the street comes first. Kind 0 marks the last field instead, and
    // kind 9 marks nothing and leaves the lines unfilled.
    const Case cases[] = {
        {false, 0, c.number, false, "f0 s2 i1 o111111 DE |* |* |* |* |>"},
        {false, 1, c.number, false, "f0 s2 i1 o111111 DE |> |* |* |* |"},
        {false, 2, c.number, false, "f0 s2 i1 o111111 DE |> |* |* |* |"},
        {false, 3, c.number, false, "f0 s2 i1 o111111 DE |Town |> |* |* |"},
        {false, 4, c.number, false, "f0 s2 i1 o111111 DE |Town |Main Street |> |* |"},
        {false, 4, road, false, "f0 s2 i1 o111111 DE |Town |High Road |> |* |"},
        {false, 7, c.crossing, false, "f0 s2 i1 o111111 DE |Town |Main Street |* |> |"},
        {false, 9, c.number, false, "f0 s2 i1 o111111 DE |* |* |* |* |"},
        {true, 0, point, false, "f0 s2 i1 o111111 DE |* |* |* |* |>"},
        {true, 1, point, true, "f0 s2 i1 o111111 DE |High Road |7 Rear | |> |"},
        {true, 1, crossing, false, "f0 s2 i1 o111111 DE |High Road |* |Elm Corner |> |"},
        {true, 3, point, false, "f0 s2 i1 o111111 DE |> |* |* |* |"},
        {true, 4, point, false, "f0 s2 i1 o111111 DE |High Road |> |* |Town* |"},
        {true, 5, bare, false, "f0 s2 i1 o111111 DE |Ring |> |* |* |"},
        {true, 7, crossing, false, "f0 s2 i1 o111111 DE |High Road |* |> |Town* |"},
        {true, 7, crossing, true, "f0 s2 i1 o111111 DE |High Road | |> |Town* |"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.streetFirst ? "street-first" : "normal") + " kind " + std::to_string(k.kind));
        // The house numbers flag is the street-first dialog formatter's, set by its last run.
        search->geoStreets = true;
        // The flag cannot be set directly, so the real dialog formatter is run once per case. It
        // needs geoStreets on and a street selected, as otherwise it would not reach the step that
        // looks at the list "F".
        lists->chains["F"] =
            k.houseNumbers ? std::vector<ResultItemPtr>{Named(kResultHouseNumber, L"1")} : std::vector<ResultItemPtr>{};
        manager->SetSelectedResult(road);
        CStreetFirstInputDlgFormatter dialog(false, true);
        SearchDialogSettings ignored;
        dialog.GetData(ignored);
        // Stops the test at once if the preparation failed, since the expected texts below would
        // then mean nothing. The flag shows in the last two crossing cases: the number line reads
        // "*" without house numbers and is blank with them.
        ASSERT_EQ(CStreetFirstInputDlgFormatter::StreetHasHouseNumbers(), k.houseNumbers);
        search->geoStreets = k.streetFirst && k.kind == 1; // flag 2 for the address point's text

        manager->SetSelectedResult(k.selected);
        // The newly added search becomes the current one, in place of the search left from the
        // previous case. It must be added after the preparation above, so that the formatter under
        // test sees this case's kind.
        manager->AddSearch(six::RefCntPtr<CSearchResultModel>(new KindModel(k.kind)));
        std::unique_ptr<CNavSearchItemRequester> formatter;
        if (k.streetFirst)
            formatter = std::make_unique<CStreetFirstInputFormatter>(false, true);
        else
            formatter = std::make_unique<CDestinationInputFormatter>(false, true);
        SearchDialogSettings record;
        EXPECT_TRUE(formatter->GetData(record));
        std::string text = Describe(record);
        // Brings the two street-first cases of kind 1 to the same "DE" as the rest of the table.
        // If the region's text were missing, find would return npos and replace would throw
        // std::out_of_range.
        if (search->geoStreets) // the region's text takes the country's place
            text.replace(text.find("BAYERN"), 6, "DE");
        EXPECT_EQ(text, k.expected);
    }
}

TEST_F(DestinationInputTest, SearchStateWithoutSearchSelectionOrKind)
{
    CDestinationInputFormatter normal(false, true);
    CStreetFirstInputFormatter streetFirst(false, true);
    CNavSearchItemRequester* const forms[] = {&normal, &streetFirst};
    manager->SetSelectedResult(c.street);
    // No current search: false and the record untouched.
    for (CNavSearchItemRequester* formatter : forms) {
        SearchDialogSettings untouched;
        // Both values differ from what the formatters write when a search exists, focus 0 and the
        // info button on, so even a partial write before the return of false would show up.
        untouched.focus = 5;
        untouched.infoEnabled = false;
        EXPECT_FALSE(formatter->GetData(untouched));
        EXPECT_EQ(Describe(untouched), "f5 s2 i0 o111111  |* |* |* |* |*");
    }

    // Kind -1, or no selection: only the common fields.
    manager->AddSearch(six::RefCntPtr<CSearchResultModel>(new KindModel(-1)));
    for (CNavSearchItemRequester* formatter : forms)
        EXPECT_EQ(Fill(*formatter), "f0 s2 i1 o111111  |* |* |* |* |");
    manager->AddSearch(six::RefCntPtr<CSearchResultModel>(new KindModel(3)));
    manager->SetSelectedResult(ResultItemPtr());
    for (CNavSearchItemRequester* formatter : forms)
        EXPECT_EQ(Fill(*formatter), "f0 s2 i1 o111111  |* |* |* |* |");

    // The info button goes off with the first result.
    manager->SetSelectedResult(c.street);
    // The raw pointer is kept beside the counted one so that a result can be added later, while
    // the manager holds the model as its current search.
    auto* model = new KindModel(3);
    manager->AddSearch(six::RefCntPtr<CSearchResultModel>(model));
    for (CNavSearchItemRequester* formatter : forms)
        EXPECT_EQ(Fill(*formatter).substr(0, 8), "f0 s2 i1");
    model->Reset();
    const FormatterEntryData data;
    // One result is enough to turn i1 into i0 in both forms; the kind and the selection stay the
    // same between the two checks.
    model->AddResult(Named(kResultStreet, L"Ring"), &data);
    for (CNavSearchItemRequester* formatter : forms)
        EXPECT_EQ(Fill(*formatter).substr(0, 8), "f0 s2 i0");
}

TEST_F(DestinationInputTest, PostalCodeSearchKeepsTheCountryText)
{
    search->geoStreets = true;
    manager->SetSelectedResult(c.town);
    // Both kinds run with the same town and with geoStreets on, so the kind alone makes the
    // difference: 1 gives the region's text and 2 the country's.
    for (int kind : {1, 2}) {
        manager->AddSearch(six::RefCntPtr<CSearchResultModel>(new KindModel(kind)));
        CDestinationInputFormatter formatter(false, true);
        SearchDialogSettings record;
        EXPECT_TRUE(formatter.GetData(record));
        EXPECT_EQ(ToWString(record.countryText), kind == 1 ? L"BAYERN" : L"DE");
    }
}
