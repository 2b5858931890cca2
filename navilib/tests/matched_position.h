#pragma once
// A position that map matching put on a link: t of the way along one segment of its shape,
// with a receiver fix at the same place.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/geo.h"
#include "routing/position_info.h"

inline PositionInfo OnShape(const std::vector<GeoPoint>& shape, size_t segment, float t, int32_t link,
                            bool onRoute = true)
{
    PositionInfo p;
    // A one-point shape stands still at its point.
    segment = shape.size() > 1 ? std::min(segment, shape.size() - 2) : 0;
    const GeoPoint a = shape[segment], b = shape.size() > 1 ? shape[segment + 1] : a;
    const GeoPoint at{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
    p.gps.longitude = at.x;
    p.gps.latitude = at.y;
    p.gps.positionValid = 0;
    p.gps.hdop = 1.0f;
    p.gps.speed = 50;
    p.gps.speedValid = 0;
    p.matchedPosition = at;
    p.segmentFirst = a;
    p.segmentSecond = b;
    p.linkNumber = link;
    p.onRoad = 1;
    p.onRoute = onRoute ? 1 : 0;
    p.matchedCourse = int16_t(GeoBearing(a, b));
    return p;
}
