#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/commands/switch_dialog_builders.h"
#include "app/commands/switch_dialog_command.h"
#include "app/commands/tests/support/command_test_kit.h"
#include "app/general_helper.h"
#include "app/interface_frame.h"
#include "appcore/nav_command_factory.h"
#include "appcore/nav_unblock_input_cmd.h"
#include "base/service_slot.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navmgmt/route/stored_route_cmds.h"
#include "navmgmt/search/search_result_cmds.h"

namespace {

// Dialogs 9 and 12 (root objects 90 and 120) shown by the kit's recording switch; row 13's
// class is registered but dialog 13 is not in the table.
class SwitchFailureTest : public testing::Test {
protected:
    SwitchFailureTest()
    {
        kit.dialogs.Add(9, 90, KitDialogs::Dialog(90, ""));
        kit.dialogs.Add(12, 120, KitDialogs::Dialog(120, ""));
        kit.dialogs.Install();
        kit.RegisterSwitchTo("CNavSwitchToTargetSelectionDialogCommand");
        kit.RegisterSwitchTo("CNavSwitchToTMCDialogCommand");
        kit.PostOnce(
            new CNavSwitchDialogCommand(ui::kNoDialog, ui::DLG_TARGET_SELECTION, ui::ObjectId{}, nullptr, false));
        kit.Pump();
        kit.fillers.trace.texts.clear();
    }
    // Runs the switch to the target up to the end of its switch-to command: the unblocks it
    // posted are still waiting.
    void SwitchTo(int32_t target)
    {
        kit.PostOnce(new CNavSwitchDialogCommand(ui::DLG_TARGET_SELECTION, ui::DialogId(target), ui::ObjectId{},
                                                 nullptr, false));
        kit.Pass(); // the switch posts its switch-to command
        kit.Pass(); // which runs
    }

    CommandTestKit kit;
    bool busyDuringSetUp = false;
};

// Fault: a throw in a switch-to Do skipped the animation's stop and left input blocked, since
// the main filler that releases it never came. Now the frame stops the animation and posts one
// unblock on every failure path: the set-up's own failure, a foreign exception, the base's.
TEST_F(SwitchFailureTest, EveryFailurePathStopsTheAnimationAndPostsOneUnblock)
{
    struct Case {
        const char* name;
        int32_t target;
        std::function<void()> fail;
        std::string text;
    };
    const Case cases[] = {
        {"set-up reports", 12, [] { throw CGUITrace::ReportError("ERROR: ", CTextString("set-up failed.\n")); },
         "ERROR: set-up failed.\n"},
        {"foreign exception", 12, [] { throw std::runtime_error("x"); },
         "ERROR: KitSwitchTo::Do: Caught an exception.\n"},
        {"base fails", 13, nullptr, "ERROR: CMyGUI::GetDialogFilename: Invalid dialog ID 13.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kit.RegisterSwitchTo("CNavSwitchToSettingsDialogCommand", [&](KitSwitchTo&) {
            busyDuringSetUp = kit.Busy()->IsRunning();
            c.fail();
        });
        kit.fillers.trace.texts.clear();
        busyDuringSetUp = false;
        SwitchTo(c.target);
        EXPECT_EQ(busyDuringSetUp, c.target == 12) << "the set-up runs inside the animation";
        EXPECT_FALSE(kit.Busy()->IsRunning());
        EXPECT_EQ(kit.fillers.WaitingOf<CNavUnblockInputCmd>().size(), 1u);
        EXPECT_EQ(kit.fillers.trace.texts, std::vector<std::string>{c.text});
        kit.Pump();
        EXPECT_FALSE(kit.InputLocked());
        // Back to dialog 9 for the next case.
        kit.PostOnce(new CNavSwitchDialogCommand(kit.Object(120) ? ui::DLG_SETTINGS : ui::kNoDialog,
                                                 ui::DLG_TARGET_SELECTION, ui::ObjectId{}, nullptr, false));
        kit.Pump();
    }
}

