#pragma once
// The object index ("<name>.rid", "<name>.dat") and name file ("<name>.nam") of a road
// network: roads first, then points of interest; each road named by its street.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/mapgen/map_writer.h"

namespace mapgen {

struct ObjectFilesResult {
    std::vector<MapFile> files;
    std::vector<int32_t> roadIds;
    std::vector<int32_t> poiIds;
};

// flags: the attribute flags of every object; region: the index's coordinate region;
// drawClass: the draw class of every object, or -1 for 1 on one-way roads and 0 elsewhere;
// representatives: the first road of each street in each city carries flag bit 14;
// baseNames: each street's name is a base name.
bool BuildObjectFiles(const RoadNetwork& network, uint32_t kind, uint32_t flags, uint32_t region,
                      ObjectFilesResult& out, std::string* error, int32_t drawClass = -1, bool representatives = false,
                      bool baseNames = false);

} // namespace mapgen
