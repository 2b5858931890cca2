/*
 * Copies, blends and fills rectangles of pixels and draws glyphs. The blit and fill loops check no
 * bounds: a rectangle first goes through eRGL_PrepareBlit or eRGL_PrepareFill, which apply the
 * clip rules and then cut it to the size of each bitmap involved. eRGL_DrawGlyph does its own test
 * and draws a whole glyph or nothing. Blits choose the source format once, through
 * eRGL_WithSourceFormat, so the inner loops are compiled per pair of formats, and a source format
 * the destination does not read draws nothing.
 */
#include "extcomp/ergl/comps/ergl/code/ergl_blit.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "extcomp/ergl/comps/ergl/code/ergl_blend.h"
#include "extcomp/ergl/comps/ergl/code/ergl_blendrow.h"
#include "extcomp/ergl/comps/ergl/code/ergl_font.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"

namespace {

template <class P> P* PixelAt(const eRGL_Bitmap& bitmap, int64_t x, int64_t y)
{
    // Gives a writable pointer even for a const bitmap and checks no range. Both coordinates are
    // widened before they are multiplied, and y counts in bytes of pitch while x counts in pixels.
    auto* base = static_cast<uint8_t*>(bitmap.pixels);
    return reinterpret_cast<P*>(base + static_cast<ptrdiff_t>(y) * bitmap.pitch +
                                static_cast<ptrdiff_t>(x) * sizeof(P));
}

// Keeps one side of a blit rectangle (start p, the other side's start q moving along) inside
// 0..limit - 1.
void KeepInside(int64_t& p, int64_t& q, int64_t& length, int64_t limit)
{
    // The other side moves on by what is cut off: p = -3, q = 10, length = 8 becomes p = 0, q =
    // 13, length = 5.
    if (p < 0) {
        length += p;
        q -= p;
        p = 0;
    }
    // A start beyond the limit gives a negative length. Neither branch ever lengthens, so callers
    // can chain several cuts and test for an empty result once at the end.
    if (p + length > limit)
        length = limit - p;
}

constexpr bool InInt32(int64_t v)
{
    return v >= INT32_MIN && v <= INT32_MAX;
}

// Visits width x height pixel pairs row by row, top to bottom, left to right. The mask (when
// given) is read as bytes at the source coordinates.
template <class D, class S, class Op>
void Walk(eRGL_Bitmap& destination, const eRGL_Bitmap& source, const eRGL_Bitmap* mask, const eRGL_BlitRect& r, Op op)
{
    // The row pointers step in bytes, each by the pitch of its own bitmap, so the two sides may
    // differ in pixel size and row length.
    auto* dRow = reinterpret_cast<uint8_t*>(PixelAt<D>(destination, r.x, r.y));
    const auto* sRow = reinterpret_cast<const uint8_t*>(PixelAt<S>(source, r.sourceX, r.sourceY));
    const uint8_t* mRow = mask != nullptr ? PixelAt<uint8_t>(*mask, r.sourceX, r.sourceY) : nullptr;
    for (int32_t j = 0; j < r.height; ++j) {
        D* d = reinterpret_cast<D*>(dRow);
        const S* s = reinterpret_cast<const S*>(sRow);
        for (int32_t i = 0; i < r.width; ++i)
            op(d[i], s[i], mRow != nullptr ? mRow[i] : uint8_t{255});
        dRow += destination.pitch;
        sRow += source.pitch;
        if (mRow != nullptr)
            mRow += mask->pitch;
    }
}

} // namespace

eRGL_Bitmap* eRGL_PixelSource(eRGL_Bitmap* bitmap)
{
    // A screen is replaced by its draw buffer and another bitmap stands for itself. dynamic_cast
    // turns null into null, so a null bitmap comes back as null.
    if (auto* screen = dynamic_cast<eRGL_Screen*>(bitmap))
        return screen->GetDrawBuffer();
    return bitmap;
}

