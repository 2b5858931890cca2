/*
 * Draws one filled dot straight into a bitmap. eRGL_DrawDot picks the path by radius: SmallDot
 * writes one pixel or splits its weight over the neighbours, while LargeDot walks the clipped
 * bounding box row by row. LargeDot needs no square root: it carries a quadratic coverage value
 * from pixel to pixel and from row to row by additions, with CoverageAxis supplying the start
 * values and Skip moving them past clipped pixels.
 */
#include "extcomp/ergl/comps/ergl/code/ergl_dot.h"

#include "extcomp/ergl/comps/ergl/code/ergl_blend.h"
#include "extcomp/ergl/comps/ergl/code/ergl_polydraw.h"

namespace {

template <class Dst>
void Splat(eRGL_Bitmap& bitmap, int32_t column, int32_t row, typename Dst::Pixel colour, uint32_t weight)
{
    typename Dst::Pixel* p = eRGL_PixelAt<Dst>(bitmap, row, column);
    *p = Dst::BlendPixel(*p, colour, GammaTable[weight & 255]);
}

template <class Dst>
void SmallDot(eRGL_Bitmap& bitmap, int32_t x, int32_t y, typename Dst::Pixel colour, uint32_t flags)
{
    const eRGL_ClipRect& clip = bitmap.clip;
    // The shift rounds down, so x = -0.25 gives column -1 and, further below, a fraction of 192 /
    // 256.
    const int32_t col = x >> 16, row = y >> 16;
    if (col < clip.x0 || col > clip.x1 || row < clip.y0 || row > clip.y1)
        return;
    if ((flags & eRGL_DRAW_ANTIALIAS) == 0) {
        *eRGL_PixelAt<Dst>(bitmap, row, col) = colour;
        return;
    }
    const uint32_t a = (static_cast<uint32_t>(x) >> 8) & 255, b = (static_cast<uint32_t>(y) >> 8) & 255;
    // Neighbours on the clip rectangle's last column or row are left out as well.
    const bool right = col + 1 < clip.x1, down = row + 1 < clip.y1;
    if (a == 0 && b == 0) {
        *eRGL_PixelAt<Dst>(bitmap, row, col) = colour;
    } else if (b == 0) {
        Splat<Dst>(bitmap, col, row, colour, 255 - a);
        if (right)
            Splat<Dst>(bitmap, col + 1, row, colour, a);
    } else if (a == 0) {
        Splat<Dst>(bitmap, col, row, colour, 255 - b);
        if (down)
            Splat<Dst>(bitmap, col, row + 1, colour, b);
    } else {
        // Bilinear weights, each product scaled back by 256: fractions 0.25 and 0.5 give a = 64, b
        // = 128 and the weights 94, 31, 32 and 95 for the own, right, diagonal and lower pixel.
        Splat<Dst>(bitmap, col, row, colour, ((255 - a) * (255 - b)) >> 8);
        if (right) {
            Splat<Dst>(bitmap, col + 1, row, colour, (a * (255 - b)) >> 8);
            if (down) {
                Splat<Dst>(bitmap, col + 1, row + 1, colour, (a * b) >> 8);
                Splat<Dst>(bitmap, col, row + 1, colour, (b * (255 - a)) >> 8);
            }
        }
    }
}

// Forward differences of Cov = (R^2 - d^2) / (2R) along one axis, from the box corner's
// fraction f (15 bits) with H = -1 / (2R).
struct Axis {
    int64_t start;
    int64_t step;
};

Axis CoverageAxis(int64_t corner, int64_t h)
{
    // With F the corner's fraction, the first sample lies R + F before the centre, so -d^2 / (2R)
    // is -R/2 - F - F^2 / (2R). The last two terms are the start value, where 2 * f is F in 16.16.
    // Over both axes and R^2 / (2R) a single -R/2 remains, which the caller takes off.
    const int64_t f = (corner >> 1) & 0x7FFF;
    return {4 * (h >> 8) * ((f * f) >> 24) - 2 * f, (h >> 8) * (((0x4000 - f) * 4) >> 8) + 0x10000};
}

// Moves an axis past skipped columns (or rows): the sum of skip steps of a growing step.
void Skip(Axis& axis, int64_t skip, int64_t m)
{
    axis.start += skip * axis.step + m * skip * (skip - 1) / 2;
    axis.step += skip * m;
}

template <class Dst>
void LargeDot(eRGL_Bitmap& bitmap, int32_t x, int32_t y, int32_t radius, typename Dst::Pixel colour, uint32_t flags)
{
    using Pixel = typename Dst::Pixel;
    const eRGL_ClipRect& clip = bitmap.clip;
    // 64 bits throughout: the box, the skip sums and a wide dot's corners stay exact.
    int64_t R;
    bool soft = (flags & (eRGL_DRAW_ANTIALIAS | eRGL_DRAW_FILTERED)) != 0;
    bool filtered = false;
    if ((flags & eRGL_DRAW_FILTERED) != 0) {
        // Below 6 pixels the twice as soft edge would eat the dot: drawn anti-aliased.
        filtered = radius >= 6 * eRGL_ONE;
        R = int64_t{radius} + (filtered ? 0x8000 : 0x4000);
    } else {
        // Near the rim coverage is about R - d, so the extra half pixel puts the hard threshold of
        // 0.5 close to the radius asked for.
        R = int64_t{radius} + (soft ? 0x4000 : 0x8000);
    }

    // Rounding R up leaves room on both sides: radius 3.0 with a hard edge has R = 3.5 and a box
    // of 2 * 4 + 1 = 9 pixels.
    const int64_t n = ((R + 0xFFFF) >> 16) * 2 + 1;
    int64_t left = (x - R) >> 16, top = (y - R) >> 16;
    int64_t skipX = 0, skipY = 0;
    if (left < clip.x0) {
        skipX = clip.x0 - left;
        left = clip.x0;
    }
    if (top < clip.y0) {
        skipY = clip.y0 - top;
        top = clip.y0;
    }
    const int64_t width = std::min<int64_t>(n - skipX, int64_t{clip.x1} - left + 1);
    const int64_t height = std::min<int64_t>(n - skipY, int64_t{clip.y1} - top + 1);
    if (width <= 0 || height <= 0)
        return;

    const int64_t H = -(int64_t{1} << 32) / (2 * R);
    int64_t M = 2 * H;
    Axis ax = CoverageAxis(x - R, H), ay = CoverageAxis(y - R, H);
    ax.start -= R / 2;
    if (filtered) {
        // Halved differences double the width of the soft edge. Halved before the skips so
        // that a clipped dot keeps the pixels of the unclipped one.
        ax.start >>= 1;
        ax.step >>= 1;
        ay.start >>= 1;
        ay.step >>= 1;
        M >>= 1;
    }
    Skip(ax, skipX, M);
    Skip(ay, skipY, M);

    for (int64_t row = 0; row < height; ++row, ay.start += ay.step, ay.step += M) {
        Pixel* p = eRGL_PixelAt<Dst>(bitmap, static_cast<int32_t>(top + row), static_cast<int32_t>(left));
        int64_t cov = ay.start + ax.start;
        int64_t d = ax.step;
        // Pixels known to be covered, from column i on: the row's coverage is symmetric.
        auto interior = [&](int64_t i) { return width - 2 * i - skipX - 1; };
        // Fills k pixels at once and moves cov and d on as k single steps would.
        auto jump = [&](int64_t i, int64_t k) {
            std::fill(p + i, p + i + k, colour);
            cov += k * d + M * k * (k - 1) / 2;
            d += k * M;
        };
        if (!soft) {
            for (int64_t i = 0; i < width;) {
                if (cov > 0x8000) {
                    // In the centre row of a hard dot of radius 3.0 at a whole position, width is
                    // 9 and column 2 is the first one covered: k = 9 - 4 - 1 = 4 fills columns 2
                    // to 5, and column 6 is tested singly.
                    const int64_t k = interior(i);
                    if (k > 1) {
                        jump(i, k);
                        i += k;
                        continue;
                    }
                    p[i] = colour;
                }
                cov += d;
                d += M;
                ++i;
            }
            continue;
        }
        // Limits the jump to the first full pixel of a row and lets the walk stop at the first
        // empty pixel after it. Empty pixels before it are merely stepped over.
        bool inside = false;
        for (int64_t i = 0; i < width;) {
            if (cov >= eRGL_ONE) {
                if (!inside) {
                    inside = true;
                    const int64_t k = interior(i);
                    if (k > 1) {
                        jump(i, k);
                        i += k;
                        continue;
                    }
                }
                p[i] = colour;
            } else if (cov > 0) {
                p[i] = Dst::BlendPixel(p[i], colour, static_cast<uint32_t>((cov >> 8) & 0xFF));
            } else if (inside) {
                break;
            }
            cov += d;
            d += M;
            ++i;
        }
    }
}

} // namespace

template <class Dst>
void eRGL_DrawDot(eRGL_Bitmap& bitmap, int32_t x, int32_t y, int32_t radius, uint32_t colour, uint32_t flags)
{
    if (bitmap.pixels == nullptr)
        return;
    const auto value = static_cast<typename Dst::Pixel>(colour);
    // Zero and negative radii take the small path too.
    if (radius <= eRGL_ONE)
        SmallDot<Dst>(bitmap, x, y, value, flags);
    else
        LargeDot<Dst>(bitmap, x, y, radius, value, flags);
}

template void eRGL_DrawDot<eRGL_RGB32>(eRGL_Bitmap&, int32_t, int32_t, int32_t, uint32_t, uint32_t);
template void eRGL_DrawDot<eRGL_RGB565>(eRGL_Bitmap&, int32_t, int32_t, int32_t, uint32_t, uint32_t);
