/*
 * Holds the stateless checks and conversions the search's runs and seeding share, so both sides
 * agree on what an empty slot, a search side and an equal link reference are.
 */
#pragma once
// Helpers the route search's files share.
#include <cmath>
#include <cstdint>

#include "base/geo.h"
#include "routing/route_point.h"
#include "routing/search_label.h"

namespace search_internal {

inline constexpr uint32_t kNoSlot = NodeEntry::kNoSlot;
// A link cost beyond this is a link the search does not use.
inline constexpr float kUnusableCost = 2000000.0f;

inline float Distance(const GeoPoint& a, const GeoPoint& b)
{
    return float(FlatDistance(a, b.x, b.y));
}

inline bool SamePoint(const GeoPoint& a, const GeoPoint& b)
{
    return a.x == b.x && a.y == b.y;
}

// Any nonzero side is the one searching from the start; zero searches from the destination.
inline KwaDirection DirectionOf(int a)
{
    return a ? KwaDirection::Leaving : KwaDirection::Arriving;
}

// Popping sets heapIndex to 0. Comparing the heap's own slot with the label also rejects a stale
// index, before the link and level are matched.
inline bool IsLiveLabel(const SearchLabel* label, int32_t linkIndex, uint16_t level, const LabelHeap& heap)
{
    return label && label->heapIndex != 0 && heap.At(label->heapIndex) == label &&
           int32_t(label->linkIndex) == linkIndex && label->link.level == level;
}

inline LinkRef InvalidRef()
{
    LinkRef r;
    r.page = 0xFFFF;
    r.offset = 0xFFFF;
    r.linkIndex = -1;
    r.level = 0;
    return r;
}

inline bool SameRefExactly(const LinkRef& a, const LinkRef& b)
{
    return a.page == b.page && a.offset == b.offset && a.linkIndex == b.linkIndex && a.level == b.level;
}

} // namespace search_internal
