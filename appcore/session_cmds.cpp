/*
 * Runs the small posted jobs of the dialogs: choosing between two follow-ups, re-activating a
 * history entry, a demo drive, a drive home and showing a traffic message. A job fetches the
 * services it needs at the moment it runs and skips the work when one is missing. The two drives
 * refill the session's shared route plan, so what it held before is lost once they get that far.
 * Telling the handler to remove the command is the last thing a job does, after its last use of
 * its own members.
 */
#include "appcore/session_cmds.h"

#include "appcore/history_services.h"
#include "appcore/nav_session_state.h"
#include "base/service_slot.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "navilib/map_control_impl.h"
#include "navilib/navilib_core_impl.h"
#include "navilib/route_manager.h"
#include "navilib/routing_impl.h"
#include "navilib/target.h"

namespace {

// The route calculation's code for a route that can be driven.
constexpr int32_t kUsableRoute = 8;

CGUICommandHandler& Handler()
{
    return *CGUICommandHandler::GetInstance();
}

// Asks whether the core exists before fetching it, so a command that runs too early gets an empty
// pointer.
six::RefCntPtr<NaviLibCoreImpl> Core()
{
    return IsNaviLibCoreCreated() ? GetNaviLibCoreImpl() : six::RefCntPtr<NaviLibCoreImpl>();
}

// Null when the core has no routing or its routing is not an IRouting. The raw pointer carries no
// reference, so the caller keeps the core while using it.
IRouting* Routing(NaviLibCoreImpl& core)
{
    six::RefCntPtr<ICoreRouting> routing = core.GetRouting(true);
    return dynamic_cast<IRouting*>(routing.Get());
}

} // namespace

void CConditionalCmd::Do()
{
    // A null choice posts nothing, so either side may be left out.
    if (CGUICommand* chosen = Condition() ? first_ : second_)
        Handler().AddCommand(chosen);
    if (removeSelf_)
        Handler().RemoveCommand(this);
}

void CActivateHistoryEntryCmd::Do()
{
    // The history may have dropped the entry while this command waited; the shared pointer keeps
    // the object alive, and the lookup decides whether it still counts.
    if (entry_ && CDialogHistory::Instance()->Find(entry_.get()))
        entry_->Activate();
    Handler().RemoveCommand(this);
}

void CSetRouteViewReadyCmd::Do()
{
    if (std::shared_ptr<IHistoryMapViews> views = ServiceSlot<IHistoryMapViews>::Get())
        views->SetRouteViewReady();
    // The member is emptied before posting, so a second run could not post the same follow-up
    // again.
    if (CGUICommand* followUp = std::exchange(followUp_, nullptr))
        Handler().AddCommand(followUp);
    Handler().RemoveCommand(this);
}

CSimulateRouteToResultCmd::CSimulateRouteToResultCmd(const ResultItemPtr& start) : CGUICommand(0), start_(start) {}

