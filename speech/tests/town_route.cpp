#include "speech/tests/town_route.h"

#include "base/geo.h"
#include "routing/route_planner.h"

TownRoute CalculateTownRoute(const MapDatasetPtr& maps, const mapgen::RoadNetwork& town, const mapgen::MapFiles& files,
                             size_t fromRoad, size_t toRoad, const std::wstring& routingPath)
{
    TownRoute route;
    RoutePlannerPtr planner = CreateRoutePlanner(six::IntfPtr<IRetrievalEngine>(maps));
    if (!planner || !planner->Open(routingPath))
        return route;
    route.planner = planner;
    const auto middle = [&](size_t road) {
        const auto& p = town.roads[road].points;
        return planner->ProjectPointOnLink(MicroDegreesToDegrees(p[p.size() / 2]), files.roadIds[road]);
    };
    planner->CalculateRoute(route.result, middle(fromRoad), middle(toRoad), nullptr);
    return route;
}
