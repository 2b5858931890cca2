// The main object's route jobs: the starters on the interface thread, the five jobs on their
// own threads under the job lock, the route options handed to Routing, the result messages
// and the handler of Routing's target events.
#include <tinyxml.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "appcore/app_core_services.h"
#include "appcore/dialog_history.h"
#include "appcore/message_box_style.h"
#include "appcore/nav_app_core.h"
#include "appcore/nav_event_hub.h"
#include "appcore/nav_session_state.h"
#include "appcore/target_formatter.h"
#include "appcore/ui_names.h"
#include "base/service_slot.h"
#include "base/settings_manager.h"
#include "base/worker_thread.h"
#include "base/xml_depth.h"
#include "extcomp/gui/core/gui_command.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "mapview/screen_rect.h"
#include "navilib/log_facility.h"
#include "navilib/map_control_impl.h"
#include "navilib/map_functionality_impl.h"
#include "navilib/navilib_core_impl.h"
#include "navilib/routing_impl.h"
#include "navilib/tmc_manager_impl.h"
#include "platform/clock.h"
#include "platform/memory.h"
#include "platform/text.h"

namespace {

// Hub kinds that bracket and follow the calculations.
// Result codes without a message: nothing calculated, and a usable route.
constexpr int32_t kCodeNothing = 0;
constexpr int32_t kCodeUsable = 8;
constexpr int32_t kCodeTarget = 5;
constexpr int32_t kUsableFixClass = 2;
// Target kinds of the route plan.
constexpr int32_t kHomePlaceholder = 1;
constexpr int32_t kCurrentPosition = 2;
// The plain map's route request state.
constexpr int32_t kPlainMap = 1;
// Language texts and button arrangements of the messages.
constexpr int32_t kTargetFailedText = ui::TXT_ROUTE_ERROR_TARGET;
constexpr int32_t kUnknownCodeText = ui::TXT_ROUTE_ERROR_OTHER;
constexpr ui::TextId kSimulationFailedText = ui::TXT_SIMULATION_ONE_POINT;
// How long a simulated drive's end waits for the screen to show the car at its arrival before
// the receiver's position comes back: a busy interface may take a few passes.
constexpr uint64_t kArrivalShownMs = 3000;
constexpr ui::TextId kNextTargetText = ui::TXT_INTERMEDIATE_REACHED;
constexpr ui::TextId kFinishTripText = ui::TXT_LOGBOOK_END_QUESTION;
// Routing's road priority indexes: ferries, toll roads and the two highway classes.
constexpr int32_t kFerryIndex = 16;
constexpr int32_t kTollIndex = 17;
constexpr int32_t kHighwayIndex = 8;
constexpr int32_t kMotorwayIndex = 0;
// Maps of the US road classes answer this map database value.
constexpr uint32_t kUsRoadClasses = 1;

six::RefCntPtr<NaviLibCoreImpl> ExistingCore();

// The end of a simulated drive at its destination, on the interface thread, pass by pass: the
// replay held where the arrival was told, the map draws the car there and the screen takes that
// frame (at most kArrivalShownMs), and only then does the replay stop and the receiver's
// position come back, which would otherwise replace a frame not yet on the screen, or the car
// still moving on along its sub-positions short of the flag. Not waited for on the routing
// worker: a shutdown takes its listeners away meanwhile.
class CEndSimulatedDriveCmd : public CGUICommand {
public:
    CEndSimulatedDriveCmd() : CGUICommand(0) {}

