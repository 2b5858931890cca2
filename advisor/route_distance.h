#pragma once
// Distances along the route from a point on one route item to a later item.
#include <cstdint>

#include "base/geo.h"
#include "routing/route_item_sequence.h"

struct RouteDistance {
    int32_t metres = -1; // -1 when the target is not ahead
    int32_t seconds = -1;
};

// From the point (on or near the start item, where the iterator stands) along the route to
// the target item; includeTarget adds the target item itself. The iterator is not moved.
RouteDistance DistanceAlongRoute(IRouteItemSequence& start, const GeoPoint& point, int32_t targetItemId,
                                 bool includeTarget);
