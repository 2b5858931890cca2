/*
 * Scales a rectangle of one bitmap onto another, by nearest pixel or bilinear, with optional
 * alpha, mask or fill colour. StretchSetup runs first: it checks sizes and memory, clips to the
 * destination and fills a span of 16.16 source positions and destination pixels. The pixel loops
 * then follow that span without any bounds test of their own, so they may run only after it
 * returned true for the same bitmaps and flags. Walk steps through the span, a Sampler fetches
 * each source value, and the format classes convert and blend it. The filtered opaque RGB32 copy
 * takes a separate row routine instead.
 */
#include "extcomp/ergl/comps/ergl/code/ergl_stretch.h"

#include <algorithm>
#include <cstddef>
#include <type_traits>

#include "extcomp/ergl/comps/ergl/code/ergl_blend.h"
#include "extcomp/ergl/comps/ergl/code/ergl_stretchrow.h"

namespace {

// 1.0 in 16.16 fixed point, the distance between two neighbouring pixels.
constexpr int64_t kOne = 0x10000;

// (a * 65536) / b in 64 bits, truncated towards zero.
constexpr int64_t FixDiv64(int64_t a, int64_t b)
{
    // b must not be zero. With both operands in 16.16 the result is 16.16 too: 3.0 / 2.0 gives
    // 98304, which is 1.5.
    return (a * kOne) / b;
}

// Both values are 16.16 source pixels: the distance between two samples, and the first sample's
// distance from the edge of the source rectangle.
struct Axis {
    int64_t step;
    int64_t offset;
};

// Step and offset along one axis for source size s and destination size d (both 1..limit).
Axis AxisSteps(int64_t s, int64_t d, bool filter)
{
    // The offset is the remainder lost by truncating the step, so offset + d * step is exactly s.
    // For s = 10 and d = 3 the step is 218453 and the offset 1, which picks columns 0, 3 and 6.
    if (!filter) {
        const int64_t step = FixDiv64(s << 16, d << 16);
        return {step, (s << 16) - d * step};
    }
    // A single destination pixel has no spacing, and the divisions by d - 1 below would divide by
    // zero; it samples the first source pixel.
    if (d <= 1)
        return {0, 0};
    if (d < s) {
        // Shrinking: the samples start and end (1 - scale) inside the outer source pixels so
        // that each 2 x 2 block read stays inside the rectangle.
        const int64_t scale = FixDiv64(d << 16, s << 16);
        // For s = 4 and d = 2 the scale is 0.5, the offset 0.5 and the step 2.0: the samples at
        // 0.5 and 2.5 mix columns 0 with 1 and 2 with 3.
        const int64_t offset = kOne - scale;
        return {FixDiv64(((s - 1) << 16) - 2 * offset, (d - 1) << 16), offset};
    }
    // One unit short of the exact spacing keeps the last sample off the last column. A
    // one-pixel source would step backwards out of itself: it repeats that pixel instead.
    return {std::max<int64_t>(FixDiv64((s - 1) << 16, (d - 1) << 16) - 1, 0), 0};
}

constexpr bool InRange(int32_t v, int32_t low, int32_t high)
{
    return v >= low && v <= high;
}

// Samples one bitmap of format Fmt row by row; the neighbours of the last column and row are
// that column and row again.
template <class Fmt> class Sampler {
public:
    using Pixel = typename Fmt::Pixel;

    // Keeps a reference, so the bitmap must outlive the sampler. SetRow has to come before the
    // first At, as the row pointers start out null.
    Sampler(const eRGL_Bitmap& bitmap, bool filter) : bitmap_(bitmap), filter_(filter) {}

    // Expects a row inside the bitmap; only the row below it is checked. The pitch counts bytes,
    // hence the byte pointers.
    void SetRow(int32_t row)
    {
        row0_ = reinterpret_cast<const Pixel*>(static_cast<const uint8_t*>(bitmap_.pixels) +
                                               static_cast<ptrdiff_t>(row) * bitmap_.pitch);
        row1_ = int64_t{row} + 1 < int64_t{bitmap_.height}
                    ? reinterpret_cast<const Pixel*>(reinterpret_cast<const uint8_t*>(row0_) + bitmap_.pitch)
                    : row0_;
    }

    // fx and fy are the weights in 1/256 of a pixel towards the next column and row; without
    // filtering they are ignored. The neighbour is limited by the bitmap, not by the source
    // rectangle.
    Pixel At(int32_t column, uint32_t fx, uint32_t fy) const
    {
        if (!filter_)
            return row0_[column];
        const int32_t next = int64_t{column} + 1 < int64_t{bitmap_.width} ? column + 1 : column;
        return Fmt::Bilinear(row0_[column], row0_[next], row1_[column], row1_[next], fx, fy);
    }

private:
    const eRGL_Bitmap& bitmap_;
    bool filter_;
    const Pixel* row0_ = nullptr;
    const Pixel* row1_ = nullptr;
};

// Walks the span: onRow(source row, fy) once per destination row, then
// onPixel(destination pixel, source column, fx) left to right.
template <class D, class RowFn, class PixelFn>
void Walk(eRGL_Bitmap& destination, const eRGL_StretchSpan& span, RowFn onRow, PixelFn onPixel)
{
    // A position of 0x28000 (2.5) splits into row 2 and fraction 128. The 64-bit counters leave
    // room for the step added after the last row or column.
    int64_t y = span.startY;
    for (int32_t r = 0; r < span.rows; ++r, y += span.stepY) {
        onRow(static_cast<int32_t>(y >> 16), static_cast<uint32_t>((y >> 8) & 0xFF));
        D* d = reinterpret_cast<D*>(static_cast<uint8_t*>(destination.pixels) +
                                    static_cast<ptrdiff_t>(span.y + r) * destination.pitch) +
               span.x;
        int64_t x = span.startX;
        for (int32_t c = 0; c < span.columns; ++c, x += span.stepX)
            onPixel(d[c], static_cast<int32_t>(x >> 16), static_cast<uint32_t>((x >> 8) & 0xFF));
    }
}

// Walk with one sampler: onSample gets each destination pixel and the source's sample for it.
template <class D, class Src, class SampleFn>
void WalkSampled(eRGL_Bitmap& destination, const eRGL_StretchSpan& span, Sampler<Src>& sampler, SampleFn onSample)
{
    // Carries the row's vertical fraction from the row callback to the pixel callback; Walk calls
    // the former before any pixel of that row.
    uint32_t fy = 0;
    Walk<D>(
        destination, span,
        [&](int32_t row, uint32_t f) {
            sampler.SetRow(row);
            fy = f;
        },
        [&](D& d, int32_t column, uint32_t fx) { onSample(d, sampler.At(column, fx, fy)); });
}

// The filtered RGB32 copy, the map's enlarged tiles among them, row by row through the
// widest loop the processor runs; the rows are those the sampler would take.
void StretchBilinearRGB32(eRGL_Bitmap& destination, const eRGL_Bitmap& source, const eRGL_StretchSpan& span)
{
    // Chosen once per blit, so the choice costs nothing per row.
    const eRGL_BilinearRow row = eRGL_BilinearRowBest();
    int64_t y = span.startY;
    for (int32_t r = 0; r < span.rows; ++r, y += span.stepY) {
        const auto sourceRow = static_cast<int32_t>(y >> 16);
        const auto* row0 = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(source.pixels) +
                                                             static_cast<ptrdiff_t>(sourceRow) * source.pitch);
        // The last row serves as its own lower neighbour, just as in Sampler::SetRow; the two must
        // agree or the bottom edge would differ between the paths.
        const uint32_t* row1 =
            int64_t{sourceRow} + 1 < int64_t{source.height}
                ? reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(row0) + source.pitch)
                : row0;
        auto* d = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(destination.pixels) +
                                              static_cast<ptrdiff_t>(span.y + r) * destination.pitch) +
                  span.x;
        row(d, row0, row1, source.width, span.columns, span.startX, span.stepX, static_cast<uint32_t>((y >> 8) & 0xFF));
    }
}

} // namespace

