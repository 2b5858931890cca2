/*
 * Turns pixel coordinates into 16.16 outlines, measures those outlines in floating point and
 * extends the ErglPixels fixture with drawing and whole-bitmap checks. A test builds an outline,
 * passes it to Draw with a bitmap from Make, and then counts pixels or compares their sum with
 * OutlineArea, with a tolerance taken from OutlinePerimeter. Outlines are closed implicitly: the
 * last vertex joins the first and is not repeated.
 */
#pragma once
// Helpers of the polygon tests: outlines from pixel coordinates, the shoelace area and pixel
// counts.
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "extcomp/ergl/comps/ergl/code/ergl_math.h"
#include "extcomp/ergl/comps/ergl/code/tests/ergl_pixel_fixture.h"

using Outline = std::vector<eRGL_Vec2>;

// Rounds to the nearest unit, where a cast alone would truncate: 5.3 is 347340.8 units and becomes
// 347341.
inline int32_t Fix(double v)
{
    return static_cast<int32_t>(std::lround(v * 65536.0));
}

inline Outline MakeOutline(std::initializer_list<std::pair<double, double>> points)
{
    Outline outline;
    for (const auto& [x, y] : points)
        outline.push_back({Fix(x), Fix(y)});
    return outline;
}

// Regular star (inner == outer gives a regular polygon) around (cx, cy).
inline Outline MakeStar(double cx, double cy, double outer, double inner, int tips, double turn = 0.1)
{
    // Even vertices lie on the outer radius and odd ones on the inner, pi / tips radians apart, so
    // 5 tips give 10 vertices at 36 degree steps.
    Outline outline;
    const double pi = std::acos(-1.0);
    for (int i = 0; i < 2 * tips; ++i) {
        const double r = i % 2 == 0 ? outer : inner;
        const double a = turn + pi * i / tips;
        outline.push_back({Fix(cx + r * std::cos(a)), Fix(cy + r * std::sin(a))});
    }
    return outline;
}

// Area and perimeter of a simple outline, in pixels.
inline double OutlineArea(const Outline& outline)
{
    double sum = 0;
    for (size_t i = 0; i < outline.size(); ++i) {
        const eRGL_Vec2& a = outline[i];
        const eRGL_Vec2& b = outline[(i + 1) % outline.size()];
        // The products are formed in double because two 16.16 values overflow 32 bits, and each
        // factor's scale is divided out once. The sign depends on the winding, which fabs removes
        // at the end.
        sum += (static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y) / 65536.0 / 65536.0;
    }
    return std::fabs(sum) / 2;
}

inline double OutlinePerimeter(const Outline& outline)
{
    double sum = 0;
    for (size_t i = 0; i < outline.size(); ++i) {
        const eRGL_Vec2& a = outline[i];
        const eRGL_Vec2& b = outline[(i + 1) % outline.size()];
        sum += std::hypot((b.x - a.x) / 65536.0, (b.y - a.y) / 65536.0);
    }
    return sum;
}

class ErglPolygons : public ErglPixels {
protected:
    // P must have the pixel size of the bitmap's format, since At reinterprets the memory.
    template <class P> static int CountEqual(eRGL_Bitmap* bitmap, P value)
    {
        int n = 0;
        for (uint32_t y = 0; y < bitmap->height; ++y)
            for (uint32_t x = 0; x < bitmap->width; ++x)
                n += At<P>(bitmap, x, y) == value ? 1 : 0;
        return n;
    }

    // Columns [x0, x1] of rows [y0, y1] hold value and every other pixel background.
    template <class P> static bool OnlyRect(eRGL_Bitmap* bitmap, int x0, int y0, int x1, int y1, P value, P background)
    {
        for (uint32_t y = 0; y < bitmap->height; ++y)
            for (uint32_t x = 0; x < bitmap->width; ++x) {
                // The casts to int keep negative bounds meaningful; compared as unsigned, -1 would
                // be a huge column.
                const bool in = static_cast<int>(x) >= x0 && static_cast<int>(x) <= x1 && static_cast<int>(y) >= y0 &&
                                static_cast<int>(y) <= y1;
                if (At<P>(bitmap, x, y) != (in ? value : background))
                    return false;
            }
        return true;
    }

    // The outline is copied because DrawPolygon takes a pointer to mutable vertices; callers can
    // pass a const outline and draw it again.
    static void Draw(eRGL_Bitmap* bitmap, Outline outline, uint32_t colour, uint32_t flags)
    {
        bitmap->DrawPolygon(outline.data(), static_cast<uint32_t>(outline.size()), colour, flags);
    }

    // These states belong to the screen, so a change also affects later draws into its other
    // bitmaps.
    eRGL_RenderState& States() { return *screen->RenderStates(); }
};
