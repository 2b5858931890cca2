/*
 * Decides what happens when the dialog history shows, activates or leaves the map dialog. The
 * entry's parameter gives one of four map classes, and the class together with the direction of
 * the history (forward or back) steers every step. CanShow may hold a route map back behind a GPS
 * popup, Show switches the dialog, Activate posts the map mode and sets the command that starts a
 * calculation, and Leave ends the route or asks first. The methods share the route request state:
 * a plain or guidance map saves it going forward, and Back takes it up again.
 */
#include "navmgmt/map/map_dialog_history_entry.h"

#include <memory>

#include "appcore/dialog_history_cmds.h"
#include "appcore/message_box_style.h"
#include "appcore/nav_command_factory.h"
#include "appcore/plugin_module.h"
#include "appcore/post_command.h"
#include "appcore/session_cmds.h"
#include "appcore/ui_names.h"
#include "base/service_slot.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "navilib/map_control_impl.h"
#include "navilib/route_manager.h"
#include "navilib/routing_impl.h"
#include "navilib/target.h"
#include "navmgmt/frame/interface_services.h"
#include "navmgmt/frame/nav_access.h"
#include "navmgmt/map/cancel_route_calculation_cmd.h"
#include "navmgmt/map/map_view_manager.h"
#include "navmgmt/route/route_cmds.h"
#include "navmgmt/route/route_plan_cmds.h"
#include "navmgmt/search/search_model_access.h"
#include "navmgmt/search/search_session_manager.h"
#include "navmgmt/frame/localised_text.h"

namespace {

// Map modes of the map dialog; the route request state uses the same numbers.
constexpr int32_t kGuidanceMap = 0;
constexpr int32_t kPlainMap = 1;
constexpr int32_t kRouteMap = 2;

constexpr int32_t kRouteToHomeParameter = 20;
constexpr int32_t kGuidanceParameter = 526;
constexpr int32_t kTmcMessageParameter = 472;
// The map from this button needs no fix: it shows the map itself, never a route.
constexpr int32_t kNoFixNeededParameter = 108;

constexpr int32_t kTextLeaveWhileGuiding = ui::TXT_STOP_GUIDANCE;
constexpr int32_t kTextLeaveWhileCalculating = ui::TXT_ROUTE_CALCULATING;
constexpr int32_t kTextWaitForGps = ui::TXT_WAITING_FOR_GPS;
constexpr int32_t kTextWaitButton = ui::TXT_CANCEL;
constexpr int32_t kTextSimulateButton = ui::TXT_WITHOUT_GPS;
constexpr int32_t kTextYes = ui::TXT_YES;
constexpr int32_t kTextNo = ui::TXT_NO;
const INavRequesters::Flags kMessageFlags{{1, 0, 1}};

// The nearby search around a destination without a fix: POIs in a ring of 3 to 8 km.
constexpr int32_t kNearbyListKind = 4;
constexpr uint32_t kNearbyInnerRadius = 3000;
constexpr int32_t kNearbyOuterRadius = 8000;

int32_t g_rememberedViewKind = kNoRememberedMapViewKind; // interface thread only

using navmgmt::Localised;

using appcore::Post;

using navmgmt::IsGuidanceActive;

bool HasValidFix()
{
    const std::shared_ptr<CNavSessionState> session = navmgmt::Session();
    const GpsPositionPtr position = session ? session->GetPosition() : GpsPositionPtr();
    return position && position->GetFixClass() == kGpsValidFix;
}

int32_t RoutePointCount()
{
    const std::shared_ptr<CNavSessionState> session = navmgmt::Session();
    const std::shared_ptr<IRouteManager> plan = session ? session->GetRouteManager() : nullptr;
    return plan ? plan->GetCount() : 0;
}

void PauseDrawing()
{
    if (const six::RefCntPtr<CMapViewManager> views = CMapViewManager::Instance())
        views->PauseDrawing();
}

std::shared_ptr<IMapEntryCommandMaker> Maker()
{
    return ServiceSlot<IMapEntryCommandMaker>::Get();
}

CGUICommand* ResumeMapDrawing()
{
    const std::shared_ptr<IMapEntryCommandMaker> maker = Maker();
    return maker ? maker->MakeResumeMapDrawingCommand() : nullptr;
}

// Without the maker the follow-up runs in its place: the route is still deleted and the
// switch still made, only the blocking stays.
CGUICommand* ClearRouteBlocking(CGUICommand* followUp)
{
    const std::shared_ptr<IMapEntryCommandMaker> maker = Maker();
    CGUICommand* command = maker ? maker->MakeClearRouteBlockingCommand(followUp) : nullptr;
    return command ? command : followUp;
}

bool HasPlanningEntry()
{
    return FindDialogHistoryIndexOfType(ui::DLG_ROUTE_PLANNING) >= 0;
}

// Finds the owning pointer of an entry through its index in the history. Callers hold it so that
// the entry survives a cut of the history while one of its methods is still running.
DialogHistoryEntryPtr Shared(const CDialogHistoryEntryBase* entry)
{
    DialogHistoryEntryPtr out;
    GetDialogHistoryEntry(out, GetDialogHistoryIndex(entry));
    return out;
}

void SetCommandPlugin(int32_t id)
{
    if (const std::shared_ptr<CPluginModule> module = CPluginModule::Get())
        module->SetCommandPlugin(id);
}

// The first POI around the point, searched on this thread.
ResultItemPtr FirstNearbyResult(const GeoPoint& centre)
{
    const std::shared_ptr<ISearchModelLists> lists = navmgmt::SearchLists();
    const six::RefCntPtr<IAddressSearch> search = navmgmt::SearchComponent();
    if (!lists || !search)
        return ResultItemPtr();
    const AddressSearchListPtr list = navmgmt::AsSearchList(
        lists->PoisInRing(ResultItemPtr(), L"", kNearbyListKind, centre, kNearbyInnerRadius, kNearbyOuterRadius));
    if (!list)
        return ResultItemPtr();
    // With no POI in the ring the cursor is null or not valid and the result stays null, which the
    // GPS popup takes as "offer no simulation".
    std::unique_ptr<AddressResultIterator> cursor;
    search->CreateResultIterator(cursor, list);
    ResultItemPtr first;
    if (cursor && cursor->IsValid())
        cursor->Current(first);
    return first;
}

} // namespace

