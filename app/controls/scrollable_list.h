#pragma once
// The application's vertical list: a composite whose child 0 is its scroll bar and whose
// further children are the entries (entry i is child i + 1), stacked one below the other. It
// shows the entries whose top lies inside its open height and hides the rest, and scrolls by
// whole entries: by the bar's buttons (repeated while one is held), by the arrow keys, by its
// owners. It opens and closes with an animated height on the timer, can scroll page-wise with
// a page indicator, wrap round at its ends, select among selection controls and ask the
// current search for more results at its end.
//
// Invariant kept by every operation: entry i + 1 lies at y(i) + height(i) + spacing, and an
// entry is hidden exactly when its y is above the first visible entry's or at or below the
// list height. Positions and sizes are 16.16 pixels relative to the list. Interface thread
// only; openings, closings and repetitions run from the timer.
#include <cstdint>

#include "extcomp/gui/core/gui_composite_object.h"
#include "appcore/ui_names.h"

class CGUIBehaviour;
class CGUIEvent;
class CGUIText;
class CNavGenericButton;
class CNavScrollBar;

// How a list built in code behaves: its constructor's trailing arguments, in their order.
struct ScrollableListOptions {
    bool scrollPastEnd = false;
    int32_t repeatInterval = 0; // ms; 0: a held button does not repeat
    bool pageWise = false;
    bool selectionGroup = false;
    bool resumeSearch = false;
    bool wrap = false;
};

class CNavScrollableList : public CGUICompositeObject {
public:
    enum State : int32_t { kIdle = 0, kOpening = 1, kClosing = 2, kRepeatDown = 3, kRepeatUp = 4 };
    // Text id of the word between the current page and the page count.
    static constexpr int32_t kPageOfTextId = ui::TXT_OF;

    // The factory's form, for the stream.
    CNavScrollableList();
    // Starts closed (height 0) with both buttons grayed out; the bar takes no focus, its
    // buttons do.
    CNavScrollableList(int32_t x, int32_t y, int32_t width, int32_t listHeight, int32_t entrySpacing,
                       CGUICompositeObject* parent, CGUIBehaviour* behaviour, const ScrollableListOptions& options);
    // Leaves the timer (opening, closing and a held button may each have left an entry) and
    // gives the background image back.
    ~CNavScrollableList() override;

    // An index below 0 or beyond the last entry appends.
    void AddEntry(CGUIObject* object, int32_t index);
    // Deletes the entry; an index out of range changes nothing.
    void RemoveEntry(int32_t index);
    void RemoveEntryObject(CGUIObject* object);
    void RemoveAllEntries();
    // True when both entries exist; they exchange their places and their y positions.
    bool SwapEntries(int32_t first, int32_t second);

    int32_t GetEntryCount();
    // None for an index out of range.
    CGUIObject* GetEntry(int32_t index);
    // The entry that is the object or holds it; -1 for none.
    int32_t GetIndexOf(CGUIObject* object);
    CGUIObject* GetSelectedEntry();
    int32_t GetSelectedIndex() const { return m_selectedIndex; }
    int32_t GetFirstVisibleIndex() const { return m_firstVisible; }

    // Steps towards the end and towards the start.
    void ScrollDown(int32_t steps);
    void ScrollUp(int32_t steps);
    // Scrolls until the entry is in view; an index beyond the last means the last.
    void ScrollToEntry(int32_t index);
    // Scrolls to the entry holding the focused object, when the list holds it.
    void ShowFocusedEntry();

    // Durations in milliseconds; 0 opens at once. The reset flag empties the list once closed.
    void StartOpen(int32_t duration);
    void StartClose(int32_t duration, bool reset);

    // Layout mode 2 only: the header's text id (0 none) and the page indicator.
    void SetHeaderText(int32_t textId);
    void UpdatePageIndicator();
    // 0 bar right, 1 bar left, 2 bar on top with the page indicator and header texts.
    void SetLayoutMode(int32_t mode);
    void SetBackgroundImage(int32_t imageId);
    // While set, the down button is never grayed out by the list and Down on the last entry
    // is consumed: the list box filler is still adding results.
    void SetMoreEntriesPending(bool pending) { m_moreEntriesPending = pending; }
    // Unless more entries are pending, grays the down button out exactly when the last entry
    // is fully visible (or there is none).
    void UpdateDownButton();
    // A step for the list box filler and the commands that drive it; 0 stops. Only stored.
    void SetAutoScroll(int32_t step) { m_autoScroll = step; }
    int32_t GetAutoScroll() const { return m_autoScroll; }

