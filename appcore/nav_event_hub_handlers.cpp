// The event hub's handlers: the navigation library's and the device's events turned into the
// session state's changes and the event kinds.
#include <cmath>
#include <memory>

#include "appcore/hub_map_view.h"
#include "appcore/map_object_target.h"
#include "appcore/nav_event_hub.h"
#include "appcore/nav_session_state.h"
#include "appcore/plugin_host.h"
#include "base/service_slot.h"
#include "base/settings_manager.h"
#include "navilib/log_facility.h"
#include "navilib/map_control_impl.h"
#include "navilib/navilib_core_impl.h"
#include "navilib/routing_impl.h"
#include "navilib/tmc_manager_impl.h"
#include "mapview/junction_view_drawer.h"
#include "mapview/schematic_view_drawer.h"
#include "poi/result_item.h"

namespace {

// The "[Attention]" announcement.
constexpr int32_t kSpeedWarningAnnouncement = 2;

// The hub never makes the core: start-up does, before it connects the hub.
six::RefCntPtr<NaviLibCoreImpl> ExistingCore()
{
    return IsNaviLibCoreCreated() ? GetNaviLibCoreImpl() : six::RefCntPtr<NaviLibCoreImpl>();
}

// An object id of -1 stands for no current road. The handlers test this first, so that clearing a
// road that is not there fires no CurrentRoad event.
bool HasRoad(CNavSessionState& state)
{
    return state.GetCurrentRoad().objectId != -1;
}

// The warning threshold in km/h or mph; 0 (never warn) when the key is missing.
int32_t SpeedThreshold(bool insideCity)
{
    // Kilometres are the default when there is no core or no application object to ask; distance
    // unit 1 selects the Miles keys.
    bool miles = false;
    if (six::RefCntPtr<NaviLibCoreImpl> core = ExistingCore())
        if (std::shared_ptr<IAppFunctionality> app = core->GetAppFunctionality())
            miles = app->GetDistanceUnit() == 1;
    const wchar_t* key =
        insideCity ? (miles ? L"/Settings/Advise/InsideCity/Miles" : L"/Settings/Advise/InsideCity/Kilometers")
                   : (miles ? L"/Settings/Advise/OutsideCity/Miles" : L"/Settings/Advise/OutsideCity/Kilometers");
    int32_t threshold = 0;
    if (six::RefCntPtr<CSettingsManager> settings = CSettingsManager::GetInstance())
        if (!settings->GetInt(kSettingsUser, key, threshold))
            threshold = 0;
    return threshold;
}

} // namespace

