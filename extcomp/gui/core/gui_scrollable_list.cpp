/*
 * Runs a list box whose rows lie one pitch apart, the pitch being row height plus spacing.
 * Scrolling keeps no offset: it shifts the y of the entries themselves, and m_topIndex is moved by
 * the same number of rows so that clicks and new entries can be mapped to rows. Open, Close and
 * the arrow handling set m_state, and DoAnimate, which the timer calls, carries out the next step
 * for that state. m_targetHeight is the full open height, while the object's own height grows or
 * shrinks towards it. An arrow is grayed out or released by comparing the first entry's y with 0
 * and the last entry's y with the target height.
 */
#include "extcomp/gui/core/gui_scrollable_list.h"

#include <algorithm>
#include <utility>

#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gui_event.h"
#include "extcomp/gui/core/gui_event_handler.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_image.h"
#include "extcomp/gui/core/gui_image_button.h"
#include "extcomp/gui/core/gui_scroll_bar.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_timer.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

constexpr int32_t kOne = 65536; // 1.0 in 16.16: one pixel, or one timer interval

// Rows are counted from positions above the view too, so the division rounds down.
int64_t FloorDiv(int64_t value, int64_t divisor)
{
    int64_t quotient = value / divisor;
    // C++ division rounds towards zero, so a negative value with a remainder needs one less: -50 /
    // 20 gives -2 with remainder -10, and the result is -3. The correction assumes a positive
    // divisor, which the pitch checks ensure.
    if (value % divisor != 0 && value < 0)
        --quotient;
    return quotient;
}

int32_t ReadFixed(const char* tag)
{
    return CurrentStreamReader->ReadFixed(tag);
}

void SetGrayed(CGUIObject* arrow, bool grayed)
{
    // The arrow is null while the list has no scroll bar, so callers need not test for it.
    if (arrow)
        arrow->SetGrayedOut(grayed);
}

void MoveTo(CGUIObject* object, int64_t y)
{
    // y arrives in 64 bits so that a caller's sum cannot overflow on the way; the final position
    // must still fit 32 bits.
    object->Reposition(object->GetX(), static_cast<int32_t>(y), object->GetWidth(), object->GetHeight(), nullptr);
}

// Whole pixels of a height, at least one: the divisor of an animation's interval.
uint32_t PixelSteps(int32_t height)
{
    return static_cast<uint32_t>(std::max(1, height >> 16));
}

} // namespace

CGUIScrollableList::CGUIScrollableList() = default;

CGUIScrollableList::CGUIScrollableList(int32_t x, int32_t y, int32_t width, int32_t maxHeight, int32_t rowHeight,
                                       int32_t scrollBarSide, CGUICompositeObject* parent, int32_t id, bool shrinkAtEnd,
                                       bool fullHeight, int32_t repeatInterval)
    : CGUICompositeObject(x, y, width, 0, parent, id), m_fullHeight(fullHeight), m_shrinkAtEnd(shrinkAtEnd),
      m_rowHeight(rowHeight), m_maxHeight(maxHeight), m_scrollBarSide(scrollBarSide > 1 ? 1 : scrollBarSide),
      m_repeatInterval(repeatInterval)
{
    // Every row position and the open height divide by the pitch.
    if (Pitch() <= 0)
        throw CGUITrace::ReportError("ERROR: ", "CGUIScrollableList::CGUIScrollableList: Invalid row height " +
                                                    CTextString(rowHeight) + ", the row pitch must be positive.\n");
    // The background must be created before the scroll bar: Entry and GetEntryCount rely on these
    // two being children 0 and 1.
    m_background = new CGUIImage(0, 0, width, 0, this, nullptr, 0, true);
    m_scrollBar = new CGUIScrollBar(0, 0, 0, 0, this, 0);
    // Needs both child pointers set, and runs before FocusTrack because it makes the track
    // focusable.
    PrepareChildren();
    FocusTrack();
}

CGUIScrollableList::~CGUIScrollableList()
{
    CGUITimer* timer = CGUITimer::GetInstance();
    if (!timer)
        return;
    // An animation and a long click may each have left an entry.
    uint32_t before = 0;
    // Removal repeats until the count stops falling. If each call takes one entry and two of five
    // belong to this list, the count goes 5, 4, 3, and a last call that leaves it at 3 ends the
    // loop.
    do {
        before = timer->GetEntryCount();
        timer->RemoveTimedObject(this);
    } while (timer->GetEntryCount() < before);
}

