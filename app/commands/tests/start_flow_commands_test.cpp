// The PIN request at start and on resume (no PIN, an unreadable flash, the new-PIN popup open,
// the PIN popup open with the start done or not, nothing open) on recording builders and the
// kit's wait animation 379, and the start flow's commands as navigation management reaches them.
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/builders.h"
#include "app/check_pin_protection_cmd.h"
#include "app/commands/load_popup_cmd.h"
#include "app/commands/pin_popup_command.h"
#include "app/commands/program_commands.h"
#include "app/commands/start_flow_commands.h"
#include "app/commands/tests/popup_fixture.h"
#include "app/general_helper.h"
#include "appcore/ui_names.h"
#include "base/service_slot.h"
#include "navmgmt/device/pin_protection.h"
#include "navmgmt/start/start_services.h"

namespace {

constexpr ui::ObjectId kTop{90}; // dialog 9, the root's last child

// Replaces the popup builders with ones that write their arguments into a line of text, so a test
// can compare the whole chain of commands by name and order. Nothing is loaded or destroyed by
// these commands. The builders and the start-done flag are shared beyond the fixture, so the
// destructor puts them back.
class StartPinTest : public testing::Test {
protected:
    StartPinTest()
    {
        // Each dialog's object id is ten times its number, for example 780 for dialog 78. The
        // clean-up after each case counts on this.
        kit.dialogs.Add(9, kTop, KitDialogs::Dialog(kTop, ""));
        kit.dialogs.Add(78, 780, KitDialogs::Dialog(780, ""));
        kit.dialogs.Add(79, 790, KitDialogs::Dialog(790, ""));
        kit.dialogs.Install();
        CGUIObject* top = kit.dialogs.Open(9);
        EXPECT_NE(top, nullptr);
        CAppBuilders& builders = GetAppBuilders();
        builders.navHandlePinProtectionPopupCmd.Install([this](int32_t popup, int32_t mode) -> CGUICommand* {
            return Record("handler " + std::to_string(popup) + " " + std::to_string(mode), nullptr);
        });
        builders.navLoadPopupCmdSetUp.Install([this](int32_t dialog, int32_t parent, int32_t fade,
                                                     CGUICommand* followUp, PopupLoadOptions options, bool modal,
                                                     bool started) -> CGUICommand* {
            // The six flags are printed as digits in a fixed order: keyboard, invisible, stopWait,
            // popupIsParent, modal, started. Changing the order here changes the meaning of the
            // expected text in the test.
            const auto [keyboard, invisible, stopWait, popupIsParent] = options;
            return Record("load " + std::to_string(dialog) + " " + std::to_string(parent) + " " + std::to_string(fade) +
                              " " + std::to_string(keyboard) + std::to_string(invisible) + std::to_string(stopWait) +
                              std::to_string(popupIsParent) + std::to_string(modal) + std::to_string(started),
                          followUp);
        });
        builders.navDestroyPopupCmd.Install([this](int32_t dialog, int32_t fade, bool keyboard, CGUICommand* followUp) {
            return Record("destroy " + std::to_string(dialog) + " " + std::to_string(fade) + " " +
                              std::to_string(keyboard),
                          followUp);
        });
        GetGeneralHelper().SetStartDone(false);
    }
    ~StartPinTest() override
    {
        CAppBuilders& builders = GetAppBuilders();
        // The installed lambdas capture this fixture. They must be taken out before it is gone, or
        // a later call of a builder would reach a destroyed object.
        builders.navHandlePinProtectionPopupCmd.Install({});
        builders.navLoadPopupCmdSetUp.Install({});
        builders.navDestroyPopupCmd.Install({});
        GetGeneralHelper().SetStartDone(false);
        kit.Busy()->StopAnimation(true);
    }

    // A command that logs its run, and the one it carries, when it runs.
    class Recorded : public CGUICommand {
    public:
        Recorded(std::vector<std::string>* runs, std::string name, CGUICommand* next)
            : CGUICommand(0), runs_(runs), name_(std::move(name)), next_(next)
        {}
        // A command that never ran still holds its follow-up and has to release it here. The
        // handler is checked for null because commands may be destroyed while the handler itself
        // is going away.
        ~Recorded() override
        {
            if (next_)
                if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
                    handler->RemoveCommand(next_);
        }
        void Do() override
        {
            runs_->push_back(name_);
            // Taking next_ out first means that the destructor will not release it a second time
            // and that a repeated Do will not post it again.
            if (CGUICommand* next = std::exchange(next_, nullptr)) {
                // The queue gets the follow-up first, then this command gives up its own hold on
                // it. The follow-up still runs on a later pump; in the reverse order it could be
                // freed before it was queued.
                CGUICommandHandler::GetInstance()->AddCommand(next);
                CGUICommandHandler::GetInstance()->RemoveCommand(next);
            }
        }

