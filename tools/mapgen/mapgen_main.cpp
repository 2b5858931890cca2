// mapgen: writes the data set folder (or map archive) of a synthetic town.
//   mapgen <host folder> [--seed N] [--segments N] [--archive] [--house-table] [--routing] [--stamp N]
//   [--o2s-layout N] [--stored-pages] [--sfs] [--street-attributes] (forms of the routing data set)
//   [--landmarks] (a tower and a block with "Landmarks.ini" beside the map, at the town's centre)
//   [--overview] (an overview map with its "Colors.ini") [--levels] (the two generalised levels)
//   [--poi-cat] (the town's "<name>.cat" in the map and the global "poi.cat" in the folder)
//   [--street-pois N] (N more POIs beside the town's streets)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/mapgen/poi_category_files.h"
#include "tools/mapgen/street_pois.h"
#include "tools/mapgen/tmc_files.h"
#include "tools/mapgen/town_folder.h"
#include "tools/lmkwriter/lmk_writer.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: mapgen <folder> [--seed N] [--segments N] [--archive] [--house-table] [--routing] "
                     "[--stamp N] [--o2s-layout N] [--stored-pages] [--sfs] [--street-attributes] [--landmarks] "
                     "[--overview] [--levels] [--poi-cat] [--street-pois N]\n");
        return 2;
    }
    const std::string folder = argv[1];
    uint32_t seed = 1;
    uint32_t segments = 200;
    bool archive = false;
    bool landmarks = false;
    bool poiCategories = false;
    uint32_t streetPois = 0;
    mapgen::TownFolderOptions options;
    // The address search finds the town's streets over its map objects through these.
    options.map.streetRepresentatives = true;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seed" && i + 1 < argc)
            seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        else if (arg == "--segments" && i + 1 < argc)
            segments = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        else if (arg == "--archive")
            archive = true;
        else if (arg == "--routing")
            options.routing = true;
        else if (arg == "--stamp" && i + 1 < argc)
            options.map.datasetStamp = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        else if (arg == "--o2s-layout" && i + 1 < argc)
            options.routingOptions.o2sLayout = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        else if (arg == "--stored-pages")
            options.routingOptions.storedPages = true;
        else if (arg == "--sfs")
            options.routingOptions.sfsArchive = true;
        else if (arg == "--street-attributes")
            options.routingOptions.streetAttributes = true;
        else if (arg == "--landmarks")
            landmarks = true;
        else if (arg == "--house-table")
            options.map.houseNumberTable = true;
        else if (arg == "--overview")
            options.map.overviewMap = true;
        else if (arg == "--levels")
            options.map.generalisedLevels = true;
        else if (arg == "--poi-cat")
            poiCategories = true;
        else if (arg == "--street-pois" && i + 1 < argc)
            streetPois = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        else {
            std::fprintf(stderr, "unknown argument: %s\n", arg.c_str());
            return 2;
        }
    }
    mapgen::RoadNetwork town = mapgen::MakeTown(seed, segments);
    mapgen::AddStreetPois(town, streetPois);
    mapgen::MapFiles files;
    std::string error;
    bool ok = mapgen::BuildTownFiles(town, options, files, &error);
    if (ok && !archive)
        mapgen::BuildTmcFiles(town, files.roadIds, {}, files);
    if (ok && poiCategories)
        mapgen::AddTownPoiCategoryFile(town.name, files);
    if (ok)
        ok = archive ? mapgen::WriteMapArchive(files, std::filesystem::path(folder) / (town.name + ".map"), &error)
                     : mapgen::WriteMapFolder(files, folder, &error);
    if (ok && poiCategories)
        ok = mapgen::WriteGlobalPoiCategoryFile(folder, &error);
    if (ok && landmarks) {
        // Beside the map in both forms: the landmark list reads a plain file there first.
        const IntRect bounds = town.Bounds();
        const int32_t x = bounds.left / 2 + bounds.right / 2;
        const int32_t y = bounds.bottom / 2 + bounds.top / 2;
        ok = lmk::WriteTownLandmarks(folder, x, y, x + 400, y);
        if (!ok)
            error = "cannot write the landmarks";
        else if (!archive)
            ok = mapgen::ListWrittenFiles(folder, "Lmk", &error);
    }
    if (!ok) {
        std::fprintf(stderr, "mapgen: %s\n", error.c_str());
        return 1;
    }
    std::printf("%zu roads, %zu POIs, %zu files\n", town.roads.size(), town.pois.size(), files.files.size());
    return 0;
}
