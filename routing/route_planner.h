#pragma once
// The route calculation of the on-board server: owns the link to the open map's routing
// data, the route options and the engine kept for recalculations from the current position;
// runs the search between two route point lists and wraps the route into a route result.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/component_error.h"
#include "base/ref_cnt_ptr.h"
#include "base/sfs.h"
#include "mapdata/retrieval_engine.h"
#include "routing/link_projection.h"
#include "routing/route_options.h"
#include "routing/route_result.h"
#include "routing/route_search_engine.h"

// A search result code as the planner reports it: the route status and the error code of
// the component error it raises.
struct SearchOutcome {
    int32_t status;
    int32_t error;
};
SearchOutcome OutcomeOfSearch(int32_t code);

// Whether a recalculation from the current position is run a second time without
// forward-only: after a failure, or when the new route is much slower than the remaining
// time of the current one (remaining: -1 when none).
bool NeedsSecondSearch(int32_t status, bool compare, uint8_t reuse, int32_t remaining, int32_t newTime);

constexpr int32_t kComponentRoutePlanner = kComponentRouteCalculator;

// A link to slow down or close: bits 30-31 of the link word the direction code, bits 0-27 the
// link index; the link's number on road levels 0, 1 and 2, -1 where the data finds it.
struct AvoidedLink {
    uint32_t link = 0;
    int32_t levels[3] = {-1, -1, -1};
};

// One avoidance request as the planner keeps it: the entries go to the routing data, the
// byte is shared with it so that changing it here takes effect in later searches.
struct AvoidanceRecord {
    LinkAvoidance avoidance;
    std::shared_ptr<uint8_t[]> byte;
};

// Equal kinds and, position by position, equal link indexes and points.
bool SameAvoidance(const LinkAvoidance& a, const LinkAvoidance& b);

class RoutePlanner {
public:
    explicit RoutePlanner(six::IntfPtr<IRetrievalEngine> retrieval);
    ~RoutePlanner();
    RoutePlanner(const RoutePlanner&) = delete;
    RoutePlanner& operator=(const RoutePlanner&) = delete;

    std::wstring GetVersion() const { return L"6.2.23"; }
    // The calling thread's last error.
    const ComponentError* GetLastError() const { return GetLastComponentError(); }
    bool Open(const std::wstring& mapPath);
    bool IsOpen() const { return open_; }
    void Close();

    // remaining: travel time of the current route in seconds, -1 when none.
    void CalculateFromPosition(RouteResult& out, const PositionInfo& position, RoutePointListPtr destination,
                               uint8_t reuse, RouteProgressListener* listener, int32_t remaining, int32_t kind,
                               uint8_t compare);
    void CalculateLegs(std::vector<RouteResult>& out, const std::vector<RoutePointListPtr>& points,
                       RouteProgressListener* listener);
    void CalculateRoute(RouteResult& out, RoutePointListPtr start, RoutePointListPtr destination,
                        RouteProgressListener* listener);

    // One route through the start, the via points and the destination; reached: the position
    // in the caller's list where the last completed leg started.
    void CalculateViaRoute(RouteResult& out, const std::vector<RoutePointListPtr>& points, int32_t& reached,
                           RouteProgressListener* listener, uint8_t forwardOnly);
    // Drops a point on the link of the point before it; the last point replaces its predecessor.
    static void MergeSameLinkPoints(std::vector<RoutePointListPtr>& points);
    static GeoPoint FindJoinPoint(const std::vector<GeoPoint>& a, const std::vector<GeoPoint>& b);

    RoutePointListPtr ProjectRoadPosition(RoadPositionPtr position);
    RoutePointListPtr ProjectSearchResult(IRoadPositionQuery* result, const GeoPoint& reference);
    RoutePointListPtr ProjectLinkSequence(LinkNumberIteratorPtr links);
    RoutePointListPtr ProjectPointOnLink(const GeoPoint& point, int32_t link);
    RoutePointListPtr ProjectLink(int32_t link);

    void SetRouteOptions(const RouteOptions& options) { options_ = options; }
    RouteOptions* GetRouteOptions() { return &options_; }
    uint32_t GetLinkAttributes(int32_t link);
    std::shared_ptr<RoutingNetwork> GetRoutingNetwork() const { return network_; }
    std::wstring GetText() const { return {}; }

    // weight: its low 8 bits; halved into the avoidance byte, 0 closes the links.
    bool AvoidLinksFlagged(const std::vector<AvoidedLink>& links, uint32_t weight);
    bool AvoidLinks(const std::vector<AvoidedLink>& links, uint32_t weight);
    bool RestoreLinks(const std::vector<AvoidedLink>& links);
    bool ApplyAvoidance(const std::vector<AvoidedLink>& links, uint32_t weight, bool absolute);
    // The entries and kind; false when no link has a map object with a shape.
    bool BuildAvoidanceEntries(const std::vector<AvoidedLink>& links, LinkAvoidance& out);
    // The avoidance byte of the record matching the links, -1 when none.
    int32_t GetAvoidanceByte(const std::vector<AvoidedLink>& links);
    size_t GetAvoidanceCount();

    int32_t GetRecalcWithMessageBox() const { return recalcWithMessageBox_; }
    int32_t GetSects() const { return sects_; }

private:
    RouteResult RunSearch(const RouteSearchEnginePtr& engine, const RoutePoint& start, RoutePointListPtr startList,
                          const RoutePoint& destination, RoutePointListPtr destinationList, RouteSearchRequest request,
                          RouteProgressListener* listener);

    bool ViaPass(RouteResult& out, std::vector<RoutePointListPtr>& current, std::vector<RoutePointListPtr>& origins,
                 const std::vector<RoutePointListPtr>& caller, int32_t& reached, RouteProgressListener* listener,
                 uint8_t forwardOnly, bool firstPass, int32_t& progress);
    std::vector<GeoPoint> ShapeOf(uint32_t link);

    six::IntfPtr<IRetrievalEngine> retrieval_;
    std::shared_ptr<RoutingNetwork> network_;
    RouteSearchEnginePtr recalcEngine_;
    std::mutex recalcEngineLock_;
    six::RefCntPtr<SfsArchiveSet> archives_;
    std::FILE* log_ = nullptr;
    bool logEnabled_ = false;
    int32_t sects_ = 0;
    uint32_t openTime_ = 0;
    int32_t recalcWithMessageBox_ = 0;
    std::wstring mapPath_;
    RouteOptions options_{1, 1};
    std::recursive_mutex lock_;
    std::vector<AvoidanceRecord> avoided_;
    bool open_ = false;
};

using RoutePlannerPtr = std::shared_ptr<RoutePlanner>;
// Empty when out of memory.
RoutePlannerPtr CreateRoutePlanner(six::IntfPtr<IRetrievalEngine> retrieval);