    private:
        std::vector<std::string>* runs_;
        std::string name_;
        CGUICommand* next_;
    };
    CGUICommand* Record(const std::string& name, CGUICommand* next) { return new Recorded(&runs, name, next); }

    // The PIN is stored in this file under the kit's temporary root, so deleting it gives the
    // state without a PIN.
    std::filesystem::path FlashFile() const { return kit.fillers.nav.root.Path() / "UserFlash.bin"; }
    // Opens a dialog and hangs it under dialog 9's object, where a popup would sit. A failed
    // ASSERT in a helper ends just the helper, so the test itself would carry on.
    void Show(int32_t dialog)
    {
        CGUIObject* popup = kit.dialogs.Open(dialog);
        ASSERT_NE(popup, nullptr);
        popup->SetParent(static_cast<CGUICompositeObject*>(kit.Object(kTop)));
    }

    CommandTestKit kit;
    std::vector<std::string> runs;
};

TEST_F(StartPinTest, ThePinRequestByWhatIsStoredAndWhatIsOpen)
{
    enum Flash { kStored, kNone, kDamaged };
    struct Case {
        const char* what;
        Flash flash;
        int32_t open; // 0 none, else the dialog shown
        bool startDone;
        std::vector<std::string> runs;
        bool animating;
    };
    // Reads as dialog 78, parent 90, fade rectangle 2, then the flags: keyboard 1, invisible 0,
    // stopWait 1, popupIsParent 1, modal 1, started 0.
    const std::string load = "load 78 90 2 101110";
    // The runs column lists a chain, each command posting the next. With popup 79 open, destroying
    // it carries the load of 78, which carries the handler, giving three lines in that order. With
    // 78 already open after the start, the handler alone is enough; before the start is done, the
    // open popup is left as it is.
    const Case cases[] = {
        {"no PIN", kNone, 0, true, {}, false},
        {"unreadable flash", kDamaged, 0, true, {}, false},
        {"nothing open", kStored, 0, false, {load, "handler 78 0"}, true},
        {"new-PIN popup open", kStored, 79, true, {"destroy 79 2 1", load, "handler 78 0"}, true},
        {"PIN popup open, start done", kStored, 78, true, {"handler 78 0"}, true},
        {"PIN popup open before the start ran", kStored, 78, false, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case begins without a file, so a PIN stored by an earlier case cannot leak into the
        // cases with none or a damaged one.
        std::filesystem::remove(FlashFile());
        const uint8_t pin[4] = {'4', '7', '3', '9'};
        if (c.flash == kStored)
            ASSERT_TRUE(CPinProtection().StorePin(pin));
        // The file exists but yields no PIN. The request is expected to end quietly, just as
        // without a file: no popup, no animation and no pause.
        if (c.flash == kDamaged)
            std::ofstream(FlashFile(), std::ios::binary) << std::string(12, '\0');
        if (c.open)
            Show(c.open);
        GetGeneralHelper().SetStartDone(c.startDone);
        runs.clear();
        // Stopping the animation beforehand means that, if it is running afterwards, this request
        // started it.
        kit.Busy()->StopAnimation(true);
        // The kit's clock keeps adding up over the cases, so the pause is measured as a
        // difference.
        const uint64_t slept = kit.clock.slept;

        kit.PostOnce(new CNavCheckPinProtectionCmd());
        kit.Pump();
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(kit.Busy()->IsRunning(), c.animating);
        // Only a stored PIN pauses the interface.
        EXPECT_EQ(kit.clock.slept - slept, c.flash == kStored ? CNavCheckPinProtectionCmd::kSettleTime : 0u);
        // The streamed message is evaluated just when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(kit.fillers.trace.texts.empty()) << kit.fillers.trace.texts.front();
        // Removes the popup this case opened, by its id (78 gives 780), so the next case does not
        // find it still open.
        if (c.open)
            delete kit.Object(c.open * 10);
    }
}

// Installs the real start flow commands and reaches them through the service slot. The destructor
// also empties the battery warning's builder, because the lambda a test puts there refers to that
// test's local variables.
class StartFlowCommandsTest : public testing::Test {
protected:
    StartFlowCommandsTest() { InstallStartFlowCommands(); }
    ~StartFlowCommandsTest() override
    {
        UninstallStartFlowCommands();
        GetStartFlowCommandBuilders().powerWarningPopup.Install({});
        GetGeneralHelper().SetStartDone(false);
    }
    std::shared_ptr<IStartFlowCommands> Commands() const { return ServiceSlot<IStartFlowCommands>::Get(); }

    CommandTestKit kit;
};

// The PIN popup at start asks in the unlock use and hands the rest of the start on to the
// check behind OK; on resume the PIN request runs.
TEST_F(StartFlowCommandsTest, ThePinPopupAtStartAndTheRequestOnResume)
{
    ASSERT_NE(Commands(), nullptr);
    int rest = 0;
    auto* followUp = new CountingCommand(&rest);
    // Checks the chain without running it: the load command carries the PIN handler, and the
    // handler carries the rest of the start. If either link were lost, the start would not go on
    // after the PIN.
    auto* load = dynamic_cast<CNavLoadPopupCmd*>(Commands()->MakePinPopup(kTop, followUp));
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->GetDialogNumber(), 78);
    EXPECT_EQ(load->GetParentObjectId(), kTop);
    EXPECT_EQ(load->GetFadeRectangleId(), ui::OBJ_FADE_RECTANGLE);
    EXPECT_TRUE(load->GetLoadKeyboard());
    EXPECT_TRUE(load->GetSetModalDialog());
    EXPECT_FALSE(load->GetSetPopupInvisible());
    EXPECT_TRUE(load->GetStopWaitCursor());
    EXPECT_TRUE(load->GetPopUpDiaIsParent());
    auto* handler = dynamic_cast<CNavHandlePinProtectionPopupCmd*>(load->GetFollowUpCommand());
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->GetPopup(), 78);
    EXPECT_EQ(handler->GetMode(), CNavHandlePinProtectionPopupCmd::kUnlock);
    EXPECT_EQ(handler->GetFollowUp(), followUp);
    // Releasing the load command gives up the whole chain behind it. The count stays 0, as
    // releasing a follow-up must not run it.
    kit.Handler().RemoveCommand(load);
    EXPECT_EQ(rest, 0);

