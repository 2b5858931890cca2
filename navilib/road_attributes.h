#pragma once
// Two small value records that the Routing component keeps up to date while guiding:
// RoadAttributes, the road under the vehicle (type, speed limit, current speed and excess),
// refreshed from every matched position, and MapObjectDescription, the street that the
// current advice refers to, refreshed from every advice.
//
// The records hold no lock; the Routing component keeps its copies under its own.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/ref_cnt_ptr.h"

class ISpokenAdvice;
class IRetrievalEngine;
class MapObject;
class RoutePlanner;
struct PositionInfo;

struct RoadAttributes {
    static constexpr int32_t kNoRoadType = 17;

    int32_t link = -1; // the matched link the attributes belong to
    int32_t roadType = kNoRoadType;
    int32_t speedLimit = -1;    // 1 to 997, -1 unknown
    int32_t currentSpeed = 0;   // km/h, or mph when the limits are in miles
    int32_t speedExcess = -1;   // current speed minus limit, -1 when the limit is unknown
    bool limitsInMiles = false; // road types 48 and 49
    bool linkFlag = false;      // bit 0 of the route planner's link attribute word
    int32_t limitQualifier = 0; // of the link's limit record, 0 for a plain limit

    bool operator==(const RoadAttributes&) const = default;
};

// The speed limit data of a road link: a plain limit, or a limit record that overrides it.
struct LinkLimitRecord {
    int32_t limit = -1;
    int32_t qualifier = 0;
};
struct LinkAttributes {
    int32_t plainLimit = 0;
    std::optional<LinkLimitRecord> limitRecord;
};
// False when the object has no link attributes. Empty: ReadLinkAttributes.
using LinkAttributeReader = std::function<bool(MapObject& object, LinkAttributes& out)>;

// Our map data sets carry no speed limits: every object of at least two points (a line) has
// link attributes with a plain limit of 0, which reads as unknown.
bool ReadLinkAttributes(MapObject& object, LinkAttributes& out);

// The attributes of the position's matched link; a new record when the retrieval engine or
// the planner is missing, or the link has no map object or no link attributes. The current
// speed and the excess are left as a new record has them (UpdateRoadAttributes sets them).
RoadAttributes FillRoadAttributes(const PositionInfo& position, const six::IntfPtr<IRetrievalEngine>& engine,
                                  RoutePlanner* planner, const LinkAttributeReader& reader = {});

// What the Routing component does with each matched position: fills the attributes anew when
// the position's link differs from the held one, then sets the current speed (mph on roads
// whose limits are in miles) and the excess. The caller notifies RoadAttributesChanged.
void UpdateRoadAttributes(RoadAttributes& held, const PositionInfo& position,
                          const six::IntfPtr<IRetrievalEngine>& engine, RoutePlanner* planner,
                          const LinkAttributeReader& reader = {});

// The street record of an advice: an id of -1 means that the advice has no street.
struct AdviceStreetRecord {
    int32_t id = -1;
    std::wstring longName;        // at most 63 characters
    std::wstring firstShortText;  // at most 15 characters
    std::wstring secondShortText; // at most 15 characters
};

// How our advices answer the questions of the description: the advice's map item is its
// junction iterator (the route item ending at the junction, and the route's items after it);
// the id it reports is that item's link, the map object's id. The street record is the street
// turned into: id = the link of the item after the junction item (-1 at the route's end),
// long name = the street's voice name (else the advice's to-street text), first short text =
// its route number, second short text = the area name of the junction.
int32_t AdviceObjectId(ISpokenAdvice& advice);
AdviceStreetRecord StreetRecordOf(ISpokenAdvice& advice);

class MapObjectDescription {
public:
    // Kinds.
    static constexpr int32_t kMajorRoad = 0; // the object or one of the next seven items is of type 1010
    static constexpr int32_t kMinorRoad = 1;
    static constexpr int32_t kNotEvaluated = 2;

    MapObjectDescription() = default;
    virtual ~MapObjectDescription() = default;
    MapObjectDescription(const MapObjectDescription&) = default;
    MapObjectDescription& operator=(const MapObjectDescription&) = default;

    // Back to a new record's values; the names are kept.
    void Reset();
    // Equal when object id and street id are both equal; the texts are not compared.
    bool operator==(const MapObjectDescription& other) const;
    void SetFromStreetRecord(const AdviceStreetRecord& record);
    // The list holds exactly the one name afterwards.
    void SetNames(const std::wstring& name);

    std::wstring primaryText;
    std::wstring secondaryText;
    std::vector<std::wstring> names;
    int32_t objectType = 17; // 17: none
    int32_t objectId = -1;
    int32_t streetId = -1;
    int32_t kind = kNotEvaluated;
};

// The description of the street that the advice refers to (engine may be empty).
MapObjectDescription DescribeAdviceObject(ISpokenAdvice& advice, const six::IntfPtr<IRetrievalEngine>& engine);

// What the Routing component does with each advice: when the advice's object id differs from
// the held description's, a new description replaces the held one unless they are equal.
// True when it was replaced (notify MapObjectChanged).
bool UpdateMapObject(MapObjectDescription& held, ISpokenAdvice& advice, const six::IntfPtr<IRetrievalEngine>& engine);