void CNavEventHub::Connect()
{
    six::RefCntPtr<NaviLibCoreImpl> core = ExistingCore();
    // Without a core the library's lists are skipped and just the device listeners below are
    // connected.
    if (core) {
        // A second Connect keeps one wire per list: every list is left first.
        Disconnect();
        if (six::RefCntPtr<GPSManagerImpl> gps = core->GetGPSManager(true))
            ConnectListener(gps->positionListeners, this, &CNavEventHub::OnPosition);
        // Held in a variable because two of its lists are connected, the status list here and the
        // station list further down; routing is kept for the same reason.
        std::shared_ptr<TMCManagerImpl> tmc = core->GetWholeTmcManager(true);
        if (tmc)
            ConnectListener(tmc->statusList, this, &CNavEventHub::OnTmcStatus);
        std::shared_ptr<IRouting> routing = core->GetWholeRouting(true);
        if (routing) {
            ConnectListener(routing->adviceReceived, this, &CNavEventHub::OnRoute);
            ConnectListener(routing->guidanceStateChanged, this, &CNavEventHub::OnGuidance);
            ConnectListener(routing->preRecalculation, this, &CNavEventHub::OnRecalculation);
        }
        if (std::shared_ptr<IAppFunctionality> app = core->GetAppFunctionality())
            ConnectListener(app->VolumeListeners(), this, &CNavEventHub::OnVolume);
        if (std::shared_ptr<MapControlImpl> control = core->GetWholeMapControl(true))
            ConnectListener(control->viewList, this, &CNavEventHub::OnMapView);
        if (six::RefCntPtr<ICoreSchematicViewDrawer> schematic = core->GetSchematicViewDrawer())
            if (SchematicViewDrawerImpl* drawer = schematic->GetDrawer())
                ConnectListener(drawer->GetListeners(), this, &CNavEventHub::OnSchematicView);
        if (std::shared_ptr<ILogFacility> log = core->GetWholeLogFacility(true)) {
            // Both trip lists lead to one handler, which tells them apart by its argument and
            // fires for a start alone.
            ConnectListener(log->TripStarted(), this, &CNavEventHub::OnTrip);
            ConnectListener(log->TripEnded(), this, &CNavEventHub::OnTrip);
        }
        if (tmc)
            ConnectListener(tmc->stationList, this, &CNavEventHub::OnTmcStation);
        if (std::shared_ptr<POIWarnerImpl> warner = core->GetWholePoiWarner(true))
            ConnectListener(warner->warningsList, this, &CNavEventHub::OnPoiWarnings);
        if (routing) {
            ConnectListener(routing->mapObjectChanged, this, &CNavEventHub::OnCurrentRoad);
            ConnectListener(routing->roadAttributesChanged, this, &CNavEventHub::OnRoadAttributes);
        }
        if (std::shared_ptr<MapFunctionality> maps = core->GetMapFunctionalityImpl())
            ConnectListener(maps->MapChangedList(), this, &CNavEventHub::OnMapClosed);
        if (six::RefCntPtr<ICoreJunctionViewDrawer> junction = core->GetJunctionViewDrawer())
            if (JunctionViewDrawerImpl* drawer = junction->GetDrawer())
                ConnectListener(drawer->GetListeners(), this, &CNavEventHub::OnJunctionView);
    }
    // These must follow the Disconnect call above, which leaves the same four listeners as well;
    // connected earlier, they would be dropped again.
    plat::Connect(static_cast<plat::IPMPowerListener*>(this));
    plat::Connect(static_cast<plat::IHardwareKeyListener*>(this));
    plat::Connect(static_cast<plat::IVTBluetoothListener*>(this));
    plat::Connect(static_cast<plat::IResumeDeviceListener*>(this));
}

void CNavEventHub::Disconnect()
{
    // Only the components that exist (the view drawers were made by Connect).
    if (six::RefCntPtr<NaviLibCoreImpl> core = ExistingCore()) {
        if (six::RefCntPtr<GPSManagerImpl> gps = core->GetGPSManager(false))
            DisconnectListener(gps->positionListeners, this);
        std::shared_ptr<TMCManagerImpl> tmc = core->GetWholeTmcManager(false);
        if (tmc)
            DisconnectListener(tmc->statusList, this);
        std::shared_ptr<IRouting> routing = core->GetWholeRouting(false);
        if (routing) {
            DisconnectListener(routing->adviceReceived, this);
            DisconnectListener(routing->guidanceStateChanged, this);
            DisconnectListener(routing->preRecalculation, this);
        }
        if (std::shared_ptr<IAppFunctionality> app = core->GetAppFunctionality())
            DisconnectListener(app->VolumeListeners(), this);
        if (std::shared_ptr<MapControlImpl> control = core->GetWholeMapControl(false))
            DisconnectListener(control->viewList, this);
        if (six::RefCntPtr<ICoreSchematicViewDrawer> schematic = core->GetSchematicViewDrawer())
            if (SchematicViewDrawerImpl* drawer = schematic->GetDrawer())
                DisconnectListener(drawer->GetListeners(), this);
        if (std::shared_ptr<ILogFacility> log = core->GetWholeLogFacility(false)) {
            DisconnectListener(log->TripStarted(), this);
            DisconnectListener(log->TripEnded(), this);
        }
        if (tmc)
            DisconnectListener(tmc->stationList, this);
        if (std::shared_ptr<POIWarnerImpl> warner = core->GetWholePoiWarner(false))
            DisconnectListener(warner->warningsList, this);
        if (routing) {
            DisconnectListener(routing->mapObjectChanged, this);
            DisconnectListener(routing->roadAttributesChanged, this);
        }
        if (std::shared_ptr<MapFunctionality> maps = core->GetMapFunctionalityImpl())
            DisconnectListener(maps->MapChangedList(), this);
        if (six::RefCntPtr<ICoreJunctionViewDrawer> junction = core->GetJunctionViewDrawer())
            if (JunctionViewDrawerImpl* drawer = junction->GetDrawer())
                DisconnectListener(drawer->GetListeners(), this);
    }
    // Outside the core test, so the device listeners are left even when the core is already gone.
    plat::Disconnect(static_cast<plat::IPMPowerListener*>(this));
    plat::Disconnect(static_cast<plat::IHardwareKeyListener*>(this));
    plat::Disconnect(static_cast<plat::IVTBluetoothListener*>(this));
    plat::Disconnect(static_cast<plat::IResumeDeviceListener*>(this));
}

