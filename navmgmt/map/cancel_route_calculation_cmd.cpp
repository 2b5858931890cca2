/*
 * Passes a cancel request to the route calculation drawer, and does nothing without a manager or a
 * drawer.
 */
#include "navmgmt/map/cancel_route_calculation_cmd.h"

#include "navilib/route_calculation_drawer.h"
#include "navmgmt/map/map_view_manager.h"

void CCancelRouteCalculationCmd::Execute()
{
    const six::RefCntPtr<CMapViewManager> views = CMapViewManager::Instance();
    if (IRouteCalculationDrawer* drawer = views ? views->GetRouteCalculationDrawer() : nullptr)
        drawer->RequestCancel();
}
