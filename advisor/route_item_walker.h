#pragma once
// Lane advice along the route. The pre-pass offers every route item; the walker keeps, for
// each item with exactly one lane connectivity record whose target lies ahead on the route,
// that record. A query for a junction follows the chain of kept records from item to target
// and back again, narrowing the recommended lanes at each step to those that lead on to a
// recommended lane of the next record.
#include <cstdint>
#include <map>
#include <vector>

#include "advisor/advisor_types.h"
#include "advisor/route_ahead.h"
#include "mapdata/lane_connectivity.h"
#include "mapdata/retrieval_engine.h"
#include "routing/route_item_sequence.h"

// Lane counts that shift the lanes of a record against those of the next one.
struct LaneOffsets {
    uint8_t lead = 0;
    uint8_t trim = 0;
    uint8_t split = 0;
    uint8_t first = 0;
};

class RouteItemWalker {
public:
    RouteItemWalker() = default;
    virtual ~RouteItemWalker() = default;

    // Starts a new collection; the last asked item and the chain item stay.
    void Reset();
    // Offered for every route item in route order, the iterator standing on it.
    void CollectJunction(IRetrievalEngine* map, IRouteItemSequence& iterator);
    // For the junction at the iterator's item; empty (ids -1, no lanes) when there is no
    // lane advice. Item id set with target -1: the lane advice lies further on, at that item.
    LaneInfo GetLaneInfo(IRouteItemSequence& iterator);
    // The second id of the lane item list; -1 with fewer than two.
    int32_t GetSecondLaneItem() const;
    int32_t GetChainItem() const { return chainItem_; }
    // Set when a computation met a target without a kept record: collect again.
    bool NeedsRefresh() const { return refresh_ != 0; }

    // The lanes of the chain starting at the iterator's item.
    LaneInfo ComputeLanes(IRouteItemSequence& iterator);
    static LaneInfo MatchLanes(const LaneInfo& upstream, const LaneConnectivity& upstreamRecord,
                               const LaneInfo& downstream, const LaneConnectivity& downstreamRecord);
    static LaneOffsets GetLaneOffsets(const LaneConnectivity& record);
    // Entry mask = exit mask = the union of the lane values.
    static bool IsSimpleLaneRecord(const LaneConnectivity& record);

    const std::map<int32_t, LaneConnectivityPtr>& GetCollected() const { return collected_; }
    const std::map<int32_t, LaneConnectivityPtr>& GetAmbiguous() const { return ambiguous_; }
    const std::vector<int32_t>& GetLaneItems() const { return laneItems_; }

private:
    const LaneConnectivity* Collected(int32_t itemId) const;

    std::map<int32_t, LaneConnectivityPtr> collected_;
    std::map<int32_t, LaneConnectivityPtr> ambiguous_;
    std::vector<int32_t> laneItems_; // keys of collected_ in route order
    LaneInfo lastLanes_;
    int32_t holdItem_ = -1;
    int32_t lastAskedItem_ = -1;
    int32_t chainItem_ = -1;
    uint8_t refresh_ = 0;
    RouteAheadIndex ahead_;
};
