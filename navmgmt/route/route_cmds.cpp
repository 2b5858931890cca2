/*
 * Connects interface commands to the main object, the routing component, the speech output and the
 * settings. Each Execute fetches the services it needs at the moment it runs and does nothing with
 * one that is absent. The route commands share the session and its plan: they check or rebuild the
 * plan first and then let CNavAppCore start the calculation or the simulation. Stopping works the
 * other way round, ending guidance first and clearing the session's state afterwards.
 */
#include "navmgmt/route/route_cmds.h"

#include <memory>

#include "appcore/hub_event.h"
#include "appcore/nav_app_core.h"
#include "appcore/plugin_module.h"
#include "appcore/settings_category.h"
#include "navilib/log_facility.h"
#include "navilib/route_manager.h"
#include "navilib/routing_impl.h"
#include "navmgmt/frame/nav_access.h"
#include "navmgmt/route/map_point_target.h"
#include "platform/device_services.h"

namespace {

// Lets callers pass the core unchecked: a null core gives a null routing component.
std::shared_ptr<IRouting> Routing(NaviLibCoreImpl* core)
{
    return core ? core->GetWholeRouting(true) : nullptr;
}

// The converted array is owned and freed here, and a null result becomes an empty string.
std::wstring WideOf(const CTextString& text)
{
    const std::unique_ptr<wchar_t[]> wide(text.ToWide());
    return wide ? std::wstring(wide.get()) : std::wstring();
}

} // namespace

int32_t SimulationMaxDist()
{
    int32_t maximum = kSimulationMaxDistDefault;
    // Without settings the default set above stands. After a failed read it is set again, so the
    // result does not depend on what GetInt left in the variable.
    if (const six::RefCntPtr<CSettingsManager> settings = navmgmt::Settings())
        if (!settings->GetInt(kSettingsApplication, kSimulationMaxDistKey, maximum))
            maximum = kSimulationMaxDistDefault;
    return maximum;
}

void CCalculateRouteCmd::Execute()
{
    const std::shared_ptr<CNavSessionState> session = navmgmt::Session();
    const std::shared_ptr<IRouteManager> plan = session ? session->GetRouteManager() : nullptr;
    // Checked before the reset, so a plan that is too short keeps its reached flags.
    if (!plan || plan->GetCount() < 2)
        return;
    // Has to come before the start below, so that the calculation finds the points with their
    // flags already reset.
    if (m_reset)
        plan->ResetReached();
    if (const std::shared_ptr<CNavAppCore> app = CNavAppCore::Instance())
        app->StartRouteCalculation();
}

void CCalculateRouteToTargetCmd::Execute()
{
    const std::shared_ptr<CNavSessionState> session = navmgmt::Session();
    const six::RefCntPtr<NaviLibCoreImpl> core = navmgmt::Core();
    const std::shared_ptr<IRouteManager> plan = session ? session->GetRouteManager() : nullptr;
    const TargetPtr destination = session ? session->GetTarget() : TargetPtr();
    // Everything that can be missing is checked before the plan is cleared, here and after
    // CreateTarget, so a failure leaves the old plan untouched.
    if (!plan || !destination || !core)
        return;
    const GeoPoint last = session->GetLastGpsPosition();
    const TargetPtr start = ::CreateTarget(core->GetContext());
    if (!start)
        return;
    // Without a fix so far the start stands for the position the calculation finds itself.
    const bool known = last.x != 0 && last.y != 0;
    start->SetKind(kTargetCurrentPosition, known ? &last : nullptr);
    plan->Clear();
    // The start goes in before the destination, which makes it the first point of the plan.
    plan->Insert(start, -1);
    // The plan gets a clone, so the session's target and the plan's last point stay separate
    // objects.
    plan->Insert(destination->Clone(), -1);
    if (const std::shared_ptr<CNavAppCore> app = CNavAppCore::Instance())
        app->StartRoutePlanCalculation();
}

void CApplyStoredTargetCmd::Execute()
{
    const std::shared_ptr<CNavSessionState> session = navmgmt::Session();
    const TargetPtr target = navmgmt::MapPointTarget();
    // Without a map point target the session keeps the target it had.
    if (session && target)
        session->SetTarget(target->Clone());
}

