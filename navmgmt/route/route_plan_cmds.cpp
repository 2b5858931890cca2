/*
 * Edits the session's route plan on user commands and passes each change on through
 * RefreshRoutePlan. The commands carry only numbers and follow-up pointers and look the plan up
 * when they run, so they work on whatever plan the session holds at that moment. A question is not
 * waited for: Ask hands a new command of the same class, with its mode or confirmed value 1, to
 * the yes button, and that command makes the change. Home and position points carry a target kind
 * by which a stored route's points are recognised and filled in again on loading.
 */
#include "navmgmt/route/route_plan_cmds.h"

#include <memory>
#include <string>

#include "appcore/application_cmds.h"
#include "appcore/hub_event.h"
#include "appcore/message_box_style.h"
#include "appcore/post_command.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "navilib/map_control_impl.h"
#include "navilib/route_manager.h"
#include "navilib/route_storage.h"
#include "navilib/routing_impl.h"
#include "navmgmt/frame/interface_services.h"
#include "navmgmt/frame/nav_access.h"
#include "navmgmt/search/search_session_manager.h"
#include "navmgmt/frame/localised_text.h"

namespace {

constexpr int32_t kTextDeleteRoute = ui::TXT_DELETE_ROUTE;
constexpr int32_t kTextNoHome = ui::TXT_NO_GPS_POSITION;
constexpr int32_t kTextNoPosition = ui::TXT_NO_LAST_POSITION;
constexpr int32_t kTextUseLastPosition = ui::TXT_USE_MAP_CENTRE;
constexpr int32_t kTextRemovePoint = ui::TXT_REMOVE_ROUTE_POINT;
constexpr int32_t kTextStoredRouteNoHome = ui::TXT_NO_HOME;
constexpr int32_t kTextStoredRouteNoPosition = ui::TXT_NO_MAP_POSITION;
constexpr int32_t kTextStoredRouteUnreadable = ui::TXT_ROUTE_UNREADABLE;
constexpr int32_t kTextOk = ui::TXT_OK;
constexpr int32_t kTextYes = ui::TXT_YES;
constexpr int32_t kTextNo = ui::TXT_NO;
const INavRequesters::Flags kMessageFlags{{1, 0, 1}};

using navmgmt::Localised;

void Tell(int32_t text, int32_t iconKind)
{
    navmgmt::ShowMessage(Localised(text), iconKind, Localised(kTextOk), nullptr, kMessageFlags);
}

void Ask(const CTextString& message, CGUICommand* yes, CGUICommand* no)
{
    navmgmt::ShowQuestion(message, MessageBoxIcon::kWarning, Localised(kTextYes), yes, Localised(kTextNo), no,
                          kMessageFlags);
}

using appcore::Post;

// Empty without a session and also when the session has no plan, so callers need only one test.
std::shared_ptr<IRouteManager> Plan()
{
    const std::shared_ptr<CNavSessionState> session = navmgmt::Session();
    return session ? session->GetRouteManager() : nullptr;
}

// The pair (0, 0) stands for no position; (0, 5) counts as known, since both coordinates must be
// zero.
bool IsUnknown(const GeoPoint& point)
{
    return point.x == 0 && point.y == 0;
}

// A new home point over the home favourite's chain; empty, after the message, without a home.
TargetPtr HomePoint(NaviLibCoreImpl& core, CNavSessionState& session)
{
    const TargetPtr home = session.GetHomeTarget();
    if (!home) {
        Tell(kTextNoHome, MessageBoxIcon::kWarning);
        return {};
    }
    TargetPtr point = ::CreateTarget(core.GetContext());
    if (!point)
        return {};
    // The kind marks the point as the home address: CLoadStoredRouteCmd looks for it and sets the
    // chain of the home that is valid at loading time.
    point->SetKind(kTargetByChainKeepName, nullptr);
    point->SetResultChain(home->GetResultChain(true));
    return point;
}

TargetPtr PositionPoint(NaviLibCoreImpl& core, const GeoPoint& position)
{
    TargetPtr point = ::CreateTarget(core.GetContext());
    if (point)
        point->SetKind(kTargetCurrentPosition, &position);
    return point;
}

} // namespace

