#pragma once
// Small formatters whose records decide which map screen buttons, options and popups are
// enabled or shown; the demo screen's frames; and the two commands beside them: stopping the
// demo and handing the settings page's options to the current settings category.
#include <cstdint>

#include "appcore/settings_option.h"
#include "base/text_string.h"
#include "navilib/target.h"
#include "navmgmt/frame/nav_command.h"
#include "navmgmt/frame/nav_formatter.h"

class IRouteManager;

namespace navmgmt {
// Whether the plan holds a calculated route: one of its targets holds a usable route result.
bool HasCalculatedRoute(IRouteManager& plan);
} // namespace navmgmt

struct MapStatusData {
    uint8_t routeAvailable = 0; // a plan of some length and no calculation running
    uint8_t guidanceActive = 0;
    uint8_t guidanceWithRoute = 0; // guidance active on a calculated route: one to store
    uint8_t guidanceIdle = 0;      // guidance active and no calculation running
    uint8_t liveGps = 0;           // no replay running
    uint8_t tmcReceiver = 0;
    uint8_t always = 1;
};

struct OnMapTargetData {
    int32_t hidden = 1;
    CTextString coordinates;
    CTextString name;
    int32_t valid = 0;
};

struct DemoFrameData {
    int32_t frameTime = 0;
    uintptr_t picture = 0; // the shared picture's address, kept whole
};

class CMapStatusFormatter : public CNavFormatter {
public:
    bool GetData(MapStatusData& out);
};

class CManualCollisionFormatter : public CNavFormatter {
public:
    // The oldest queued TMC message waiting for the user's decision, taken out of the queue;
    // queued messages the route no longer passes are dropped on the way. False when none waits.
    bool GetData(uint32_t& messageId);
};

class COnMapTargetFormatter : public CNavFormatter {
public:
    // The map point the user touched: the object at the map's centre.
    bool GetData(OnMapTargetData& out);
    // The record of a target (empty: hidden).
    static void Describe(const TargetPtr& target, OnMapTargetData& out);
};

class CCentreGpsFormatter : public CNavFormatter {
public:
    // 1 when there is no position or no valid fix.
    bool GetData(uint8_t& out);
};

class CJunctionViewStateFormatter : public CNavFormatter {
public:
    bool GetData(uint8_t& out);
};

class CCalculationStateFormatter : public CNavFormatter {
public:
    bool GetData(uint8_t& out);
};

class CDemoPlayerFrameFormatter : public CNavFormatter {
public:
    // The demo player's next frame; false when it has none.
    bool GetData(DemoFrameData& out);
};

// Releases the demo frames' pictures and rewinds the demo.
class CStopDemoPlayerCmd : public CNavCommand {
protected:
    void Execute() override;
};

// Hands the settings page's options to the current settings category, then fires hub kind 28.
class CApplySettingsOptionsCmd : public CNavCommand {
public:
    explicit CApplySettingsOptionsCmd(const CDialogPage& options) : m_options(options) {}

protected:
    void Execute() override;

private:
    CDialogPage m_options;
};