void SetRememberedMapViewKind(int32_t kind)
{
    if (IsGuidanceActive() && GetRouteRequestState() != kRouteMap)
        g_rememberedViewKind = kind;
}

int32_t GetRememberedMapViewKind()
{
    return g_rememberedViewKind;
}

void ResetRememberedMapViewKind()
{
    g_rememberedViewKind = kNoRememberedMapViewKind;
}

int32_t GetMapDialogClass(int32_t parameter)
{
    // True for 20, 108, 424, 511, 512 and 514 to 519; 513 is left out and falls to the plain map.
    const bool routeMap = parameter == 20 || parameter == 108 || parameter == 424 ||
                          (parameter >= 511 && parameter <= 519 && parameter != 513);
    // The class is worked out anew on each call and depends on the direction. Parameter 511 gives
    // class 4 with two route points and class 3 with one or none, but going back it drops through
    // to class 1, so Back never counts as a request for a new route.
    if (routeMap && !IsDialogHistoryGoingBack())
        return RoutePointCount() > 1 ? 4 : 3;
    return parameter == kGuidanceParameter ? 2 : 1;
}

bool CMapDialogHistoryEntry::Show()
{
    // Undoes the pause that Leave puts on the drawing, before either way of showing the dialog.
    if (const six::RefCntPtr<CMapViewManager> views = CMapViewManager::Instance())
        views->ResumeDrawing(false);
    if (IsDialogHistoryGoingBack() || GetMapClass() != 1)
        return CDialogHistoryEntry::Show();
    // The plain map switches without the base's loop collapsing.
    auto* shown = new CActivateHistoryEntryCmd(Shared(this));
    const std::shared_ptr<CNavCommandFactory> factory = CNavCommandFactory::Instance();
    CGUICommand* command =
        factory ? factory->CreateSwitchDialogCommand(GetDialogHistoryCurrentType(), type_, parameter_, shown, false)
                : nullptr;
    // The activation command is handed to the switch command to run after it. If no switch command
    // was made, nothing would run it, so it is taken out of the handler again.
    if (command)
        Post(command);
    else if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
        handler->RemoveCommand(shown);
    return true;
}

