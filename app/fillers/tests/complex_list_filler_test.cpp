// The search result list filler as scripted runs against a complex search list compiled from
// its dialog record: control records, new result sets, the matched letters, the placeholder
// for more results, and when the list opens.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/controls/complex_list.h"
#include "app/controls/db_text_field.h"
#include "app/controls/scrollable_list.h"
#include "app/controls/search_commands.h"
#include "app/controls/search_input_field.h"
#include "app/fillers/complex_list_filler_cmd.h"
#include "app/fillers/tests/support/filler_test_kit.h"
#include "app/fillers/tests/support/list_filler_kit.h"
#include "extcomp/gui/core/gui_event.h"
#include "extcomp/gui/core/gui_image.h"
#include "extcomp/gui/core/gui_text.h"
#include "navmgmt/search/search_control_cmds.h"

namespace {

// Results are numbered upwards from the group value, so kGroupA + 1 is 0x10000001 and kGroupB + 1
// is 0x20000001. Both groups stay below 0x80000000, so a handle keeps its value when it is
// compared as int32_t.
constexpr uint32_t kGroupA = 0x10000000u; // handles of one search's group
constexpr uint32_t kGroupB = 0x20000000u;

std::string Text(CNavSearchInputField* line)
{
    // A missing line or missing content reads as an empty text, so a check for "" does not tell an
    // absent line from an empty one.
    return line && line->GetContent() ? line->GetContent()->GetText().GetData() : "";
}

class ComplexListFillerTest : public ::testing::Test {
protected:
    CNavComplexList* Make(const ComplexListOptions& options = {})
    {
        // The old dialog is destroyed before the new one is built. Assigning the new one directly
        // would construct it while the old one, with the same list id, still exists.
        dialog.reset();
        dialog = std::make_unique<ComplexListDialog>(options);
        // If the dialog yields no list, what was traced while it was built becomes the failure
        // messages. The null is still returned, so the calling test goes on with it.
        if (!dialog->list)
            for (const std::string& t : kit.trace.texts)
                ADD_FAILURE() << t;
        return dialog->list;
    }
    // A filler kept by the handler between runs, as the hub keeps the subscribed one.
    CComplexListFillerCmd* Filler(ScriptedListFormatter* formatter)
    {
        // The filler owns the formatter through the unique_ptr, while the test keeps the raw
        // pointer to script more records between runs. That pointer is valid as long as the filler
        // is.
        auto* filler = new CComplexListFillerCmd(ui::ObjectId(ComplexListDialog::kListId),
                                                 std::unique_ptr<BaseComplexListFormatter>(formatter));
        filler->SetPersistent(true);
        return filler;
    }
    void Run(CComplexListFillerCmd* filler)
    {
        // The same filler may be posted again and again because it is persistent; its formatter
        // goes on with the next scripted record.
        kit.Post(filler);
        kit.Pass();
    }
    std::vector<std::string> EntryTexts(CNavComplexList* list)
    {
        std::vector<std::string> texts;
        CNavScrollableList* results = list->GetList();
        for (int32_t i = 0; i < results->GetEntryCount(); ++i)
            texts.push_back(Text(static_cast<CNavExtended3LineTextField*>(results->GetEntry(i))->GetLine(0)));
        return texts;
    }
    CNavSearchInputField* LastEntryLine(CNavComplexList* list)
    {
        CNavScrollableList* results = list->GetList();
        return static_cast<CNavExtended3LineTextField*>(results->GetEntry(results->GetEntryCount() - 1))->GetLine(0);
    }

