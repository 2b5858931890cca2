// The map screen's filler sets of the map control bridge.
#include <initializer_list>
#include <memory>

#include "app/builders.h"
#include "app/general_helper.h"
#include "app/mapscreen/lib_map_interface.h"
#include "appcore/hub_event.h"
#include "appcore/nav_unblock_input_cmd.h"
#include "appcore/ui_names.h"
#include "navmgmt/mapscreen/header_formatter.h"
#include "navmgmt/mapscreen/info_window_formatter.h"
#include "navmgmt/mapscreen/map_state_formatters.h"
#include "navmgmt/mapscreen/schematic_formatter.h"
#include "navmgmt/mapscreen/speed_limit_formatter.h"
#include "navmgmt/mapscreen/status_indicator_formatters.h"
#include "navmgmt/mapscreen/street_footer_formatters.h"
#include "navmgmt/mapscreen/trip_formatters.h"

namespace {

// Objects of the map dialog the sets fill.
constexpr ui::ObjectId kTripIndicator = ui::OBJ_TRIP_INDICATOR;
// The ids also serve as the keys for removal: the sets below unsubscribe by object id, so an
// object filled by a set has to appear in that set's unsubscribe list too.
constexpr ui::ObjectId kToStreet = ui::OBJ_FOOTER_TO_STREET;
constexpr ui::ObjectId kFromStreet = ui::OBJ_FOOTER_FROM_STREET;
constexpr ui::ObjectId kHeader = ui::OBJ_SIGN_POST;
constexpr ui::ObjectId kInfoWindow = ui::OBJ_INFO_WINDOW;
constexpr ui::ObjectId kSchematic = ui::OBJ_SCHEMATIC_FIELD;
constexpr ui::ObjectId kSpeedLimit = ui::OBJ_SPEED_LIMIT;
// Two sets fill this object: the map screen set subscribes its junction view filler, the status
// bar set its map view filler.
constexpr ui::ObjectId kMapControl = ui::OBJ_MAP_CONTROL;
// Each map mode has its own panel and its own options menu; the three menus share one kind of
// filler, built by SubscribeMapOptions with a different id.
constexpr ui::ObjectId kNormalPanel = ui::OBJ_NAVIGATION_PANEL;
constexpr ui::ObjectId kNormalOptions = ui::OBJ_MAP_OPTIONS_MENU;
constexpr ui::ObjectId kCentreGps = ui::OBJ_CENTRE_ON_POSITION;
constexpr ui::ObjectId kSelectedTarget = ui::OBJ_SELECTED_TARGET_FIELD;
constexpr ui::ObjectId kScrollingPanel = ui::OBJ_SCROLLING_PANEL;
constexpr ui::ObjectId kScrollingOptions = ui::OBJ_SCROLLING_OPTIONS_MENU;
constexpr ui::ObjectId kCalculateRoutePanel = ui::OBJ_ROUTE_PANEL;
constexpr ui::ObjectId kCalculateRouteOptions = ui::OBJ_MAP_ROUTE_OPTIONS_MENU;
constexpr ui::ObjectId kVolumeBar = ui::OBJ_VOLUME_CONTROL;
constexpr ui::ObjectId kCalculationCheck = ui::OBJ_TOOLBOX_OPEN;

// The formatter type is deduced from the builder's signature, so a caller names only the builder
// and the object. The formatter needs a default constructor.
template <class Formatter>
CGUICommand* Build(const CBuilder<CGUICommand*(ui::ObjectId, Formatter*)>& builder, ui::ObjectId objectId)
{
    // The unique_ptr covers the time the builder runs: if it throws, the formatter is deleted
    // here. Letting it go before the call would lose it in that case, and keeping it after the
    // return would delete an object the filler holds.
    auto formatter = std::make_unique<Formatter>();
    CGUICommand* filler = builder(objectId, formatter.get());
    formatter.release(); // the filler's from here on
    return filler;
}

// One filler listens to six kinds of event, so a change in any of them refreshes the same menu.
// The caller's set must unsubscribe the same object id when its mode ends.
void SubscribeMapOptions(IMapScreenHub& hub, ui::ObjectId objectId)
{
    CGUICommand* filler = Build(GetAppBuilders().mapOptionsFillerCmd, objectId);
    for (HubEvent kind : {HubEvent::StatusIndicators, HubEvent::TmcStatus, HubEvent::Trip, HubEvent::Route,
                          HubEvent::CalculationStarted, HubEvent::CalculationEnded})
        hub.Subscribe(kind, filler, objectId);
}

// The map mode change ends its input block here: the set of the new mode is in place.
void ReleasePointer()
{
    // The three mode sets call this as their last step. Called earlier, it would let input through
    // while some objects of the new mode have no filler yet. The status bar set does not belong to
    // a mode and does not call it.
    GetGeneralHelper().ExecuteCommand(new CNavUnblockInputCmd());
}

// Only the object id goes to the hub, neither the event kind nor the filler. That is why the
// create methods can drop their filler pointers once they have subscribed them.
void Unsubscribe(IMapScreenHub& hub, std::initializer_list<ui::ObjectId> objects)
{
    for (ui::ObjectId objectId : objects)
        hub.UnsubscribeObject(objectId);
}

} // namespace

