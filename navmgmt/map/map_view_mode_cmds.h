#pragma once
// The map's display state: the three map view modes (0 guidance map, 1 plain map, 2 route
// map) the map screen, the mode change handler and the route jobs ask for, the 2D or 3D map
// the user chose, and the day or night colours with the display brightness to match.
#include <cstdint>

#include "navmgmt/frame/nav_command.h"

constexpr int32_t kGuidanceMapMode = 0;
constexpr int32_t kPlainMapMode = 1;
constexpr int32_t kRouteMapMode = 2;

// Any other mode does nothing but post the follow-up.
class CSetMapViewModeCmd : public CNavCommand {
public:
    CSetMapViewModeCmd(int32_t mode, CGUICommand* followUp) : CNavCommand(followUp), m_mode(mode) {}

protected:
    void Execute() override;

private:
    int32_t m_mode;
};

// Without a flag the view toggles; with one it is set to it. Either way the choice is stored
// and orientation, street names and the automatic zoom are applied again.
class CToggle3DViewCmd : public CNavCommand {
public:
    CToggle3DViewCmd() = default;
    explicit CToggle3DViewCmd(bool on) : m_3D(on ? 1 : 0), m_explicit(1) {}

protected:
    void Execute() override;

private:
    uint8_t m_3D = 0;
    uint8_t m_explicit = 0;
};

class CToggleDayNightCmd : public CNavCommand {
protected:
    void Execute() override;
};