    // Members are destroyed in reverse order, so the dialog goes first and the kit still exists
    // while its controls are torn down. Swapping the two declarations would reverse that.
    FillerTestKit kit;
    std::unique_ptr<ComplexListDialog> dialog;
};

TEST_F(ComplexListFillerTest, ResetRecordEmptiesTheListAndClearsTheHeaderHandleAndIconAndReadsNoFurther)
{
    CNavComplexList* list = Make();
    auto* formatter = new ScriptedListFormatter();
    // The script holds three runs: the two results with EndRecord(false), then EndRecord(true)
    // alone, then the result of another group.
    formatter->Then(ListEntry(kGroupA + 1, true, "Berlin", "DE", 77, {0}))
        .Then(ListEntry(kGroupA + 2, false, "Bern", "CH", 77, {0}))
        .Then(EndRecord(false))
        .Then(EndRecord(true))
        .Then(ListEntry(kGroupB + 1, true, "Bonn", "DE"));
    CComplexListFillerCmd* filler = Filler(formatter);
    Run(filler);
    CNavExtended3LineTextField* header = list->GetHeader();
    ASSERT_EQ(list->GetInputLineIndex(), 0);
    ASSERT_EQ(header->GetData(), static_cast<int32_t>(kGroupA + 1));
    ASSERT_EQ(header->GetIcon()->GetImage(), 77);
    // While an icon is shown the text starts at a different x than the icon. After the reset both
    // lines must start at the icon's own x, so this check makes sure that the later one can fail.
    ASSERT_NE(header->GetLine(0)->GetX(), header->GetIcon()->GetX());

    // This run takes a single record, EndRecord(true). With the three of the first run that makes
    // four calls to the formatter; a fifth would mean that it had read on into the next result.
    Run(filler);
    // Closed at once, nothing in view.
    EXPECT_EQ(list->GetList()->GetFirstVisibleIndex(), -1);
    EXPECT_FALSE(list->IsExpanded());
    EXPECT_EQ(header->GetData(), 0);
    EXPECT_EQ(Text(header->GetLine(1)), "");
    EXPECT_EQ(header->GetIcon()->GetImage(), 0);
    EXPECT_EQ(header->GetLine(0)->GetX(), header->GetIcon()->GetX());
    EXPECT_EQ(header->GetLine(1)->GetX(), header->GetIcon()->GetX());
    // The shown result's search is removed; the list was emptied without stopping the search.
    EXPECT_EQ(kit.WaitingOf<CRemoveSearchCmd>().size(), 1u);
    EXPECT_TRUE(kit.WaitingOf<NavigationManagement::CStopCurSearchCmd>().empty());
    // The record after the control record waits for the next run.
    EXPECT_EQ(formatter->probe->calls, 4);
    // The record left behind is still delivered, and it fills the list that was emptied before.
    Run(filler);
    EXPECT_EQ(EntryTexts(list), (std::vector<std::string>{"Bonn"}));
}

// The number of lines the list is made with, the number of results before the end record, and
// whether the list has to be closed after it.
struct EndCase {
    int32_t lines;
    int32_t results;
    bool closed;
};
class ComplexListFillerEndTest : public ComplexListFillerTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ComplexListFillerEndTest, EndRecordClosesOnlyALoneResultOfATwoLineList)
{
    const EndCase& c = GetParam();
    // The second option is the minimum length for opening and the first the number of lines, which
    // is what this test varies.
    CNavComplexList* list = Make({c.lines, 1, 20});
    auto* formatter = new ScriptedListFormatter();
    for (int32_t i = 0; i < c.results; ++i)
        formatter->Then(ListEntry(kGroupA + 1 + i, i == 0, "R" + std::to_string(i)));
    formatter->Then(EndRecord(false));
    Run(Filler(formatter));
    // A first visible index of -1 means that nothing is in view, which is how a closed list shows
    // here.
    EXPECT_EQ(list->GetList()->GetFirstVisibleIndex() == -1, c.closed);
}

// Two lines with one result close, since the header already shows that result. A second result
// keeps the two-line list in view, and a three-line list stays in view even with one.
INSTANTIATE_TEST_SUITE_P(LinesAndResults, ComplexListFillerEndTest,
                         ::testing::Values(EndCase{2, 1, true}, EndCase{2, 2, false}, EndCase{3, 1, false}));

