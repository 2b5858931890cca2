/*
 * Draws a source rectangle, turned and zoomed, into a destination bitmap row by row. Each of the
 * three drawing templates has RotateSetup work out the edges in an eRGL_RotateScan, checks the
 * source rectangle with Covers, and then lets Walk visit the destination pixels. Walk knows
 * nothing of blending or source formats: it hands a pixel and a source position to a callable,
 * which reads through ClampedSampler and stores the result. Walk needs a scan for which
 * RotateSetup returned true, as it reads the first right edge without a test.
 */
#include "extcomp/ergl/comps/ergl/code/ergl_rotate.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <type_traits>

#include "extcomp/ergl/comps/ergl/code/ergl_blend.h"
#include "extcomp/ergl/comps/ergl/code/ergl_stretch.h"

namespace {

constexpr int64_t kOne = 0x10000;

// 16.16 operations in 64 bits, kept to 32 bits as the set-up's values are.
int32_t FixDiv32(int64_t a, int64_t b)
{
    return static_cast<int32_t>((a * kOne) / b);
}
int32_t FixMul32(int64_t a, int64_t b)
{
    return static_cast<int32_t>((a * b) >> 16);
}

struct Corner {
    int64_t x, y; // destination
    int64_t u, v; // source
};

enum CornerName { TL = 0, TR = 1, BL = 2, BR = 3 };

// Clip rectangle kept inside the destination's memory; false when nothing is left.
bool DestinationBox(const eRGL_Bitmap& d, int32_t& left, int32_t& top, int32_t& right, int32_t& bottom)
{
    left = std::max<int32_t>(d.clip.x0, 0);
    top = std::max<int32_t>(d.clip.y0, 0);
    // The clip's right and bottom are inclusive. A width of 0 gives right = -1, so the test below
    // finds the box empty.
    right = static_cast<int32_t>(std::min<int64_t>(d.clip.x1, int64_t{d.width} - 1));
    bottom = static_cast<int32_t>(std::min<int64_t>(d.clip.y1, int64_t{d.height} - 1));
    return d.pixels != nullptr && left <= right && top <= bottom;
}

} // namespace

