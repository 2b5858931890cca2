// The map screen's filler sets of the map control bridge.
#include <initializer_list>
#include <memory>

#include "app/builders.h"
#include "app/general_helper.h"
#include "app/mapscreen/lib_map_interface.h"
#include "appcore/nav_unblock_input_cmd.h"
#include "navmgmt/mapscreen/header_formatter.h"
#include "navmgmt/mapscreen/info_window_formatter.h"
#include "navmgmt/mapscreen/map_state_formatters.h"
#include "navmgmt/mapscreen/schematic_formatter.h"
#include "navmgmt/mapscreen/speed_limit_formatter.h"
#include "navmgmt/mapscreen/status_indicator_formatters.h"
#include "navmgmt/mapscreen/street_footer_formatters.h"
#include "navmgmt/mapscreen/trip_formatters.h"

namespace {

// Event hub kinds, by what fires them.
enum Kind : int32_t {
    kTripLogbook = 0,
    kGpsPosition = 1,
    kGpsState = 2,
    kTmcState = 3,
    kMainObjectState = 5,
    kCalculationStarted = 8,
    kCalculationEnded = 9,
    kRouteUpdate = 12,
    kVolume = 13,
    kPower = 14,
    kMapFrame = 17,
    kSchematicUpdate = 18,
    kGuidanceUpdate = 19,
    kRouting = 20,
    kPoiWarner = 21,
    kSelectedObject = 22,
    kJunctionView = 23,
};

// Objects of the map dialog the sets fill.
enum Object : int32_t {
    kTripIndicator = 170,
    kToStreet = 171,
    kFromStreet = 172,
    kHeader = 173,
    kInfoWindow = 174,
    kSchematic = 165,
    kSpeedLimit = 166,
    kMapControl = 160,
    kNormalPanel = 164,
    kNormalOptions = 215,
    kCentreGps = 193,
    kSelectedTarget = 194,
    kScrollingPanel = 184,
    kScrollingOptions = 216,
    kCalculateRoutePanel = 208,
    kCalculateRouteOptions = 217,
    kLogbookIndicator = 323,
    kBatteryIndicator = 324,
    kTmcIndicator = 325,
    kGpsIndicator = 326,
    kSoundIndicator = 327,
    kDirectionIndicator = 328,
    kVolumeBar = 145,
    kCalculationCheck = 155,
};

template <class Formatter>
CGUICommand* Build(const CBuilder<CGUICommand*(int32_t, Formatter*)>& builder, int32_t objectId)
{
    auto formatter = std::make_unique<Formatter>();
    CGUICommand* filler = builder(objectId, formatter.get());
    formatter.release(); // the filler's from here on
    return filler;
}

void SubscribeMapOptions(IMapScreenHub& hub, int32_t objectId)
{
    CGUICommand* filler = Build(GetAppBuilders().mapOptionsFillerCmd, objectId);
    for (int32_t kind : {kGpsState, kTmcState, kTripLogbook, kRouteUpdate, kCalculationStarted, kCalculationEnded})
        hub.Subscribe(kind, filler, objectId);
}

// The map mode change ends its input block here: the set of the new mode is in place.
void ReleasePointer()
{
    GetGeneralHelper().ExecuteCommand(new CNavUnblockInputCmd());
}

void Unsubscribe(IMapScreenHub& hub, std::initializer_list<int32_t> objects)
{
    for (int32_t objectId : objects)
        hub.UnsubscribeObject(objectId);
}

} // namespace

void CNavLibMapInterface::CreateMapScreenFillers()
{
    CAppBuilders& builders = GetAppBuilders();
    IMapScreenHub& hub = GetHub();
    CGUICommand* header = Build(builders.headerFillerCmd, kHeader);
    hub.Subscribe(kGuidanceUpdate, header, kHeader);
    hub.Subscribe(kJunctionView, header, kHeader);
    CGUICommand* info = Build(builders.infoWindowFillerCmd, kInfoWindow);
    hub.Subscribe(kGpsPosition, info, kInfoWindow);
    CGUICommand* trip = Build(builders.tripIndicatorFillerCmd, kTripIndicator);
    hub.Subscribe(kRouteUpdate, trip, kTripIndicator);
    hub.Subscribe(kJunctionView, trip, kTripIndicator);
    // The fixed order puts the info window's junction view kind after the trip indicator's.
    hub.Subscribe(kJunctionView, info, kInfoWindow);
    CGUICommand* schematic = Build(builders.schematicFillerCmd, kSchematic);
    hub.Subscribe(kSchematicUpdate, schematic, kSchematic);
    hub.Subscribe(kRouteUpdate, schematic, kSchematic);
    hub.Subscribe(kGpsPosition, Build(builders.fromStreetFooterFillerCmd, kFromStreet), kFromStreet);
    hub.Subscribe(kRouteUpdate, Build(builders.toStreetFooterFillerCmd, kToStreet), kToStreet);
    CGUICommand* speedLimit = Build(builders.speedLimitFillerCmd, kSpeedLimit);
    hub.Subscribe(kRouting, speedLimit, kSpeedLimit);
    hub.Subscribe(kPoiWarner, speedLimit, kSpeedLimit);
    hub.Subscribe(kJunctionView, speedLimit, kSpeedLimit);
    hub.Subscribe(kJunctionView, Build(builders.mapJunctionViewFillerCmd, kMapControl), kMapControl);
    hub.Subscribe(kMainObjectState, Build(builders.tmcNextManualCollisionFillerCmd, kNormalPanel), kNormalPanel);
    SubscribeMapOptions(hub, kNormalOptions);
    ReleasePointer();
}

