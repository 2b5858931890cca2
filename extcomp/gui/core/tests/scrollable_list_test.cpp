// The scrollable list and its scroll bar, driven by the timer on a driven clock.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "extcomp/gui/core/gui_event.h"
#include "extcomp/gui/core/gui_image.h"
#include "extcomp/gui/core/gui_image_button.h"
#include "extcomp/gui/core/gui_resource_manager.h"
#include "extcomp/gui/core/gui_scroll_bar.h"
#include "extcomp/gui/core/gui_scrollable_list.h"
#include "extcomp/gui/core/gui_timer.h"
#include "extcomp/gui/core/tests/compiled_dialog_fixture.h"
#include "extcomp/gui/core/tests/support/scripted_input_source.h"
#include "extcomp/gui/core/tests/support/trace_recorder.h"

namespace {

// Positions and sizes are 16.16 fixed point, so a raw 1 is 1/65536 of a pixel. The pitch, 24
// pixels here, is the distance from the top of one row to the top of the next.
constexpr int32_t kRow = Px(20);
constexpr int32_t kSpacing = Px(4);
constexpr int32_t kPitch = kRow + kSpacing;
// Milliseconds between two scroll steps while an arrow is held.
constexpr uint32_t kRepeat = 100;
// Three rows open: floor((72 + 4) / 24) = 3, so the open height is 68 pixels.
constexpr int32_t kThreeRows = 3 * kPitch;

// Builds lists in code and moves them by hand: nothing animates or repeats until Tick advances the
// clock and runs the timer.
class ScrollableListTest : public CompiledDialogTest {
protected:
    // At (10, 20), 100 wide, rows 20 high and 4 apart; the bar on the right with a 16-pixel
    // track and 16 x 16 arrows; entries 80 x 5 with ids 101, 102, ...
    CGUIScrollableList* MakeList(int32_t maxHeight, uint32_t entries, bool fullHeight = false)
    {
        // The list is a child of the root, which owns it unless a test deletes it first. Side 1
        // puts the bar on the right.
        auto* list = new CGUIScrollableList(Px(10), Px(20), Px(100), maxHeight, kRow, 1, tree->root, 9, false,
                                            fullHeight, kRepeat);
        // Must come before the entries are added, since a later change of spacing does not move
        // them.
        list->SetSpacing(kSpacing);
        // The bar and its arrows take their sizes from these images, so the sizes are given before
        // the images are set. The track image is 100 high on purpose, which differs from the
        // height of the bar.
        tree->gfx.SetImageSize(30, 16, 100);
        tree->gfx.SetImageSize(31, 16, 16);
        tree->gfx.SetImageSize(35, 16, 16);
        list->SetScrollBarImage(30);
        list->SetUpButtonImages(31, 32, 33, 34);
        list->SetDownButtonImages(35, 36, 37, 38);
        // Position 0 appends, so ids and indices run in step: entry 1 has id 101.
        for (uint32_t n = 1; n <= entries; ++n)
            list->AddEntry(new CGUIObject(0, 0, Px(80), Px(5), nullptr, static_cast<int32_t>(100 + n)), 0);
        return list;
    }
    CGUITimer& Timer() { return *CGUITimer::GetInstance(); }
    void Tick(uint64_t milliseconds)
    {
        // Processes the timer once, however long the step. A long step therefore tests how a late
        // call catches up, while a loop of short ones tests single steps.
        clock.now += milliseconds;
        Timer().Process();
    }
    // A duration of 0 gives an interval of 0: done in one pass.
    void OpenNow(CGUIScrollableList* list)
    {
        // The drawing at the end matters for Pointer, which aims at the rectangle where an object
        // was last drawn.
        list->Open(0);
        Tick(1);
        tree->Draw();
    }
    // Rows of the entries, in child order: y / pitch.
    static std::vector<int32_t> Rows(CGUIScrollableList* list)
    {
        std::vector<int32_t> rows;
        for (uint32_t n = 1; n <= list->GetEntryCount(); ++n) {
            // Child 1 is the scroll bar, so entry n is child n + 1. The same shift applies
            // wherever the tests call GetObjectByIndex.
            CGUIObject* entry = list->GetObjectByIndex(n + 1);
            // An entry scrolled out above the view has a negative y, for example -48 pixels for
            // row -2. The division drops any remainder, so an entry slightly off its row would
            // still give that row's number.
            rows.push_back(entry->GetY() / kPitch);
        }
        return rows;
    }
    static CGUIImageButton* Down(CGUIScrollableList* list) { return list->GetScrollBar()->GetDownArrow(); }
    static CGUIImageButton* Up(CGUIScrollableList* list) { return list->GetScrollBar()->GetUpArrow(); }
    void Send(CGUIEvent event) { tree->handler->HandleEvent(&event); }
    // Pointer events at the centre of an object as last drawn.
    void Pointer(int32_t type, CGUIObject* at)
    {
        // The drawn rectangle is in fixed point while events carry whole pixels, hence the shift
        // by 16 after taking the middle.
        const CNavRect r = at->GetDrawnScreenRect();
        Send(CGUIPointerEvent(type, ((r.x1 + r.x2) / 2) >> 16, ((r.y1 + r.y2) / 2) >> 16));
    }
    void Key(int32_t type, int32_t code) { Send(CGUIKeyEvent(type, 0, code)); }

