#pragma once
// What the POI search along the route reads of the core: the route plan's calculated route
// and where the vehicle is on its road, each asked anew on every call so the search always
// walks the plan and the position of the moment.
#include <memory>

#include "base/ref_cnt_ptr.h"
#include "poi/poi_along_route_search.h"

class IRouteManager;
class GPSManagerImpl;

// The route of the plan's first unreached point: the leg the vehicle drives now. No such
// point, or one without a route: no route.
class RoutePlanPoiSource : public IPoiRouteSource {
public:
    explicit RoutePlanPoiSource(std::shared_ptr<IRouteManager> plan) : plan_(std::move(plan)) {}
    bool GetRoute(uint32_t& status, RouteItemSequencePtr& cursor) override;

private:
    std::shared_ptr<IRouteManager> plan_;
};

// The GPS manager's latest position: the point on the matched link, else the GPS point.
class GpsVehicleOnRoad : public IVehicleOnRoad {
public:
    explicit GpsVehicleOnRoad(six::RefCntPtr<GPSManagerImpl> gps) : gps_(std::move(gps)) {}
    void GetCurrentPosition(GeoPoint& position, bool& matched, uint32_t& linkId) override;

private:
    six::RefCntPtr<GPSManagerImpl> gps_;
};
