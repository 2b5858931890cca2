/*
 * Stacks entries vertically next to a scroll bar and scrolls by moving the entries themselves: an
 * entry's y is its place in the view, and m_firstVisible is the index of the one at the top. Child
 * 0 is the bar, so entry i is child i + 1. Adding, removing and scrolling shift entries, then work
 * out again which are hidden and which arrow buttons are gray. One state field and one timer entry
 * serve opening, closing and button repetition, so starting one must end the other. Key handling
 * reaches entries through ScrollToEntry, which steps with ScrollUp and ScrollDown.
 */
#include "app/controls/scrollable_list.h"

#include <algorithm>
#include <utility>

#include "app/config_reader.h"
#include "app/controls/control_drawing.h"
#include "app/controls/generic_button.h"
#include "app/controls/scroll_bar.h"
#include "app/controls/selection_control.h"
#include "app/gui_scaled_factory.h"
#include "extcomp/gui/core/gui_behaviour.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_event.h"
#include "extcomp/gui/core/gui_event_handler.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_image_ids.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_scroll_bar.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_timer.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navmgmt/search/search_control_cmds.h"

namespace {

constexpr int32_t kOne = 0x10000; // one pixel, or one timer interval, in 16.16
constexpr int32_t kAnimationProperty = 2;
// How far a tap's release may lie from its press, as the map counts a tap (16.16).
constexpr int64_t kTapTolerance = int64_t{5} << 16;

void SetGrayed(CGUIObject* button, bool grayed)
{
    if (button)
        button->SetGrayedOut(grayed);
}

void MoveTo(CGUIObject* object, int32_t x, int32_t y)
{
    object->Reposition(x, y, object->GetWidth(), object->GetHeight(), nullptr);
}

// Whole pixels of a height, at least one: the divisor of an animation's interval.
uint32_t PixelSteps(int32_t height)
{
    // A height of 2.5 pixels gives 2 and one of half a pixel gives 1, so StartOpen and StartClose
    // never divide by zero.
    return static_cast<uint32_t>(std::max(1, height >> 16));
}

bool AnimationsOn()
{
    const CGUIProperties* properties = CGUIProperties::GetInstance();
    // Without a properties object animations count as off, and DoAnimate then goes straight to the
    // end state.
    return properties && properties->GetGlobalIntegerProperty(kAnimationProperty) != 0;
}

CGUIObject* FocusedObject()
{
    const CGUIEventHandler* handler = CGUIEventHandler::GetInstance();
    return handler ? handler->GetFocusedObject() : nullptr;
}

int32_t Bottom(CGUIObject* object)
{
    return object->GetY() + object->GetHeight();
}

} // namespace

CNavScrollableList::CNavScrollableList() = default;

// The composite starts with height 0 while m_listHeight already holds the full height. Opening
// raises the former to the latter; layout and visibility work with m_listHeight throughout.
CNavScrollableList::CNavScrollableList(int32_t x, int32_t y, int32_t width, int32_t listHeight, int32_t entrySpacing,
                                       CGUICompositeObject* parent, CGUIBehaviour* behaviour,
                                       const ScrollableListOptions& options)
    : CGUICompositeObject(x, y, width, 0, parent, 0), m_scrollPastEnd(options.scrollPastEnd), m_listHeight(listHeight),
      m_selectionGroup(options.selectionGroup), m_wrap(options.wrap), m_repeatInterval(options.repeatInterval),
      m_pageWise(options.pageWise), m_spacing(entrySpacing), m_resumeSearch(options.resumeSearch)
{
    if (behaviour)
        SetBehaviour(behaviour);
    // Must be created before any entry is added, because GetEntry skips child 0 as the bar. It
    // starts at the right edge without a size; SetLayoutMode places it by its actual width.
    m_scrollBar = new CNavScrollBar(width, 0, 0, 0, this);
    m_scrollBar->SetPassive(false);
    m_scrollBar->SetFocusable(false);
    for (CNavGenericButton* button : {UpButton(), DownButton()}) {
        button->SetPassive(false);
        button->SetFocusable(true);
        // An empty list has nowhere to scroll. AddEntry enables the down button once AtEnd is
        // false.
        button->SetGrayedOut(true);
    }
}

CNavScrollableList::~CNavScrollableList()
{
    if (CGUITimer* timer = CGUITimer::GetInstance()) {
        uint32_t before = 0;
        // Repeats the removal until the timer's entry count stops falling, so a list registered
        // more than once leaves no pointer to a destroyed object behind. With two registrations
        // among five entries the count goes 5, 4, 3, and the third call changes nothing and ends
        // the loop.
        do {
            before = timer->GetEntryCount();
            timer->RemoveTimedObject(this);
        } while (timer->GetEntryCount() < before);
    }
    FreeImageIds(&m_backgroundImage, 1);
    delete m_pageIndicator;
    delete m_header;
}

// --- entries ---

int32_t CNavScrollableList::GetEntryCount()
{
    // The bar is one of the children: five children mean four entries. The test keeps the unsigned
    // subtraction from wrapping when there are no children.
    const uint32_t children = GetNumberOfObjects();
    return children > 1 ? static_cast<int32_t>(children - 1) : 0;
}

CGUIObject* CNavScrollableList::GetEntry(int32_t index)
{
    // The cast turns a negative index into a very large one, so -1 and an index past the end both
    // give null. Callers rely on this to pass m_firstVisible unchecked.
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(GetEntryCount()))
        return nullptr;
    return GetObjectByIndex(static_cast<uint32_t>(index) + 1);
}