    void Do() override
    {
        SetFinished(false);
        const uint64_t now = plat::GetTickCount64();
        if (m_start == 0)
            m_start = now;
        const bool late = now - m_start >= kArrivalShownMs;
        six::RefCntPtr<NaviLibCoreImpl> core = ExistingCore();
        six::RefCntPtr<GPSManagerImpl> gps;
        if (core)
            gps = core->GetGPSManager(false);
        std::shared_ptr<MapControlImpl> map = core ? core->GetWholeMapControl(false) : nullptr;
        // A map not shown follows no car: nothing to wait for.
        const bool follows = map && map->IsActive() && !late;
        if (follows && !m_asked) {
            // The replay gives one more position before it holds.
            if (gps && !gps->WaitForSimulationHeld(0))
                return;
            map->ShowLatestPosition();
            m_asked = true;
        }
        if (follows && !map->IsLatestPositionShown())
            return;
        if (gps)
            gps->StopSimulation();
        if (std::shared_ptr<CNavSessionState> session = CNavSessionState::Instance())
            session->SetSimulationActive(false); // the drive's positions go with it
        SetFinished(true);
        if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
            handler->RemoveCommand(this);
    }

private:
    uint64_t m_start = 0;
    bool m_asked = false;
};

six::RefCntPtr<NaviLibCoreImpl> ExistingCore()
{
    return IsNaviLibCoreCreated() ? GetNaviLibCoreImpl() : six::RefCntPtr<NaviLibCoreImpl>();
}

void PostCommand(CGUICommand* command)
{
    CGUICommandHandler* handler = CGUICommandHandler::GetInstance();
    if (command && handler && !handler->AddCommand(command))
        handler->RemoveCommand(command);
}

std::shared_ptr<IAppCoreCommandFactory> Commands()
{
    return ServiceSlot<IAppCoreCommandFactory>::Get();
}

void Fire(HubEvent kind)
{
    if (std::shared_ptr<CNavEventHub> hub = CNavEventHub::Instance())
        hub->Fire(kind);
}

bool ReadUserBool(const wchar_t* key, bool fallback)
{
    bool value = fallback;
    if (six::RefCntPtr<CSettingsManager> settings = CSettingsManager::GetInstance())
        settings->GetBool(kSettingsUser, key, value);
    return value;
}

// What a job uses, taken once at its start. The drawer belongs to the map view manager.
struct JobParts {
    JobParts()
    {
        core = ExistingCore();
        if (core) {
            routingHolder = core->GetRouting(true);
            routing = dynamic_cast<IRouting*>(routingHolder.Get());
            map = core->GetWholeMapControl(true);
            gps = core->GetGPSManager(true);
        }
        views = ServiceSlot<IAppCoreMapViews>::Get();
        drawer = views ? views->GetRouteCalculationDrawer() : nullptr;
        commands = Commands();
        session = CNavSessionState::Instance();
        plan = session ? session->GetRouteManager() : nullptr;
    }
    void Activate()
    {
        if (drawer)
            drawer->Activate();
    }
    void PrepareView()
    {
        if (drawer)
            drawer->PrepareView();
    }
    void ResetDrawer()
    {
        if (drawer) {
            drawer->Reset();
            drawer->Deactivate();
        }
    }
    void SetCalculationMode(bool on)
    {
        if (map)
            map->SetRouteCalculationMode(on);
    }
    void Redraw()
    {
        if (map)
            map->Redraw(true);
    }
    // The area fitted into the route's rectangle of the screen, unless the map shows it whole.
    void ShowUnlessInView(const GeoRect& area)
    {
        if (!map)
            return;
        GeoRect visible;
        map->GetVisibleArea(visible);
        if (area.x1 < visible.x1 || area.x2 > visible.x2 || area.y1 < visible.y1 || area.y2 > visible.y2) {
            Rect routeRect{};
            const bool haveRect = views && views->GetRouteRect(routeRect);
            map->ShowArea(area, haveRect ? &routeRect : nullptr);
            map->Redraw(true);
        }
    }
    // A route round a block the other way leaves the box of its ends, which the view was
    // fitted to before it was calculated: its line ran off the overview's screen. The plan's box
    // holds the calculated route.
    void ShowCalculatedRoute()
    {
        if (!plan)
            return;
        GeoRect area;
        plan->GetBoundingRect(area, false);
        if (area.x1 != 0.0f || area.y1 != 0.0f || area.x2 != 0.0f || area.y2 != 0.0f)
            ShowUnlessInView(area);
    }
    void EndCalculation()
    {
        if (session)
            session->SetCalculating(false);
        Fire(HubEvent::CalculationEnded);
    }
    void PostViewMode(int32_t mode)
    {
        if (commands)
            PostCommand(commands->MakeSetMapViewMode(mode));
    }
    bool GuidanceActive() { return routing && routing->IsGuidanceActive(); }
    // Routing's calculation from the current position with guidance; 8 without Routing.
    int32_t CalculateFromPosition(TargetPtr& failed)
    {
        if (!routing)
            return kCodeUsable;
        const bool uTurn = ReadUserBool(L"/Settings/Routing/AllowUTurn", true);
        const bool avoidances = routing->ClearAvoidances(true);
        return routing->CalculateRouteAndGuide(plan, &failed, drawer,
                                               {.allowUTurn = uTurn, .useAvoidances = avoidances});
    }

