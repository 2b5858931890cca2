/*
 * Finds the vehicle on the calculated route, measures the rest of its current link and hands a
 * route cursor with that distance to the worker, which supplies the results. GetFirst does this
 * preparation and GetNext only advances the worker, so GetFirst has to come first.
 * OnPreRecalcRoute raises the worker's abort count. Reset notes that count at the start, and a
 * difference from the noted value tells GetFirst and the worker to stop.
 */
#include "poi/poi_along_route_search.h"

#include <cmath>

#include "base/system.h"
#include "base/geo.h"

// Result i names the segment from points[i - 1] to points[i]. The comparison is strict, so the
// earliest of equally near segments wins, and 0 stays when no segment comes nearer than the first
// vertex.
int32_t NearestPolylineSegment(const GeoPoint& point, const std::vector<GeoPoint>& points)
{
    if (points.size() < 2)
        return 0;
    int32_t best = 0;
    float bestDistance = SquaredPointDistance(point, points[0]);
    for (size_t i = 1; i < points.size(); ++i) {
        GeoPoint foot;
        ClosestPointOnSegment(point, foot, points[i - 1], points[i]);
        const float distance = SquaredPointDistance(point, foot);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int32_t>(i);
        }
    }
    return best;
}

double RemainingPolylineLength(const GeoPoint& point, const std::vector<GeoPoint>& points)
{
    if (points.size() < 2)
        return 0.0;
    size_t i = static_cast<size_t>(NearestPolylineSegment(point, points));
    // Index 0 has no vertex before it, so the first segment, which starts at that vertex, is
    // measured instead.
    if (i == 0)
        i = 1;
    GeoPoint foot;
    ClosestPointOnSegment(point, foot, points[i - 1], points[i]);
    double length = GeoDistance(foot.x, foot.y, points[i].x, points[i].y);
    // Adds the whole segments after the partial one. With three vertices and the nearest segment
    // 2, nothing is added and only the stretch from the foot to points[2] counts.
    for (size_t k = i + 1; k < points.size(); ++k)
        length += GeoDistance(points[k - 1].x, points[k - 1].y, points[k].x, points[k].y);
    return length;
}

POIAlongRouteSearchImpl::POIAlongRouteSearchImpl(std::shared_ptr<IPoiRouteSource> route,
                                                 std::shared_ptr<IVehicleOnRoad> vehicle, ListenerSlot* recalculation,
                                                 int32_t wideWidth, int32_t normalWidth,
                                                 const std::vector<ResultItemPtr>& categories, int32_t perCategory)
    : ResultListImpl(L"", 0), route_(std::move(route)), vehicle_(std::move(vehicle)), recalculation_(recalculation),
      wideWidth_(wideWidth), normalWidth_(normalWidth), categories_(categories),
      worker_(wideWidth, normalWidth, categories, perCategory)
{}

// The copy gets an idle worker, its own lock and no listener connection; its own GetFirst connects
// it.
POIAlongRouteSearchImpl::POIAlongRouteSearchImpl(const POIAlongRouteSearchImpl& other)
    : ResultListImpl(other), ListenerTarget(), route_(other.route_), vehicle_(other.vehicle_),
      recalculation_(other.recalculation_), wideWidth_(other.wideWidth_), normalWidth_(other.normalWidth_),
      categories_(other.categories_), worker_(other.worker_)
{}

POIAlongRouteSearchImpl::~POIAlongRouteSearchImpl()
{
    // The announcement runs on another thread: no call of ours may outlive this part.
    DisconnectAll();
}

six::RefCntPtr<IResultList> POIAlongRouteSearchImpl::Clone() const
{
    return six::RefCntPtr<IResultList>(new POIAlongRouteSearchImpl(*this));
}

