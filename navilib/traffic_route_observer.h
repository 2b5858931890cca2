#pragma once
// Compares the traffic messages with the rest of the route: reports messages that come onto
// the route or leave it and, in the automatic and manual modes, has the route planner avoid
// the links of chosen messages.
// Locks, in this order: report lock, route lock, message lock; listeners run with none held.
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "base/listener_list.h"
#include "base/ref_cnt_ptr.h"
#include "navilib/route_tracker.h"
#include "navilib/server_parts.h"
#include "routing/route_planner.h"
#include "routing/route_result.h"

namespace Onboard {

enum TrafficMode : int32_t {
    kTrafficOff = 0,
    kTrafficAutomatic = 1,
    kTrafficManual = 2,
};

class TrafficRouteObserver : public ListenerTarget {
public:
    TrafficRouteObserver(RoutePlannerPtr planner, six::RefCntPtr<ITmcEngine> engine);
    ~TrafficRouteObserver();
    TrafficRouteObserver(const TrafficRouteObserver&) = delete;
    TrafficRouteObserver& operator=(const TrafficRouteObserver&) = delete;

    // True when a message lies on the route (or the evaluation was skipped).
    bool SetRoute(const RouteResult& route, bool notify, bool skip);
    void SetMode(int32_t mode);
    int32_t GetMode();
    // Manual mode only: true when the planner took the message's links.
    bool AvoidMessage(uint32_t id);
    bool RestoreMessage(uint32_t id);
    // The last evaluation found a message on the route.
    bool HasTrafficOnRoute();
    bool IsAvoided(uint32_t id);

    // Route tracker's progress list.
    void OnRouteProgress(const RouteProgressEvent& event);
    // The TMC engine's lists.
    void OnMessageAdded(const TmcMessage* message);
    void OnMessageRemoved(const TmcMessage* message);
    void OnMessageChanged(const TmcMessageChange* change);

    // Notified with WordAndFlag<uint32_t> (message id, always false).
    ListenerSlot& OnRouteList() { return onRouteList_; }
    ListenerSlot& OffRouteList() { return offRouteList_; }

private:
    // With the report lock held; the ids newly found on the route go to reported.
    bool EvaluateLocked(std::vector<uint32_t>& reported);
    bool Evaluate(bool notify);
    // With the message lock held.
    bool AvoidLocked(uint32_t id);
    bool RestoreLocked(uint32_t id);
    bool LiesOnRoute(const TmcMessage& message, const RouteItemSequencePtr& items);
    void NotifyOnRoute(const std::vector<uint32_t>& ids);
    void NotifyOffRoute(uint32_t id);

    ListenerSlot onRouteList_;
    ListenerSlot offRouteList_;
    RoutePlannerPtr planner_;
    six::RefCntPtr<ITmcEngine> engine_;

    CountedMutex reportLock_;
    std::set<uint32_t> onRoute_;
    bool traffic_ = false;

    CountedMutex routeLock_;
    RouteItemSequencePtr items_;
    GeoRect box_;

    CountedMutex messageLock_;
    std::map<uint32_t, bool> known_;
    std::map<uint32_t, std::vector<AvoidedLink>> avoided_;
    int32_t mode_ = kTrafficOff;
};

// Whether the link word of a message matches an item: equal link indexes, and direction code
// 2 for either travel direction, 1 and 3 for one each (bit 27 of the item's flags), 0 none.
bool MessageLinkMatches(uint32_t linkWord, const RouteItem& item);

} // namespace Onboard