    six::RefCntPtr<NaviLibCoreImpl> core;
    six::RefCntPtr<ICoreRouting> routingHolder;
    IRouting* routing = nullptr;
    std::shared_ptr<MapControlImpl> map;
    six::RefCntPtr<GPSManagerImpl> gps;
    std::shared_ptr<IAppCoreMapViews> views;
    IRouteCalculationDrawer* drawer = nullptr;
    std::shared_ptr<IAppCoreCommandFactory> commands;
    std::shared_ptr<CNavSessionState> session;
    std::shared_ptr<IRouteManager> plan;
};

bool TripActive(NaviLibCoreImpl* core)
{
    const std::shared_ptr<ILogFacility> logbook = core ? core->GetWholeLogFacility(false) : nullptr;
    return logbook && logbook->IsTripActive();
}

// A calculation's message, shown on the interface thread: the formatter and the language
// texts are not for other threads.
class CShowRouteErrorCmd : public CGUICommand {
public:
    CShowRouteErrorCmd(int32_t code, TargetPtr target) : CGUICommand(0), code_(code), target_(std::move(target)) {}
    void Do() override
    {
        if (std::shared_ptr<CNavAppCore> core = CNavAppCore::Instance())
            core->ShowRouteError(code_, std::move(target_));
        if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
            handler->RemoveCommand(this);
    }

private:
    int32_t code_;
    TargetPtr target_;
};

// From a job: the message goes to the interface thread and the answer comes from the code.
bool ReportResult(int32_t code, TargetPtr failed)
{
    if (code != kCodeNothing && code != kCodeUsable)
        PostCommand(new CShowRouteErrorCmd(code, std::move(failed)));
    return code == kCodeUsable;
}

// The route options read from the plan's stored options document when it parses, otherwise
// from the user settings.
class RouteChoices {
public:
    explicit RouteChoices(const std::wstring& optionsText)
    {
        if (optionsText.empty())
            return;
        const std::string bytes = plat::WideToUtf8(optionsText);
        if (!XmlDepthWithin(bytes))
            return;
        document_.Parse(bytes.c_str(), nullptr, TIXML_ENCODING_UTF8);
        parsed_ = !document_.Error();
    }
    int32_t Int(CSettingsManager* settings, const wchar_t* key)
    {
        int32_t value = 0;
        if (!settings)
            return value;
        if (parsed_)
            settings->GetInt(&document_, key, value);
        else
            settings->GetInt(kSettingsUser, key, value);
        return value;
    }
    bool Bool(CSettingsManager* settings, const wchar_t* key, bool fallback)
    {
        bool value = fallback;
        if (!settings)
            return value;
        if (parsed_)
            settings->GetBool(&document_, key, value);
        else
            settings->GetBool(kSettingsUser, key, value);
        return value;
    }

private:
    TiXmlDocument document_;
    bool parsed_ = false;
};

// An application settings key with one number in it.
std::wstring KeyOf(const char* pattern, int32_t number)
{
    char key[256];
    std::snprintf(key, sizeof key, pattern, static_cast<int>(number));
    return plat::Utf8ToWide(key);
}

std::wstring AppString(CSettingsManager* settings, const char* pattern, int32_t number)
{
    std::wstring text;
    if (settings)
        settings->GetString(kSettingsApplication, KeyOf(pattern, number).c_str(), text);
    return text;
}

float AppFloat(CSettingsManager* settings, const char* pattern, int32_t number, float fallback)
{
    float value = fallback;
    if (settings)
        settings->GetFloat(kSettingsApplication, KeyOf(pattern, number).c_str(), value);
    return value;
}

} // namespace

CountedMutex& CNavAppCore::RouteJobLock()
{
    static CountedMutex* lock = new CountedMutex;
    return *lock;
}

// --- starters ---

void CNavAppCore::BeginCalculation()
{
    if (std::shared_ptr<CNavSessionState> session = CNavSessionState::Instance())
        session->SetCalculating(true);
    Fire(HubEvent::CalculationStarted);
}