bool RotateSetup(const eRGL_Bitmap& destination, int32_t w, int32_t h, int32_t sx, int32_t sy, int32_t x, int32_t y,
                 int32_t angle, uint32_t flags, int32_t zoomX, int32_t zoomY, int32_t pivotX, int32_t pivotY,
                 eRGL_RotateScan& scan)
{
    scan = {};
    // An empty source rectangle draws nothing; the filter's correction would divide by its size.
    if (w <= 0 || h <= 0)
        return false;
    const int32_t s = eRGL_FixSin(angle);
    const int32_t c = eRGL_FixCos(angle);
    // This also keeps the divisions by the zooms below away from 0 and bounds the source step: a
    // zoom of 656 steps just under 100 source pixels.
    if (zoomX <= eRGL_ROTATE_MIN_ZOOM || zoomY <= eRGL_ROTATE_MIN_ZOOM)
        return false;
    // The zoomed sizes are 16.16 and must fit 32 bits: a width of 1000 passes at zoom 32
    // (2097152000) and is refused at zoom 33 (2162688000).
    const int64_t wz = int64_t{w} * zoomX, hz = int64_t{h} * zoomY;
    if (wz > std::numeric_limits<int32_t>::max() || hz > std::numeric_limits<int32_t>::max())
        return false;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    if (!DestinationBox(destination, left, top, right, bottom))
        return false;

    // The top side runs along (c, s) and the left side along (-s, c), so x moves by c / s or -s /
    // c per row.
    const int32_t kTop = s != 0 ? FixDiv32(c, s) : 0;
    const int32_t kSide = c != 0 ? FixDiv32(-int64_t{s}, c) : 0;
    int32_t ix = FixDiv32(kOne, zoomX), iy = FixDiv32(kOne, zoomY);
    const bool filter = (flags & eRGL_BLIT_BILINEAR) != 0;
    if (filter) {
        // W - 1 source pixels span the destination width, so that each 2 x 2 block fits.
        ix = FixMul32(ix, ((int64_t{w} - 1) << 16) / w);
        iy = FixMul32(iy, ((int64_t{h} - 1) << 16) / h);
    }
    // Edges of no height (s or c 0) would take the missing reciprocal; they are dropped below.
    const int32_t duTop = s != 0 ? FixMul32(FixDiv32(kOne, s), ix) : 0;
    // Only u changes along the top and bottom sides, only v along the other two. With s = 0x8000
    // and zoom 1, one row along the top covers 2 source pixels, so duTop is 0x20000.
    const int32_t dvSide = c != 0 ? FixMul32(FixDiv32(kOne, c), iy) : 0;

    const int64_t topX = FixMul32(wz, c), topY = FixMul32(wz, s);
    const int64_t leftX = FixMul32(hz, -int64_t{s}), leftY = FixMul32(hz, c);
    // The pivots are 16.16 fractions of the zoomed rectangle, and that point lands on (x, y).
    // Unturned at zoom 1, a width of 100 with pivotX 0x8000 and x at 200.0 puts the left side at
    // 150.0.
    const int64_t tlx =
        int64_t{x} - eRGL_FixMul(static_cast<int32_t>(topX), pivotX) - eRGL_FixMul(static_cast<int32_t>(leftX), pivotY);
    const int64_t tly =
        int64_t{y} - eRGL_FixMul(static_cast<int32_t>(topY), pivotX) - eRGL_FixMul(static_cast<int32_t>(leftY), pivotY);
    // The far corners sit just inside the rectangle. For sx = 0 and w = 4, r is 0x3FFFF, still
    // column 3; with the filter it is 0x2FFFF, column 2, whose right neighbour is column 3.
    const int64_t e = filter ? kOne + 1 : 1;
    const int64_t su = int64_t{sx} << 16, sv = int64_t{sy} << 16;
    const int64_t r = ((int64_t{sx} + w) << 16) - e, b = ((int64_t{sy} + h) << 16) - e;
    const Corner corners[4] = {
        {tlx, tly, su, sv},
        {tlx + topX, tly + topY, r, sv},
        {tlx + leftX, tly + leftY, su, b},
        {tlx + topX + leftX, tly + topY + leftY, r, b},
    };

    // Each pair holds the left chain and then the right one, both from the topmost to the lowest
    // corner. For s < 0 and c >= 0 the top side rises to the right, so TR comes first and BL last.
    static constexpr CornerName kChains[4][2][3] = {
        {{TL, BL, BR}, {TL, TR, BR}}, // s >= 0, c >= 0
        {{TR, TL, BL}, {TR, BR, BL}}, // s < 0, c >= 0
        {{BL, BR, TR}, {BL, TL, TR}}, // s >= 0, c < 0
        {{BR, TR, TL}, {BR, BL, TL}}, // s < 0, c < 0
    };
    const auto& chains = kChains[(s < 0 ? 1 : 0) + (c < 0 ? 2 : 0)];

    // Exclusive: a lowest corner at y = 10.5 gives 10, so row 9 is the last one drawn.
    int64_t bottomRow = corners[chains[0][2]].y >> 16;
    if (bottomRow < top)
        return false;
    if (bottomRow > int64_t{bottom} + 1)
        bottomRow = int64_t{bottom} + 1;
    scan.bottomRow = static_cast<int32_t>(bottomRow);
    scan.dudx = FixMul32(c, ix);
    scan.dvdx = FixMul32(-int64_t{s}, iy);

    for (int chain = 0; chain < 2; ++chain) {
        for (int i = 0; i < 2; ++i) {
            const CornerName na = chains[chain][i], nb = chains[chain][i + 1];
            const Corner& ca = corners[na];
            const Corner& cb = corners[nb];
            // Corners of one side of the source share its top or its bottom (TL-TR, BL-BR).
            const bool topSide = (na >> 1) == (nb >> 1);
            const int32_t slope = topSide ? kTop : kSide;
            const int32_t du = topSide ? duTop : 0;
            const int32_t dv = topSide ? 0 : dvSide;
            // An edge owns the rows from ra up to but not including rb, so the next edge of the
            // chain takes over at rb with no row missed or shared. From y = 2.25 to 5.5 these are
            // rows 2, 3 and 4. An edge within one row, or wholly outside the clip rows, is
            // dropped.
            const int64_t ra = ca.y >> 16, rb = cb.y >> 16;
            if (ra == rb || ra > bottom || rb <= top)
                continue;
            // Evaluated at the bottom of its first row.
            const int64_t pre = 65535 - (ca.y & 0xFFFF);
            // For a corner at y = 2.25 pre is 0xBFFF, the way down to the last position within row
            // 2.
            int64_t ex = ca.x + FixMul32(slope, pre);
            int64_t eu = ca.u + FixMul32(du, pre);
            int64_t ev = ca.v + FixMul32(dv, pre);
            int64_t first = ra;
            if (ra < top) {
                const int64_t skipped = top - ra;
                ex += skipped * slope;
                eu += skipped * du;
                ev += skipped * dv;
                first = top;
            }
            if (chain == 0)
                scan.left[scan.leftCount++] = {static_cast<int32_t>(first), slope, ex, eu, ev, du, dv};
            else
                scan.right[scan.rightCount++] = {static_cast<int32_t>(first), slope, ex};
        }
    }
    return scan.leftCount > 0 && scan.rightCount > 0;
}

