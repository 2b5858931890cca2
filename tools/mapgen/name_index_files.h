#pragma once
// The name indexes of a road network's address database: "Cities" (record c is city c, its
// reference word the city's area key of the map, MapFiles::cityAreaKeys) and "CStreets" (the
// streets numbered as addresswriter::NumberStreets numbers them, one group per region key,
// reference word the street's number in the index), each with ".stb", ".stc_0" and ".trie".
// Region and subregion bytes of both are the high and low byte of the street region key
// (country, state), so a filter on that key finds them; cities are flagged, and a city with
// streets carries kind kCityKindWithStreets (the address input reads kind 0 as a place without
// streets).
#include <string>
#include <vector>

#include "tools/address/name_index_writer.h"
#include "tools/mapgen/map_writer.h"

namespace mapgen {

constexpr uint8_t kCityKindWithStreets = 1;

// The records of the "Cities" index, city c as record c; files must hold the city area keys.
std::vector<addresswriter::NameIndexRecord> CityIndexRecords(const RoadNetwork& network, const MapFiles& files);

// Adds the two name indexes to the map's files; files must hold the city area keys.
bool AddNameIndexFiles(const RoadNetwork& network, MapFiles& files, std::string* error = nullptr);

} // namespace mapgen
