#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/commands/switch_dialog_command.h"
#include "app/commands/tests/support/command_test_kit.h"
#include "app/dialog_table.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_factory.h"
#include "appcore/nav_unblock_input_cmd.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_button.h"

namespace {

// A follow-up: counts its runs; the handler owns it.
class Counted : public CGUICommand {
public:
    Counted() : CGUICommand(0) {}
    void Do() override { ++runs; }
    int runs = 0;
};

const std::string kUnknown = "ERROR: CNavSwitchDialogCommand::Do: Unknown dialog to switch to.\n";

// Dialogs 7, 8, 9 and 12 (root objects 70, 80, 90, 120); the switch-to classes of rows 7/8,
// 9 and 12 registered as the kit's recording switch.
class SwitchDialogTest : public testing::Test {
protected:
    SwitchDialogTest()
    {
        for (int32_t dialog : {7, 8, 9, 12})
            kit.dialogs.Add(dialog, dialog * 10, KitDialogs::Dialog(dialog * 10, ""));
        kit.dialogs.Install();
        kit.RegisterSwitchTo("CNavSwitchToTargetInputDialogCommand");
        kit.RegisterSwitchTo("CNavSwitchToTargetSelectionDialogCommand");
        kit.RegisterSwitchTo("CNavSwitchToSettingsDialogCommand");
        kit.PostOnce(
            new CNavSwitchDialogCommand(ui::kNoDialog, ui::DLG_TARGET_SELECTION, ui::ObjectId{}, nullptr, false));
        kit.Pump();
        kit.built.clear();
        kit.history->log.clear();
    }
    // A switch built in code, run to its end.
    void Run(int32_t source, int32_t target, int32_t trigger, CGUICommand* followUp, bool check)
    {
        kit.fillers.trace.texts.clear();
        kit.PostOnce(new CNavSwitchDialogCommand(ui::DialogId(source), ui::DialogId(target), ui::ObjectId(trigger),
                                                 followUp, check));
        kit.Pump();
    }
    // The history's second entry (dialog 12, opened by 5), as a shown dialog commits it.
    void PushTwelve()
    {
        std::shared_ptr<CDialogHistory> history = CDialogHistory::Instance();
        ASSERT_TRUE(history->Push(12, 5));
        ASSERT_TRUE(history->CommitPending());
        kit.history->log.clear();
    }