namespace {

// Reads one bitmap of format Fmt at 16.16 positions clamped to a source rectangle.
template <class Fmt> class ClampedSampler {
public:
    using Pixel = typename Fmt::Pixel;

    ClampedSampler(const eRGL_Bitmap& bitmap, int32_t w, int32_t h, int32_t sx, int32_t sy, bool filter)
        : base_(static_cast<const uint8_t*>(bitmap.pixels)), pitch_(bitmap.pitch), lastColumn_(sx + w - 1),
          lastRow_(sy + h - 1), uMin_(int64_t{sx} << 16), vMin_(int64_t{sy} << 16),
          uMax_(((int64_t{sx} + w) << 16) - 1), vMax_(((int64_t{sy} + h) << 16) - 1), filter_(filter)
    {}

    Pixel At(int64_t u, int64_t v) const
    {
        u = std::clamp(u, uMin_, uMax_);
        v = std::clamp(v, vMin_, vMax_);
        const auto column = static_cast<int32_t>(u >> 16);
        const auto row = static_cast<int32_t>(v >> 16);
        const Pixel* r0 = Row(row);
        if (!filter_)
            return r0[column];
        // In the rectangle's last column or row a pixel serves as its own neighbour, so the filter
        // reads nothing outside the rectangle.
        const int32_t column1 = column < lastColumn_ ? column + 1 : column;
        const Pixel* r1 = row < lastRow_ ? Row(row + 1) : r0;
        // Bits 8 to 15 of a position are the weight: u = 0x28000 is column 2 with 0x80, one half.
        return Fmt::Bilinear(r0[column], r0[column1], r1[column], r1[column1], static_cast<uint32_t>((u >> 8) & 0xFF),
                             static_cast<uint32_t>((v >> 8) & 0xFF));
    }

private:
    const Pixel* Row(int32_t row) const
    {
        return reinterpret_cast<const Pixel*>(base_ + static_cast<ptrdiff_t>(row) * pitch_);
    }

    const uint8_t* base_;
    int32_t pitch_;
    int32_t lastColumn_;
    int32_t lastRow_;
    int64_t uMin_, vMin_, uMax_, vMax_;
    bool filter_;
};

bool Covers(const eRGL_Bitmap& bitmap, int32_t w, int32_t h, int32_t sx, int32_t sy)
{
    return bitmap.pixels != nullptr && sx >= 0 && sy >= 0 && int64_t{sx} + w <= int64_t{bitmap.width} &&
           int64_t{sy} + h <= int64_t{bitmap.height};
}

// Fills the rows between the chains; write(pixel, u, v) for every destination pixel.
template <class Dst, class Write> void Walk(eRGL_Bitmap& destination, const eRGL_RotateScan& scan, Write write)
{
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    if (!DestinationBox(destination, left, top, right, bottom))
        return;
    // Both chains leave the same corner, so their first kept edges start on the same row.
    // RotateSetup has kept that row at or below the clip's top and limited bottomRow, so row stays
    // inside the destination.
    int32_t row = scan.right[0].firstRow;
    if (row >= scan.bottomRow)
        return;
    eRGL_RotateLeftEdge l{};
    eRGL_RotateRightEdge r{};
    uint32_t nextLeft = 0, nextRight = 0;
    for (; row < scan.bottomRow; ++row) {
        // A new edge replaces the running values, which ends the rounding gathered on the old one.
        // One edge per side and row is enough, since edges without rows were dropped.
        if (nextRight < scan.rightCount && scan.right[nextRight].firstRow <= row)
            r = scan.right[nextRight++];
        if (nextLeft < scan.leftCount && scan.left[nextLeft].firstRow <= row)
            l = scan.left[nextLeft++];
        int64_t xl = l.x >> 16, xr = r.x >> 16;
        if (nextLeft > 0 && nextRight > 0 && xl <= right && xr > left) {
            int64_t u = l.u, v = l.v;
            // The source position follows the pixels cut off at the left: xl = -3 with left 0 adds
            // 3 steps.
            if (xl < left) {
                u += (left - xl) * scan.dudx;
                v += (left - xl) * scan.dvdx;
                xl = left;
            }
            if (xr > int64_t{right} + 1)
                xr = int64_t{right} + 1;
            auto* pixels = reinterpret_cast<typename Dst::Pixel*>(static_cast<uint8_t*>(destination.pixels) +
                                                                  static_cast<ptrdiff_t>(row) * destination.pitch);
            // Every row that gets here has at least its first pixel.
            write(pixels[xl], u, v);
            // The first pixel is sampled where the edge crosses it, the others at their left
            // boundary. With l.x = 5.25, pixel 5 is read at 5.25 and to = 0xC000 leads on to 6.0.
            // The fraction of l.x still holds after a cut at the left, which moves by whole
            // pixels.
            if (xl + 1 < xr) {
                // The left boundary of the next pixel.
                const int64_t to = kOne - (l.x & 0xFFFF);
                u += eRGL_FixMul(static_cast<int32_t>(to), scan.dudx);
                v += eRGL_FixMul(static_cast<int32_t>(to), scan.dvdx);
                for (int64_t column = xl + 1; column < xr; ++column) {
                    write(pixels[column], u, v);
                    u += scan.dudx;
                    v += scan.dvdx;
                }
            }
        }
        // Stepped also for rows with nothing visible, or the edges would lose their place.
        r.x += r.slope;
        l.x += l.slope;
        l.u += l.du;
        l.v += l.dv;
    }
}

} // namespace

