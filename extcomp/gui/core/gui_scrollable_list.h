#pragma once
// The framework's list box: a composite whose first two children are a background image and
// a scroll bar, and whose further children are the entries, one per row at a fixed row height
// and spacing. It scrolls by whole rows (arrows, held arrows on the timer, Up and Down keys),
// rolls open and shut on the timer, and selects the entry under a click by arithmetic on the
// row pitch. Entry indexes count from 1; 0 is none. Interface thread only; no lock.
#include <cstdint>

#include "extcomp/gui/core/gui_composite_object.h"

class CGUIEvent;
class CGUIImage;
class CGUIImageButton;
class CGUIScrollBar;

class CGUIScrollableList : public CGUICompositeObject {
public:
    enum State : int32_t { kIdle = 0, kOpening = 1, kClosing = 2, kRepeatDown = 3, kRepeatUp = 4 };

    // The factory's form: no children until the stream supplies them.
    CGUIScrollableList();
    // Starts shut (height 0). A row height that leaves no positive pitch with the smallest
    // spacing is refused (reported and thrown). A scroll bar side above 1 is 1 (right).
    CGUIScrollableList(int32_t x, int32_t y, int32_t width, int32_t maxHeight, int32_t rowHeight, int32_t scrollBarSide,
                       CGUICompositeObject* parent, int32_t id, bool shrinkAtEnd, bool fullHeight,
                       int32_t repeatInterval);
    // Leaves the timer, which would otherwise call a destroyed list.
    ~CGUIScrollableList() override;

    // Index 0 or beyond the count appends.
    void AddEntry(CGUIObject* object, uint32_t index);
    // Detaches the entry (the caller owns it again); false when the index names no entry.
    bool RemoveEntry(uint32_t index);
    // False, and nothing changes, when the object is not an entry of this list.
    bool RemoveEntry(CGUIObject* object);
    // False when either index names no entry.
    bool SwapEntries(uint32_t first, uint32_t second);
    uint32_t GetEntryCount();
    // 0 for anything that is not an entry.
    uint32_t GetIndexOfEntry(CGUIObject* object);
    uint32_t GetTopIndex() const { return m_topIndex; }
    uint32_t GetSelectedIndex() const { return m_selectedIndex; }
    // None when the selection is 0 or beyond the last entry.
    CGUIObject* GetSelectedEntry();

    int32_t GetSpacing() const { return m_spacing; }
    // Entries already in the list stay where they are. A spacing that leaves no positive pitch
    // is refused (reported and thrown).
    void SetSpacing(int32_t spacing);
    void SetMaxHeight(int32_t height);
    // Stores the row height only: nothing is laid out again (the scaled factory's use, right
    // after the list was read).
    void SetRowHeight(int32_t height) { m_rowHeight = height; }
    void SetBackgroundImage(int32_t imageId);
    void SetScrollBarImage(int32_t imageId);
    // Normal, pressed, highlighted, grayed out.
    void SetUpButtonImages(int32_t normal, int32_t pressed, int32_t highlighted, int32_t grayedOut);
    void SetDownButtonImages(int32_t normal, int32_t pressed, int32_t highlighted, int32_t grayedOut);

    // Towards later entries, by up to rows rows.
    void ScrollDown(uint32_t rows, bool shrinkAtEnd);
    void ScrollUp(uint32_t rows);
    // Roll open or shut over about duration milliseconds, one pixel per timer interval.
    void Open(uint32_t duration);
    void Close(uint32_t duration);

    int32_t GetState() const { return m_state; }
    bool IsOpen() const { return m_open; }
    int32_t GetTargetHeight() const { return m_targetHeight; }
    int32_t GetRowHeight() const { return m_rowHeight; }
    int32_t GetMaxHeight() const { return m_maxHeight; }
    CGUIScrollBar* GetScrollBar() const { return m_scrollBar; }
    CGUIImage* GetBackground() const { return m_background; }

    void DoAnimate(int32_t step) override;
    // Never consumed: the click goes on to the list's parent.
    bool DoClick(int32_t x, int32_t y) override;
    bool DoLongClick(int32_t x, int32_t y) override;
    // Never consumed: the event is still dispatched by its type afterwards.
    bool DoUserEvent(CGUIEvent& event) override;
    // The list's values, then the composite part with the background image, the scroll bar
    // and the entries. A pitch of 0 or less and missing or foreign first children are
    // streaming errors.
    void ReadFromStream() override;

private:
    CGUIObject* Entry(uint32_t index);
    CGUIObject* LastEntry();
    int64_t Pitch() const;
    // Moves the entries first..last (inclusive) by dy.
    void MoveEntries(uint32_t first, uint32_t last, int64_t dy);
    int32_t ComputeTargetHeight();
    // The list and the scroll bar take the target height.
    void ApplyTargetHeight();
    CGUIImageButton* UpArrow();
    CGUIImageButton* DownArrow();
    CGUIImage* Track();
    void FocusTrack();
    void StopTimer();
    // One row at once, as every timer tick does while an arrow is held.
    void StartRepeat(int32_t state);
    // Background image and track take input; both arrows are grayed out.
    void PrepareChildren();

    int32_t m_state = kIdle;
    int32_t m_backgroundImageId = 0;
    uint32_t m_topIndex = 0;
    bool m_fullHeight = false;
    bool m_shrinkAtEnd = false;
    int32_t m_targetHeight = 0;
    int32_t m_rowHeight = 0;
    int32_t m_maxHeight = 0;
    uint32_t m_selectedIndex = 0;
    bool m_open = false;
    int32_t m_spacing = 1; // the smallest step, so that a row height alone gives a pitch
    int32_t m_scrollBarSide = 1;
    int32_t m_repeatInterval = 0;
    CGUIImage* m_background = nullptr;    // child 0
    CGUIScrollBar* m_scrollBar = nullptr; // child 1
};
