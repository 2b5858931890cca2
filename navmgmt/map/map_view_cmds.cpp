/*
 * Carries out the map screen's commands on the shared map view target. Each command that changes
 * the map makes its change first and then calls Redraw itself. Session and routing are fetched at
 * execution time, not when the command is created, and either may be absent. Repeating the advice
 * works through routing, a posted command and hub events instead of touching the map.
 */
#include "navmgmt/map/map_view_cmds.h"

#include <memory>

#include "appcore/hub_event.h"
#include "appcore/message_box_style.h"
#include "appcore/post_command.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "navilib/route_manager.h"
#include "navilib/routing_impl.h"
#include "navmgmt/frame/interface_services.h"
#include "navmgmt/frame/nav_access.h"
#include "navmgmt/map/map_view_target.h"
#include "navmgmt/frame/localised_text.h"
#include "positioning/gps_position.h"

namespace {

constexpr int32_t kTextNoTarget = ui::TXT_NO_TARGET;
constexpr int32_t kTextOk = ui::TXT_OK;
const INavRequesters::Flags kMessageFlags{{1, 0, 1}};
// ShowResultItem's mode that accepts every element type.
constexpr int32_t kShowAnyElement = 6;

using navmgmt::Localised;

// Gives null without a core, so callers test the result before using it.
std::shared_ptr<IRouting> Routing()
{
    const six::RefCntPtr<NaviLibCoreImpl> core = navmgmt::Core();
    return core ? core->GetWholeRouting(true) : nullptr;
}

using appcore::Post;

} // namespace

void CZoomInMapCmd::Execute()
{
    const std::shared_ptr<IMapViewTarget> map = navmgmt::MapViewTarget();
    map->ZoomIn();
    map->Redraw();
}

void CZoomOutMapCmd::Execute()
{
    const std::shared_ptr<IMapViewTarget> map = navmgmt::MapViewTarget();
    map->ZoomOut();
    map->Redraw();
}

void CShowRouteOnMapCmd::Execute()
{
    const std::shared_ptr<IMapViewTarget> map = navmgmt::MapViewTarget();
    const std::shared_ptr<CNavSessionState> session = navmgmt::Session();
    // No plan: the map gets an empty route and fits whatever it holds.
    map->SetRoute(session ? session->GetRouteManager() : nullptr);
    const std::shared_ptr<IRouting> routing = Routing();
    const bool guidance = routing && routing->IsGuidanceActive();
    map->SetLaneInfoShown(false);
    Rect rect;
    // The route has to be set before this, since both the rectangle and the fit refer to it. The
    // rectangle is passed only if the map filled it; otherwise null goes in, not an unset one. It
    // is a local, so the pointer is good only during the call.
    map->FitRouteIntoRect(!guidance, map->GetRouteRect(rect) ? &rect : nullptr);
    map->Redraw();
}

void CCentreMapOnPositionCmd::Execute()
{
    const std::shared_ptr<CNavSessionState> session = navmgmt::Session();
    const GpsPositionPtr position = session ? session->GetPosition() : GpsPositionPtr();
    const GPSInfo* info = position ? position->GetGPSInfo() : nullptr;
    // Without position data the map keeps its centre and is not redrawn.
    if (!info)
        return;
    const std::shared_ptr<IMapViewTarget> map = navmgmt::MapViewTarget();
    // Longitude comes first and latitude second, as x and y.
    map->SetCentre({info->longitude, info->latitude});
    map->Redraw();
}

void CRepeatAdviceCmd::Execute()
{
    // The request does not depend on the session: without one the advice is still asked for, and
    // only the events below are left out.
    if (const std::shared_ptr<IRouting> routing = Routing())
        routing->RequestAdvicesAsync(true);
    const std::shared_ptr<CNavSessionState> session = navmgmt::Session();
    if (!session)
        return;
    // Applies only to a junction view that is shown but was dismissed. The posted command, with
    // false, takes back the dismissal, and the event announces the change. The return means that
    // the current road event is not fired as well.
    if (session->IsJunctionViewShown() && session->IsJunctionViewDismissed()) {
        Post(new CSetJunctionViewHiddenCmd(false));
        navmgmt::FireEvent(HubEvent::JunctionView);
        return;
    }
    // An object id of -1 marks that there is no road to announce, so no event is fired.
    if (session->GetCurrentRoad().objectId != -1)
        navmgmt::FireEvent(HubEvent::CurrentRoad);
}

void CShowTargetOnMapCmd::Execute()
{
    const std::shared_ptr<CNavSessionState> session = navmgmt::Session();
    const TargetPtr target = session ? session->GetTarget() : TargetPtr();
    // Without a target the user gets a warning and the map is neither changed nor redrawn.
    if (!target) {
        navmgmt::ShowMessage(Localised(kTextNoTarget), MessageBoxIcon::kWarning, Localised(kTextOk), nullptr,
                             kMessageFlags);
        return;
    }
    const std::shared_ptr<IMapViewTarget> map = navmgmt::MapViewTarget();
    // The map receives a clone, not the target object the session holds.
    map->ShowResultItem(target->Clone(), kShowAnyElement);
    map->Redraw();
}

void CSetMapViewRectCmd::Execute()
{
    const std::shared_ptr<IMapViewTarget> map = navmgmt::MapViewTarget();
    // The order is left, top, right, bottom; swapping members here would change the view without
    // any compile error.
    map->SetViewRect({m_left, m_top, m_right, m_bottom});
    map->Redraw();
}

void CResumeMapDrawingCmd::Execute()
{
    const std::shared_ptr<IMapViewTarget> map = navmgmt::MapViewTarget();
    map->ResumeDrawing(false);
    map->Redraw();
}

void CSetJunctionViewHiddenCmd::Execute()
{
    // Any nonzero value marks the junction view as dismissed, and 0 clears the mark, which is how
    // CRepeatAdviceCmd brings the view back. Without a session nothing happens.
    if (const std::shared_ptr<CNavSessionState> session = navmgmt::Session())
        session->SetJunctionViewDismissed(m_hidden != 0);
}
