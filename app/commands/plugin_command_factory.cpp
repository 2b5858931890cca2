#include "app/commands/plugin_command_factory.h"

#include <memory>

#include "app/commands/map_mode_commands.h"
#include "appcore/app_services.h"
#include "base/service_slot.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "navmgmt/map/map_view_cmds.h"
#include "navmgmt/route/route_blocking_cmds.h"
#include "navmgmt/route/route_cmds.h"

namespace {

constexpr uint8_t kKeepSimulation = 0;
constexpr int32_t kNoRestart = 0;

// The host's command thread makes these: a command registers with the handler as it is made
// and refuses to be made without one, which the shutdown may have deleted meanwhile.
template <class Command, class... Args> CGUICommand* Make(Args... args)
{
    if (!CGUICommandHandler::GetInstance())
        return nullptr;
    try {
        return new Command(args...);
    } catch (...) {
        return nullptr;
    }
}

class CPluginCommands : public IPluginCommandFactory {
public:
    CGUICommand* MakeMapModeChangeCommand(int32_t mode) override { return Make<CNavMapModeChangeCommand>(mode); }
    CGUICommand* MakeShowTargetOnMapCommand() override { return Make<CShowTargetOnMapCmd>(); }
    CGUICommand* MakeStopNavigationCommand() override
    {
        return Make<CStopNavigationCmd>(static_cast<CGUICommand*>(nullptr), kKeepSimulation);
    }
    CGUICommand* MakeCalculateRoutePlanCommand() override { return Make<CCalculateRoutePlanCmd>(kNoRestart); }
};

} // namespace

void InstallPluginCommandFactory()
{
    ServiceSlot<IPluginCommandFactory>::InstallObject(std::make_shared<CPluginCommands>());
}

void UninstallPluginCommandFactory()
{
    ServiceSlot<IPluginCommandFactory>::Clear();
}
