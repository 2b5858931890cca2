/*
 * Carries the map commands' calls to the live map control, map view manager and GPS manager. The
 * target keeps no state of its own: each method looks its object up anew and holds it just for
 * that call, so two calls in a row can meet different objects. Actions fall away when their object
 * is missing, while queries answer 0.0 or false. MapViewTarget() hands out either the installed
 * target or one shared instance of the class below.
 */
#include "navmgmt/map/map_view_target.h"

#include "base/service_slot.h"
#include "navilib/map_control_impl.h"
#include "navilib/route_manager.h"
#include "navmgmt/frame/nav_access.h"
#include "navmgmt/map/map_view_manager.h"
#include "positioning/gps_position.h"

namespace {

class RealMapViewTarget final : public IMapViewTarget {
public:
    void Redraw() override
    {
        if (const auto map = Map())
            map->Redraw(false);
    }
    void SetStreetNames(bool on) override
    {
        if (const auto map = Map())
            map->SetStreetNames(on);
    }
    double GetScale() override
    {
        const auto map = Map();
        // 0.0 stands for a missing control. GuidanceMap compares this value with the automatic
        // zoom's limit, and 0.0 is not above a limit of 0.0, so with both objects missing no scale
        // is set.
        return map ? map->GetScale() : 0.0;
    }
    void SetScale(double resolution) override
    {
        if (const auto map = Map())
            map->SetScale(resolution);
    }
    void SetNightMode(bool night) override
    {
        if (const auto map = Map())
            map->SetNightMode(night);
    }
    bool IsNightMode() override
    {
        const auto map = Map();
        // Without a map control the answer is day, and CToggleDayNightCmd, which inverts it, then
        // goes on with night.
        return map && map->IsNightMode();
    }
    void SetOrientation(int32_t orientation) override
    {
        if (const auto map = Map())
            map->SetOrientation(orientation);
    }
    void SetAutoZoomMode(int32_t mode) override
    {
        if (const auto map = Map())
            map->SetAutoZoomMode(mode);
    }
    void EnableDrawingThread(bool on) override
    {
        if (const auto map = Map())
            map->EnableDrawingThread(on);
    }
    void Set3DView(bool on) override
    {
        if (const auto map = Map())
            map->Set3DView(on);
    }
    bool Is3DView() override
    {
        const auto map = Map();
        // A missing control reads as 2D, so a CToggle3DViewCmd without a flag then chooses 3D.
        return map && map->Is3DView();
    }
    void SetRoute(std::shared_ptr<IRouteManager> route) override
    {
        // The parameter is this method's own reference and is passed on by move; without a control
        // it is simply released on return.
        if (const auto map = Map())
            map->SetRoute(std::move(route));
    }
    void FitRouteIntoRect(bool wholeRoute, const Rect* rect) override
    {
        if (const auto map = Map())
            map->FitRouteIntoRect(wholeRoute, rect);
    }
    void ShowResultItem(TargetPtr item, int32_t mode) override
    {
        if (const auto map = Map())
            map->ShowResultItem(std::move(item), mode);
    }
    void SetCentre(const GeoPoint& centre) override
    {
        if (const auto map = Map())
            map->SetCentre(centre);
    }
    void SetViewRect(const Rect& rect) override
    {
        if (const auto map = Map())
            map->SetViewRect(rect);
    }

    // From here to GetAutoZoomScale the calls go to the map view manager, whose presence does not
    // depend on Map() finding a control.
    void ZoomIn() override
    {
        if (const auto manager = CMapViewManager::Instance())
            manager->ZoomIn();
    }
    void ZoomOut() override
    {
        if (const auto manager = CMapViewManager::Instance())
            manager->ZoomOut();
    }
    void ResumeDrawing(bool redraw) override
    {
        if (const auto manager = CMapViewManager::Instance())
            manager->ResumeDrawing(redraw);
    }
    bool GetRouteRect(Rect& out) override
    {
        const auto manager = CMapViewManager::Instance();
        // Without a manager the rectangle is left as the caller passed it, so read it only after
        // true.
        return manager && manager->GetRouteRect(out);
    }
    void SetLaneInfoShown(bool shown) override
    {
        if (const auto manager = CMapViewManager::Instance())
            manager->SetLaneInfoShown(shown);
    }
    void ApplyPositionArrowOffsets() override
    {
        if (const auto manager = CMapViewManager::Instance())
            manager->ApplyPositionArrowOffsets();
    }
    void RestoreLastVisibleArea() override
    {
        if (const auto manager = CMapViewManager::Instance())
            manager->RestoreLastVisibleArea();
    }
    void ApplyAutoZoomSettings() override
    {
        if (const auto manager = CMapViewManager::Instance())
            manager->ApplyAutoZoomSettings();
    }
    double GetAutoZoomScale() override
    {
        const auto manager = CMapViewManager::Instance();
        return manager ? manager->GetAutoZoomResolution() : 0.0;
    }

    bool HasValidFix() override
    {
        const six::RefCntPtr<NaviLibCoreImpl> core = navmgmt::Core();
        const six::RefCntPtr<GPSManagerImpl> gps = core ? core->GetGPSManager(true) : six::RefCntPtr<GPSManagerImpl>();
        if (!gps)
            return false;
        six::RefCntPtr<IGpsState> state;
        // The state comes back through the reference and may still be null, hence the check before
        // its fix class is read.
        static_cast<::IGPSManager&>(*gps).GetGpsState(state);
        // A missing core, GPS manager or state counts as no valid fix, which sends GuidanceMap to
        // the last visible area.
        return state && state->GetFixClass() == kGpsValidFix;
    }

private:
    // The core reference ends with this function; the returned pointer holds the control for as
    // long as the caller's variable lives.
    static std::shared_ptr<MapControlImpl> Map()
    {
        const six::RefCntPtr<NaviLibCoreImpl> core = navmgmt::Core();
        return core ? core->GetWholeMapControl(true) : nullptr;
    }
};

} // namespace

namespace navmgmt {

std::shared_ptr<IMapViewTarget> MapViewTarget()
{
    // The slot is asked on every call, so a newly installed target serves the next command, while
    // a command already running keeps the one it fetched.
    if (std::shared_ptr<IMapViewTarget> installed = ServiceSlot<IMapViewTarget>::Get())
        return installed;
    // Built on the first call that finds the slot empty; the language makes this initialisation
    // happen once even with several threads.
    static const std::shared_ptr<IMapViewTarget> real = std::make_shared<RealMapViewTarget>();
    return real;
}

} // namespace navmgmt