void eRGL_KeepInsideMemory(eRGL_Bitmap& bitmap, uint32_t memoryWidth, uint32_t memoryHeight)
{
    // Sizes only shrink here; memory larger than the bitmap does not enlarge it.
    bitmap.width = std::min(bitmap.width, memoryWidth);
    bitmap.height = std::min(bitmap.height, memoryHeight);
    // The clip's end is inclusive, hence the - 1. It is taken in 64 bits because the width is
    // unsigned: a width of 0 gives -1 instead of wrapping round.
    bitmap.clip.x1 = static_cast<int32_t>(std::min<int64_t>(bitmap.clip.x1, int64_t{bitmap.width} - 1));
    bitmap.clip.y1 = static_cast<int32_t>(std::min<int64_t>(bitmap.clip.y1, int64_t{bitmap.height} - 1));
    // Pulls the start back so that the clip cannot end up inverted: a clip of 120..150 in a width
    // cut to 100 becomes 99..99.
    bitmap.clip.x0 = std::min(bitmap.clip.x0, bitmap.clip.x1);
    bitmap.clip.y0 = std::min(bitmap.clip.y0, bitmap.clip.y1);
}

// Returns false when there is nothing to draw, and writes rect only on success. The steps work on
// 64-bit copies, so sums of 32-bit positions and lengths cannot overflow.
bool eRGL_PrepareBlit(const eRGL_Bitmap& destination, const eRGL_Bitmap& source, const eRGL_Bitmap* alphaBitmap,
                      uint32_t flags, eRGL_BlitRect& rect)
{
    if (destination.pixels == nullptr || source.pixels == nullptr ||
        (alphaBitmap != nullptr && alphaBitmap->pixels == nullptr))
        return false;
    int64_t w = rect.width, h = rect.height, sx = rect.sourceX, sy = rect.sourceY, dx = rect.x, dy = rect.y;
    // The clip rules below assume a source rectangle that starts inside the source.
    KeepInside(sx, dx, w, INT64_MAX / 4);
    KeepInside(sy, dy, h, INT64_MAX / 4);
    // Moving the destination on can take it past 32 bits, which the casts below would wrap. The
    // lengths have only shrunk and a negative source start is now 0, so those still fit.
    if (w <= 0 || h <= 0 || !InInt32(dx) || !InInt32(dy))
        return false;
    // eRGL_DRAW_NOCLIP skips only the clip rules; the cuts to the bitmap sizes below run
    // regardless.
    if ((flags & eRGL_DRAW_NOCLIP) == 0) {
        int32_t cw = static_cast<int32_t>(w), ch = static_cast<int32_t>(h);
        int32_t csx = static_cast<int32_t>(sx), csy = static_cast<int32_t>(sy);
        int32_t cdx = static_cast<int32_t>(dx), cdy = static_cast<int32_t>(dy);
        if (!destination.ClipBlit(source, cw, ch, csx, csy, cdx, cdy))
            return false;
        w = cw, h = ch, sx = csx, sy = csy, dx = cdx, dy = cdy;
    }
    // A start moved forward shortens the length by the same amount, so the end of the other side
    // stays where it was and earlier cuts remain valid. For dx = -5, sx = 0, w = 10 the result is
    // 0, 5, 5, and the source still ends at 10.
    KeepInside(dx, sx, w, destination.width);
    KeepInside(dy, sy, h, destination.height);
    KeepInside(sx, dx, w, source.width);
    KeepInside(sy, dy, h, source.height);
    if (alphaBitmap != nullptr) {
        // The mask is read at the source coordinates, so it limits the same start as the source
        // does.
        KeepInside(sx, dx, w, alphaBitmap->width);
        KeepInside(sy, dy, h, alphaBitmap->height);
    }
    if (w <= 0 || h <= 0)
        return false;
    rect = {static_cast<int32_t>(w),  static_cast<int32_t>(h),  static_cast<int32_t>(sx),
            static_cast<int32_t>(sy), static_cast<int32_t>(dx), static_cast<int32_t>(dy)};
    return true;
}

