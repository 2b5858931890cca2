/*
 * Supplies the map screen with its state: route and guidance flags, pending traffic messages, the
 * target picked on the map, GPS and junction view states, and demo frames. The formatters read the
 * session, the core and the managers again on each call. Most return true and express missing
 * objects as fallback values; the traffic message and demo frame formatters return false when they
 * have nothing to deliver. The two commands at the end release the demo player's bitmaps and hand
 * edited options to the current settings category.
 */
#include "navmgmt/mapscreen/map_state_formatters.h"

#include <cstdio>
#include <string>

#include "appcore/hub_event.h"
#include "appcore/nav_app_core.h"
#include "appcore/session_cmds.h"
#include "appcore/settings_category.h"
#include "appcore/target_formatter.h"
#include "base/demo_player.h"
#include "mapdata/map_object.h"
#include "navilib/route_manager.h"
#include "navmgmt/frame/nav_access.h"
#include "navmgmt/route/map_point_target.h"
#include "navmgmt/tmc/sign_post.h"
#include "poi/result_item.h"

using namespace navmgmt;

namespace navmgmt {

// One usable result is enough, so true does not mean that every target in the plan has a route.
// The walk stops at the first hit; an empty plan gives false.
bool HasCalculatedRoute(IRouteManager& plan)
{
    const int32_t count = plan.GetCount();
    for (int32_t i = 0; i < count; ++i) {
        TargetPtr target;
        plan.GetAt(target, i);
        if (target && target->GetRouteResult().status == kRouteStatusUsable)
            return true;
    }
    return false;
}

} // namespace navmgmt

namespace {

// A message's decision while the route does not pass it.
constexpr int32_t kTmcOffRoute = 2;

} // namespace

bool CMapStatusFormatter::GetData(MapStatusData& out)
{
    const std::shared_ptr<CNavSessionState> session = Session();
    const six::RefCntPtr<NaviLibCoreImpl> core = Core();
    const bool calculating = session && session->IsCalculating();
    const std::shared_ptr<IRouteManager> plan = session ? session->GetRouteManager() : nullptr;
    const six::RefCntPtr<ICoreRouting> routing = core ? core->GetRouting(true) : six::RefCntPtr<ICoreRouting>();
    const bool guidance = routing && routing->IsGuidanceActive();
    // A plan with length is not offered while a calculation runs, because its route may be about
    // to change.
    out.routeAvailable = plan && plan->GetTotalLength() > 0 && !calculating;
    out.guidanceActive = guidance;
    // Store the route is offered by this flag: without a calculated route there is none to store.
    out.guidanceWithRoute = guidance && plan && HasCalculatedRoute(*plan);
    // During a recalculation under guidance, guidanceActive stays set while this flag drops.
    out.guidanceIdle = guidance && !calculating;
    const six::RefCntPtr<GPSManagerImpl> gps = core ? core->GetGPSManager(true) : six::RefCntPtr<GPSManagerImpl>();
    // Also false without a GPS manager, so false alone does not mean that a simulation is running.
    out.liveGps = gps && !gps->IsSimulating();
    int32_t status = 0;
    int32_t count = 0;
    if (const std::shared_ptr<ITmcManager> tmc = TmcManager())
        tmc->GetStatus(status, count);
    out.tmcReceiver = status != 0;
    out.always = 1;
    return true;
}

// Each call takes messages off the application's pending queue, so an id is delivered once and
// calling again moves on to the next.
bool CManualCollisionFormatter::GetData(uint32_t& messageId)
{
    const std::shared_ptr<CNavAppCore> app = CNavAppCore::Instance();
    if (!app)
        return false;
    const std::shared_ptr<ITmcManager> tmc = TmcManager();
    // A message the route no longer passes asks nothing: on a busy machine the car could reach
    // the stop before the question came up, and the popup then offered only Undo and Close. A
    // route calculated again reports the messages still on it afresh.
    for (int32_t id = 0; app->PopPendingTmcMessage(id);) {
        const TmcMessageInfoPtr message = tmc ? tmc->GetMessage(id) : nullptr;
        // Only a message known to be off the route is dropped; an id whose message cannot be
        // looked up is still delivered. With 5 off the route and 7 on it, 5 is discarded, 7 is
        // returned and whatever follows stays queued.
        if (message && message->decision == kTmcOffRoute)
            continue;
        messageId = static_cast<uint32_t>(id);
        return true;
    }
    return false;
}

