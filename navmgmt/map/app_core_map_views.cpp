/*
 * Answers the route jobs by forwarding to the process-wide map view manager, through a stateless
 * object put into a service slot.
 */
#include "navmgmt/map/app_core_map_views.h"

#include <memory>

#include "appcore/app_core_services.h"
#include "base/service_slot.h"
#include "navmgmt/map/map_view_manager.h"

namespace {

class AppCoreMapViews : public IAppCoreMapViews {
public:
    IRouteCalculationDrawer* GetRouteCalculationDrawer() override
    {
        // The manager owns the drawer and outlives the jobs that draw with it.
        six::RefCntPtr<CMapViewManager> manager = CMapViewManager::Instance();
        return manager ? manager->GetRouteCalculationDrawer() : nullptr;
    }
    bool GetRouteRect(Rect& out) override
    {
        // Without a manager the rectangle is left as the caller passed it, so it may be read only
        // after a true result.
        six::RefCntPtr<CMapViewManager> manager = CMapViewManager::Instance();
        return manager && manager->GetRouteRect(out);
    }
};

} // namespace

namespace navmgmt {

void InstallAppCoreMapViews()
{
    ServiceSlot<IAppCoreMapViews>::InstallObject(std::make_shared<AppCoreMapViews>());
}

} // namespace navmgmt
