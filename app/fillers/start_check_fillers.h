#pragma once
// The checks before a route calculation from the current position and before a route
// simulation: they go ahead, or wait for a GPS fix, or say in a message box why not.
// Interface thread only.
#include <cstdint>
#include <memory>

#include "app/fillers/filler_cmd.h"
#include "appcore/ui_names.h"
#include "navmgmt/mapscreen/status_indicator_formatters.h"
#include "navmgmt/route/route_calculation_cmds.h"

// One-shot on the route-mode menu's simulation entry (218). An allowed start posts the
// simulation and clears the map control's route-entry flag; otherwise the reason is shown in a
// one-button message box, empty when there is no route plan.
class CCheckSimulationFillerCmd : public CFillerCmdOf<CTextString> {
public:
    static constexpr ui::ObjectId kSimulationEntryId = ui::OBJ_MAP_OPTION_SIMULATION_ROUTE;

    CCheckSimulationFillerCmd(ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<CTextString>> formatter);
    CCheckSimulationFillerCmd(ui::ObjectId targetId, std::unique_ptr<CCheckSimulationFormatter> formatter);
    void Do() override;
};

// One-shot, without a target. With a fix, action 0 calculates the route in the navigation
// mode; action 1 calculates it to the stored target and leaves the map in route mode with the
// route-entry flag set, so guidance starts once the route is ready. Without a fix a fresh
// check waits in the wait-for-GPS requester, which posts it again.
class CCheckGPSSignalFillerCmd : public CFillerCmdOf<GpsIndicatorData> {
public:
    static constexpr int32_t kFixState = 2;
    static constexpr ui::ObjectId kToolboxCloseButtonId = ui::OBJ_TOOLBOX_CLOSE;
    enum Action : int32_t { kCalculate = 0, kCalculateAndGuide = 1 };

    CCheckGPSSignalFillerCmd(std::unique_ptr<IFillerDataSource<GpsIndicatorData>> formatter, int32_t action);
    CCheckGPSSignalFillerCmd(std::unique_ptr<CGPSIndicatorFormatter> formatter, int32_t action);
    void Do() override;
    int32_t GetAction() const { return m_action; }

private:
    int32_t m_action;
};