TEST_F(ComplexListFillerTest, NewResultSetReplacesThePreviousOneBeforeItsFirstEntry)
{
    CNavComplexList* list = Make();
    auto* formatter = new ScriptedListFormatter();
    // The first entry of either set is given true and the following ones false. Hanau differs from
    // the set before it both in that flag and in its group, so the test does not tell which of the
    // two causes the replacement.
    formatter->Then(ListEntry(kGroupA + 1, true, "Hamburg"))
        .Then(ListEntry(kGroupA + 2, false, "Hameln"))
        .Then(EndRecord(false))
        .Then(ListEntry(kGroupB + 1, true, "Hanau"))
        .Then(ListEntry(kGroupB + 2, false, "Hannover"));
    CComplexListFillerCmd* filler = Filler(formatter);
    Run(filler);
    ASSERT_EQ(EntryTexts(list), (std::vector<std::string>{"Hamburg", "Hameln"}));
    // No reset record comes between the sets, so it is the arrival of Hanau itself that has to
    // empty the list. Otherwise four entries would be found.
    Run(filler);
    EXPECT_EQ(EntryTexts(list), (std::vector<std::string>{"Hanau", "Hannover"}));
    EXPECT_EQ(list->GetHeader()->GetData(), static_cast<int32_t>(kGroupB + 1));
    // The shown result's search, then the list's own removal of its first entry's.
    EXPECT_EQ(kit.WaitingOf<CRemoveSearchCmd>().size(), 2u);
}

TEST(ComplexListFillerMatch, RangeRunsFromTheFirstMatchedCharacterToTheNextUnmatchedOne)
{
    // begin is the first matched character and end the one after the last of that run, so bits 2,
    // 3 and 4 give 2 to 5. Without a match both are 0. The text's length bounds the search: bits 5
    // and 6 do not count in a text of three characters, and bits 3 to 5 of six end at 6.
    struct Case {
        const char* name;
        int32_t length;
        std::vector<uint32_t> bits;
        int32_t begin, end;
    } cases[] = {
        {"none", 6, {}, 0, 0},
        {"2 to 4 of six", 6, {2, 3, 4}, 2, 5},
        {"to the end", 6, {3, 4, 5}, 3, 6},
        {"first run only", 6, {1, 3, 4}, 1, 2},
        {"bits past the text", 3, {5, 6}, 0, 0},
        // Character 260 is bit 4: the index wraps modulo 256.
        {"wraps at 256", 300, {4}, 4, 5},
        {"wrapped bit matches again", 300, {255, 0}, 0, 1},
    };
    for (const Case& c : cases) {
        FormatterEntryData mask;
        for (uint32_t bit : c.bits)
            mask.Set(bit);
        // No case expects -1, so an output that MatchedRange leaves unwritten fails the
        // comparison.
        int32_t begin = -1;
        int32_t end = -1;
        CComplexListFillerCmd::MatchedRange(mask, c.length, begin, end);
        EXPECT_EQ(begin, c.begin) << c.name;
        EXPECT_EQ(end, c.end) << c.name;
    }
}