bool CMapDialogHistoryEntry::CanShow()
{
    const int32_t mapClass = GetMapClass();
    // Only a route map opened going forward has to wait for the GPS; the plain map, the guidance
    // map and Back pass at once.
    if (IsDialogHistoryGoingBack() || (mapClass != 3 && mapClass != 4))
        return true;
    if (IsGuidanceActive() || parameter_ == kNoFixNeededParameter || HasValidFix())
        return true;
    // Held: the cut below drops the pending entry, which is this one.
    const DialogHistoryEntryPtr self = Shared(this);
    const six::RefCntPtr<CSearchSessionManager> search = CSearchSessionManager::Instance();
    const ResultItemPtr selected = search ? search->GetSelectedResult() : ResultItemPtr();
    const six::RefCntPtr<NaviLibCoreImpl> core = navmgmt::Core();
    const std::shared_ptr<ITarget> target = selected && core ? core->CreateTarget() : nullptr;
    ResultItemPtr chain;
    if (target) {
        target->SetResultChain(selected);
        chain = target->GetResultChain(true);
    }
    // Three outcomes follow. Without a usable destination the popup only offers to wait. If the
    // chain holds an item of type 6 but is not itself of type 6, a simulation may start from that
    // item. Otherwise the first POI around the destination serves as the start, if there is one.
    if (!target || !chain || !target->IsValid()) {
        ShowWaitForGps(ResultItemPtr());
    } else if (const ResultItemPtr place = FindResultItemOfType(chain, 6); place && chain->GetType() != 6) {
        ShowWaitForGps(place);
    } else {
        // The search runs on this thread and blocks the interface, so the wait animation brackets
        // it. A destination without a position skips the search and gets the popup with one
        // button.
        navmgmt::StartWaitAnimation(false);
        GeoPoint centre{};
        const ResultItemPtr nearby = target->GetPosition(centre) ? FirstNearbyResult(centre) : ResultItemPtr();
        navmgmt::StopWaitAnimation();
        ShowWaitForGps(nearby);
    }
    // The cut comes last because the popup's switch command is made from this entry, which must
    // still be in its place then. Cutting after the other neighbour removes the pending entry; the
    // popup's command is the way back to the map.
    DialogHistoryEntryPtr neighbour;
    GetDialogHistoryOtherNeighbour(this, neighbour);
    CutDialogHistoryAfter(neighbour.get());
    return false;
}

void CMapDialogHistoryEntry::ShowWaitForGps(const ResultItemPtr& simulationStart)
{
    // Made with this entry's own type and parameter, so the switch leads to the same map once it
    // runs. It goes into the popup in both cases; the simulate button is added only with a start.
    CGUICommand* switchBack = CreateHistorySwitchCommand(this, type_, parameter_);
    if (simulationStart)
        navmgmt::ShowWaitForGps(Localised(kTextWaitForGps), Localised(kTextWaitButton), switchBack,
                                Localised(kTextSimulateButton), new CSimulateRouteToResultCmd(simulationStart));
    else
        navmgmt::ShowWaitForGps(Localised(kTextWaitForGps), Localised(kTextWaitButton), switchBack);
}

