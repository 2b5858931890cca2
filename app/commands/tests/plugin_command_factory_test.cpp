// The plug-in host's commands as the program installs them.
#include <memory>

#include <gtest/gtest.h>

#include "app/commands/map_mode_commands.h"
#include "app/commands/plugin_command_factory.h"
#include "app/commands/tests/support/command_test_kit.h"
#include "appcore/app_services.h"
#include "base/service_slot.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "navmgmt/map/map_view_cmds.h"
#include "navmgmt/route/route_blocking_cmds.h"
#include "navmgmt/route/route_cmds.h"

namespace {

TEST(PluginCommandFactoryInstall, TheHostsCommandsAreMadeRegisteredAndNotPosted)
{
    CommandTestKit kit;
    InstallPluginCommandFactory();
    std::shared_ptr<IPluginCommandFactory> commands = ServiceSlot<IPluginCommandFactory>::Get();
    ASSERT_NE(commands, nullptr);
    // Taken before any command is made, so the comparison further down measures only what the
    // factory's calls add to the waiting queue.
    const uint32_t waitingBefore = kit.Handler().GetWaitingCount();
    for (const int32_t mode : {1, 2}) {
        CGUICommand* made = commands->MakeMapModeChangeCommand(mode);
        // The cast gives null both when no command was made and when one of another type was, so
        // the assertion below covers either case.
        auto* change = dynamic_cast<CNavMapModeChangeCommand*>(made);
        ASSERT_NE(change, nullptr) << mode;
        EXPECT_EQ(change->GetMode(), mode);
        // Nothing was posted, so no pass of the queue will deal with this command; the test takes
        // it out of the handler itself.
        kit.Handler().RemoveCommand(made);
    }
    CGUICommand* show = commands->MakeShowTargetOnMapCommand();
    EXPECT_NE(dynamic_cast<CShowTargetOnMapCmd*>(show), nullptr);
    CGUICommand* stop = commands->MakeStopNavigationCommand();
    EXPECT_NE(dynamic_cast<CStopNavigationCmd*>(stop), nullptr);
    CGUICommand* plan = commands->MakeCalculateRoutePlanCommand();
    EXPECT_NE(dynamic_cast<CCalculateRoutePlanCmd*>(plan), nullptr);
    EXPECT_EQ(kit.Handler().GetWaitingCount(), waitingBefore);
    for (CGUICommand* command : {show, stop, plan})
        kit.Handler().RemoveCommand(command);
    // The local pointer still holds the factory here, so the empty slot below comes from the
    // uninstall and not from the factory's lifetime ending.
    UninstallPluginCommandFactory();
    EXPECT_FALSE(ServiceSlot<IPluginCommandFactory>::Get());
}

TEST(PluginCommandFactoryInstall, WithoutAHandlerNothingIsMade)
{
    // No CommandTestKit is built in this test. The check stops it early if a handler is present,
    // since the null results below would then mean nothing.
    ASSERT_EQ(CGUICommandHandler::GetInstance(), nullptr);
    InstallPluginCommandFactory();
    std::shared_ptr<IPluginCommandFactory> commands = ServiceSlot<IPluginCommandFactory>::Get();
    EXPECT_EQ(commands->MakeMapModeChangeCommand(1), nullptr);
    EXPECT_EQ(commands->MakeStopNavigationCommand(), nullptr);
    UninstallPluginCommandFactory();
}

} // namespace