int32_t CNavScrollableList::GetIndexOf(CGUIObject* object)
{
    if (!object)
        return -1;
    // Matches an entry or anything nested in it, so a button inside a row resolves to the row's
    // index. The bar is outside the loop's range, so its buttons give -1.
    const int32_t count = GetEntryCount();
    for (int32_t i = 0; i < count; ++i) {
        CGUIObject* entry = GetEntry(i);
        if (entry == object || object->IsDescendantOf(entry))
            return i;
    }
    return -1;
}

CGUIObject* CNavScrollableList::GetSelectedEntry()
{
    return m_selectedIndex < 0 ? nullptr : GetEntry(m_selectedIndex);
}

CNavGenericButton* CNavScrollableList::UpButton() const
{
    return m_scrollBar ? m_scrollBar->GetUpButton() : nullptr;
}

CNavGenericButton* CNavScrollableList::DownButton() const
{
    return m_scrollBar ? m_scrollBar->GetDownButton() : nullptr;
}

int32_t CNavScrollableList::ViewTop() const
{
    // In mode 2 the entries begin below the bar, so the bar's height is the top of the view.
    return m_layoutMode == 2 && m_scrollBar ? m_scrollBar->GetHeight() : 0;
}

bool CNavScrollableList::IsEntryAboveView(int32_t index)
{
    CGUIObject* entry = GetEntry(index);
    // Touching the top edge counts as above: with a view top of 0, an entry at -30 with height 30
    // has left the view.
    return entry && Bottom(entry) <= ViewTop();
}

bool CNavScrollableList::IsEntryFullyVisible(int32_t index)
{
    CGUIObject* entry = GetEntry(index);
    return entry && entry->GetY() >= ViewTop() && Bottom(entry) <= m_listHeight;
}

bool CNavScrollableList::AtEnd()
{
    const int32_t last = GetEntryCount() - 1;
    // An empty list is at its end. Otherwise the end depends on the mode: scrolling past the end
    // finishes when the last entry has left at the top, normal scrolling when it is fully visible.
    if (last < 0)
        return true;
    return m_scrollPastEnd ? IsEntryAboveView(last) : IsEntryFullyVisible(last);
}

void CNavScrollableList::MoveEntries(int32_t dy)
{
    // Shifts every entry, hidden ones included, so their distances stay intact. Neither
    // m_firstVisible nor the hidden flags change here; the scrolling methods update both after the
    // call.
    for (int32_t i = GetEntryCount() - 1; i >= 0; --i) {
        CGUIObject* entry = GetEntry(i);
        MoveTo(entry, entry->GetX(), entry->GetY() + dy);
    }
}

void CNavScrollableList::ApplyVisibility(int32_t topY)
{
    // Counted again on every turn: an entry that loses the focus may change the list.
    for (int32_t i = 0; i < GetEntryCount(); ++i) {
        CGUIObject* entry = GetEntry(i);
        // Only the top edge decides. With topY 0 and a list height of 100, an entry at 90 shows
        // even if it is cut off below, and one at 100 is hidden.
        entry->SetInvisible(entry->GetY() < topY || entry->GetY() >= m_listHeight);
    }
}

void CNavScrollableList::ApplyVisibility()
{
    // With no entry at m_firstVisible, as in an empty list (-1) or after scrolling past the last
    // entry, there is no top to measure from and the flags stay as they are.
    if (CGUIObject* first = GetEntry(m_firstVisible))
        ApplyVisibility(first->GetY());
}

void CNavScrollableList::AddEntry(CGUIObject* object, int32_t index)
{
    // An object already in the list, or nested in one of its entries, is ignored. An accepted one
    // belongs to the list from here on: RemoveEntry and RemoveAllEntries delete it.
    if (!object || GetIndexOf(object) >= 0)
        return;
    CGUICompositeObject::AddObject(object);
    const int32_t count = GetEntryCount();
    const int32_t last = count - 1;
    // The object was appended above, so count already includes it and the last index is its
    // present place. A negative or too large index leaves it there.
    if (index < 0 || index >= last)
        index = last;
    if (m_firstVisible < 0)
        m_firstVisible = 0;
    // In mode 1 the bar stands at the left, so the entry moves right by the bar's width.
    // SetLayoutMode gives the entries already present the same offset.
    if (m_layoutMode == 1 && m_scrollBar)
        MoveTo(object, object->GetX() + m_scrollBar->GetWidth(), object->GetY());
    // Below the predecessor, at the view top in a list that was empty, or in the place of the old
    // first entry, which GetEntry(0) still names until the swaps below. A predecessor at y 40 with
    // height 30 and a spacing of 2 gives y = 72.
    int32_t y = 0;
    if (index > 0) {
        CGUIObject* before = GetEntry(index - 1);
        y = Bottom(before) + m_spacing;
    } else if (count == 1) {
        y = ViewTop();
    } else {
        y = GetEntry(0)->GetY();
    }
    MoveTo(object, object->GetX(), y);
    // The top of the view as it was: an insertion above it pushes the entries below it down
    // into the place of the old first visible entry.
    CGUIObject* first = GetEntry(m_firstVisible);
    const int32_t topY = first && first != object ? first->GetY() : y;
    if (index != last) {
        const int32_t shift = object->GetHeight() + m_spacing;
        CGUIListIterator<CGUIObject*> at = m_children.GetLast();
        // Carries the new entry from the last place back to index, one swap at a time, and moves
        // each entry it passes down by its height plus the spacing. With four entries and index 1,
        // e runs 3, 2: the former entries 2 and 1 move to places 3 and 2. Positions and list order
        // must change together, since the rest of the class assumes that y grows with the index.
        for (int32_t e = last; e > index; --e) {
            CGUIListIterator<CGUIObject*> before = at;
            --before;
            CGUIObject* moved = *before;
            MoveTo(moved, moved->GetX(), moved->GetY() + shift);
            std::swap(*at, *before);
            at = before;
        }
    }
    ApplyVisibility(topY);
    if (!AtEnd())
        SetGrayed(DownButton(), false);
    // The page size is learned once, on the first overflow: all entries but one make a page. With
    // a list height of 100 and entries of 30 without spacing, the fourth reaches 120, so the page
    // size becomes 3. If a single entry is already too tall the result is 0, and the next addition
    // tries again.
    if (m_entriesPerPage == 0) {
        CGUIObject* top = GetEntry(m_firstVisible);
        CGUIObject* bottom = GetEntry(GetEntryCount() - 1);
        if (top && bottom) {
            // In mode 2 the first entry starts below the bar, so that part of the height is not
            // available to entries.
            const int32_t available = m_layoutMode == 2 ? m_listHeight - top->GetY() : m_listHeight;
            if (Bottom(bottom) - top->GetY() > available) {
                m_entriesPerPage = static_cast<uint32_t>(GetEntryCount() - 1);
                // With more than one page a wrapping list can go on in both directions, even from
                // its start.
                if (m_wrap) {
                    SetGrayed(UpButton(), false);
                    SetGrayed(DownButton(), false);
                }
            }
        }
    }
    // The number of pages depends on the entry count, so the page text is written again.
    if (m_headerTextId != 0)
        SetHeaderText(m_headerTextId);
    if (m_opened && object->GetY() < m_listHeight)
        InvalidateArea();
}