bool CMapDialogHistoryEntry::Leave()
{
    // Held: the base Leave and the posted commands never drop it, but a cut might.
    const DialogHistoryEntryPtr self = Shared(this);
    const six::RefCntPtr<NaviLibCoreImpl> core = navmgmt::Core();
    if (const std::shared_ptr<MapControlImpl> map = core ? core->GetWholeMapControl(true) : nullptr)
        map->ShowResultItem(TargetPtr(), 0);
    // Done in both directions and even when leaving is refused below; Activate sets the plugin
    // back to 0.
    SetCommandPlugin(-1);

    bool mayLeave = true;
    // Going forward never asks and never ends a route: another dialog merely covers the map, so
    // the drawing is paused and guidance goes on.
    if (!IsDialogHistoryGoingBack()) {
        PauseDrawing();
        CDialogHistoryEntry::Leave();
        return true;
    }
    const std::shared_ptr<CNavSessionState> session = navmgmt::Session();
    const bool guidance = IsGuidanceActive();
    // Each call makes a new command, so it is called only where the result is handed on at once. A
    // history without a root entry gives parameter 0.
    auto switchToRoot = [this]() {
        DialogHistoryEntryPtr root;
        GetDialogHistoryEntry(root, FindDialogHistoryIndexOfType(CDialogHistory::kRootDialog));
        return CreateHistorySwitchCommand(this, CDialogHistory::kRootDialog, root ? root->GetParameter() : 0);
    };
    // The commands are nested as follow-ups: Yes stops the navigation, lifts the blocking, deletes
    // the route and then switches to the root dialog. No only resumes the drawing, which is paused
    // here while the question is up. The entry itself stays.
    const auto askToStop = [&] {
        mayLeave = false;
        CGUICommand* stop = new CStopNavigationCmd(ClearRouteBlocking(new CDeleteRouteCmd(1, switchToRoot())), 1);
        navmgmt::ShowQuestion(Localised(kTextLeaveWhileGuiding), MessageBoxIcon::kWarning, Localised(kTextNo),
                              ResumeMapDrawing(), Localised(kTextYes), stop, kMessageFlags);
        PauseDrawing();
    };
    // The order of the branches matters. A saved request state means this map was laid over
    // another map mode, to which Back returns, so this is tested first and neither guidance nor
    // route is touched.
    if (GetSavedRouteRequestState() != kNoRouteRequest) {
        PauseDrawing();
    } else if (guidance && session && session->IsSimulationActive()) {
        // A simulated drive is guidance as well: Back asks before it ends it, as on the road.
        askToStop();
    } else if (session && session->IsSimulationActive()) {
        // A simulation without guidance ends without a question.
        Post(new CStopNavigationCmd(nullptr, 1));
        Post(ClearRouteBlocking(nullptr));
        // A route planning dialog in the history keeps the route, so Back to it finds the plan
        // still calculated; the same test guards the other branches that delete without asking.
        if (!HasPlanningEntry())
            Post(new CDeleteRouteCmd(1, nullptr));
        PauseDrawing();
    } else if (guidance && GetRouteRequestState() == kRouteMap) {
        // Guidance while the request state is still the route map ends at once; only the guidance
        // branch below asks.
        Post(new CStopNavigationCmd(nullptr, 1));
        if (!HasPlanningEntry())
            Post(new CDeleteRouteCmd(1, nullptr));
        PauseDrawing();
    } else if (guidance) {
        askToStop();
    } else if (session && session->IsCalculating()) {
        // The drawing is not paused here, unlike in the other branches. Yes merely asks the
        // calculation to stop, and No has no command, so the map stays in either case.
        mayLeave = false;
        navmgmt::ShowQuestion(Localised(kTextLeaveWhileCalculating), MessageBoxIcon::kWarning, Localised(kTextNo),
                              nullptr, Localised(kTextYes), new CCancelRouteCalculationCmd(), kMessageFlags);
    } else if (session && session->IsDestinationReached()) {
        // Guidance halted at an intermediate target: the session's closest flag.
        mayLeave = false;
        PauseDrawing();
        Post(ClearRouteBlocking(new CDeleteRouteCmd(1, switchToRoot())));
    } else {
        // Nothing is running: the route shown is dropped and the history goes back normally.
        if (!HasPlanningEntry())
            Post(new CDeleteRouteCmd(1, nullptr));
        PauseDrawing();
    }
    if (session && !session->IsJunctionViewDismissed())
        session->SetJunctionViewDismissed(true);
    // The base runs even when the answer is no; its own result is not used, and mayLeave alone
    // decides.
    CDialogHistoryEntry::Leave();
    return mayLeave;
}

