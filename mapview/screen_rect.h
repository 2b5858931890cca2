#pragma once
// A screen rectangle by its two corners, pixels.
#include <cstdint>
#include <utility>

struct Rect {
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t x2 = 0;
    int32_t y2 = 0;

    // Orders the corners: x1 <= x2 and y1 <= y2.
    void Normalize()
    {
        if (x2 < x1)
            std::swap(x1, x2);
        if (y2 < y1)
            std::swap(y1, y2);
    }
};