void CNavEventHub::LoadTargetInfoResolution()
{
    float value = 0.0f;
    six::RefCntPtr<CSettingsManager> settings = CSettingsManager::GetInstance();
    // The second key is read only when the first is missing: with no TargetInfoResolution and a
    // Max of 50 the result is 50. A result of 0 turns the centre lookup off for any positive
    // scale, because UpdateCentreObject requires the scale to be at or below this value.
    if (!settings || (!settings->GetFloat(kSettingsApplication, L"/Settings/Map/TargetInfoResolution", value) &&
                      !settings->GetFloat(kSettingsApplication, L"/Settings/Map/Resolution/Max", value)))
        value = 0.0f;
    targetInfoResolution_ = value;
}

void CNavEventHub::OnPosition(six::IntfPtr<IGPSPosition> position)
{
    if (!position)
        return;
    const int32_t fixClass = position->GetFixClass();
    // The session state is updated before the events fire, so a command that runs afterwards finds
    // the new position there.
    if (std::shared_ptr<CNavSessionState> state = CNavSessionState::Instance())
        state->SetPosition(position);
    // exchange stores the new class and returns the old one in a single atomic step, so two
    // notifying threads cannot both report the same change. Starting from 0, the classes 3, 3, 2
    // fire StatusIndicators for the first and the third fix, while Position fires for all three.
    if (lastFixClass_.exchange(fixClass) != fixClass)
        Fire(HubEvent::StatusIndicators);
    Fire(HubEvent::Position);
}

void CNavEventHub::OnTmcStatus(const TmcStatusRecord* status)
{
    if (!status)
        return;
    // TmcStatus fires on a changed status only; StatusIndicators below fires for every record that
    // arrives.
    if (lastTmcStatus_.exchange(status->status) != status->status)
        Fire(HubEvent::TmcStatus);
    Fire(HubEvent::StatusIndicators);
}

void CNavEventHub::OnTmcStation(const TmcStationRecord*)
{
    Fire(HubEvent::TmcStation);
}

void CNavEventHub::OnRoute(const AdviceIteratorPtr& route)
{
    std::shared_ptr<CNavSessionState> state = CNavSessionState::Instance();
    // An empty route counts only while a route is held, when it clears it. OnRecalculation has
    // already cleared the route, so an empty route that arrives during a recalculation is dropped
    // here and the recalculating flag stays up until a real route comes or guidance stops.
    if (!state || (!route && !state->GetRoute()))
        return;
    if (state->IsRecalculating()) {
        state->SetRecalculating(false);
        Fire(HubEvent::RecalculationEnded);
    }
    state->SetRoute(route);
    Fire(HubEvent::Route);
}