namespace navmgmt {

// Without a core only the event is fired. The map gets the plan before the event, so a receiver
// that looks at the map finds the new plan there. Plan() may be empty, and the map is then handed
// an empty pointer.
void RefreshRoutePlan(bool liftBlocks)
{
    const six::RefCntPtr<NaviLibCoreImpl> core = Core();
    if (liftBlocks && core) {
        if (const std::shared_ptr<IRouting> routing = core->GetWholeRouting(true))
            routing->ClearAvoidances(false);
    }
    if (const std::shared_ptr<MapControlImpl> map = core ? core->GetWholeMapControl(true) : nullptr)
        map->SetRoutePlan(Plan());
    FireEvent(HubEvent::RoutePlan);
}

} // namespace navmgmt

void CDeleteRouteCmd::Execute()
{
    if (m_mode != 0 && m_mode != 1)
        return;
    const std::shared_ptr<IRouteManager> plan = Plan();
    // A plan of one point or none is cleared without a question, even in mode 0. The command
    // behind the yes button has mode 1 and so passes this test.
    if (m_mode == 0 && plan && plan->GetCount() > 1) {
        // Declining drops the follow-up, so nothing it would have done happens.
        Ask(Localised(kTextDeleteRoute), new CDeleteRouteCmd(1, m_next),
            m_next ? new CRemoveCommandCmd(m_next) : nullptr);
        return;
    }
    if (plan) {
        plan->Clear();
        navmgmt::RefreshRoutePlan(false);
    }
    // Reached without a plan too: the follow-up does not depend on there having been something to
    // clear.
    Post(m_next);
}

void CRoutePlanActionCmd::Execute()
{
    const six::RefCntPtr<NaviLibCoreImpl> core = navmgmt::Core();
    const std::shared_ptr<CNavSessionState> session = navmgmt::Session();
    const std::shared_ptr<IRouteManager> plan = session ? session->GetRouteManager() : nullptr;
    if (!core || !plan)
        return;
    TargetPtr point;
    if (m_source == kRoutePointPosition)
        point = PositionPoint(*core, session->GetLastGpsPosition());
    else if (m_source == kRoutePointHome)
        point = HomePoint(*core, *session);
    // Nothing to report here: HomePoint has already told the user about a missing home. An unknown
    // source also ends here, with the plan untouched.
    if (!point)
        return;
    // The two relative places are worked out from the current index: with 2, after next gives 3
    // and before next gives 2. Other values, kRoutePlaceAppend among them, reach Insert unchanged.
    int32_t index = m_place;
    if (m_place == kRoutePlaceAfterNext)
        index = plan->GetCurrentIndex() + 1;
    else if (m_place == kRoutePlaceBeforeNext)
        index = plan->GetCurrentIndex();
    plan->Insert(point->Clone(), index);
    navmgmt::RefreshRoutePlan(true);
}

void CReplaceRoutePointCmd::Execute()
{
    const six::RefCntPtr<NaviLibCoreImpl> core = navmgmt::Core();
    const std::shared_ptr<CNavSessionState> session = navmgmt::Session();
    const std::shared_ptr<IRouteManager> plan = session ? session->GetRouteManager() : nullptr;
    // An index equal to the count is let through and means a new last point. The test is repeated
    // when the confirmed command runs, as the plan may have become shorter while the question was
    // open.
    if (!core || !plan || plan->GetCount() < m_index)
        return;
    TargetPtr point;
    if (m_source == kRoutePointHome) {
        point = HomePoint(*core, *session);
    } else if (m_source == kRoutePointPosition) {
        const GpsPositionPtr current = session->GetPosition();
        const bool fix = current && current->GetFixClass() == kGpsValidFix;
        const GeoPoint last = session->GetLastGpsPosition();
        // The fix only decides whether to ask; the coordinates are those of the last GPS position
        // in either case. With a fix or the user's consent the point is made at once, otherwise a
        // known last position leads to the question.
        if (m_confirmed == 1 || fix) {
            point = PositionPoint(*core, last);
        } else if (IsUnknown(last)) {
            Tell(kTextNoPosition, MessageBoxIcon::kInformation);
        } else {
            Ask(Localised(kTextNoPosition) + Localised(kTextUseLastPosition),
                new CReplaceRoutePointCmd(m_index, m_source, 1), nullptr);
        }
    }
    // Also the way out after a question or message, so the old point stays in the plan until there
    // is a new one to put in its place.
    if (!point)
        return;
    // With 3 points, index 1 removes that point and inserts the new one at 1, while index 3
    // removes nothing and adds a fourth. Removal has to come first: after the insertion, m_index
    // would name the new point.
    if (m_index < plan->GetCount())
        plan->RemoveAt(m_index, true);
    plan->Insert(point, m_index);
    navmgmt::RefreshRoutePlan(true);
}

