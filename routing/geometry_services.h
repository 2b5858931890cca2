#pragma once
// Snapping a position onto a map object's shape and reading a map object's display name,
// for the map view, the navigation core, the position history and the search results.
#include <string>
#include <vector>

#include "base/geo.h"
#include "mapdata/object_retrieval.h"

// out = a + offset, coordinate by coordinate.
void AddPoints(const GeoPoint& a, GeoPoint& out, const GeoPoint& offset);

// The point of the polyline nearest to the point (the earliest segment wins a tie). On a
// polyline of two or more vertices the answer never lies exactly on its first or last
// vertex: such an answer moves to the middle of the first or last segment, so a route point
// made from it stays inside its link. An empty polyline gives the point itself, a single
// vertex that vertex.
GeoPoint& NearestPointOnPolyline(GeoPoint& out, const GeoPoint& point, const std::vector<GeoPoint>& polyline);

// The object's first name, else its first road number; false (out unchanged) when it has
// neither or there is no object.
bool GetObjectName(MapObjectPtr object, std::wstring& out);
