#pragma once
// The values that travel between the route planner, the navigation server, positioning, the
// advisor and the navigation library's components: the outcome of a route calculation and
// the choices that shape the advice for a route.
#include <cstdint>

#include "base/ref_cnt_ptr.h"
#include "routing/route_item_sequence.h"
#include "routing/route_point.h"

using RoutePointListPtr = six::RefCntPtr<IRoutePointList>;

// Status words of a route result; every other value is a failure code of the route
// planner or the route search.
constexpr int32_t kRouteStatusNone = 1;
constexpr int32_t kRouteStatusUsable = 8;

// Copies share the route and both route point lists.
class RouteResult {
public:
    explicit RouteResult(int32_t status = kRouteStatusNone) : status(status) {}

    // A fresh sequence at the route's first item; empty without a route.
    RouteItemSequencePtr GetObject() const { return route ? route->CreateFromStart() : RouteItemSequencePtr(); }
    RoutePointListPtr GetDestination() const { return destination; }

    int32_t status;
    RouteItemSequencePtr route;
    int32_t length = 0; // metres
    int32_t time = 0;   // seconds
    RoutePointListPtr start;
    RoutePointListPtr destination;
};

// All zero when made; copied whole, no field derived or checked on copy. The advisor copies
// the fields from fseVariant on as one block.
struct GuidanceSettings {
    // 0 guidance; 3 and 5 route descriptions; 4 builds the advisor differently.
    int32_t purpose = 0;
    // The column of the advisor's sentence tables, spoken distances and route numbers.
    int32_t sentenceColumn = 0;
    // The column of the advisor's distance table: 0 or 1 for ordinary travel types, 2 or 3
    // for travel type 9, 4 or 5 for travel type 12.
    int32_t distanceColumn = 0;
    uint8_t fseVariant = 0; // the "_FSE" variant of the advisor archive
    uint8_t pedestrian = 0; // the "_FOOT" variant; set for travel type 12
    // Passed on to the advisor unchanged.
    int32_t destinationCheck = 0;
    // Low byte non-zero: the "_TTS" variants of the sentence tables.
    uint32_t textToSpeech = 0;
    // Passed on to the advisor unchanged.
    uint32_t streetNameOptions = 0;

    bool operator==(const GuidanceSettings&) const = default;
};
