/*
 * Feeds the POI search along the route: one source hands out the current leg's route, the other
 * the vehicle's matched position.
 */
#include "navilib/poi_route_sources.h"

#include "navilib/route_manager.h"
#include "navilib/target.h"
#include "positioning/gps_manager.h"

bool RoutePlanPoiSource::GetRoute(uint32_t& status, RouteItemSequencePtr& cursor)
{
    TargetPtr next;
    if (!plan_ || !plan_->GetCurrentDestination(next) || !next)
        return false;
    const RouteResult result = next->GetRouteResult();
    if (!result.route)
        return false;
    // Both outputs are written only past the checks above; on false the caller's values stay.
    status = static_cast<uint32_t>(result.status);
    // The search walks a fresh sequence of its own from this one's start.
    cursor = result.route;
    return true;
}

void GpsVehicleOnRoad::GetCurrentPosition(GeoPoint& position, bool& matched, uint32_t& linkId)
{
    // Without a GPS manager only this flag is written. An unmatched position gives linkId
    // 0xFFFFFFFF, so test matched first.
    matched = false;
    if (!gps_)
        return;
    PositionInfo info;
    gps_->GetCurrentPosition(info);
    position = info.matchedPosition;
    matched = info.linkNumber != -1;
    linkId = static_cast<uint32_t>(info.linkNumber);
}
