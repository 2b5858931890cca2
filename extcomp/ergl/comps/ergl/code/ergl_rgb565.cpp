#include "extcomp/ergl/comps/ergl/code/ergl_rgb565.h"

#include <cstdlib>

#include "extcomp/ergl/comps/ergl/code/ergl_blend.h"
#include "extcomp/ergl/comps/ergl/code/ergl_blit.h"
#include "extcomp/ergl/comps/ergl/code/ergl_debug.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "extcomp/ergl/comps/ergl/code/ergl_stretch.h"

namespace {
constexpr const char* kSource = "ergl_pocket_bitmap565";
using Fmt = eRGL_RGB565;

bool IsA8(const eRGL_Bitmap* bitmap) { return bitmap != nullptr && bitmap->format == eRGL_FORMAT_A8; }

void* AllocatePixels(uint32_t w, uint32_t h)
{
    // A byte count that does not fit is refused, never wrapped into a too-small block.
    const uint64_t bytes = static_cast<uint64_t>(w) * h * 2;
    if (bytes > SIZE_MAX)
        return nullptr;
    return std::malloc(static_cast<size_t>(bytes));
}
} // namespace

eRGL_BitmapRGB565::eRGL_BitmapRGB565(eRGL_Screen* owner, uint32_t w, uint32_t h, bool external, void* memory)
    : eRGL_Bitmap(w, h, external), memoryWidth_(w), memoryHeight_(h)
{
    AttachScreen(owner, owner != nullptr ? owner->RenderStates() : nullptr);
    format = eRGL_FORMAT_RGB565_DEVICE;
    pixels = memory != nullptr ? memory : AllocatePixels(w, h);
    pitch = static_cast<int32_t>(w * 2);
}

eRGL_BitmapRGB565::~eRGL_BitmapRGB565()
{
    if (!externalMemory)
        std::free(pixels);
}

void* eRGL_BitmapRGB565::Lock()
{
    eRGL_ASSERT_AT(kSource, 57, !locked, "bitmap already locked");
    locked = true;
    return pixels;
}

void eRGL_BitmapRGB565::Unlock(int32_t, int32_t, int32_t, int32_t) { locked = false; }

void eRGL_BitmapRGB565::Blit(eRGL_Bitmap* source, int32_t w, int32_t h, int32_t sx, int32_t sy, int32_t x, int32_t y,
                             uint32_t flags, uint8_t alpha)
{
    AssertLocked(kSource, 73);
    source = eRGL_PixelSource(source);
    eRGL_BlitRect rect{w, h, sx, sy, x, y};
    if (source == nullptr || !eRGL_PrepareBlit(*this, *source, nullptr, flags, rect))
        return;
    if (!eRGL_ReadsFormat<Fmt>(source->format)) {
        eRGL_ASSERT_AT(kSource, 116, false, "blit not supported");
        return;
    }
    eRGL_BlitPixels<Fmt>(*this, *source, rect, alpha);
}

void eRGL_BitmapRGB565::BlitAlpha(eRGL_Bitmap* source, eRGL_Bitmap* alphaBitmap, int32_t w, int32_t h, int32_t sx,
                                  int32_t sy, int32_t x, int32_t y, uint32_t flags, uint8_t alpha)
{
    AssertLocked(kSource, 124);
    eRGL_ASSERT_AT(kSource, 125, IsA8(alphaBitmap), "alpha bitmap is not the right type");
    source = eRGL_PixelSource(source);
    alphaBitmap = eRGL_PixelSource(alphaBitmap);
    eRGL_BlitRect rect{w, h, sx, sy, x, y};
    if (source == nullptr || alphaBitmap == nullptr || !eRGL_PrepareBlit(*this, *source, alphaBitmap, flags, rect))
        return;
    if (!eRGL_ReadsFormat<Fmt>(source->format)) {
        eRGL_ASSERT_AT(kSource, 158, false, "blit not supported");
        return;
    }
    eRGL_BlitAlphaPixels<Fmt>(*this, *source, *alphaBitmap, rect, alpha);
}

void eRGL_BitmapRGB565::BlitColor(eRGL_Bitmap* mask, int32_t w, int32_t h, int32_t sx, int32_t sy, int32_t x,
                                  int32_t y, uint32_t colour, uint32_t flags, uint8_t alpha)
{
    AssertLocked(kSource, 165);
    eRGL_ASSERT_AT(kSource, 166, IsA8(mask), "alpha bitmap is not the right type");
    mask = eRGL_PixelSource(mask);
    eRGL_BlitRect rect{w, h, sx, sy, x, y};
    if (mask == nullptr || !eRGL_PrepareBlit(*this, *mask, nullptr, flags, rect))
        return;
    eRGL_BlitColorPixels<Fmt>(*this, *mask, rect, colour, alpha);
}