TEST_F(ComplexListFillerTest, EachEntryKeepsItsMatchedRangeAndTheHeaderShowsTheFirst)
{
    CNavComplexList* list = Make();
    auto* formatter = new ScriptedListFormatter();
    // The three texts are the same, so the ranges can differ only through the matched bits of each
    // record.
    formatter->Then(ListEntry(kGroupA + 1, true, "ABCDEF", "", 0, {2, 3, 4}))
        .Then(ListEntry(kGroupA + 2, false, "ABCDEF", "", 0, {}))
        .Then(ListEntry(kGroupA + 3, false, "ABCDEF", "", 0, {3, 4, 5}));
    CComplexListFillerCmd* filler = Filler(formatter);
    Run(filler);
    CNavScrollableList* results = list->GetList();
    // The ends are exclusive: bits 2, 3, 4 become 2 to 5, no bits become 0 to 0, and bits 3, 4, 5
    // become 3 to 6, the text's full length.
    const std::pair<int32_t, int32_t> expected[] = {{2, 5}, {0, 0}, {3, 6}};
    for (int32_t i = 0; i < 3; ++i) {
        CNavSearchInputField* line = static_cast<CNavExtended3LineTextField*>(results->GetEntry(i))->GetLine(0);
        EXPECT_EQ(line->GetHighlightStart(), expected[i].first) << i;
        EXPECT_EQ(line->GetHighlightEnd(), expected[i].second) << i;
    }
    // The header's line is taken by the list's own input line index and not by a fixed number. It
    // has to keep the first entry's range although two further entries with other ranges came
    // after it.
    CNavSearchInputField* input = list->GetHeader()->GetLine(list->GetInputLineIndex());
    EXPECT_EQ(input->GetHighlightStart(), 2);
    EXPECT_EQ(input->GetHighlightEnd(), 5);
}

TEST_F(ComplexListFillerTest, PlaceholderAsksForMoreOnAnEmptyListAndIsAnEntryOtherwise)
{
    CNavComplexList* list = Make();
    auto* formatter = new ScriptedListFormatter();
    // The handle 0xFFFFFFFF marks the placeholder. In the first run it comes before any result, in
    // the second after two of them.
    formatter->Then(ListEntry(0xFFFFFFFFu, false, "More"))
        .Then(EndRecord(false))
        .Then(ListEntry(kGroupA + 1, true, "Essen"))
        .Then(ListEntry(kGroupA + 2, false, "Esslingen"))
        .Then(ListEntry(0xFFFFFFFFu, false, "More"));
    CComplexListFillerCmd* filler = Filler(formatter);
    Run(filler);
    EXPECT_EQ(list->GetList()->GetEntryCount(), 0);
    // The placeholder added no entry; instead one command to resume the search waits in the
    // handler.
    EXPECT_EQ(kit.WaitingOf<NavigationManagement::CResumeCurSearchCmd>().size(), 1u);
    Run(filler);
    // Essen, Esslingen and the placeholder make three. With results already in the list the
    // placeholder is an entry that can be chosen, so the search is not resumed on its own.
    EXPECT_EQ(list->GetList()->GetEntryCount(), 3);
    EXPECT_TRUE(list->HasMoreResultsEntry());
    // The entry's data is signed, so the handle 0xFFFFFFFF reads back as -1.
    EXPECT_EQ(static_cast<CNavExtended3LineTextField*>(list->GetList()->GetEntry(2))->GetData(), -1);
}

struct OpenCase {
    const char* name;
    int32_t lines;
    int32_t minLength;
    const char* typed; // a three-line list shows results in its header once text was typed
    std::vector<uint32_t> matched;
    std::vector<bool> openAfter; // after each of three results
};
class ComplexListFillerOpenTest : public ComplexListFillerTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(ComplexListFillerOpenTest, ListOpensOnlyOnceEnoughMatchedAndAtItsEntryCount)
{
    const OpenCase& c = GetParam();
    CNavComplexList* list = Make({c.lines, c.minLength, 20});
    // Typing goes through the list's own key handling, one event per letter. An empty text sends
    // none, which leaves the list as if nothing had been typed.
    for (const char* letter = c.typed; *letter; ++letter) {
        CGUIKeyEvent key(CGUIEvent::kKeyDown, *letter, CGUIEvent::kCharacter);
        list->DoUserEvent(key);
    }
    auto* formatter = new ScriptedListFormatter();
    CComplexListFillerCmd* filler = Filler(formatter);
    for (int32_t i = 0; i < 3; ++i) {
        // Only the first result starts a set, so the later runs add to it. No end record is
        // scripted, because that could close the list and hide what the result count alone does.
        formatter->Then(ListEntry(kGroupA + 1 + i, i == 0, "Entry" + std::to_string(i), "x", 0, c.matched));
        Run(filler);
        EXPECT_EQ(list->IsExpanded(), c.openAfter[i]) << c.name << ", result " << i + 1;
    }
}

