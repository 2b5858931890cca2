#pragma once
// The address database files of a road network ("CStreets.itbl", "AreaRecsFull.bin", the
// street area, crossing and house-number files): every named street with the cities its roads
// lie in, their roads there, their house numbers per city and the streets they meet at a shared
// point. Records of the Cities name index are the network's cities in order (record c is city
// c); an area key is a city's area key of the map (MapFiles::cityAreaKeys) shifted right by one,
// as a Cities reference word carries it.
#include <string>
#include <vector>

#include "tools/address/address_writer.h"
#include "tools/mapgen/map_writer.h"

namespace mapgen {

// The CStreets name index keys of the streets, in network order: region key (country number
// in the high byte, state number in the low byte) and name. addresswriter::NumberStreets of
// them gives the street numbers the address files use.
std::vector<addresswriter::StreetKey> StreetIndexKeys(const RoadNetwork& network);
// The address database as the writer takes it; files must hold the map's road ids and city
// area keys (BuildMapFiles fills them).
addresswriter::AddressDatabase AddressDatabaseOf(const RoadNetwork& network, const MapFiles& files);
// Adds "LStreet.stre": per city area key, each named street's roads there, as a group under
// each road's id and as a split group under the street's name.
bool AddStreetGroupFile(const RoadNetwork& network, MapFiles& files, std::string* error = nullptr);
// Adds the address files to the map's files.
bool AddAddressFiles(const RoadNetwork& network, MapFiles& files, std::string* error = nullptr);

} // namespace mapgen
