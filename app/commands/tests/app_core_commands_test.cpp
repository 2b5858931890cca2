// The main object's interface commands that the program installs: without them its jobs
// posted nothing, so the map kept its mode when a simulation began and no failure was shown.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/commands/app_core_commands.h"
#include "app/commands/map_mode_commands.h"
#include "app/commands/program_commands.h"
#include "app/commands/tests/support/command_test_kit.h"
#include "app/commands/tests/support/requester_kit.h"
#include "appcore/app_core_services.h"
#include "appcore/ui_names.h"
#include "base/service_slot.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_text.h"
#include "navmgmt/frame/localised_text.h"

namespace {

using Events = std::vector<std::string>;

class AppCoreCommandsTest : public testing::Test {
protected:
    void SetUp() override
    {
        box.AddMessageBoxDialogs();
        kit.dialogs.Install();
        InstallAppCoreCommands();
        commands = ServiceSlot<IAppCoreCommandFactory>::Get();
        ASSERT_TRUE(commands);
    }
    void TearDown() override { UninstallAppCoreCommands(); }

    CommandTestKit kit;
    RequesterKit box{kit};
    std::shared_ptr<IAppCoreCommandFactory> commands;
};

// The route jobs' question: the first button only closes the box, the second runs the command.
TEST_F(AppCoreCommandsTest, TheQuestionRunsItsCommandOnTheSecondButtonOnly)
{
    for (const uint32_t button : {0u, 1u}) {
        box.log->events.clear();
        kit.Handler().AddCommand(commands->MakeQuestionBox(ui::TXT_INTERMEDIATE_REACHED, 3, ui::TXT_NO, ui::TXT_YES,
                                                           new LoggedAnswer(box.log, "continue")));
        kit.Pump();
        ASSERT_NE(box.Popup(), nullptr) << button;
        EXPECT_EQ(box.ButtonLabel(0), navmgmt::Localised(130).GetData());
        EXPECT_EQ(box.ButtonLabel(1), navmgmt::Localised(129).GetData());
        box.Click(button);
        kit.Pump();
        EXPECT_EQ(box.Popup(), nullptr) << button;
        const Events ran = button == 1 ? Events{"open", "close", "run continue", "gone continue"}
                                       : Events{"open", "close", "gone continue"};
        EXPECT_EQ(box.log->events, ran) << button;
    }
}

// A calculation's message shows the text given and one button with the title text.
TEST_F(AppCoreCommandsTest, TheRouteMessageShowsItsTextWithOneButton)
{
    kit.Handler().AddCommand(commands->MakeMessageBox(L"No route found.", 2, 371));
    kit.Pump();
    ASSERT_NE(box.Popup(), nullptr);
    EXPECT_EQ(box.ButtonLabel(0), navmgmt::Localised(371).GetData());
    EXPECT_EQ(box.Button(1), nullptr);
    box.Click(0);
    kit.Pump();
    EXPECT_EQ(box.Popup(), nullptr);
}

// The simulation's map and the logbook popup the route job opens, in their modes.
TEST_F(AppCoreCommandsTest, TheMapModeChangeAndTheLogbookPopupCarryTheirModes)
{
    for (const int32_t mode : {0, 2}) {
        CGUICommand* made = commands->MakeMapModeChange(mode);
        auto* change = dynamic_cast<CNavMapModeChangeCommand*>(made);
        ASSERT_NE(change, nullptr) << mode;
        EXPECT_EQ(change->GetMode(), mode);
        kit.Handler().RemoveCommand(made);
    }
    for (const int32_t kind : {1, 3}) {
        CGUICommand* made = commands->MakeOpenLogbook(kind);
        auto* logbook = dynamic_cast<CNavOpenLogbookCmd*>(made);
        ASSERT_NE(logbook, nullptr) << kind;
        EXPECT_EQ(logbook->GetPopupKind(), kind);
        EXPECT_TRUE(logbook->IsSelfRemoving()); // made in code: it goes after its run
        kit.Handler().RemoveCommand(made);
    }
}

TEST(AppCoreCommandsInstall, UninstallLeavesTheMainObjectWithoutCommands)
{
    InstallAppCoreCommands();
    EXPECT_TRUE(ServiceSlot<IAppCoreCommandFactory>::Get());
    UninstallAppCoreCommands();
    EXPECT_FALSE(ServiceSlot<IAppCoreCommandFactory>::Get());
}

} // namespace
