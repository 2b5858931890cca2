#pragma once
// A popup that opens by growing from its start point to its final rectangle and closes by
// shrinking back, one pixel of height per timer interval. Its children are hidden while it
// moves, or pinned to their final screen positions so that the growing popup reveals them.
// A background image, when given, is stretched over the current rectangle. Interface thread
// only.
#include <cstdint>
#include <optional>
#include <vector>

#include "extcomp/gui/core/gui_composite_object.h"

class CNavAnimatedPopup : public CGUICompositeObject {
public:
    enum Direction : int32_t { kOpening = 0, kClosing = 1 };

    // The factory's form: closed, at 0,0 with size 0.
    CNavAnimatedPopup();
    // Starts closed and invisible at the start point with size 0. With an image the final
    // size is the image's; without one the given size, which must be above 0. Durations are
    // 16.16 milliseconds, positions and sizes 16.16 pixels.
    CNavAnimatedPopup(int32_t startX, int32_t startY, int32_t targetX, int32_t targetY, int32_t openDuration,
                      int32_t closeDuration, int32_t finalWidth, int32_t finalHeight, int32_t imageId,
                      CGUICompositeObject* parent, int32_t id, bool pinChildren);
    ~CNavAnimatedPopup() override;

    bool DoDraw() override;
    void DoAnimate(int32_t elapsed) override;
    void ReadFromStream() override;

    // Derives the aspect and the steps from the size and the two points; a size not above 0
    // is refused (reported and thrown).
    void SetFinalSize(int32_t width, int32_t height);
    void StartOpen();
    void StartClose();
    // Fully open: the width has reached the final width.
    bool IsAnimationDone() const { return m_width == m_finalWidth; }
    // Gives the old image back and holds the new one; the final size stays.
    void SetImageId(int32_t imageId);

    int32_t GetImageId() const { return m_imageId; }
    bool IsClosed() const { return m_closed; }
    int32_t GetDirection() const { return m_direction; }
    int32_t GetFinalWidth() const { return m_finalWidth; }
    int32_t GetFinalHeight() const { return m_finalHeight; }
    int32_t GetTargetX() const { return m_targetX; }
    int32_t GetTargetY() const { return m_targetY; }
    int32_t GetStartX() const { return m_startX; }
    int32_t GetStartY() const { return m_startY; }
    bool PinsChildren() const { return m_pinChildren; }
    // Kept here for the open and close commands: where the fade rectangle stood in the
    // drawing order before it was brought to the front; -1 for none.
    int32_t GetFadeRectangleDrawIndex() const { return m_fadeRectangleDrawIndex; }
    void SetFadeRectangleDrawIndex(int32_t index) { m_fadeRectangleDrawIndex = index; }
    // The object that held the focus when the popup opened (by id; 0 for none or one without
    // an id): a close that names no focus object gives the focus back to it.
    int32_t GetOpenerFocusId() const { return m_openerFocusId; }
    void SetOpenerFocusId(int32_t id) { m_openerFocusId = id; }
    // A popup loaded to work unseen: its opening runs as usual but leaves it invisible.
    void SetStayInvisible(bool stayInvisible) { m_stayInvisible = stayInvisible; }
    bool GetStayInvisible() const { return m_stayInvisible; }

private:
    void Register(int32_t duration);
    void MoveChildren(int32_t dx, int32_t dy);
    void SetChildrenInvisible(bool invisible);
    void RestoreChildren();
    void FinishClosing();
    void FinishOpening();

    int32_t m_direction = kOpening;
    int32_t m_aspect = 0;      // final width / final height, 16.16
    int32_t m_finalHeight = 0; // 16.16 pixels
    int32_t m_imageId = 0;
    int32_t m_finalWidth = 0;
    int32_t m_xStep = 0; // x movement per pixel of height, 16.16
    int32_t m_yStep = 0;
    int32_t m_closeDuration = 0; // 16.16 ms
    int32_t m_openDuration = 0;
    bool m_pinChildren = false;
    int32_t m_targetX = 0;
    int32_t m_targetY = 0;
    int32_t m_startX = 0;
    int32_t m_startY = 0;
    bool m_closed = true;
    bool m_childrenShifted = false;
    // Design positions of the children present at the first opening; taken once. Children
    // added later are not in them.
    std::optional<std::vector<int32_t>> m_savedX;
    std::optional<std::vector<int32_t>> m_savedY;
    int32_t m_fadeRectangleDrawIndex = -1;
    int32_t m_openerFocusId = 0;
    bool m_stayInvisible = false;
};