// --- children ---

uint32_t CGUIScrollableList::GetEntryCount()
{
    const uint32_t children = GetNumberOfObjects();
    // With fewer than two children, as in a list made by the factory and not yet read, the
    // unsigned subtraction would wrap round to a huge count.
    return children > 2 ? children - 2 : 0;
}

CGUIObject* CGUIScrollableList::Entry(uint32_t index)
{
    // Entry n is child n + 1, so index 0 would return the scroll bar. An empty list gives null for
    // any index, which is why LastEntry can be null.
    if (index == 0 || index > GetEntryCount())
        return nullptr;
    return GetObjectByIndex(index + 1);
}

CGUIObject* CGUIScrollableList::LastEntry()
{
    return Entry(GetEntryCount());
}

uint32_t CGUIScrollableList::GetIndexOfEntry(CGUIObject* object)
{
    const int32_t child = GetIndexOfObject(object);
    // Child 2 is entry 1. The background (0), the scroll bar (1) and a negative result for an
    // object not in the list all become 0.
    return child >= 2 ? static_cast<uint32_t>(child - 1) : 0;
}

CGUIObject* CGUIScrollableList::GetSelectedEntry()
{
    return Entry(m_selectedIndex);
}

CGUIImageButton* CGUIScrollableList::UpArrow()
{
    return m_scrollBar ? m_scrollBar->GetUpArrow() : nullptr;
}

CGUIImageButton* CGUIScrollableList::DownArrow()
{
    return m_scrollBar ? m_scrollBar->GetDownArrow() : nullptr;
}

CGUIImage* CGUIScrollableList::Track()
{
    return m_scrollBar ? m_scrollBar->GetTrack() : nullptr;
}

void CGUIScrollableList::FocusTrack()
{
    if (CGUIImage* track = Track())
        track->SetFocus();
}

void CGUIScrollableList::PrepareChildren()
{
    // Both arrows start grayed out; code that knows the row positions releases one when rows are
    // hidden on its side.
    SetGrayed(UpArrow(), true);
    SetGrayed(DownArrow(), true);
    for (CGUIObject* takesInput : {static_cast<CGUIObject*>(m_background), static_cast<CGUIObject*>(Track())}) {
        if (!takesInput)
            continue;
        takesInput->SetFocusable(true);
        takesInput->SetPassive(false);
    }
}

int64_t CGUIScrollableList::Pitch() const
{
    // Widened before the addition, so two large 32-bit values cannot overflow. Rows of 20 pixels
    // with a spacing of 2 give a pitch of 22.
    return static_cast<int64_t>(m_rowHeight) + m_spacing;
}

void CGUIScrollableList::MoveEntries(uint32_t first, uint32_t last, int64_t dy)
{
    // The test for 0 ends the loop should n wrap round after the largest index. When first is
    // greater than last nothing moves, which RemoveEntry relies on when it takes out the last
    // entry.
    for (uint32_t n = first; n <= last && n != 0; ++n)
        if (CGUIObject* entry = Entry(n))
            MoveTo(entry, entry->GetY() + dy);
}

int32_t CGUIScrollableList::ComputeTargetHeight()
{
    const int64_t pitch = Pitch();
    // The last row needs no spacing after it, so without m_fullHeight one spacing is added to the
    // maximum before dividing. For a pitch of 22, a spacing of 2, a maximum of 100 and 10 entries,
    // 102 / 22 gives 4 rows and a height of 4 * 22 - 2 = 86. With m_fullHeight the number of
    // entries plays no part.
    const int64_t rows =
        m_fullHeight
            ? FloorDiv(m_maxHeight, pitch)
            : std::min<int64_t>(FloorDiv(static_cast<int64_t>(m_maxHeight) + m_spacing, pitch), GetEntryCount());
    // No rows make no height: the spacing alone would give a negative one, which the list and
    // the bar would take and an opening would start from.
    return static_cast<int32_t>(std::max<int64_t>(0, rows * pitch - m_spacing));
}