// Returns false when there is nothing to draw or the request can't be met, and then leaves span
// untouched. The destination rectangle is trimmed to the clip, but a source rectangle reaching
// past the right or bottom of its bitmap is refused whole.
bool StretchSetup(const eRGL_Bitmap& source, const eRGL_Bitmap* alphaBitmap, const eRGL_Bitmap& destination, int32_t sw,
                  int32_t sh, int32_t sx, int32_t sy, int32_t dw, int32_t dh, int32_t dx, int32_t dy, uint32_t flags,
                  eRGL_StretchSpan& span)
{
    constexpr int32_t kLimit = eRGL_STRETCH_LIMIT;
    // Sizes below 1 would divide by zero; beyond the 16.16 range the positions would wrap.
    if (!InRange(sw, 1, kLimit) || !InRange(sh, 1, kLimit) || !InRange(dw, 1, kLimit) || !InRange(dh, 1, kLimit) ||
        !InRange(sx, -kLimit, kLimit) || !InRange(sy, -kLimit, kLimit) || !InRange(dx, -kLimit, kLimit) ||
        !InRange(dy, -kLimit, kLimit) || int64_t{sx} + sw > kLimit || int64_t{sy} + sh > kLimit)
        return false;
    if (source.pixels == nullptr || destination.pixels == nullptr ||
        (alphaBitmap != nullptr && alphaBitmap->pixels == nullptr))
        return false;

    // The bilinear bit shapes the steps here and the sampling in the pixel loops, so both need the
    // same flags.
    const bool filter = (flags & eRGL_BLIT_BILINEAR) != 0;
    const Axis ax = AxisSteps(sw, dw, filter);
    const Axis ay = AxisSteps(sh, dh, filter);
    int64_t startX = (int64_t{sx} << 16) + ax.offset;
    int64_t startY = (int64_t{sy} << 16) + ay.offset;
    // Positions of the last pixel, not one past it: sx = 10 and sw = 4 give 13.0. The
    // destination's right and bottom below are inclusive in the same way.
    const int64_t lastX = ((int64_t{sx} + sw) << 16) - kOne;
    const int64_t lastY = ((int64_t{sy} + sh) << 16) - kOne;
    int64_t left = int64_t{dx} << 16, right = ((int64_t{dx} + dw) << 16) - kOne;
    int64_t top = int64_t{dy} << 16, bottom = ((int64_t{dy} + dh) << 16) - kOne;

    if (startX < 0 || lastX > (int64_t{source.width} << 16) - kOne || startY < 0 ||
        lastY > (int64_t{source.height} << 16) - kOne)
        return false;
    // The clip rectangle, kept inside the destination's memory.
    const int64_t clipLeft = std::max<int64_t>(destination.clip.x0, 0) << 16;
    const int64_t clipTop = std::max<int64_t>(destination.clip.y0, 0) << 16;
    // x1 and y1 of the clip are inclusive, so they are capped at the last column and row.
    const int64_t clipRight = std::min<int64_t>(destination.clip.x1, int64_t{destination.width} - 1) << 16;
    const int64_t clipBottom = std::min<int64_t>(destination.clip.y1, int64_t{destination.height} - 1) << 16;
    if (right < clipLeft || left > clipRight || bottom < clipTop || top > clipBottom)
        return false;
    // The alpha bitmap is read at the same coordinates as the source, so it must contain the
    // source rectangle as well.
    if (alphaBitmap != nullptr &&
        (lastX > (int64_t{alphaBitmap->width} << 16) - kOne || lastY > (int64_t{alphaBitmap->height} << 16) - kOne))
        return false;

    // Moves the first sample past the hidden columns so that the visible ones keep their places.
    // With dx = -3, a clip at 0 and a step of 0.5, startX grows by 1.5 source pixels.
    if (left < clipLeft) {
        startX += ((clipLeft - left) * ax.step) >> 16;
        left = clipLeft;
    }
    // Trimming the far side only lowers the count; start and step stay, so the remaining pixels
    // look as they would unclipped.
    if (right > clipRight)
        right = clipRight;
    if (top < clipTop) {
        startY += ((clipTop - top) * ay.step) >> 16;
        top = clipTop;
    }
    if (bottom > clipBottom)
        bottom = clipBottom;
    const int64_t rows = ((bottom - top) >> 16) + 1;
    const int64_t columns = ((right - left) >> 16) + 1;
    // An inverted clip can pass the overlap test above: x0 = 10 and x1 = 5 inside a wide
    // destination end up as -4 columns.
    if (rows <= 0 || columns <= 0)
        return false;

    // The last sample must still lie inside the source (and the alpha bitmap) memory.
    const int64_t endX = startX + (columns - 1) * ax.step, endY = startY + (rows - 1) * ay.step;
    // Only the sample's own column and row matter here, since the samplers repeat the edge for the
    // neighbours. With an alpha bitmap, the smaller of the two sizes counts.
    int64_t readableWidth = source.width, readableHeight = source.height;
    if (alphaBitmap != nullptr) {
        readableWidth = std::min<int64_t>(readableWidth, alphaBitmap->width);
        readableHeight = std::min<int64_t>(readableHeight, alphaBitmap->height);
    }
    if ((endX >> 16) >= readableWidth || (endY >> 16) >= readableHeight)
        return false;

    span = {static_cast<int32_t>(startX),  static_cast<int32_t>(startY),     static_cast<int32_t>(ax.step),
            static_cast<int32_t>(ay.step), static_cast<int32_t>(left >> 16), static_cast<int32_t>(top >> 16),
            static_cast<int32_t>(columns), static_cast<int32_t>(rows)};
    return true;
}