void CMoveRoutePointCmd::Execute()
{
    if (const std::shared_ptr<IRouteManager> plan = Plan())
        plan->Move(m_index, m_offset);
    // Runs without a plan as well; the avoidances are kept, unlike after an insertion or
    // replacement.
    navmgmt::RefreshRoutePlan(false);
}

void CRemoveRoutePointCmd::Execute()
{
    if (m_confirmed == 0) {
        Ask(Localised(kTextRemovePoint), new CRemoveRoutePointCmd(m_index, 1), nullptr);
    } else if (m_confirmed == 1) {
        const std::shared_ptr<IRouteManager> plan = Plan();
        if (!plan)
            return;
        plan->RemoveAt(m_index, true);
        // Lifted here and not through the refresh below, because that call is shared with the
        // branch that only asks, where the avoidances must stay.
        if (const six::RefCntPtr<NaviLibCoreImpl> core = navmgmt::Core())
            if (const std::shared_ptr<IRouting> routing = core->GetWholeRouting(true))
                routing->ClearAvoidances(false);
    }
    navmgmt::RefreshRoutePlan(false);
}

void CLoadStoredRouteCmd::Execute()
{
    const six::RefCntPtr<CSearchSessionManager> manager = CSearchSessionManager::Instance();
    if (!manager)
        return;
    const int32_t index = manager->GetSelectedIndex();
    // The choice is used up before anything can fail, so a second run without a new selection does
    // nothing. The index is 1-based: a selection of 3 loads storage entry 2.
    manager->SetSelectedIndex(0);
    if (index == 0)
        return;
    const std::shared_ptr<IRouteStorage> storage = manager->GetRouteStorage();
    std::shared_ptr<IRouteManager> loaded;
    TargetPtr failed;
    if (storage)
        storage->LoadRoute(loaded, index - 1, failed);
    const std::shared_ptr<CNavSessionState> session = navmgmt::Session();
    if (!loaded) {
        Tell(kTextStoredRouteUnreadable, MessageBoxIcon::kInformation);
    } else if (session) {
        // The session and this function now share one plan object. The Clear calls below therefore
        // empty the session's plan too, and their returns skip both the refresh and the follow-up.
        session->SetRouteManager(loaded);
        const GeoPoint last = session->GetLastGpsPosition();
        for (int32_t i = 0; i < loaded->GetCount(); ++i) {
            TargetPtr point;
            loaded->GetAt(point, i);
            if (!point)
                continue;
            if (point->GetKind() == kTargetByChainKeepName) {
                const TargetPtr home = session->GetHomeTarget();
                if (!home) {
                    Tell(kTextStoredRouteNoHome, MessageBoxIcon::kInformation);
                    loaded->Clear();
                    return;
                }
                point->SetResultChain(home->GetResultChain(true));
            } else if (point->GetKind() == kTargetCurrentPosition) {
                if (IsUnknown(last)) {
                    Tell(kTextStoredRouteNoPosition, MessageBoxIcon::kInformation);
                    loaded->Clear();
                    return;
                }
                // The position kept with the route is replaced by the last known one, so the route
                // starts from where the user is now rather than where it was stored.
                point->SetKind(kTargetCurrentPosition, &last);
            }
        }
        // Comes after the loop so that the map is handed the plan with its home and position
        // points filled in.
        navmgmt::RefreshRoutePlan(true);
    }
    // One run only: removed again at once, the handler deletes it after its Do.
    if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance(); handler && m_next) {
        handler->AddCommand(m_next);
        handler->RemoveCommand(m_next);
    }
}
