#include "navilib/route_tracker.h"

#include <cstdlib>

namespace Onboard {
namespace {

// A course that turned by more than this on one link is the vehicle coming back along it,
// which a route that passes the link twice meets at its later item.
constexpr int32_t kTurnedBackDegrees = 134;

} // namespace

int32_t CourseDifference(int32_t a, int32_t b)
{
    int32_t d = std::abs(a - b) % 360;
    return d > 180 ? 360 - d : d;
}

RouteTracker::RouteTracker()
{
    ListenerList::Create(progressList_);
    ListenerList::Create(offRouteList_);
}

RouteTracker::~RouteTracker()
{
    DisconnectAll();
    ListenerList::Delete(progressList_);
    ListenerList::Delete(offRouteList_);
}

void RouteTracker::SetRoute(const RouteResult& route)
{
    MutexGuard guard(lock_);
    items_ = route.GetObject();
    route_ = route;
    hasNotedCourse_ = false;
}

RouteResult RouteTracker::GetRoute()
{
    MutexGuard guard(lock_);
    return route_;
}

RouteItemSequencePtr RouteTracker::GetRouteItems()
{
    MutexGuard guard(lock_);
    return items_ ? items_->Clone() : RouteItemSequencePtr();
}

void RouteTracker::OnPosition(const PositionInfo& position)
{
    if (position.linkNumber == -1)
        return;
    MutexGuard guard(lock_);
    if (hasLast_ && position.matchedPosition.x == last_.matchedPosition.x &&
        position.matchedPosition.y == last_.matchedPosition.y)
        return;
    last_ = position;
    hasLast_ = true;
    if (!items_) {
        const bool hasDestination = static_cast<bool>(route_.destination);
        guard.Unlock();
        if (hasDestination)
            NotifyListeners(offRouteList_, &position);
        return;
    }
    RouteItemSequencePtr walk = items_->Clone();
    bool found = false;
    bool atCurrent = true;
    while (walk && walk->IsValid()) {
        if (static_cast<int32_t>(walk->Current().linkId) == position.linkNumber) {
            if (!(atCurrent && hasNotedCourse_ &&
                  CourseDifference(position.matchedCourse, notedCourse_) > kTurnedBackDegrees)) {
                found = true;
                break;
            }
        }
        if (!walk->Next())
            break;
        atCurrent = false;
    }
    RouteProgressEvent progress;
    if (found) {
        // Only a course along the route is noted: a car against it (turning at a stop to take
        // it) would else count as coming back once it drives the route's way.
        if (position.onRoute && (!atCurrent || !hasNotedCourse_)) {
            notedCourse_ = position.matchedCourse;
            hasNotedCourse_ = true;
        }
        items_ = walk;
        if (position.onRoute)
            progress.items = walk->Clone();
    }
    guard.Unlock();
    if (progress.items) {
        progress.position = &position;
        NotifyListeners(progressList_, progress);
    } else {
        NotifyListeners(offRouteList_, &position);
    }
}

} // namespace Onboard
