#pragma once
// The result list of POIs ahead of the vehicle along the calculated route: it finds the
// vehicle's link on the route, measures what is left of it and lets its worker walk the rest.
// A recalculation announced on the route's pre-recalculation list aborts the walk.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/listener_list.h"
#include "platform/sync.h"
#include "poi/poi_along_route.h"
#include "poi/result_list.h"

// The current route plan: its status (8: usable) and a cursor at its first item that shares
// the route with the plan.
class IPoiRouteSource {
public:
    virtual ~IPoiRouteSource() = default;
    // False when there is no route.
    virtual bool GetRoute(uint32_t& status, RouteItemSequencePtr& cursor) = 0;
};

// Where the vehicle is: its position and the map link it is matched to (false: none).
class IVehicleOnRoad {
public:
    virtual ~IVehicleOnRoad() = default;
    virtual void GetCurrentPosition(GeoPoint& position, bool& matched, uint32_t& linkId) = 0;
};

// The index of the polyline segment nearest to the point (0: the first vertex itself).
int32_t NearestPolylineSegment(const GeoPoint& point, const std::vector<GeoPoint>& points);
// Metres from the point's foot on its nearest segment to the polyline's end.
double RemainingPolylineLength(const GeoPoint& point, const std::vector<GeoPoint>& points);

class POIAlongRouteSearchImpl : public ResultListImpl, public ListenerTarget {
public:
    // recalculation: the slot announcing a route recalculation (may be null).
    POIAlongRouteSearchImpl(std::shared_ptr<IPoiRouteSource> route, std::shared_ptr<IVehicleOnRoad> vehicle,
                            ListenerSlot* recalculation, int32_t wideWidth, int32_t normalWidth,
                            const std::vector<ResultItemPtr>& categories, int32_t perCategory);
    POIAlongRouteSearchImpl(const POIAlongRouteSearchImpl& other);
    ~POIAlongRouteSearchImpl() override;

    void GetFirst(ResultItemPtr& out) override;
    void GetNext(ResultItemPtr& out) override;
    bool IsSearchable() override { return CanSearch(); }
    six::RefCntPtr<IResultList> Clone() const override;

    bool CanSearch();
    void Reset();
    // A recalculation starts: ends the worker's walk and waits for a route walk of GetFirst.
    void OnPreRecalcRoute(uint32_t);

private:
    bool Recalculating() const { return worker_.AbortCount() != abortCountAtBegin_; }

    std::shared_ptr<IPoiRouteSource> route_;
    std::shared_ptr<IVehicleOnRoad> vehicle_;
    ListenerSlot* recalculation_;
    int32_t wideWidth_;
    int32_t normalWidth_;
    std::vector<ResultItemPtr> categories_;
    POIAlongRouteWorker worker_;
    CountedMutex walkLock_;
    uint32_t abortCountAtBegin_ = 0;
};

six::RefCntPtr<POIAlongRouteSearchImpl>
CreatePOIAlongRouteSearch(std::shared_ptr<IPoiRouteSource> route, std::shared_ptr<IVehicleOnRoad> vehicle,
                          ListenerSlot* recalculation, int32_t wideWidth, int32_t normalWidth,
                          const std::vector<ResultItemPtr>& categories, int32_t perCategory);
