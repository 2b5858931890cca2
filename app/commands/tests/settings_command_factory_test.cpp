// The settings pages' commands as the program installs them: the map switch's question, its
// navigation stop and what the pages post after a change.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/commands/settings_command_factory.h"
#include "app/commands/tests/support/command_test_kit.h"
#include "app/commands/tests/support/requester_kit.h"
#include "appcore/app_services.h"
#include "appcore/application_cmds.h"
#include "appcore/ui_names.h"
#include "base/service_slot.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_text.h"
#include "navmgmt/frame/localised_text.h"
#include "navmgmt/map/view_size_cmds.h"
#include "navmgmt/route/route_cmds.h"

namespace {

using Events = std::vector<std::string>;

// Each test starts with a freshly installed factory, fetched through the service slot, and
// uninstalls it at the end. kit is declared before box because box is constructed from it.
class SettingsCommandFactoryTest : public testing::Test {
protected:
    void SetUp() override
    {
        box.AddMessageBoxDialogs();
        kit.dialogs.Install();
        InstallSettingsCommandFactory();
        commands = ServiceSlot<ISettingsCommandFactory>::Get();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests may use
        // commands without checking it again.
        ASSERT_TRUE(commands);
    }
    void TearDown() override { UninstallSettingsCommandFactory(); }

    CommandTestKit kit;
    RequesterKit box{kit};
    std::shared_ptr<ISettingsCommandFactory> commands;
};

// The map switch during guidance: yes stops navigation and then switches, no only closes.
TEST_F(SettingsCommandFactoryTest, TheSwitchQuestionStopsAndSwitchesOnYesOnly)
{
    // Button 0 is yes (text 129) and button 1 is no (text 130). Both passes share one log, hence
    // the clearing at the top of the loop.
    for (const uint32_t button : {0u, 1u}) {
        box.log->events.clear();
        CGUICommand* stop = commands->MakeStopNavigationCommand(new LoggedAnswer(box.log, "switch"));
        ASSERT_NE(dynamic_cast<CStopNavigationCmd*>(stop), nullptr);
        // The stop command sits behind yes and carries the logged follow-up; no gets a null
        // command, so that answer just closes the box.
        kit.Handler().AddCommand(
            commands->MakeMessageBox(ui::TXT_STOP_GUIDANCE, 3, ui::TXT_YES, stop, ui::TXT_NO, nullptr));
        kit.Pump();
        ASSERT_NE(box.Popup(), nullptr) << button;
        EXPECT_EQ(box.ButtonLabel(0), navmgmt::Localised(129).GetData());
        EXPECT_EQ(box.ButtonLabel(1), navmgmt::Localised(130).GetData());
        box.Click(button);
        kit.Pump();
        EXPECT_EQ(box.Popup(), nullptr) << button;
        // The follow-up is the handler's, as every navigation command's: it stays registered.
        const Events ran = button == 0 ? Events{"open", "close", "run switch"} : Events{"open", "close"};
        // The order matters as well as the content: on yes the box is closed before the switch
        // runs.
        EXPECT_EQ(box.log->events, ran) << button;
    }
}

TEST_F(SettingsCommandFactoryTest, TheMapStyleAndJunctionViewCommandsAreTheirOwn)
{
    // These commands are checked for their type and never queued, so the test has to hand them to
    // RemoveCommand itself to release them.
    CGUICommand* style = commands->MakeApplyMapStyleCommand(L"Night");
    EXPECT_NE(dynamic_cast<CApplyMapStyleCmd*>(style), nullptr);
    kit.Handler().RemoveCommand(style);
    CGUICommand* size = commands->MakeSetJunctionViewSizeCommand(480, 272);
    EXPECT_NE(dynamic_cast<NavigationManagement::CSetJunctionViewSizeCmd*>(size), nullptr);
    kit.Handler().RemoveCommand(size);
}

// Runs without the fixture, so the slot is filled and emptied by the two calls here alone. After
// the uninstall Get returns an empty pointer.
TEST(SettingsCommandFactoryInstall, UninstallLeavesThePagesWithoutCommands)
{
    InstallSettingsCommandFactory();
    EXPECT_TRUE(ServiceSlot<ISettingsCommandFactory>::Get());
    UninstallSettingsCommandFactory();
    EXPECT_FALSE(ServiceSlot<ISettingsCommandFactory>::Get());
}

} // namespace