// eRGL_WithSourceFormat turns the run-time source format into a type: the lambda uses only the
// type of its pointer argument, so each source format gets its own loop.
template <class Dst>
void eRGL_StretchPixels(eRGL_Bitmap& destination, const eRGL_Bitmap& source, const eRGL_StretchSpan& span,
                        uint32_t flags, uint8_t alpha)
{
    using P = typename Dst::Pixel;
    const bool filter = (flags & eRGL_BLIT_BILINEAR) != 0;
    eRGL_WithSourceFormat<Dst>(source.format, [&](auto* type) {
        using Src = std::remove_pointer_t<decltype(type)>;
        using S = typename Src::Pixel;
        if constexpr (std::is_same_v<Dst, eRGL_RGB32> && std::is_same_v<Src, eRGL_RGB32>) {
            if (filter && alpha == 255) {
                StretchBilinearRGB32(destination, source, span);
                return;
            }
        }
        Sampler<Src> sampler(source, filter);
        // Full alpha overwrites the destination without reading it; any other value, 0 included,
        // goes through the blend.
        if (alpha == 255)
            WalkSampled<P>(destination, span, sampler, [](P& d, S s) { d = eRGL_ConvertPixel<Dst, Src>(s); });
        else
            WalkSampled<P>(destination, span, sampler,
                           [alpha](P& d, S s) { d = Dst::BlendPixel(d, eRGL_ConvertPixel<Dst, Src>(s), alpha); });
    });
}