    DrivenClock clock{1000};
    TraceRecorder trace;
};

TEST_F(ScrollableListTest, AnEmptyListScrollsNothingAndItsFirstEntryBecomesTheTop)
{
    CGUIScrollableList* list = MakeList(5 * kPitch, 0);
    // With no entries there is no top: the index stays 0, as entry indices start at 1.
    list->ScrollDown(3, false);
    list->ScrollDown(3, true);
    list->ScrollUp(3);
    EXPECT_EQ(list->GetTopIndex(), 0u);
    EXPECT_EQ(list->GetSelectedEntry(), nullptr);

    auto* entry = new CGUIObject(0, 0, Px(80), Px(5), nullptr, 1);
    list->AddEntry(entry, 0);
    EXPECT_EQ(list->GetTopIndex(), 1u);
    EXPECT_EQ(entry->GetParent(), list);
    EXPECT_EQ(entry->GetY(), 0);
    // The entry was made 5 pixels high, and the list stretches it to the row height.
    EXPECT_EQ(entry->GetHeight(), kRow);
    EXPECT_EQ(list->GetIndexOfEntry(entry), 1u);
}

TEST_F(ScrollableListTest, TheOpenHeightCountsEntriesOrFillsTheMaximum)
{
    // The maximum of 120 pixels holds floor((120 + 4) / 24) = 5 rows. Three entries need 3 * 24 -
    // 4 = 68 pixels; the full height takes all five rows, 5 * 24 - 4 = 116. The last row has no
    // spacing after it.
    const struct {
        const char* name;
        bool fullHeight;
        int32_t height;
    } cases[] = {
        {"rows of the entries", false, 3 * kPitch - kSpacing},
        {"FullHeight: every row that fits", true, 5 * kPitch - kSpacing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CGUIScrollableList* list = MakeList(5 * kPitch, 3, c.fullHeight);
        OpenNow(list);
        EXPECT_EQ(list->GetTargetHeight(), c.height);
        EXPECT_EQ(list->GetHeight(), c.height);
        EXPECT_EQ(list->GetScrollBar()->GetHeight(), c.height);
        EXPECT_EQ(list->GetState(), CGUIScrollableList::kIdle);
        // All three entries are in view: nothing hidden on either side.
        EXPECT_TRUE(Up(list)->IsGrayedOut());
        EXPECT_TRUE(Down(list)->IsGrayedOut());
        // Leaves the root empty for the next case, which makes a list with the same id.
        delete list;
    }
}

TEST_F(ScrollableListTest, OpeningAndClosingMoveOnePixelPerInterval)
{
    CGUIScrollableList* list = MakeList(kThreeRows, 5);
    list->Open(680); // 68 pixels: 10 ms each
    EXPECT_EQ(list->GetState(), CGUIScrollableList::kOpening);
    EXPECT_EQ(list->GetHeight(), 0);
    // The bar has its final height from the start, while the list grows over it.
    EXPECT_EQ(list->GetScrollBar()->GetHeight(), Px(68));
    Tick(10);
    EXPECT_EQ(list->GetHeight(), Px(1));
    // Now 19 ms after opening, just short of the second pixel, which is due at 20 ms.
    Tick(9);
    EXPECT_EQ(list->GetHeight(), Px(1));
    Tick(31); // late: four intervals since the last call, four pixels at once
    EXPECT_EQ(list->GetHeight(), Px(5));
    // Five pixels are done, so 63 intervals more reach 68.
    for (int i = 0; i < 63; ++i)
        Tick(10);
    EXPECT_EQ(list->GetHeight(), Px(68));
    EXPECT_EQ(list->GetState(), CGUIScrollableList::kIdle);
    // A finished animation takes the list off the timer.
    EXPECT_EQ(Timer().GetEntryCount(), 0u);
    EXPECT_FALSE(list->IsPassive());
    EXPECT_FALSE(Down(list)->IsGrayedOut()); // two entries below the view
    // The focus moves to the track when the opening is complete.
    EXPECT_EQ(tree->Focused(), list->GetScrollBar()->GetTrack());

    list->Close(340); // 5 ms a pixel
    // Closing shuts off the controls at once, before the height has changed by a pixel.
    EXPECT_FALSE(list->IsOpen());
    EXPECT_TRUE(list->GetScrollBar()->GetTrack()->IsPassive());
    EXPECT_TRUE(Down(list)->IsGrayedOut());
    Tick(5);
    EXPECT_EQ(list->GetHeight(), Px(67));
    // One pixel went with the first tick, and the other 67 go here.
    for (int i = 0; i < 67; ++i)
        Tick(5);
    EXPECT_EQ(list->GetHeight(), 0);
    EXPECT_EQ(list->GetState(), CGUIScrollableList::kIdle);
    EXPECT_EQ(Timer().GetEntryCount(), 0u);
}

// A height under one pixel divides the duration by one; a duration shorter in ms than the
// height in pixels gives an interval of 0, which the timer runs as -1.0: one step.
TEST_F(ScrollableListTest, SubPixelAndZeroIntervalAnimations)
{
    // Spacing keeps its default of raw 1, which cancels out of the height of a single row and
    // leaves half a pixel. That is 0 whole pixels, so dividing by one makes the whole animation a
    // single step after 50 ms.
    auto* thin = new CGUIScrollableList(0, 0, Px(100), Px(10), Px(1) / 2, 1, tree->root, 8, false, false, kRepeat);
    thin->AddEntry(new CGUIObject(0, 0, Px(80), Px(5), nullptr, 1), 0);
    thin->Open(50);
    const int32_t target = Px(1) / 2; // one row: row height + raw 1 - raw 1
    EXPECT_EQ(thin->GetTargetHeight(), target);
    Tick(49);
    EXPECT_EQ(thin->GetHeight(), 0);
    Tick(1);
    EXPECT_EQ(thin->GetHeight(), target);
    thin->Close(50);
    Tick(49);
    EXPECT_EQ(thin->GetHeight(), target);
    Tick(1);
    EXPECT_EQ(thin->GetHeight(), 0);

    CGUIScrollableList* list = MakeList(kThreeRows, 5);
    // 30 / 68 is 0 in whole milliseconds, so the next pass of the timer does the full 68 pixels.
    list->Open(30); // 68 pixels in 30 ms
    Tick(1);
    EXPECT_EQ(list->GetHeight(), Px(68));
    EXPECT_EQ(list->GetState(), CGUIScrollableList::kIdle);
    list->Close(30);
    Tick(1);
    EXPECT_EQ(list->GetHeight(), 0);
    EXPECT_EQ(Timer().GetEntryCount(), 0u);
}

TEST_F(ScrollableListTest, AHeldArrowRepeatsUntilReleasedAndTheReleaseScrollsOnce)
{
    CGUIScrollableList* list = MakeList(kThreeRows, 10);
    OpenNow(list);
    Pointer(CGUIEvent::kLeftButtonDown, Down(list));
    // The press comes first, as the long press belongs to an arrow that is already held.
    ASSERT_EQ(tree->handler->GetPressedObject(), Down(list));
    Pointer(CGUIEvent::kLongPress, Down(list));
    EXPECT_EQ(list->GetTopIndex(), 2u); // one row at once
    EXPECT_EQ(list->GetState(), CGUIScrollableList::kRepeatDown);
    Tick(kRepeat);
    EXPECT_EQ(list->GetTopIndex(), 3u);
    // One millisecond short of the next repeat, to show that the steps come at the full interval
    // and no earlier.
    Tick(kRepeat - 1);
    EXPECT_EQ(list->GetTopIndex(), 3u);
    Tick(1);
    EXPECT_EQ(list->GetTopIndex(), 4u);
    EXPECT_FALSE(Up(list)->IsGrayedOut());

    Pointer(CGUIEvent::kLeftButtonUp, Down(list)); // over the same arrow: a click
    // The release counts as a click of its own and scrolls from 4 to 5, besides the repeats before
    // it. It also ends the repeat.
    EXPECT_EQ(list->GetTopIndex(), 5u);
    EXPECT_EQ(Timer().GetEntryCount(), 0u);
    Tick(5 * kRepeat);
    EXPECT_EQ(list->GetTopIndex(), 5u);
    // Entry n lies in row n - top, so with the top at 5 the first is in row -4 and the fifth in
    // row 0.
    EXPECT_EQ(Rows(list), (std::vector<int32_t>{-4, -3, -2, -1, 0, 1, 2, 3, 4, 5}));
}

TEST_F(ScrollableListTest, ScrollingDownStopsWithTheLastEntryInTheLastRow)
{
    CGUIScrollableList* list = MakeList(kThreeRows, 5);
    OpenNow(list);
    Pointer(CGUIEvent::kLeftButtonDown, Down(list));
    Pointer(CGUIEvent::kLongPress, Down(list));
    Tick(kRepeat);
    // With five entries and three rows the last possible top is 5 - 3 + 1 = 3. The long press goes
    // to 2 and the first repeat to 3, where the repeat stops by itself though the button is still
    // down.
    EXPECT_EQ(list->GetTopIndex(), 3u);
    EXPECT_EQ(Rows(list), (std::vector<int32_t>{-2, -1, 0, 1, 2}));
    EXPECT_TRUE(Down(list)->IsGrayedOut());
    EXPECT_EQ(list->GetState(), CGUIScrollableList::kIdle);
    EXPECT_EQ(Timer().GetEntryCount(), 0u); // the repeat has ended
    Tick(3 * kRepeat);
    Pointer(CGUIEvent::kLeftButtonUp, Down(list)); // a grayed-out arrow takes no click
    EXPECT_EQ(list->GetTopIndex(), 3u);

    list->ScrollUp(5); // bounded by the rows hidden above
    EXPECT_EQ(list->GetTopIndex(), 1u);
    EXPECT_TRUE(Up(list)->IsGrayedOut());
    EXPECT_FALSE(Down(list)->IsGrayedOut());
}

// The handler delivers Enter as a click on the focused object, so an arrow with the focus
// scrolls; Up and Down keys scroll while the focus is inside the list.
TEST_F(ScrollableListTest, EnterOnAnArrowAndTheArrowKeysScrollOneRow)
{
    CGUIScrollableList* list = MakeList(kThreeRows, 10);
    OpenNow(list);
    // The focus decides who gets the key: Enter acts on the arrow itself, without any pointer
    // event.
    ASSERT_TRUE(Down(list)->SetFocus());
    Key(CGUIEvent::kKeyDown, CGUIEvent::kEnter);
    EXPECT_EQ(list->GetTopIndex(), 2u);
    Key(CGUIEvent::kKeyUp, 0);
    // A key scrolls one row and leaves no repeat running behind it.
    EXPECT_EQ(list->GetState(), CGUIScrollableList::kIdle);
    Key(CGUIEvent::kKeyDown, CGUIEvent::kEnter);
    EXPECT_EQ(list->GetTopIndex(), 3u);
    Key(CGUIEvent::kKeyUp, 0);

    ASSERT_TRUE(list->GetScrollBar()->GetTrack()->SetFocus());
    Key(CGUIEvent::kKeyDown, CGUIEvent::kUp);
    EXPECT_EQ(list->GetTopIndex(), 2u);
    Key(CGUIEvent::kKeyUp, 0);
    // Set again so that the second key also starts from the track, whatever the first did to the
    // focus.
    ASSERT_TRUE(list->GetScrollBar()->GetTrack()->SetFocus());
    Key(CGUIEvent::kKeyDown, CGUIEvent::kDown);
    EXPECT_EQ(list->GetTopIndex(), 3u);
    Key(CGUIEvent::kKeyUp, 0);
    EXPECT_EQ(Timer().GetEntryCount(), 0u);
}

TEST_F(ScrollableListTest, RemovingTheSelectedLastEntryClearsTheSelection)
{
    CGUIScrollableList* list = MakeList(5 * kPitch, 4);
    OpenNow(list);
    EXPECT_EQ(list->GetTargetHeight(), 4 * kPitch - kSpacing);
    const int32_t top = list->GetScreenRect().y1;
    // DoClick takes fixed-point screen coordinates. One pixel into the row at 3 * 24 = 72 gives
    // row 3 counted from 0, thus entry 4.
    list->DoClick(0, top + 3 * kPitch + Px(1));
    EXPECT_EQ(list->GetSelectedIndex(), 4u);
    // Kept before the removal, because RemoveEntry only takes the entry out of the list and leaves
    // its deletion to the caller.
    CGUIObject* last = list->GetSelectedEntry();
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(list->RemoveEntry(4u));
    delete last;
    EXPECT_EQ(list->GetSelectedIndex(), 0u);
    // A row fewer: the bar follows the shorter open height; the list keeps its own.
    EXPECT_EQ(list->GetTargetHeight(), 3 * kPitch - kSpacing);
    EXPECT_EQ(list->GetScrollBar()->GetHeight(), 3 * kPitch - kSpacing);

    list->DoClick(0, top + kPitch + Px(1));
    EXPECT_EQ(list->GetSelectedIndex(), 2u);
    // Children 4 and 2 are entries 3 and 1, given the bar at child 1.
    CGUIObject* third = list->GetObjectByIndex(4);
    CGUIObject* first = list->GetObjectByIndex(2);
    EXPECT_TRUE(list->RemoveEntry(first));
    delete first;
    // The selection is kept as an index and not as an object. Removing entry 1 moves the old third
    // entry to index 2, so the selection passes to it.
    EXPECT_EQ(list->GetSelectedIndex(), 2u); // now names the entry after it
    EXPECT_EQ(list->GetSelectedEntry(), third);
    EXPECT_EQ(Rows(list), (std::vector<int32_t>{0, 1}));
}

// Index 0 would reach the scroll bar (child 1), and objects that are not entries would
// shift the rows: both are refused and change nothing.
TEST_F(ScrollableListTest, RemoveAndSwapRefuseWhatIsNotAnEntry)
{
    CGUIScrollableList* list = MakeList(kThreeRows, 3);
    CGUIObject* stranger = new CGUIObject(0, 0, Px(10), Px(10), tree->root, 50);
    // The suffix picks the overload that takes an index, since a plain 0 would also convert to a
    // null pointer.
    EXPECT_FALSE(list->RemoveEntry(0u));
    EXPECT_FALSE(list->RemoveEntry(4u));
    EXPECT_FALSE(list->RemoveEntry(stranger));
    EXPECT_FALSE(list->RemoveEntry(list->GetBackground()));
    EXPECT_FALSE(list->RemoveEntry(static_cast<CGUIObject*>(list->GetScrollBar())));
    EXPECT_FALSE(list->SwapEntries(0, 1));
    EXPECT_FALSE(list->SwapEntries(1, 4));
    EXPECT_EQ(list->GetEntryCount(), 3u);
    // The refused calls must leave the bar at child 1, because the mapping from entries to
    // children depends on it.
    EXPECT_EQ(list->GetObjectByIndex(1), list->GetScrollBar());
    EXPECT_EQ(stranger->GetParent(), tree->root);
    EXPECT_EQ(Rows(list), (std::vector<int32_t>{0, 1, 2}));

    CGUIObject* first = list->GetObjectByIndex(2);
    CGUIObject* third = list->GetObjectByIndex(4);
    EXPECT_TRUE(list->SwapEntries(1, 3));
    EXPECT_EQ(list->GetObjectByIndex(2), third);
    EXPECT_EQ(list->GetObjectByIndex(4), first);
    // A swap exchanges the positions along with the order, so the rows stay filled from the top.
    EXPECT_EQ(third->GetY(), 0);
    EXPECT_EQ(first->GetY(), 2 * kPitch);

    auto* inserted = new CGUIObject(0, 0, Px(80), Px(5), nullptr, 60);
    // Inserting at 2 pushes the entries from there on down by one row each.
    list->AddEntry(inserted, 2);
    EXPECT_EQ(list->GetIndexOfEntry(inserted), 2u);
    EXPECT_EQ(Rows(list), (std::vector<int32_t>{0, 1, 2, 3}));
}

TEST_F(ScrollableListTest, AClickBelowTheLastEntryOfAFullHeightListSelectsNone)
{
    CGUIScrollableList* list = MakeList(5 * kPitch, 2, true);
    OpenNow(list);
    const CNavRect r = list->GetDrawnScreenRect();
    const int32_t x = (r.x1 >> 16) + 20;
    // Five pixels into row 3 counted from 0, while the two entries fill rows 0 and 1. The full
    // height is what makes the list reach that far down.
    const int32_t y = ((r.y1 + 3 * kPitch) >> 16) + 5;
    Send(CGUIPointerEvent(CGUIEvent::kLeftButtonDown, x, y));
    Send(CGUIPointerEvent(CGUIEvent::kLeftButtonUp, x, y));
    // The index names the row that was clicked even when no entry is there. Callers should
    // therefore test the entry for null and not the index for 0.
    EXPECT_EQ(list->GetSelectedIndex(), 4u);
    EXPECT_EQ(list->GetSelectedEntry(), nullptr);
}

// The timer does not notice destroyed objects: the list takes itself off.
TEST_F(ScrollableListTest, AListDeletedWhileOnTheTimerLeavesNoEntry)
{
    CGUIScrollableList* opening = MakeList(kThreeRows, 5);
    opening->Open(1000);
    // 1000 / 68 gives 14 ms a pixel, so after 20 ms the list is in the middle of opening when it
    // is deleted.
    Tick(20);
    delete opening;
    EXPECT_EQ(Timer().GetEntryCount(), 0u);

    CGUIScrollableList* held = MakeList(kThreeRows, 10);
    OpenNow(held);
    // DoLongClick is called directly and not through the handler, so the pressed arrow is set by
    // hand.
    tree->handler->SetPressedObject(Down(held));
    held->DoLongClick(0, 0);
    Tick(30);
    held->DoLongClick(0, 0); // a second entry: the first one's remaining time differs
    EXPECT_EQ(Timer().GetEntryCount(), 2u);
    delete held;
    EXPECT_EQ(Timer().GetEntryCount(), 0u);
    // An entry left behind would make the timer call a destroyed list here.
    Tick(5 * kRepeat);
}

// A pitch of 0 or less would divide by zero or run the rows backwards.
TEST_F(ScrollableListTest, ARowHeightOrSpacingWithoutAPositivePitchIsRefused)
{
    // The default spacing is raw 1, so a row height of -1 gives a pitch of exactly 0, the first
    // value refused.
    EXPECT_THROW(new CGUIScrollableList(0, 0, Px(100), Px(100), -1, 1, tree->root, 9, false, false, kRepeat),
                 CGUIException);
    // The failed constructor must not leave a half-made child in the root.
    EXPECT_EQ(tree->root->GetNumberOfObjects(), 0u);
    ASSERT_FALSE(trace.texts.empty());
    EXPECT_EQ(trace.texts.back(), "ERROR: CGUIScrollableList::CGUIScrollableList: Invalid row height -1, the row "
                                  "pitch must be positive.\n");

    CGUIScrollableList* list = MakeList(kThreeRows, 3);
    // These give a pitch of 0 and of -1. The refusal comes before the value is stored, so the old
    // spacing still stands.
    for (int32_t spacing : {-kRow, -kRow - 1}) {
        EXPECT_THROW(list->SetSpacing(spacing), CGUIException);
        EXPECT_EQ(list->GetSpacing(), kSpacing);
    }
    list->SetSpacing(-kRow + 1); // the smallest positive pitch
    EXPECT_EQ(list->GetSpacing(), -kRow + 1);
}

// The per-resolution scaling has placed the entries already.
TEST_F(ScrollableListTest, SetSpacingLeavesTheEntriesWhereTheyAre)
{
    CGUIScrollableList* list = MakeList(5 * kPitch, 3);
    list->SetSpacing(Px(10));
    // Rows still divides by the old pitch of 24 pixels, which is why unmoved entries give 0, 1 and
    // 2.
    EXPECT_EQ(Rows(list), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(list->GetObjectByIndex(4)->GetY(), 2 * kPitch);
    // Three rows at the new pitch of 30, less the last spacing, make 80 pixels. The height uses
    // the new spacing at once though the entries do not, and the list's own height follows without
    // a call to Open.
    EXPECT_EQ(list->GetTargetHeight(), 3 * Px(30) - Px(10));
    EXPECT_EQ(list->GetHeight(), list->GetTargetHeight());
}

TEST_F(ScrollableListTest, TheBarSitsAtItsSideWithTheArrowsAtItsEnds)
{
    CGUIScrollableList* list = MakeList(kThreeRows, 3);
    OpenNow(list);
    CGUIScrollBar* bar = list->GetScrollBar();
    // The list is 100 wide and the track image 16, which puts the bar at 84.
    EXPECT_EQ(bar->GetX(), Px(84));
    EXPECT_EQ(bar->GetWidth(), Px(16));
    EXPECT_EQ(bar->GetTrack()->GetHeight(), Px(100)); // the track image's own height
    EXPECT_EQ(Up(list)->GetY(), 0);
    // The lower arrow ends flush with the open height of 68.
    EXPECT_EQ(Down(list)->GetY(), Px(68 - 16));
    EXPECT_EQ(Down(list)->GetWidth(), Px(16));

    // An entry added to the open list below the view enables the down arrow.
    EXPECT_TRUE(Down(list)->IsGrayedOut());
    // A fourth entry does not fit in the three rows, so the open height stays at 68 and there is
    // now something to scroll to.
    list->AddEntry(new CGUIObject(0, 0, Px(80), Px(5), nullptr, 60), 0);
    EXPECT_FALSE(Down(list)->IsGrayedOut());
    EXPECT_EQ(list->GetTargetHeight(), Px(68));

    // Side 0 is the left. The entry is added before the image is set, so the image's width has to
    // move an existing entry 16 pixels to the right.
    auto* left = new CGUIScrollableList(0, 0, Px(100), kThreeRows, kRow, 0, tree->root, 8, false, false, kRepeat);
    left->AddEntry(new CGUIObject(0, 0, Px(80), Px(5), nullptr, 61), 0);
    left->SetScrollBarImage(30);
    EXPECT_EQ(left->GetScrollBar()->GetX(), 0);
    EXPECT_EQ(left->GetObjectByIndex(2)->GetX(), Px(16));
}

// --- streamed ---

std::string Arrow(int32_t id, const std::string& at)
{
    // Both arrows share the same images, as the streamed tests look only at structure and use
    // counts.
    return "<CGUIImageButton ClassVersion='1' NormalImage='31' HighlightedImage='33' PressedImage='32' "
           "GrayedOutImage='34' FocusedImage='31' ButtonVersion='1' " +
           Obj(at, id) + "/>";
}

std::string Track()
{
    return "<CGUIImage ClassVersion='1' ImageID='30' Stretch='true' " +
           Obj("X='0' Y='0' Width='16' Height='68'", CGUIScrollBar::kTrackID) + "/>";
}

std::string Bar(const std::string& children)
{
    return "<CGUIScrollBar ClassVersion='1' CompositeVersion='1' " + Obj("X='84' Y='0' Width='16' Height='68'", 0) +
           ">" + children + "</CGUIScrollBar>";
}

std::string FullBar()
{
    // Track, upper arrow and lower arrow are the three children a bar needs. The lower one starts
    // at 68 - 16 = 52.
    return Bar(Track() + Arrow(CGUIScrollBar::kUpArrowID, "X='0' Y='0' Width='16' Height='16'") +
               Arrow(CGUIScrollBar::kDownArrowID, "X='0' Y='52' Width='16' Height='16'"));
}

std::string Background()
{
    // As wide as the list without its bar: 100 - 16 = 84.
    return "<CGUIImage ClassVersion='1' ImageID='40' Stretch='true' " + Obj("X='0' Y='0' Width='84' Height='68'", 0) +
           "/>";
}

std::string Entry(int32_t id, int32_t y)
{
    return "<CGUIObject " + Obj("X='0' Y='" + std::to_string(y) + "' Width='80' Height='20'", id) + "/>";
}

std::string List(const std::string& rowAndSpacing, const std::string& children)
{
    // The stream gives a height of 0 together with Open='true', so an open height can only come
    // from the list's own calculation. Children have a fixed order: background, bar, then the
    // entries.
    return "<Dialog><CGUIScrollableList ClassVersion='1' BackgroundImageID='40' FullHeight='false' "
           "ShrinkAtEnd='false' MaxHeight='72' Open='true' ScrollBarSide='3' RepeatInterval='100' " +
           rowAndSpacing + " CompositeVersion='1' " + Obj("X='10' Y='20' Width='100' Height='0'", 9) + ">" + children +
           "</CGUIScrollableList></Dialog>";
}

TEST_F(ScrollableListTest, AStreamedListFindsItsTopAndOpensToItsRows)
{
    std::string entries;
    // The entries lie at -48, -24, 0, 24, 48 and 72. The third is at 0, so the list has to work
    // out a top index of 3 from the positions alone.
    for (int32_t n = 0; n < 6; ++n)
        entries += Entry(101 + n, -48 + 24 * n); // scrolled by two rows
    CGUIObject* loaded = Load(Compile(List("RowHeight='20' Spacing='4'", Background() + FullBar() + entries)));
    auto* list = dynamic_cast<CGUIScrollableList*>(loaded);
    ASSERT_NE(list, nullptr);
    // The loaded list has no parent yet, and adding it hands it to the root.
    tree->root->AddObject(list);
    EXPECT_EQ(list->GetEntryCount(), 6u);
    EXPECT_EQ(list->GetTopIndex(), 3u);
    EXPECT_EQ(list->GetTargetHeight(), Px(68));
    EXPECT_EQ(list->GetHeight(), Px(68));
    EXPECT_FALSE(Up(list)->IsGrayedOut());
    EXPECT_FALSE(Down(list)->IsGrayedOut());
    EXPECT_TRUE(list->GetScrollBar()->GetTrack()->IsFocusable());
    // Six entries in three rows allow a top of at most 6 - 3 + 1 = 4, so only one of the three
    // steps is taken.
    list->ScrollDown(3, false);
    EXPECT_EQ(list->GetTopIndex(), 4u);
    EXPECT_TRUE(Down(list)->IsGrayedOut());
}

// Each would leave the list dividing by a pitch of 0 or less, or reaching into children it
// does not have: the load fails with a streaming error naming the record.
TEST_F(ScrollableListTest, StreamedListsThatCannotWorkAreRefused)
{
    const std::string bars = Background() + FullBar();
    // The last column is the id in the expected message: it tells the list's record from that of
    // the bar nested in it. Only the bar with a missing arrow fails in its own record; a wrong
    // pitch or a missing or foreign bar is found by the list.
    const struct {
        const char* name;
        std::string xml;
        const char* control;
    } cases[] = {
        {"pitch 0", List("RowHeight='10' Spacing='-10'", bars), "-3"},
        {"pitch -1", List("RowHeight='0' Spacing='-1'", bars), "-3"},
        {"one child", List("RowHeight='20' Spacing='4'", Background()), "-3"},
        {"a plain object for the bar", List("RowHeight='20' Spacing='4'", Background() + Entry(5, 0)), "-3"},
        {"a bar with two children",
         List("RowHeight='20' Spacing='4'",
              Background() + Bar(Track() + Arrow(CGUIScrollBar::kUpArrowID, "X='0' Y='0' Width='16' Height='16'"))),
         "-2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string message = LoadFails(Compile(c.xml));
        EXPECT_NE(message.find(std::string("Could not stream control attributes of Control with id ") + c.control),
                  std::string::npos)
            << message;
        EXPECT_NE(message.find("dlg.bin"), std::string::npos) << message;
    }
    // A load that fails halfway must give back the images it had already taken: the track, the
    // arrows and the background.
    for (int32_t id : {30, 31, 32, 40})
        EXPECT_EQ(CGUIResourceManager::GetInstance()->GetImageUseCount(id), 0u) << id;
}

TEST_F(ScrollableListTest, ANewerClassVersionIsRefused)
{
    // LoadFails returns the error's message, so a text other than "" shows that the load was
    // refused.
    EXPECT_NE(LoadFails(Compile("<Dialog><CGUIScrollBar ClassVersion='2' CompositeVersion='1' " +
                                Obj("X='0' Y='0' Width='16' Height='68'", 0) + "/></Dialog>")),
              "");
    EXPECT_NE(
        LoadFails(Compile("<Dialog><CGUIScrollableList ClassVersion='2' BackgroundImageID='0' FullHeight='false' "
                          "ShrinkAtEnd='false' RowHeight='20' MaxHeight='72' Open='true' Spacing='4' ScrollBarSide='1' "
                          "RepeatInterval='100' CompositeVersion='1' " +
                          Obj("X='0' Y='0' Width='16' Height='68'", 0) + "/></Dialog>")),
        "");
    const std::vector<std::string> expected = {
        "ERROR: CGUIScrollBar::ReadFromStream: Incompatible class version! Current version is 1, read version is 2.\n",
        "ERROR: CGUIScrollableList::ReadFromStream: Incompatible class version! Current version is 1, read version is "
        "2.\n"};
    // Searched for anywhere in the trace, as the message naming the version need not be the last
    // one recorded when a load fails.
    for (const std::string& text : expected)
        EXPECT_NE(std::find(trace.texts.begin(), trace.texts.end(), text), trace.texts.end()) << text;
}

} // namespace