// The unblock goes before the failure's own follow-ups: a switch back started there blocks
// input again and keeps it blocked until its own dialog releases it.
TEST_F(SwitchFailureTest, TheUnblockComesBeforeTheFailuresOwnFollowUps)
{
    kit.RegisterSwitchTo(
        "CNavSwitchToSettingsDialogCommand", [](KitSwitchTo&) { throw std::runtime_error("set-up"); },
        [](KitSwitchTo& failed) {
            GetGeneralHelper().ExecuteCommand(new CNavSwitchDialogCommand(
                failed.GetTargetDialog(), ui::DLG_TARGET_SELECTION, ui::ObjectId{}, nullptr, false));
        });
    kit.PostOnce(
        new CNavSwitchDialogCommand(ui::DLG_TARGET_SELECTION, ui::DLG_SETTINGS, ui::ObjectId{}, nullptr, false));
    kit.Pump();
    EXPECT_NE(kit.Object(90), nullptr) << "switched back";
    EXPECT_EQ(kit.Object(120), nullptr);
    EXPECT_TRUE(kit.InputLocked());
    EXPECT_FALSE(kit.Busy()->IsRunning());
}

TEST_F(SwitchFailureTest, ASuccessfulSwitchRunsItsSetUpInsideTheAnimationAndStopsIt)
{
    kit.RegisterSwitchTo("CNavSwitchToSettingsDialogCommand",
                         [&](KitSwitchTo&) { busyDuringSetUp = kit.Busy()->IsRunning(); });
    SwitchTo(12);
    EXPECT_TRUE(busyDuringSetUp);
    EXPECT_FALSE(kit.Busy()->IsRunning());
    EXPECT_TRUE(kit.fillers.WaitingOf<CNavUnblockInputCmd>().empty());
    EXPECT_TRUE(kit.fillers.trace.texts.empty());
}

// Every way the layers below make the switch: navigation management's command factory, the
// frame's switch (the hardware keys' way) and the dialog history's commands.
TEST_F(SwitchFailureTest, TheBuildersMakeTheSwitchForEveryCaller)
{
    struct Maker {
        const char* name;
        std::function<CGUICommand*(CGUICommand*)> make;
    };
    const Maker makers[] = {
        {"command factory",
         [](CGUICommand* followUp) {
             return CNavCommandFactory::Instance()->CreateSwitchDialogCommand(9, 12, 5, followUp, true);
         }},
        {"frame",
         [](CGUICommand* followUp) { return CAppInterfaceFrame().MakeSwitchDialogCommand(9, 12, 5, followUp, true); }},
        {"history",
         [](CGUICommand* followUp) {
             return ServiceSlot<IHistoryCommandFactory>::Get()->MakeSwitchDialogCommand(9, 12, 5, followUp, true);
         }},
    };
    for (const Maker& maker : makers) {
        SCOPED_TRACE(maker.name);
        auto* followUp = new CNavUnblockInputCmd();
        auto* made = dynamic_cast<CNavSwitchDialogCommand*>(maker.make(followUp));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetSourceDialog(), 9);
        EXPECT_EQ(made->GetTargetDialog(), 12);
        EXPECT_EQ(made->GetTriggerId(), 5);
        EXPECT_EQ(made->GetFollowUp(), followUp);
        EXPECT_TRUE(made->GetCheck());
        kit.Handler().RemoveCommand(made);
        kit.Handler().RemoveCommand(followUp);
    }
    UninstallSwitchDialogBuilders();
    EXPECT_EQ(CNavCommandFactory::Instance()->CreateSwitchDialogCommand(9, 12, 5, nullptr, true), nullptr);
    EXPECT_FALSE(ServiceSlot<IHistoryCommandFactory>::Get());
    InstallSwitchDialogBuilders();
}

// A destination input left with a result makes it the target: the history's entries post what
// the factory makes for it, and a stored target's entry its own choice.
TEST_F(SwitchFailureTest, TheHistoryMakesTheTargetChoiceCommands)
{
    InstallSwitchDialogBuilders();
    const std::shared_ptr<IHistoryCommandFactory> commands = ServiceSlot<IHistoryCommandFactory>::Get();
    ASSERT_TRUE(commands);
    CGUICommand* result = commands->MakeSetSelectedResultAsTargetCommand();
    CGUICommand* stored = commands->MakeSelectStoredTargetCommand();
    EXPECT_NE(dynamic_cast<CSetSelectedResultAsTargetCmd*>(result), nullptr);
    EXPECT_NE(dynamic_cast<CSelectStoredTargetCmd*>(stored), nullptr);
    kit.Handler().RemoveCommand(result);
    kit.Handler().RemoveCommand(stored);
}

} // namespace