bool eRGL_PrepareFill(const eRGL_Bitmap& destination, uint32_t flags, int32_t& width, int32_t& height, int32_t& x,
                      int32_t& y)
{
    if (destination.pixels == nullptr || width <= 0 || height <= 0)
        return false;
    if ((flags & eRGL_DRAW_NOCLIP) == 0 && !destination.ClipFill(width, height, x, y))
        return false;
    // A fill has no second side, so a dummy takes the shift that KeepInside passes on. The 64-bit
    // copies keep x + width from overflowing for x near INT32_MAX.
    int64_t w = width, h = height, cx = x, cy = y, unused = 0;
    KeepInside(cx, unused, w, destination.width);
    KeepInside(cy, unused, h, destination.height);
    if (w <= 0 || h <= 0)
        return false;
    width = static_cast<int32_t>(w);
    height = static_cast<int32_t>(h);
    x = static_cast<int32_t>(cx);
    y = static_cast<int32_t>(cy);
    return true;
}

template <class Dst> bool eRGL_ReadsFormat(eRGL_PixelFormat source)
{
    bool reads = false;
    // Runs the same dispatch as the blits with a body that only notes that it was called, so the
    // answer agrees with what they draw.
    eRGL_WithSourceFormat<Dst>(source, [&](auto*) { reads = true; });
    return reads;
}

template <class Dst>
void eRGL_BlitPixels(eRGL_Bitmap& destination, const eRGL_Bitmap& source, const eRGL_BlitRect& rect, uint8_t alpha)
{
    using P = typename Dst::Pixel;
    // The body is compiled once per source format. The pointer it gets is null and serves only to
    // carry the type, so it must not be dereferenced.
    eRGL_WithSourceFormat<Dst>(source.format, [&](auto* format) {
        using Src = std::remove_pointer_t<decltype(format)>;
        using S = typename Src::Pixel;
        // For the two colour destinations instantiated below, the same pixel type means the same
        // format, so the bytes can be copied without conversion.
        if constexpr (std::is_same_v<S, P>) {
            if (alpha == 255) {
                // Whole rows, bits 24-31 of RGB32 included; memmove as the rows of one
                // bitmap may overlap.
                auto* d = reinterpret_cast<uint8_t*>(PixelAt<P>(destination, rect.x, rect.y));
                const auto* s = reinterpret_cast<const uint8_t*>(PixelAt<P>(source, rect.sourceX, rect.sourceY));
                for (int32_t j = 0; j < rect.height; ++j, d += destination.pitch, s += source.pitch)
                    std::memmove(d, s, static_cast<size_t>(rect.width) * sizeof(P));
                return;
            }
        }
        // At 255 the converted pixel is stored, not blended: the RGB32 blend would turn white over
        // black into 253 per channel.
        if (alpha == 255)
            Walk<P, S>(destination, source, nullptr, rect,
                       [](P& d, S s, uint8_t) { d = eRGL_ConvertPixel<Dst, Src>(s); });
        else
            Walk<P, S>(destination, source, nullptr, rect,
                       [alpha](P& d, S s, uint8_t) { d = Dst::BlendPixel(d, eRGL_ConvertPixel<Dst, Src>(s), alpha); });
    });
}

