/*
 * Chains map building, routing and folder writing so that each step runs only after the one before
 * it succeeded, all sharing one MapFiles.
 */
#include "tools/mapgen/town_folder.h"

namespace mapgen {

TownFolderOptions WithRouting(const RoutingOptions& routing)
{
    TownFolderOptions options;
    options.routing = true;
    options.routingOptions = routing;
    return options;
}

bool BuildTownFiles(const RoadNetwork& network, const TownFolderOptions& options, MapFiles& out, std::string* error)
{
    if (!BuildMapFiles(network, options.map, out, error))
        return false;
    // Routing comes second because it reads out.roadIds from the map step.
    return !options.routing || BuildRoutingFiles(network, out.roadIds, options.routingOptions, out, error);
}

bool WriteTownFolder(const RoadNetwork& network, const TownFolderOptions& options,
                     const std::filesystem::path& hostFolder, MapFiles& out, std::string* error)
{
    return BuildTownFiles(network, options, out, error) && WriteMapFolder(out, hostFolder, error);
}

} // namespace mapgen
