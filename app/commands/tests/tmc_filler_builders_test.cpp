// The builders between the TMC dialog's fillers and the commands: the list filler for the
// switch and the toggles, the toggle for the list's entries, and the gone message's box with
// text ids, which shows its texts and runs its button's command once it has closed.
#include <string>

#include <gtest/gtest.h>

#include "app/builders.h"
#include "app/commands/settings_command_builders.h"
#include "app/commands/tests/support/command_test_kit.h"
#include "app/commands/tests/support/requester_kit.h"
#include "app/commands/tmc_filler_builders.h"
#include "app/commands/toggle_commands.h"
#include "app/controls/text_field.h"
#include "app/fillers/tmc_dialog_fillers.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_text.h"

namespace {

// SetUp registers the box dialogs and installs the builders. TearDown takes the builders out again
// because they are reached through global getters and would otherwise outlive the test.
class TmcFillerBuilders : public testing::Test {
protected:
    void SetUp() override
    {
        box.AddMessageBoxDialogs(false);
        kit.dialogs.Install();
        kit.fillers.trace.texts.clear();
        InstallTmcFillerBuilders();
    }
    void TearDown() override { UninstallTmcFillerBuilders(); }

    CommandTestKit kit;
    // Built from kit, so it must stay declared after it: members are constructed in this order and
    // destroyed in reverse.
    RequesterKit box{kit};
};

TEST_F(TmcFillerBuilders, TheListFillerAndTheToggleAreTheRealOnes)
{
    for (CGUICommand* made : {GetSettingsFillerBuilders().tmcDialogFillerCmd(ui::ObjectId(452)),
                              GetToggleBuilders().tmcDialogFiller(ui::ObjectId(452))}) {
        auto* filler = dynamic_cast<CTMCDialogFillerCmd*>(made);
        ASSERT_NE(filler, nullptr);
        EXPECT_EQ(filler->GetTargetID(), 452);
        // The command handler holds the command that the builder returned, so it is taken out
        // there instead of being deleted through the pointer.
        kit.Handler().RemoveCommand(made);
    }
    CGUICommand* toggle = GetAppBuilders().navToggleTMCMessageModeCmd(7);
    EXPECT_NE(dynamic_cast<CNavToggleTMCMessageModeCmd*>(toggle), nullptr);
    kit.Handler().RemoveCommand(toggle);
}

TEST_F(TmcFillerBuilders, TheOneButtonBoxShowsItsTextIdsAndRunsItsCommandAfterClosing)
{
    // The answer writes into the box's own log, which puts its run and its end in one sequence
    // with the popup's opening and closing.
    auto* answer = new LoggedAnswer(box.log, "reopen");
    kit.Handler().AddCommand(GetAppBuilders().messageBoxRequester(ui::TXT_TMC_NO_MESSAGE, MessageBoxIcon::kInformation,
                                                                  ui::TXT_CLOSE, answer, {}));
    kit.Pump();
    ASSERT_NE(box.Popup(), nullptr);
    auto* content = dynamic_cast<CNavTextFieldAutoFontSize*>(box.Popup()->GetObjectByID(RequesterKit::kContentId));
    ASSERT_NE(content, nullptr);
    EXPECT_STREQ(content->GetLabel()->GetText().GetData(), "T256");
    ASSERT_NE(box.Button(0), nullptr);
    EXPECT_STREQ(box.Button(0)->GetLabel()->GetText().GetData(), "T116");
    // The box was built with one button text, so there is no second button to find.
    EXPECT_EQ(box.Button(1), nullptr);
    box.Click(0);
    kit.Pump();
    EXPECT_EQ(box.Popup(), nullptr);
    // The order matters: "close" comes before "run reopen", so the box is already gone when the
    // answer acts, and the answer itself is destroyed after its run.
    EXPECT_EQ(box.log->events, (std::vector<std::string>{"open", "close", "run reopen", "gone reopen"}));
}

} // namespace
