// The application's scrollable list and its scroll bar, with entries built in code and the
// timer on a driven clock, and lists read from compiled dialogs.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/controls/generic_button.h"
#include "app/controls/scroll_bar.h"
#include "app/controls/scrollable_list.h"
#include "app/controls/selection_control.h"
#include "app/tests/control_fixture.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_event_handler.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_timer.h"
#include "extcomp/gui/core/tests/support/scripted_input_source.h"

namespace {

constexpr int32_t kPitch = 24; // entries 20 pixels high, 4 apart
// Text ids count from one, so the text of id 5 is stored at index 4 of the table that SetUp loads.
constexpr int32_t kHeaderId = 5;

// The defaults give a plain, non-wrapping list with its bar at the side. The height of 72 is three
// pitches of 24: the third entry ends at 48 + 20 = 68 and a fourth would start exactly at 72, just
// out of view.
struct Options {
    int32_t height = Px(72); // three entries fully visible
    bool pastEnd = false;
    bool pageWise = false;
    bool selection = false;
    bool resume = false;
    bool wrap = false;
    int32_t layoutMode = 0;
};

class NavScrollableListTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        // The table has to reach past both ids written below, since each is stored at its id minus
        // one. The filler "-" keeps every other id non-empty, so a wrong lookup shows up as "-" in
        // a comparison.
        std::vector<std::string> texts(135, "-");
        texts[kHeaderId - 1] = "Results";
        texts[CNavScrollableList::kPageOfTextId - 1] = "of";
        LoadLanguage(texts);
        tree->gfx.SetImageSize(30, 16, 72);  // bar at the side
        tree->gfx.SetImageSize(31, 100, 16); // bar on top
    }

    // At (10, 20), 100 wide, with entries 80 x 20 (ids 100, 101, ...).
    CNavScrollableList* MakeList(int32_t entries, const Options& o = {})
    {
        // The list hangs under the tree's root. Tests that build one list per case delete it at
        // the end of the pass, so that the next case starts without the previous list.
        auto* list = new CNavScrollableList(Px(10), Px(20), Px(100), o.height, Px(4), tree->root, nullptr,
                                            {.scrollPastEnd = o.pastEnd,
                                             .repeatInterval = 100,
                                             .pageWise = o.pageWise,
                                             .selectionGroup = o.selection,
                                             .resumeSearch = o.resume,
                                             .wrap = o.wrap});
        // Layout mode 2 takes the wide image of 100 x 16, the other modes the narrow one of 16 x
        // 72. The bar and the mode are set before any entry is added, so entries are placed under
        // the final layout from the start.
        list->GetScrollBar()->SetBackgroundImage(o.layoutMode == 2 ? 31 : 30, true);
        list->SetLayoutMode(o.layoutMode);
        for (int32_t n = 0; n < entries; ++n)
            Add(list, Px(20));
        return list;
    }
    // Index -1 appends. The id comes from the count at the time of the call, not from the index:
    // an entry inserted at 0 into a list of three gets id 103 and stands before 100.
    CGUIObject* Add(CNavScrollableList* list, int32_t height, int32_t index = -1)
    {
        auto* entry = new TestObject(0, 0, Px(80), height, nullptr, 100 + list->GetEntryCount());
        list->AddEntry(entry, index);
        return entry;
    }
    // y of each entry in pixels.
    static std::vector<int32_t> Tops(CNavScrollableList* list)
    {
        // Positions are 16.16 fixed point, so dividing by 65536 gives whole pixels. Entries
        // scrolled out above the view come out negative.
        std::vector<int32_t> tops;
        for (int32_t i = 0; i < list->GetEntryCount(); ++i)
            tops.push_back(list->GetEntry(i)->GetY() / 65536);
        return tops;
    }
    static std::vector<bool> Shown(CNavScrollableList* list)
    {
        std::vector<bool> shown;
        for (int32_t i = 0; i < list->GetEntryCount(); ++i)
            shown.push_back(!list->GetEntry(i)->IsInvisible());
        return shown;
    }
    // The invariant: hidden exactly when above the first visible entry or at or below the height.
    static void ExpectInvariant(CNavScrollableList* list)
    {
        // The first visible index has to name an entry. A list scrolled past its end has the index
        // equal to the count, so callers must leave that state out.
        CGUIObject* first = list->GetEntry(list->GetFirstVisibleIndex());
        // A fatal assertion here only leaves this helper; the calling test carries on after it.
        ASSERT_NE(first, nullptr);
        for (int32_t i = 0; i < list->GetEntryCount(); ++i) {
            CGUIObject* entry = list->GetEntry(i);
            // Only the top edge decides: an entry whose lower part is cut off by the list's end
            // still counts as shown. In a list 72 high, an entry at 58 that ends at 78 is visible,
            // while one at 82 is hidden.
            const bool hidden = entry->GetY() < first->GetY() || entry->GetY() >= list->GetListHeight();
            EXPECT_EQ(entry->IsInvisible(), hidden) << "entry " << i;
            // Entries follow each other without holes: each top is the previous top plus that
            // entry's height plus the spacing, also for the hidden ones.
            if (i > 0) {
                CGUIObject* before = list->GetEntry(i - 1);
                EXPECT_EQ(entry->GetY(), before->GetY() + before->GetHeight() + list->GetEntrySpacing()) << i;
            }
        }
    }
    static bool DownGrayed(CNavScrollableList* list) { return list->GetScrollBar()->GetDownButton()->IsGrayedOut(); }
    static bool UpGrayed(CNavScrollableList* list) { return list->GetScrollBar()->GetUpButton()->IsGrayedOut(); }
    // Hands the key straight to the list, without the tree's event handler in between. The result
    // tells whether the list consumed it.
    static bool Key(CNavScrollableList* list, int32_t code)
    {
        CGUIKeyEvent key(CGUIEvent::kKeyDown, 0, code);
        return list->DoUserEvent(key);
    }
    CGUITimer& Timer() { return *CGUITimer::GetInstance(); }
    // Moves the clock first and then runs the timer once, however long the step is. A long tick is
    // therefore one late call and not a series of calls on time.
    void Tick(uint64_t milliseconds)
    {
        clock.now += milliseconds;
        Timer().Process();
    }

    DrivenClock clock{1000};
};

