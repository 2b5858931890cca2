/*
 * Draws into surfaces of one byte per pixel, taking RGB32 or A8 sources. Blits, stretches and
 * fills first report a missing lock, then have a shared helper prepare the rectangle or span, and
 * run the pixel loop only if that helper agrees; Clear goes straight to the pixels. The alpha,
 * colour and rotating blits and the line, polygon and dot calls are overridden with empty bodies,
 * so they do nothing and replace the base class's reports with silence. Pixel memory comes from
 * the owner's instance unless the creator brings it.
 */
#include "extcomp/ergl/comps/ergl/code/ergl_a8.h"

#include <cstddef>

#include "extcomp/ergl/comps/ergl/code/ergl_blend.h"
#include "extcomp/ergl/comps/ergl/code/ergl_blit.h"
#include "extcomp/ergl/comps/ergl/code/ergl_debug.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "extcomp/ergl/comps/ergl/code/ergl_stretch.h"

namespace {

constexpr const char* kSource = "ergl_bitmapa8";

// Byte address of a pixel: the row counts in pitch bytes, the column in pixel sizes. With pitch
// 100 and 4-byte pixels, x 3 and y 2 give offset 212.
const uint8_t* RowAt(const eRGL_Bitmap& bitmap, int32_t x, int32_t y, size_t pixelSize)
{
    return static_cast<const uint8_t*>(bitmap.pixels) + static_cast<ptrdiff_t>(y) * bitmap.pitch +
           static_cast<ptrdiff_t>(x) * pixelSize;
}

// Copies, or moves the destination towards the value by alpha / 256.
template <class S, class Value>
void BlitRows(eRGL_Bitmap& destination, const eRGL_Bitmap& source, const eRGL_BlitRect& r, uint8_t alpha, Value value)
{
    // RowAt serves both sides and returns const; the destination itself is not const, so writing
    // through the cast is allowed.
    auto* dRow = const_cast<uint8_t*>(RowAt(destination, r.x, r.y, 1));
    const uint8_t* sRow = RowAt(source, r.sourceX, r.sourceY, sizeof(S));
    // Each side advances by its own pitch in bytes, since an RGB32 row is four times as long as an
    // A8 row of the same width.
    for (int32_t j = 0; j < r.height; ++j, dRow += destination.pitch, sRow += source.pitch) {
        const S* s = reinterpret_cast<const S*>(sRow);
        // Alpha 255 is taken as a plain copy, because moving by 255 / 256 would stop just short of
        // the source value.
        for (int32_t i = 0; i < r.width; ++i)
            dRow[i] = alpha == 255 ? value(s[i]) : eRGL_A8::BlendPixel(dRow[i], value(s[i]), alpha);
    }
}

} // namespace

eRGL_BitmapA8::eRGL_BitmapA8(eRGL_Screen* owner, uint32_t w, uint32_t h, bool external, void* memory)
    : eRGL_Bitmap(w, h, external), memoryWidth_(w), memoryHeight_(h), instance_(eRGL_ScreenInstance(owner))
{
    AttachScreen(owner, owner != nullptr ? owner->RenderStates() : nullptr);
    format = eRGL_FORMAT_A8;
    // Memory passed in is used as it is. When the allocation answers none, pixels stays null, and
    // that is the only sign the constructor gives.
    if (memory == nullptr && instance_ != nullptr)
        memory = instance_->AllocBitmapMemory(eRGL_FORMAT_A8, external, w, h);
    pixels = memory;
    // Rows are packed without padding. The pitch keeps the original width even when SetViewport
    // later changes the width field.
    pitch = static_cast<int32_t>(w);
}

eRGL_BitmapA8::~eRGL_BitmapA8()
{
    // Memory handed to the constructor without the external flag belongs to the bitmap from then
    // on and goes back to the instance here, so it must suit that instance's FreeBitmapMemory.
    if (instance_ != nullptr)
        instance_->FreeBitmapMemory(pixels, externalMemory);
}

void* eRGL_BitmapA8::Lock()
{
    // Locks do not nest: a second one is reported but still gets the pixels, and a single Unlock
    // ends both.
    eRGL_ASSERT_AT(kSource, 52, !locked, "bitmap already locked");
    locked = true;
    return pixels;
}

void eRGL_BitmapA8::Unlock(int32_t, int32_t, int32_t, int32_t)
{
    locked = false;
}

void eRGL_BitmapA8::Blit(eRGL_Bitmap* source, int32_t w, int32_t h, int32_t sx, int32_t sy, int32_t x, int32_t y,
                         uint32_t flags, uint8_t alpha)
{
    AssertLocked(kSource, 67);
    source = eRGL_PixelSource(source);
    eRGL_BlitRect rect{w, h, sx, sy, x, y};
    if (source == nullptr || !eRGL_PrepareBlit(*this, *source, nullptr, flags, rect))
        return;
    // Only the low byte is taken, with no weighting: 0x00112233 gives 0x33. Pure red 0x00FF0000
    // gives 0 here, while Stretchblit makes 63 of it; for grey pixels the two agree.
    if (source->format == eRGL_FORMAT_RGB32)
        BlitRows<uint32_t>(*this, *source, rect, alpha, [](uint32_t p) { return static_cast<uint8_t>(p & 0xFF); });
    else if (source->format == eRGL_FORMAT_A8)
        BlitRows<uint8_t>(*this, *source, rect, alpha, [](uint8_t p) { return p; });
    else
        eRGL_ASSERT_AT(kSource, 95, false, "blit not supported");
}