void CNavAppCore::StartRouteCalculation()
{
    BeginCalculation();
    ApplyRouteOptions();
    StartJob(RouteJob::Route);
}

void CNavAppCore::StartRouteSimulation()
{
    BeginCalculation();
    ApplyRouteOptions();
    StartJob(RouteJob::Simulation);
}

void CNavAppCore::StartDetourCalculation(int32_t value)
{
    detourValue_ = value;
    StartJob(RouteJob::Detour);
}

void CNavAppCore::StartTmcRecalculation()
{
    StartJob(RouteJob::Tmc);
}

void CNavAppCore::StartRoutePlanCalculation()
{
    six::RefCntPtr<NaviLibCoreImpl> core = ExistingCore();
    std::shared_ptr<CNavSessionState> session = CNavSessionState::Instance();
    std::shared_ptr<IRouteManager> plan = session ? session->GetRouteManager() : nullptr;
    if (std::shared_ptr<MapControlImpl> map = core ? core->GetWholeMapControl(true) : nullptr)
        map->SetHighlightedObject(MapDrawer::MapObjectPtr(), false);
    if (plan && plan->GetTotalLength() >= 1) {
        if (std::shared_ptr<IAppCoreCommandFactory> commands = Commands())
            PostCommand(commands->MakeShowRouteOnMap());
        return;
    }
    BeginCalculation();
    six::RefCntPtr<ICoreRouting> routing = core ? core->GetRouting(true) : six::RefCntPtr<ICoreRouting>();
    if (auto* whole = dynamic_cast<IRouting*>(routing.Get()); whole && whole->IsGuidanceActive()) {
        whole->StopGuidance(true);
        whole->ClearAvoidances(false);
    }
    ApplyRouteOptions();
    StartJob(RouteJob::Plan);
}

namespace {

struct JobStart {
    std::shared_ptr<CNavAppCore> core;
    int32_t job;
};

} // namespace

void CNavAppCore::StartJob(RouteJob job)
{
    // The job keeps the object alive until it ends, whatever the shutdown releases meanwhile.
    std::shared_ptr<CNavAppCore> self = weak_from_this().lock();
    if (!self)
        return;
    auto start = std::make_unique<JobStart>(JobStart{std::move(self), static_cast<int32_t>(job)});
    CNavWorkerThread thread;
    if (thread.Start(&CNavAppCore::RunJob, start.get())) {
        start.release();
        return;
    }
    // No thread: close the bracket the starter opened, or the interface waits for good.
    if (job == RouteJob::Route || job == RouteJob::Plan || job == RouteJob::Simulation) {
        if (std::shared_ptr<CNavSessionState> session = CNavSessionState::Instance())
            session->SetCalculating(false);
        Fire(HubEvent::CalculationEnded);
    }
}

uint32_t CNavAppCore::RunJob(void* data)
{
    const std::unique_ptr<JobStart> start(static_cast<JobStart*>(data));
    MutexGuard guard(RouteJobLock());
    CNavAppCore& core = *start->core;
    switch (static_cast<RouteJob>(start->job)) {
    case RouteJob::Route:
        core.RouteCalculationJob();
        break;
    case RouteJob::Plan:
        core.RoutePlanCalculationJob();
        break;
    case RouteJob::Detour:
        core.DetourOrTmcJob(true);
        break;
    case RouteJob::Tmc:
        core.DetourOrTmcJob(false);
        break;
    case RouteJob::Simulation:
        core.RouteSimulationJob();
        break;
    }
    // What the calculation freed goes back to the system, not kept for the next one.
    plat::GiveBackFreeMemory();
    return 0;
}

// --- jobs ---

