/*
 * Builds two address name indexes, one of cities and one of streets, as in-memory map files. Each
 * list becomes grouped records for the index writer, whose table, blocks and trie are stored under
 * one base name. City records refer to area keys already held in the map files, so those must be
 * filled first. Street records are placed by a numbering of all street keys, which gives both
 * their slot and their reference.
 */
#include "tools/mapgen/name_index_files.h"

#include <algorithm>

#include "tools/address/name_index_writer.h"
#include "tools/mapgen/address_files.h"

namespace mapgen {

namespace {

bool AddIndex(const std::string& base, const std::vector<addresswriter::NameIndexGroupInput>& groups, bool grouped,
              MapFiles& files, std::string* error)
{
    addresswriter::NameIndexOptions options;
    options.grouped = grouped;
    options.groupAlignment = addresswriter::kStreetGroupAlignment;
    options.trie = true;
    addresswriter::NameIndexFiles written;
    std::string why;
    // When the writer fails, nothing is added to the map files.
    if (!addresswriter::BuildNameIndex(groups, options, written, &why)) {
        if (error)
            *error = base + " name index: " + why;
        return false;
    }
    const std::wstring name(base.begin(), base.end());
    files.Set(name + L".stb", std::move(written.stb));
    for (size_t i = 0; i < written.blockFiles.size(); ++i)
        files.Set(name + L".stc_" + std::to_wstring(i), std::move(written.blockFiles[i]));
    files.Set(name + L".trie", std::move(written.trie));
    return true;
}

} // namespace

bool AddNameIndexFiles(const RoadNetwork& network, MapFiles& files, std::string* error)
{
    const uint8_t state = static_cast<uint8_t>(network.stateNumber);
    addresswriter::NameIndexGroupInput cities;
    // The shorter list ends the loop, so a city without an area key gets no record.
    for (size_t c = 0; c < network.cities.size() && c < files.cityAreaKeys.size(); ++c) {
        addresswriter::NameIndexRecord record;
        record.name = network.cities[c].name;
        // Region and subregion bytes as the street group's key: country, state.
        record.region = static_cast<uint8_t>(network.countryNumber);
        record.subregion = state;
        record.flag = true;
        // The kind byte is the city's class: 0 marks a place without streets of its own,
        // which the address input only asks to check on the map.
        const bool hasStreets = std::any_of(network.streets.begin(), network.streets.end(),
                                            [c](const Street& street) { return street.city == int32_t(c); });
        record.kind = hasStreets ? 1 : 0;
        record.reference = static_cast<uint32_t>(files.cityAreaKeys[c]);
        cities.records.push_back(record);
    }

    const std::vector<addresswriter::StreetKey> keys = StreetIndexKeys(network);
    const addresswriter::StreetNumbering numbering = addresswriter::NumberStreets(keys);
    std::vector<addresswriter::NameIndexGroupInput> streets(numbering.groups.size());
    for (size_t g = 0; g < numbering.groups.size(); ++g) {
        streets[g].key = numbering.groups[g].key;
        // Sized before filling, because the next loop writes by slot in key order instead of
        // appending; a group from 5 to 9 gets 4 slots.
        streets[g].records.resize(numbering.groups[g].end - numbering.groups[g].first);
    }
    for (size_t s = 0; s < keys.size(); ++s) {
        // Finds the last group whose first number is not above the street's, which needs the
        // groups in ascending order. With groups starting at 0, 5 and 9, number 6 stops at g = 1.
        size_t g = 0;
        while (g + 1 < numbering.groups.size() && numbering.number[s] >= numbering.groups[g + 1].first)
            ++g;
        addresswriter::NameIndexRecord& record = streets[g].records[numbering.inGroup[s]];
        record.name = keys[s].name;
        record.region = static_cast<uint8_t>(keys[s].regionKey >> 8);
        record.subregion = static_cast<uint8_t>(keys[s].regionKey & 0xFF);
        record.reference = numbering.number[s];
    }
    // If the cities fail, the streets are not tried; if the streets fail, the city files are
    // already in the set.
    return AddIndex("Cities", {cities}, false, files, error) && AddIndex("CStreets", streets, true, files, error);
}

} // namespace mapgen
