#pragma once
// The event kinds of the event hub (appcore/nav_event_hub.h), named once for every subscriber
// and every source.
#include <cstdint>

// The hub's event kinds, by what they tell. The numbers are written in dialog files and keep
// their values.
enum class HubEvent : int32_t {
    Every = -1,                // UnsubscribeObject and UnsubscribeCommand: every kind
    Trip = 0,                  // a logbook trip started or ended
    Position = 1,              // a new GPS position is in the session state
    StatusIndicators = 2,      // the GPS or TMC status indicators must be refreshed
    TmcStatus = 3,             // the TMC reception status changed
    TmcStation = 4,            // the TMC station (frequency or name) changed
    TmcQuestion = 5,           // TMC messages wait for the user's decision
    GuidanceStarted = 6,       // route guidance started
    GuidanceStopped = 7,       // route guidance stopped
    CalculationStarted = 8,    // a route calculation started
    CalculationEnded = 9,      // a route calculation ended
    RecalculationStarted = 10, // a route recalculation started
    RecalculationEnded = 11,   // a recalculation finished or was abandoned
    Route = 12,                // the current route changed
    Volume = 13,               // the sound volume changed, or mute switched
    PowerState = 14,           // the power state changed
    ScreenLock = 15,           // the screen lock switched on or off
    ZoomStep = 16,             // the zoom step changed
    MapView = 17,              // the map view changed
    SchematicView = 18,        // the schematic view must be redrawn
    CurrentRoad = 19,          // the road under the vehicle changed
    RoadAttributes = 20,       // the speed limit and road attributes changed
    PoiWarnings = 21,          // the POI warning list changed
    CentreObject = 22,         // the object at the map centre (target information) changed
    JunctionView = 23,         // the junction view's state changed
    Bluetooth = 24,            // the Bluetooth state changed
    VoiceRecognition = 25,     // nothing fires it; the voice popup waits on it
    RoutePlan = 26,            // the route plan changed
    StoredRoutes = 27,         // the stored routes or destinations changed
    SettingsCategory = 28,     // the current settings category changed
    DeviceResumed = 29,        // the device resumed from suspend
    SearchList = 30,           // the registry of the search lists' fillers; never fired
};
