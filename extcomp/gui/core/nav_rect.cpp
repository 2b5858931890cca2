/*
 * Keeps rectangles as two ordered corners plus a valid flag, which the combining operations test
 * before they use the corners. The corners are public, so code that writes them directly must
 * restore order and flag through Set or Normalize.
 */
#include "extcomp/gui/core/nav_rect.h"

#include <algorithm>
#include <utility>

namespace {

// Widths in 64 bits: corners far apart overflow 32.
bool HasArea(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    // From -2000000000 to 2000000000 the width is 4000000000, beyond the 32-bit range.
    return int64_t{x2} - x1 > 0 && int64_t{y2} - y1 > 0;
}

} // namespace

CNavRect::CNavRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    Set(x1, y1, x2, y2);
}

void CNavRect::Set(int32_t nx1, int32_t ny1, int32_t nx2, int32_t ny2)
{
    // Set(10, 5, 2, 8) stores (2, 5) to (10, 8).
    x1 = std::min(nx1, nx2);
    x2 = std::max(nx1, nx2);
    y1 = std::min(ny1, ny2);
    y2 = std::max(ny1, ny2);
    valid = HasArea(x1, y1, x2, y2);
}

void CNavRect::Normalize()
{
    if (x2 >= x1 && y2 >= y1)
        return;
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    valid = HasArea(x1, y1, x2, y2);
}

bool CNavRect::Intersects(const CNavRect& other) const
{
    if (!valid || !other.valid)
        return false;
    // Strict comparisons let 0-10 and 10-20 count as intersecting.
    if (x1 < other.x1 && x2 < other.x1)
        return false;
    if (x1 > other.x2 && x2 > other.x2)
        return false;
    if (y1 < other.y1 && y2 < other.y1)
        return false;
    if (y1 > other.y2 && y2 > other.y2)
        return false;
    return true;
}

void CNavRect::Intersect(const CNavRect& other)
{
    if (!valid)
        return;
    if (!other.valid) {
        valid = false;
        return;
    }
    x1 = std::max(x1, other.x1);
    y1 = std::max(y1, other.y1);
    x2 = std::min(x2, other.x2);
    y2 = std::min(y2, other.y2);
    // 0-10 with 20-30 gives 20 to 10, hence the reset.
    if (x2 < x1 || y2 < y1)
        *this = CNavRect();
}

void CNavRect::Unite(const CNavRect& other)
{
    if (!other.valid)
        return;
    // An invalid rectangle's corners must not stretch the result.
    if (!valid) {
        *this = other;
        return;
    }
    x1 = std::min(x1, other.x1);
    y1 = std::min(y1, other.y1);
    x2 = std::max(x2, other.x2);
    y2 = std::max(y2, other.y2);
}