// The set of the normal mode. A filler that follows several kinds is built once and subscribed
// under each kind with the same object id, so that one formatter serves them all. The order of the
// calls matters where objects share a kind: for the junction view it is header, trip indicator,
// info window, speed limit, map control.
void CNavLibMapInterface::CreateMapScreenFillers()
{
    CAppBuilders& builders = GetAppBuilders();
    IMapScreenHub& hub = GetHub();
    CGUICommand* header = Build(builders.headerFillerCmd, kHeader);
    hub.Subscribe(HubEvent::CurrentRoad, header, kHeader);
    hub.Subscribe(HubEvent::JunctionView, header, kHeader);
    // The sign's colours are those of the position's country, which the position may carry only
    // after the road changed: filled on the road alone, the sign kept no colours (black) for
    // the whole road in one drive of two.
    hub.Subscribe(HubEvent::Position, header, kHeader);
    // Only the position is subscribed here; the junction view of this filler has to wait until the
    // trip indicator has been subscribed for it.
    CGUICommand* info = Build(builders.infoWindowFillerCmd, kInfoWindow);
    hub.Subscribe(HubEvent::Position, info, kInfoWindow);
    CGUICommand* trip = Build(builders.tripIndicatorFillerCmd, kTripIndicator);
    hub.Subscribe(HubEvent::Route, trip, kTripIndicator);
    hub.Subscribe(HubEvent::JunctionView, trip, kTripIndicator);
    // The fixed order puts the info window's junction view kind after the trip indicator's.
    hub.Subscribe(HubEvent::JunctionView, info, kInfoWindow);
    CGUICommand* schematic = Build(builders.schematicFillerCmd, kSchematic);
    hub.Subscribe(HubEvent::SchematicView, schematic, kSchematic);
    hub.Subscribe(HubEvent::Route, schematic, kSchematic);
    // The two street footers follow different events: the street being driven changes with the
    // position, the one ahead with the route. With one kind each, their fillers need no local
    // variable.
    hub.Subscribe(HubEvent::Position, Build(builders.fromStreetFooterFillerCmd, kFromStreet), kFromStreet);
    hub.Subscribe(HubEvent::Route, Build(builders.toStreetFooterFillerCmd, kToStreet), kToStreet);
    CGUICommand* speedLimit = Build(builders.speedLimitFillerCmd, kSpeedLimit);
    hub.Subscribe(HubEvent::RoadAttributes, speedLimit, kSpeedLimit);
    hub.Subscribe(HubEvent::PoiWarnings, speedLimit, kSpeedLimit);
    hub.Subscribe(HubEvent::JunctionView, speedLimit, kSpeedLimit);
    hub.Subscribe(HubEvent::JunctionView, Build(builders.mapJunctionViewFillerCmd, kMapControl), kMapControl);
    // The scrolling set uses the same builder for its own panel, so the question is answered by
    // the panel of whichever mode is subscribed.
    hub.Subscribe(HubEvent::TmcQuestion, Build(builders.tmcNextManualCollisionFillerCmd, kNormalPanel), kNormalPanel);
    SubscribeMapOptions(hub, kNormalOptions);
    ReleasePointer();
}

void CNavLibMapInterface::UnsubscribeMapScreenFillers()
{
    // The map control keeps its junction view filler: it must go on following the state.
    Unsubscribe(GetHub(), {kHeader, kInfoWindow, kTripIndicator, kToStreet, kFromStreet, kSchematic, kSpeedLimit,
                           kNormalOptions, kNormalPanel});
}

// The set of the scrolling mode: the centring button, the field for the selected target, and this
// mode's panel and options menu. It shares no object id with the normal set, so removing one
// leaves the other alone.
void CNavLibMapInterface::CreateScreenStatusFillers()
{
    CAppBuilders& builders = GetAppBuilders();
    IMapScreenHub& hub = GetHub();
    hub.Subscribe(HubEvent::StatusIndicators, Build(builders.centerGPSFillerCmd, kCentreGps), kCentreGps);
    hub.Subscribe(HubEvent::CentreObject, Build(builders.onMapSelectedTargetFillerCmd, kSelectedTarget),
                  kSelectedTarget);
    hub.Subscribe(HubEvent::TmcQuestion, Build(builders.tmcNextManualCollisionFillerCmd, kScrollingPanel),
                  kScrollingPanel);
    SubscribeMapOptions(hub, kScrollingOptions);
    ReleasePointer();
}

// Names the four objects of the scrolling set; an object added to the create method has to be
// added here as well, or its filler outlives the mode.
void CNavLibMapInterface::UnsubscribeScreenStatusFillers()
{
    Unsubscribe(GetHub(), {kCentreGps, kSelectedTarget, kScrollingOptions, kScrollingPanel});
}

