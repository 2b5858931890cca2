#pragma once
// The map component's list of map data and add-on packages, as far as the settings use it.
#include <cstdint>
#include <string>
#include <vector>

struct MapListEntry {
    int32_t kind = 0; // 1: a POI package built from the "poi" folder
    std::wstring path;
};

class IMapFunctionality {
public:
    virtual ~IMapFunctionality() = default;
    // Appends the entries of the list (filter 0: all); returns the list's size.
    virtual int32_t GetMapList(int32_t filter, std::vector<MapListEntry>& out) = 0;
    virtual bool RemoveMapListEntry(const MapListEntry& entry) = 0;
};