template <class Dst>
void eRGL_BlitAlphaPixels(eRGL_Bitmap& destination, const eRGL_Bitmap& source, const eRGL_Bitmap& alphaBitmap,
                          const eRGL_BlitRect& rect, uint8_t alpha)
{
    using P = typename Dst::Pixel;
    eRGL_WithSourceFormat<Dst>(source.format, [&](auto* format) {
        using Src = std::remove_pointer_t<decltype(format)>;
        using S = typename Src::Pixel;
        // The mask starts at the source position, not the destination's, so rect must have been
        // prepared with this same alphaBitmap.
        auto* dRow = reinterpret_cast<uint8_t*>(PixelAt<P>(destination, rect.x, rect.y));
        const auto* sRow = reinterpret_cast<const uint8_t*>(PixelAt<S>(source, rect.sourceX, rect.sourceY));
        const uint8_t* mRow = PixelAt<uint8_t>(alphaBitmap, rect.sourceX, rect.sourceY);
        // This path blends even where mask and alpha are both 255, so such a pixel stops at
        // 127/128 of the way and loses bits 24-31, unlike the plain copy in eRGL_BlitPixels.
        if constexpr (std::is_same_v<Dst, eRGL_RGB32> && std::is_same_v<Src, eRGL_RGB32>) {
            // The vector loop of this processor, the same pixels as the loop below.
            const eRGL_MaskBlendRow row = eRGL_MaskBlendRowBest();
            for (int32_t j = 0; j < rect.height; ++j) {
                row(reinterpret_cast<P*>(dRow), reinterpret_cast<const S*>(sRow), mRow, rect.width, alpha);
                dRow += destination.pitch;
                sRow += source.pitch;
                mRow += alphaBitmap.pitch;
            }
            return;
        }
        // Whole rows with the factor rule chosen once, so the compiler can vectorise them.
        for (int32_t j = 0; j < rect.height; ++j) {
            // __restrict tells the compiler that the destination row shares no memory with the
            // source or mask row, which the caller has to ensure.
            P* __restrict d = reinterpret_cast<P*>(dRow);
            const S* __restrict s = reinterpret_cast<const S*>(sRow);
            const uint8_t* __restrict m = mRow;
            // At alpha 255 eRGL_CombinedFactor returns the mask value itself, so the first loop
            // gives the same pixels without the scaling.
            if (alpha == 255) {
                for (int32_t i = 0; i < rect.width; ++i)
                    d[i] = Dst::BlendPixel(d[i], eRGL_ConvertPixel<Dst, Src>(s[i]), m[i]);
            } else {
                for (int32_t i = 0; i < rect.width; ++i)
                    d[i] = Dst::BlendPixel(d[i], eRGL_ConvertPixel<Dst, Src>(s[i]), eRGL_CombinedFactor(m[i], alpha));
            }
            dRow += destination.pitch;
            sRow += source.pitch;
            mRow += alphaBitmap.pitch;
        }
    });
}

template <class Dst>
void eRGL_BlitColorPixels(eRGL_Bitmap& destination, const eRGL_Bitmap& mask, const eRGL_BlitRect& rect, uint32_t colour,
                          uint8_t alpha)
{
    using P = typename Dst::Pixel;
    // The colour is already a native pixel of the destination and is only narrowed here: for
    // RGB565 the caller passes the 16-bit word, not 0x00RRGGBB.
    const P native = static_cast<P>(colour);
    Walk<P, uint8_t>(destination, mask, nullptr, rect, [native, alpha](P& d, uint8_t m, uint8_t) {
        // Mask 128 under alpha 128 gives 64, a quarter of the way in both formats: 64 / 256 for
        // RGB565, 32 / 128 for RGB32.
        const uint32_t factor = eRGL_CombinedFactor(m, alpha);
        // An RGB565 pixel blended by 0 stays as it is (an RGB32 one loses bits 24-31): text
        // masks are mostly empty.
        if (std::is_same_v<Dst, eRGL_RGB565> && factor == 0)
            return;
        d = Dst::BlendPixel(d, native, factor);
    });
}

template <class Dst>
void eRGL_FillPixels(eRGL_Bitmap& destination, int32_t width, int32_t height, int32_t x, int32_t y, uint32_t colour)
{
    using P = typename Dst::Pixel;
    const P native = static_cast<P>(colour);
    // The rectangle must already lie inside the bitmap and the width must not be negative, as row
    // + width would then lie before row. A height of 0 writes nothing.
    for (int32_t j = 0; j < height; ++j) {
        P* row = PixelAt<P>(destination, x, y + j);
        std::fill(row, row + width, native);
    }
}

template <class Dst> void eRGL_ClearPixels(eRGL_Bitmap& destination, uint32_t colour)
{
    if (destination.pixels == nullptr)
        return;
    // Covers the full size of the bitmap and ignores its clip, so no preparation is needed beyond
    // the null test.
    eRGL_FillPixels<Dst>(destination, static_cast<int32_t>(destination.width), static_cast<int32_t>(destination.height),
                         0, 0, colour);
}