TEST_F(NavScrollableListTest, EntriesThatAllFitKeepTheDownButtonGrayedAndLearnNoPageSize)
{
    // The three entries end at 48 + 20 = 68 of 72, so there is nothing to scroll to and the step
    // below has to leave the first index at 0.
    CNavScrollableList* list = MakeList(3);
    EXPECT_EQ(Tops(list), (std::vector<int32_t>{0, 24, 48}));
    EXPECT_TRUE(DownGrayed(list));
    EXPECT_TRUE(UpGrayed(list));
    EXPECT_EQ(list->GetEntriesPerPage(), 0u);
    list->ScrollDown(1);
    EXPECT_EQ(list->GetFirstVisibleIndex(), 0);
    // The fourth entry overflows: the page size is learned from it.
    Add(list, Px(20));
    EXPECT_EQ(list->GetEntriesPerPage(), 3u);
    EXPECT_FALSE(DownGrayed(list));
    EXPECT_EQ(Shown(list), (std::vector<bool>{true, true, true, false}));
}

// Steps from the start: down by `down`, then again by `again`; the first visible index after
// each and the down button at the end.
TEST_F(NavScrollableListTest, StepsStopAtTheEndsOrWrapRound)
{
    // The page size is handed over only in the page-wise cases; for the others the field has no
    // effect.
    struct Case {
        const char* name;
        int32_t entries;
        Options options;
        uint32_t perPage; // 0 keeps what the list learned
        int32_t down, firstAfterDown, again, firstAfterAgain;
        bool downGrayed;
    };
    Options wrap;
    wrap.wrap = true;
    Options pageWiseWrap = wrap;
    pageWiseWrap.pageWise = true;
    Options pastEnd;
    pastEnd.pastEnd = true;
    // Six entries stop at index 3, because entries 3 to 5 then end at 68 of 72. Ten entries in
    // pages of four have page starts 0, 4 and 8, so the step from 8 wraps to 0. Scrolling past the
    // end lets the index reach 6, the count itself. The down button stays gray after a wrap only
    // in the three-entry case, where everything fits.
    const Case cases[] = {
        {"at the end without wrap", 6, {}, 0, 10, 3, 1, 3, true},
        {"wrap jumps to the start", 6, wrap, 0, 10, 3, 1, 0, false},
        // A page-wise list that never learned its page size wraps as a plain one does.
        {"page-wise wrap without a page size", 3, pageWiseWrap, 0, 10, 2, 1, 0, true},
        {"page-wise wrap by whole pages", 10, pageWiseWrap, 4, 8, 8, 1, 0, false},
        {"scroll past the end", 6, pastEnd, 0, 5, 5, 1, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CNavScrollableList* list = MakeList(c.entries, c.options);
        // Set after the entries are in, so that it replaces whatever page size the list learned
        // while they were added.
        if (c.options.pageWise)
            list->SetEntriesPerPage(c.perPage);
        // A step larger than the way left stops at the end, even with wrap on: 10 steps on six
        // entries give 3 and not a place after the wrap. Only a further step, begun at the end,
        // jumps to the start.
        list->ScrollDown(c.down);
        EXPECT_EQ(list->GetFirstVisibleIndex(), c.firstAfterDown);
        list->ScrollDown(c.again);
        EXPECT_EQ(list->GetFirstVisibleIndex(), c.firstAfterAgain);
        // Past the end the index is 6 of 6 entries, so there is no first entry to measure the
        // others against.
        if (c.firstAfterAgain < c.entries)
            ExpectInvariant(list);
        EXPECT_EQ(DownGrayed(list), c.downGrayed);
        delete list;
    }
}

TEST_F(NavScrollableListTest, ScrollPastEndGraysDownOnlyOnceTheLastEntryLeftTheTop)
{
    Options o;
    o.pastEnd = true;
    CNavScrollableList* list = MakeList(6, o);
    // Five steps bring the last of the six entries to the top, and the down button must still
    // work, because one more step can push that entry out.
    list->ScrollDown(5);
    EXPECT_EQ(list->GetEntry(5)->GetY(), 0);
    EXPECT_FALSE(DownGrayed(list));
    list->ScrollDown(1);
    EXPECT_TRUE(DownGrayed(list));
    // From index 6, ten steps up are more than there are. The list has to stop at 0 and swap the
    // states of the two buttons.
    list->ScrollUp(10);
    EXPECT_EQ(list->GetFirstVisibleIndex(), 0);
    EXPECT_TRUE(UpGrayed(list));
    EXPECT_FALSE(DownGrayed(list));
    ExpectInvariant(list);
}

TEST_F(NavScrollableListTest, WrapRoundBackwardsGoesToTheLastPage)
{
    Options o;
    o.wrap = true;
    o.pageWise = true;
    for (uint32_t perPage : {0u, 4u}) {
        SCOPED_TRACE(perPage);
        CNavScrollableList* list = MakeList(perPage == 0 ? 3 : 10, o);
        list->SetEntriesPerPage(perPage);
        list->ScrollUp(1); // at the start: the next step up wraps
        list->ScrollUp(1);
        // The target is the start of the last page: with ten entries in pages of four that is 8,
        // holding entries 8 and 9. Without a page size it is the last index, 2 of three entries.
        EXPECT_EQ(list->GetFirstVisibleIndex(), perPage == 0 ? 2 : 8);
        delete list;
    }
}

TEST_F(NavScrollableListTest, InsertingAtZeroPushesTheOthersDownByItsHeight)
{
    CNavScrollableList* list = MakeList(3);
    // The others move by the new entry's height plus the spacing, 30 + 4 = 34. The entry now at 58
    // ends at 78, beyond the 72 of the list, but stays shown; the one at 82 is hidden.
    CGUIObject* first = Add(list, Px(30), 0);
    EXPECT_EQ(list->GetEntry(0), first);
    EXPECT_EQ(Tops(list), (std::vector<int32_t>{0, 34, 58, 82}));
    EXPECT_EQ(Shown(list), (std::vector<bool>{true, true, true, false}));
    ExpectInvariant(list);
}

TEST_F(NavScrollableListTest, RemovalRefillsTheViewAndKeepsEveryEntryShownByItsPlace)
{
    struct Case {
        const char* name;
        int32_t scrolled, removed, firstAfter;
    };
    // Scrolled to 3, the view shows old entries 3 to 5 and is at the end. With five entries left,
    // the last full view starts at 2, since entry 4 then ends at 2 x 24 + 20 = 68. Staying at 3
    // would leave room for a third entry empty.
    const Case cases[] = {
        {"inside the view at the top", 0, 1, 0}, // entry 3 moves into view and is shown
        {"the last entry at the end", 3, 5, 2},  // the view steps back towards the start
        {"above the view at the end", 3, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CNavScrollableList* list = MakeList(6);
        list->ScrollDown(c.scrolled);
        list->RemoveEntry(c.removed);
        EXPECT_EQ(list->GetEntryCount(), 5);
        EXPECT_EQ(list->GetFirstVisibleIndex(), c.firstAfter);
        ExpectInvariant(list);
        // The down button is gray exactly when the last of the five remaining entries, index 4, is
        // wholly in view. In the first case that entry starts at 96, so the button must stay
        // usable.
        EXPECT_TRUE(DownGrayed(list) == list->IsEntryFullyVisible(4));
        delete list;
    }
}

TEST_F(NavScrollableListTest, RemovalAboveAShorterFirstEntryStepsTowardsTheEnd)
{
    // Starts empty because the first entry needs its own height. It takes 8 + 4 = 12 pixels and
    // the others 24, so closing its gap brings no entry exactly to the top and the list has to
    // align itself again.
    CNavScrollableList* list = MakeList(0);
    Add(list, Px(8));
    for (int n = 0; n < 5; ++n)
        Add(list, Px(20));
    list->ScrollDown(2);  // entry 2 at the top
    list->RemoveEntry(0); // the first visible index now names an entry 12 pixels low
    EXPECT_EQ(list->GetFirstVisibleIndex(), 3);
    ExpectInvariant(list);
}

TEST_F(NavScrollableListTest, TheSelectionFollowsItsEntryThroughRemovals)
{
    struct Case {
        int32_t removed, selectedAfter;
    };
    // Removing entry 1 moves the selected entry from 3 to 2, removing 3 itself clears the
    // selection, and removing 5 behind it changes nothing.
    for (const Case& c : {Case{1, 2}, Case{3, -1}, Case{5, 3}}) {
        SCOPED_TRACE(c.removed);
        CNavScrollableList* list = MakeList(6);
        CGUIObject* selected = list->GetEntry(3);
        // The click at (-1, -1) names no entry by its position. The list takes the entry from the
        // handler's pressed object, which therefore has to be set first.
        tree->handler->SetPressedObject(selected);
        list->DoClick(-1, -1);
        ASSERT_EQ(list->GetSelectedIndex(), 3);
        list->RemoveEntry(c.removed);
        EXPECT_EQ(list->GetSelectedIndex(), c.selectedAfter);
        // When the selected entry itself was removed, null is expected, so the old pointer is
        // compared only in the cases where its entry is still in the list.
        EXPECT_EQ(list->GetSelectedEntry(), c.selectedAfter < 0 ? nullptr : selected);
        delete list;
    }
}

TEST_F(NavScrollableListTest, PageIndicatorCountsPagesInLayoutModeTwo)
{
    Options o;
    o.pageWise = true;
    o.layoutMode = 2;
    // The bar on top takes 16 pixels and four pitches of 24 follow, 112 in all. The fifth entry
    // would start at 16 + 96 = 112, just outside, which makes the learned page size 4.
    o.height = Px(16 + 4 * kPitch);
    CNavScrollableList* list = MakeList(10, o);
    EXPECT_EQ(list->GetEntry(0)->GetY(), Px(16)); // below the bar
    EXPECT_EQ(list->GetEntriesPerPage(), 4u);
    // Both texts are read after this call: the indicator needs a header text id to be refreshed,
    // and its middle word comes from the language table. Ten entries by four round up to 3 pages.
    list->SetHeaderText(kHeaderId);
    EXPECT_EQ(list->GetPageCount(), 3);
    EXPECT_EQ(std::string(list->GetPageIndicatorText()->GetText().GetData()), "1 of 3");
    EXPECT_EQ(std::string(list->GetHeaderText()->GetText().GetData()), "Results");
    // Entry 8 begins the third page, 8 / 4 + 1 = 3, so it comes to the top although only two
    // entries are left to show.
    list->ScrollToEntry(8);
    EXPECT_EQ(list->GetFirstVisibleIndex(), 8);
    EXPECT_EQ(std::string(list->GetPageIndicatorText()->GetText().GetData()), "3 of 3");
    // Without a header text id the indicator keeps what it showed.
    list->SetHeaderText(0);
    list->ScrollToEntry(0);
    EXPECT_EQ(std::string(list->GetPageIndicatorText()->GetText().GetData()), "3 of 3");
}

TEST_F(NavScrollableListTest, PageKeysMoveThePageAndStopAtTheEnds)
{
    Options o;
    o.pageWise = true;
    o.layoutMode = 2;
    o.height = Px(16 + 4 * kPitch);
    struct Case {
        const char* name;
        int32_t entries, focused, key;
        bool consumed;
        int32_t focusAfter;
    };
    // With four entries a page, Right goes to the first entry of the next page (1 to 4) and Left
    // to the first of the previous one (9 on page 2 to 4). On page 0 Left goes to entry 0. At the
    // end the two cases differ: a full last page consumes Right and keeps the focus, a short one
    // lets the key through.
    const Case cases[] = {
        {"Right on a full last page", 8, 5, CGUIEvent::kRight, true, 5},
        {"Right on a short last page", 10, 8, CGUIEvent::kRight, false, 8},
        {"Right to the next page", 10, 1, CGUIEvent::kRight, true, 4},
        {"Left on page 0", 10, 2, CGUIEvent::kLeft, true, 0},
        {"Left on page 1", 10, 5, CGUIEvent::kLeft, true, 0},
        {"Left on page 2", 10, 9, CGUIEvent::kLeft, true, 4},
        {"Down", 10, 3, CGUIEvent::kDown, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CNavScrollableList* list = MakeList(c.entries, o);
        // The entry's page is brought into view before the focus is set, so that the key starts
        // from the page the case names.
        list->ScrollToEntry(c.focused);
        ASSERT_TRUE(list->GetEntry(c.focused)->SetFocus());
        EXPECT_EQ(Key(list, c.key), c.consumed);
        EXPECT_EQ(list->GetIndexOf(tree->Focused()), c.focusAfter);
        // The name is compared as a string; two plain character pointers would compare addresses.
        // The refused key must also leave the short page, entries 8 and 9, in view.
        if (c.name == std::string("Right on a short last page"))
            EXPECT_TRUE(list->IsEntryFullyVisible(9));
        delete list;
    }
}

TEST_F(NavScrollableListTest, AKeySearchThatRunsPastTheFirstEntryIsNotConsumed)
{
    CNavScrollableList* list = MakeList(4);
    // The cast holds because Add builds every entry as a TestObject. With entry 0 refusing the
    // focus, the search from entry 1 runs off the start, and the focus has to stay where it was.
    static_cast<TestObject*>(list->GetEntry(0))->refuseFocus = true;
    ASSERT_TRUE(list->GetEntry(1)->SetFocus());
    EXPECT_FALSE(Key(list, CGUIEvent::kUp));
    EXPECT_EQ(tree->Focused(), list->GetEntry(1));
    // More entries on their way: Down on the last entry is kept.
    list->SetMoreEntriesPending(true);
    list->ScrollToEntry(3);
    ASSERT_TRUE(list->GetEntry(3)->SetFocus());
    EXPECT_TRUE(Key(list, CGUIEvent::kDown));
}

TEST_F(NavScrollableListTest, ALongPressStepsAtOnceAndOnEveryIntervalUntilReleased)
{
    // Counted before the list exists, so that coming back to this number proves the repeat entry
    // is gone.
    const uint32_t before = Timer().GetEntryCount();
    CNavScrollableList* list = MakeList(8);
    // The pressed object tells the list which button is held and so the direction; the point given
    // to the long click is just (0, 0).
    tree->handler->SetPressedObject(list->GetScrollBar()->GetDownButton());
    list->DoLongClick(0, 0);
    EXPECT_EQ(list->GetFirstVisibleIndex(), 1);
    // MakeList sets the repeat interval to 100. Eight entries can scroll as far as index 5, so at
    // 3 it is the release that stops the movement and not the end of the list.
    Tick(100);
    EXPECT_EQ(list->GetFirstVisibleIndex(), 2);
    Tick(100);
    EXPECT_EQ(list->GetFirstVisibleIndex(), 3);
    EXPECT_TRUE(list->DoButtonUp(0, 0));
    EXPECT_EQ(Timer().GetEntryCount(), before);
    Tick(100);
    EXPECT_EQ(list->GetFirstVisibleIndex(), 3);

    Options o;
    o.pageWise = true;
    CNavScrollableList* pages = MakeList(8, o);
    tree->handler->SetPressedObject(pages->GetScrollBar()->GetDownButton());
    // In a page-wise list a long press neither steps at once nor registers a repeat. The first
    // list still exists here, but its repeat has ended, so the earlier count holds for both.
    pages->DoLongClick(0, 0);
    EXPECT_EQ(pages->GetFirstVisibleIndex(), 0);
    EXPECT_EQ(Timer().GetEntryCount(), before);
}

TEST_F(NavScrollableListTest, OpeningAndClosingRunOnTheTimer)
{
    CGUIProperties& properties = *CGUIProperties::GetInstance();
    {
        CNavScrollableList* list = MakeList(6);
        // A duration of 0 opens the list inside the call, without any tick.
        list->StartOpen(0);
        EXPECT_EQ(list->GetHeight(), Px(72));
        EXPECT_TRUE(list->IsOpened());
        delete list;
    }
    for (int32_t animations : {0, 1}) {
        SCOPED_TRACE(animations);
        // With the property at 0 the first tick already gives the full height; with 1 the height
        // follows the time, 72 x 10 / 720 = 1 pixel after 10 ms.
        properties.SetGlobalIntegerProperty(2, animations);
        CNavScrollableList* list = MakeList(6);
        list->StartClose(0, false); // passive until opened
        list->StartOpen(720);       // 72 pixels: one every 10 ms
        Tick(10);
        EXPECT_EQ(list->GetHeight(), animations ? Px(1) : Px(72));
        // Far more than the 710 ms left. The height must stop at 72, the list go idle and the down
        // button come back, since six entries do not fit.
        Tick(1000);
        EXPECT_EQ(list->GetHeight(), Px(72));
        EXPECT_EQ(list->GetState(), CNavScrollableList::kIdle);
        EXPECT_FALSE(list->IsPassive());
        EXPECT_FALSE(DownGrayed(list));
        delete list;
    }
    properties.SetGlobalIntegerProperty(2, 1);
    for (bool reset : {false, true}) {
        SCOPED_TRACE(reset);
        CNavScrollableList* list = MakeList(6);
        // Closing needs an open list to start from. With 72 pixels in 72 ms it loses one pixel per
        // millisecond.
        list->StartOpen(0);
        list->StartClose(72, reset);
        // The down button goes gray as soon as closing starts, although there are entries left to
        // scroll to.
        EXPECT_TRUE(DownGrayed(list));
        Tick(1);
        EXPECT_EQ(list->GetHeight(), Px(71));
        EXPECT_EQ(list->GetEntryCount(), 6);
        Tick(100);
        EXPECT_EQ(list->GetHeight(), 0);
        // The reset removes the entries only when the list has closed completely; during the
        // movement all six are still there.
        EXPECT_EQ(list->GetEntryCount(), reset ? 0 : 6);
        delete list;
    }
}

TEST_F(NavScrollableListTest, ADestroyedListLeavesNoTimerEntry)
{
    const uint32_t before = Timer().GetEntryCount();
    // A list registers with the timer for its opening and for the button repeat. Each has to be
    // taken back by the destructor, so each gets its own pass.
    for (int step = 0; step < 2; ++step) {
        CNavScrollableList* list = MakeList(6);
        if (step == 0) {
            list->StartOpen(720);
        } else {
            tree->handler->SetPressedObject(list->GetScrollBar()->GetDownButton());
            list->DoLongClick(0, 0);
        }
        // Makes sure there was an entry to remove; without it the equality after the delete would
        // prove nothing.
        EXPECT_GT(Timer().GetEntryCount(), before);
        delete list;
        EXPECT_EQ(Timer().GetEntryCount(), before);
        // Runs the timer past both periods. An entry left behind would call into the deleted list
        // here.
        Tick(1000);
    }
}

TEST_F(NavScrollableListTest, AClickSelectsAmongTheSelectionControls)
{
    Options o;
    o.selection = true;
    CNavScrollableList* list = MakeList(0, o);
    std::vector<CNavSelectionControl*> entries;
    for (int n = 0; n < 3; ++n) {
        entries.push_back(new CNavSelectionControl());
        // The control is created without a place, so it gets its 80 x 20 here, before the list
        // stacks it under the entries already there.
        entries.back()->Reposition(0, 0, Px(80), Px(20), nullptr);
        list->AddEntry(entries.back(), -1);
    }
    // Set on the control itself and not through the list. The click on entry 2 has to clear it all
    // the same, so the list cannot rely only on a selection it made itself.
    entries[0]->SetSelected(true);
    tree->handler->SetPressedObject(entries[2]);
    list->DoClick(-1, -1);
    EXPECT_EQ(list->GetSelectedIndex(), 2);
    EXPECT_FALSE(entries[0]->IsSelected());
    EXPECT_TRUE(entries[2]->IsSelected());

    // A list built without the selection group, whose entry is a TestObject and no selection
    // control. Selecting it has to end in the error text, the last one traced.
    CNavScrollableList* plain = MakeList(1);
    plain->SelectObject(plain->GetEntry(0));
    EXPECT_EQ(trace.texts.back(), "ERROR: No NavSelection object !!!! \n");
}

// A press lands on the second entry; before the release a result arrives above it, or two
// entries exchange places, so the release's point lies over another entry. The tap is the
// pressed entry's click, as when nothing changed; a pointer that moved off it clicks nothing.
TEST_F(NavScrollableListTest, ATapChoosesTheEntryUnderThePressWhileTheListChanges)
{
    enum Change { kNone, kInsertAbove, kSwap };
    struct Case {
        Change change = kNone;
        int32_t releaseDy = 0; // pixels from the press
        bool clicked = true;
    };
    // The press is at the middle of entry 1, 34 pixels into the list. An insertion moves that
    // entry down by 24, so the same point now lies over entry 0, and after the swap it lies over
    // entry 2. The last case releases 24 pixels higher, over the inserted entry, which counts as
    // moving off.
    for (const Case& c : {Case{}, Case{.change = kInsertAbove}, Case{.change = kSwap},
                          Case{.change = kInsertAbove, .releaseDy = -kPitch, .clicked = false}}) {
        SCOPED_TRACE(std::to_string(c.change) + " " + std::to_string(c.releaseDy));
        CNavScrollableList* list = MakeList(0);
        std::vector<CGUIButton*> entries;
        for (int32_t n = 0; n < 3; ++n) {
            // Each button gets a command of its own, so the command posted later identifies the
            // button that was clicked.
            entries.push_back(
                new CGUIButton(0, 0, Px(80), Px(20), CTextString(""), nullptr, 200 + n, new CountingCommand()));
            entries.back()->SetFocusable(true);
            list->AddEntry(entries.back(), -1);
        }
        // Opens the list at once, so that the entries have room to be drawn and hit without
        // running the timer.
        list->StartOpen(0);
        // The rectangle used next is the one last drawn, so a draw has to come before it.
        tree->Draw();
        const CNavRect at = entries[1]->GetDrawnScreenRect();
        // The middle of the rectangle, shifted from 16.16 fixed point down to the whole pixels
        // that pointer events carry.
        const int32_t x = ((at.x1 + at.x2) / 2) >> 16, y = ((at.y1 + at.y2) / 2) >> 16;
        CGUIPointerEvent down(CGUIEvent::kLeftButtonDown, x, y);
        tree->handler->HandleEvent(&down);
        ASSERT_EQ(tree->handler->GetPressedObject(), entries[1]);
        if (c.change == kInsertAbove)
            list->AddEntry(new CGUIButton(0, 0, Px(80), Px(20), CTextString(""), nullptr, 300, new CountingCommand()),
                           0);
        if (c.change == kSwap)
            list->SwapEntries(1, 2);
        // Draws the changed list before the release, so the screen shows the new order while the
        // button is still held.
        tree->Draw();
        CGUICommandHandler& commands = *CGUICommandHandler::GetInstance();
        // The command handler is shared, and other commands may already be waiting. Those are
        // taken out of the later list, which leaves what the release itself posted.
        const std::vector<CGUICommand*> before = commands.GetWaitingCommands();
        CGUIPointerEvent up(CGUIEvent::kLeftButtonUp, x, y + c.releaseDy);
        tree->handler->HandleEvent(&up);
        std::vector<CGUICommand*> posted = commands.GetWaitingCommands();
        std::erase_if(posted, [&](CGUICommand* command) {
            return std::find(before.begin(), before.end(), command) != before.end();
        });
        if (c.clicked) {
            // Fatal, because the next line reads the first element.
            ASSERT_EQ(posted.size(), 1u);
            EXPECT_EQ(posted[0], entries[1]->GetCommand());
            EXPECT_EQ(tree->handler->GetFocusedObject(), entries[1]);
        } else {
            EXPECT_TRUE(posted.empty());
        }
        delete list;
    }
}

TEST_F(NavScrollableListTest, ReachingTheEndAsksTheSearchForMore)
{
    Options o;
    o.resume = true;
    CNavScrollableList* list = MakeList(4, o);
    CGUICommandHandler& handler = *CGUICommandHandler::GetInstance();
    const uint32_t waiting = handler.GetWaitingCount();
    // Four entries with three in view reach the end after one step, and that step has to queue
    // exactly one command.
    list->ScrollDown(1);
    EXPECT_EQ(handler.GetWaitingCount(), waiting + 1);
}

// --- streamed ---

std::string Button(int id, int y)
{
    return "<CNavGenericButton ClassVersion='1' IconNormal='0' IconPressed='0' IconHighlighted='0' IconGrayedOut='0' "
           "IconFocused='0' IconX='0' IconY='0' PressedShift='0' SecondPressedShift='0' Shadow='false' " +
           ImageButtonPart(At(0, y, 16, 16), id) + "/>";
}

std::string Bar(const std::string& children)
{
    // The bar starts at 84 and is 16 wide, so it closes flush with the right edge of a list 100
    // wide.
    return "<CNavScrollBar ClassVersion='1' ButtonInset='2' BackgroundImage='30' CompositeVersion='1' " +
           Obj(At(84, 0, 16, 72), 0) + ">" + children + "</CNavScrollBar>";
}

std::string Entry(int id, int y)
{
    return "<CGUIObject " + Obj(At(0, y, 80, 20), id) + "/>";
}

std::string StreamedList(const std::string& version, const std::string& layout, const std::string& children)
{
    // The object's own height is 0 while ListHeight is 72. The height seen after loading therefore
    // has to come from ListHeight and the Opened flag.
    return "<Dialog><CNavScrollableList ClassVersion='" + version +
           "' BackgroundImage='40' FirstVisibleIndex='0' ScrollPastEnd='false' ListHeight='72' "
           "SelectionGroup='false' Wrap='true' RepeatInterval='150' Opened='true' PageWise='true' EntriesPerPage='3' "
           "EntrySpacing='4' ResumeSearch='false' " +
           layout + " CompositeVersion='1' " + Obj(At(10, 20, 100, 0), 9) + ">" + children +
           "</CNavScrollableList></Dialog>";
}

TEST_F(NavScrollableListTest, AStreamedListTakesItsFieldsAndItsBar)
{
    // Doubles vertical lengths only (2.0 in 16.16 fixed point): the list height of 72 becomes 144
    // and the spacing of 4 becomes 8.
    ScaleY = 0x20000;
    const std::string entries = Entry(101, 0) + Entry(102, 24);
    const std::string bar = Bar(Button(1, 2) + Button(2, 54));
    struct Case {
        const char* name;
        std::string layout;
        std::string texts;
    };
    const Case cases[] = {
        {"layout 0", "LayoutMode='0'", ""},
        {"layout 2 with texts", "LayoutMode='2'", StringText("1 of 2") + StringText("Head")},
        {"layout 2 without texts", "LayoutMode='2'", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The order of the children matters: the page indicator and the header come first if
            // present, then the bar, then the entries.
            std::unique_ptr<CGUIObject> loaded(Load(Compile(StreamedList("1", c.layout, c.texts + bar + entries))));
            auto* list = dynamic_cast<CNavScrollableList*>(loaded.get());
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->GetListHeight(), Px(144));
            EXPECT_EQ(list->GetEntrySpacing(), Px(8));
            EXPECT_EQ(list->GetHeight(), Px(144)); // opened
            // The page size must come from the stream: two entries do not overflow the list, so it
            // could not have been learned from them.
            EXPECT_EQ(list->GetEntriesPerPage(), 3u);
            EXPECT_EQ(list->GetEntryCount(), 2);
            ASSERT_NE(list->GetScrollBar(), nullptr);
            EXPECT_EQ(list->GetScrollBar()->GetButtonInset(), Px(2)); // not scaled
            EXPECT_EQ(list->GetScrollBar()->GetUpButton()->GetID(), 1);
            EXPECT_EQ(list->GetScrollBar()->GetDownButton()->GetID(), 2);
            EXPECT_EQ(Uses(30), 1u);
            EXPECT_EQ(Uses(40), 1u);
            if (c.layout == "LayoutMode='2'") {
                ASSERT_NE(list->GetPageIndicatorText(), nullptr);
                ASSERT_NE(list->GetHeaderText(), nullptr);
                EXPECT_EQ(list->GetHeaderText()->GetOwner(), list);
                // In layout mode 2 both texts exist even if the stream has none; the header is
                // then empty and not null.
                EXPECT_EQ(std::string(list->GetHeaderText()->GetText().GetData()), c.texts.empty() ? "" : "Head");
                list->UpdatePageIndicator();
                Texts(*list); // both drawn
            } else {
                EXPECT_EQ(list->GetPageIndicatorText(), nullptr);
            }
        }
        // Checked after the inner scope has destroyed the list, which has to give back its own
        // background, the bar's and the button image.
        for (int32_t id : {21, 30, 40})
            EXPECT_EQ(Uses(id), 0u) << id;
    }
}

TEST_F(NavScrollableListTest, StreamedListsWithoutTheirBarAreRefused)
{
    const struct {
        const char* name;
        std::string xml;
        // The number in the error text shows how far reading got: 21 where the list does not find
        // its bar as the first child after any texts, 16 where the bar was found but lacks a
        // proper second button.
        const char* control;
    } cases[] = {
        {"no children", StreamedList("1", "LayoutMode='0'", ""), "21"},
        {"an entry as child 0", StreamedList("1", "LayoutMode='0'", Entry(101, 0) + Bar(Button(1, 2) + Button(2, 54))),
         "21"},
        {"a bar with one button", StreamedList("1", "LayoutMode='0'", Bar(Button(1, 2))), "16"},
        {"a bar with a plain child", StreamedList("1", "LayoutMode='0'", Bar(Button(1, 2) + Entry(2, 54))), "16"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string message = LoadFails(Compile(c.xml));
        EXPECT_NE(message.find(std::string("Could not stream control attributes of Control with id ") + c.control),
                  std::string::npos)
            << message;
    }
    // This list has no children and would fail with version 1 as well, so the traced text below is
    // what shows that the version was the reason.
    EXPECT_NE(LoadFails(Compile(StreamedList("2", "LayoutMode='0'", ""))), "");
    const std::string refused = "ERROR: CNavScrollableList::ReadFromStream: Incompatible class version! Current "
                                "version is 1, read version is 2.\n";
    EXPECT_NE(std::find(trace.texts.begin(), trace.texts.end(), refused), trace.texts.end());
    // The failed loads must not keep an image either, including those named by objects that were
    // read before the failure.
    for (int32_t id : {21, 30, 40})
        EXPECT_EQ(Uses(id), 0u) << id;
}

} // namespace
