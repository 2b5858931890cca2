/*
 * Finds the nearest point on a polyline, keeping it off the end vertices, and picks a display name
 * for a map object. NearestPointOnPolyline projects the point onto each segment in turn, then uses
 * SamePoint and Middle to correct an answer that landed on an end.
 */
#include "routing/geometry_services.h"

#include "mapdata/map_object.h"

namespace {

bool SamePoint(const GeoPoint& a, const GeoPoint& b)
{
    return a.x == b.x && a.y == b.y;
}

GeoPoint Middle(const GeoPoint& a, const GeoPoint& b)
{
    GeoPoint out;
    AddPoints(a, out, GeoPoint{(b.x - a.x) * 0.5f, (b.y - a.y) * 0.5f});
    return out;
}

} // namespace

void AddPoints(const GeoPoint& a, GeoPoint& out, const GeoPoint& offset)
{
    out = GeoPoint{a.x + offset.x, a.y + offset.y};
}

GeoPoint& NearestPointOnPolyline(GeoPoint& out, const GeoPoint& point, const std::vector<GeoPoint>& polyline)
{
    if (polyline.empty()) {
        out = point;
        return out;
    }
    GeoPoint best = polyline[0];
    double bestDistance = FlatDistance(best, point.x, point.y);
    for (size_t i = 1; i < polyline.size(); ++i) {
        GeoPoint q;
        ClosestPointOnSegment(point, q, polyline[i - 1], polyline[i]);
        const double d = FlatDistance(q, point.x, point.y);
        // The strict comparison lets the earliest segment keep a tie.
        if (d < bestDistance) {
            best = q;
            bestDistance = d;
        }
    }
    const size_t n = polyline.size();
    if (n >= 2) {
        // For (0, 0) to (10, 0) and the point (-5, 0), the nearest is the first vertex, so the
        // answer becomes (5, 0).
        if (SamePoint(best, polyline[0]))
            best = Middle(polyline[0], polyline[1]);
        if (SamePoint(best, polyline[n - 1]))
            best = Middle(polyline[n - 2], polyline[n - 1]);
    }
    // Written only after the loop, so out may be the same object as point.
    out = best;
    return out;
}

bool GetObjectName(MapObjectPtr object, std::wstring& out)
{
    if (!object)
        return false;
    std::vector<std::wstring> names;
    if (object->GetNameParts(names) && !names.empty()) {
        out = names.front();
        return true;
    }
    // Drops whatever the first call may have left, so a road number is what front() returns.
    names.clear();
    if (object->GetRoadNumbers(names) && !names.empty()) {
        out = names.front();
        return true;
    }
    return false;
}
