#pragma once
// The cancel button of a running route calculation: the planner stops at its next progress
// step once the map view manager's route calculation drawer has the request.
#include "navmgmt/frame/nav_command.h"

class CCancelRouteCalculationCmd : public CNavCommand {
public:
    explicit CCancelRouteCalculationCmd(CGUICommand* followUp = nullptr) : CNavCommand(followUp) {}

protected:
    void Execute() override;
};