void CNavScrollableList::RemoveEntry(int32_t index)
{
    CGUIObject* entry = GetEntry(index);
    if (!entry)
        return;
    // Detached first, so that the focus leaves it while it still is an entry in its place.
    RemoveObject(entry);
    // Read before the delete below, since the shift needs the removed entry's height.
    const int32_t shift = entry->GetHeight() + m_spacing;
    delete entry;
    const int32_t count = GetEntryCount();
    // The entry that followed now has this index, so the loop starts at index itself and closes
    // the gap.
    for (int32_t i = index; i < count; ++i) {
        CGUIObject* moved = GetEntry(i);
        MoveTo(moved, moved->GetX(), moved->GetY() - shift);
    }
    // The later entries moved up one place, so a later selection names the same entry.
    if (m_selectedIndex == index)
        m_selectedIndex = -1;
    else if (m_selectedIndex > index)
        --m_selectedIndex;
    if (count == 0) {
        // Puts the list back to having no first entry; AddEntry turns a negative value into 0.
        m_firstVisible = -1;
    } else {
        ApplyVisibility();
        // The remaining entries fit on one page, for instance 3 with a page size of 3, so there is
        // nothing left to wrap to.
        if (m_wrap && m_entriesPerPage >= static_cast<uint32_t>(count)) {
            SetGrayed(UpButton(), true);
            SetGrayed(DownButton(), true);
        }
        if (GetEntry(0)->GetY() >= 0)
            SetGrayed(UpButton(), true);
    }
    // While more entries are expected, the present last entry is not the final one, so the down
    // button stays as it is.
    if (!m_moreEntriesPending && AtEnd())
        SetGrayed(DownButton(), true);
    // Empty space below the entries is normal in a list that scrolls past its end, so the view is
    // not filled up again.
    if (m_scrollPastEnd)
        return;
    CGUIObject* first = GetEntry(m_firstVisible);
    const int32_t viewTop = m_layoutMode == 2 && m_scrollBar ? m_scrollBar->GetY() + m_scrollBar->GetHeight() : 0;
    if (first && first->GetY() > viewTop) {
        ScrollDown(1);
    } else if (count > 0 && GetEntry(count - 1)->GetY() < m_listHeight + m_y && m_firstVisible > 0) {
        ScrollUp(1);
    }
}

void CNavScrollableList::RemoveEntryObject(CGUIObject* object)
{
    // An object nested in an entry counts too: the whole entry is removed and destroyed, not just
    // that object.
    const int32_t index = GetIndexOf(object);
    if (index >= 0)
        RemoveEntry(index);
}

void CNavScrollableList::RemoveAllEntries()
{
    // Goes backwards, so the indexes still to visit do not shift, and stops before child 0, the
    // bar.
    for (int32_t i = GetEntryCount() - 1; i >= 0; --i) {
        CGUIObject* entry = GetEntry(i);
        RemoveObject(entry);
        delete entry;
    }
    m_firstVisible = -1;
    m_selectedIndex = -1;
    InvalidateArea();
}

bool CNavScrollableList::SwapEntries(int32_t first, int32_t second)
{
    CGUIObject* a = GetEntry(first);
    CGUIObject* b = GetEntry(second);
    if (!a || !b)
        return false;
    if (a == b)
        return true;
    // Only these two y values change places and no other entry moves, so the spacing stays even
    // only if both have the same height.
    const int32_t y = a->GetY();
    MoveTo(a, a->GetX(), b->GetY());
    MoveTo(b, b->GetX(), y);
    // The stored pointers change places in the child list, so that index order again matches the
    // order of the y values.
    std::swap(*m_children.Find(a), *m_children.Find(b));
    ApplyVisibility();
    InvalidateArea();
    return true;
}

// --- scrolling ---

int32_t CNavScrollableList::WrapSteps()
{
    const int32_t steps = GetEntryCount() - 1;
    // A list whose entries all fit never learns its page size: without one a page-wise list
    // wraps as a plain one does.
    if (!m_pageWise || m_entriesPerPage == 0)
        return steps;
    // Rounds down to the start of the last page, so a wrap lands on a page boundary: 10 entries
    // with 4 per page give 9 - 9 % 4 = 8, where the last page begins.
    return steps - static_cast<int32_t>(static_cast<uint32_t>(steps) % m_entriesPerPage);
}

