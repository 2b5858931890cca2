#pragma once
// The cursor over a calculated route's items that a route result hands out. The route
// planner's sequence implements it; readers walk fresh sequences from the route's start.
#include <cstdint>
#include <vector>

#include "base/geo.h"
#include "base/ref_cnt_ptr.h"
#include "mapdata/routing_types.h"

// A link at a point: the key by which a sequence gives a link's shape.
struct LinkPoint {
    GeoPoint point;
    int32_t linkId = -1;

    // Coordinates compare as floats.
    bool operator==(const LinkPoint& other) const
    {
        return linkId == other.linkId && point.x == other.point.x && point.y == other.point.y;
    }
};

class IRouteItemSequence;
using RouteItemSequencePtr = six::RefCntPtr<IRouteItemSequence>;

class IRouteItemSequence {
public:
    virtual ~IRouteItemSequence() = default;
    // One item on; true when that is an item.
    virtual bool Next() = 0;
    // The current item, or an empty item (all zero, no shape) when not valid.
    virtual const RouteItem& Current() = 0;
    virtual bool IsValid() = 0;
    // The side links where the current item begins: those the previous link may turn into
    // and the others. Both empty at the route's first item.
    virtual void GetJunctionLinks(std::vector<JunctionLink>& allowed, std::vector<JunctionLink>& others) = 0;
    virtual bool GetShape(const LinkPoint& key, std::vector<GeoPoint>& out) = 0;
    // A new sequence at the route's first item; empty when out of memory.
    virtual RouteItemSequencePtr CreateFromStart() = 0;
    // A new sequence at the same item.
    virtual RouteItemSequencePtr Clone() = 0;
    // One item back; true when that is an item.
    virtual bool Prev() = 0;
    virtual int32_t GetCount() = 0;
    // The item after the current one, or the empty item.
    virtual const RouteItem& PeekNext() = 0;
};
