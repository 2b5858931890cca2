#pragma once
// The check before a route simulation starts: it starts it, or says in a message box why not.
// Interface thread only.
#include <cstdint>
#include <memory>

#include "app/fillers/filler_cmd.h"
#include "navmgmt/route/route_calculation_cmds.h"

// One-shot on the route-mode menu's simulation entry (218). An allowed start posts the
// simulation and clears the map control's route-entry flag; otherwise the reason is shown in a
// one-button message box, empty when there is no route plan.
class CCheckSimulationFillerCmd : public CFillerCmdOf<CTextString> {
public:
    static constexpr int32_t kSimulationEntryId = 218;

    CCheckSimulationFillerCmd(int32_t targetId, std::unique_ptr<IFillerDataSource<CTextString>> formatter);
    CCheckSimulationFillerCmd(int32_t targetId, std::unique_ptr<CCheckSimulationFormatter> formatter);
    void Do() override;
};
