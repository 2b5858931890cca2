#include "advisor/route_distance.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "advisor/advisor_types.h"

size_t NearestSegment(const std::vector<GeoPoint>& shape, const GeoPoint& point)
{
    if (shape.empty())
        return 0;
    float best = PointDistance(point, shape[0]);
    size_t index = 0;
    for (size_t i = 1; i < shape.size(); ++i) {
        GeoPoint nearest;
        ClosestPointOnSegment(point, nearest, shape[i - 1], shape[i]);
        const float d = PointDistance(point, nearest);
        if (d <= best) {
            best = d;
            index = i;
        }
    }
    return index;
}

RouteDistance DistanceAlongRoute(IRouteItemSequence& start, const GeoPoint& point, int32_t targetItemId,
                                 bool includeTarget)
{
    RouteDistance out;
    RouteItemSequencePtr walk = start.Clone();
    if (!walk || !walk->IsValid())
        return out;
    const ItemKey first = CurrentItemKey(*walk);
    std::vector<GeoPoint> shape;
    walk->GetShape(LinkPoint{first.position, first.itemId}, shape);
    int64_t metres = 0;
    if (shape.size() >= 2) {
        const size_t segment = std::max<size_t>(NearestSegment(shape, point), 1);
        GeoPoint projected;
        ClosestPointOnSegment(point, projected, shape[segment - 1], shape[segment]);
        double sum = GeoDistance(projected.x, projected.y, shape[segment].x, shape[segment].y);
        for (size_t i = segment + 1; i < shape.size(); ++i)
            sum += GeoDistance(shape[i - 1].x, shape[i - 1].y, shape[i].x, shape[i].y);
        metres = static_cast<int64_t>(sum + 0.5);
    }
    // An item of no length has no speed to scale by: its part of the time is 0.
    double seconds = first.length > 0 ? static_cast<double>(metres) / first.length * first.duration : 0.0;
    if (first.itemId != targetItemId) {
        bool met = false;
        while (walk->Next()) {
            const ItemKey item = CurrentItemKey(*walk);
            if (item.itemId == targetItemId) {
                met = true;
                if (includeTarget) {
                    metres += item.length;
                    seconds += item.duration;
                }
                break;
            }
            metres += item.length;
            seconds += item.duration;
        }
        if (!met)
            return out;
    }
    out.metres = static_cast<int32_t>(metres);
    out.seconds = static_cast<int32_t>(seconds);
    return out;
}