void eRGL_BitmapRGB565::Stretchblit(eRGL_Bitmap* source, int32_t sw, int32_t sh, int32_t sx, int32_t sy, int32_t w,
                                    int32_t h, int32_t x, int32_t y, uint32_t flags, uint8_t alpha)
{
    AssertLocked(kSource, 181);
    source = eRGL_PixelSource(source);
    if (source == nullptr)
        return;
    if (!eRGL_ReadsFormat<Fmt>(source->format)) {
        eRGL_ASSERT_AT(kSource, 220, false, "stretchblit not supported");
        return;
    }
    eRGL_StretchSpan span{};
    if (StretchSetup(*source, nullptr, *this, sw, sh, sx, sy, w, h, x, y, flags, span))
        eRGL_StretchPixels<Fmt>(*this, *source, span, flags, alpha);
}

void eRGL_BitmapRGB565::StretchblitAlpha(eRGL_Bitmap* source, eRGL_Bitmap* alphaBitmap, int32_t sw, int32_t sh,
                                         int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t x, int32_t y,
                                         uint32_t flags, uint8_t alpha)
{
    AssertLocked(kSource, 229);
    eRGL_ASSERT_AT(kSource, 230, IsA8(alphaBitmap), "alpha bitmap is not the right type");
    source = eRGL_PixelSource(source);
    alphaBitmap = eRGL_PixelSource(alphaBitmap);
    if (source == nullptr || alphaBitmap == nullptr)
        return;
    if (!eRGL_ReadsFormat<Fmt>(source->format)) {
        eRGL_ASSERT_AT(kSource, 268, false, "stretchblit not supported");
        return;
    }
    eRGL_StretchSpan span{};
    if (StretchSetup(*source, alphaBitmap, *this, sw, sh, sx, sy, w, h, x, y, flags, span))
        eRGL_StretchAlphaPixels<Fmt>(*this, *source, *alphaBitmap, span, flags, alpha);
}

void eRGL_BitmapRGB565::StretchblitColor(eRGL_Bitmap* mask, int32_t sw, int32_t sh, int32_t sx, int32_t sy,
                                         int32_t w, int32_t h, int32_t x, int32_t y, uint32_t colour, uint32_t flags,
                                         uint8_t alpha)
{
    AssertLocked(kSource, 280);
    eRGL_ASSERT_AT(kSource, 281, IsA8(mask), "alpha bitmap is not the right type");
    mask = eRGL_PixelSource(mask);
    eRGL_StretchSpan span{};
    if (mask != nullptr && StretchSetup(*mask, nullptr, *this, sw, sh, sx, sy, w, h, x, y, flags, span))
        eRGL_StretchColorPixels<Fmt>(*this, *mask, span, flags, colour, alpha);
}

void eRGL_BitmapRGB565::DrawPolygon(eRGL_Vec2* points, uint32_t count, uint32_t colour, uint32_t flags)
{
    DrawPolygonStrided(points, count, sizeof(eRGL_Vec2), flags, colour);
}

void eRGL_BitmapRGB565::Clear(uint32_t colour) { eRGL_ClearPixels<Fmt>(*this, colour); }

void eRGL_BitmapRGB565::FillRect(int32_t w, int32_t h, int32_t x, int32_t y, uint32_t colour, uint32_t flags)
{
    AssertLocked(kSource, 465);
    if (eRGL_PrepareFill(*this, flags, w, h, x, y))
        eRGL_FillPixels<Fmt>(*this, w, h, x, y, colour);
}

uint32_t eRGL_BitmapRGB565::MakeColor(uint32_t red, uint32_t green, uint32_t blue)
{
    return Fmt::MakeColor(red, green, blue);
}

void eRGL_BitmapRGB565::SetViewport(uint32_t w, uint32_t h, int32_t nearValue, int32_t farValue, int32_t fovX,
                                 int32_t fovY)
{
    eRGL_Bitmap::SetViewport(w, h, nearValue, farValue, fovX, fovY);
    eRGL_KeepInsideMemory(*this, memoryWidth_, memoryHeight_);
}

int32_t eRGL_BitmapRGB565::DrawChar(char character, int32_t x, int32_t y, uint32_t colour)
{
    return eRGL_DrawGlyph<uint16_t>(*this, character, x, y, static_cast<uint16_t>(colour));
}