void CNavScrollableList::ScrollDown(int32_t steps)
{
    const int32_t count = GetEntryCount();
    if (count == 0)
        return;
    // Wrapping takes two calls: the one that reaches the end sets this flag, and the next goes to
    // the start, whatever its step count. Each scroll method clears the other's flag before it can
    // set its own, so the call into the other one cannot bounce back.
    if (m_wrapToStartPending) {
        m_wrapToStartPending = false;
        ScrollUp(WrapSteps());
        return;
    }
    m_wrapToEndPending = false;
    CGUIObject* last = GetEntry(count - 1);
    for (int32_t n = 0; n < steps; ++n) {
        CGUIObject* first = GetEntry(m_firstVisible);
        if (!first)
            break;
        // A list that scrolls past its end goes on until the last entry lies above 0, so
        // m_firstVisible can become count and name no entry. A page-wise list goes on although the
        // last entry is fully visible, to keep its page boundaries, and stops with that entry at
        // the top. A plain list stops once the last entry is fully visible.
        if (m_scrollPastEnd) {
            if (last->GetY() < 0)
                break;
        } else if ((!m_pageWise && IsEntryFullyVisible(count - 1)) || first->GetY() >= last->GetY()) {
            break;
        }
        // The distance is the height of the entry that leaves plus the spacing, so the next one
        // takes exactly its place, even when heights differ.
        MoveEntries(-(first->GetHeight() + m_spacing));
        ++m_firstVisible;
        if (m_firstVisible < count)
            ApplyVisibility();
    }
    SetGrayed(UpButton(), false);
    if (AtEnd()) {
        if (!m_moreEntriesPending && !m_wrap)
            SetGrayed(DownButton(), true);
        // A wrapping list keeps its down button enabled at the end, and the next call goes to the
        // start.
        if (m_wrap)
            m_wrapToStartPending = true;
        // Sent whenever a call finishes at the end, even if no entry moved, so that a search still
        // able to deliver entries goes on.
        if (m_resumeSearch)
            if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
                handler->AddCommand(new NavigationManagement::CResumeCurSearchCmd());
    }
    if (m_headerTextId != 0)
        SetHeaderText(m_headerTextId);
    InvalidateArea();
}

void CNavScrollableList::ScrollUp(int32_t steps)
{
    const int32_t count = GetEntryCount();
    if (count == 0)
        return;
    // The counterpart of the wrap in ScrollDown: the previous call stopped at the start, so this
    // one goes to the last entry or the start of the last page.
    if (m_wrapToEndPending) {
        m_wrapToEndPending = false;
        ScrollDown(WrapSteps());
        return;
    }
    m_wrapToStartPending = false;
    for (int32_t n = 0; n < steps; ++n) {
        if (GetEntry(0)->GetY() >= ViewTop() || m_firstVisible <= 0)
            break;
        // After scrolling past the end m_firstVisible can equal count. With 5 entries and a value
        // of 5, the entry to bring back is 4, the last one; without the limit an index beyond
        // count would give null here.
        CGUIObject* before = GetEntry(std::min(m_firstVisible, count) - 1);
        MoveEntries(before->GetHeight() + m_spacing);
        m_firstVisible = std::min(m_firstVisible, count) - 1;
        ApplyVisibility();
        if (m_layoutMode == 2)
            GetEntry(0)->SetInvisible(false);
    }
    if (!IsEntryFullyVisible(count - 1) || m_scrollPastEnd)
        SetGrayed(DownButton(), false);
    if (m_firstVisible == 0) {
        // Arriving at the start ends the repetition of a held button. Otherwise the next timer
        // tick would scroll on, and in a wrapping list jump straight to the end. The state is
        // kRepeatDown here when a wrap from the end led to the start.
        if (m_state == kRepeatDown || m_state == kRepeatUp) {
            m_state = kIdle;
            LeaveTimer();
        }
        if (m_wrap)
            m_wrapToEndPending = true;
        else
            SetGrayed(UpButton(), true);
    }
    if (m_headerTextId != 0)
        SetHeaderText(m_headerTextId);
    InvalidateArea();
}

void CNavScrollableList::ScrollToEntry(int32_t index)
{
    const int32_t count = GetEntryCount();
    if (count == 0 || index < 0)
        return;
    // An index past the end means the last entry; a negative one or an empty list was turned away
    // above.
    index = std::min(index, count - 1);
    // A page-wise list moves by whole pages, so that the first visible entry stays on a page
    // boundary. With 4 per page, going from entry 0 to entry 6 is one step that puts entry 4 at
    // the top.
    const int32_t unit = m_pageWise && m_entriesPerPage != 0 ? static_cast<int32_t>(m_entriesPerPage) : 1;
    CGUIObject* target = GetEntry(index);
    // Each loop ends when a step moves nothing.
    for (;;) {
        CGUIObject* first = GetEntry(m_firstVisible);
        // After scrolling past the end there is no first entry to compare positions with, so the
        // indexes decide.
        const bool above = first ? target->GetY() < first->GetY() : m_firstVisible > index;
        if (!above)
            break;
        const int32_t before = m_firstVisible;
        ScrollUp(unit);
        if (m_firstVisible == before)
            break;
    }
    // Looks only at the target's top edge: an entry that begins inside the view but is cut off
    // below counts as shown.
    while (target->GetY() >= m_listHeight) {
        const int32_t before = m_firstVisible;
        ScrollDown(unit);
        if (m_firstVisible == before)
            break;
    }
    if (m_headerTextId != 0)
        SetHeaderText(m_headerTextId);
}