// Bits 0 to 2 are three matched characters, which reach a minimum of 3 but not one of 4; bits 0
// and 1 are two and miss 3. Once the minimum is met, a two-line list still waits for its second
// result, hence false, true, true, while a three-line list opens at the first.
INSTANTIATE_TEST_SUITE_P(
    Thresholds, ComplexListFillerOpenTest,
    ::testing::Values(OpenCase{"two lines open at the second result", 2, 3, "", {0, 1, 2}, {false, true, true}},
                      OpenCase{"three lines open at the first result", 3, 3, "E", {0, 1, 2}, {true, true, true}},
                      OpenCase{
                          "three lines without typed text show no result", 3, 3, "", {0, 1, 2}, {false, false, false}},
                      OpenCase{"a match shorter than the minimum never opens", 2, 3, "", {0, 1}, {false, false, false}},
                      OpenCase{"three lines, shorter than the minimum", 3, 4, "E", {0, 1, 2}, {false, false, false}},
                      OpenCase{"minimum 0 opens with nothing matched", 2, 0, "", {}, {false, true, true}}));

// A trigger that starts nothing: the list's asking for a search is what counts.
class IdleTrigger : public CNavSearchTrigger {
public:
    IdleTrigger() : CNavSearchTrigger(0) {}
    void SetTargetId(ui::ObjectId) override {}
    void SetSearchText(const CTextString&) override {}
    void Do() override {}
};

// On a loaded machine the results of the search for an earlier text can arrive after the next
// letter: the search they came from is replaced (its handles released), so a choice of them
// selected nothing and the dialog stayed where it was.
TEST_F(ComplexListFillerTest, ResultsOfASearchTheListHasSinceReplacedAreDropped)
{
    CNavComplexList* list = Make({3, 1, 20});
    // With a search command set, each typed letter makes the list ask for a search. The trigger
    // does nothing, so the only results are those scripted below.
    list->SetSearchCommand(new IdleTrigger());
    CGUIKeyEvent first(CGUIEvent::kKeyDown, 'R', CGUIEvent::kCharacter);
    list->DoUserEvent(first);
    auto* staleFormatter = new ScriptedListFormatter();
    // The moment of construction matters: this filler is made after 'R' and before 'o', so it
    // belongs to the search for the first letter. Made after the second letter it would count as
    // current.
    CComplexListFillerCmd* stale = Filler(staleFormatter);
    CGUIKeyEvent second(CGUIEvent::kKeyDown, 'o', CGUIEvent::kCharacter);
    list->DoUserEvent(second);
    auto* currentFormatter = new ScriptedListFormatter();
    // Made after the second letter, so this one belongs to the search the list is now waiting for.
    CComplexListFillerCmd* current = Filler(currentFormatter);

    staleFormatter->Then(ListEntry(kGroupA + 1, true, "Rabbit Lane")).Then(EndRecord(false));
    Run(stale);
    EXPECT_TRUE(EntryTexts(list).empty());
    EXPECT_EQ(list->GetHeader()->GetData(), 0);
    // Two records were scripted and three calls made, so the run does not stop at EndRecord(false)
    // as a normal one does. It reads on until the formatter has nothing left, which keeps old
    // results from turning up in a later run.
    EXPECT_EQ(staleFormatter->probe->calls, 3) << "the stale results are taken and thrown away";

    currentFormatter->Then(ListEntry(kGroupB + 1, true, "Rostorford"));
    Run(current);
    EXPECT_EQ(EntryTexts(list), (std::vector<std::string>{"Rostorford"}));
    EXPECT_EQ(list->GetHeader()->GetData(), static_cast<int32_t>(kGroupB + 1));
}

