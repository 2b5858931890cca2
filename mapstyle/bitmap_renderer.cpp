/*
 * Draws dots, lines, polygons and pictures into a target bitmap by turning points into screen
 * positions and passing them to the graphics library. Positions arrive in hundredths of a pixel
 * and leave as 16.16 fixed point, while pictures are placed on whole pixels. Map points go through
 * the view unless flags say they are already on screen. Colours are stored as given and converted
 * to the target's format at drawing time. Each operation holds its own lock on the target for as
 * long as it draws, so one must not be started while another still holds the lock.
 */
#include "mapstyle/bitmap_renderer.h"

#include <vector>

#include "extcomp/ergl/comps/ergl/code/ergl.h"
#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"
#include "extcomp/ergl/comps/ergl/code/ergl_renderstate.h"
#include "mapstyle/bitmap_context.h"
#include "mapstyle/map_view_transform.h"

namespace {

// Locks the target for one drawing operation.
class Locked {
public:
    // A null bitmap or a refused lock leaves ok_ false; the destructor then unlocks nothing, so
    // another holder's lock is not ended.
    explicit Locked(eRGL_Bitmap* bitmap) : bitmap_(bitmap), ok_(bitmap != nullptr && bitmap->Lock() != nullptr) {}
    ~Locked()
    {
        if (ok_)
            bitmap_->Unlock(0, 0, static_cast<int32_t>(bitmap_->width) - 1, static_cast<int32_t>(bitmap_->height) - 1);
    }
    explicit operator bool() const { return ok_; }

private:
    eRGL_Bitmap* bitmap_;
    bool ok_;
};

// Hundredths of a pixel to 16.16.
int32_t Fixed(int32_t hundredths)
{
    return static_cast<int32_t>((static_cast<int64_t>(hundredths) << 16) / 100);
}

uint32_t EdgeFlags(uint32_t flags)
{
    return (flags & CMapRenderer::kAntialias) != 0 ? eRGL_DRAW_ANTIALIAS : 0;
}

} // namespace

