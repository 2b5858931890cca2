#pragma once
// The road pieces the map matcher works on: those of the roads loaded around the position,
// with the paths the vehicle may take next through the routing network, and those of the
// current route.
#include <cstdint>
#include <set>
#include <vector>

#include "base/listener_list.h"
#include "base/ref_cnt_ptr.h"
#include "mapdata/retrieval_engine.h"
#include "positioning/match_candidate.h"
#include "routing/route_item_sequence.h"
#include "routing/routing_network.h"

struct SortedSegment {
    LinkSegment segment;
    float distance = 0.0f; // whole metres from the query point
};

class SegmentSet {
public:
    SegmentSet() = default;
    virtual ~SegmentSet() = default;
    SegmentSet(const SegmentSet&) = delete;
    SegmentSet& operator=(const SegmentSet&) = delete;

    // Every piece with its distance from the point, nearest first; kept for the same point.
    virtual const std::vector<SortedSegment>& NearestSegments(const GeoPoint& point);
    const std::vector<LinkSegment>& GetSegments() const { return segments_; }

protected:
    void ClearSegments();
    // One piece per pair of consecutive shape points.
    void AppendShape(int32_t link, int32_t directionCode, const std::vector<GeoPoint>& shape);

    std::vector<LinkSegment> segments_;

private:
    std::vector<SortedSegment> sorted_;
    GeoPoint sortedFor_;
    bool sortedValid_ = false;
};

class AreaSegments : public SegmentSet {
public:
    static constexpr float kPathLength = 100.0f; // metres
    static constexpr int32_t kPathDepth = 2;     // junctions of three or more links
    static constexpr float kNodeTolerance = 5.0f;

    AreaSegments(six::IntfPtr<IRetrievalEngine> engine, RoutingNetworkPtr network);

    // The roads meeting the square of side metres around the sample; with paths allowed the
    // tracked paths follow the last matched candidate (may be null). True when pieces were
    // found.
    bool LoadArea(const MatchCandidate* last, const GpsData& sample, int32_t side, bool ignoreOneWay,
                  bool pathsAllowed);
    // A tunnel object meets the square of side metres around the point.
    bool IsInTunnel(const GeoPoint& point, int32_t side);

    const std::vector<std::vector<LinkSegment>>& GetPaths() const { return paths_; }
    const std::set<int32_t>& GetPathLinks() const { return pathLinks_; }
    bool OnPath(const LinkSegment& segment) const;
    void ForgetPaths();
    const RoutingNetworkPtr& GetRoutingNetwork() const { return network_; }
    void SetRoutingNetwork(RoutingNetworkPtr network) { network_ = std::move(network); }

private:
    struct Step {
        int32_t link = -1;
        int32_t directionCode = 0;
        bool forward = true;
        std::vector<GeoPoint> shape;   // in travel order
        std::vector<uint16_t> indexes; // each point's position in the road's own shape
    };

    void ExtendPaths(const LinkSegment& start, const GeoPoint& lastPoint);
    // false when a junction could not be found.
    bool Walk(std::vector<Step>& chain, float length, int32_t depth);
    void EmitPath(const std::vector<Step>& chain);
    void UpdatePathLinks(int32_t lastLink);
    bool GetShape(int32_t link, std::vector<GeoPoint>& shape, int32_t& directionCode);

    six::IntfPtr<IRetrievalEngine> engine_;
    RoutingNetworkPtr network_;
    std::vector<std::vector<LinkSegment>> paths_; // in travel order
    std::set<int32_t> pathLinks_;
    LinkSegment pathStart_;
    float pathUsed_ = 0.0f; // metres from the last matched point to the start link's far end
};

class RouteSegments : public SegmentSet {
public:
    // The pieces of the route's items in route order; no route (or an item without shape)
    // leaves none.
    void SetRoute(RouteItemSequencePtr route);
    void Clear();
    void SetCurrentLink(int32_t link) { currentLink_ = link; }
    int32_t GetCurrentLink() const { return currentLink_; }
    // Link -1 without a route.
    LinkSegment GetLastSegment();
    // The route piece the candidate's piece lies on: same link, a shared end and nearly the
    // same bearing. False when the candidate is off the route.
    bool FindOnRoute(const LinkSegment& candidate, LinkSegment& out);
    // The pieces from the start piece on along the route for distance metres; U-turn when the
    // route turns back on a link.
    bool WalkRoute(const LinkSegment& start, const GeoPoint& startPoint, float distance, std::vector<LinkSegment>& out,
                   bool& uTurn);

private:
    CountedMutex lock_; // guards the pieces against the route being replaced mid-walk
    LinkSegment last_;
    int32_t currentLink_ = -1;
};
