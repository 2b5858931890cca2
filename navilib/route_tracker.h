#pragma once
// Follows the vehicle along the current route: each position is looked up among the route's
// remaining items, and either the remaining items from the vehicle's item (route progress) or
// the position alone (off the route) go to the listeners.
#include <cstdint>

#include "base/listener_list.h"
#include "routing/position_info.h"
#include "routing/route_result.h"

namespace Onboard {

// The route-progress event: the remaining items at the vehicle's item, and the position.
struct RouteProgressEvent {
    RouteItemSequencePtr items;
    const PositionInfo* position = nullptr;
};

class RouteTracker : public ListenerTarget {
public:
    RouteTracker();
    ~RouteTracker();
    RouteTracker(const RouteTracker&) = delete;
    RouteTracker& operator=(const RouteTracker&) = delete;

    void SetRoute(const RouteResult& route);
    RouteResult GetRoute();
    // A copy of the remaining items at the vehicle's item; empty without a route.
    RouteItemSequencePtr GetRouteItems();
    void OnPosition(const PositionInfo& position);

    // Notified with const RouteProgressEvent&.
    ListenerSlot& ProgressList() { return progressList_; }
    // Notified with const PositionInfo*.
    ListenerSlot& OffRouteList() { return offRouteList_; }

private:
    ListenerSlot progressList_;
    ListenerSlot offRouteList_;
    CountedMutex lock_; // everything below
    RouteResult route_{kRouteStatusNone};
    RouteItemSequencePtr items_;
    PositionInfo last_;
    bool hasLast_ = false;
    // The course the vehicle had when it was last found on the current item.
    int16_t notedCourse_ = 0;
    bool hasNotedCourse_ = false;
};

// Degrees between two compass courses, 0 to 180.
int32_t CourseDifference(int32_t a, int32_t b);

} // namespace Onboard