void CGUIScrollableList::ApplyTargetHeight()
{
    SetHeight(m_targetHeight);
    if (m_scrollBar)
        m_scrollBar->SetHeight(m_targetHeight);
}

void CGUIScrollableList::AddEntry(CGUIObject* object, uint32_t index)
{
    // An entry already in the list would be counted twice in the rows below.
    if (object && GetIndexOfObject(object) >= 0)
        return;
    // The base class appends the object, so it is the last child until the swaps below move it to
    // its place.
    CGUICompositeObject::AddObject(object);
    // Without a scroll bar the object stays a plain child, since entry indexes begin after the
    // bar.
    if (!m_scrollBar)
        return;
    const uint32_t count = GetEntryCount();
    if (index == 0 || index > count)
        index = count;
    // The first entry put into an empty list becomes the top row.
    if (m_topIndex == 0)
        m_topIndex = 1;
    const int64_t pitch = Pitch();
    const int32_t x = m_background ? m_background->GetX() : 0;
    // y is counted from the top row: with m_topIndex 3 and a pitch of 22, entry 5 goes to 44 and
    // entry 1 to -44, above the view. The signed 64-bit subtraction is what allows the negative
    // result.
    object->Reposition(x, static_cast<int32_t>((static_cast<int64_t>(index) - m_topIndex) * pitch), object->GetWidth(),
                       m_rowHeight, nullptr);
    if (index < count) {
        // The old entries index..count-1 make room, and the new child moves back among them.
        MoveEntries(index, count - 1, pitch);
        // The new child is swapped backwards one place at a time, which keeps the others in order.
        // For A B C N and index 2, N changes places with C and then with B, giving A N B C.
        // MoveEntries had to run before this, while the old indexes still held.
        CGUIListIterator<CGUIObject*> at = m_children.GetLast();
        for (uint32_t n = count; n > index; --n) {
            CGUIListIterator<CGUIObject*> before = at;
            --before;
            std::swap(*at, *before);
            at = before;
        }
    }
    // A shut list keeps its height; Open works out the target height afresh.
    if (m_open) {
        m_targetHeight = ComputeTargetHeight();
        ApplyTargetHeight();
        if (Entry(1)->GetY() < 0)
            SetGrayed(UpArrow(), false);
        // A row that starts exactly at the target height is already out of view. At a target of 86
        // and a pitch of 22, the fourth row at 66 shows and the fifth at 88 is hidden.
        if (LastEntry()->GetY() >= m_targetHeight)
            SetGrayed(DownArrow(), false);
    }
    InvalidateArea();
}

bool CGUIScrollableList::RemoveEntry(uint32_t index)
{
    // Index 0 would name the scroll bar.
    const uint32_t count = GetEntryCount();
    if (index == 0 || index > count)
        return false;
    RemoveObject(Entry(index));
    const int64_t pitch = Pitch();
    const uint32_t left = count - 1;
    // The later entries have already moved down one index, so index..left now names those that
    // followed the removed one. They close the gap by one pitch.
    MoveEntries(index, left, -pitch);
    // When the selected entry is removed, its successor takes over the index and so the selection.
    // Only if there is no successor does the selection become none.
    if (index > left && index == m_selectedIndex)
        m_selectedIndex = 0;
    CGUIObject* last = LastEntry();
    if (!m_fullHeight && last && last->GetY() + static_cast<int64_t>(m_rowHeight) < m_targetHeight) {
        ScrollUp(1);
        m_targetHeight = static_cast<int32_t>(std::max<int64_t>(0, m_targetHeight - pitch));
        if (m_scrollBar)
            m_scrollBar->SetHeight(m_targetHeight);
    }
    if (left == 0) {
        // Back to 0, so that the next AddEntry starts again at row 1.
        m_topIndex = 0;
    } else {
        if (Entry(1)->GetY() >= 0)
            SetGrayed(UpArrow(), true);
        if (LastEntry()->GetY() < m_targetHeight)
            SetGrayed(DownArrow(), true);
    }
    InvalidateArea();
    return true;
}

bool CGUIScrollableList::RemoveEntry(CGUIObject* object)
{
    const uint32_t index = GetIndexOfEntry(object);
    return index != 0 && RemoveEntry(index);
}