void CNavScrollableList::ShowFocusedEntry()
{
    CGUIObject* focused = FocusedObject();
    if (!focused || focused == this || !ContainsObject(focused))
        return;
    // A focused scroll bar button is inside the list but in no entry; it gives -1 and the view
    // stays put.
    const int32_t index = GetIndexOf(focused);
    if (index >= 0)
        ScrollToEntry(index);
}

void CNavScrollableList::UpdateDownButton()
{
    if (m_moreEntriesPending)
        return;
    const int32_t count = GetEntryCount();
    // Grays the button when no entries exist or the last is fully visible, and enables it in the
    // other cases, so it works in both directions.
    SetGrayed(DownButton(), count == 0 || IsEntryFullyVisible(count - 1));
}

// --- opening, closing and repetition ---

void CNavScrollableList::LeaveTimer()
{
    if (CGUITimer* timer = CGUITimer::GetInstance())
        timer->RemoveTimedObject(this);
}

// Outside an opening or closing the timer serves only the repetition, so its entry goes too.
void CNavScrollableList::EndRepetition()
{
    if (m_state == kOpening || m_state == kClosing)
        return;
    m_state = kIdle;
    LeaveTimer();
}

void CNavScrollableList::StartOpen(int32_t duration)
{
    m_opened = true;
    // A duration of 0 skips the timer and sets the full height at once.
    if (duration == 0) {
        SetHeight(std::max(0, m_listHeight));
        InvalidateArea();
        return;
    }
    // A closing or repetition still under way loses its timer entry first, so the list is not
    // registered twice.
    LeaveTimer();
    if (m_listHeight <= 0)
        return;
    m_state = kOpening;
    // The duration is divided by the pixels to grow: 600 over 200 pixels gives an interval of 3
    // per pixel. A duration smaller than the number of pixels gives 0, which DoAnimate answers
    // with the end state at once.
    if (CGUITimer* timer = CGUITimer::GetInstance())
        timer->AddTimedObject(static_cast<uint32_t>(std::max(0, duration)) / PixelSteps(m_listHeight), this);
}

void CNavScrollableList::StartClose(int32_t duration, bool reset)
{
    // Input is cut off before the first animation step, so nothing can be scrolled or pressed
    // while the list shrinks.
    SetPassiveRecursively(true, true);
    SetGrayed(UpButton(), true);
    SetGrayed(DownButton(), true);
    if (m_height > 0) {
        LeaveTimer();
        m_state = kClosing;
        if (CGUITimer* timer = CGUITimer::GetInstance())
            timer->AddTimedObject(static_cast<uint32_t>(std::max(0, duration)) / PixelSteps(m_height), this);
    }
    m_opened = false;
    // Also the signal for the last closing step, which destroys all entries when it finds -1.
    // Doing that only then keeps the entries there while the list shrinks.
    if (reset)
        m_firstVisible = -1;
}

// The timer's callback for all four states. DoClick also calls it directly with one interval, so
// the first scroll step comes at once and not after the first tick. A tick in the idle state does
// nothing.
void CNavScrollableList::DoAnimate(int32_t elapsed)
{
    // One pixel per elapsed interval; without animations, or for an interval of 0 (-1.0),
    // the end state at once.
    const bool stepwise = AnimationsOn() && elapsed > 0xFFFF;
    switch (m_state) {
    case kOpening: {
        const int32_t target = std::max(0, m_listHeight);
        // Added in 64 bits so that a long interval cannot overflow, then limited to the target:
        // 198 pixels plus 5 elapsed stops at a target of 200.
        const int64_t height = stepwise ? std::min<int64_t>(static_cast<int64_t>(m_height) + elapsed, target) : target;
        SetHeight(static_cast<int32_t>(height));
        if (m_height >= target) {
            LeaveTimer();
            m_state = kIdle;
            SetHeight(target);
            // Undoes the passive state that StartClose sets, and only at full height, so entries
            // take no input while the list is still growing.
            SetPassiveRecursively(false, false);
            const int32_t count = GetEntryCount();
            if (count > 0 && GetEntry(count - 1)->GetY() >= m_listHeight)
                SetGrayed(DownButton(), false);
        }
        InvalidateArea();
        break;
    }
    case kClosing: {
        int64_t height = stepwise ? static_cast<int64_t>(m_height) - elapsed : 0;
        // A rest of less than one pixel counts as closed: 3.5 pixels minus 3 would leave 0.5, and
        // the list ends at 0 in this step.
        if (height < kOne)
            height = 0;
        // The area the list leaves belongs to the parent.
        if (m_parent)
            m_parent->InvalidateArea();
        SetHeight(static_cast<int32_t>(height));
        if (m_height == 0) {
            LeaveTimer();
            m_state = kIdle;
            // Left by a close with reset; without it the entries stay for the next opening.
            if (m_firstVisible == -1)
                RemoveAllEntries();
        }
        break;
    }
    case kRepeatDown: {
        int32_t steps = 1;
        // With no page size learned the entries have not overflowed the view, so there is nothing
        // to page to and the step is 0. A list that scrolls past its end may still move them all
        // out of view.
        if (m_pageWise)
            steps = m_entriesPerPage != 0 ? static_cast<int32_t>(m_entriesPerPage)
                                          : (m_scrollPastEnd ? GetEntryCount() : 0);
        if (steps > 0)
            ScrollDown(steps);
        break;
    }
    case kRepeatUp: {
        int32_t steps = 1;
        if (m_pageWise) {
            const int32_t count = GetEntryCount();
            if (m_entriesPerPage == 0) {
                // Without a page size the step is the whole list; ScrollUp stops by itself at the
                // start.
                steps = count;
            } else {
                steps = static_cast<int32_t>(m_entriesPerPage);
                // Past the end the last page may be short; a full last page is a whole step.
                const int32_t rest = static_cast<int32_t>(static_cast<uint32_t>(count) % m_entriesPerPage);
                // With 10 entries, 4 per page and the view past the end, the rest is 10 % 4 = 2:
                // going back 2 puts entry 8 at the top, where the last page begins. A full step of
                // 4 would stop at entry 6, between two pages.
                if (IsEntryAboveView(count - 1) && rest != 0)
                    steps = rest;
            }
        }
        ScrollUp(steps);
        break;
    }
    default:
        break;
    }
}