    // False for a missing entry.
    bool IsEntryAboveView(int32_t index);
    bool IsEntryFullyVisible(int32_t index);

    CNavScrollBar* GetScrollBar() const { return m_scrollBar; }
    int32_t GetState() const { return m_state; }
    int32_t GetListHeight() const { return m_listHeight; }
    int32_t GetEntrySpacing() const { return m_spacing; }
    uint32_t GetEntriesPerPage() const { return m_entriesPerPage; }
    void SetEntriesPerPage(uint32_t count) { m_entriesPerPage = count; }
    int32_t GetPageCount() const { return m_pageCount; }
    int32_t GetLayoutMode() const { return m_layoutMode; }
    int32_t GetHeaderTextId() const { return m_headerTextId; }
    int32_t GetBackgroundImage() const { return m_backgroundImage; }
    CGUIText* GetPageIndicatorText() const { return m_pageIndicator; }
    CGUIText* GetHeaderText() const { return m_header; }
    bool IsOpened() const { return m_opened; }
    bool IsMoreEntriesPending() const { return m_moreEntriesPending; }

    // With the selection-group flag: radio-style entries are selected exactly when they are
    // the object; a check-box entry that is the object flips. Without it, reported.
    virtual void SelectObject(CGUIObject* object);
    virtual bool FocusNextAndShow();
    virtual bool FocusPreviousAndShow();

    bool DoDraw() override;
    void DoAnimate(int32_t elapsed) override;
    void FindNearestInDir(int32_t direction) override;
    bool DoClick(int32_t x, int32_t y) override;
    bool DoLongClick(int32_t x, int32_t y) override;
    // Notes where a press on an entry landed, unconsumed.
    bool DoButtonDown(int32_t x, int32_t y) override;
    // Ends a held button's repetition. A release where an entry was pressed, over another one
    // because entries arrived or moved meanwhile, is that entry's click: a tap chooses the
    // entry that was under it when pressed.
    bool DoButtonUp(int32_t x, int32_t y) override;
    bool DoFocusPrevious(CGUIObject* child, bool forward) override;
    bool DoFocusNext(CGUIObject* child, bool forward) override;
    bool DoUserEvent(CGUIEvent& event) override;
    // The list's fields, then the composite part; child 0 must be a CNavScrollBar.
    void ReadFromStream() override;

private:
    CNavGenericButton* UpButton() const;
    CNavGenericButton* DownButton() const;
    // y of the first entry's place: the bar's height in layout mode 2, else 0.
    int32_t ViewTop() const;
    bool AtEnd();
    // Moves every entry by dy, the last first.
    void MoveEntries(int32_t dy);
    // The hidden flags by the invariant, against the top y given (the first visible entry's).
    // Hiding a focused entry may call back into the list, so every move is done before.
    void ApplyVisibility(int32_t topY);
    void ApplyVisibility();
    // The page-aligned step of a wrap to the other end.
    int32_t WrapSteps();
    void EndRepetition();
    void LeaveTimer();
    bool TryFocus(CGUIObject* entry);

    int32_t m_state = kIdle;
    int32_t m_backgroundImage = 0;
    bool m_wrapToStartPending = false;
    bool m_wrapToEndPending = false;
    uint32_t m_entriesPerPage = 0; // 0 until learned
    int32_t m_firstVisible = -1;
    bool m_scrollPastEnd = false;
    int32_t m_listHeight = 0;
    bool m_moreEntriesPending = false;
    bool m_selectionGroup = false;
    CGUIText* m_pageIndicator = nullptr; // owned
    CGUIText* m_header = nullptr;        // owned
    bool m_wrap = false;
    int32_t m_selectedIndex = -1;
    int32_t m_repeatInterval = 0; // ms
    int32_t m_pageCount = 0;
    bool m_opened = false;
    bool m_pageWise = false;
    int32_t m_spacing = 0;
    bool m_resumeSearch = false;
    CNavScrollBar* m_scrollBar = nullptr; // child 0
    int32_t m_layoutMode = 0;
    int32_t m_headerTextId = 0;
    int32_t m_autoScroll = 0;
    bool m_entryPressed = false; // the last press landed on an entry, at the point below (16.16)
    int32_t m_pressX = 0;
    int32_t m_pressY = 0;
};
