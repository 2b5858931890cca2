/*
 * Turns the session, the navigation core and the settings into plain records of flags and numbers
 * for the interface. The two dialog formatters clear their record first and then overwrite what
 * they can read, so a service that is absent leaves the cleared value or counts as "no". They
 * share the small helpers in the unnamed namespace, which fold every null check into one answer.
 * The two tour formatters write a single number and tolerate a null output pointer.
 */
#include "navmgmt/info/selection_state_formatters.h"

#include <memory>

#include "appcore/poi_info_texts.h"
#include "positioning/gps_manager.h"
#include "navilib/route_manager.h"
#include "navilib/route_storage.h"
#include "navilib/target_storage.h"
#include "navmgmt/frame/nav_access.h"
#include "navmgmt/frame/route_information.h"
#include "navmgmt/mapscreen/map_state_formatters.h"
#include "navmgmt/search/result_list_formatters.h"
#include "navmgmt/search/stored_route_search.h"
#include "navmgmt/tmc/sign_post.h"

namespace {

constexpr int32_t kValidFixClass = 2;
constexpr int32_t kExitBehaviourOnSelection = 2;
constexpr const wchar_t* kExitBehaviourKey = L"/Settings/ExitBehaviour/";

bool HasValidFix(CNavSessionState& session)
{
    const GpsPositionPtr position = session.GetPosition();
    return position && position->GetFixClass() == kValidFixClass;
}

bool NotEmpty(const std::shared_ptr<ITargetStorage>& storage)
{
    return storage && storage->GetCount() != 0;
}

int32_t RoutePointCount(CNavSessionState& session)
{
    const std::shared_ptr<IRouteManager> plan = session.GetRouteManager();
    return plan ? plan->GetCount() : 0;
}

bool IsReplaying()
{
    const six::RefCntPtr<NaviLibCoreImpl> core = navmgmt::Core();
    const six::RefCntPtr<GPSManagerImpl> gps = core ? core->GetGPSManager(true) : six::RefCntPtr<GPSManagerImpl>();
    return gps && gps->IsSimulating();
}

bool HasTmcReceiver()
{
    // Stays 0 without a TMC manager, which then reads as no receiver. The count is there only
    // because GetStatus asks for it.
    int32_t status = 0;
    int32_t count = 0;
    if (const std::shared_ptr<ITmcManager> tmc = navmgmt::TmcManager())
        tmc->GetStatus(status, count);
    return status != 0;
}

} // namespace

void CSingleClickDlgFormatter::GetData(SingleClickDlgData& out)
{
    // A reused record must not carry flags from the last call: without a session the whole block
    // below is skipped.
    out = SingleClickDlgData();
    if (const std::shared_ptr<CNavSessionState> session = navmgmt::Session()) {
        if (HasValidFix(*session)) {
            out.positionState = kPositionValidFix;
        } else {
            // Exactly (0, 0) stands for "no position so far"; one coordinate other than zero is
            // enough for a last known position.
            const GeoPoint last = session->GetLastGpsPosition();
            out.positionState = last.x == 0.0f && last.y == 0.0f ? kPositionNone : kPositionLastKnown;
        }
        out.homeSet = session->GetHomeTarget() ? 1 : 0;
        out.favouritesPresent = NotEmpty(session->GetFavorites());
        out.recentPresent = NotEmpty(session->GetRecentTargets());
        const int32_t points = RoutePointCount(*session);
        // One point gives severalRoutePoints 0 and routePlanNotEmpty 1; two points set both.
        out.severalRoutePoints = points > 1;
        out.severalRoutePointsCopy = out.severalRoutePoints;
        out.routePlanNotEmpty = points > 0;
        if (const std::shared_ptr<IRouteStorage> routes = session->GetRouteStorage()) {
            RouteFileListPtr list;
            routes->GetRouteList(list, nullptr, 1);
            out.storedRoutesAvailable = list ? 1 : 0;
        }
        const std::shared_ptr<IRouteManager> plan = session->GetRouteManager();
        out.routeCalculated = navmgmt::GetCurrentRoute(*session) || (plan && navmgmt::HasCalculatedRoute(*plan));
    }
    // These need no session, so they stand outside the block. Without a GPS manager nothing is
    // replaying and noGpsReplay is 1.
    out.noGpsReplay = !IsReplaying();
    out.tmcReceiver = HasTmcReceiver();
    out.always = 1;
}

bool CTargetSelectionFormatter::GetData(TargetSelectionData& out)
{
    out = TargetSelectionData();
    // Bytes 1 and 2 are not written here and keep the 0 of the reset.
    out.bytes[0] = navmgmt::MapNamesAddressPoints();
    // Bytes 3 and 4 have the opposite sense of tmcReceiver and noGpsReplay in the single-click
    // record.
    out.bytes[3] = !HasTmcReceiver();
    out.bytes[4] = IsReplaying();
    const std::shared_ptr<CNavSessionState> session = navmgmt::Session();
    const bool fix = session && HasValidFix(*session);
    if (session) {
        out.bytes[5] = session->GetHomeTarget() ? 1 : 0;
        out.bytes[6] = NotEmpty(session->GetFavorites());
        out.bytes[7] = NotEmpty(session->GetRecentTargets());
    }
    // A missing session counts as no fix, so both bytes are 1 then.
    out.bytes[8] = !fix;
    out.bytes[9] = !fix;
    int32_t exitBehaviour = 0;
    if (const six::RefCntPtr<CSettingsManager> settings = navmgmt::Settings())
        if (!settings->GetInt(kSettingsApplication, kExitBehaviourKey, exitBehaviour))
            exitBehaviour = 0;
    out.bytes[10] = exitBehaviour == kExitBehaviourOnSelection;
    return true;
}

void CRIVOTourCountFormatter::GetData(int32_t* count)
{
    if (!count)
        return;
    *count = 0;
    CPoiInfoTexts* texts = CPoiInfoTexts::Instance();
    if (const std::shared_ptr<IRouteStorage> tours = texts ? texts->GetTourStorage() : nullptr)
        *count = tours->GetCount();
}

void CRIVOOvermapRouteFormatter::GetData(int32_t* value)
{
    if (value)
        *value = static_cast<int32_t>(navmgmt::CurrentTargetExtPoiRoutes().size());
}