void CNavAppCore::RouteCalculationJob()
{
    JobParts parts;
    GpsPositionPtr position = parts.gps ? parts.gps->GetPosition() : GpsPositionPtr();
    const GPSInfo* info = position ? position->GetGPSInfo() : nullptr;
    if (!parts.plan || !info) {
        // Nothing to calculate from; the bracket still closes.
        parts.EndCalculation();
        return;
    }
    if (parts.map) {
        GeoRect area;
        parts.plan->GetBoundingRect(area, false);
        area.x1 = std::min(area.x1, info->longitude);
        area.x2 = std::max(area.x2, info->longitude);
        area.y1 = std::min(area.y1, info->latitude);
        area.y2 = std::max(area.y2, info->latitude);
        parts.ShowUnlessInView(area);
    }
    parts.Activate();
    parts.SetCalculationMode(true);
    const bool calculates = !parts.GuidanceActive();
    if (calculates) {
        if (parts.map)
            parts.map->SetRoutePlan(parts.plan);
        TargetPtr failed;
        const int32_t code = parts.CalculateFromPosition(failed);
        if (ReportResult(code, std::move(failed)) && GetRouteRequestState() != kPlainMap && parts.session)
            parts.session->SetDestinationReached(false);
        if (code == kCodeUsable)
            parts.ShowCalculatedRoute();
    }
    parts.ResetDrawer();
    parts.SetCalculationMode(false);
    parts.EndCalculation();
    if (GetRouteRequestState() != kPlainMap)
        parts.PostViewMode(0);
    int32_t logbookMode = 0;
    if (six::RefCntPtr<CSettingsManager> settings = CSettingsManager::GetInstance())
        settings->GetInt(kSettingsUser, L"/Settings/LogBook/Mode", logbookMode);
    // The trip popup asks when a drive begins: not when guidance goes on (nothing was calculated,
    // or the next stop of a drive is routed), and not in a simulation, where no trip starts and
    // the popup would only cover the guidance.
    const bool simulating = parts.session && parts.session->IsSimulationActive();
    if (logbookMode == 0 && calculates && !simulating && parts.commands)
        PostCommand(parts.commands->MakeOpenLogbook(TripActive(parts.core.Get()) ? 3 : 1));
}

void CNavAppCore::RoutePlanCalculationJob()
{
    JobParts parts;
    if (!parts.plan) {
        parts.EndCalculation();
        return;
    }
    for (int32_t i = 0; i < parts.plan->GetCount(); ++i) {
        TargetPtr target;
        parts.plan->GetAt(target, i);
        if (!target || target->GetKind() != kHomePlaceholder)
            continue;
        TargetPtr home = parts.session->GetHomeTarget();
        if (!home) {
            // No home to stand in: nothing is calculated, but the bracket closes.
            parts.EndCalculation();
            return;
        }
        target->SetResultChain(home->GetResultChain(true));
    }
    if (parts.map)
        parts.map->SetRoutePlan(parts.plan);
    const int32_t count = parts.plan->GetCount();
    if (count > 1) {
        parts.SetCalculationMode(true);
        parts.Activate();
        if (parts.drawer && !parts.drawer->IsViewReady())
            parts.drawer->PrepareView();
        if (!parts.drawer || !parts.drawer->IsViewReady()) {
            TargetPtr first;
            parts.plan->GetAt(first, 0);
            GpsPositionPtr position = parts.session->GetPosition();
            TargetPtr failed;
            int32_t code = kCodeUsable;
            if (count == 2 && first && first->GetKind() == kCurrentPosition && position &&
                position->GetFixClass() == kUsableFixClass)
                code = parts.CalculateFromPosition(failed);
            else if (parts.routing)
                code = parts.routing->CalculateRoute(parts.plan, &failed, parts.drawer, false, false);
            if (ReportResult(code, std::move(failed)) && parts.drawer)
                parts.drawer->OnMessageShown();
            if (code == kCodeUsable)
                parts.ShowCalculatedRoute();
        }
        parts.SetCalculationMode(false);
        parts.Redraw();
        parts.ResetDrawer();
        Fire(HubEvent::MapView);
    }
    parts.EndCalculation();
}

