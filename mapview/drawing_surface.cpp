#include "mapview/drawing_surface.h"

#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "mapview/map_layer_impl.h"
#include "mapview/map_renderer_impl.h"
#include "mapview/view_transform.h"

DrawingSurface::DrawingSurface(int32_t width, int32_t height, const IntPoint& centre, float scale)
    : view_(std::make_unique<MapViewTransformImpl>(centre, scale, width, height)),
      renderer_(std::make_unique<MapRendererImpl>(nullptr, view_.get()))
{
    layer_ = six::RefCntPtr<MapLayerImpl>(new MapLayerImpl(renderer_.get(), view_.get(), nullptr));
    Resize(width, height);
}

DrawingSurface::~DrawingSurface()
{
    // The layer draws through this surface's view and renderer: it is of no use after it.
    if (layer_)
        layer_->SetScreen(nullptr);
    renderer_->SetTarget(nullptr);
}

bool DrawingSurface::Resize(int32_t width, int32_t height)
{
    picture_ = width > 0 && height > 0 ? CreateIBitmapContext(width, height) : IBitmapContextFPtr();
    if (picture_ && picture_->GetSurface() == nullptr)
        picture_.Reset();
    eRGL_Screen* screen = picture_ ? picture_->GetSurface() : nullptr;
    view_->SetSize(picture_ ? width : 0, picture_ ? height : 0);
    renderer_->SetTarget(screen);
    layer_->SetScreen(screen);
    return static_cast<bool>(picture_);
}

six::IntfPtr<MapLayer> DrawingSurface::GetLayer() { return six::IntfPtr<MapLayer>(layer_); }

int32_t DrawingSurface::GetWidth() const { return view_->GetWidth(); }

int32_t DrawingSurface::GetHeight() const { return view_->GetHeight(); }

bool DrawingSurface::IsPerspective() { return renderer_->IsPerspective(); }

bool DrawingSurface::IsScreenPointVisible(const IntPoint& screen) const
{
    if (!picture_ || screen.x < 0 || screen.y < 0 || screen.x >= view_->GetWidth() * 100 ||
        screen.y >= view_->GetHeight() * 100)
        return false;
    return view_->GetTilt() == 0 || screen.y >= view_->GetHorizonY() * 100;
}

bool DrawingSurface::IsVisible(const IntPoint& world)
{
    IntPoint screen;
    return WorldToScreen(world, screen, 0) && IsScreenPointVisible(screen);
}

bool DrawingSurface::WorldToScreen(const IntPoint& world, IntPoint& screen, uint32_t flags)
{
    return renderer_->MapToScreen(world, screen, flags);
}

IntPoint DrawingSurface::ScreenToWorld(const IntPoint& screen) { return view_->ScreenToWorld(screen); }

bool DrawingSurface::DrawPicture(const IntPoint& screen, const IBitmapContextFPtr& picture, uint32_t)
{
    return picture_ && picture && renderer_->DrawBitmap(screen, picture.Get(), 0.0f);
}

bool DrawingSurface::DrawPictureAt(const IntPoint& world, const IBitmapContextFPtr& picture)
{
    return picture_ && picture && renderer_->DrawIcon(world, picture.Get());
}

void DrawingSurface::SetPenColour(uint32_t colour)
{
    renderer_->SetLineColour(colour);
    renderer_->SetFillColour(colour);
}

void DrawingSurface::SetPenWidth(int32_t width) { renderer_->SetLineWidth(width); }

bool DrawingSurface::DrawLine(const IntPoint& start, const IntPoint& end, uint32_t style)
{
    const IntPoint points[2] = {start, end};
    return picture_ && renderer_->DrawPolyline(points, 2, style | CMapRenderer::kScreenPoints);
}