void CSimulateRouteToResultCmd::Do()
{
    std::shared_ptr<IHistoryMapViews> views = ServiceSlot<IHistoryMapViews>::Get();
    // True only when views exists and the animation did start, so the StopAnimation calls below
    // need no null check.
    const bool animating = views && views->StartAnimation(kAnimationObject);
    std::shared_ptr<IHistorySearchSession> search = ServiceSlot<IHistorySearchSession>::Get();
    const ResultItemPtr selected = search ? search->GetSelectedResult() : ResultItemPtr();
    std::shared_ptr<CNavSessionState> session = CNavSessionState::Instance();
    std::shared_ptr<IRouteManager> plan = session ? session->GetRouteManager() : nullptr;
    six::RefCntPtr<NaviLibCoreImpl> core = Core();
    bool stopped = false;
    if (selected && plan && core) {
        plan->Clear();
        // Inserted in driving order, the start first and the selected result second.
        for (const ResultItemPtr& item : {start_, selected}) {
            if (TargetPtr target = ::CreateTarget(core->GetContext())) {
                target->SetResultChain(item);
                plan->Insert(target, -1);
            }
        }
        if (std::shared_ptr<MapControlImpl> map = core->GetWholeMapControl(true))
            map->SetRoutePlan(plan);
        std::shared_ptr<IHistoryAppCore> app = ServiceSlot<IHistoryAppCore>::Get();
        if (app)
            app->ApplyRouteOptions();
        // Without routing the code is 0, not 8, so the test for kUsableRoute below also guards the
        // use of routing.
        IRouting* routing = Routing(*core);
        // Calculated here on the interface thread; the animation runs on its own.
        const int32_t code = routing ? routing->CalculateRoute(plan, nullptr, nullptr, false, false) : 0;
        if (animating)
            views->StopAnimation(kAnimationObject);
        // Tells the end of the method that the animation has been dealt with, so it is not stopped
        // twice.
        stopped = true;
        if (app)
            app->ShowRouteError(code);
        if (code == kUsableRoute && routing->StartSimulation(plan, 100000, nullptr, {})) {
            session->SetSimulationActive(true);
            if (app)
                app->SetMapScreenMode(3);
            CDialogHistory::Instance()->Push(3, 526);
        }
    }
    // Nothing to drive to: the animation started above would run on with nobody to stop it.
    if (animating && !stopped)
        views->StopAnimation(kAnimationObject);
    Handler().RemoveCommand(this);
}

void CNavigateHomeCmd::Do()
{
    std::shared_ptr<CNavSessionState> session = CNavSessionState::Instance();
    std::shared_ptr<IRouteManager> plan = session ? session->GetRouteManager() : nullptr;
    TargetPtr home = session ? session->GetHomeTarget() : TargetPtr();
    six::RefCntPtr<NaviLibCoreImpl> core = Core();
    if (plan && home && core) {
        TargetPtr start = ::CreateTarget(core->GetContext());
        TargetPtr destination = ::CreateTarget(core->GetContext());
        // Both targets must exist before the plan is cleared; if one cannot be made, the old plan
        // stays as it was.
        if (start && destination) {
            const GeoPoint last = session->GetLastGpsPosition();
            // A position with a zero coordinate counts as not known, and the start then gets a
            // null position.
            const bool known = last.x != 0.0f && last.y != 0.0f;
            start->SetKind(kTargetCurrentPosition, known ? &last : nullptr);
            destination->SetResultChain(home->GetResultChain(true));
            destination->SetKind(kTargetByChainKeepName, nullptr);
            plan->Clear();
            plan->Insert(start, -1);
            plan->Insert(destination, -1);
            if (std::shared_ptr<IHistoryAppCore> app = ServiceSlot<IHistoryAppCore>::Get())
                app->StartRoutePlanCalculation();
        }
    }
    Handler().RemoveCommand(this);
}

void CShowTmcMessageOnMapCmd::Do()
{
    if (std::shared_ptr<IHistoryMapViews> views = ServiceSlot<IHistoryMapViews>::Get()) {
        // The id is taken and reset to 0 at once, so a message is tried one time even if the map
        // or the message turns out to be missing. An id of 0 leaves core, manager and message
        // empty in turn.
        const int32_t id = views->GetTmcMessageToShow();
        views->SetTmcMessageToShow(0);
        six::RefCntPtr<NaviLibCoreImpl> core = id != 0 ? Core() : six::RefCntPtr<NaviLibCoreImpl>();
        std::shared_ptr<ITmcManager> tmc = core ? core->GetTMCManager(true) : nullptr;
        if (TmcMessageInfoPtr message = tmc ? tmc->GetMessage(id) : nullptr) {
            if (std::shared_ptr<MapControlImpl> map = core->GetWholeMapControl(true)) {
                Rect inner{};
                const bool hasRoute = views->GetRouteRect(inner);
                map->ShowArea(message->rect, hasRoute ? &inner : nullptr);
                map->Redraw(false);
            }
        }
    }
    Handler().RemoveCommand(this);
}

DemoPlayer* CDemoPlayer::Instance()
{
    // Plain and never released: the demo player lives until the process ends.
    static DemoPlayer* player = new DemoPlayer();
    return player;
}
