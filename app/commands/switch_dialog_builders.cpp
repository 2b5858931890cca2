#include "app/commands/switch_dialog_builders.h"

#include <memory>

#include "app/builders.h"
#include "app/commands/switch_dialog_command.h"
#include "appcore/nav_command_factory.h"
#include "base/service_slot.h"

namespace {

CGUICommand* MakeSwitch(int32_t from, int32_t to, int32_t focus, CGUICommand* followUp, bool check)
{
    return new CNavSwitchDialogCommand(from, to, focus, followUp, check);
}

} // namespace

CGUICommand* CHistorySwitchCommands::MakeSwitchDialogCommand(int32_t from, int32_t to, int32_t focus,
                                                             CGUICommand* followUp, bool check)
{
    return MakeSwitch(from, to, focus, followUp, check);
}

void InstallSwitchDialogBuilders()
{
    GetAppBuilders().streamed.navSwitchDialogCommand.Install([] { return new CNavSwitchDialogCommand(); });
    // The start's first switch names a last flag that the command has no use for.
    GetAppBuilders().navSwitchDialogCommand.Install(
        [](int32_t from, int32_t to, int32_t focus, bool check, bool) -> CGUICommand* {
            return MakeSwitch(from, to, focus, nullptr, check);
        });
    CNavCommandFactory::SetSwitchDialogBuilder(MakeSwitch);
    ServiceSlot<IHistoryCommandFactory>::InstallObject(std::make_shared<CHistorySwitchCommands>());
}

void UninstallSwitchDialogBuilders()
{
    GetAppBuilders().streamed.navSwitchDialogCommand.Install({});
    GetAppBuilders().navSwitchDialogCommand.Install({});
    CNavCommandFactory::SetSwitchDialogBuilder({});
    ServiceSlot<IHistoryCommandFactory>::Clear();
}