template <class Pixel>
int32_t eRGL_DrawGlyph(eRGL_Bitmap& destination, char character, int32_t x, int32_t y, Pixel value)
{
    const uint8_t* glyph = nullptr;
    int32_t glyphWidth = 0, glyphHeight = 0;
    // The cast keeps characters above 127 from turning negative where char is signed. A character
    // without a glyph returns 0 and so takes no room.
    if (!eRGL_GetGlyph(static_cast<uint8_t>(character), &glyph, &glyphWidth, &glyphHeight))
        return 0;
    const eRGL_ClipRect& clip = destination.clip;
    // The glyph's end must lie strictly inside the clip (one short of its last pixel); a
    // negative position never draws.
    const int64_t right = int64_t{x} + glyphWidth, bottom = int64_t{y} + glyphHeight;
    // With a clip of 0..99 and a glyph 8 wide, x = 91 gives right = 99 and draws up to column 98,
    // while x = 92 draws nothing.
    const bool inside = x >= 0 && y >= 0 && x >= clip.x0 && y >= clip.y0 && right <= clip.x1 && bottom <= clip.y1 &&
                        right <= int64_t{destination.width} && bottom <= int64_t{destination.height};
    // The width is returned even when nothing is drawn, so a caller advancing by the result keeps
    // its spacing across clipped glyphs.
    if (!inside || destination.pixels == nullptr)
        return glyphWidth;
    for (int32_t j = 0; j < glyphHeight; ++j) {
        Pixel* row = PixelAt<Pixel>(destination, x, y + j);
        // A glyph holds one byte per pixel, its rows packed without padding. Zero bytes leave the
        // destination as it is, so the background shows through.
        const uint8_t* ink = glyph + static_cast<ptrdiff_t>(j) * glyphWidth;
        for (int32_t i = 0; i < glyphWidth; ++i)
            if (ink[i] != 0)
                row[i] = value;
    }
    return glyphWidth;
}

// The template definitions live in this source file, so code elsewhere can link only to the
// instantiations named here; a further destination format needs its own line.
#define eRGL_INSTANTIATE_COLOUR_LOOPS(Dst)                                                                             \
    template bool eRGL_ReadsFormat<Dst>(eRGL_PixelFormat);                                                             \
    template void eRGL_BlitPixels<Dst>(eRGL_Bitmap&, const eRGL_Bitmap&, const eRGL_BlitRect&, uint8_t);               \
    template void eRGL_BlitAlphaPixels<Dst>(eRGL_Bitmap&, const eRGL_Bitmap&, const eRGL_Bitmap&,                      \
                                            const eRGL_BlitRect&, uint8_t);                                            \
    template void eRGL_BlitColorPixels<Dst>(eRGL_Bitmap&, const eRGL_Bitmap&, const eRGL_BlitRect&, uint32_t,          \
                                            uint8_t);                                                                  \
    template void eRGL_FillPixels<Dst>(eRGL_Bitmap&, int32_t, int32_t, int32_t, int32_t, uint32_t);                    \
    template void eRGL_ClearPixels<Dst>(eRGL_Bitmap&, uint32_t);

// A8 as a destination gets only fill and clear: eRGL_A8 lacks the FromA8 and FromRGB32 conversions
// that the blits call.
eRGL_INSTANTIATE_COLOUR_LOOPS(eRGL_RGB32)
    eRGL_INSTANTIATE_COLOUR_LOOPS(eRGL_RGB565) template void eRGL_FillPixels<eRGL_A8>(eRGL_Bitmap&, int32_t, int32_t,
                                                                                      int32_t, int32_t, uint32_t);
template void eRGL_ClearPixels<eRGL_A8>(eRGL_Bitmap&, uint32_t);

// Glyphs depend only on the pixel type, as the value is stored unchanged, so these are
// instantiated by pixel width and not by format struct.
template int32_t eRGL_DrawGlyph<uint8_t>(eRGL_Bitmap&, char, int32_t, int32_t, uint8_t);
template int32_t eRGL_DrawGlyph<uint16_t>(eRGL_Bitmap&, char, int32_t, int32_t, uint16_t);
template int32_t eRGL_DrawGlyph<uint32_t>(eRGL_Bitmap&, char, int32_t, int32_t, uint32_t);