void eRGL_BitmapA8::BlitAlpha(eRGL_Bitmap*, eRGL_Bitmap*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                              uint32_t, uint8_t)
{}

void eRGL_BitmapA8::BlitColor(eRGL_Bitmap*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t, uint32_t,
                              uint8_t)
{}

void eRGL_BitmapA8::Stretchblit(eRGL_Bitmap* source, int32_t sw, int32_t sh, int32_t sx, int32_t sy, int32_t w,
                                int32_t h, int32_t x, int32_t y, uint32_t flags, uint8_t alpha)
{
    AssertLocked(kSource, 154);
    source = eRGL_PixelSource(source);
    if (source == nullptr)
        return;
    // The format is checked before the setup, so an unsupported source is reported even if
    // clipping would leave nothing. Blit does it the other way round and reports only when there
    // is something to draw.
    if (source->format != eRGL_FORMAT_RGB32 && source->format != eRGL_FORMAT_A8) {
        eRGL_ASSERT_AT(kSource, 175, false, "blit not supported");
        return;
    }
    eRGL_StretchSpan span{};
    if (StretchSetup(*source, nullptr, *this, sw, sh, sx, sy, w, h, x, y, flags, span))
        eRGL_StretchA8Pixels(*this, *source, span, flags, alpha);
}

void eRGL_BitmapA8::StretchblitAlpha(eRGL_Bitmap*, eRGL_Bitmap*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                     int32_t, int32_t, uint32_t, uint8_t)
{}

void eRGL_BitmapA8::StretchblitColor(eRGL_Bitmap*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                     int32_t, uint32_t, uint32_t, uint8_t)
{}

void eRGL_BitmapA8::Rotblit(eRGL_Bitmap*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t,
                            int32_t, int32_t, int32_t, int32_t, uint8_t)
{}

void eRGL_BitmapA8::RotblitAlpha(eRGL_Bitmap*, eRGL_Bitmap*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                 int32_t, uint32_t, int32_t, int32_t, int32_t, int32_t, uint8_t)
{}

void eRGL_BitmapA8::RotblitColor(eRGL_Bitmap*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t, int32_t,
                                 uint32_t, int32_t, int32_t, int32_t, int32_t, uint8_t)
{}

void eRGL_BitmapA8::DrawLine(const eRGL_Vec2&, const eRGL_Vec2&, uint32_t, uint32_t, int32_t, int32_t) {}

void eRGL_BitmapA8::DrawPolygon(eRGL_Vec2*, uint32_t, uint32_t, uint32_t) {}

void eRGL_BitmapA8::DrawDot(int32_t, int32_t, int32_t, uint32_t, uint32_t) {}

void eRGL_BitmapA8::Clear(uint32_t value)
{
    AssertLocked(kSource, 308);
    // Higher bits are dropped, not clamped: 0x1FF clears to 0xFF.
    eRGL_ClearPixels<eRGL_A8>(*this, value & 0xFF);
}

void eRGL_BitmapA8::FillRect(int32_t w, int32_t h, int32_t x, int32_t y, uint32_t value, uint32_t flags)
{
    AssertLocked(kSource, 325);
    if (eRGL_PrepareFill(*this, flags, w, h, x, y))
        eRGL_FillPixels<eRGL_A8>(*this, w, h, x, y, value & 0xFF);
}

uint32_t eRGL_BitmapA8::MakeColor(uint32_t red, uint32_t green, uint32_t blue)
{
    // Masking first keeps the sum at 1020 or less, so the result fits a byte. A grey of 200 stays
    // 200, pure green gives 127, and pure red or blue 63.
    return ((red & 0xFF) + 2 * (green & 0xFF) + (blue & 0xFF)) >> 2;
}

void eRGL_BitmapA8::SetViewport(uint32_t w, uint32_t h, int32_t nearValue, int32_t farValue, int32_t fovX, int32_t fovY)
{
    eRGL_Bitmap::SetViewport(w, h, nearValue, farValue, fovX, fovY);
    // Has to follow the base call, which sets the new size without touching the memory; the limits
    // are the dimensions the bitmap was created with.
    eRGL_KeepInsideMemory(*this, memoryWidth_, memoryHeight_);
}

int32_t eRGL_BitmapA8::DrawChar(char character, int32_t x, int32_t y, uint32_t value)
{
    // The value is already native: DrawText of the base class converts its colour through
    // MakeColor, here to a grey level, before it calls this.
    return eRGL_DrawGlyph<uint8_t>(*this, character, x, y, static_cast<uint8_t>(value));
}

void eRGL_BitmapA8::DrawPolygonStrided(void*, uint32_t, uint32_t, uint32_t, uint32_t) {}
