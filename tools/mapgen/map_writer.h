#pragma once
// Turns a road network into the files of one map data set folder: information file, level
// profile, element types, areas, postal codes, countries, house numbers, entry points, time
// zones, lane connectivity, POI descriptions and sign tables, and the object index with its
// names. Files are built in memory first, so tests can leave out or damage any of them
// before they are written to a folder or packed into a map archive.
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tools/mapgen/road_network.h"

namespace mapgen {

using Bytes = std::vector<uint8_t>;

struct MapFileOptions {
    uint32_t kind = 2;             // object index kind: 2 a full map, 3 POI descriptions only
    bool houseNumberTable = false; // "HouseNumbers.fsr" instead of the compact ".dcr" files
    int32_t signpostNumSegm = 0;
    // FileVersions keys set after the generator's own (a later entry of a key wins).
    std::vector<std::pair<std::wstring, int32_t>> fileVersions;
    std::wstring mapImportVersion = L"6.3.8"; // also PostImport/Version
    std::wstring projectName;                 // PostImport/ProjectName
    // The object index's coordinate region, which the data set keeps as its stamp: 0 signed
    // longitudes, 1 all west, other values all east (the town's read the same with 0 and 2).
    uint32_t datasetStamp = 0;
    // An overview map of the town ("Overview\\<name>.ovl" with "Colors.ini", overview level 0 at
    // resolution 2000).
    bool overviewMap = false;
    // Two generalised levels above the town's own: "<name>_2" at resolution 5000 with the ring,
    // the arterials and the roundabout, "<name>_3" at resolution 20000 with the ring alone,
    // each with a day and a night style of its own ("<dataset>_Day.mpl", "<dataset>_Night.mpl":
    // the town's colours, roads narrower by two pixels per level, at least two wide).
    bool generalisedLevels = false;
    // "Info.rte"'s GEOSTREETS: false for a map whose street index has no geo streets (its
    // streets are searched object by object).
    bool geoStreets = true;
    // Every object in this draw class (an overmap's objects are drawn when in class 10); -1:
    // one-way roads in class 1, everything else in class 0.
    int32_t drawClass = -1;
    // Junction views at a few junctions of the town, in the map folder's "JunctionView" folder:
    // "jvInfo.txt", "JunctionView.fsr" and "<name>.jct", the archive of the picture bank
    // "JctPngs.bbf". A folder map only.
    bool junctionViews = false;
    // One road of each street in each city marked as the street's representative (object flag
    // bit 14), as the street searches over map objects need.
    bool streetRepresentatives = false;
    // Street names written as base names (the name text starts with the base-name separator),
    // so that a street's objects are found by its name as the street groups look them up.
    bool streetBaseNames = false;
};

// A junction view the generator wrote: the table's record of the road's link, its one view of
// the connection; record fields after the key: fourth layer, first layer, second layer,
// mirrored flag; the view's value is its arrow picture.
struct JunctionViewSpec {
    int32_t road = 0;       // index of the road whose end the view shows
    int32_t key = 0;        // that road's link (object id): the record's key
    int32_t connection = 0; // object id of the road to take
    int32_t firstLayer = 0;
    int32_t secondLayer = -1;
    int32_t arrow = 0;
    int32_t fourthLayer = -1;
    uint8_t mirrored = 0;
    uint8_t viewData[16] = {};
};

// The generalised levels' data set names and resolutions, coarsest last.
struct GeneralisedLevel {
    std::string suffix; // added to the network's name
    int32_t resolution = 0;
    std::vector<int16_t> roadTypes;
};
const std::vector<GeneralisedLevel>& GeneralisedLevels();
// The network of one generalised level: the roads of its types, no points of interest.
RoadNetwork GeneralisedNetwork(const RoadNetwork& network, const GeneralisedLevel& level);
// The style file of a level (0 the town's own): the town's day or night style with its roads
// narrower by 2 x level pixels.
Bytes LevelStyle(bool night, int level);

// The default map files with the streets' representatives marked.
inline MapFileOptions WithStreetRepresentatives()
{
    MapFileOptions options;
    options.streetRepresentatives = true;
    return options;
}

struct MapFile {
    std::wstring name; // relative to the map folder, "\" between folders
    Bytes bytes;
};

// "GlobalPois.fsr": POI p under its own code (PoiCode) with the country number as sub code,
// every POI under the country number with sub code 100 + p (POIs of the country, whatever
// sub code a search asks for), and every POI once more under the shared code with its own
// sub code.
constexpr uint16_t kSharedPoiCode = 0xF000;
// p + 1, passing over the country number so that no POI's own code files it in the country.
constexpr uint16_t PoiCode(size_t poi, uint16_t countryNumber)
{
    return static_cast<uint16_t>(poi + 1 < countryNumber ? poi + 1 : poi + 2);
}
constexpr uint16_t CountryPoiSubCode(size_t poi)
{
    return static_cast<uint16_t>(100 + poi);
}
constexpr uint16_t SharedPoiSubCode(size_t poi)
{
    return static_cast<uint16_t>(poi % 2 == 0 ? poi % 100 : 100 + poi);
}

struct MapFiles {
    std::vector<MapFile> files;
    std::vector<int32_t> roadIds; // object id of each road, in network order
    std::vector<int32_t> poiIds;
    std::vector<int32_t> cityAreaKeys;  // area key of each city (first tree)
    std::vector<int32_t> namedAreaKeys; // area key of each city's named area (second tree)
    std::vector<JunctionViewSpec> junctionViews;

    // Names compare without letter case; null when absent.
    MapFile* Find(const std::wstring& name);
    bool Remove(const std::wstring& name);
    // Replaces or adds.
    void Set(const std::wstring& name, Bytes bytes);
};

// The level profile is "<name>.lvl" with one level, the data set "<name>" beside it; the map
// path to open is that profile (or the archive).
bool BuildMapFiles(const RoadNetwork& network, const MapFileOptions& options, MapFiles& out,
                   std::string* error = nullptr);
// Writes every file under the host folder (made when missing), each through a temporary file.
bool WriteMapFolder(const MapFiles& files, const std::filesystem::path& hostFolder, std::string* error = nullptr);
// Adds the files another writer put under a subfolder of the host folder (the landmarks'
// models and pictures), or the one file it names, to the folder's list of sizes and digests,
// made when missing; settings files (".ini", ".rd") stay out of it as WriteMapFolder leaves them.
bool ListWrittenFiles(const std::filesystem::path& hostFolder, const std::filesystem::path& subfolder,
                      std::string* error = nullptr);
// Packs every file into one map archive (".map") and lists it in its folder's file list.
bool WriteMapArchive(const MapFiles& files, const std::filesystem::path& hostArchive, std::string* error = nullptr);

// Object id of the object at that position of the object index's leaves (127 per leaf, leaves
// from block 1 on).
int32_t ObjectIdAt(uint32_t position);

} // namespace mapgen
