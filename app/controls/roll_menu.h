#pragma once
// A menu that rolls open: it holds one stacking container with the entries and reveals it by
// growing one pixel per timer interval in one of four directions, the entries sliding in
// with the moving edge. Opened and closed by the roll menu commands and the keyboard.
// Interface thread only.
#include <cstdint>

#include "extcomp/gui/core/gui_composite_object.h"

class CNavRepositionCompositeObject;

class CNavRollMenu : public CGUICompositeObject {
public:
    // 0 grows to the left (right edge fixed), 1 to the right (left edge fixed), 2 upwards
    // (bottom edge fixed), 3 downwards (top edge fixed).
    enum Direction : int32_t { kLeft = 0, kRight = 1, kUp = 2, kDown = 3 };

    // The factory's form: at 0,0 with size 0 and no entries container until the stream.
    CNavRollMenu();
    // Builds the entries container of the given size and gap (16.16) as the only child; the
    // menu starts closed, hidden and passive. The duration is milliseconds.
    CNavRollMenu(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent, int32_t id,
                 int32_t direction, int32_t duration, int32_t imageId, int32_t gap);
    ~CNavRollMenu() override;

    bool DoDraw() override;
    void DoAnimate(int32_t elapsed) override;
    // The menu's own passivity follows the animations, not the callers.
    void SetPassive(bool /*value*/) override {}
    // Takes one child, the entries container; a null object is refused (thrown), anything
    // further is ignored.
    void AddObject(CGUIObject* object) override;
    // The menu itself is always made passive; only the descendants take the flag.
    void SetPassiveRecursively(bool own, bool children) override;
    // The composite part's first child must be the entries container.
    void ReadFromStream() override;

    void StartOpen();
    void StartClose();
    // Lays the entries out again; their size is the menu's target size, so only while closed
    // (otherwise reported and thrown).
    void RepositionElements();

    CNavRepositionCompositeObject* GetEntries() const { return m_entries; }
    bool IsClosed() const { return m_closed; }
    bool IsOpen() const { return m_open; }
    bool IsOpening() const { return m_opening; }
    int32_t GetDirection() const { return m_direction; }
    int32_t GetDuration() const { return m_duration; }
    int32_t GetExtent() const { return m_extent; }
    int32_t GetImageId() const { return m_imageId; }
    // The picture behind the entries, drawn at its own size; 0 for none.
    void SetImage(int32_t imageId);
    // Off: the entries are passive while the menu rolls (a menu's entries move under the
    // pointer). On: a shown entry takes a tap mid-roll, as a key does while its set rolls.
    void SetEntriesUsableWhileRolling(bool value) { m_entriesUsableWhileRolling = value; }
    bool GetEntriesUsableWhileRolling() const { return m_entriesUsableWhileRolling; }
    int32_t GetClosedX() const { return m_closedX; }
    int32_t GetClosedY() const { return m_closedY; }

private:
    void Register();
    void Unregister();
    // Hides the menu and the entries at the end of a closing.
    void FinishClosing();

    CNavRepositionCompositeObject* m_entries = nullptr; // the only child, owned as such
    int32_t m_direction = kLeft;
    bool m_opening = false;
    int32_t m_duration = 0; // ms of a whole opening or closing
    int32_t m_extent = 0;   // revealed width (directions 0, 1) or height (2, 3), 16.16
    int32_t m_imageId = 0;
    bool m_closed = true;
    bool m_open = false;
    int32_t m_closedX = 0; // where the fixed edge lies, 16.16
    int32_t m_closedY = 0;
    // While the composite part is read, a child that is not taken is owned by nobody.
    bool m_reading = false;
    bool m_entriesUsableWhileRolling = false;
};
