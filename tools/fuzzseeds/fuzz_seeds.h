#pragma once
// Seed inputs of the fuzz targets (fuzz/), made by the project's own writers: a folder per
// target under the given folder, a file per seed. Inputs that hold more than one file give
// the first as a part: a 16-bit little-endian length, then its bytes.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/mapgen/road_network.h"

namespace mapgen {
struct MapFiles;
}

namespace fuzzseeds {

using Bytes = std::vector<uint8_t>;

struct Seed {
    std::string name;
    Bytes bytes;
};

// The targets that have seeds, by name ("fuzz_sfs", ...).
std::vector<std::string> TargetNames();
// The seeds of one target; empty for a name without seeds.
std::vector<Seed> SeedsFor(const std::string& target);

// Writes <folder>/<target>/<seed> for every target; false, with the reason, when a seed
// cannot be made or written.
bool WriteSeeds(const std::filesystem::path& folder, std::string* error = nullptr);

// The generated town whose files the data set and address targets replace one at a time,
// its road network, and the profile to open in its folder.
bool BuildFuzzTown(mapgen::MapFiles& out);
mapgen::RoadNetwork FuzzTownNetwork();
inline constexpr const wchar_t* kFuzzTownProfile = L"Town.lvl";

// The town of the routing data set target with its map and routing files, the description to
// open in its folder, and whether a file of the list belongs to the routing data set.
bool BuildFuzzRouting(mapgen::RoadNetwork& town, mapgen::MapFiles& out);
inline constexpr const wchar_t* kFuzzRoutingDescription = L"kwa\\Town.rd";
bool IsRoutingFile(const std::wstring& name);

// A part as the targets read it.
void AppendPart(Bytes& out, const Bytes& part);

} // namespace fuzzseeds
