/*
 * Keeps one picture with the view, renderer and layer that draw into it. Whenever the picture
 * changes, in Resize or SwapPicture, the renderer and the layer are both pointed at the new one,
 * so neither goes on drawing into a picture that was given away. Shapes and pictures pass through
 * the renderer, while text is written straight onto the locked picture. Without a picture the view
 * is sized 0 by 0 and the drawing calls return false.
 */
#include "mapview/drawing_surface.h"

#include <utility>

#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "mapstyle/label_canvas.h"
#include "mapview/map_layer_impl.h"
#include "mapview/map_renderer_impl.h"
#include "mapview/view_transform.h"

DrawingSurface::DrawingSurface(int32_t width, int32_t height, const IntPoint& centre, float scale)
    : view_(std::make_unique<MapViewTransformImpl>(centre, scale, width, height)),
      renderer_(std::make_unique<MapRendererImpl>(nullptr, view_.get()))
{
    // The layer needs the finished renderer and view, and Resize uses the layer without a null
    // check, so it is made between the two.
    layer_ = six::RefCntPtr<MapLayerImpl>(new MapLayerImpl(renderer_.get(), view_.get(), nullptr));
    Resize(width, height);
}

// A reference handed out by GetLayer can keep the layer alive past this point, so it is detached
// rather than just released.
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
    // A picture without a surface counts as none, so the other methods need to test only picture_.
    if (picture_ && picture_->GetSurface() == nullptr)
        picture_.Reset();
    eRGL_Screen* screen = picture_ ? picture_->GetSurface() : nullptr;
    view_->SetSize(picture_ ? width : 0, picture_ ? height : 0);
    renderer_->SetTarget(screen);
    layer_->SetScreen(screen);
    return static_cast<bool>(picture_);
}

bool DrawingSurface::SwapPicture(IBitmapContextFPtr& other)
{
    if (!picture_ || !other || other->GetSurface() == nullptr)
        return false;
    // Equal sizes are required because the view keeps its size across the swap.
    const eRGL_Bitmap* mine = picture_->GetBitmap();
    const eRGL_Bitmap* theirs = other->GetBitmap();
    if (mine->width != theirs->width || mine->height != theirs->height)
        return false;
    // The caller now holds the picture just drawn; until the next two calls the renderer and layer
    // still point at it.
    std::swap(picture_, other);
    renderer_->SetTarget(picture_->GetSurface());
    layer_->SetScreen(picture_->GetSurface());
    return true;
}

six::IntfPtr<MapLayer> DrawingSurface::GetLayer()
{
    return six::IntfPtr<MapLayer>(layer_);
}

int32_t DrawingSurface::GetWidth() const
{
    return view_->GetWidth();
}

int32_t DrawingSurface::GetHeight() const
{
    return view_->GetHeight();
}

bool DrawingSurface::IsPerspective()
{
    return renderer_->IsPerspective();
}

bool DrawingSurface::IsScreenPointVisible(const IntPoint& screen) const
{
    // The size is in pixels and the point in hundredths: for a width of 800, x may run from 0 to
    // 79999.
    if (!picture_ || screen.x < 0 || screen.y < 0 || screen.x >= view_->GetWidth() * 100 ||
        screen.y >= view_->GetHeight() * 100)
        return false;
    // In a tilted view the points above the horizon show no ground; with the horizon at row 120, y
    // must be at least 12000.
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

IntPoint DrawingSurface::ScreenToWorld(const IntPoint& screen)
{
    return view_->ScreenToWorld(screen);
}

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
    // Kept here as well because DrawText and DrawSymbol need the pen colour again after using the
    // outline colour.
    colour_ = colour;
    renderer_->SetLineColour(colour);
    renderer_->SetFillColour(colour);
}

void DrawingSurface::SetPenWidth(int32_t width)
{
    renderer_->SetLineWidth(width);
}

bool DrawingSurface::DrawLine(const IntPoint& start, const IntPoint& end, uint32_t style)
{
    const IntPoint points[2] = {start, end};
    return picture_ && renderer_->DrawPolyline(points, 2, style | CMapRenderer::kScreenPoints);
}

bool DrawingSurface::DrawText(const IntPoint& screen, const std::wstring& text, int32_t alignment)
{
    eRGL_Bitmap* target = picture_ ? picture_->GetSurface() : nullptr;
    // The lock is tried last, so an early return leaves nothing locked.
    if (target == nullptr || text.empty() || target->Lock() == nullptr)
        return false;
    if (alignment < 1 || alignment > 9)
        alignment = 7;
    // Code 8 gives column 1 and row 2: the box starts half its width left of the point and level
    // with it. Code 3 gives column 2 and row 0: it lies wholly left of and above the point.
    const int32_t column = (alignment - 1) % 3; // left, centre, right
    const int32_t row = (alignment - 1) / 3;    // bottom, middle, top
    LabelCanvas canvas(target);
    // Without the labels' fonts the library's debug font writes the text.
    if (MapDrawContext* context = layer_->Context())
        canvas.SelectFont(context->Labels().Fonts().Get(0, 0));
    const plat::TextExtent extent = canvas.Measure(text);
    const IntPoint at = RoundPointToInt(screen);
    const int32_t left = at.x - column * extent.cx / 2;
    const int32_t top = at.y - (2 - row) * extent.cy / 2;
    // The outline is the text written eight times, one pixel off in each direction; the pen colour
    // must come last to cover the middle.
    canvas.SetTextColour(outline_);
    for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx)
            if (dx != 0 || dy != 0)
                canvas.TextOut(left + dx, top + dy, text);
    canvas.SetTextColour(colour_);
    canvas.TextOut(left, top, text);
    target->Unlock(0, 0, static_cast<int32_t>(target->width) - 1, static_cast<int32_t>(target->height) - 1);
    return true;
}

bool DrawingSurface::DrawSymbol(const IntPoint& world, int32_t radius, uint32_t flags)
{
    if (!picture_ || radius <= 0)
        return false;
    // The larger dot goes first: with radius 5 a dot of 6 is partly covered, leaving a ring one
    // pixel wide.
    renderer_->SetFillColour(outline_);
    const bool shown = renderer_->DrawMapDot(world, radius + 1, flags);
    // Set back before the result is looked at, so later fills use the pen colour even when the
    // point is not shown.
    renderer_->SetFillColour(colour_);
    return shown && renderer_->DrawMapDot(world, radius, flags);
}