void CNavLibMapInterface::CreateCalculateRouteModeFillers()
{
    IMapScreenHub& hub = GetHub();
    // One panel filler gets the position and both ends of a calculation, so its formatter sees the
    // start and the end in the same instance.
    CGUICommand* panel = Build(GetAppBuilders().calculateRouteModeFillerCmd, kCalculateRoutePanel);
    for (HubEvent kind : {HubEvent::Position, HubEvent::CalculationStarted, HubEvent::CalculationEnded})
        hub.Subscribe(kind, panel, kCalculateRoutePanel);
    SubscribeMapOptions(hub, kCalculateRouteOptions);
    ReleasePointer();
}

void CNavLibMapInterface::UnsubscribeCalculateRouteModeFillers()
{
    Unsubscribe(GetHub(), {kCalculateRoutePanel, kCalculateRouteOptions});
}

// The set of the status bar, whose objects are separate from the panels and menus of the modes.
// Most indicators take one kind for their value and the junction view for hiding.
void CNavLibMapInterface::CreateStatusBarFillers()
{
    CAppBuilders& builders = GetAppBuilders();
    IMapScreenHub& hub = GetHub();
    CGUICommand* battery = Build(builders.statusBatteryFillerCmd, ui::OBJ_STATUS_BATTERY);
    hub.Subscribe(HubEvent::PowerState, battery, ui::OBJ_STATUS_BATTERY);
    CGUICommand* direction = Build(builders.statusDirectionFillerCmd, ui::OBJ_STATUS_DIRECTION);
    hub.Subscribe(HubEvent::Position, direction, ui::OBJ_STATUS_DIRECTION);
    CGUICommand* gps = Build(builders.statusGPSFillerCmd, ui::OBJ_STATUS_GPS);
    hub.Subscribe(HubEvent::StatusIndicators, gps, ui::OBJ_STATUS_GPS);
    // The indicators hide while a junction view covers the map: kind 23 tells.
    hub.Subscribe(HubEvent::JunctionView, battery, ui::OBJ_STATUS_BATTERY);
    hub.Subscribe(HubEvent::JunctionView, direction, ui::OBJ_STATUS_DIRECTION);
    hub.Subscribe(HubEvent::JunctionView, gps, ui::OBJ_STATUS_GPS);
    CGUICommand* logbook = Build(builders.statusLogbookFillerCmd, ui::OBJ_STATUS_LOGBOOK);
    hub.Subscribe(HubEvent::Trip, logbook, ui::OBJ_STATUS_LOGBOOK);
    hub.Subscribe(HubEvent::JunctionView, logbook, ui::OBJ_STATUS_LOGBOOK);
    CGUICommand* tmc = Build(builders.statusTMCFillerCmd, ui::OBJ_STATUS_TMC);
    hub.Subscribe(HubEvent::TmcStatus, tmc, ui::OBJ_STATUS_TMC);
    hub.Subscribe(HubEvent::JunctionView, tmc, ui::OBJ_STATUS_TMC);
    CGUICommand* sound = Build(builders.statusSoundFillerCmd, ui::OBJ_STATUS_SOUND);
    hub.Subscribe(HubEvent::Volume, sound, ui::OBJ_STATUS_SOUND);
    hub.Subscribe(HubEvent::JunctionView, sound, ui::OBJ_STATUS_SOUND);
    // This builder takes the object id alone, without a formatter, so it is called directly and
    // not through Build. The new-frame flag of the map control is set by its filler, which makes
    // this subscription part of getting finished frames noticed.
    hub.Subscribe(HubEvent::MapView, builders.mapCtrlFillerCmd(kMapControl), kMapControl);
    hub.Subscribe(HubEvent::Volume, Build(builders.volumeFillerCmd, kVolumeBar), kVolumeBar);
    CreateCheckCalculationFiller();
}

// The map control is in this list, and the hub is given just its id, so the call cannot spare the
// junction view filler that the map screen set subscribed for the same object.
void CNavLibMapInterface::UnsubscribeStatusBarFillers()
{
    // 322 and 667 are objects of the status bar too, though this set builds no filler for them.
    Unsubscribe(GetHub(), {ui::OBJ_STATUS_BATTERY, ui::OBJ_STATUS_DIRECTION, ui::OBJ_STATUS_GPS, ui::OBJ_STATUS_LOGBOOK,
                           ui::OBJ_STATUS_TMC, kMapControl, kVolumeBar, ui::ObjectId(322), ui::ObjectId(667)});
    // The calculation check has its own pair of methods and is not in the list above, so it must
    // be removed by this call.
    UnsubscribeCheckCalculationFiller();
}

void CNavLibMapInterface::CreateCheckCalculationFiller()
{
    IMapScreenHub& hub = GetHub();
    // The same filler is subscribed for the start and the end of a calculation; with only one of
    // them the object could not follow both changes.
    CGUICommand* check = Build(GetAppBuilders().checkCalculationFillerCmd, kCalculationCheck);
    hub.Subscribe(HubEvent::CalculationStarted, check, kCalculationCheck);
    hub.Subscribe(HubEvent::CalculationEnded, check, kCalculationCheck);
}

void CNavLibMapInterface::UnsubscribeCheckCalculationFiller()
{
    GetHub().UnsubscribeObject(kCalculationCheck);
}