// --- page indicator and texts ---

void CNavScrollableList::SetHeaderText(int32_t textId)
{
    // Outside mode 2, or without both texts, not even the id is stored. That is why callers can
    // use a nonzero m_headerTextId as the sign that there is a text to refresh.
    if (m_layoutMode != 2 || !m_pageIndicator || !m_header)
        return;
    m_headerTextId = textId;
    const int32_t count = GetEntryCount();
    // Rounded up: 10 entries with 4 per page make (10 + 3) / 4 = 3 pages. With entry 4 at the top,
    // the page shown below is 4 * 3 / 10 + 1 = 2. Without a page size the old page count stays.
    if (m_entriesPerPage != 0)
        m_pageCount = static_cast<int32_t>((static_cast<uint32_t>(count) + m_entriesPerPage - 1) / m_entriesPerPage);
    const CGUILocalisationHandler* texts = CGUILocalisationHandler::GetInstance();
    // A single page needs no number. An empty list with a known page size has 0 pages and also
    // ends up here, before the division by count.
    if (m_pageCount < 2) {
        m_pageIndicator->SetText(" ");
    } else if (m_headerTextId == 0) {
        return;
    } else {
        // Past the end the first visible index names no page of its own: the last one shows.
        const int32_t page = std::min(m_firstVisible * m_pageCount / count + 1, m_pageCount);
        const CTextString of = texts ? texts->GetText(kPageOfTextId) : CTextString();
        m_pageIndicator->SetText(CTextString(page) + " " + of + " " + CTextString(m_pageCount));
    }
    if (texts)
        m_header->SetText(texts->GetText(m_headerTextId));
}

void CNavScrollableList::UpdatePageIndicator()
{
    SetHeaderText(m_headerTextId);
}

void CNavScrollableList::SetLayoutMode(int32_t mode)
{
    m_layoutMode = mode;
    if (mode == 2) {
        // Setting mode 2 again keeps the texts already made.
        if (!m_pageIndicator)
            m_pageIndicator = new CGUIText(this, CTextString());
        if (!m_header)
            m_header = new CGUIText(this, CTextString());
    } else {
        delete m_pageIndicator;
        // Cleared because the destructor deletes both pointers too, and SetHeaderText and DoDraw
        // test them.
        m_pageIndicator = nullptr;
        delete m_header;
        m_header = nullptr;
    }
    const int32_t barWidth = m_scrollBar ? m_scrollBar->GetWidth() : 0;
    if (m_scrollBar)
        MoveTo(m_scrollBar, mode == 1 || mode == 2 ? 0 : m_width - barWidth, m_scrollBar->GetY());
    // In mode 2 the entries line up with the bar, which lies above them. Otherwise the mode itself
    // is the factor: 0 starts them at the left edge, 1 directly after a bar at the left.
    const int32_t x = mode == 2 ? (m_scrollBar ? m_scrollBar->GetX() : 0)
                                : static_cast<int32_t>(static_cast<int64_t>(mode) * barWidth);
    for (int32_t i = 0; i < GetEntryCount(); ++i) {
        CGUIObject* entry = GetEntry(i);
        MoveTo(entry, x, entry->GetY());
    }
    InvalidateArea();
}

void CNavScrollableList::SetBackgroundImage(int32_t imageId)
{
    ReplaceImageIds(&m_backgroundImage, &imageId, 1);
}

// --- selection and focus ---

void CNavScrollableList::SelectObject(CGUIObject* object)
{
    if (!m_selectionGroup) {
        CGUITrace::ReportError("ERROR: ", "No NavSelection object !!!! \n");
        return;
    }
    // Without the check box style exactly one entry ends up selected: the given one is set and the
    // others are cleared. A check box is toggled alone, so the loop can stop there. The comparison
    // is with the entry itself, so an object nested in a row must first be resolved to its row, as
    // DoClick does.
    for (int32_t i = 0; i < GetEntryCount(); ++i) {
        auto* entry = dynamic_cast<CNavSelectionControl*>(GetEntry(i));
        if (!entry)
            continue;
        if (!entry->IsCheckBoxStyle()) {
            entry->SetSelected(entry == object);
        } else if (entry == object) {
            entry->ToggleSelected();
            break;
        }
    }
    InvalidateArea();
}

bool CNavScrollableList::TryFocus(CGUIObject* entry)
{
    // The entry itself comes first; only if it refuses does a composite offer the focus to its
    // parts.
    if (entry->SetFocus())
        return true;
    return entry->IsComposite() && entry->FocusFirst();
}

bool CNavScrollableList::FocusNextAndShow()
{
    // The inherited method chooses the object and its result is passed on; the list only lets the
    // view follow the focus. The three methods below work the same way.
    const bool moved = CGUICompositeObject::FocusNext();
    ShowFocusedEntry();
    return moved;
}

bool CNavScrollableList::FocusPreviousAndShow()
{
    const bool moved = CGUICompositeObject::FocusPrevious();
    ShowFocusedEntry();
    return moved;
}

