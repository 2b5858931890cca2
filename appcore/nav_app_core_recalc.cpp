/*
 * Restarts the route calculation once route options have changed, in one of two ways chosen by the
 * route request state. In state 2 it ends a running guidance and starts a plan job itself. In the
 * other states it queues interface commands, made by the command factory service, on the command
 * handler.
 */
#include "appcore/nav_app_core.h"

#include <memory>

#include "appcore/app_core_services.h"
#include "appcore/dialog_history.h"
#include "appcore/nav_event_hub.h"
#include "appcore/nav_session_state.h"
#include "appcore/ui_names.h"
#include "base/service_slot.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "navilib/navilib_core_impl.h"
#include "navilib/routing_impl.h"

namespace {

// The map dialog's number in the dialog history.
// The route map's route request state.
constexpr int32_t kRouteMap = 2;
constexpr int32_t kGuidanceMap = 0;

void PostCommand(CGUICommand* command)
{
    CGUICommandHandler* handler = CGUICommandHandler::GetInstance();
    // A command the handler refuses to queue is handed back through RemoveCommand, since no later
    // step here deals with it.
    if (command && handler && !handler->AddCommand(command))
        handler->RemoveCommand(command);
}

} // namespace

// The settings pages' RecalculateRoute: only on the map or during guidance, where a route is
// shown that the changed options concern.
void CNavAppCore::StartRecalculation()
{
    // Looks the core up without creating it; with no core, routing stays null, guidance is false
    // and the current dialog alone decides.
    six::RefCntPtr<NaviLibCoreImpl> core =
        IsNaviLibCoreCreated() ? GetNaviLibCoreImpl() : six::RefCntPtr<NaviLibCoreImpl>();
    six::RefCntPtr<ICoreRouting> holder = core ? core->GetRouting(true) : six::RefCntPtr<ICoreRouting>();
    // The pointer is borrowed: holder keeps the routing object referenced until the method
    // returns.
    auto* routing = dynamic_cast<IRouting*>(holder.Get());
    const bool guidance = routing && routing->IsGuidanceActive();
    std::shared_ptr<CDialogHistory> history = CDialogHistory::Instance();
    const bool onMap = history && history->GetCurrentIndex() == ui::DLG_MAP;
    if (!onMap && !guidance)
        return;
    const int32_t state = GetRouteRequestState();
    if (state == kRouteMap) {
        if (guidance) {
            routing->StopGuidance(true);
            routing->ClearAvoidances(false);
        }
        std::shared_ptr<CNavSessionState> session = CNavSessionState::Instance();
        if (std::shared_ptr<IRouteManager> plan = session ? session->GetRouteManager() : nullptr)
            plan->ResetReached();
        BeginCalculation();
        ApplyRouteOptions();
        StartJob(RouteJob::Plan);
        return;
    }
    std::shared_ptr<IAppCoreCommandFactory> commands = ServiceSlot<IAppCoreCommandFactory>::Get();
    if (!commands)
        return;
    // State 0 gets one more command, queued ahead of the two calculation commands.
    if (state == kGuidanceMap)
        PostCommand(commands->MakeSetMapViewMode(2));
    PostCommand(commands->MakeCalculateRoutePlan(1));
    PostCommand(commands->MakeCalculateRoute(0));
}
