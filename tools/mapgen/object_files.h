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

// flags: the attribute flags of every object; region: the index's coordinate region.
bool BuildObjectFiles(const RoadNetwork& network, uint32_t kind, uint32_t flags, uint32_t region,
                      ObjectFilesResult& out, std::string* error);

} // namespace mapgen