// Source and mask share one walk and thus one position. The alpha bitmap is read as A8 whatever
// its format field says, so the caller must pass one of that format.
template <class Dst>
void eRGL_StretchAlphaPixels(eRGL_Bitmap& destination, const eRGL_Bitmap& source, const eRGL_Bitmap& alphaBitmap,
                             const eRGL_StretchSpan& span, uint32_t flags, uint8_t alpha)
{
    using P = typename Dst::Pixel;
    const bool filter = (flags & eRGL_BLIT_BILINEAR) != 0;
    eRGL_WithSourceFormat<Dst>(source.format, [&](auto* type) {
        using Src = std::remove_pointer_t<decltype(type)>;
        Sampler<Src> sampler(source, filter);
        Sampler<eRGL_A8> mask(alphaBitmap, filter);
        uint32_t fy = 0;
        Walk<P>(
            destination, span,
            [&](int32_t row, uint32_t f) {
                sampler.SetRow(row);
                mask.SetRow(row);
                fy = f;
            },
            [&](P& d, int32_t column, uint32_t fx) {
                // The mask changes from pixel to pixel, so this loop blends even when alpha is
                // 255.
                const uint32_t factor = eRGL_CombinedFactor(mask.At(column, fx, fy), alpha);
                d = Dst::BlendPixel(d, eRGL_ConvertPixel<Dst, Src>(sampler.At(column, fx, fy)), factor);
            });
    });
}