bool CGUIScrollableList::SwapEntries(uint32_t first, uint32_t second)
{
    const uint32_t count = GetEntryCount();
    if (first == 0 || second == 0 || first > count || second > count)
        return false;
    if (first == second)
        return true;
    CGUIObject* a = Entry(first);
    CGUIObject* b = Entry(second);
    // Saved first, because moving a overwrites it.
    const int32_t y = a->GetY();
    MoveTo(a, b->GetY());
    MoveTo(b, y);
    CGUIListIterator<CGUIObject*> at = m_children.Find(a);
    CGUIListIterator<CGUIObject*> other = m_children.Find(b);
    // The child order is exchanged as well as the y values, since index order and position have to
    // agree for clicks and scrolling. m_selectedIndex is left alone, so it names the place and not
    // the entry.
    std::swap(*at, *other);
    InvalidateArea();
    return true;
}

// --- values ---

void CGUIScrollableList::SetSpacing(int32_t spacing)
{
    // Tested before the member is set, so a refused value leaves the list unchanged. A negative
    // spacing passes while the pitch stays positive: rows of 20 with -5 have a pitch of 15 and
    // overlap.
    if (static_cast<int64_t>(m_rowHeight) + spacing <= 0)
        throw CGUITrace::ReportError("ERROR: ", "CGUIScrollableList::SetSpacing: Invalid spacing " +
                                                    CTextString(spacing) + ", the row pitch must be positive.\n");
    m_spacing = spacing;
    m_targetHeight = ComputeTargetHeight();
    ApplyTargetHeight();
}

void CGUIScrollableList::SetMaxHeight(int32_t height)
{
    m_maxHeight = height;
    m_targetHeight = ComputeTargetHeight();
    ApplyTargetHeight();
}

void CGUIScrollableList::SetBackgroundImage(int32_t imageId)
{
    m_backgroundImageId = imageId;
    if (!m_background)
        return;
    m_background->SetImage(imageId, false);
    // The background takes the image's own size, not the list's.
    if (CurrentGfxWrap)
        m_background->Reposition(m_background->GetX(), m_background->GetY(), CurrentGfxWrap->GetImgWidth(imageId) << 16,
                                 CurrentGfxWrap->GetImgHeight(imageId) << 16, nullptr);
}

void CGUIScrollableList::SetScrollBarImage(int32_t imageId)
{
    if (!m_scrollBar)
        return;
    // Must come first, as it gives the bar the image width that the positions below use.
    m_scrollBar->SetTrackImage(imageId);
    if (m_scrollBarSide == 1) {
        // On the right, a list 200 pixels wide with a bar of 16 puts the bar at x 184.
        m_scrollBar->Reposition(m_width - m_scrollBar->GetWidth(), m_scrollBar->GetY(), m_scrollBar->GetWidth(),
                                m_scrollBar->GetHeight(), nullptr);
        return;
    }
    // With the bar on the other side, the entries start at its right edge and keep their width.
    for (uint32_t n = 1; n <= GetEntryCount(); ++n) {
        CGUIObject* entry = Entry(n);
        entry->Reposition(m_scrollBar->GetWidth(), entry->GetY(), entry->GetWidth(), entry->GetHeight(), nullptr);
    }
}

void CGUIScrollableList::SetUpButtonImages(int32_t normal, int32_t pressed, int32_t highlighted, int32_t grayedOut)
{
    if (m_scrollBar)
        m_scrollBar->SetUpButtonImages(normal, pressed, highlighted, grayedOut);
}

void CGUIScrollableList::SetDownButtonImages(int32_t normal, int32_t pressed, int32_t highlighted, int32_t grayedOut)
{
    if (m_scrollBar)
        m_scrollBar->SetDownButtonImages(normal, pressed, highlighted, grayedOut);
}

// --- scrolling ---

