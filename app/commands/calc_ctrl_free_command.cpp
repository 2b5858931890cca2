/*
 * Finds a large rectangle of the current map panel that no visible control covers and gives it to
 * the map view manager as the route rectangle. Do picks the panel by map mode and starts from a
 * point at its centre. GrowArea enlarges that point on all sides at once by bisection, then
 * GrowSide pushes each edge out on its own, and both ask IsAreaFree about every candidate.
 * Coordinates are 16.16 fixed point until the result is handed over in whole pixels. m_reference
 * must be set before GrowArea runs, because the edge searches use it as their bound.
 */
#include "app/commands/calc_ctrl_free_command.h"

#include "app/commands/kept_object.h"
#include "app/controls/reposition_composite_object.h"
#include "app/general_helper.h"
#include "app/mapscreen/map.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navmgmt/map/map_view_manager.h"

namespace {

constexpr ui::ObjectId kVolumeControl = ui::OBJ_VOLUME_BAR;
constexpr ui::ObjectId kToolboxMenu = ui::OBJ_TOOLBOX;
// One pixel in 16.16 fixed point, and the accuracy at which both searches stop.
constexpr int32_t kOnePixel = 0x10000;

// Midpoint in 64 bits: two 16.16 corners may sum beyond 32 bits; division truncates towards 0.
int32_t Half(int32_t a, int32_t b)
{
    return static_cast<int32_t>((static_cast<int64_t>(a) + static_cast<int64_t>(b)) / 2);
}

// Goes through Set, which puts crossed corners in order.
CNavRect Made(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    CNavRect r;
    r.Set(x1, y1, x2, y2);
    return r;
}

// Compares the corners only; the valid flag is left out.
bool SameCorners(const CNavRect& a, const CNavRect& b)
{
    return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}

} // namespace

CNavCalcCtrlFreeCommand::CNavCalcCtrlFreeCommand() : CGUICommand(0) {}

void CNavCalcCtrlFreeCommand::Do()
{
    try {
        auto* map = dynamic_cast<CNavMap*>(FindRootObject(CNavMap::kObjectId));
        CGUIObject* panels[3] = {FindRootObject(ui::OBJ_NAVIGATION_PANEL), FindRootObject(ui::OBJ_SCROLLING_PANEL),
                                 FindRootObject(ui::OBJ_ROUTE_PANEL)};
        // All three panels must exist, even though only the one for the current mode is measured.
        // The throw ends in the catch below.
        if (!map || !panels[0] || !panels[1] || !panels[2])
            throw CGUITrace::ReportError("ERROR: ", "CNavCalcCtrlFreeCommand::Do(): one of the pointersis NULL.\n");
        const int32_t mode = map->GetMode();
        // The mode is the index into panels: 0 navigation, 1 scrolling, 2 route. Any other mode
        // leaves the previous route rectangle in place.
        if (mode < 0 || mode > 2)
            return;
        CGUIObject* panel = panels[mode];
        const CNavRect screen = panel->GetScreenRect();
        m_reference.Set(screen.x1, screen.y1, screen.x2, screen.y2);
        // The difference is taken in 64 bits, since two 32-bit corners far apart could overflow
        // it.
        const auto centre = [](int32_t low, int32_t high) {
            return static_cast<int32_t>(low + (static_cast<int64_t>(high) - low) / 2);
        };
        const int32_t cx = centre(m_reference.x1, m_reference.x2);
        const int32_t cy = centre(m_reference.y1, m_reference.y2);
        // The search starts with an empty rectangle at the centre and the whole panel as its
        // bound.
        m_result = GrowArea(panel, m_reference, Made(cx, cy, cx, cy));
        // The shift drops the fraction and rounds down, so 10.5 (0xA8000) becomes 10. Without a
        // manager the result stays in m_result only.
        if (six::RefCntPtr<CMapViewManager> views = CMapViewManager::Instance())
            views->SetRouteRect(m_result.x1 >> 16, m_result.y1 >> 16, m_result.x2 >> 16, m_result.y2 >> 16);
    } catch (...) {
        // A failure during the search leaves m_result and the manager's rectangle as they were.
        CGUITrace::ReportError("ERROR: ", "CNavCalcCtrlFreeCommand::Do(): Something wrong in this function.\n");
    }
}

// Tells whether the rectangle misses everything visible in the object. A reposition composite is
// judged by its children, not by its own frame, so gaps between them count as free; any other
// object blocks its whole screen rectangle.
bool CNavCalcCtrlFreeCommand::IsAreaFree(CGUIObject* object, const CNavRect& rectangle)
{
    if (object->IsInvisible())
        return true;
    if (object->IsComposite())
        if (auto* composite = dynamic_cast<CNavRepositionCompositeObject*>(object)) {
            for (uint32_t i = 0; i < composite->GetNumberOfObjects(); ++i) {
                CGUIObject* child = composite->GetObjectByIndex(i);
                if (child && !child->IsInvisible() && !IsAreaFree(child, rectangle))
                    return false;
            }
            // The children are clear, but the volume bar and toolbox are found from the root and
            // may still lie over the panel.
            return IsClearOfOverlays(rectangle);
        }
    const CNavRect screen = object->GetScreenRect();
    return !Made(screen.x1, screen.y1, screen.x2, screen.y2).Intersects(rectangle);
}

