#pragma once
// The fillers of the map modes' panels: the route mode's panel (object 208, with the start of
// guidance by itself once a requested route is ready), the toolbox button greyed while a route
// is calculated (155), the scrolling mode's centre-on-position button (193) and selected
// target field (194), the scrolling mode's cross-hair (on the map control, once per entry into
// the mode), and the queue of traffic messages that collide with the route (panel 164 or 184).
// Interface thread only.
#include <cstdint>

#include "app/fillers/filler_cmd.h"
#include "app/fillers/trip_info_fillers.h"
#include "navmgmt/mapscreen/map_state_formatters.h"

// The route mode's panel. The two calculating flags carry the same value.
struct RouteModeRecord {
    int32_t noRouteKind = 0; // 1: the plan has no calculated route
    bool ready = false;      // calculated, not calculating, a usable position, two points
    bool planFlag = false;   // the plan is not empty or a calculation runs
    bool calculating = false;
    bool actionButtonHidden = false;
    bool calculatingAgain = false;
    bool button209Hidden = false;
    TripInfoRecord trip;
};

class CCalculateRouteModeFillerCmd : public CFillerCmdOf<RouteModeRecord> {
public:
    using CFillerCmdOf::CFillerCmdOf;
    void Do() override;
    bool IsAutoStartDone() const { return m_autoStartDone; }

private:
    // Set once guidance was started by this filler: it never starts it again nor refreshes the
    // panel, whatever the route-entry request says later.
    bool m_autoStartDone = false;
};

// The record: the session's calculating flag.
class CCheckCalculationFillerCmd : public CFillerCmdOf<uint8_t> {
public:
    using CFillerCmdOf::CFillerCmdOf;
    void Do() override;
};

// The record: 1 while the position has no usable fix.
class CCenterGPSFillerCmd : public CFillerCmdOf<uint8_t> {
public:
    using CFillerCmdOf::CFillerCmdOf;
    void Do() override;
};

// The record's hidden field greys the field, its valid field shows it.
class COnMapSelectedTargetFillerCmd : public CFillerCmdOf<OnMapTargetData> {
public:
    using CFillerCmdOf::CFillerCmdOf;
    void Do() override;
};

// One-shot: it removes itself after its pass, also after a failure.
class CScrollingModeFillerCmd : public CFillerCmdOf<ScrollingModeData> {
public:
    using CFillerCmdOf::CFillerCmdOf;
    void Do() override;
};

// The record: the next queued message id, taken out of the queue.
class CTMCNextManualCollisionFillerCmd : public CFillerCmdOf<uint32_t> {
public:
    using CFillerCmdOf::CFillerCmdOf;
    void Do() override;
};
