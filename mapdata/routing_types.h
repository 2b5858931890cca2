#pragma once
// Records the routing data set shares with route calculation: the position lookup query,
// route items and routes, the progress object of route building, traffic events, and the
// error helper of the routing data set.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/geo.h"
#include "mapdata/kwa_node_record.h"

// Codes of the routing data set's errors (component kComponentRouteCalculator).
enum RoutingDataErrorCode : int32_t {
    kRoutingErrorDescription = 7, // an archived set without "MapInfo.txt", its version or its ".rd" member
    kRoutingErrorLevel = 8,       // a level that does not open, or a lookup on a level the set lacks
    kRoutingErrorO2sTable = 9,    // the O2SFsr table does not open or has none of its field lists
    kRoutingErrorS2oTable = 10,   // the S2OFsr table does not open or is not two UInt32 fields
    kRoutingErrorNoNode = 11,     // LocateLink found no node of the link
    kRoutingErrorFormat = 12,     // "Format" of the description is not 0
    kRoutingErrorVersion = 15,    // KWAImport version neither 5.x nor 6.x
    kRoutingErrorProject = 16,    // a project set (KWAImport/Project not empty)
    kRoutingErrorLevelCount = 34, // "Maps" 0 or above 4
    kRoutingErrorArchive = 35,    // the ".map" archive cannot be mounted or listed
    kKwaErrorDamagedData = 36,    // a routing page or record that does not fit its page (severity 2)
    kRoutingErrorDamaged = 37,    // a file differs from the writers' list of sizes and digests
};

// Route calculator component error with the code and severity; no text, no source position.
void RaiseRoutingDataError(RoutingDataErrorCode code, int32_t severity = 2);

// Query and answer of KwaDataset::LocateLink.
struct LinkCandidate {
    float foundX = 0; // degrees
    float foundY = 0;
    float queryX = 0;
    float queryY = 0;
    uint32_t packedPosition = 0; // page in bits 0-15, offset in bits 16-31
    uint32_t foundLinkId = 0xFFFFFFFFu;
    uint16_t foundLevel = 0;
    float radius = 0;              // metres
    uint32_t linkId = 0xFFFFFFFFu; // sought
    uint16_t level = 0;            // sought

    // Empties the answer and the query's id, level and radius; positions stay.
    void Reset()
    {
        packedPosition = 0;
        foundLinkId = 0xFFFFFFFFu;
        foundLevel = 0;
        radius = 0;
        linkId = 0xFFFFFFFFu;
        level = 0;
    }
};

struct RouteItem {
    float x = 0; // start of the link in travel direction, degrees
    float y = 0;
    uint32_t linkId = 0xFFFFFFFFu;
    uint32_t length = 0; // metres
    uint32_t time = 0;   // seconds
    uint32_t routeFlags = 0;
    std::vector<GeoPoint> geometry;
    uint8_t roadClass = 0; // bits 0-4 road class
    uint8_t flags = 0;
    uint8_t streetAttributes = 0;
    KwaNodeRef node; // start node; page 0xFFFF unknown
    uint32_t sourceLinkId = 0xFFFFFFFFu;

    RouteItem() = default;
    // speed in km/h. A speed of 0 (or below) gives no travel time rather than dividing by it.
    RouteItem(uint32_t mapLinkId, float lengthMetres, uint8_t roadClassByte, uint8_t flagsByte, uint8_t streetByte,
              const GeoPoint& position, float speed);
};

// Status values of a route.
constexpr uint32_t kRouteUsable = 8;
constexpr uint32_t kRouteCancelled = 0;

struct RouteItemList {
    std::vector<RouteItem> items;
    uint32_t value1 = 0;
    uint32_t value2 = 0;
    uint32_t status = kRouteUsable;

    void Clear() { items.clear(); }
};

// Given to BuildRoute.
class RouteProgress {
public:
    virtual ~RouteProgress() = default;
    virtual bool IsCancelled() = 0;
    virtual void SetPercent(uint32_t percent) = 0; // 0 to 99
};

// Turns a route item's flag word into the one for the opposite travel direction. The route
// search owns the meaning of the direction-dependent fields; without one the flags stay.
using RouteFlagReversal = uint32_t (*)(uint32_t flags);

// Direction kinds of a traffic event: 0 both directions, 1 and 2 one direction each.
constexpr uint32_t SwappedTrafficKind(uint32_t kind)
{
    return kind == 1 ? 2 : kind == 2 ? 1 : kind;
}

// Per-level word of a location item: a known packed node position (page in bits 16-31), or:
constexpr int32_t kTrafficLevelUnknown = -1;
constexpr int32_t kTrafficNotOnLevel = -2;

struct TrafficLocationItem {
    uint32_t mapLinkId = 0;
    float x = 0;
    float y = 0;
    int32_t levelWords[3] = {kTrafficLevelUnknown, kTrafficLevelUnknown, kTrafficLevelUnknown};
};

struct TrafficEvent {
    std::vector<TrafficLocationItem> items;
    // First byte: bits 0-6 speed in units of 2 km/h, 0 closed. Shared with the store, which
    // holds it until the event is removed, so a later change of the byte takes effect.
    std::shared_ptr<const uint8_t[]> record;
    uint32_t kind = 0;
};

// A link of a junction or a link's information.
struct JunctionLink {
    float x = 0; // the node's position
    float y = 0;
    uint32_t linkId = 0;
    uint32_t reserved1 = 0;
    uint32_t reserved2 = 0;
    uint32_t routeFlags = 0;
};

// Query of KwaDataset::GetJunctionLinks.
struct JunctionQuery {
    float x = 0;
    float y = 0;
    uint32_t packedPosition = 0xFFFFFFFFu; // page 0xFFFF: unknown
    uint16_t level = 0;
    uint32_t entryLinkId = 0xFFFFFFFFu;
    uint32_t otherLinkId = 0xFFFFFFFFu;
    KwaNodeRef otherTarget;            // out
    std::vector<JunctionLink> allowed; // exits the entry link may turn into
    std::vector<JunctionLink> others;
};

// Query of KwaDataset::IsPassable.
struct PassableQuery {
    GeoPoint first;  // without a link: the position to find an open node near
    GeoPoint second; // with a link: where that link is
    uint32_t linkId = 0xFFFFFFFFu;
    uint32_t result = 0;
};

// Speed of an event attribute record, km/h.
inline uint32_t TrafficRecordSpeed(const uint8_t* record)
{
    return uint32_t(record[0] & 0x7F) * 2;
}
