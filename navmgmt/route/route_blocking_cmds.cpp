#include "navmgmt/route/route_blocking_cmds.h"

#include <memory>

#include "appcore/message_box_style.h"
#include "appcore/nav_app_core.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "navilib/route_manager.h"
#include "navilib/routing_impl.h"
#include "navmgmt/frame/interface_services.h"
#include "navmgmt/frame/nav_access.h"
#include "navmgmt/route/route_cmds.h"
#include "navmgmt/frame/localised_text.h"

namespace {

constexpr int32_t kTextTooFewPoints = ui::TXT_NEED_TWO_POINTS;
constexpr int32_t kTextOk = ui::TXT_OK;
const INavRequesters::Flags kMessageFlags{{1, 0, 1}};

using navmgmt::Localised;

std::shared_ptr<IRouting> Routing()
{
    const six::RefCntPtr<NaviLibCoreImpl> core = navmgmt::Core();
    return core ? core->GetWholeRouting(true) : nullptr;
}

std::shared_ptr<IRouteManager> Plan()
{
    const std::shared_ptr<CNavSessionState> session = navmgmt::Session();
    return session ? session->GetRouteManager() : nullptr;
}

// The blocking job blocks (length 0: lifts the blocking), recalculates and puts the guidance
// map back. Without guidance there is no route ahead to block.
void BlockAhead(int32_t metres)
{
    if (const std::shared_ptr<CNavAppCore> app = CNavAppCore::Instance())
        app->StartDetourCalculation(metres);
}

} // namespace

void CStartRoutePlanCmd::Execute()
{
    const std::shared_ptr<CNavSessionState> session = navmgmt::Session();
    const std::shared_ptr<IRouteManager> plan = session ? session->GetRouteManager() : nullptr;
    if (!plan)
        return;
    const int32_t next = plan->GetCurrentIndex();
    // Signed on purpose: next -1 (every later point reached) passes with one point or more,
    // the plan refuses the arguments, and guidance still restarts on the plan as it is.
    if (next >= plan->GetCount() - 1)
        return;
    if (!session->IsSimulationActive()) {
        plan->RemoveAt(next, false);
        plan->SetReachedCount(next);
    } else {
        // The simulation drives along the plan as calculated: the point stays, reached.
        plan->SetReachedCount(next + 1);
    }
    if (const std::shared_ptr<IRouting> routing = Routing())
        routing->StopGuidance(true);
    if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
        handler->AddCommand(new CCalculateRouteCmd(0));
}

void CCalculateRoutePlanCmd::Execute()
{
    const std::shared_ptr<IRouteManager> plan = Plan();
    if (!plan)
        return;
    if (plan->GetCount() < 2) {
        navmgmt::ShowMessage(Localised(kTextTooFewPoints), MessageBoxIcon::kWarning, Localised(kTextOk), nullptr,
                             kMessageFlags);
        return;
    }
    if (m_restart) {
        plan->ForgetRoutes();
        plan->ResetReached();
    }
    if (const std::shared_ptr<CNavAppCore> app = CNavAppCore::Instance())
        app->StartRoutePlanCalculation();
}

void CBlockRouteAheadCmd::Execute()
{
    const std::shared_ptr<IRouting> routing = Routing();
    if (routing && routing->IsGuidanceActive())
        BlockAhead(m_metres);
}

void CClearRouteBlockingCmd::Execute()
{
    const std::shared_ptr<IRouting> routing = Routing();
    if (!routing)
        return;
    if (routing->IsGuidanceActive())
        BlockAhead(0);
    else
        routing->CalculateDetour(0, nullptr, true, true);
}

void CSelectRoutePlanPointCmd::Execute()
{
    const std::shared_ptr<CNavSessionState> session = navmgmt::Session();
    const std::shared_ptr<IRouteManager> plan = session ? session->GetRouteManager() : nullptr;
    if (!plan || m_index < 0 || m_index >= plan->GetCount())
        return;
    TargetPtr point;
    plan->GetAt(point, m_index);
    if (point)
        session->SetTarget(point->Clone());
}
