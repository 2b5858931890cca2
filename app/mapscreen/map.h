#pragma once
// The map area of the map screen (object 160). It does not draw the map: the navigation
// library's drawing thread renders each frame, and every draw of the control stretches the
// newest finished frame onto its rectangle, holding the frame lock for that blit only. It is
// drawn on every pass of the loop while visible. Touch input depends on the map mode:
// - 0 normal: a tap runs the click command (or first closes a junction view);
// - 1 scrolling: a drag pans the map (tool flag set) or selects a rectangle to zoom to, a tap
//   re-centres it; the pan's old picture stays shifted until the new frame arrives;
// - 2 calculate-route: input is swallowed, and while a frame shows, the route information
//   fillers of objects 576 and 577 stay subscribed.
// Any other mode makes the input handlers throw. All navigation work is posted as commands
// of navigation management or goes through the map control bridge. Coordinates are 16.16
// screen pixels. Interface thread only.
#include <cstdint>

#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui_composite_object.h"

class CGUICommand;

class CNavMap : public CGUICompositeObject {
public:
    static constexpr ui::ObjectId kObjectId = ui::OBJ_MAP_CONTROL;
    static constexpr ui::ObjectId kTargetIndexWrapId = ui::OBJ_TARGET_INDEX_WRAP;
    static constexpr ui::ObjectId kRouteSectionInfoWrapId = ui::OBJ_ROUTE_SECTION_INFO_WRAP;
    enum Mode : int32_t { kNormalMode = 0, kScrollingMode = 1, kCalculateRouteMode = 2 };
    // What the last drag was, while its result is not yet on screen.
    enum DragKind : int32_t { kPan = 0, kRectangleSelection = 1, kNoDrag = 2 };

    // The factory's form: an empty composite in the scrolling mode.
    CNavMap();
    // Takes the click command over.
    CNavMap(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent, int32_t id,
            CGUICommand* clickCommand);
    CNavMap(const CNavMap&) = delete;
    CNavMap& operator=(const CNavMap&) = delete;
    // Removes the click command and drops the route information fillers.
    ~CNavMap() override;

    // Version, click command, composite part; the tap reference point goes back to (0, 0).
    void ReadFromStream() override;
    // A caught error is reported and answers false; the frame is released on every path.
    bool DoDraw() override;
    bool DoClick(int32_t x, int32_t y) override;
    bool DoButtonUp(int32_t x, int32_t y) override;
    bool DoDrag(int32_t dx, int32_t dy, int32_t x, int32_t y) override;

    // The previous mode takes the current one; nothing else changes.
    void SetMode(int32_t mode);
    int32_t GetMode() const { return m_mode; }
    int32_t GetPreviousMode() const { return m_previousMode; }
    // The held command is removed when another one comes.
    void SetClickCommand(CGUICommand* command);
    CGUICommand* GetClickCommand() const { return m_clickCommand; }
    // Unless quiet is 1 navigation management remembers the view first.
    void SetView(int32_t view, int32_t quiet);
    // 1 in the calculate-route mode, else the view navigation management remembers.
    int32_t UpdateView();
    int32_t GetView() const { return m_view; }
    void SetJunctionViewActive(bool active) { m_junctionViewActive = active; }
    bool IsJunctionViewActive() const { return m_junctionViewActive; }
    // The start-guidance request: the route mode's panel starts guidance by itself once the
    // calculated route is ready. Set by the switch to the map dialog for the triggers that ask
    // for it.
    void SetRouteEntry(bool requested) { m_routeEntry = requested; }
    bool IsRouteEntry() const { return m_routeEntry; }

    void SubscribeRouteInfoFillers();
    void UnsubscribeRouteInfoFillers();
    // Objects 576 and 577 must exist (reported and thrown otherwise).
    void HideRouteInfoWraps(bool hide);

    // Set by the map control filler when the drawing thread has finished a frame.
    void SetNewFrame(bool newFrame) { m_newFrame = newFrame; }
    bool HasNewFrame() const { return m_newFrame; }
    // True: a drag pans the map; false: it selects a rectangle. Inverted by the tool toggle.
    bool GetToolFlag() const { return m_toolFlag; }
    void SetToolFlag(bool pan) { m_toolFlag = pan; }
    // The dialog action that switched to the map dialog; 0 none.
    void SetSwitchReason(int32_t reason) { m_switchReason = reason; }
    int32_t GetSwitchReason() const { return m_switchReason; }
    void SetGuideLinesShown(bool shown) { m_guideLines = shown; }
    bool AreGuideLinesShown() const { return m_guideLines; }
    // Where a tap's shift is measured from and the guide lines cross (16.16 screen pixels).
    void SetTapReferencePoint(int32_t x, int32_t y)
    {
        m_tapX = x;
        m_tapY = y;
    }
    int32_t GetTapReferenceX() const { return m_tapX; }
    int32_t GetTapReferenceY() const { return m_tapY; }
    int32_t GetDragKind() const { return m_dragKind; }
    bool IsDragging() const { return m_dragging; }
    int32_t GetDragOffsetX() const { return m_dragOffsetX; }
    int32_t GetDragOffsetY() const { return m_dragOffsetY; }
    // A controller key's step (16.16): shown as the drag offset until the new frame; it ends
    // any drag.
    void SetKeyStep(int32_t dx, int32_t dy)
    {
        m_dragOffsetX = dx;
        m_dragOffsetY = dy;
        m_dragging = false;
    }

private:
    // The drag's result is on screen: the next drag starts afresh.
    void SettleDrag();
    // The own rectangle moved by the shift, in whole pixels, posted as the map's new view.
    void PostShiftedView(int32_t shiftX, int32_t shiftY);
    void DrawFrame(int32_t offsetX, int32_t offsetY);
    void DrawSelection();
    void DrawGuideLines();

    int32_t m_previousMode = kScrollingMode;
    int32_t m_mode = kScrollingMode;
    int32_t m_dragKind = kNoDrag;
    CGUICommand* m_clickCommand = nullptr; // owned, the handler's to delete
    int32_t m_dragStartX = 0;
    int32_t m_dragStartY = 0;
    bool m_dragging = false;
    bool m_toolFlag = true;
    bool m_routeEntry = false;
    int32_t m_dragOffsetX = 0;
    int32_t m_dragOffsetY = 0;
    int32_t m_tapX = 0;
    int32_t m_tapY = 0;
    bool m_newFrame = false;
    int32_t m_switchReason = 0;
    bool m_guideLines = true;
    int32_t m_view = 0;
    // The pan has not moved more than 5 pixels yet: released now, it is a tap.
    bool m_withinTapTolerance = true;
    bool m_junctionViewActive = false;
    // Subscribed with the event hub, which deletes them when they are unsubscribed.
    CGUICommand* m_targetIndexFiller = nullptr;
    CGUICommand* m_routeSectionFiller = nullptr;
};
