#pragma once
// Lengths along a link's shape (a polyline of longitude, latitude points in degrees): how
// far a point projected onto the shape lies from its start and from its end, and how much of
// the vehicle's current link lies ahead of it.
#include <cstdint>
#include <vector>

#include "base/geo.h"
#include "routing/position_info.h"

class IRetrievalEngine;

// The end vertex of the segment nearest to the point by plain distance in degrees, a later
// segment winning a tie; 0 when no segment came nearer than the first vertex or the shape
// has fewer than two points.
uint32_t NearestSegmentIndex(const GeoPoint& point, const std::vector<GeoPoint>& shape);
// Great-circle metres from the point's projection onto the nearest segment to the shape's
// end, and from its start. 0 for a shape of fewer than two points.
double LengthToEnd(const GeoPoint& point, const std::vector<GeoPoint>& shape);
double LengthFromStart(const GeoPoint& point, const std::vector<GeoPoint>& shape);
// The offset of a route point: LengthFromStart.
double DistanceAlongShape(const GeoPoint& point, const std::vector<GeoPoint>& shape);
// Great-circle metres from the point to the nearest vertex or segment point; the largest
// double for an empty shape.
double MinDistanceToShape(const GeoPoint& point, const std::vector<GeoPoint>& shape);

// Whole metres of the position's link ahead of the vehicle, measured from the matched
// position towards the end the vehicle drives to; 0 without an engine, an unknown link or a
// matched segment that is not on the link's shape.
int32_t LinkLengthAhead(IRetrievalEngine* engine, const PositionInfo& position);