void CStopNavigationCmd::Execute()
{
    const six::RefCntPtr<NaviLibCoreImpl> core = navmgmt::Core();
    const std::shared_ptr<CNavSessionState> session = navmgmt::Session();
    // Guidance is stopped even without a session; the avoidances are lifted only when guidance was
    // running.
    if (const std::shared_ptr<IRouting> routing = Routing(core.Get()); routing && routing->IsGuidanceActive()) {
        // The stop runs on Routing's worker: the interface does not wait for it.
        routing->StopGuidance(false);
        routing->ClearAvoidances(false);
    }
    // Only one stop: the arrival, on Routing's worker, may be ending the drive at the same time,
    // and a second stop would end the parked car's replay that the first brought back.
    if (m_stopSimulation && session && session->EndSimulation()) {
        if (const six::RefCntPtr<GPSManagerImpl> gps =
                core ? core->GetGPSManager(true) : six::RefCntPtr<GPSManagerImpl>())
            gps->StopSimulation();
        session->SetSimulationActive(false); // the drive's positions go with it
    }
    // What follows applies whether or not guidance or a simulation was running.
    if (!session)
        return;
    if (const std::shared_ptr<IRouteManager> plan = session->GetRouteManager())
        plan->ForgetRoutes();
    session->SetJunctionViewShown(false);
}

void CStartSimulationCmd::Execute()
{
    const std::shared_ptr<CNavSessionState> session = navmgmt::Session();
    const std::shared_ptr<IRouteManager> plan = session ? session->GetRouteManager() : nullptr;
    // The length limit is inclusive: a plan exactly as long as the maximum is simulated.
    // CCheckSimulationFormatter uses the same bounds to give the reason for a refusal.
    if (!plan || plan->GetCount() < 2 || plan->GetTotalLength() > SimulationMaxDist())
        return;
    const six::RefCntPtr<NaviLibCoreImpl> core = navmgmt::Core();
    // True here, unlike in CStopNavigationCmd, because the simulation started below must not meet
    // guidance that is still running.
    if (const std::shared_ptr<IRouting> routing = Routing(core.Get()); routing && routing->IsGuidanceActive())
        routing->StopGuidance(true);
    // The trip is ended before the simulated drive starts, so that the two do not run into one
    // another.
    if (const std::shared_ptr<ILogFacility> log = core ? core->GetWholeLogFacility(true) : nullptr)
        log->EndTrip(nullptr, nullptr);
    if (const std::shared_ptr<CNavAppCore> app = CNavAppCore::Instance())
        app->StartRouteSimulation();
}

void CApplyTMCSelectionCmd::Execute()
{
    if (const std::shared_ptr<CNavAppCore> app = CNavAppCore::Instance())
        app->OnTmcQuestionAnswered();
}

void CSuspendDeviceCmd::Execute()
{
    plat::SuspendDevice();
}

// The texts are converted once here, so Execute works on the command's own copies and the caller's
// strings may go.
CSpeakTextCmd::CSpeakTextCmd(const CTextString& text, const CTextString& secondText)
    : CNavCommand(nullptr, Owner::kButton), m_text(WideOf(text)), m_secondText(WideOf(secondText))
{}

void CSpeakTextCmd::Execute()
{
    const std::shared_ptr<AppFunctionalityImpl> speech = navmgmt::AppFunctionality();
    if (!speech)
        return;
    // Comes before the texts are looked at, so a command with two empty texts still silences the
    // output.
    speech->StopOutput();
    // The speech output has no two-text form: the second follows the first without cutting
    // it off and without a beep of its own. Neither is forced, so a muted output says nothing.
    if (!m_text.empty())
        speech->Speak(m_text.c_str(), {});
    if (!m_secondText.empty())
        speech->Speak(m_secondText.c_str(), {.noBeep = true});
}

void CStopSpeechCmd::Execute()
{
    if (const std::shared_ptr<AppFunctionalityImpl> speech = navmgmt::AppFunctionality())
        speech->StopOutput();
}

void CSetCommandPluginCmd::Execute()
{
    if (const std::shared_ptr<CPluginModule> module = CPluginModule::Get())
        module->SetCommandPlugin(m_addOnId);
}

void CSettingsCategoryNotifyCmd::Execute()
{
    const six::RefCntPtr<CSettingsManager> settings = navmgmt::Settings();
    if (!settings)
        return;
    const six::RefCntPtr<ISettingsCategory> current = settings->GetCurrentCategory();
    // A category of another class, or none at all, is passed over, but the event below is fired
    // all the same. Only missing settings suppress it.
    if (auto* category = dynamic_cast<SettingsCategory*>(current.Get()))
        category->HandleAction(m_value);
    navmgmt::FireEvent(HubEvent::SettingsCategory);
}
