/*
 * Answers three independent questions about a place on the route, two of them from the map and one
 * from a copy of the route iterator. The tunnel and built-up tests take a link's first point,
 * query a square around it for a range of object classes whose end is exclusive, and step through
 * the hits. A link without points gives false before the map is queried. Nothing is kept between
 * calls.
 */
#include "advisor/junction_view_selection.h"

#include <vector>

#include "advisor/advisor_street.h"
#include "mapdata/object_retrieval.h"

namespace {

constexpr int32_t kTunnelClassFirst = 1604;
constexpr int32_t kTunnelClassEnd = 1606;
constexpr int32_t kRoadClassFirst = 1001;
constexpr int32_t kRoadClassEnd = 1101;
constexpr float kSamePointDistance = 1.78e-08f;

GeoRect SquareAround(const GeoPoint& point, int32_t halfSize)
{
    QueryRect rect;
    rect.SetAround(point, halfSize);
    return GeoRect{rect.lower.x, rect.lower.y, rect.upper.x, rect.upper.y};
}

bool Near(const GeoPoint& a, const GeoPoint& b)
{
    return PointDistance(a, b) < kSamePointDistance;
}

} // namespace

bool IsLinkInTunnel(IRetrievalEngine* map, int32_t linkId, int32_t searchDistance)
{
    const AdvisorStreet link = AdvisorStreet::Find(map, linkId);
    std::vector<GeoPoint> points;
    link.GetPoints(points);
    if (points.empty())
        return false;
    const GeoPoint first = points.front();
    const GeoPoint last = points.back();
    ObjectIteratorPtr objects;
    map->QueryObjects(objects, SquareAround(first, searchDistance / 2), kTunnelClassFirst, kTunnelClassEnd);
    for (; objects && objects->IsValid(); objects->Next()) {
        MapObjectPtr tunnel;
        objects->GetCurrent(tunnel);
        std::vector<GeoPoint> shape;
        if (!tunnel || !tunnel->GetPoints(shape) || shape.empty())
            continue;
        // The tunnel object may be drawn in the opposite direction to the link, so both pairings
        // are tried. One matching end is not enough: a tunnel that merely touches the link does
        // not count.
        if ((Near(shape.front(), first) && Near(shape.back(), last)) ||
            (Near(shape.front(), last) && Near(shape.back(), first)))
            return true;
    }
    return false;
}

bool IsItemUrban(IRetrievalEngine* map, const CCountrySpecifics& country, const ItemKey& item, int32_t urbanDiameter,
                 int32_t roadThreshold)
{
    std::wstring name;
    // Where the City flag decides, the map is not queried. An unknown or empty country name falls
    // through to the road count, as "USA" does.
    if (country.GetCountryName(item.itemId, name) && !name.empty() && name != L"USA")
        return IsCity(item);
    const AdvisorStreet link = AdvisorStreet::Find(map, item.itemId);
    if (!link.IsValid() || link.GetPointCount() == 0)
        return false;
    ObjectIteratorPtr objects;
    map->QueryObjects(objects, SquareAround(link.GetPoint(0), urbanDiameter), kRoadClassFirst, kRoadClassEnd);
    int32_t count = 0;
    // Counting stops at the threshold because only reaching it matters. A threshold of 0 or less
    // gives true without any road.
    for (; objects && objects->IsValid() && count < roadThreshold; objects->Next())
        ++count;
    return count >= roadThreshold;
}

int32_t ItemsToConnection(IRouteItemSequence& at, int32_t connectionId)
{
    RouteItemSequencePtr walk = at.Clone();
    // The walk moves a clone, so the caller's iterator keeps its place. A connection three items
    // ahead gives 3.
    for (int32_t step = 0; walk && walk->IsValid() && step < 10; ++step, walk->Next()) {
        if (CurrentItemKey(*walk).itemId == connectionId)
            return step;
    }
    return 0;
}
