/*
 * Turns a matched position into the road's type, its speed limit and the vehicle's excess over
 * that limit. UpdateRoadAttributes is the entry for each position. It calls FillRoadAttributes,
 * which looks up the map object and reads its limit, only when the link changes, and then works
 * out speed and excess itself.
 */
#include "navilib/road_attributes.h"

#include "mapdata/map_object.h"
#include "mapdata/retrieval_engine.h"
#include "routing/position_info.h"
#include "routing/route_planner.h"

namespace {

constexpr int32_t kMilesRoadTypeA = 48;
constexpr int32_t kMilesRoadTypeB = 49;
constexpr int32_t kHighestLimit = 997;
constexpr float kMilesPerKilometre = 0.621371f;

MapObjectPtr ObjectOf(const six::IntfPtr<IRetrievalEngine>& engine, int32_t id)
{
    MapObjectPtr object;
    if (engine && id >= 0)
        engine->GetObject(object, id);
    return object;
}

} // namespace

bool ReadLinkAttributes(MapObject& object, LinkAttributes& out)
{
    if (object.GetPointCount() < 2)
        return false;
    out = LinkAttributes{};
    return true;
}

RoadAttributes FillRoadAttributes(const PositionInfo& position, const six::IntfPtr<IRetrievalEngine>& engine,
                                  RoutePlanner* planner, const LinkAttributeReader& reader)
{
    RoadAttributes out;
    if (!engine || !planner)
        return out;
    const MapObjectPtr object = ObjectOf(engine, position.linkNumber);
    if (!object)
        return out;
    LinkAttributes attributes;
    if (!(reader ? reader(*object, attributes) : ReadLinkAttributes(*object, attributes)))
        return out;
    // The link is set only after every lookup has succeeded. A failed fill returns link -1, so the
    // next position on that link tries again.
    out.link = position.linkNumber;
    out.currentSpeed = position.gps.speed;
    out.roadType = object->GetTypeCode();
    out.linkFlag = (planner->GetLinkAttributes(position.linkNumber) & 1u) != 0;
    out.limitsInMiles = out.roadType == kMilesRoadTypeA || out.roadType == kMilesRoadTypeB;
    if (attributes.limitRecord) {
        out.limitQualifier = attributes.limitRecord->qualifier;
        out.speedLimit = attributes.limitRecord->limit;
    } else {
        out.limitQualifier = 0;
        const int32_t limit = attributes.plainLimit;
        // A plain limit of 0 or 998 becomes -1, while 997 stays.
        out.speedLimit = limit < 1 || limit > kHighestLimit ? -1 : limit;
    }
    return out;
}

void UpdateRoadAttributes(RoadAttributes& held, const PositionInfo& position,
                          const six::IntfPtr<IRetrievalEngine>& engine, RoutePlanner* planner,
                          const LinkAttributeReader& reader)
{
    // A position off the road has link -1, whose fill returns a new record and so clears the old
    // road's limit.
    if (position.linkNumber != held.link)
        held = FillRoadAttributes(position, engine, planner, reader);
    held.currentSpeed = position.gps.speed;
    // 100 km/h becomes 62.1 and is cut to 62; with a limit of 55 the excess is 7.
    if (held.limitsInMiles)
        held.currentSpeed = static_cast<int32_t>(static_cast<float>(position.gps.speed) * kMilesPerKilometre);
    held.speedExcess = held.speedLimit == -1 ? -1 : held.currentSpeed - held.speedLimit;
}
