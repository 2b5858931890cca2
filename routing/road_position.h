#pragma once
// What the route calculation asks of a search result: the places on the road that the
// result stands for. The search results implement it above the route calculation.
#include <cstdint>
#include <vector>

#include "base/geo.h"
#include "base/ref_cnt_ptr.h"

// A place on a road: a position, its link and the side of the road.
class IRoadPosition {
public:
    virtual ~IRoadPosition() = default;
    virtual GeoPoint GetPosition() const = 0;
    virtual int32_t GetLinkNumber() const = 0;
    // 1 right of the link's direction, 0 left, any other value: no side.
    virtual int32_t GetSide() const = 0;
};
using RoadPositionPtr = six::RefCntPtr<IRoadPosition>;

class IRoadPositionQuery {
public:
    virtual ~IRoadPositionQuery() = default;
    // The road positions the result offers near the reference position ((0, 0) for none),
    // at most limit of them.
    virtual void QueryRoadPositions(std::vector<RoadPositionPtr>& out, const GeoPoint& reference, int32_t limit) = 0;
};