bool CNavScrollableList::DoFocusNext(CGUIObject* child, bool forward)
{
    const bool moved = CGUICompositeObject::DoFocusNext(child, forward);
    ShowFocusedEntry();
    return moved;
}

bool CNavScrollableList::DoFocusPrevious(CGUIObject* child, bool forward)
{
    const bool moved = CGUICompositeObject::DoFocusPrevious(child, forward);
    ShowFocusedEntry();
    return moved;
}

void CNavScrollableList::FindNearestInDir(int32_t direction)
{
    CGUIObject* focused = FocusedObject();
    int32_t target = -1;
    if (focused && focused != this && ContainsObject(focused)) {
        const int32_t index = GetIndexOf(focused);
        if (direction == kUp && index > 0)
            target = index - 1;
        if (direction == kDown && index >= 0 && index < GetEntryCount() - 1)
            target = index + 1;
    }
    // The neighbour may be hidden just outside the view. It is shown before the inherited search
    // so that it can be found, and ScrollToEntry then brings it into view. A target of -1 gives
    // null and changes nothing.
    if (CGUIObject* entry = GetEntry(target))
        entry->SetInvisible(false);
    CGUICompositeObject::FindNearestInDir(direction);
    if (target >= 0)
        ScrollToEntry(target);
}

// --- input ---

bool CNavScrollableList::DoClick(int32_t /*x*/, int32_t /*y*/)
{
    // Drops an earlier repetition, so that the state below depends on this press alone. Opening
    // and closing survive this and then ignore the press.
    EndRepetition();
    if (m_state != kOpening && m_state != kClosing) {
        const CGUIEventHandler* handler = CGUIEventHandler::GetInstance();
        CGUIObject* pressed = handler ? handler->GetPressedObject() : nullptr;
        if (pressed && pressed == UpButton()) {
            m_state = kRepeatUp;
            // Makes one step now. No timer entry is added here, so a plain click scrolls once;
            // DoLongClick adds the entry that repeats it.
            DoAnimate(kOne);
        } else if (pressed && pressed == DownButton()) {
            m_state = kRepeatDown;
            DoAnimate(kOne);
        } else if (pressed && !(m_scrollBar && m_scrollBar->ContainsObject(pressed)) && GetEntryCount() > 0) {
            // The pressed object may be a part inside a row; the row's index becomes the
            // selection.
            const int32_t index = GetIndexOf(pressed);
            if (index >= 0) {
                m_selectedIndex = index;
                if (m_selectionGroup)
                    SelectObject(GetEntry(index));
            }
        }
    }
    if (m_scrollBar)
        BringToFront(m_scrollBar);
    return false;
}

bool CNavScrollableList::DoLongClick(int32_t x, int32_t y)
{
    // An opening or closing keeps its timer entry.
    if (m_pageWise || m_state == kOpening || m_state == kClosing)
        return false;
    LeaveTimer();
    DoClick(x, y);
    // Must come after DoClick, whose EndRepetition would remove the entry again. If the press was
    // on a row and not on an arrow button, the state stays idle and the ticks have no effect until
    // the release removes the entry.
    if (CGUITimer* timer = CGUITimer::GetInstance())
        timer->AddTimedObject(static_cast<uint32_t>(std::max(0, m_repeatInterval)), this);
    return false;
}

bool CNavScrollableList::DoButtonDown(int32_t x, int32_t y)
{
    const CGUIEventHandler* handler = CGUIEventHandler::GetInstance();
    CGUIObject* picked = handler ? handler->GetPickedObject() : nullptr;
    // Remembers whether the press landed on an entry, not on the bar; DoButtonUp needs this and
    // the position to decide about a click.
    m_entryPressed = picked && !(m_scrollBar && m_scrollBar->ContainsObject(picked)) && GetIndexOf(picked) >= 0;
    m_pressX = x;
    m_pressY = y;
    return false;
}

bool CNavScrollableList::DoButtonUp(int32_t x, int32_t y)
{
    EndRepetition();
    CGUIEventHandler* handler = CGUIEventHandler::GetInstance();
    CGUIObject* pressed = handler ? handler->GetPressedObject() : nullptr;
    // A pointer that moved off its entry (beyond a tap's few pixels) lets it go, as anywhere.
    const int64_t dx = int64_t{x} - m_pressX, dy = int64_t{y} - m_pressY;
    // The larger of the two distances counts: 3 pixels across and 5 down still is a tap, 6 in one
    // direction is not.
    const bool stayed = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy) <= kTapTolerance;
    // The exchange clears the flag on every release, so one press can serve for one click at most.
    // A non-null pressed object implies that the handler used below exists.
    if (std::exchange(m_entryPressed, false) && stayed && pressed && GetIndexOf(pressed) >= 0 &&
        !(m_scrollBar && m_scrollBar->ContainsObject(pressed)))
        handler->TakeReleaseAsClick();
    return true;
}

