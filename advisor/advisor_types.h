#pragma once
// The records the advisor's parts share: the route item as the advisor reads it, lane
// information, the decision recorded for a junction, the query square around a point, the
// roundabout segment, three geometry helpers and the advisor's counted lock.
//
// Where the advisor meets the layers below, it uses their names:
//   route item iterator ........ IRouteItemSequence / RouteItemSequencePtr (routing/)
//     item of the iterator ..... Current(), read through CurrentItemKey()
//     iterator has an item ..... IsValid()
//     branches of a junction ... GetJunctionLinks(), read through GetBranches()
//     step back ................ Prev()
//     new iterator at start .... CreateFromStart() (RouteResult::GetObject)
//   route item / branch ........ RouteItem / JunctionLink (mapdata/routing_types.h), read as
//                                ItemKey by ItemKeyOf(); ItemFlags = their routeFlags
//   map retrieval engine ....... IRetrievalEngine (mapdata/retrieval_engine.h)
//   street of the map .......... MapObject (mapdata/map_object.h)
//   map signpost ............... SignpostInfo (mapdata/signposts.h); the advice's own
//                                signpost record is AdviceSignpost (advisor/advice.h)
//   guidance settings .......... GuidanceSettings (base/guidance_settings.h):
//     request kind = purpose, language number = sentenceColumn,
//     distance variant = distanceColumn, beep flag = fseVariant, pedestrian flag = pedestrian,
//     text-to-speech flag = low byte of textToSpeech
//   junction view record ....... JunctionViewInfo (mapdata/junction_view_info.h)
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/geo.h"
#include "platform/sync.h"
#include "routing/route_item_sequence.h"

// Attributes of a route item in travel direction.
using ItemFlags = uint32_t;

enum ItemFlagBits : uint32_t {
    kItemCity = 1u << 0,
    kItemFerry = 1u << 1,
    kItemTollRoad = 1u << 2,
    kItemServiceRoad = 1u << 3,
    kItemRoundAbout = 1u << 4,
    kItemRestrictStreet = 1u << 5,
    kItemParkingPlace = 1u << 6,
    kItemParallelRoad = 1u << 7,
    kItemSlipRoad = 1u << 8,
    kItemTwoBitCodeMask = 3u << 9, // 1 first shape point, 3 last
    kItemPluralJunction = 1u << 11,
    kItemBifurcationMask = 0xFFu << 12,
    kItemPriorityManoeuvreMask = 0xFu << 20,
    kItemPartOfIntersection = 1u << 25,
    kItemReversed = 1u << 27,
};

// One route item: position is an end point of the item's street as the route gives it.
struct ItemKey {
    GeoPoint position;
    int32_t itemId = 0;
    int32_t length = 0;   // metres
    int32_t duration = 0; // seconds
    ItemFlags flags = 0;

    ItemKey() = default;
    ItemKey(const GeoPoint& position, int32_t itemId, int32_t length, int32_t duration)
        : position(position), itemId(itemId), length(length), duration(duration)
    {}
};

inline bool IsCity(ItemFlags f)
{
    return (f & kItemCity) != 0;
}
inline bool IsRoundAbout(ItemFlags f)
{
    return (f & kItemRoundAbout) != 0;
}
inline int32_t GetTwoBitCode(ItemFlags f)
{
    return static_cast<int32_t>((f >> 9) & 3u);
}
inline bool IsPluralJunction(ItemFlags f)
{
    return (f & kItemPluralJunction) != 0;
}
inline bool IsPartOfIntersection(ItemFlags f)
{
    return (f & kItemPartOfIntersection) != 0;
}
// A connecting piece of a junction spread over several items.
inline bool IsPluralJunctionItem(ItemFlags f)
{
    return IsPluralJunction(f) && !IsPartOfIntersection(f);
}

inline bool IsCity(const ItemKey& k)
{
    return IsCity(k.flags);
}
inline bool IsRoundAbout(const ItemKey& k)
{
    return IsRoundAbout(k.flags);
}
inline int32_t GetTwoBitCode(const ItemKey& k)
{
    return GetTwoBitCode(k.flags);
}
inline bool IsPluralJunction(const ItemKey& k)
{
    return IsPluralJunction(k.flags);
}
inline bool IsPartOfIntersection(const ItemKey& k)
{
    return IsPartOfIntersection(k.flags);
}
inline bool IsPluralJunctionItem(const ItemKey& k)
{
    return IsPluralJunctionItem(k.flags);
}