void CNavEventHub::OnGuidance(bool started)
{
    // A start changes nothing in the session state; the route and road arrive through OnRoute and
    // OnCurrentRoad.
    if (started) {
        Fire(HubEvent::GuidanceStarted);
        return;
    }
    if (std::shared_ptr<CNavSessionState> state = CNavSessionState::Instance()) {
        // Route and road are cleared, and their events fired, only if they were set, so a stop
        // with nothing shown does not make subscribers redraw for those kinds. SchematicView and
        // GuidanceStopped fire in either case, even without a session state.
        if (state->GetRoute()) {
            state->SetRoute({});
            Fire(HubEvent::Route);
        }
        if (HasRoad(*state)) {
            state->SetCurrentRoad(MapObjectDescription());
            Fire(HubEvent::CurrentRoad);
        }
        Fire(HubEvent::SchematicView);
        // Stopping guidance also ends a pending recalculation; otherwise the flag would stay
        // raised until some later route arrived.
        if (state->IsRecalculating()) {
            state->SetRecalculating(false);
            Fire(HubEvent::RecalculationEnded);
        }
    } else {
        Fire(HubEvent::SchematicView);
    }
    Fire(HubEvent::GuidanceStopped);
}

void CNavEventHub::OnRecalculation(uint32_t)
{
    std::shared_ptr<CNavSessionState> state = CNavSessionState::Instance();
    if (state) {
        // The old route and road are withdrawn first, so that nothing outdated is shown while the
        // new route is being calculated.
        if (state->GetRoute()) {
            state->SetRoute({});
            Fire(HubEvent::Route);
        }
        if (HasRoad(*state)) {
            state->SetCurrentRoad(MapObjectDescription());
            Fire(HubEvent::CurrentRoad);
        }
    }
    Fire(HubEvent::SchematicView);
    // Raised before RecalculationStarted fires, so its subscribers see the flag. OnRoute or the
    // stop branch of OnGuidance lowers it and fires RecalculationEnded.
    if (state)
        state->SetRecalculating(true);
    Fire(HubEvent::RecalculationStarted);
}

void CNavEventHub::OnCurrentRoad(const MapObjectDescription* road)
{
    std::shared_ptr<CNavSessionState> state = CNavSessionState::Instance();
    // A road with id -1 is news only if a road was held before. A road with a real id is stored
    // and fired even if it equals the held one.
    if (!road || !state || (road->objectId == -1 && !HasRoad(*state)))
        return;
    state->SetCurrentRoad(*road);
    Fire(HubEvent::CurrentRoad);
}

void CNavEventHub::OnRoadAttributes(const RoadAttributes* attributes)
{
    std::shared_ptr<CNavSessionState> state = CNavSessionState::Instance();
    if (!attributes || !state)
        return;
    // A working copy that is written back at the end. Its warned flag carries over from one call
    // to the next, which is what limits the announcement to once per excess.
    RoadInfo info = state->GetRoadInfo();
    // A speed limit of -1 means no limit. From no limit to no limit there is nothing to show; when
    // a limit has just ended, the record is still stored and fired.
    if (info.attributes.speedLimit == -1 && attributes->speedLimit == -1)
        return;
    info.attributes = *attributes;
    if (attributes->speedLimit == -1) {
        // The end of a limit rearms the announcement for the next one.
        info.warned = false;
    } else {
        // A limit record's qualifier marks a limit that holds only at times or for some
        // vehicles; the link flag marks a road inside a town.
        if (attributes->limitQualifier != 0) {
            // Preset with the held value; the setting replaces overLimit only when it can be read.
            bool partLimits = info.overLimit;
            six::RefCntPtr<CSettingsManager> settings = CSettingsManager::GetInstance();
            if (settings && settings->GetBool(kSettingsUser, L"/Settings/Display/PartSpeedLimits", partLimits))
                info.overLimit = partLimits;
        } else {
            info.overLimit = true;
        }
        // Up to here overLimit says whether the limit counts at all; from here on it becomes the
        // result, whether the speed is too high. A limit that does not count skips the settings
        // lookup and stays false.
        if (info.overLimit) {
            const int32_t threshold = SpeedThreshold(attributes->linkFlag);
            // The excess must be greater than the threshold: with a threshold of 10, an excess of
            // 10 is tolerated and 11 is not. The test for 0 is needed because otherwise a missing
            // key would warn at an excess of 1.
            info.overLimit = threshold != 0 && attributes->speedExcess > threshold;
        }
        // One announcement per stretch of speeding. With a threshold of 10, the excesses 12, 15,
        // 8, 11 announce at 12, stay silent at 15, rearm at 8 and announce again at 11.
        if (info.overLimit && !info.warned) {
            if (six::RefCntPtr<NaviLibCoreImpl> core = ExistingCore())
                if (std::shared_ptr<IAppFunctionality> app = core->GetAppFunctionality())
                    app->Announce(kSpeedWarningAnnouncement);
            info.warned = true;
        } else if (!info.overLimit) {
            info.warned = false;
        }
    }
    state->SetRoadInfo(info);
    Fire(HubEvent::RoadAttributes);
}

