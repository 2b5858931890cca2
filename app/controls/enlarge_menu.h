#pragma once
// A menu that slides open along one axis: its width (or height) grows from 0 to the final
// size by a fixed number of pixels per timer interval in one of four directions, revealing
// its background picture and its buttons; closing shrinks it back and hides it. Opened and
// closed by the enlarge menu commands. Interface thread only.
#include <cstdint>

#include "extcomp/gui/core/gui_composite_object.h"

class CNavEnlargeMenu : public CGUICompositeObject {
public:
    // 0 grows to the left (right edge fixed), 1 to the right (left edge fixed), 2 upwards
    // (bottom edge fixed), 3 downwards (top edge fixed).
    enum Direction : int32_t { kLeft = 0, kRight = 1, kUp = 2, kDown = 3 };

    // The factory's form: closed and invisible at 0,0 with size 0.
    CNavEnlargeMenu();
    // Sizes and the speed (pixels per interval) are 16.16, the interval milliseconds. Starts
    // closed with the fixed dimension set; an image id of 0 is refused (reported and thrown).
    CNavEnlargeMenu(int32_t x, int32_t y, int32_t finalWidth, int32_t finalHeight, int32_t direction, int32_t speed,
                    int32_t interval, int32_t imageId, CGUICompositeObject* parent, int32_t id);
    ~CNavEnlargeMenu() override;

    bool DoDraw() override;
    void DoAnimate(int32_t elapsed) override;
    // The menu itself never takes the focus.
    void SetFocusable(bool /*value*/) override {}
    void ReadFromStream() override;

    // Either reverses a running animation from the current extent.
    void StartOpen();
    void StartClose();

    bool IsClosed() const { return m_closed; }
    bool IsOpen() const { return m_open; }
    int32_t GetFinalWidth() const { return m_finalWidth; }
    int32_t GetFinalHeight() const { return m_finalHeight; }
    int32_t GetDirection() const { return m_direction; }
    int32_t GetSpeed() const { return m_speed; }
    int32_t GetInterval() const { return m_interval; }
    int32_t GetExtent() const { return m_extent; }
    int32_t GetImageId() const { return m_imageId; }

private:
    void Register();
    void Unregister();
    void SetImage(int32_t imageId);

    int32_t m_finalWidth = 0; // 16.16
    int32_t m_finalHeight = 0;
    int32_t m_direction = kLeft;
    bool m_opening = false;
    int32_t m_speed = 0;    // 16.16 pixels per interval
    int32_t m_interval = 0; // ms
    int32_t m_extent = 0;   // current width (directions 0, 1) or height (2, 3), 16.16
    int32_t m_imageId = 0;
    bool m_closed = true;
    bool m_open = false;
};