// The one door from the route's records to the advisor's: link ids beyond 31 bits (the
// routing data's "none", 0xFFFFFFFF) read as -1.
ItemKey ItemKeyOf(const RouteItem& item);
ItemKey ItemKeyOf(const JunctionLink& link);
// The iterator's current item and the one after it; the empty item (all zero) where
// there is none.
ItemKey CurrentItemKey(IRouteItemSequence& iterator);
ItemKey NextItemKey(IRouteItemSequence& iterator);
// The other streets of the junction at the current item: the branches and the second
// streets, in the route data's order.
void GetBranches(IRouteItemSequence& iterator, std::vector<ItemKey>& branches, std::vector<ItemKey>& second);

struct LaneEntry {
    int32_t value = 9;
    uint8_t recommended = 0; // 1 when the lane leads towards the route
};

// Empty: both ids -1 and no lanes.
struct LaneInfo {
    int32_t itemId = -1;       // where the lane advice applies
    int32_t targetItemId = -1; // where the lanes lead; -1 not determined
    std::vector<LaneEntry> lanes;
};

// The decision recorded for one walked route item.
class DecisionResult {
public:
    DecisionResult() = default;
    DecisionResult(const DecisionResult&) = default;
    DecisionResult& operator=(const DecisionResult&) = default;
    virtual ~DecisionResult() = default;

    void SetKey(std::wstring key) { key_ = std::move(key); }
    void SetParameters(std::map<std::wstring, std::wstring> parameters) { parameters_ = std::move(parameters); }
    void SetValue(int32_t value) { value_ = value; }
    void SetText(std::wstring text) { text_ = std::move(text); }
    std::wstring GetKey() const { return key_; }
    const std::map<std::wstring, std::wstring>& GetParameters() const { return parameters_; }
    const std::wstring& GetText() const { return text_; }
    int32_t GetValue() const { return value_; }

private:
    std::wstring key_;                                // the junction's module name, e.g. "Roundabouts"
    std::map<std::wstring, std::wstring> parameters_; // condition name -> value
    std::wstring text_;
    int32_t value_ = 0; // the classifier's destination index at the time
};

// A longitude/latitude rectangle to ask the map for objects around a point.
class QueryRect {
public:
    virtual ~QueryRect() = default;
    // Corners h whole metres west/south and east/north of the point.
    void SetAround(const GeoPoint& point, int32_t halfSize);

    GeoPoint lower;
    GeoPoint upper;
};

// One road object of a roundabout ring.
struct RoundaboutSegment {
    int32_t objectId = 0;
    GeoPoint first;
    GeoPoint last;
    int32_t twoBitCode = 0; // bits 9 and 10 of the object's attribute word
    GeoRect bounds;
};

// The product is taken in single precision as the map data's angles were.
double RadiansToDegrees(float radians);
// Great-circle metres.
double GeoPointDistance(const GeoPoint& a, const GeoPoint& b);
// Plane distance in the units of the coordinates.
double PointSegmentDistance(const GeoPoint& p, const GeoPoint& a, const GeoPoint& b);

// The advisor's lock: a critical section with an entry count.
class CountedLock {
public:
    void Acquire()
    {
        section_.Enter();
        ++count_;
    }
    void Release()
    {
        --count_;
        section_.Leave();
    }
    int32_t GetCount() const { return count_; } // read by the holder only

private:
    int32_t count_ = 0; // guarded by section_
    plat::CriticalSection section_;
};

class CountedLockGuard {
public:
    explicit CountedLockGuard(CountedLock& lock) : lock_(lock) { lock_.Acquire(); }
    ~CountedLockGuard() { lock_.Release(); }
    CountedLockGuard(const CountedLockGuard&) = delete;
    CountedLockGuard& operator=(const CountedLockGuard&) = delete;

private:
    CountedLock& lock_;
};
