#pragma once
// Helpers of the line and dot tests: expected pixels by weight, pixel snapshots and counts.
#include <cstdint>
#include <utility>
#include <vector>

#include "extcomp/ergl/comps/ergl/code/ergl_blend.h"
#include "extcomp/ergl/comps/ergl/code/tests/ergl_poly_fixture.h"

// Expected state of a pixel: left alone, stored unblended, or blended with a weight 0..255.
constexpr int kLeft = -1;
constexpr int kStored = 256;

class ErglLines : public ErglPolygons {
protected:
    template <class Dst>
    static typename Dst::Pixel Expected(typename Dst::Pixel background, typename Dst::Pixel colour, int state)
    {
        if (state == kLeft || state == 0)
            return background;
        if (state == kStored)
            return colour;
        return Dst::BlendPixel(background, colour, static_cast<uint32_t>(state));
    }

    template <class P> static std::vector<P> Snapshot(eRGL_Bitmap* bitmap)
    {
        std::vector<P> pixels;
        for (uint32_t y = 0; y < bitmap->height; ++y)
            for (uint32_t x = 0; x < bitmap->width; ++x)
                pixels.push_back(At<P>(bitmap, x, y));
        return pixels;
    }

    // Pixels that differ from the background, as (x, y).
    template <class P> static std::vector<std::pair<int, int>> Changed(eRGL_Bitmap* bitmap, P background)
    {
        std::vector<std::pair<int, int>> changed;
        for (uint32_t y = 0; y < bitmap->height; ++y)
            for (uint32_t x = 0; x < bitmap->width; ++x)
                if (At<P>(bitmap, x, y) != background)
                    changed.emplace_back(static_cast<int>(x), static_cast<int>(y));
        return changed;
    }
};