void CNavLibMapInterface::UnsubscribeMapScreenFillers()
{
    // The map control keeps its junction view filler: it must go on following the state.
    Unsubscribe(GetHub(), {kHeader, kInfoWindow, kTripIndicator, kToStreet, kFromStreet, kSchematic, kSpeedLimit,
                           kNormalOptions, kNormalPanel});
}

void CNavLibMapInterface::CreateScreenStatusFillers()
{
    CAppBuilders& builders = GetAppBuilders();
    IMapScreenHub& hub = GetHub();
    hub.Subscribe(kGpsState, Build(builders.centerGPSFillerCmd, kCentreGps), kCentreGps);
    hub.Subscribe(kSelectedObject, Build(builders.onMapSelectedTargetFillerCmd, kSelectedTarget), kSelectedTarget);
    hub.Subscribe(kMainObjectState, Build(builders.tmcNextManualCollisionFillerCmd, kScrollingPanel), kScrollingPanel);
    SubscribeMapOptions(hub, kScrollingOptions);
    ReleasePointer();
}

void CNavLibMapInterface::UnsubscribeScreenStatusFillers()
{
    Unsubscribe(GetHub(), {kCentreGps, kSelectedTarget, kScrollingOptions, kScrollingPanel});
}

void CNavLibMapInterface::CreateCalculateRouteModeFillers()
{
    IMapScreenHub& hub = GetHub();
    CGUICommand* panel = Build(GetAppBuilders().calculateRouteModeFillerCmd, kCalculateRoutePanel);
    for (int32_t kind : {kGpsPosition, kCalculationStarted, kCalculationEnded})
        hub.Subscribe(kind, panel, kCalculateRoutePanel);
    SubscribeMapOptions(hub, kCalculateRouteOptions);
    ReleasePointer();
}

void CNavLibMapInterface::UnsubscribeCalculateRouteModeFillers()
{
    Unsubscribe(GetHub(), {kCalculateRoutePanel, kCalculateRouteOptions});
}

void CNavLibMapInterface::CreateStatusBarFillers()
{
    CAppBuilders& builders = GetAppBuilders();
    IMapScreenHub& hub = GetHub();
    CGUICommand* battery = Build(builders.statusBatteryFillerCmd, kBatteryIndicator);
    hub.Subscribe(kPower, battery, kBatteryIndicator);
    CGUICommand* direction = Build(builders.statusDirectionFillerCmd, kDirectionIndicator);
    hub.Subscribe(kGpsPosition, direction, kDirectionIndicator);
    CGUICommand* gps = Build(builders.statusGPSFillerCmd, kGpsIndicator);
    hub.Subscribe(kGpsState, gps, kGpsIndicator);
    // The indicators hide while a junction view covers the map: kind 23 tells.
    hub.Subscribe(kJunctionView, battery, kBatteryIndicator);
    hub.Subscribe(kJunctionView, direction, kDirectionIndicator);
    hub.Subscribe(kJunctionView, gps, kGpsIndicator);
    CGUICommand* logbook = Build(builders.statusLogbookFillerCmd, kLogbookIndicator);
    hub.Subscribe(kTripLogbook, logbook, kLogbookIndicator);
    hub.Subscribe(kJunctionView, logbook, kLogbookIndicator);
    CGUICommand* tmc = Build(builders.statusTMCFillerCmd, kTmcIndicator);
    hub.Subscribe(kTmcState, tmc, kTmcIndicator);
    hub.Subscribe(kJunctionView, tmc, kTmcIndicator);
    CGUICommand* sound = Build(builders.statusSoundFillerCmd, kSoundIndicator);
    hub.Subscribe(kVolume, sound, kSoundIndicator);
    hub.Subscribe(kJunctionView, sound, kSoundIndicator);
    hub.Subscribe(kMapFrame, builders.mapCtrlFillerCmd(kMapControl), kMapControl);
    hub.Subscribe(kVolume, Build(builders.volumeFillerCmd, kVolumeBar), kVolumeBar);
    CreateCheckCalculationFiller();
}

void CNavLibMapInterface::UnsubscribeStatusBarFillers()
{
    // 322 and 667 are objects of the status bar too, though this set builds no filler for them.
    Unsubscribe(GetHub(), {kBatteryIndicator, kDirectionIndicator, kGpsIndicator, kLogbookIndicator, kTmcIndicator,
                           kMapControl, kVolumeBar, 322, 667});
    UnsubscribeCheckCalculationFiller();
}

void CNavLibMapInterface::CreateCheckCalculationFiller()
{
    IMapScreenHub& hub = GetHub();
    CGUICommand* check = Build(GetAppBuilders().checkCalculationFillerCmd, kCalculationCheck);
    hub.Subscribe(kCalculationStarted, check, kCalculationCheck);
    hub.Subscribe(kCalculationEnded, check, kCalculationCheck);
}

void CNavLibMapInterface::UnsubscribeCheckCalculationFiller()
{
    GetHub().UnsubscribeObject(kCalculationCheck);
}
