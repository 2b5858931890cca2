/*
 * Carries out the steps that history entries queue: services are looked up when Do runs, a missing
 * one skips the step, and each Do ends by taking its command out of the handler. The commands
 * share state through the search session and CNavSessionState, so posting order matters: the scope
 * mode is read at run time, and a later selection replaces an earlier one.
 */
#include "appcore/dialog_history_cmds.h"

#include "appcore/history_searches.h"
#include "appcore/history_services.h"
#include "appcore/nav_event_hub.h"
#include "appcore/nav_session_state.h"
#include "appcore/post_command.h"
#include "base/service_slot.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "navilib/map_control_impl.h"
#include "navilib/navilib_core_impl.h"
#include "navilib/route_manager.h"
#include "navilib/routing_impl.h"
#include "navilib/target.h"

namespace {

// Needs an existing command handler, since the pointer is dereferenced untested; the callers are
// commands inside their Do.
CGUICommandHandler& Handler()
{
    return *CGUICommandHandler::GetInstance();
}

using appcore::Post;

void Drop(CGUICommand* command)
{
    if (command)
        Handler().RemoveCommand(command);
}

std::shared_ptr<IHistorySearchSession> Search()
{
    return ServiceSlot<IHistorySearchSession>::Get();
}

TargetPtr CurrentTarget()
{
    std::shared_ptr<CNavSessionState> session = CNavSessionState::Instance();
    return session ? session->GetTarget() : TargetPtr();
}

} // namespace

void CShowHistoryEntryCmd::Do()
{
    // The lock fails once the entry is destroyed; Find also rules out an entry that was cut from
    // the history but is still held elsewhere.
    if (DialogHistoryEntryPtr entry = entry_.lock(); entry && CDialogHistory::Instance()->Find(entry.get()))
        entry->Show();
    Handler().RemoveCommand(this);
}

void CChooseOneOfTwoCmd::Do()
{
    // Each exchange empties the member as it passes the pointer on, so a second run of Do could
    // neither post nor drop the same command again.
    if (choice_ == 0) {
        Post(std::exchange(first_, nullptr));
        Drop(std::exchange(second_, nullptr));
    } else if (choice_ == 1) {
        Post(std::exchange(second_, nullptr));
        Drop(std::exchange(first_, nullptr));
    }
    Handler().RemoveCommand(this);
}

void CPrepareNearbySearchCmd::Do()
{
    // A kind outside 0 to 2 prepares nothing, yet the command still leaves the handler.
    if (kind_ >= 0 && kind_ <= 2)
        if (std::shared_ptr<IHistorySearchSession> search = Search())
            search->PrepareNearbySearch(kind_, text_);
    Handler().RemoveCommand(this);
}

void CPrepareResultTargetCmd::Do()
{
    if (std::shared_ptr<IHistorySearchSession> search = Search()) {
        // The index goes back to 0 even when there is no target.
        search->SetSelectedIndex(0);
        if (TargetPtr target = CurrentTarget()) {
            const ResultItemPtr chain = target->GetResultChain(false);
            ResultItemPtr found;
            switch (search->GetTargetScopeMode()) {
            case 0:
                // The list is an order of preference: a chain holding types 2 and 0 yields the 2.
                // The inner break ends the loop, the next one the switch.
                for (int32_t type : {6, 5, 2, 0})
                    if ((found = FindResultItemOfType(chain, type)))
                        break;
                break;
            case 1:
                found = FindResultItemOfType(chain, 2);
                break;
            default:
                break;
            }
            // Passes null when no element matched, so an earlier selection does not linger.
            search->SetSelectedResult(found);
            float longitude = 0.0f, latitude = 0.0f;
            // Without a payload or a position in it, the session keeps its former reference point.
            if (six::IntfPtr<IResultValues> values = chain ? chain->GetPayload() : six::IntfPtr<IResultValues>();
                values && values->GetPoint(ResultAttributePosition, longitude, latitude))
                search->SetReferencePoint(GeoPoint{longitude, latitude});
        } else {
            search->SetSelectedResult(ResultItemPtr());
        }
    }
    Handler().RemoveCommand(this);
}