bool POIAlongRouteSearchImpl::CanSearch()
{
    if (!route_ || wideWidth_ == 0 || normalWidth_ == 0 || categories_.empty())
        return false;
    uint32_t status = 0;
    RouteItemSequencePtr cursor;
    return route_->GetRoute(status, cursor) && status == kRouteUsable;
}

void POIAlongRouteSearchImpl::Reset()
{
    ResetCounters();
    worker_.Reset();
    // Recalculating is cleared by taking the abort count now, so an abort from here on counts.
    abortCountAtBegin_ = worker_.AbortCount();
}

void POIAlongRouteSearchImpl::OnPreRecalcRoute(uint32_t)
{
    DebugTrace(L">>> POIAlongRouteSearchImpl::OnPreRecalcRoute() ");
    // The abort comes before the lock: it makes the loop in GetFirst stop, so the wait below is
    // short. In the other order the wait would last for the whole walk.
    worker_.Abort();
    MutexGuard wait(walkLock_);
    DebugTrace(L"<<< POIAlongRouteSearchImpl::OnPreRecalcRoute() ");
}

void POIAlongRouteSearchImpl::GetFirst(ResultItemPtr& out)
{
    out.Reset();
    Reset();
    if (!IsNaviLibOpen(Context()) || !route_)
        return;
    if (recalculation_) {
        // Disconnecting first keeps repeated GetFirst calls from adding up connections. It happens
        // before the route is read, so a recalculation announced during the walk is noticed.
        DisconnectListener(*recalculation_, this);
        ConnectListener(*recalculation_, this, &POIAlongRouteSearchImpl::OnPreRecalcRoute);
    }
    uint32_t status = 0;
    RouteItemSequencePtr cursor;
    if (!route_->GetRoute(status, cursor))
        return;
    uint32_t offset = 0;
    {
        MutexGuard walk(walkLock_);
        if (status != kRouteUsable || !cursor || !cursor->IsValid())
            return;
        cursor = cursor->CreateFromStart();
        if (!cursor || !cursor->IsValid())
            return;
        GeoPoint position;
        bool matched = false;
        uint32_t linkId = 0;
        if (vehicle_)
            vehicle_->GetCurrentPosition(position, matched, linkId);
        // An unmatched vehicle leaves the cursor at the route's start with offset 0. A matched
        // link that is not on the route runs the cursor to its end, and the result stays empty.
        if (matched) {
            while (cursor->IsValid() && cursor->Current().linkId != linkId && !Recalculating())
                cursor->Next();
            if (!Recalculating() && cursor->IsValid()) {
                // The rest of the vehicle's link is left out of the walk.
                const std::vector<GeoPoint> shape = cursor->Current().geometry;
                // The shape was copied because this step moves the cursor off the vehicle's link.
                // With 180.7 metres of that link left, the offset becomes 180.
                cursor->Next();
                offset = static_cast<uint32_t>(RemainingPolylineLength(position, shape));
            }
        }
        if (!cursor->IsValid())
            return;
    }
    if (Recalculating())
        return;
    // An abort after the check above is still caught, because Start compares with the count taken
    // in Reset.
    if (worker_.Start(Context(), cursor, offset, abortCountAtBegin_))
        out = worker_.Current();
}

void POIAlongRouteSearchImpl::GetNext(ResultItemPtr& out)
{
    out.Reset();
    if (worker_.IsValid() && worker_.Next())
        out = worker_.Current();
}

six::RefCntPtr<POIAlongRouteSearchImpl>
CreatePOIAlongRouteSearch(std::shared_ptr<IPoiRouteSource> route, std::shared_ptr<IVehicleOnRoad> vehicle,
                          ListenerSlot* recalculation, int32_t wideWidth, int32_t normalWidth,
                          const std::vector<ResultItemPtr>& categories, int32_t perCategory)
{
    return six::RefCntPtr<POIAlongRouteSearchImpl>(new POIAlongRouteSearchImpl(
        std::move(route), std::move(vehicle), recalculation, wideWidth, normalWidth, categories, perCategory));
}
