/*
 * Places map points through the view and leaves the filling to the base renderer. Single points
 * are projected one by one, polygons as a whole so that they can be cut. Without a view, points
 * pass through unchanged and the base's own scale is used.
 */
#include "mapview/map_renderer_impl.h"

#include <vector>

#include "mapview/view_transform.h"

MapRendererImpl::MapRendererImpl(eRGL_Bitmap* target, MapViewTransformImpl* view)
    : BitmapRenderer(target, view, view != nullptr ? view->GetScale() : 1.0f), view_(view)
{}

bool MapRendererImpl::MapToScreen(const IntPoint& map, IntPoint& screen, uint32_t flags)
{
    if (view_ == nullptr) {
        screen = map;
        return true;
    }
    if ((flags & kScreenPoints) != 0) {
        screen = view_->WorldToFlat(map);
        return true;
    }
    // Tested before projecting; on false the caller's screen point is left untouched.
    if (!view_->IsInFront(map))
        return false;
    screen = view_->WorldToScreen(map);
    return true;
}

bool MapRendererImpl::FillMapPolygon(const IntPoint* points, int32_t count, uint32_t flags)
{
    if ((flags & kScreenPoints) != 0 || view_ == nullptr)
        return BitmapRenderer::FillMapPolygon(points, count, flags);
    std::vector<IntPoint> screen;
    view_->ProjectPolygon(points, count, screen);
    // The points are already projected, hence kNoPerspective. Cutting can change their number, so
    // the size of screen counts here and not count.
    return FillPolygon(screen.data(), static_cast<int32_t>(screen.size()), flags | kNoPerspective);
}

int32_t MapRendererImpl::GetHorizonY()
{
    return view_ != nullptr ? view_->GetHorizonY() : 0;
}

float MapRendererImpl::GetScale()
{
    return view_ != nullptr ? view_->GetScale() : BitmapRenderer::GetScale();
}

bool MapRendererImpl::IsPerspective()
{
    return view_ != nullptr && view_->GetTilt() != 0;
}

const int32_t* MapRendererImpl::GetViewMatrix()
{
    return IsPerspective() ? view_->GetMatrix() : nullptr;
}