// The format pointer serves only to name the type Src. Alpha 255 has its own loop, which stores
// without blending; the choice is made once per call and not per pixel.
template <class Dst>
void eRGL_RotatePixels(eRGL_Bitmap& destination, const eRGL_Bitmap& source, int32_t w, int32_t h, int32_t sx,
                       int32_t sy, int32_t x, int32_t y, int32_t angle, uint32_t flags, int32_t zoomX, int32_t zoomY,
                       int32_t pivotX, int32_t pivotY, uint8_t alpha)
{
    eRGL_RotateScan scan;
    if (!RotateSetup(destination, w, h, sx, sy, x, y, angle, flags, zoomX, zoomY, pivotX, pivotY, scan) ||
        !Covers(source, w, h, sx, sy))
        return;
    const bool filter = (flags & eRGL_BLIT_BILINEAR) != 0;
    eRGL_WithSourceFormat<Dst>(source.format, [&](auto* format) {
        using Src = std::remove_pointer_t<decltype(format)>;
        const ClampedSampler<Src> sampler(source, w, h, sx, sy, filter);
        if (alpha == 255) {
            Walk<Dst>(destination, scan, [&](typename Dst::Pixel& d, int64_t u, int64_t v) {
                d = eRGL_ConvertPixel<Dst, Src>(sampler.At(u, v));
            });
        } else {
            Walk<Dst>(destination, scan, [&](typename Dst::Pixel& d, int64_t u, int64_t v) {
                d = Dst::BlendPixel(d, eRGL_ConvertPixel<Dst, Src>(sampler.At(u, v)), alpha);
            });
        }
    });
}