bool CNavScrollableList::DoUserEvent(CGUIEvent& event)
{
    if (m_state == kOpening || m_state == kClosing)
        return false;
    if (event.GetType() == CGUIEvent::kKeyUp) {
        // Releasing a key ends the repeat state, so a later tick does not scroll on.
        m_state = kIdle;
        return false;
    }
    if (event.GetType() != CGUIEvent::kKeyDown)
        return false;
    const int32_t key = event.GetSecondValue();
    const int32_t count = GetEntryCount();
    CGUIObject* focused = FocusedObject();
    const int32_t index = focused && focused != this && ContainsObject(focused) ? GetIndexOf(focused) : -1;
    // The key is consumed at the last entry while more are expected, so the focus does not leave
    // the list before they arrive.
    if (key == CGUIEvent::kDown && m_moreEntriesPending && index >= 0 && index == count - 1)
        return true;
    // Relies on the four arrow codes being consecutive, from kDown to kRight; the switch below
    // treats whatever is left as right. Without a focused entry the key is not consumed.
    if (key < CGUIEvent::kDown || key > CGUIEvent::kRight || index < 0)
        return false;
    // Stays 0 for a list that is not page-wise or has not learned its page size; left and right
    // are then consumed without moving.
    const int32_t perPage = m_pageWise ? static_cast<int32_t>(m_entriesPerPage) : 0;
    int32_t target = 0;
    switch (key) {
    case CGUIEvent::kDown:
        if (index == count - 1)
            return true;
        target = index + 1;
        break;
    case CGUIEvent::kUp:
        target = index == 0 ? 0 : index - 1;
        break;
    case CGUIEvent::kLeft: {
        if (perPage <= 0)
            return true;
        // To the start of the previous page: with 4 per page, index 9 is on page 2 and goes to
        // entry 4. From pages 0 and 1 the target is entry 0.
        const int32_t page = index / perPage;
        target = page >= 2 ? (page - 1) * perPage : 0;
        break;
    }
    default: { // Right
        if (perPage <= 0)
            return true;
        // To the start of the next page: with 4 per page, index 5 goes to 8. A target equal to
        // count means the last page is full and the key is consumed. From a short last page the
        // target lies beyond count: ScrollToEntry limits it to the last entry, the loop ends and
        // the key is not consumed.
        target = (index / perPage + 1) * perPage;
        if (target == count)
            return true;
        break;
    }
    }
    const int32_t direction = key == CGUIEvent::kUp || key == CGUIEvent::kLeft ? -1 : 1;
    for (;;) {
        // A search that runs past entry 0 ends here, unconsumed.
        if (target < 0)
            return false;
        // Each candidate is scrolled into view before it is offered the focus. One that refuses is
        // passed over in the key's direction, and a target past the last entry ends the search.
        ScrollToEntry(target);
        if (target >= GetEntryCount())
            break;
        if (TryFocus(GetEntry(target)))
            break;
        target += direction;
    }
    // The key counts as consumed only if an entry took the focus.
    return target >= 0 && target < GetEntryCount();
}

// --- drawing and stream ---

bool CNavScrollableList::DoDraw()
{
    BlitAtImageScale(m_backgroundImage, m_screenOffsetX + m_x, m_screenOffsetY + m_y);
    // The two texts are owned by the list but are not among its children, where they would be
    // counted as entries, so they are drawn here.
    if (m_layoutMode == 2) {
        if (m_pageIndicator)
            m_pageIndicator->Draw();
        if (m_header)
            m_header->Draw();
    }
    return true;
}

void CNavScrollableList::ReadFromStream()
{
    CGUIFactory::ReadClassVersion("CNavScrollableList");
    CGUIStreamReader* reader = CurrentStreamReader;
    // The order of the reads is the stream's layout. The page size is present only for a page-wise
    // list and the two texts only in mode 2, so the flags they depend on must be read first.
    const int32_t image = reader->ReadInt("BackgroundImage");
    m_firstVisible = reader->ReadInt("FirstVisibleIndex");
    m_scrollPastEnd = reader->ReadBool("ScrollPastEnd") != 0;
    // Vertical lengths are scaled to the screen here, as is the spacing below, since both are
    // compared and added with entry positions.
    m_listHeight = ScaleFixed(reader->ReadFixed("ListHeight"), ScaleY);
    m_selectionGroup = reader->ReadBool("SelectionGroup") != 0;
    m_wrap = reader->ReadBool("Wrap") != 0;
    m_repeatInterval = reader->ReadInt("RepeatInterval");
    m_opened = reader->ReadBool("Opened") != 0;
    m_pageWise = reader->ReadBool("PageWise") != 0;
    if (m_pageWise) {
        const int32_t perPage = reader->ReadInt("EntriesPerPage");
        if (perPage < 0)
            ThrowControlStreamingError("CNavScrollableList::ReadFromStream: The number of entries per page is "
                                       "negative.\n");
        // A page size of 0 is accepted and means not known yet; AddEntry can still learn it.
        m_entriesPerPage = static_cast<uint32_t>(perPage);
    }
    m_spacing = ScaleFixed(reader->ReadFixed("EntrySpacing"), ScaleY);
    m_resumeSearch = reader->ReadBool("ResumeSearch") != 0;
    m_layoutMode = reader->ReadInt("LayoutMode");
    if (m_layoutMode == 2) {
        for (CGUIText** held : {&m_pageIndicator, &m_header}) {
            if (CGUIText* text = CGUIFactory::Current().LoadText()) {
                // The old text goes only once a new one has been loaded.
                delete *held;
                *held = text;
                text->SetOwner(this);
            }
        }
        // Drawing and the page indicator take both texts as given.
        if (!m_pageIndicator)
            m_pageIndicator = new CGUIText(this, CTextString());
        if (!m_header)
            m_header = new CGUIText(this, CTextString());
    }
    ReplaceImageIds(&m_backgroundImage, &image, 1);
    CGUICompositeObject::ReadFromStream();
    // Set after the composite part, so that an open list ends with its full list height whatever
    // the composite part supplied.
    if (m_opened)
        SetHeight(std::max(0, m_listHeight));
    auto* bar = dynamic_cast<CNavScrollBar*>(GetObjectByIndex(0));
    if (!bar)
        ThrowControlStreamingError("CNavScrollableList::ReadFromStream: Child 0 must be the scroll bar.\n");
    // GetEntry counts from child 1, so a stream with another object in the first place is refused
    // above.
    m_scrollBar = bar;
}