bool CMapDialogHistoryEntry::Activate()
{
    // Held: leaving the plain map's state may cut the history back, this entry with it.
    const DialogHistoryEntryPtr self = Shared(this);
    // The mode is posted before the base activates the dialog. A pending command is set only going
    // forward, so coming back to the map does not start a calculation again.
    ApplyMapMode();
    if (!IsDialogHistoryGoingBack())
        SetPendingCommand();
    const bool shown = CDialogHistoryEntry::Activate();
    SetCommandPlugin(0);
    return shown;
}

void CMapDialogHistoryEntry::ApplyMapMode()
{
    if (IsDialogHistoryGoingBack()) {
        // A saved state is used once. For example, a plain map opened over the route map saved 2;
        // Back posts mode 2 and drops the saved value.
        const int32_t saved = GetSavedRouteRequestState();
        if (saved != kNoRouteRequest) {
            navmgmt::PostMapModeSwitch(saved);
            DropSavedRouteRequestState();
            return;
        }
        // Without a saved state the current request state serves as the mode directly, since both
        // use the same numbers. With no request, guidance decides between 0 and 1.
        const int32_t state = GetRouteRequestState();
        if (state == kNoRouteRequest)
            navmgmt::PostMapModeSwitch(IsGuidanceActive() ? kGuidanceMap : kPlainMap);
        else
            navmgmt::PostMapModeSwitch(state);
        return;
    }
    const int32_t mapClass = GetMapClass();
    if (mapClass == 1 || mapClass == 2) {
        const int32_t mode = mapClass == 1 ? kPlainMap : kGuidanceMap;
        navmgmt::PostMapModeSwitch(mode);
        // Must come before the state is overwritten below. State 1 is not saved, as the plain map
        // is what Back falls to without guidance anyway.
        if (const int32_t state = GetRouteRequestState(); state != kPlainMap)
            SaveRouteRequestState(state, Shared(this));
        SetRouteRequestState(mode);
        return;
    }
    // A new route request replaces whatever mode was on screen, so an older saved state must not
    // come back later.
    navmgmt::PostMapModeSwitch(kRouteMap);
    SetRouteRequestState(kRouteMap);
    DropSavedRouteRequestState();
}

void CMapDialogHistoryEntry::SetPendingCommand()
{
    // Class 2 sets nothing, as guidance is already under way or started elsewhere. In class 3
    // parameter 20 navigates home and another one, such as 511, calculates to the chosen target.
    switch (GetMapClass()) {
    case 1:
        if (parameter_ == kTmcMessageParameter)
            navmgmt::SetPendingMapCommand(new CShowTmcMessageOnMapCmd());
        break;
    case 3:
        if (parameter_ == kRouteToHomeParameter)
            navmgmt::SetPendingMapCommand(new CNavigateHomeCmd());
        else
            navmgmt::SetPendingMapCommand(new CCalculateRouteToTargetCmd());
        break;
    case 4:
        if (const std::shared_ptr<IMapEntryCommandMaker> maker = Maker())
            if (CGUICommand* calculate = maker->MakeCalculateRoutePlanCommand(0))
                navmgmt::SetPendingMapCommand(calculate);
        break;
    default:
        break;
    }
}

void RegisterMapDialogHistoryEntry()
{
    // The factory is registered for this one dialog, so the type it is given is ignored and only
    // the parameter is kept.
    CDialogHistory::SetEntryFactory(CMapDialogHistoryEntry::kDialog, [](int32_t, int32_t parameter) {
        return DialogHistoryEntryPtr(std::make_shared<CMapDialogHistoryEntry>(parameter));
    });
}
