#pragma once
// A route through the generated town as the route planner calculates it; apart from the
// advisor's headers, whose junction key differs from the routing network's.
#include <cstddef>
#include <string>

#include "mapdata/map_dataset.h"
#include "routing/route_result.h"
#include "tools/mapgen/map_writer.h"

#include <memory>

struct TownRoute {
    RouteResult result;
    std::shared_ptr<void> planner; // kept while the route is read
};

// From the middle of one road to the middle of another, over the routing data beside the map.
TownRoute CalculateTownRoute(const MapDatasetPtr& maps, const mapgen::RoadNetwork& town, const mapgen::MapFiles& files,
                             size_t fromRoad, size_t toRoad, const std::wstring& routingPath);
