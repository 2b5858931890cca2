#include "navmgmt/map/map_command_makers.h"

#include <memory>

#include "base/service_slot.h"
#include "navmgmt/device/hardware_key_listener.h"
#include "navmgmt/map/map_dialog_history_entry.h"
#include "navmgmt/map/map_view_cmds.h"
#include "navmgmt/route/route_blocking_cmds.h"

namespace {

class MapZoomCommands : public IMapZoomCommands {
public:
    CGUICommand* MakeZoomInMapCommand() override { return new CZoomInMapCmd; }
    CGUICommand* MakeZoomOutMapCommand() override { return new CZoomOutMapCmd; }
};

class MapEntryCommandMaker : public IMapEntryCommandMaker {
public:
    CGUICommand* MakeResumeMapDrawingCommand() override { return new CResumeMapDrawingCmd; }
    CGUICommand* MakeClearRouteBlockingCommand(CGUICommand* followUp) override
    {
        return new CClearRouteBlockingCmd(followUp);
    }
    CGUICommand* MakeCalculateRoutePlanCommand(int32_t restart) override { return new CCalculateRoutePlanCmd(restart); }
};

// A maker installed before stays: tests put their recorders in first, and the map view
// manager that installs these may be made in the middle of a test.
template <class I, class Real> void InstallUnlessInstalled()
{
    if (!ServiceSlot<I>::Get())
        ServiceSlot<I>::InstallObject(std::make_shared<Real>());
}

} // namespace

namespace navmgmt {

void InstallMapCommandMakers()
{
    InstallUnlessInstalled<IMapZoomCommands, MapZoomCommands>();
    InstallUnlessInstalled<IMapEntryCommandMaker, MapEntryCommandMaker>();
}

} // namespace navmgmt
