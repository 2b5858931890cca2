/*
 * Turns route items and junction links into ItemKey records and supplies the small geometry
 * helpers the advisor measures with. The current, next and branch readers all go through the two
 * ItemKeyOf overloads, so a change to id or range handling there reaches route items and branches
 * alike.
 */
#include "advisor/advisor_types.h"

#include <cmath>

namespace {

int32_t ItemIdOf(uint32_t linkId)
{
    return static_cast<int32_t>(linkId);
}

// Lengths and times above 0x7FFFFFFF are capped, since a plain cast would turn 0x80000000 into a
// negative length.
int32_t Clamped(uint32_t value)
{
    return value > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int32_t>(value);
}

} // namespace

ItemKey ItemKeyOf(const RouteItem& item)
{
    ItemKey key(GeoPoint{item.x, item.y}, ItemIdOf(item.linkId), Clamped(item.length), Clamped(item.time));
    key.flags = item.routeFlags;
    return key;
}

ItemKey ItemKeyOf(const JunctionLink& link)
{
    // A junction link is given no length or duration here, so both are 0 in the key of a branch.
    ItemKey key(GeoPoint{link.x, link.y}, ItemIdOf(link.linkId), 0, 0);
    key.flags = link.routeFlags;
    return key;
}

ItemKey CurrentItemKey(IRouteItemSequence& iterator)
{
    return ItemKeyOf(iterator.Current());
}

ItemKey NextItemKey(IRouteItemSequence& iterator)
{
    return ItemKeyOf(iterator.PeekNext());
}

void GetBranches(IRouteItemSequence& iterator, std::vector<ItemKey>& branches, std::vector<ItemKey>& second)
{
    branches.clear();
    second.clear();
    std::vector<JunctionLink> allowed;
    std::vector<JunctionLink> others;
    iterator.GetJunctionLinks(allowed, others);
    for (const JunctionLink& link : allowed)
        branches.push_back(ItemKeyOf(link));
    for (const JunctionLink& link : others)
        second.push_back(ItemKeyOf(link));
}

void QueryRect::SetAround(const GeoPoint& point, int32_t halfSize)
{
    // The half size goes to both corners with opposite signs, so the point is the middle.
    OffsetPositionByMetres(point.x, point.y, -halfSize, -halfSize, lower.x, lower.y);
    OffsetPositionByMetres(point.x, point.y, halfSize, halfSize, upper.x, upper.y);
}

double RadiansToDegrees(float radians)
{
    const float product = radians * 180.0f;
    return static_cast<double>(product) / 3.14159265359;
}

double GeoPointDistance(const GeoPoint& a, const GeoPoint& b)
{
    return GeoDistance(static_cast<double>(a.x), static_cast<double>(a.y), static_cast<double>(b.x),
                       static_cast<double>(b.y));
}

double PointSegmentDistance(const GeoPoint& p, const GeoPoint& a, const GeoPoint& b)
{
    GeoPoint nearest;
    ClosestPointOnSegment(p, nearest, a, b);
    return std::sqrt(static_cast<double>(SquaredPointDistance(p, nearest)));
}