void CNavEventHub::OnPoiWarnings(const PoiWarningsPtr& warnings)
{
    std::shared_ptr<CNavSessionState> state = CNavSessionState::Instance();
    // As in OnRoute, empty warnings are passed on only when they clear warnings that are held.
    if (!state || (!warnings && !state->GetPoiWarnings()))
        return;
    state->SetPoiWarnings(warnings);
    Fire(HubEvent::PoiWarnings);
}

void CNavEventHub::OnVolume(int32_t)
{
    Fire(HubEvent::Volume);
}

void CNavEventHub::OnTrip(bool started)
{
    if (started)
        Fire(HubEvent::Trip);
}

void CNavEventHub::OnSchematicView(bool, bool)
{
    Fire(HubEvent::SchematicView);
}

void CNavEventHub::OnMapView()
{
    std::shared_ptr<CNavSessionState> state = CNavSessionState::Instance();
    six::RefCntPtr<NaviLibCoreImpl> core = ExistingCore();
    // On the drawing thread, inside the control's notification: nothing is made here.
    std::shared_ptr<MapControlImpl> control = core ? core->GetWholeMapControl(false) : nullptr;
    if (state && control) {
        // The object lookup is skipped when nobody listens, because this handler runs for each
        // view notification while the map is drawn.
        if (GetSubscriberCount(HubEvent::CentreObject) > 0)
            UpdateCentreObject();
        const int32_t current = state->GetZoomStep();
        const int32_t step = ComputeZoomStep(control->GetScale(), current);
        // Small scale changes mostly stay within one step, so ZoomStep fires less often than
        // MapView, which fires below even without a session state or a map control.
        if (step != current) {
            state->SetZoomStep(step);
            Fire(HubEvent::ZoomStep);
        }
    }
    Fire(HubEvent::MapView);
}

void CNavEventHub::UpdateCentreObject()
{
    std::shared_ptr<CNavSessionState> state = CNavSessionState::Instance();
    six::RefCntPtr<NaviLibCoreImpl> core = ExistingCore();
    std::shared_ptr<MapControlImpl> control = core ? core->GetWholeMapControl(false) : nullptr;
    if (!state || !control)
        return;
    const MapObjectPtr current = state->GetCentreObject();
    MapObjectPtr found;
    // Above the resolution found stays null, so zooming out far enough withdraws the object held
    // until then.
    if (control->GetScale() <= targetInfoResolution_.load()) {
        std::shared_ptr<IHubMapView> view = ServiceSlot<IHubMapView>::Get();
        const IntPoint centre = view ? view->GetViewCentre() : IntPoint{};
        control->GetObjectAtPoint(found, centre);
    }
    // Changed means a first object, a different object, or none where one was held. The same
    // object found again, or none after none, ends here without an event.
    const bool changed = found ? (!current || !MapControlImpl::IsSameObject(current, found)) : bool(current);
    if (!changed)
        return;
    state->SetCentreObject(found);
    if (found) {
        // Dereferencing the core is valid because control can be non-null only if the core was.
        // The target goes to one receiver: the installed listener service if there is one, else
        // the plugin host. Withdrawing an object notifies neither, but still fires CentreObject
        // below.
        if (TargetPtr target = MakeMapObjectTarget(*core, found)) {
            if (std::shared_ptr<ICentreObjectListener> listener = ServiceSlot<ICentreObjectListener>::Get())
                listener->NotifyCentreObject(target);
            else if (std::shared_ptr<CPluginHost> host = CPluginHost::Instance())
                host->NotifyCentreObject(target);
        }
    }
    Fire(HubEvent::CentreObject);
}

