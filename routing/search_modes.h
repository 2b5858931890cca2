#pragma once
// Transport modes of the cost model and the road classes with rules of their own, by the
// numbers the routing data and the stored route options use for them.
#include <cstdint>

#include "mapdata/kwa_node_record.h"

enum class TransportMode : int32_t {
    kUnfiltered = 0,     // the data's listings without a mode filter
    kDefault = 1,        // the planner's own mode
    kShared = 2,         // the listing that modes 1, 4 to 8, 10 and 11 share
    kFerryAllowed = 3,   // uses ferries; ignores restricted manoeuvres like 2 and 4
    kNoManoeuvres = 4,   // ignores restricted manoeuvres
    kLengthOnly = 9,     // costs by length, class 4 preferred; ferries allowed
    kLengthAnyClass = 12 // costs by length alone; every class but 0 allowed
};

enum class RoadClass : uint32_t {
    kTop = 0,
    kFerry = kKwaClassFerry, // 24
    kFerryAlias = 26,        // read as a ferry
    kRestricted = 28,        // usable for the length-only modes
};

// A class word's road class: its low five bits.
constexpr uint32_t kRoadClassBits = 31;
constexpr uint32_t RoadClassOf(uint32_t classWord)
{
    return classWord & kRoadClassBits;
}

constexpr bool IsMode(int32_t mode, TransportMode named)
{
    return mode == int32_t(named);
}

// The modes that the data lists as the shared mode 2: the planner's own, the one ignoring
// restricted manoeuvres and the unnamed modes 5 to 8, 10 and 11.
constexpr bool ListsAsShared(int32_t mode)
{
    return IsMode(mode, TransportMode::kDefault) || IsMode(mode, TransportMode::kNoManoeuvres) ||
           (mode >= 5 && mode <= 8) || mode == 10 || mode == 11;
}

// The modes that cost links by their length alone.
constexpr bool CostsByLength(int32_t mode)
{
    return IsMode(mode, TransportMode::kLengthOnly) || IsMode(mode, TransportMode::kLengthAnyClass);
}

// The modes for which a restricted manoeuvre costs nothing extra.
constexpr bool IgnoresRestrictedManoeuvres(int32_t mode)
{
    return IsMode(mode, TransportMode::kShared) || IsMode(mode, TransportMode::kFerryAllowed) ||
           IsMode(mode, TransportMode::kNoManoeuvres);
}

constexpr bool IsClass(uint32_t roadClass, RoadClass named)
{
    return roadClass == uint32_t(named);
}

// A route may start or end on a link of direction code 0 (closed to traffic) only in the
// length-only modes or on a ferry.
constexpr bool MayEndOnClosedLink(int32_t mode, uint32_t roadClass)
{
    return CostsByLength(mode) || IsClass(roadClass, RoadClass::kFerry);
}