TEST_F(ComplexListFillerTest, TimerStartsOnceUntilTheListResetsIt)
{
    CNavComplexList* list = Make({2, 1, 20});
    auto* formatter = new ScriptedListFormatter();
    CComplexListFillerCmd* filler = Filler(formatter);
    // One matched letter meets the minimum of 1 and the second result opens the two-line list; the
    // end record leaves it open because there are two results.
    formatter->Then(ListEntry(kGroupA + 1, true, "Aa", "", 0, {0}))
        .Then(ListEntry(kGroupA + 2, false, "Ab", "", 0, {0}))
        .Then(EndRecord(false));
    Run(filler);
    ASSERT_TRUE(list->IsExpanded());
    // The list closes itself (its typed text is shorter than a new minimum): the next set
    // opens it again.
    list->SetMinLength(5);
    ASSERT_FALSE(list->IsExpanded());
    // The minimum has to go back to 1 before the next set, since its results match one letter only
    // and would not open the list at 5.
    list->SetMinLength(1);
    formatter->Then(ListEntry(kGroupB + 1, true, "Ba", "", 0, {0}))
        .Then(ListEntry(kGroupB + 2, false, "Bb", "", 0, {0}));
    Run(filler);
    EXPECT_TRUE(list->IsExpanded());
}

// Results that match none of the typed letters (the neighbours a house number search offers
// for a number the street lacks): the header shows the first with nothing highlighted, so it
// does not read as the typed number, and the list stays closed. Its line was set with its
// length, so it is not set again (which highlighted it whole and opened the list).
TEST_F(ComplexListFillerTest, AResultMatchingNoTypedLetterShowsNothingHighlightedAndKeepsTheListClosed)
{
    // Two results would be enough to open a two-line list, so the missing match is what has to
    // keep it closed. The text "120" is as long as the minimum of 3: highlighted whole, it would
    // reach the minimum and open the list.
    CNavComplexList* list = Make({2, 3, 20});
    auto* formatter = new ScriptedListFormatter();
    formatter->Then(ListEntry(kGroupA + 1, true, "120", "", 0, {}))
        .Then(ListEntry(kGroupA + 2, false, "124", "", 0, {}));
    Run(Filler(formatter));
    CNavSearchInputField* input = list->GetHeader()->GetLine(list->GetInputLineIndex());
    EXPECT_EQ(Text(input), "120");
    // A range of 0 to 0 is the empty one, and the highlighted text is checked apart from it, as
    // both have to agree.
    EXPECT_EQ(input->GetHighlightStart(), 0);
    EXPECT_EQ(input->GetHighlightEnd(), 0);
    EXPECT_EQ(input->GetHighlightText().GetLength(), 0);
    EXPECT_FALSE(list->IsExpanded());
}

TEST_F(ComplexListFillerTest, FailureKeepsTheAddedEntriesAndLeavesTheRestQueued)
{
    CNavComplexList* list = Make();
    auto* formatter = new ScriptedListFormatter();
    // The exception comes between two results of the same set, so the first is already in the list
    // when the run breaks off.
    formatter->Then(ListEntry(kGroupA + 1, true, "Kiel")).ThenThrow().Then(ListEntry(kGroupA + 2, false, "Koblenz"));
    CComplexListFillerCmd* filler = Filler(formatter);
    Run(filler);
    EXPECT_EQ(EntryTexts(list), (std::vector<std::string>{"Kiel"}));
    // The whole trace is compared, so any further report would fail the test as well.
    EXPECT_EQ(kit.trace.texts, (std::vector<std::string>{"ERROR: CComplexListFillerCmd::Do: Caught an exception.\n"}));
    // A run that fails must not leave the filler holding on to its target, as the next run looks
    // for it anew.
    EXPECT_EQ(filler->GetTarget(), nullptr);
    // The exception is used up, and the formatter goes on with Koblenz. That record does not start
    // a new set, so it is added behind Kiel.
    Run(filler);
    EXPECT_EQ(EntryTexts(list), (std::vector<std::string>{"Kiel", "Koblenz"}));
}

} // namespace
