#pragma once
// The POI category files of the generated maps: the global "poi.cat" with a category per POI
// kind of the town (and subcategories), and the town's own "<name>.cat" beside its level
// profile, which adds a category of its own and hangs a subcategory under a global one.
// Names are UTF-8 under the sections of the program's language numbers: "1" English and
// "2" German.
#include <cstdint>
#include <filesystem>
#include <string>

#include "tools/mapgen/map_writer.h"

namespace mapgen {

// Global category numbers of poi.cat.
constexpr int32_t kCatFuel = 1;
constexpr int32_t kCatFood = 2;
constexpr int32_t kCatParking = 3;
// The town file's base subcategory number (its restaurants, placed under food).
constexpr int32_t kTownBaseSubcategory = 40;

Bytes GlobalPoiCategoryFile();
Bytes TownPoiCategoryFile();
// Adds "<name>.cat" for the network's name to the map files.
void AddTownPoiCategoryFile(const std::string& networkName, MapFiles& files);
// Writes "poi.cat" into the host folder (made when missing); false on a write failure.
bool WriteGlobalPoiCategoryFile(const std::filesystem::path& hostFolder, std::string* error = nullptr);

} // namespace mapgen
