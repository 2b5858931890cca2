/*
 * Serves the event hub's questions about the map from a stateless object in a service slot, which
 * looks up the map view manager on each call.
 */
#include "navmgmt/map/hub_map_view_source.h"

#include <memory>
#include <vector>

#include "appcore/hub_map_view.h"
#include "base/service_slot.h"
#include "navmgmt/map/map_view_manager.h"

namespace {

class HubMapViewSource : public IHubMapView {
public:
    std::vector<double> GetZoomSteps() override
    {
        std::vector<double> steps;
        // The counted reference lives as long as the if statement, so the manager cannot go away
        // while it fills the steps.
        if (six::RefCntPtr<CMapViewManager> manager = CMapViewManager::Instance())
            manager->GetZoomSteps(steps);
        return steps;
    }
    IntPoint GetViewCentre() override
    {
        if (six::RefCntPtr<CMapViewManager> manager = CMapViewManager::Instance())
            return manager->GetViewCentre();
        return IntPoint{};
    }
};

} // namespace

namespace navmgmt {

void InstallHubMapViewSource()
{
    ServiceSlot<IHubMapView>::InstallObject(std::make_shared<HubMapViewSource>());
}

} // namespace navmgmt
