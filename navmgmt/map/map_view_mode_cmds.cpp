#include "navmgmt/map/map_view_mode_cmds.h"

#include <algorithm>
#include <memory>

#include "appcore/dialog_history.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "navilib/routing_impl.h"
#include "navmgmt/frame/nav_access.h"
#include "navmgmt/map/map_view_cmds.h"
#include "navmgmt/map/map_view_target.h"
#include "platform/device_services.h"

namespace {

constexpr wchar_t kStandardView[] = L"/Settings/Display/StandardView";
constexpr wchar_t kOrientation[] = L"/Settings/Map/Orientation";
constexpr wchar_t kStreetNames2D[] = L"/Settings/Display/StreetNames2D";
constexpr wchar_t kStreetNames3D[] = L"/Settings/Display/StreetNames3D";
constexpr wchar_t kLaneInfo[] = L"/Settings/Display/LaneInfo";
constexpr wchar_t kSpeedDependent[] = L"/Settings/Sound/SpeedDependent";
constexpr wchar_t kZoomFactor[] = L"/Settings/AutoZoom/ZoomFactor";
constexpr wchar_t kBrightnessDay[] = L"/Settings/Display/BrightnessDay";
constexpr wchar_t kBrightnessNight[] = L"/Settings/Display/BrightnessNight";

constexpr int32_t kNorthUp = 1;
constexpr int32_t kDirectionOfTravel = 2;
constexpr int32_t kNoAutoZoom = 0;

// The user settings document; the default when the key is missing or unreadable.
bool UserBool(const wchar_t* key, bool fallback)
{
    bool value = fallback;
    if (const six::RefCntPtr<CSettingsManager> settings = navmgmt::Settings())
        if (!settings->GetBool(kSettingsUser, key, value))
            value = fallback;
    return value;
}

int32_t UserInt(const wchar_t* key, int32_t fallback)
{
    int32_t value = fallback;
    if (const six::RefCntPtr<CSettingsManager> settings = navmgmt::Settings())
        if (!settings->GetInt(kSettingsUser, key, value))
            value = fallback;
    return value;
}

bool GuidanceActive()
{
    const six::RefCntPtr<NaviLibCoreImpl> core = navmgmt::Core();
    const std::shared_ptr<IRouting> routing = core ? core->GetWholeRouting(true) : nullptr;
    return routing && routing->IsGuidanceActive();
}

// A missing key reads 2: any value but 1 is the direction of travel.
int32_t Orientation2D()
{
    return UserInt(kOrientation, kDirectionOfTravel) == kNorthUp ? kNorthUp : kDirectionOfTravel;
}

// In 3D the automatic zoom always runs with the view's table; in 2D the zoom factor chooses.
int32_t AutoZoomMode(bool threeD)
{
    return threeD || UserBool(kZoomFactor, true) ? 2 : 1;
}

// Orientation and street names of the 2D or 3D map.
void ApplyViewKind(IMapViewTarget& map, bool threeD)
{
    map.SetOrientation(threeD ? kDirectionOfTravel : Orientation2D());
    map.SetStreetNames(UserBool(threeD ? kStreetNames3D : kStreetNames2D, false));
}

void GuidanceMap(IMapViewTarget& map)
{
    const bool threeD = UserBool(kStandardView, false);
    map.Set3DView(threeD);
    ApplyViewKind(map, threeD);
    map.SetLaneInfoShown(GuidanceActive() && UserBool(kLaneInfo, true));
    if (const std::shared_ptr<AppFunctionalityImpl> speech = navmgmt::AppFunctionality())
        speech->SetSpeedDependentVolume(UserInt(kSpeedDependent, 0) != 0);
    map.ApplyPositionArrowOffsets();
    if (!map.HasValidFix()) {
        map.RestoreLastVisibleArea();
        // The stored area may be zoomed out beyond what the 3D view's automatic zoom shows.
        const double limit = map.GetAutoZoomScale();
        if (threeD && map.GetScale() > limit) {
            map.SetScale(limit);
            map.SetOrientation(kDirectionOfTravel);
        }
    }
    map.SetAutoZoomMode(AutoZoomMode(threeD));
    map.EnableDrawingThread(true);
    map.Redraw();
    SetRouteRequestState(kGuidanceMapMode);
}

void PlainMap(IMapViewTarget& map)
{
    // While guidance runs the drawing thread keeps the position arrow moving.
    if (!GuidanceActive())
        map.EnableDrawingThread(false);
    map.SetOrientation(kNorthUp);
    map.SetAutoZoomMode(kNoAutoZoom);
    map.Set3DView(false);
    map.SetStreetNames(UserBool(kStreetNames2D, false));
    map.SetLaneInfoShown(false);
    map.Redraw();
    SetRouteRequestState(kPlainMapMode);
    const std::shared_ptr<CNavSessionState> session = navmgmt::Session();
    if (session && session->IsJunctionViewShown() && !session->IsJunctionViewDismissed())
        if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
            handler->AddCommand(new CSetJunctionViewHiddenCmd(true));
}

void RouteMap(IMapViewTarget& map)
{
    map.SetOrientation(kNorthUp);
    map.SetAutoZoomMode(kNoAutoZoom);
    map.Set3DView(false);
    map.EnableDrawingThread(false);
    map.SetLaneInfoShown(false);
    SetRouteRequestState(kRouteMapMode);
}

} // namespace

void CSetMapViewModeCmd::Execute()
{
    const std::shared_ptr<IMapViewTarget> map = navmgmt::MapViewTarget();
    switch (m_mode) {
    case kGuidanceMapMode:
        GuidanceMap(*map);
        break;
    case kPlainMapMode:
        PlainMap(*map);
        break;
    case kRouteMapMode:
        RouteMap(*map);
        break;
    default:
        break;
    }
}

void CToggle3DViewCmd::Execute()
{
    const std::shared_ptr<IMapViewTarget> map = navmgmt::MapViewTarget();
    const bool threeD = m_explicit ? m_3D != 0 : !map->Is3DView();
    if (const six::RefCntPtr<CSettingsManager> settings = navmgmt::Settings())
        settings->SetString(kSettingsUser, kStandardView, threeD ? L"1" : L"0");
    ApplyViewKind(*map, threeD);
    map->ApplyAutoZoomSettings();
    map->SetAutoZoomMode(AutoZoomMode(threeD));
    map->Set3DView(threeD);
    map->Redraw();
}

void CToggleDayNightCmd::Execute()
{
    const std::shared_ptr<IMapViewTarget> map = navmgmt::MapViewTarget();
    const bool night = !map->IsNightMode();
    map->SetNightMode(night);
    // A level outside 0 to 8 is a damaged setting: kept within the scale, since a negative or
    // huge product has no unsigned value.
    const int32_t level = std::clamp(UserInt(night ? kBrightnessNight : kBrightnessDay, 8), 0, 8);
    // Levels 0 to 8 onto 0 to 100 per cent, cut as the device does: 3 gives 37.
    const auto percent = static_cast<uint32_t>(static_cast<float>(level) * 12.5f);
    plat::GetDeviceServices().SetBrightness(percent, 100);
    map->Redraw();
}
