#pragma once
// The values that travel between the route planner, the navigation server, positioning, the
// advisor and the navigation library's components: the outcome of a route calculation and
// the choices that shape the advice for a route.
#include <cstdint>

#include "base/guidance_settings.h"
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
