/*
 * Plans a route between two roads of the generated town, starting and ending at the middle of each
 * road's shape.
 */
#include "speech/tests/town_route.h"

#include "base/geo.h"
#include "routing/route_planner.h"

TownRoute CalculateTownRoute(const MapDatasetPtr& maps, const mapgen::RoadNetwork& town, const mapgen::MapFiles& files,
                             size_t fromRoad, size_t toRoad, const std::wstring& routingPath)
{
    // Stays without a planner if none can be created or the routing data does not open.
    TownRoute route;
    RoutePlannerPtr planner = CreateRoutePlanner(six::IntfPtr<IRetrievalEngine>(maps));
    if (!planner || !planner->Open(routingPath))
        return route;
    route.planner = planner;
    // The middle of a road's shape (of its middle segment when the vertices are even).
    const auto middle = [&](size_t road) {
        // Four points average numbers 1 and 2; five take number 2 twice. A road needs at least one
        // point.
        const auto& p = town.roads[road].points;
        const GeoPoint a = MicroDegreesToDegrees(p[(p.size() - 1) / 2]), b = MicroDegreesToDegrees(p[p.size() / 2]);
        return planner->ProjectPointOnLink(GeoPoint{(a.x + b.x) / 2, (a.y + b.y) / 2}, files.roadIds[road]);
    };
    planner->CalculateRoute(route.result, middle(fromRoad), middle(toRoad), nullptr);
    return route;
}
