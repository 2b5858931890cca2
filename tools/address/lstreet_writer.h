#pragma once
// Writes "LStreet.stre", the street object groups file: per area key a directory of entries
// ("|<text>@<count>") and the entries' groups of u32 words, then the sorted key table.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/address/address_writer.h"

namespace addresswriter {

struct LStreetEntry {
    std::string text;            // an element key in decimal or a street name, 8-bit
    std::vector<uint32_t> words; // the whole group, its last word included
};

// The "MapInfo.txt" key ("FileVersions") of the format written here.
inline constexpr const wchar_t* kLStreetVersionKey = L"LStreetVersion";
inline constexpr int32_t kLStreetVersion = 0;

// Entries keep their order per key. False for an entry whose text holds '|' or '@' or is empty,
// or an empty group.
bool BuildLStreetFile(const std::map<uint32_t, std::vector<LStreetEntry>>& sections, Bytes& out,
                      std::string* error = nullptr);

// A group read whole: the objects and an unused last word.
LStreetEntry WholeGroup(uint32_t elementKey, const std::vector<uint32_t>& objects);
// A group read split: k, the objects (the first k of them the first part), an unused last word.
LStreetEntry SplitGroup(const std::string& name, uint32_t k, const std::vector<uint32_t>& objects);

} // namespace addresswriter
