#pragma once

#include <stdexcept>
#include <string>

#include "tools/mapgen/map_writer.h"
#include "tools/mapgen/town_folder.h"

// The generated town with its routing files, built once for the whole test program; the suites
// that open it as a real core's map write these files into their own device roots.
struct SharedTownFiles {
    mapgen::RoadNetwork town;
    mapgen::MapFiles files;
};

inline const SharedTownFiles& SharedTown()
{
    static const SharedTownFiles shared = [] {
        SharedTownFiles built{mapgen::MakeTown(3, 400), {}};
        std::string error;
        if (!mapgen::BuildTownFiles(built.town, mapgen::WithRouting(), built.files, &error))
            throw std::runtime_error("the town's files: " + error);
        return built;
    }();
    return shared;
}