void CNavAppCore::DetourOrTmcJob(bool detour)
{
    JobParts parts;
    parts.Activate();
    parts.PrepareView();
    parts.SetCalculationMode(true);
    TargetPtr next;
    if (parts.plan)
        parts.plan->GetCurrentDestination(next);
    if (parts.drawer)
        parts.drawer->SetEndpoints(next, TargetPtr());
    if (detour) {
        if (parts.routing)
            parts.routing->CalculateDetour(detourValue_.load(), parts.drawer, true, true);
    } else {
        six::RefCntPtr<ICoreTmcManager> tmc =
            parts.core ? parts.core->GetTMCManagerImpl(true) : six::RefCntPtr<ICoreTmcManager>();
        if (auto* whole = dynamic_cast<TMCManagerImpl*>(tmc.Get()))
            whole->RecalculateAroundMessages(parts.drawer);
    }
    if (parts.session) {
        parts.session->SetRoute(AdviceIteratorPtr());
        parts.session->SetCurrentRoad(MapObjectDescription());
    }
    Fire(HubEvent::Route);
    Fire(HubEvent::CurrentRoad);
    Fire(HubEvent::SchematicView);
    parts.ResetDrawer();
    parts.SetCalculationMode(false);
    parts.Redraw();
    parts.PostViewMode(0);
}

void CNavAppCore::RouteSimulationJob()
{
    JobParts parts;
    parts.Activate();
    parts.PrepareView();
    parts.SetCalculationMode(true);
    if (parts.GuidanceActive()) {
        parts.routing->StopGuidance(true);
        parts.routing->ClearAvoidances(false);
    }
    if (parts.gps && parts.gps->IsSimulating())
        parts.gps->StopSimulation();
    if (parts.map)
        parts.map->SetRoutePlan(parts.plan);
    int32_t maximum = 100000;
    if (six::RefCntPtr<CSettingsManager> settings = CSettingsManager::GetInstance())
        settings->GetInt(kSettingsApplication, L"/Settings/Simulation/MaxDist", maximum);
    const bool started =
        parts.routing && parts.plan && parts.routing->StartSimulation(parts.plan, maximum, parts.drawer, {});
    if (started) {
        if (parts.session)
            parts.session->SetSimulationActive(true);
        parts.PostViewMode(0);
        if (parts.commands) {
            CGUICommand* change = parts.commands->MakeMapModeChange(0);
            PostCommand(change);
            // Runs once, then goes.
            if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance(); change && handler)
                handler->RemoveCommand(change);
        }
    } else {
        if (parts.commands)
            PostCommand(
                parts.commands->MakeMessageBoxOfText(kSimulationFailedText, MessageBoxIcon::kWarning, ui::TXT_OK));
        if (parts.gps)
            parts.gps->StopSimulation();
        if (parts.session)
            parts.session->SetSimulationActive(false);
    }
    parts.ResetDrawer();
    parts.SetCalculationMode(false);
    parts.EndCalculation();
}

// --- route options ---