void CRestoreTmcListCmd::Do()
{
    std::shared_ptr<IHistoryAppCore> app = ServiceSlot<IHistoryAppCore>::Get();
    std::shared_ptr<IHistoryCommandFactory> commands = ServiceSlot<IHistoryCommandFactory>::Get();
    // When ReapplyTmcChoices returns false, neither the map view mode nor the route calculation is
    // touched.
    if (app && commands && app->ReapplyTmcChoices()) {
        Post(commands->MakeSetMapViewModeCommand(2, nullptr));
        Post(commands->MakeStartTmcRecalculationCommand());
    }
    Handler().RemoveCommand(this);
}

void CPrepareCityResultCmd::Do()
{
    std::shared_ptr<IHistorySearchSession> search = Search();
    if (TargetPtr target = CurrentTarget(); target && search) {
        const ResultItemPtr chain = target->GetResultChain(false);
        ResultItemPtr city;
        // Each lookup feeds the next, so the first one that finds nothing leaves city null and the
        // fallback below applies.
        if (ResultItemPtr e6 = FindResultItemOfType(chain, 6))
            if (ResultItemPtr category = SearchPoiCategoryOfClassTwoOrThree(e6, true))
                if (ResultItemPtr subcategory = SearchCitySubcategoryOf(category))
                    if (std::shared_ptr<IHistoryCitySearch> places = ServiceSlot<IHistoryCitySearch>::Get())
                        city = places->SearchPlaceOf(subcategory);
        if (city) {
            search->SetSelectedResult(city);
            // A target can only have come from a session, hence no test of the instance here.
            CNavSessionState::Instance()->SetTargetFromResult(city);
        } else {
            search->SetSelectedResult(FindResultItemOfType(chain, 0));
        }
    }
    Handler().RemoveCommand(this);
}

void CInsertTargetInRoutePlanCmd::Do()
{
    std::shared_ptr<CNavSessionState> session = CNavSessionState::Instance();
    std::shared_ptr<IRouteManager> plan = session ? session->GetRouteManager() : nullptr;
    TargetPtr target = session ? session->GetTarget() : TargetPtr();
    // Unsigned: a negative position is above every count and changes nothing.
    if (plan && target && static_cast<uint32_t>(position_) <= static_cast<uint32_t>(plan->GetCount())) {
        // With three points, position 1 removes the second point and inserts the target in its
        // place; position 3 skips the removal and appends.
        if (position_ < plan->GetCount())
            plan->RemoveAt(position_, false);
        plan->Insert(target, position_);
        // Without a core the plan is still changed and the event below still fired.
        if (IsNaviLibCoreCreated()) {
            six::RefCntPtr<NaviLibCoreImpl> core = GetNaviLibCoreImpl();
            if (six::RefCntPtr<ICoreRouting> routing = core->GetRouting(true))
                if (auto* full = dynamic_cast<IRouting*>(routing.Get()))
                    full->ClearAvoidances(false);
            if (std::shared_ptr<MapControlImpl> map = core->GetWholeMapControl(true))
                map->SetRoutePlan(plan);
        }
        // Fired last, so that listeners find the plan and the map already updated.
        if (std::shared_ptr<CNavEventHub> hub = CNavEventHub::Instance())
            hub->Fire(HubEvent::RoutePlan);
    }
    Handler().RemoveCommand(this);
}

CSelectResultIfStoredCmd::CSelectResultIfStoredCmd(const ResultItemPtr& chain) : CGUICommand(0), chain_(chain) {}

void CSelectResultIfStoredCmd::Do()
{
    // A null chain or one of another type leaves the selection as it was.
    if (chain_ && (chain_->GetType() == 13 || chain_->GetType() == 14))
        if (std::shared_ptr<IHistorySearchSession> search = Search())
            search->SetSelectedResult(chain_);
    Handler().RemoveCommand(this);
}
