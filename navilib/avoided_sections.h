#pragma once
// The avoided sections of the Routing component: links of the current route that the user
// excludes from later calculations, kept until they are cleared or the map changes.
#include <cstdint>
#include <mutex>
#include <vector>

#include "navilib/route_description.h"
#include "routing/route_planner.h"

// The links the user excluded, each as {link number with the top bit set, -1, -1, -1}, handed
// whole to the route planner. Thread-safe: the object's lock guards the list.
class AvoidedSections {
public:
    // The planner weight of a blocked link.
    static constexpr uint32_t kBlockWeight = 2;

    // Walks the items of the entry's section after its first one up to the link of the route
    // item (none is walked when the route item is not valid). checkOnly: whether something
    // could be avoided, nothing changes. Otherwise appends the links passed and found and
    // blocks the whole list; false when nothing was passed or found, or without planner.
    // The caller answers false itself while the core is closed.
    bool Avoid(const RouteDescriptionEntry& section, const RouteItemSequencePtr& routeItem, bool checkOnly,
               RoutePlanner* planner);
    // queryOnly: whether sections are avoided. Otherwise unblocks and empties the list; true
    // when there was something to clear. The caller answers false while the core is closed.
    bool Clear(bool queryOnly, RoutePlanner* planner);
    // Before a map switch: empties the list; unblocks it first when a planner is given.
    void Forget(RoutePlanner* planner);
    bool IsEmpty();
    std::vector<AvoidedLink> Get();

private:
    std::mutex lock_; // links_
    std::vector<AvoidedLink> links_;
};