void CNavAppCore::ApplyRouteOptions()
{
    six::RefCntPtr<NaviLibCoreImpl> core = ExistingCore();
    six::RefCntPtr<CSettingsManager> settings = CSettingsManager::GetInstance();
    CSettingsManager* store = settings.Get();
    std::shared_ptr<CNavSessionState> session = CNavSessionState::Instance();
    std::shared_ptr<IRouteManager> plan = session ? session->GetRouteManager() : nullptr;
    RouteChoices choices(plan ? plan->GetOptionsText() : std::wstring());
    const int32_t option = choices.Int(store, L"/Settings/Routing/RoutingOption");
    const int32_t routeType = choices.Int(store, L"/Settings/Routing/RouteType");
    const int32_t highway = choices.Int(store, L"/Settings/Routing/Highway");
    const int32_t toll = choices.Int(store, L"/Settings/Routing/Tollroad");
    const int32_t ferry = choices.Int(store, L"/Settings/Routing/Ferry");
    const bool considerTmc = choices.Bool(store, L"/Settings/Routing/ConsiderTMC", true);

    int32_t vehicle = 0;
    if (store)
        store->GetInt(kSettingsApplication,
                      KeyOf("/Settings/Routing/RoutingOption@ID='%i'/VehicleType", option).c_str(), vehicle);
    std::shared_ptr<MapFunctionality> maps = core ? core->GetMapFunctionalityImpl() : nullptr;
    const bool us = maps && maps->GetMapDatabaseValue() == kUsRoadClasses;
    const char* profileOpen = us ? "/Settings/Routing/RoutingOption@ID='%i'/SpeedProfile_US/Open"
                                 : "/Settings/Routing/RoutingOption@ID='%i'/SpeedProfile/Open";
    const char* profileCity = us ? "/Settings/Routing/RoutingOption@ID='%i'/SpeedProfile_US/City"
                                 : "/Settings/Routing/RoutingOption@ID='%i'/SpeedProfile/City";
    const char* factorOpen = us ? "/Settings/Routing/RoutingOption@ID='%i'/PreferenceFactor_US/Open"
                                : "/Settings/Routing/RoutingOption@ID='%i'/PreferenceFactor/Open";
    const char* factorCity = us ? "/Settings/Routing/RoutingOption@ID='%i'/PreferenceFactor_US/City"
                                : "/Settings/Routing/RoutingOption@ID='%i'/PreferenceFactor/City";
    const char* factorSpecial = us ? "/Settings/Routing/RoutingOption@ID='%i'/PreferenceFactor_US/Special"
                                   : "/Settings/Routing/RoutingOption@ID='%i'/PreferenceFactor/Special";
    const std::wstring openProfile = AppString(store, profileOpen, option);
    const std::wstring cityProfile = AppString(store, profileCity, option);
    const std::wstring optionOpen = AppString(store, factorOpen, option);
    const std::wstring optionCity = AppString(store, factorCity, option);
    const std::wstring optionSpecial = AppString(store, factorSpecial, option);
    const float typeValue = AppFloat(store, "/Settings/Routing/RouteType@ID='%i'/Value", routeType, 0.1f);
    const std::wstring typeOpen =
        AppString(store, "/Settings/Routing/RouteType@ID='%i'/PreferenceFactor/Open", routeType);
    const std::wstring typeCity =
        AppString(store, "/Settings/Routing/RouteType@ID='%i'/PreferenceFactor/City", routeType);
    const std::wstring typeSpecial =
        AppString(store, "/Settings/Routing/RouteType@ID='%i'/PreferenceFactor/Special", routeType);
    // The three choices share the one table of priorities (texts 337 to 339).
    const char* priorityKey = "/Settings/Routing/Highway/Priority@ID='%i'/Value";
    const float highwayPriority = AppFloat(store, priorityKey, highway, 0.0f);
    const float ferryPriority = AppFloat(store, priorityKey, ferry, 0.0f);
    const float tollPriority = AppFloat(store, priorityKey, toll, 0.0f);

    bool autoRecalculation = true;
    if (store)
        store->GetBool(kSettingsUser, L"/Settings/TMC/AutoRecalculation", autoRecalculation);
    if (std::shared_ptr<ITmcManager> tmc = core ? core->GetTMCManager(true) : nullptr)
        tmc->SetRecalculationMode(autoRecalculation ? 1 : 2);

    RouteProfile profile;
    profile.Build(L"", vehicle, cityProfile, openProfile);
    PreferenceFactors factors;
    PreferenceFactors typeFactors;
    factors.Reset();
    typeFactors.Reset();
    factors.Build(optionCity, optionOpen, optionSpecial);
    typeFactors.Build(typeCity, typeOpen, typeSpecial);
    factors.Multiply(typeFactors);

    six::RefCntPtr<ICoreRouting> holder = core ? core->GetRouting(true) : six::RefCntPtr<ICoreRouting>();
    auto* routing = dynamic_cast<IRouting*>(holder.Get());
    if (!routing)
        return;
    routing->SetRouteProfile(profile);
    routing->SetPreferenceFactors(factors);
    // 1.0 is the factor's neutral value; a missing key's 0.0 is passed like any other.
    if (ferryPriority != 1.0f)
        routing->SetPreferenceFactor(kFerryIndex, ferryPriority);
    if (tollPriority != 1.0f)
        routing->SetPreferenceFactor(kTollIndex, tollPriority);
    if (highwayPriority != 1.0f) {
        routing->SetPreferenceFactor(kHighwayIndex, highwayPriority);
        routing->SetPreferenceFactor(kMotorwayIndex, highwayPriority);
    }
    routing->SetRouteTypeWeight(RouteTypeWeight{typeValue, considerTmc});
}

// --- result messages ---

