/*
 * Converts between map units and screen points held in hundredths of a pixel, with ClipSegment
 * building on WorldToScreen.
 */
#include "mapstyle/testsupport/flat_view_transform.h"

#include <algorithm>
#include <cmath>

IntPoint FlatViewTransform::WorldToScreen(const IntPoint& map)
{
    // With width 160, scale 20 and centre x 1000, map x 1200 gives 200 / 20 + 80 = 90, returned as
    // 9000.
    const double x = (static_cast<double>(map.x) - centre_.x) / scale_ + width_ / 2.0;
    const double y = height_ / 2.0 - (static_cast<double>(map.y) - centre_.y) / scale_;
    return {static_cast<int32_t>(std::lround(x * 100.0)), static_cast<int32_t>(std::lround(y * 100.0))};
}

IntPoint FlatViewTransform::ScreenToWorld(const IntPoint& screen)
{
    const double x = (screen.x / 100.0 - width_ / 2.0) * scale_ + centre_.x;
    const double y = (height_ / 2.0 - screen.y / 100.0) * scale_ + centre_.y;
    return {static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(y))};
}

bool FlatViewTransform::ClipSegment(const IntPoint& a, const IntPoint& b, IntPoint& screenA, IntPoint& screenB,
                                    uint32_t flags)
{
    // Bit 0 marks ends that are already screen points.
    screenA = (flags & 1) != 0 ? a : WorldToScreen(a);
    screenB = (flags & 1) != 0 ? b : WorldToScreen(b);
    // Only the box is tested, so a diagonal passing just outside a corner still counts.
    return std::max(screenA.x, screenB.x) >= 0 && std::min(screenA.x, screenB.x) <= width_ * 100 &&
           std::max(screenA.y, screenB.y) >= 0 && std::min(screenA.y, screenB.y) <= height_ * 100;
}