    CommandTestKit kit;
};

TEST_F(SwitchDialogTest, TheCheckFlagGoesThroughTheHistoryUnlessPropertyThreeIsSet)
{
    kit.SetDirectSwitch(false);
    Run(9, 12, 5, nullptr, true);
    EXPECT_TRUE(kit.built.empty()) << "no switch-to command of its own";
    EXPECT_EQ(kit.history->log, (std::vector<std::string>{"leave 9 0", "show 12 5"}));
    EXPECT_TRUE(kit.InputLocked()) << "the history's switch releases it";

    kit.SetDirectSwitch(true);
    kit.history->log.clear();
    Run(9, 12, 5, nullptr, true);
    ASSERT_EQ(kit.built.size(), 1u);
    EXPECT_EQ(kit.built[0].source, 9);
    EXPECT_EQ(kit.built[0].target, 12);
    EXPECT_EQ(kit.built[0].parent, 1);
    EXPECT_EQ(kit.built[0].trigger, 0) << "row 12 takes no trigger";
    EXPECT_TRUE(kit.history->log.empty());
    EXPECT_NE(kit.Object(120), nullptr);

    // Without the check flag the property does not matter.
    kit.SetDirectSwitch(false);
    kit.built.clear();
    Run(12, 9, 5, nullptr, false);
    EXPECT_EQ(kit.built.size(), 1u);
    EXPECT_TRUE(kit.history->log.empty());
}

TEST_F(SwitchDialogTest, BackButtonsStepBackAndPostTheFollowUpOthersPushWithoutIt)
{
    kit.SetDirectSwitch(false);
    struct Case {
        int32_t trigger;
        bool withFollowUp;
        std::vector<std::string> history;
        int followUpRuns;
    };
    const Case cases[] = {
        {50, true, {"leave 12 5", "show 9 0"}, 1},
        {629, false, {"leave 12 5", "show 9 0"}, 0},
        {7, true, {"leave 12 5", "show 8 7"}, 0},
        {7, false, {"leave 12 5", "show 8 7"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "trigger " << c.trigger << (c.withFollowUp ? " with" : " without"));
        PushTwelve();
        Counted* followUp = c.withFollowUp ? new Counted() : nullptr;
        Run(12, 8, c.trigger, followUp, true);
        EXPECT_EQ(kit.history->log, c.history);
        if (followUp)
            EXPECT_EQ(followUp->runs, c.followUpRuns);
        EXPECT_TRUE(kit.built.empty());
        EXPECT_TRUE(kit.fillers.trace.texts.empty());
        CDialogHistory::Instance()->ResetToRoot();
    }
}

// The list is written with the buttons' names: each number of the dialogs' back buttons must
// still step back, and a neighbour of one must not.
TEST_F(SwitchDialogTest, EveryBackButtonStepsBackAndItsNeighboursPush)
{
    kit.SetDirectSwitch(false);
    for (int32_t trigger : {50, 56, 119, 133, 136, 138, 151, 337, 421, 460, 481, 484, 490, 629, 51, 480, 485}) {
        const bool back = trigger != 51 && trigger != 480 && trigger != 485;
        SCOPED_TRACE(testing::Message() << "trigger " << trigger);
        PushTwelve();
        Run(12, 8, trigger, nullptr, true);
        const std::string shown = back ? "show 9 0" : "show 8 " + std::to_string(trigger);
        EXPECT_EQ(kit.history->log, (std::vector<std::string>{"leave 12 5", shown}));
        CDialogHistory::Instance()->ResetToRoot();
    }
}

TEST_F(SwitchDialogTest, TargetsSevenAndEightBuildTheTargetInputClassForTheirOwnDialog)
{
    for (int32_t target : {7, 8}) {
        kit.built.clear();
        Run(9, target, 44, nullptr, false);
        ASSERT_EQ(kit.built.size(), 1u);
        EXPECT_EQ(kit.built[0].target, target);
        EXPECT_EQ(kit.built[0].trigger, 44);
        EXPECT_NE(kit.Object(target * 10), nullptr);
        Run(target, 9, 0, nullptr, false);
    }
    EXPECT_EQ(FindSwitchTarget(ui::DLG_ADDRESS_INPUT_CITY)->className,
              std::string(FindSwitchTarget(ui::DLG_ADDRESS_INPUT_STREET)->className));
}

// Fault: an unknown target left input blocked for good. Now only the text, the unblock and
// the follow-up; a row whose class has not registered is unknown too.
TEST_F(SwitchDialogTest, UnknownTargetsReportPostTheFollowUpAndUnblock)
{
    for (int32_t target : {17, 20, -1, 13}) {
        SCOPED_TRACE(target);
        kit.built.clear();
        auto* followUp = new Counted();
        Run(9, target, 0, followUp, false);
        EXPECT_EQ(kit.fillers.trace.texts, std::vector<std::string>{kUnknown});
        EXPECT_EQ(followUp->runs, 1);
        EXPECT_TRUE(kit.built.empty());
        EXPECT_FALSE(kit.InputLocked());
        EXPECT_NE(kit.Object(90), nullptr) << "the dialog stays";
    }
}

// Left open, chosen: a history step the history refuses releases the input block, since no
// switch of the history will.
TEST_F(SwitchDialogTest, ARefusedHistoryStepUnblocksInput)
{
    kit.SetDirectSwitch(false);
    Run(9, 12, 50, nullptr, true); // Back with the root entry alone
    EXPECT_TRUE(kit.history->log.empty());
    EXPECT_FALSE(kit.InputLocked());

    kit.history->refuseLeave = true;
    Run(9, 12, 5, nullptr, true); // the shown dialog may not be left
    EXPECT_EQ(kit.history->log, std::vector<std::string>{"leave 9 0"});
    EXPECT_FALSE(kit.InputLocked());

    Run(9, 40, 5, nullptr, true); // no history entry for the number
    EXPECT_FALSE(kit.InputLocked());
}

// A switch that goes through blocks input: nothing unblocks it but the new dialog's filler.
TEST_F(SwitchDialogTest, ADirectSwitchLeavesInputBlocked)
{
    Run(9, 12, 0, nullptr, false);
    EXPECT_TRUE(kit.InputLocked());
    EXPECT_NE(kit.Object(120), nullptr);
    EXPECT_FALSE(kit.Busy()->IsRunning());
}

// Command id 6 of a dialog stream: a button's switch with its fields and nested follow-up; the
// factory makes it with the check flag set. A newer class version is refused.
TEST_F(SwitchDialogTest, TheStreamedSwitchReadsItsFieldsAndFollowUp)
{
    auto button = [](const std::string& version) {
        return KitDialogs::Dialog(300, "<CGUIButton ClassVersion='1' " + KitDialogs::Object(301, 0, 0, 10, 10) +
                                           "><CNavSwitchDialogCommand ClassVersion='" + version +
                                           "' SourceDialog='9' TargetDialog='12' TriggerObjectID='50'>"
                                           "<CNavSwitchDialogCommand ClassVersion='1' SourceDialog='12' "
                                           "TargetDialog='7' TriggerObjectID='3'/>"
                                           "</CNavSwitchDialogCommand></CGUIButton>");
    };
    kit.dialogs.Add(30, 300, button("1"));
    kit.dialogs.Add(31, 300, button("2"));
    kit.dialogs.Install();

    CGUIObject* dialog = kit.dialogs.Open(30);
    ASSERT_NE(dialog, nullptr);
    auto* clicked = dynamic_cast<CGUIButton*>(dialog->GetObjectByID(301));
    ASSERT_NE(clicked, nullptr);
    auto* command = dynamic_cast<CNavSwitchDialogCommand*>(clicked->GetCommand());
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->GetSourceDialog(), 9);
    EXPECT_EQ(command->GetTargetDialog(), 12);
    EXPECT_EQ(command->GetTriggerId(), 50);
    EXPECT_TRUE(command->GetCheck());
    auto* followUp = dynamic_cast<CNavSwitchDialogCommand*>(command->GetFollowUp());
    ASSERT_NE(followUp, nullptr);
    EXPECT_EQ(followUp->GetTargetDialog(), 7);
    EXPECT_EQ(followUp->GetTriggerId(), 3);
    EXPECT_EQ(followUp->GetFollowUp(), nullptr);

    kit.fillers.trace.texts.clear();
    CGUIObject* refused = nullptr;
    try {
        refused = CGUIFactory::GetInstance()->LoadDialogFromFile(GetDialogTable().GetDialogFilename(31));
    } catch (const CGUIException&) {
    }
    EXPECT_EQ(refused, nullptr);
    delete refused;
    ASSERT_FALSE(kit.fillers.trace.texts.empty());
    EXPECT_EQ(kit.fillers.trace.texts.front(), "ERROR: CNavSwitchDialogCommand::ReadFromStream: Incompatible class "
                                               "version! Current version is 1, read version is 2.\n");
}

} // namespace
