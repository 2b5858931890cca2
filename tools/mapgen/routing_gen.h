#pragma once
// The routing data set of a generated map: four road levels (every road; the roads above
// streets; arterials and the ring; the ring), each a graph file with its ".sep" companion
// and index, the routing description, and the C2KWA file giving the level 0 nodes of every
// road. Level 0 links carry the roads' object ids, so a route on it names map objects. On the
// upper levels a run of roads between two crossings of the level becomes one optimized link
// (an even id for one direction, the odd id above it for the other) listed in the O2S and
// S2O tables; a run of one road keeps the road's id. Every node that is also a node of the
// next level up holds that node's position.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/mapgen/map_writer.h"
#include "tools/mapgen/road_network.h"

namespace mapgen {

struct RoutingOptions {
    uint32_t pageSize = 4096;
    uint32_t cellCapacity = 64;    // nodes per index cell
    std::wstring folder = L"kwa";  // inside the map folder
    uint32_t o2sLayout = 2;        // record layout of the O2S table: 0, 1 (no positions) or 2
    bool storedPages = false;      // level pages in the compact stored layout ("DeFrag")
    bool sfsArchive = false;       // level files, tables and C2KWA inside "<name>.sfs" ("Sfs")
    bool streetAttributes = false; // link entries carry the street flag and code
};

// Road classes the graph gives the road types.
uint32_t RoutingRoadClass(int16_t type);

// Street attributes of a road in the link entries: named roads carry the flag, the code is
// the lane count per direction (at most 7).
bool RoutingStreetFlag(const Road& road);
uint32_t RoutingStreetCode(const Road& road);

// Adds "<folder>\<name>.rd" and its files to out, with the zone files over level 2 (zone_gen.h).
// roadIds: object id of each road.
bool BuildRoutingFiles(const RoadNetwork& network, const std::vector<int32_t>& roadIds, const RoutingOptions& options,
                       MapFiles& out, std::string* error = nullptr);

} // namespace mapgen
