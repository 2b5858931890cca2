#pragma once
// The routing data set of a generated map: four road levels (every road; the roads above
// streets; arterials and the ring; the ring), each a graph file with its ".sep" companion
// and index, the routing description, and the C2KWA file giving the level 0 nodes of every
// road. Graph link ids are the roads' object ids, so a route on the graph names map objects.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/mapgen/map_writer.h"
#include "tools/mapgen/road_network.h"

namespace mapgen {

struct RoutingOptions {
    uint32_t pageSize = 4096;
    uint32_t cellCapacity = 64; // nodes per index cell
    std::wstring folder = L"kwa"; // inside the map folder
};

// Road classes the graph gives the road types.
uint32_t RoutingRoadClass(int16_t type);

// Adds "<folder>\<name>.rd" and its files to out, with the zone files over level 2 (zone_gen.h).
// roadIds: object id of each road.
bool BuildRoutingFiles(const RoadNetwork& network, const std::vector<int32_t>& roadIds, const RoutingOptions& options,
                       MapFiles& out, std::string* error = nullptr);

} // namespace mapgen