// Reads target_ without a check, so callers take the lock first, which fails for a null target.
// Red is the lowest byte of the colour.
uint32_t BitmapRenderer::Native(uint32_t colour) const
{
    return target_->MakeColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// Points pass unchanged when either flag is set or there is no view; a renderer without a view
// therefore treats map points as screen points.
IntPoint BitmapRenderer::ToScreen(const IntPoint& point, uint32_t flags) const
{
    if ((flags & (kScreenPoints | kNoPerspective)) != 0 || view_ == nullptr)
        return point;
    return view_->WorldToScreen(point);
}

bool BitmapRenderer::SetLineColour(uint32_t colour)
{
    // Stored even without a target; the result only tells whether there is one to draw on.
    lineColour_ = colour;
    return target_ != nullptr;
}

bool BitmapRenderer::SetFillColour(uint32_t colour)
{
    fillColour_ = colour;
    return target_ != nullptr;
}

// The dot is placed through MapToScreen with flags 0, so kScreenPoints has no effect here and
// flags only choose anti-aliasing.
bool BitmapRenderer::DrawMapDot(const IntPoint& map, int32_t radius, uint32_t flags)
{
    IntPoint screen;
    if (!MapToScreen(map, screen, 0))
        return false;
    Locked lock(target_);
    if (!lock)
        return false;
    // The radius is in whole pixels, unlike the position, so it is shifted directly: 3 becomes 3
    // times 65536.
    target_->DrawDot(Fixed(screen.x), Fixed(screen.y), radius << 16, Native(fillColour_), EdgeFlags(flags));
    return true;
}

bool BitmapRenderer::DrawPolyline(const IntPoint* points, int32_t count, uint32_t flags)
{
    if (points == nullptr || count < 2)
        return false;
    Locked lock(target_);
    if (!lock)
        return false;
    const uint32_t colour = Native(lineColour_);
    // Carrying the last end point over converts each point once; n points give n - 1 separate
    // lines.
    IntPoint previous = ToScreen(points[0], flags);
    for (int32_t i = 1; i < count; ++i) {
        const IntPoint next = ToScreen(points[i], flags);
        target_->DrawLine({Fixed(previous.x), Fixed(previous.y)}, {Fixed(next.x), Fixed(next.y)}, colour,
                          EdgeFlags(flags), lineWidth_ << 16, 0);
        previous = next;
    }
    return true;
}

// Converts the points itself and hands on screen positions, because FillPolygon does not use the
// view. A count of 0 skips the loop and is refused there.
bool BitmapRenderer::FillMapPolygon(const IntPoint* points, int32_t count, uint32_t flags)
{
    if ((flags & kScreenPoints) != 0)
        return FillPolygon(points, count, flags);
    std::vector<IntPoint> screen;
    for (int32_t i = 0; i < count; ++i)
        screen.push_back(ToScreen(points[i], 0));
    return FillPolygon(screen.data(), count, flags | kNoPerspective);
}

bool BitmapRenderer::FillPolygon(const IntPoint* points, int32_t count, uint32_t flags)
{
    if (points == nullptr || count < 2)
        return false;
    std::vector<eRGL_Vec2> vertices;
    for (int32_t i = 0; i < count; ++i)
        vertices.push_back({Fixed(points[i].x), Fixed(points[i].y)});
    Locked lock(target_);
    if (!lock)
        return false;
    // Both states are written on every fill, also at 255, so that a translucent fill does not
    // leave blending on for the next opaque one.
    if (eRGL_RenderState* states = target_->RenderStates()) {
        states->SetBool(eRGL_RS_ALPHA_ENABLE, alpha_ != 255);
        states->SetInt(eRGL_RS_ALPHA, alpha_);
    }
    target_->DrawPolygon(vertices.data(), static_cast<uint32_t>(count), Native(fillColour_),
                         EdgeFlags(flags) | eRGL_DRAW_RENDERSTATES);
    return true;
}

bool BitmapRenderer::DrawIcon(const IntPoint& map, IBitmapContext* picture)
{
    IntPoint screen;
    if (picture == nullptr || !MapToScreen(map, screen, 0))
        return false;
    // A fade of 0.0 draws the icon at full strength, centred on the point.
    return DrawBitmap(screen, picture, 0.0f);
}

bool BitmapRenderer::DrawBitmapScaled(const IntPoint& centre, IBitmapContext* picture, int32_t width, int32_t height,
                                      float fade)
{
    eRGL_Bitmap* source = picture != nullptr ? picture->GetBitmap() : nullptr;
    if (source == nullptr || width <= 0 || height <= 0)
        return false;
    float sx = 1.0f;
    float sy = 1.0f;
    // This class reports 1.0 for both, but the call is virtual, so a derived renderer can resize
    // pictures here without replacing the method.
    GetScale2D(sx, sy);
    if (sx != 1.0f || sy != 1.0f) {
        width = static_cast<int32_t>(width * sx);
        height = static_cast<int32_t>(height * sy);
    }
    // A fade of 0.25 gives 193.75, cut to 193. From 0.0 to 1.0 the value stays between 255 and 10
    // and fits the byte.
    const auto alpha = static_cast<uint8_t>(fade != 0.0f ? 255.0f - 245.0f * fade : 255.0f);
    const IntPoint at = RoundPointToInt(centre);
    // Halving cuts off: a width of 5 around x = 10 starts at 8 and covers 8 to 12, while a width
    // of 4 covers 8 to 11.
    const int32_t x = at.x - width / 2;
    const int32_t y = at.y - height / 2;
    const auto sw = static_cast<int32_t>(source->width);
    const auto sh = static_cast<int32_t>(source->height);
    eRGL_Bitmap* mask = picture->GetAlphaMask();
    Locked lock(target_);
    if (!lock)
        return false;
    // Compared after scaling, so the unscaled copy is used only when the final size equals the
    // picture's.
    if (sw == width && sh == height) {
        if (mask != nullptr)
            target_->BlitAlpha(source, mask, width, height, 0, 0, x, y, 0, alpha);
        else
            target_->Blit(source, width, height, 0, 0, x, y, 0, alpha);
    } else if (mask != nullptr) {
        target_->StretchblitAlpha(source, mask, sw, sh, 0, 0, width, height, x, y, 0, alpha);
    } else {
        target_->Stretchblit(source, sw, sh, 0, 0, width, height, x, y, 0, alpha);
    }
    return true;
}

bool BitmapRenderer::DrawBitmap(const IntPoint& centre, IBitmapContext* picture, float fade)
{
    eRGL_Bitmap* source = picture != nullptr ? picture->GetBitmap() : nullptr;
    if (source == nullptr)
        return false;
    // Asks for the picture's own size, which ends in the unscaled copy as long as GetScale2D
    // reports 1.0.
    return DrawBitmapScaled(centre, picture, static_cast<int32_t>(source->width), static_cast<int32_t>(source->height),
                            fade);
}

bool BitmapRenderer::MapToScreen(const IntPoint& map, IntPoint& screen, uint32_t flags)
{
    // Only kScreenPoints is let through; kNoPerspective is dropped. The result is true in every
    // case here, yet callers test it because an override may refuse a point.
    screen = ToScreen(map, flags & kScreenPoints);
    return true;
}

int32_t BitmapRenderer::GetWidth()
{
    return target_ != nullptr ? static_cast<int32_t>(target_->width) : 0;
}

int32_t BitmapRenderer::GetHeight()
{
    return target_ != nullptr ? static_cast<int32_t>(target_->height) : 0;
}