bool CNavAppCore::ShowRouteError(int32_t code, TargetPtr target)
{
    if (code == kCodeNothing)
        return false;
    if (code == kCodeUsable)
        return true;
    CGUILocalisationHandler* language = CGUILocalisationHandler::GetInstance();
    const auto text = [language](int32_t id) -> std::wstring {
        if (!language)
            return {};
        try {
            return ToWString(language->GetText(id));
        } catch (...) {
            return {}; // no language file loaded yet: reported by the handler
        }
    };
    std::wstring message;
    if (code >= 1 && code <= 4)
        message = text(541 + code);
    else if (code == kCodeTarget) {
        if (target) {
            CGUIStringList lines;
            CTargetFormatter(target).GetEntries(lines, 2);
            auto line = lines.GetFirst();
            if (line.IsValid()) {
                message += ToWString(*line);
                message += L"\n => \n";
                ++line;
                if (line.IsValid()) {
                    message += ToWString(*line);
                    message += L":\n";
                }
            }
        }
        message += text(kTargetFailedText);
    } else if (code == 6 || code == 7)
        message = text(541 + code);
    else if (code >= 9 && code <= 23)
        message = text(540 + code);
    else
        message = text(kUnknownCodeText);
    if (std::shared_ptr<IAppCoreCommandFactory> commands = Commands())
        PostCommand(commands->MakeMessageBox(message, MessageBoxIcon::kInformation, ui::TXT_OK));
    return false;
}

// --- target events ---

void CNavAppCore::OnRouteEvent(bool finalDestination)
{
    six::RefCntPtr<NaviLibCoreImpl> core = ExistingCore();
    std::shared_ptr<CNavSessionState> session = CNavSessionState::Instance();
    if (!core || !session)
        return;
    std::shared_ptr<IRouteManager> plan = session->GetRouteManager();
    six::RefCntPtr<GPSManagerImpl> gps = core->GetGPSManager(true);
    six::RefCntPtr<ICoreRouting> holder = core->GetRouting(true);
    auto* routing = dynamic_cast<IRouting*>(holder.Get());
    std::shared_ptr<IAppCoreCommandFactory> commands = Commands();
    const auto nextCalculation = [&commands]() -> CGUICommand* {
        // On the plain map the route is calculated there; elsewhere the route map comes first.
        CGUICommand* calculate = commands->MakeCalculateRoute(0);
        return GetRouteRequestState() == kPlainMap ? calculate : commands->MakeSetMapViewModeThen(2, calculate);
    };
    const bool simulated = gps && gps->IsSimulating() && session->IsSimulationActive();
    if (simulated) {
        if (!finalDestination) {
            if (commands)
                PostCommand(nextCalculation());
            return;
        }
        if (routing)
            routing->CalculateDetour(0, nullptr, true, true);
        // A Back on the map may be ending the drive at the same time: a second stop would end
        // the parked car's replay that the first brought back.
        if (session->EndSimulation()) {
            // The car stays where its arrival was told until the map shows it there: the
            // receiver's position after the stop would otherwise replace a frame not yet on the
            // screen, or the car still moving on along its sub-positions short of the flag.
            gps->HoldSimulation(true);
            PostCommand(new CEndSimulatedDriveCmd());
        }
        return;
    }
    if (!finalDestination) {
        if (plan && plan->GetCurrentIndex() > 0)
            plan->RemoveAt(plan->GetCurrentIndex() - 1, false); // the target just reached
        if (!commands)
            return;
        if (ReadUserBool(L"/Settings/Navigation/AutoContinueToNextTarget", true)) {
            GpsPositionPtr position = session->GetPosition();
            CGUICommand* calculate = commands->MakeCalculateRoute(0);
            if (position && position->GetFixClass() == kUsableFixClass)
                PostCommand(calculate);
            else
                PostCommand(commands->MakeWaitForGps(calculate));
        } else {
            PostCommand(commands->MakeQuestionBox(kNextTargetText, MessageBoxIcon::kWarning, ui::TXT_NO, ui::TXT_YES,
                                                  commands->MakeWaitForGps(nextCalculation())));
        }
        return;
    }
    if (routing)
        routing->CalculateDetour(0, nullptr, true, true); // ends a detour
    if (plan)
        plan->Clear();
    session->SetDestinationReached(true);
    if (commands && TripActive(core.Get()))
        PostCommand(commands->MakeQuestionBox(kFinishTripText, MessageBoxIcon::kWarning, ui::TXT_NO, ui::TXT_YES,
                                              commands->MakeFinishLogbookTrip()));
}
