#pragma once
// The application side's start and end: the start-up command, run once on the first pass of
// the command loop, and the navigation shutdown the application object's exit calls.
#include <cstdint>

#include "extcomp/gui/core/gui_command.h"

// What the start-up needs of the application object above navigation management, installed by
// it (ServiceSlot). Without it the POI picture store is not made.
class IStartUpServices {
public:
    virtual ~IStartUpServices() = default;
    // Makes the process-wide POI picture store with the screen and the dynamic image table.
    virtual void CreatePoiOvermapData() = 0;
};

class CStartUpCmd : public CGUICommand {
public:
    CStartUpCmd() : CGUICommand(0) {}
    // Creates the singletons and the core, applies the stored settings, opens the core, connects
    // the application side, posts the global property and map style commands and removes itself.
    // A throwing step ends it there: the steps after it, the removal among them, do not run.
    void Do() override;
};

namespace navmgmt {

// The start-up's GPS receiver and GPS and TMC simulations of the settings; again once a map
// held back for its check opens, since the positioning is made with the map.
void StartPositionSources();

// How long the shutdown waits for a running route job before it closes the map.
constexpr uint32_t kShutdownRouteJobWaitMs = 5000;

// Ends the process when the core exists and is open (status 0, or the device reset when
// "/Settings/ExitBehaviour/" is 1); otherwise returns at once without doing anything.
void ShutdownNavigation(uint32_t routeJobWaitMs = kShutdownRouteJobWaitMs);

} // namespace navmgmt