// The mask takes the source's place in the span. The colour must already be in the destination's
// native format, as it is only cast to the pixel type.
template <class Dst>
void eRGL_StretchColorPixels(eRGL_Bitmap& destination, const eRGL_Bitmap& mask, const eRGL_StretchSpan& span,
                             uint32_t flags, uint32_t colour, uint8_t alpha)
{
    using P = typename Dst::Pixel;
    const P native = static_cast<P>(colour);
    Sampler<eRGL_A8> sampler(mask, (flags & eRGL_BLIT_BILINEAR) != 0);
    WalkSampled<P>(destination, span, sampler,
                   [&](P& d, uint8_t m) { d = Dst::BlendPixel(d, native, eRGL_CombinedFactor(m, alpha)); });
}

// Handles an A8 destination, with RGB32 or A8 sources; any other source format leaves the
// destination unchanged.
void eRGL_StretchA8Pixels(eRGL_Bitmap& destination, const eRGL_Bitmap& source, const eRGL_StretchSpan& span,
                          uint32_t flags, uint8_t alpha)
{
    const bool filter = (flags & eRGL_BLIT_BILINEAR) != 0;
    auto store = [alpha](uint8_t& d, uint8_t value) {
        d = alpha == 255 ? value : eRGL_A8::BlendPixel(d, value, alpha);
    };
    if (source.format == eRGL_FORMAT_RGB32) {
        Sampler<eRGL_RGB32> sampler(source, filter);
        // Filtering happens in colour, before the reduction to grey. R = 200, G = 100, B = 40
        // gives 440 / 4 = 110, and white gives 1020 / 4 = 255, so the byte never overflows.
        WalkSampled<uint8_t>(destination, span, sampler, [&](uint8_t& d, uint32_t p) {
            // Grey level: (R + 2G + B) / 4.
            store(d, static_cast<uint8_t>((((p >> 16) & 0xFF) + 2 * ((p >> 8) & 0xFF) + (p & 0xFF)) >> 2));
        });
    } else if (source.format == eRGL_FORMAT_A8) {
        Sampler<eRGL_A8> sampler(source, filter);
        WalkSampled<uint8_t>(destination, span, sampler, store);
    }
}

// The loop templates are defined in this source file, so other files can link only to the versions
// instantiated here. A further destination format needs its own use of the macro.
#define eRGL_INSTANTIATE_STRETCH_LOOPS(Dst)                                                                            \
    template void eRGL_StretchPixels<Dst>(eRGL_Bitmap&, const eRGL_Bitmap&, const eRGL_StretchSpan&, uint32_t,         \
                                          uint8_t);                                                                    \
    template void eRGL_StretchAlphaPixels<Dst>(eRGL_Bitmap&, const eRGL_Bitmap&, const eRGL_Bitmap&,                   \
                                               const eRGL_StretchSpan&, uint32_t, uint8_t);                            \
    template void eRGL_StretchColorPixels<Dst>(eRGL_Bitmap&, const eRGL_Bitmap&, const eRGL_StretchSpan&, uint32_t,    \
                                               uint32_t, uint8_t);

eRGL_INSTANTIATE_STRETCH_LOOPS(eRGL_RGB32) eRGL_INSTANTIATE_STRETCH_LOOPS(eRGL_RGB565)
