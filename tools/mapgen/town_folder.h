#pragma once
// A generated network laid out as one map folder in a single step: its map files, its routing
// data set when asked, written under a host folder. The built files stay with the caller, who
// needs the roads' and POIs' object ids and may write them again elsewhere.
#include <filesystem>
#include <string>

#include "tools/mapgen/map_writer.h"
#include "tools/mapgen/road_network.h"
#include "tools/mapgen/routing_gen.h"

namespace mapgen {

struct TownFolderOptions {
    TownFolderOptions() = default;
    // The map files alone, written with these options.
    TownFolderOptions(const MapFileOptions& mapOptions) : map(mapOptions) {}

    MapFileOptions map;
    bool routing = false; // the routing data set too, in routingOptions.folder
    RoutingOptions routingOptions;
};

// The default map files with the routing data set.
TownFolderOptions WithRouting(const RoutingOptions& routing = {});

// The network's map files followed by its routing files when asked; out is replaced.
bool BuildTownFiles(const RoadNetwork& network, const TownFolderOptions& options, MapFiles& out,
                    std::string* error = nullptr);
// Builds them into out and writes every file under the host folder (made when missing).
bool WriteTownFolder(const RoadNetwork& network, const TownFolderOptions& options,
                     const std::filesystem::path& hostFolder, MapFiles& out, std::string* error = nullptr);

} // namespace mapgen