void CGUIScrollableList::ScrollDown(uint32_t rows, bool shrinkAtEnd)
{
    const uint32_t count = GetEntryCount();
    if (count == 0)
        return;
    const int64_t pitch = Pitch();
    CGUIObject* last = LastEntry();
    const int64_t bound =
        shrinkAtEnd
            ? FloorDiv(last->GetY(), pitch) + 1
            : FloorDiv(std::max<int64_t>(0, last->GetY() + static_cast<int64_t>(m_rowHeight) - m_targetHeight), pitch);
    // Without shrinking, the last row stops at the lower edge. Ten rows of 20 with a pitch of 22
    // end at 198 + 20 = 218; with a target of 86 that leaves 132 / 22 = 6 rows to scroll, however
    // many are asked for. If all rows fit, the bound is 0.
    const int64_t n = std::min<int64_t>(rows, bound);
    if (n <= 0)
        return;
    MoveEntries(1, count, -n * pitch);
    // Kept in step with the shift above: the top index is the number of rows above the view plus
    // 1.
    m_topIndex += static_cast<uint32_t>(n);
    SetGrayed(UpArrow(), false);
    if (last->GetY() < m_targetHeight) {
        // The end is reached: a held arrow stops repeating.
        StopTimer();
        m_state = kIdle;
        SetGrayed(DownArrow(), true);
        if (shrinkAtEnd && !m_fullHeight) {
            // The list ends at its last row: scrolling from 88 to 44 with rows of 20 leaves a
            // height of 64 where the target is 86.
            SetHeight(last->GetY() + m_rowHeight);
            if (m_scrollBar)
                m_scrollBar->SetHeight(m_height);
        }
    }
    Invalidate();
}

void CGUIScrollableList::ScrollUp(uint32_t rows)
{
    const uint32_t count = GetEntryCount();
    if (count == 0)
        return;
    const int64_t pitch = Pitch();
    const int64_t above = Entry(1)->GetY();
    const int64_t n = std::min<int64_t>(rows, FloorDiv(above < 0 ? -above : above, pitch));
    // An entry 1 at -44 with a pitch of 22 allows two rows at most, and at 0 none, so m_topIndex
    // does not fall below 1.
    if (n <= 0)
        return;
    MoveEntries(1, count, n * pitch);
    m_topIndex -= static_cast<uint32_t>(n);
    // Gives back height that ScrollDown took away at the end of the list: 64 plus one pitch of 22
    // is 86 again.
    if (!m_fullHeight && m_height < m_targetHeight) {
        SetHeight(static_cast<int32_t>(m_height + n * pitch));
        if (m_scrollBar)
            m_scrollBar->SetHeight(m_height);
    }
    // The first row is in view again, so a held arrow stops repeating.
    if (Entry(1)->GetY() >= 0) {
        SetGrayed(UpArrow(), true);
        StopTimer();
        m_state = kIdle;
    }
    if (LastEntry()->GetY() >= m_targetHeight)
        SetGrayed(DownArrow(), false);
    Invalidate();
}

// --- animation ---

void CGUIScrollableList::StopTimer()
{
    if (CGUITimer* timer = CGUITimer::GetInstance())
        timer->RemoveTimedObject(this);
}

void CGUIScrollableList::Open(uint32_t duration)
{
    // An earlier roll or repeat must not go on ticking beside the new animation.
    StopTimer();
    m_open = true;
    m_targetHeight = ComputeTargetHeight();
    // With nothing to show there is no animation, but the list counts as open, so a later AddEntry
    // gives it its height directly.
    if (m_targetHeight <= 0)
        return;
    m_state = kOpening;
    // The list's own height grows on the timer.
    if (m_scrollBar)
        m_scrollBar->SetHeight(m_targetHeight);
    // One pixel per tick: 430 ms over 86 pixels is an interval of 5 ms. A duration below the pixel
    // count gives 0, which DoAnimate finishes in one step.
    if (CGUITimer* timer = CGUITimer::GetInstance())
        timer->AddTimedObject(duration / PixelSteps(m_targetHeight), this);
}

void CGUIScrollableList::Close(uint32_t duration)
{
    // The children take no input while the list rolls shut; the end of an opening in DoAnimate
    // reverses this.
    SetPassiveRecursively(true, true);
    SetGrayed(DownArrow(), true);
    if (m_height > 0) {
        m_state = kClosing;
        // The current height is the divisor, not the target, so a half-open list still takes about
        // the whole duration.
        if (CGUITimer* timer = CGUITimer::GetInstance())
            timer->AddTimedObject(duration / PixelSteps(m_height), this);
    }
    // Cleared at the start of the roll, so the list already counts as shut while it shrinks.
    m_open = false;
}