    CGUICommand* onResume = Commands()->MakePinCheckOnResume();
    EXPECT_NE(dynamic_cast<CNavCheckPinProtectionCmd*>(onResume), nullptr);
    kit.Handler().RemoveCommand(onResume);
}

// The end of the start records it and goes on once; the battery warning comes through its
// builder, and without it the start flow gets none and goes on.
TEST_F(StartFlowCommandsTest, TheEndOfTheStartQuittingAndTheBatteryWarning)
{
    GetGeneralHelper().SetStartDone(false);
    int followUps = 0;
    // The flag is cleared just above, so finding it set after the pump proves that this command
    // did it.
    Commands()->ExecuteCommand(Commands()->MakeStartUpDone(new CountingCommand(&followUps)));
    kit.Pump();
    EXPECT_TRUE(GetGeneralHelper().IsStartDone());
    EXPECT_EQ(followUps, 1);

    CGUICommand* quit = Commands()->MakeQuitProgram();
    EXPECT_NE(dynamic_cast<CNavQuitProgramCommand*>(quit), nullptr);
    kit.Handler().RemoveCommand(quit);

    // No builder is installed yet, so the result is null; a caller has to be ready for that.
    EXPECT_EQ(Commands()->MakePowerWarningPopup(2), nullptr);
    int warnings = 0;
    // The battery state must arrive at the builder unchanged. The lambda counts into a local
    // variable, so the queue is pumped while that variable is still alive.
    GetStartFlowCommandBuilders().powerWarningPopup.Install([&](int32_t state) -> CGUICommand* {
        EXPECT_EQ(state, 2);
        return new CountingCommand(&warnings);
    });
    Commands()->ExecuteCommand(Commands()->MakePowerWarningPopup(2));
    kit.Pump();
    EXPECT_EQ(warnings, 1);
}

} // namespace
