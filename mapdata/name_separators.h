#pragma once
// The four characters that split a map's name texts into route names, alternate names and
// base names. Each map data set reads its own from its "MapInfo.txt" and keeps them, so the
// names of maps opened side by side (the overmaps too) are split with the characters of
// their own map.
#include <cstdint>

struct NameSeparators {
    // 16-bit character codes; the defaults are "/", "\", "~" and "|".
    uint16_t routeName = 47;
    uint16_t alternateName = 92;
    uint16_t baseName = 126;
    uint16_t end = 124;

    bool operator==(const NameSeparators&) const = default;
};

// The base map's separators for readers that are handed no data set. The base map publishes
// its own when it opens; overmaps never change them. Defaults until then. Safe on any thread.
void SetBaseMapNameSeparators(const NameSeparators& separators);
NameSeparators GetBaseMapNameSeparators();