void CGUIScrollableList::StartRepeat(int32_t state)
{
    // Set before the step, because DoAnimate chooses by it and the scroll may put it back to kIdle
    // on reaching an end. Setting it afterwards would undo that.
    m_state = state;
    DoAnimate(kOne);
}

// A step below 1.0 (the timer's -1.0 for an interval of 0) finishes an animation at once.
void CGUIScrollableList::DoAnimate(int32_t step)
{
    switch (m_state) {
    case kOpening: {
        // A step may be more than one pixel, so the sum is capped: 84 plus 3 stops at a target of
        // 86. The exact match is what the test below waits for.
        const int64_t height =
            step < kOne ? m_targetHeight : std::min<int64_t>(static_cast<int64_t>(m_height) + step, m_targetHeight);
        SetHeight(static_cast<int32_t>(height));
        if (m_height == m_targetHeight) {
            StopTimer();
            m_state = kIdle;
            SetPassiveRecursively(false, false);
            CGUIObject* last = LastEntry();
            // Close grayed this arrow out, so it has to be released again if rows lie below the
            // view.
            if (last && last->GetY() >= m_targetHeight)
                SetGrayed(DownArrow(), false);
            FocusTrack();
        }
        Invalidate();
        break;
    }
    case kClosing: {
        const int64_t height = step < kOne ? 0 : std::max<int64_t>(static_cast<int64_t>(m_height) - step, 0);
        // The area the list leaves belongs to the parent.
        if (m_parent)
            m_parent->Invalidate();
        SetHeight(static_cast<int32_t>(height));
        // The roll is complete: the timer entry goes and the focus passes from the shut list to
        // its parent.
        if (m_height == 0) {
            StopTimer();
            m_state = kIdle;
            if (m_parent)
                m_parent->SetFocus();
        }
        break;
    }
    case kRepeatDown:
        ScrollDown(1, m_shrinkAtEnd);
        break;
    case kRepeatUp:
        ScrollUp(1);
        break;
    // A tick in the idle state moves nothing, as after a long click on an entry, where DoLongClick
    // starts the timer without a repeat state.
    default:
        break;
    }
}

// --- input ---

bool CGUIScrollableList::DoClick(int32_t /*x*/, int32_t y)
{
    if (m_state == kOpening || m_state == kClosing)
        return false;
    CGUIEventHandler* handler = CGUIEventHandler::GetInstance();
    CGUIObject* pressed = handler ? handler->GetPressedObject() : nullptr;
    if (pressed && pressed == DownArrow())
        StartRepeat(kRepeatDown);
    else if (pressed && pressed == UpArrow())
        StartRepeat(kRepeatUp);
    // A press on the bar's children scrolls at most and leaves the selection alone.
    if (pressed && m_scrollBar && pressed->GetParent() == m_scrollBar)
        return false;
    // Not limited to the count: a click below the last entry names none. A point above the
    // list (Enter's -1) names none either, rather than an index wrapped round.
    const int64_t index = m_topIndex + FloorDiv(static_cast<int64_t>(y) - GetScreenRect().y1, Pitch());
    // With the list's top at y 100, a pitch of 22 and m_topIndex 3, a click at 150 gives 3 + 50 /
    // 22 = 5. The spacing under a row counts as part of that row.
    m_selectedIndex = index > 0 ? static_cast<uint32_t>(index) : 0;
    return false;
}

bool CGUIScrollableList::DoLongClick(int32_t x, int32_t y)
{
    if (m_state == kOpening || m_state == kClosing)
        return false;
    // Scrolls one row or selects at once, and sets the state before the first tick can arrive.
    DoClick(x, y);
    if (CGUITimer* timer = CGUITimer::GetInstance())
        timer->AddTimedObject(static_cast<uint32_t>(m_repeatInterval), this);
    return false;
}

