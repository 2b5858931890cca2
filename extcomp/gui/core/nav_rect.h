#pragma once
// A screen rectangle in 16.16 fixed point. x2 and y2 lie just outside it; it is valid only
// with a positive width and height.
#include <cstdint>

class CNavRect {
public:
    // All corners 0, invalid.
    CNavRect() = default;
    // Orders the corners and sets the valid flag, as Set does.
    CNavRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

    void Set(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // Orders reversed corners and then recomputes the flag; an ordered rectangle keeps it.
    void Normalize();
    // Touching rectangles (a shared edge) intersect; an invalid one intersects nothing.
    bool Intersects(const CNavRect& other) const;
    // The common part. An empty result is invalid with corners 0; a result of zero width
    // or height stays valid.
    void Intersect(const CNavRect& other);
    // The bounding rectangle of both; an invalid operand adds nothing.
    void Unite(const CNavRect& other);

    bool IsValid() const { return valid; }
    bool operator==(const CNavRect&) const = default;

    bool valid = false;
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t x2 = 0;
    int32_t y2 = 0;
};
