/*
 * Measures what is left of the start item along its shape, then adds whole items from a cloned
 * iterator until the target is met.
 */
#include "advisor/route_distance.h"

#include <vector>

#include "advisor/advisor_types.h"
#include "routing/link_length.h"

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
    if (shape.size() >= 2)
        metres = static_cast<int64_t>(LengthToEnd(point, shape) + 0.5);
    // An item of no length has no speed to scale by: its part of the time is 0.
    double seconds = first.length > 0 ? static_cast<double>(metres) / first.length * first.duration : 0.0;
    // When the target is the start item itself no walk is made, and the result is the rest of that
    // item whatever includeTarget says.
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
        // Running off the route's end discards the sums, so the caller gets -1 for both values and
        // not a partial distance.
        if (!met)
            return out;
    }
    out.metres = static_cast<int32_t>(metres);
    out.seconds = static_cast<int32_t>(seconds);
    return out;
}