bool CGUIScrollableList::DoUserEvent(CGUIEvent& event)
{
    if (m_state == kOpening || m_state == kClosing)
        return false;
    const int32_t keyCode = event.GetSecondValue();
    // Enter clicks the focused object afterwards: an arrow that has the focus keeps it through
    // Enter and its key up, so that Enter scrolls as a click on it does, and does so again.
    CGUIEventHandler* handler = CGUIEventHandler::GetInstance();
    CGUIObject* focused = handler ? handler->GetFocusedObject() : nullptr;
    const bool enterOnArrow = focused && (focused == UpArrow() || focused == DownArrow()) &&
                              ((event.GetType() == CGUIEvent::kKeyDown && keyCode == CGUIEvent::kEnter) ||
                               event.GetType() == CGUIEvent::kKeyUp);
    switch (event.GetType()) {
    case CGUIEvent::kKeyDown:
        if (m_open && GetEntryCount() > 0) {
            if (!enterOnArrow)
                FocusTrack();
            CGUIImageButton* down = DownArrow();
            CGUIImageButton* up = UpArrow();
            // A key moves one row per key-down event and starts no timer. The gray state serves as
            // the test for hidden rows on that side.
            if (keyCode == CGUIEvent::kDown && down && !down->IsGrayedOut())
                StartRepeat(kRepeatDown);
            else if (keyCode == CGUIEvent::kUp && up && !up->IsGrayedOut())
                StartRepeat(kRepeatUp);
        }
        break;
    case CGUIEvent::kKeyUp:
        m_state = kIdle;
        break;
    case CGUIEvent::kLeftButtonUp:
        // Releasing the button ends a hold: the state stops further scrolling and the timer entry
        // is removed.
        m_state = kIdle;
        StopTimer();
        break;
    default:
        break;
    }
    // Other events hand the focus back to the track, whatever their type.
    if (!enterOnArrow)
        FocusTrack();
    return false;
}

// --- stream ---

void CGUIScrollableList::ReadFromStream()
{
    CGUIFactory::ReadClassVersion("CGUIScrollableList");
    CGUIStreamReader* reader = CurrentStreamReader;
    m_backgroundImageId = reader->ReadInt("BackgroundImageID");
    m_fullHeight = reader->ReadBool("FullHeight") != 0;
    m_shrinkAtEnd = reader->ReadBool("ShrinkAtEnd") != 0;
    m_rowHeight = ReadFixed("RowHeight");
    m_maxHeight = ReadFixed("MaxHeight");
    m_open = reader->ReadBool("Open") != 0;
    m_spacing = ReadFixed("Spacing");
    const int32_t side = reader->ReadInt("ScrollBarSide");
    m_scrollBarSide = side > 1 ? 1 : side;
    m_repeatInterval = reader->ReadInt("RepeatInterval");
    // Checked before the children are read, since the row arithmetic further down divides by the
    // pitch.
    if (Pitch() <= 0)
        ThrowControlStreamingError("CGUIScrollableList::ReadFromStream: The row height and the spacing give no "
                                   "positive row pitch.\n");
    CGUICompositeObject::ReadFromStream();
    auto* background = dynamic_cast<CGUIImage*>(GetObjectByIndex(0));
    auto* scrollBar = dynamic_cast<CGUIScrollBar*>(GetObjectByIndex(1));
    if (!background || !scrollBar)
        ThrowControlStreamingError("CGUIScrollableList::ReadFromStream: The first children must be the background "
                                   "image and the scroll bar.\n");
    m_background = background;
    m_scrollBar = scrollBar;
    const uint32_t count = GetEntryCount();
    if (count > 0) {
        // The record's positions decide the top row: an entry 1 at -44 with a pitch of 22 gives 44
        // / 22 + 1 = 3.
        const int64_t above = Entry(1)->GetY();
        m_topIndex = static_cast<uint32_t>(FloorDiv(above < 0 ? -above : above, Pitch()) + 1);
    }
    // Grays out both arrows, so it has to come before the tests at the end that release them.
    PrepareChildren();
    FocusTrack();
    // A list stored shut is done here; its target height is worked out when it opens.
    if (!m_open)
        return;
    m_targetHeight = ComputeTargetHeight();
    ApplyTargetHeight();
    if (count == 0)
        return;
    if (Entry(1)->GetY() < 0)
        SetGrayed(UpArrow(), false);
    if (LastEntry()->GetY() >= m_targetHeight)
        SetGrayed(DownArrow(), false);
}
