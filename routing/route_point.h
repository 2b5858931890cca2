#pragma once
// Route points: the places on links between which a route is calculated, and the list of
// them that each end of a route (start, destination, via point) hands to the route search.
#include <cstdint>
#include <limits>
#include <vector>

#include "base/geo.h"

class RouteResult;

// The route search copies and compares whole records.
struct RoutePoint {
    GeoPoint position;   // on the link; the given point when no projection was made
    GeoPoint linkStart;  // the link shape's first vertex; the given point without projection
    int32_t link = -1;   // -1: no link
    float offset = 0.0f; // metres along the shape from its first vertex to the position
    int32_t extra = 0;

    // Coordinates compare as floats.
    bool operator==(const RoutePoint& other) const
    {
        return position.x == other.position.x && position.y == other.position.y && linkStart.x == other.linkStart.x &&
               linkStart.y == other.linkStart.y && link == other.link && offset == other.offset && extra == other.extra;
    }

    // The record that ends every list.
    static RoutePoint EndSentinel()
    {
        constexpr float kFar = std::numeric_limits<float>::max();
        return RoutePoint{{kFar, kFar}, {kFar, kFar}, -1, 0.0f, 0};
    }
};

// Side values: of the road relative to the link shape's direction.
constexpr int32_t kRoadSideUnknown = 0;
constexpr int32_t kRoadSideRight = 0x100;
constexpr int32_t kRoadSideLeft = 0x200;
constexpr int32_t kRoadSideOnRoad = 0x300; // on the road, or not decided

class IRoutePointList {
public:
    virtual ~IRoutePointList() = default;
    // How the points were found in the low byte, the side bits above.
    virtual int32_t GetKind() const = 0;
    // Of the only record; -1, (0, 0) and 0 unless there is exactly one.
    virtual int32_t GetLink() const = 0;
    virtual GeoPoint GetPosition() const = 0;
    virtual int32_t GetExtra() const = 0;
    // The side of the given point of record index relative to the link of the route's
    // current, first or last item; 0 when that link's shape cannot be had.
    virtual int32_t GetSideForElement(int32_t index, const RouteResult& route) const = 0;
    virtual int32_t GetSideAt(int32_t index, const std::vector<GeoPoint>& shape) const = 0;
    virtual int32_t GetFirstSideForElement(const RouteResult& route) const = 0;
    virtual int32_t GetFirstSide(const std::vector<GeoPoint>& shape) const = 0;
    virtual int32_t GetLastSideForElement(const RouteResult& route) const = 0;
    virtual int32_t GetLastSide(const std::vector<GeoPoint>& shape) const = 0;
    // The records from Begin up to End (the end sentinel), one record per step.
    virtual const RoutePoint* Begin() const = 0;
    virtual const RoutePoint* End() const = 0;
    virtual int32_t GetCount() const = 0;
};