int32_t CNavEventHub::ComputeZoomStep(double scale, int32_t current)
{
    // An unchanged scale, as when the map is merely moved, keeps the current step without asking
    // for the step list. It also means that a different step list takes effect only with the next
    // change of scale.
    if (scale == lastMapScale_)
        return current;
    lastMapScale_ = scale;
    std::shared_ptr<IHubMapView> view = ServiceSlot<IHubMapView>::Get();
    return ZoomStepOf(scale, view ? view->GetZoomSteps() : std::vector<double>());
}

int32_t CNavEventHub::ZoomStepOf(double scale, const std::vector<double>& steps)
{
    const int32_t n = static_cast<int32_t>(steps.size());
    if (n == 0)
        return 0;
    int32_t i = 0;
    // Finds the first step that is not below the scale; the steps must be in ascending order for
    // this to work.
    while (i < n && scale > steps[i])
        ++i;
    // Must come before the interpolation below: i may equal n here, and steps[n] would be out of
    // range. It also settles a list with a single step, which gives 0.
    if (i >= n - 1)
        return n - 1;
    if (i == 0)
        return 0;
    // Here the scale lies between two neighbouring steps, and the middle decides. With the steps
    // 1, 2, 4, 8 a scale of 3 is exactly in the middle of 2 and 4 and gives 1, while 3.5 gives 2.
    // A scale of 5 has already returned 3 above, although 4 is nearer.
    return scale - steps[i - 1] > (steps[i] - steps[i - 1]) * 0.5 ? i : i - 1;
}

void CNavEventHub::OnMapClosed()
{
    // The next map's first fix and TMC status are news again.
    lastFixClass_ = 0;
    // With the stored status back at 0, a non-zero status fires TmcStatus even if it equals the
    // last one received before the map closed.
    lastTmcStatus_ = 0;
}

void CNavEventHub::OnJunctionView(bool pictureAvailable, bool junctionPresent)
{
    std::shared_ptr<CNavSessionState> state = CNavSessionState::Instance();
    if (!state)
        return;
    // The values are taken over only while the junction view is both active and ready. A new
    // notification also cancels an earlier dismissal, so the view can appear again. In the other
    // case the view is just marked as not shown, and no event fires.
    if (state->IsJunctionViewActive() && state->IsJunctionViewReady()) {
        state->SetJunctionViewShown(junctionPresent);
        state->SetJunctionPictureAvailable(pictureAvailable);
        state->SetJunctionViewDismissed(false);
        Fire(HubEvent::JunctionView);
    } else {
        state->SetJunctionViewShown(false);
    }
}

void CNavEventHub::OnPowerState(const plat::PowerState& power)
{
    // Stored before the event so that subscribers read the new values; the event fires even when
    // there is no session state to hold them.
    if (std::shared_ptr<CNavSessionState> state = CNavSessionState::Instance())
        state->SetPowerState(static_cast<int32_t>(power.batteryPercent), static_cast<int32_t>(power.externalPower));
    Fire(HubEvent::PowerState);
}

void CNavEventHub::OnBluetoothState(uint32_t bluetooth)
{
    if (std::shared_ptr<CNavSessionState> state = CNavSessionState::Instance())
        state->SetBluetoothState(static_cast<int32_t>(bluetooth));
    Fire(HubEvent::Bluetooth);
}

void CNavEventHub::OnHardwareKey(const plat::eHardwareKey& key)
{
    std::shared_ptr<CNavSessionState> state = CNavSessionState::Instance();
    if (!state)
        return;
    const bool locked = state->IsScreenLocked();
    // Only a key that contradicts the held state counts: the lock key while unlocked or the unlock
    // key while locked. A repeated key, or any other key, changes nothing and fires nothing, which
    // is why inverting the held state below gives the right value.
    if ((locked && key == plat::HK_SCREENLOCK_OFF) || (!locked && key == plat::HK_SCREENLOCK_ON)) {
        state->SetScreenLocked(!locked);
        Fire(HubEvent::ScreenLock);
    }
}

void CNavEventHub::OnResumeDevice()
{
    Fire(HubEvent::DeviceResumed);
}
