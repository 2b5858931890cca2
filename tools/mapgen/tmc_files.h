#pragma once
// TMC location tables for a generated map, in the map folder's "tmc" folder: "TmcVersion.txt",
// "Locations.txt" with a chain of locations along each arterial street and the ring (one
// location at each end of each of their roads, positive in the order the chain is walked,
// linked to the roads between them, with road numbers and texts) and the standard event table "Events<language>.txt".
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tools/mapgen/map_writer.h"
#include "tools/tmcwriter/tmc_writer.h"

namespace mapgen {

struct TmcTableOptions {
    int32_t table = 1;
    int32_t language = 0;
    bool ringsOnly = false; // the rings and the roads between them alone (a region's motorways)
};

// The locations of the network's arterial and ring roads; roadIds: object id of each road.
std::vector<tmcwriter::LocationRow> TownLocations(const RoadNetwork& network, const std::vector<int32_t>& roadIds,
                                                  bool ringsOnly = false);
// Their road numbers (the ring a motorway "A1", arterial street k a main road "B<k+1>") and
// texts (road name, location name), by location code.
std::map<uint16_t, tmcwriter::LocationRoad> TownLocationRoads(const RoadNetwork& network,
                                                              const std::vector<tmcwriter::LocationRow>& locations);
void BuildTmcFiles(const RoadNetwork& network, const std::vector<int32_t>& roadIds, const TmcTableOptions& options,
                   MapFiles& out);
// Builds them and writes them into the map folder under the host folder, beside its other files.
bool WriteTmcFiles(const RoadNetwork& network, const std::vector<int32_t>& roadIds, const TmcTableOptions& options,
                   const std::filesystem::path& hostFolder, std::string* error = nullptr);

} // namespace mapgen