bool COnMapTargetFormatter::GetData(OnMapTargetData& out)
{
    Describe(MapPointTarget(), out);
    return true;
}

void COnMapTargetFormatter::Describe(const TargetPtr& target, OnMapTargetData& out)
{
    // Every field is reset first, so a missing or invalid target leaves a hidden, empty record and
    // no text from the previous one.
    out.hidden = 1;
    out.coordinates = CTextString(L"");
    out.name = CTextString(L"");
    out.valid = 0;
    if (!target || !target->IsValid())
        return;
    out.hidden = 0;
    out.valid = 1;
    GeoPoint point;
    target->GetPosition(point);
    // Format 0, also the value without a settings store, prints plain decimal numbers; any other
    // value uses the formatted coordinate text.
    int32_t format = 0;
    if (const six::RefCntPtr<CSettingsManager> store = Settings())
        store->GetInt(kSettingsUser, L"/Settings/CoordinatesFormat", format);
    if (format != 0) {
        CTextString longitude;
        CTextString latitude;
        FormatCoordinateText(point.x, point.y, longitude, latitude);
        out.coordinates = longitude + " / " + latitude;
    } else {
        // Nothing sets a locale, so "%f" prints the "C" locale's decimal point.
        char buffer[128];
        // Longitude comes first, as in the other branch: x 8.5 and y 47.25 give "8.500000 /
        // 47.250000".
        std::snprintf(buffer, sizeof(buffer), "%f / %f", static_cast<double>(point.x), static_cast<double>(point.y));
        out.coordinates = CTextString(buffer);
    }
    // The order is the preference: the position's text wins over the POI's and that over the
    // city's. Null and empty texts are passed over, and the name stays empty if all three are.
    for (const int32_t type : {kResultPosition, kResultPoi, kResultCity}) {
        const wchar_t* name = target->GetElementText(type);
        if (name && *name) {
            out.name = CTextString(name);
            break;
        }
    }
}

bool CCentreGpsFormatter::GetData(uint8_t& out)
{
    const std::shared_ptr<CNavSessionState> session = Session();
    const GpsPositionPtr position = session ? session->GetPosition() : GpsPositionPtr();
    // The flag is 1 when there is no valid fix, which includes a missing session or position.
    out = !position || position->GetFixClass() != kGpsValidFix;
    return true;
}

bool CJunctionViewStateFormatter::GetData(uint8_t& out)
{
    const std::shared_ptr<CNavSessionState> session = Session();
    out = session && session->IsJunctionViewShown();
    return true;
}

bool CCalculationStateFormatter::GetData(uint8_t& out)
{
    const std::shared_ptr<CNavSessionState> session = Session();
    out = session && session->IsCalculating();
    return true;
}

bool CDemoPlayerFrameFormatter::GetData(DemoFrameData& out)
{
    // The player stops the speech and speaks the frame's sound itself.
    DemoPlayer* player = CDemoPlayer::Instance();
    uintptr_t picture = 0;
    int32_t frameTime = 0;
    // The record is written only once a frame was obtained; on false it keeps its earlier content.
    if (!player || !player->NextFrame(picture, frameTime))
        return false;
    out.frameTime = frameTime;
    out.picture = picture;
    return true;
}

void CStopDemoPlayerCmd::Execute()
{
    if (DemoPlayer* player = CDemoPlayer::Instance())
        player->ReleaseBitmaps();
}

void CApplySettingsOptionsCmd::Execute()
{
    const six::RefCntPtr<CSettingsManager> store = Settings();
    const six::RefCntPtr<ISettingsCategory> current =
        store ? store->GetCurrentCategory() : six::RefCntPtr<ISettingsCategory>();
    // A dynamic_cast of null gives null, so a missing store, no current category and a category of
    // another type all end at the one check below. The smart pointer above keeps its reference
    // while this raw pointer is in use.
    auto* category = dynamic_cast<SettingsCategory*>(current.Get());
    if (!category)
        return;
    category->TakeOptions(m_options);
    // Fired after the options are handed over, so that whoever handles the event finds the
    // category already updated.
    FireEvent(HubEvent::SettingsCategory);
}
