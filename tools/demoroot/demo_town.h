#pragma once
// The whole demo device root: the generated town with its map, routing, traffic, guidance and
// voice data, the interface's pack, the settings and configuration files and a parked car's GPS
// recording, laid out where the settings and the core ini look for them. The program folder is
// the root's top, as an executable outside the root sees it.
#include <cstdint>
#include <filesystem>
#include <string>

#include <vector>

#include "tools/mapgen/map_writer.h"
#include "tools/mapgen/road_network.h"

namespace demoroot {

// Device paths of what the start and a first drive read, beside the settings' own.
// The database folder the settings name, with the map in its "maps".
inline constexpr const wchar_t* kDatabaseFolder = L"\\Maps\\Town";
inline constexpr const wchar_t* kParkedFile = L"\\Demo\\Parked.nmea";
// The parked car's recording lasts an hour: a replay pauses, without a fix, only between its
// rounds, so the standing car keeps its fix that long and its time runs on.
inline constexpr int kParkedSeconds = 3600;
inline constexpr const wchar_t* kTrafficFile = L"\\Demo\\Traffic.rds";
inline constexpr const char* kTownFileName = "demo-town.txt";

// The town is the same at every build: a fixed seed and a size of a few kilometres of streets.
inline constexpr uint32_t kTownSeed = 7;
inline constexpr uint32_t kTownSegments = 240;
// The traffic station of the recording.
inline constexpr uint16_t kTrafficPi = 0xD3A1;

mapgen::RoadNetwork MakeDemoTown();

// What the tests and the README name: a street with its house numbers and one crossing it.
struct TownFacts {
    std::string town; // the city the street lies in
    std::string street;
    uint32_t lowestNumber = 0;
    uint32_t highestNumber = 0;
    std::string crossing;
    std::string Text() const; // "key=value" lines
};
TownFacts DescribeTown(const mapgen::RoadNetwork& network);

// Where the parked car stands: the middle of the first segment of the street road nearest the
// town's western edge, in degrees, with the road's course.
struct ParkedPlace {
    double latitude = 0;
    double longitude = 0;
    double course = 0; // degrees from north
};
ParkedPlace ParkingPlace(const mapgen::RoadNetwork& network);
// GGA, RMC and VTG of the car standing there, a second apart, checksums included.
std::string ParkedNmea(const ParkedPlace& place, int seconds);

// The town's data files as the root holds them: the database folder's (the routing data set
// in "kwa", the TMC tables in "tmc") and its map folder's ("maps"), each named relative to its
// folder, with the road ids the traffic recording names.
struct TownDataFiles {
    mapgen::MapFiles database;
    mapgen::MapFiles map;
    std::vector<int32_t> roadIds;
};
// A region's traffic table holds its motorways alone: the program keeps the whole table in memory.
bool BuildTownDataFiles(const mapgen::RoadNetwork& town, TownDataFiles& out, std::string& error, bool region = false);

// The region root: a grid of towns of the town generator's, joined ring to ring by motorways.
inline constexpr const char* kRegionFileName = "demo-region.txt";
inline constexpr uint32_t kRegionSeed = 11;
inline constexpr uint32_t kRegionTowns = 10;           // per axis
inline constexpr uint32_t kRegionTownSegments = 10000; // per town
// towns x towns towns of about segmentsPerTown segments each, with POIs beside their streets,
// signposts at the motorway exits and house numbers along the roads.
mapgen::RoadNetwork MakeDemoRegion(uint32_t towns, uint32_t segmentsPerTown);
// An address in a town of the region: its place ("south-west", "north-east", "north-west",
// "south-east", "middle"), the town's number (rows of towns from the south-west) and a street
// of it as DescribeTown names one.
struct RegionAddress {
    std::string place;
    int32_t town = 0;
    TownFacts facts;
};
// The corner towns' and the middle one's, south-west and north-east first: the drive across.
std::vector<RegionAddress> DescribeRegion(const mapgen::RoadNetwork& region, uint32_t towns);
// "[<place>]" headed blocks of "town-index=" and the facts' "key=value" lines.
std::string RegionText(const std::vector<RegionAddress>& addresses);

struct BuildOptions {
    std::filesystem::path dataFolder; // the repository's "data"
    std::filesystem::path pack;       // the interface's built pack
    // A built sound folder to copy (the recorded voice and the speech folders); empty: record
    // the voice here with espeak-ng and oggenc.
    std::filesystem::path soundFrom;
    bool replace = false; // an existing non-empty root is replaced, else refused
    // A region of regionTowns x regionTowns towns instead of the demo town; 0: the town.
    uint32_t regionTowns = 0;
    uint32_t regionTownSegments = kRegionTownSegments;
};

// Builds into a folder beside root and renames it into place at the end, so a failed build
// leaves whatever root was there. Writes the town's facts to kTownFileName beside the root (a
// region's addresses to kRegionFileName).
// Uses the device root in force while it runs and puts the previous one back.
bool BuildDemoRoot(const BuildOptions& options, const std::filesystem::path& root, TownFacts& facts,
                   std::string& error);

} // namespace demoroot