// A hidden overlay blocks nothing, but both are looked up on each call, whether visible or not.
bool CNavCalcCtrlFreeCommand::IsClearOfOverlays(const CNavRect& rectangle)
{
    CGUIObject* root = CGUI::GetInstance();
    CGUIObject* volume = GetGeneralHelper().GetAndCheckObjectByID(root, kVolumeControl, "Volume Control");
    CGUIObject* toolbox = GetGeneralHelper().GetAndCheckObjectByID(root, kToolboxMenu, "Toolbox menu");
    if (!volume->IsInvisible() && !IsAreaFree(volume, rectangle))
        return false;
    return toolbox->IsInvisible() || IsAreaFree(toolbox, rectangle);
}

// Bisects between a free rectangle and the bound. For a 400 by 240 pixel panel it starts at
// (200,120) and tries (100,60)-(300,180). If that is free, (50,30)-(350,210) is next; if that is
// blocked, it becomes the bound and (75,45)-(325,195) follows. This works because a larger
// rectangle around a blocked one is blocked too.
CNavRect CNavCalcCtrlFreeCommand::GrowArea(CGUIObject* object, CNavRect outer, CNavRect inner)
{
    // The inner rectangle is always free, the outer the bound; each turn moves one of them.
    for (;;) {
        CNavRect mid = Made(Half(inner.x1, outer.x1), Half(inner.y1, outer.y1), Half(inner.x2, outer.x2),
                            Half(inner.y2, outer.y2));
        bool stuck = false;
        if (!IsAreaFree(object, mid)) {
            // The halving truncates onto a bound one 16.16 unit away that is not free: the
            // free rectangle is as large as it gets, and the bound would never move again.
            stuck = SameCorners(mid, outer);
            if (!stuck) {
                outer = mid;
                continue;
            }
            // Mid is the blocked bound here, so the last free rectangle takes its place.
            mid = inner;
        }
        // One edge within a pixel of the bound is enough to stop; the other edges may still have
        // room, which the single-edge searches use.
        const bool nearOuter = stuck || static_cast<int64_t>(mid.x1) - outer.x1 < kOnePixel + 1 ||
                               static_cast<int64_t>(mid.y1) - outer.y1 < kOnePixel + 1 ||
                               static_cast<int64_t>(outer.x2) - mid.x2 < kOnePixel + 1 ||
                               static_cast<int64_t>(outer.y2) - mid.y2 < kOnePixel + 1;
        if (nearOuter) {
            // The bound is the whole panel again, not the narrowed outer. Each call starts from
            // the previous result, so the order left, top, right, bottom decides which edge gets
            // space that two of them could take.
            CNavRect r = GrowSide(object, m_reference, mid, 0);
            r = GrowSide(object, m_reference, r, 1);
            r = GrowSide(object, m_reference, r, 2);
            return GrowSide(object, m_reference, r, 3);
        }
        inner = mid;
    }
}

// Moves one edge towards the bound and keeps the other three. With the left edge at 75 pixels and
// the bound at 0, it tries 37.5; if free, 18.75 is next, if blocked, 56.25.
CNavRect CNavCalcCtrlFreeCommand::GrowSide(CGUIObject* object, CNavRect bound, CNavRect rectangle, int32_t side)
{
    for (;;) {
        // Moved edge, not re-ordered: Set would swap corners the bisection never crosses anyway.
        CNavRect candidate = rectangle;
        int64_t gap = 0;
        switch (side) {
        case 0:
            candidate.x1 = Half(rectangle.x1, bound.x1);
            break;
        case 1:
            candidate.y1 = Half(rectangle.y1, bound.y1);
            break;
        case 2:
            candidate.x2 = Half(rectangle.x2, bound.x2);
            break;
        default:
            candidate.y2 = Half(rectangle.y2, bound.y2);
            break;
        }
        // The edge was written directly into the copy, so the copied flag is worked out again; a
        // rectangle without width or height is not valid.
        candidate.valid = candidate.x2 > candidate.x1 && candidate.y2 > candidate.y1;
        if (!IsAreaFree(object, candidate)) {
            // The halving truncates: one unit from a bound that is not free the candidate is
            // the bound itself, so the rectangle is as close as it gets.
            if (SameCorners(candidate, bound))
                return rectangle;
            // From here on the bound shares its three other corners with the rectangle, which is
            // what lets the SameCorners test above succeed.
            bound = candidate;
            continue;
        }
        switch (side) {
        case 0:
            gap = static_cast<int64_t>(candidate.x1) - bound.x1;
            break;
        case 1:
            gap = static_cast<int64_t>(candidate.y1) - bound.y1;
            break;
        case 2:
            gap = static_cast<int64_t>(bound.x2) - candidate.x2;
            break;
        default:
            gap = static_cast<int64_t>(bound.y2) - candidate.y2;
            break;
        }
        // The candidate has just passed the test and lies within a pixel of the bound, so further
        // halving would gain less than a pixel.
        if (gap <= kOnePixel)
            return candidate;
        rectangle = candidate;
    }
}
