/*
 * Measures along a polyline by choosing the nearest segment in plain degrees, projecting the point
 * onto it and adding up great-circle lengths from there to one end. LengthToEnd and
 * LengthFromStart share that choice, so for one point both split the shape at the same place.
 * LinkLengthAhead picks one of the two by which end of the matched segment comes first along the
 * link's shape.
 */
#include "routing/link_length.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "mapdata/map_object.h"
#include "mapdata/retrieval_engine.h"

namespace {

// Longitude and latitude degrees count alike here, so the result serves to compare candidates, not
// as a length.
double PlainDistance(const GeoPoint& a, const GeoPoint& b)
{
    const double dx = double(a.x) - double(b.x);
    const double dy = double(a.y) - double(b.y);
    return std::sqrt(dx * dx + dy * dy);
}

double SegmentLength(const GeoPoint& a, const GeoPoint& b)
{
    return GeoDistance(a.x, a.y, b.x, b.y);
}

bool SamePoint(const GeoPoint& a, const GeoPoint& b)
{
    return a.x == b.x && a.y == b.y;
}

} // namespace

uint32_t NearestSegmentIndex(const GeoPoint& point, const std::vector<GeoPoint>& shape)
{
    if (shape.size() < 2)
        return 0;
    double best = PlainDistance(point, shape[0]);
    uint32_t index = 0;
    for (size_t i = 1; i < shape.size(); ++i) {
        GeoPoint q;
        ClosestPointOnSegment(point, q, shape[i - 1], shape[i]);
        const double d = PlainDistance(point, q);
        // Equality counts, so the first segment still wins when the point's nearest place is
        // vertex 0 itself.
        if (d <= best) {
            best = d;
            index = uint32_t(i);
        }
    }
    return index;
}

double LengthToEnd(const GeoPoint& point, const std::vector<GeoPoint>& shape)
{
    if (shape.size() < 2)
        return 0.0;
    // Index 0 names no segment; raising it to 1 keeps shape[e - 1] inside the shape.
    const size_t e = std::max<size_t>(NearestSegmentIndex(point, shape), 1);
    GeoPoint q;
    ClosestPointOnSegment(point, q, shape[e - 1], shape[e]);
    double length = SegmentLength(q, shape[e]);
    for (size_t i = e + 1; i < shape.size(); ++i)
        length += SegmentLength(shape[i - 1], shape[i]);
    return length;
}

double LengthFromStart(const GeoPoint& point, const std::vector<GeoPoint>& shape)
{
    if (shape.size() < 2)
        return 0.0;
    const size_t e = std::max<size_t>(NearestSegmentIndex(point, shape), 1);
    GeoPoint q;
    ClosestPointOnSegment(point, q, shape[e - 1], shape[e]);
    double length = SegmentLength(q, shape[e - 1]);
    // The nearest segment is left out because its part up to q is counted above: with e = 3 the
    // loop adds segments 0-1 and 1-2.
    for (size_t i = 1; i < e; ++i)
        length += SegmentLength(shape[i - 1], shape[i]);
    return length;
}

double DistanceAlongShape(const GeoPoint& point, const std::vector<GeoPoint>& shape)
{
    return LengthFromStart(point, shape);
}

double MinDistanceToShape(const GeoPoint& point, const std::vector<GeoPoint>& shape)
{
    if (shape.empty())
        return std::numeric_limits<double>::max();
    // Starting from vertex 0 covers a one-point shape, for which the loop does not run.
    double best = GeoDistance(point.x, point.y, shape[0].x, shape[0].y);
    for (size_t i = 1; i < shape.size(); ++i) {
        GeoPoint q;
        ClosestPointOnSegment(point, q, shape[i - 1], shape[i]);
        best = std::min(best, GeoDistance(point.x, point.y, q.x, q.y));
    }
    return best;
}

int32_t LinkLengthAhead(IRetrievalEngine* engine, const PositionInfo& position)
{
    if (!engine)
        return 0;
    MapObjectPtr link;
    engine->GetObject(link, position.linkNumber);
    std::vector<GeoPoint> shape;
    if (!link || !link->GetPoints(shape))
        return 0;
    for (const GeoPoint& p : shape) {
        // The segment's first point in travel direction comes first along the shape when the
        // vehicle drives with the shape.
        if (SamePoint(p, position.segmentFirst))
            return int32_t(LengthToEnd(position.matchedPosition, shape));
        // On a shape A, B, C driven from C to B, B is met first, so the road ahead runs back to A,
        // the shape's start. The cast drops fractions of a metre.
        if (SamePoint(p, position.segmentSecond))
            return int32_t(LengthFromStart(position.matchedPosition, shape));
    }
    return 0;
}
