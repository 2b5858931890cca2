#pragma once
// The zone files of a routing data set: "zonedef.zdf" (zone rectangles and switch lines) and
// "2.ars" (relation values and a bit row of level-2 element numbers per zone), and the zones
// of a generated town.
#include <cstdint>
#include <string>
#include <vector>

#include "base/geo.h"
#include "tools/mapgen/map_writer.h"

namespace mapgen {

struct ZoneSwitchLine {
    int32_t from = 0;
    int32_t to = 0;
    std::vector<int32_t> zones;
};

struct ZoneSet {
    std::vector<GeoRect> inner;
    std::vector<GeoRect> outer;
    std::vector<ZoneSwitchLine> switches;
    uint32_t rowBytes = 0;
    std::vector<uint32_t> relations;        // zone count squared, (from, to) at from * N + to
    std::vector<std::vector<uint8_t>> rows; // per zone, rowBytes each

    uint32_t Count() const { return uint32_t(inner.size()); }
    // Sets element number b in the zone's row (most significant bit first), growing the rows.
    void AddElement(uint32_t zone, uint32_t element);
};

// A level-2 element (page) holding a node at a point.
struct ZoneElement {
    uint16_t element = 0;
    GeoPoint at;
};

// The text of "zonedef.zdf" (line feeds, numbers in the "C" locale).
std::string ZoneDefinitionText(const ZoneSet& zones);
// The bytes of "2.ars".
Bytes ZoneRelationBytes(const ZoneSet& zones);

// Two by two zones over the rectangle; each zone's row lists the elements with a node in it;
// a pair of zones switches to every zone meeting the rectangle around the two; the relation
// value is the number of grid steps between them.
ZoneSet MakeTownZones(const std::vector<ZoneElement>& elements, const GeoRect& rect);

// Adds "<folder>\zonedef.zdf" and "<folder>\2.ars".
void AddZoneFiles(const ZoneSet& zones, const std::wstring& folder, MapFiles& out);

} // namespace mapgen