// The alpha bitmap must hold the same rectangle as the source, because one pair u, v reads both.
// Alpha 255 gets no shortcut here: the factor still varies with the mask from pixel to pixel.
template <class Dst>
void eRGL_RotateAlphaPixels(eRGL_Bitmap& destination, const eRGL_Bitmap& source, const eRGL_Bitmap& alphaBitmap,
                            int32_t w, int32_t h, int32_t sx, int32_t sy, int32_t x, int32_t y, int32_t angle,
                            uint32_t flags, int32_t zoomX, int32_t zoomY, int32_t pivotX, int32_t pivotY, uint8_t alpha)
{
    eRGL_RotateScan scan;
    if (!RotateSetup(destination, w, h, sx, sy, x, y, angle, flags, zoomX, zoomY, pivotX, pivotY, scan) ||
        !Covers(source, w, h, sx, sy) || !Covers(alphaBitmap, w, h, sx, sy))
        return;
    const bool filter = (flags & eRGL_BLIT_BILINEAR) != 0;
    const ClampedSampler<eRGL_A8> mask(alphaBitmap, w, h, sx, sy, filter);
    eRGL_WithSourceFormat<Dst>(source.format, [&](auto* format) {
        using Src = std::remove_pointer_t<decltype(format)>;
        const ClampedSampler<Src> sampler(source, w, h, sx, sy, filter);
        Walk<Dst>(destination, scan, [&](typename Dst::Pixel& d, int64_t u, int64_t v) {
            const uint32_t factor = eRGL_CombinedFactor(mask.At(u, v), alpha);
            d = Dst::BlendPixel(d, eRGL_ConvertPixel<Dst, Src>(sampler.At(u, v)), factor);
        });
    });
}

// The mask alone is sampled, so no source format is chosen. The cast to Dst::Pixel keeps the bits
// that fit that type, the low 16 for eRGL_RGB565.
template <class Dst>
void eRGL_RotateColorPixels(eRGL_Bitmap& destination, const eRGL_Bitmap& maskBitmap, int32_t w, int32_t h, int32_t sx,
                            int32_t sy, int32_t x, int32_t y, uint32_t colour, int32_t angle, uint32_t flags,
                            int32_t zoomX, int32_t zoomY, int32_t pivotX, int32_t pivotY, uint8_t alpha)
{
    eRGL_RotateScan scan;
    if (!RotateSetup(destination, w, h, sx, sy, x, y, angle, flags, zoomX, zoomY, pivotX, pivotY, scan) ||
        !Covers(maskBitmap, w, h, sx, sy))
        return;
    const ClampedSampler<eRGL_A8> mask(maskBitmap, w, h, sx, sy, (flags & eRGL_BLIT_BILINEAR) != 0);
    const auto value = static_cast<typename Dst::Pixel>(colour);
    Walk<Dst>(destination, scan, [&](typename Dst::Pixel& d, int64_t u, int64_t v) {
        d = Dst::BlendPixel(d, value, eRGL_CombinedFactor(mask.At(u, v), alpha));
    });
}

// The templates are defined here and not in the header, so other source files can link only
// against the destinations instantiated below.
#define ERGL_ROTATE_INSTANCES(Dst)                                                                                     \
    template void eRGL_RotatePixels<Dst>(eRGL_Bitmap&, const eRGL_Bitmap&, int32_t, int32_t, int32_t, int32_t,         \
                                         int32_t, int32_t, int32_t, uint32_t, int32_t, int32_t, int32_t, int32_t,      \
                                         uint8_t);                                                                     \
    template void eRGL_RotateAlphaPixels<Dst>(eRGL_Bitmap&, const eRGL_Bitmap&, const eRGL_Bitmap&, int32_t, int32_t,  \
                                              int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t, int32_t, int32_t, \
                                              int32_t, int32_t, uint8_t);                                              \
    template void eRGL_RotateColorPixels<Dst>(eRGL_Bitmap&, const eRGL_Bitmap&, int32_t, int32_t, int32_t, int32_t,    \
                                              int32_t, int32_t, uint32_t, int32_t, uint32_t, int32_t, int32_t,         \
                                              int32_t, int32_t, uint8_t);

ERGL_ROTATE_INSTANCES(eRGL_RGB32)
ERGL_ROTATE_INSTANCES(eRGL_RGB565)
