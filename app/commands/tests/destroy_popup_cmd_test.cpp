/*
 * Drives CNavDestroyPopupCmd through the test kit and checks the popup, the follow-up, the
 * keyboard, the reported texts and the input block at chosen points. Tests call Install(), bring
 * up a popup with Opened(), post the destroy command and then advance it by single passes or let
 * BlockedAfterPump() run the rest. FollowUp() leaves its result in runs and popupAtRun, which are
 * read afterwards. The last test covers HandlePopupHandlerFailure(), a catch that posts the same
 * destroy command.
 */
#include <functional>
#include <string>
#include <vector>

#include "app/commands/animate_popup_commands.h"
#include "app/commands/destroy_popup_cmd.h"
#include "app/commands/popup_handler_catch.h"
#include "app/commands/tests/popup_fixture.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_timer.h"

namespace {

// A follow-up that notes, when it runs, whether the popup was still there.
class ProbeCommand : public CGUICommand {
public:
    explicit ProbeCommand(std::function<void()> probe) : CGUICommand(0), probe_(std::move(probe)) {}
    void Do() override { probe_(); }

private:
    std::function<void()> probe_;
};

class DestroyPopupTest : public PopupTest {
protected:
    DestroyPopupTest() { AddKeyboard(2); }
    // The popup of the dialog hung under the main dialog and opened.
    CNavAnimatedPopup* Opened(int32_t dialog)
    {
        CNavAnimatedPopup* popup = Hang(dialog);
        if (!popup)
            return nullptr;
        kit.PostOnce(new CNavOpenAnimatePopupCommand(popup->GetID(), ui::OBJ_FADE_RECTANGLE, nullptr, true));
        kit.Pump();
        // Drops what hanging and opening reported, so Texts() later holds just what the destroy
        // command caused.
        kit.fillers.trace.texts.clear();
        return popup;
    }
    // A follow-up that records the runs and whether the popup existed then.
    CGUICommand* FollowUp(int32_t popupId)
    {
        // Looks the popup up by ID instead of keeping its pointer, so a deleted popup reads as
        // null and is not touched. The lambda holds this, so the command must not run after the
        // fixture is gone.
        return new ProbeCommand([this, popupId] {
            ++runs;
            popupAtRun = kit.Object(popupId) != nullptr;
        });
    }
    // Counts up within a test; loops over cases set it back to 0 themselves.
    int runs = 0;
    bool popupAtRun = false;
};

// The follow-up runs exactly once, after the popup object is gone, and the fade rectangle
// fades out with the last popup.
TEST_F(DestroyPopupTest, TheFollowUpRunsOnceAfterThePopupIsDeleted)
{
    Install();
    ASSERT_NE(Opened(30), nullptr);
    kit.PostOnce(new CNavDestroyPopupCmd(ui::DialogId{30}, ui::OBJ_FADE_RECTANGLE, false, FollowUp(300)));
    kit.Pass(); // the closing is posted
    kit.Pass(); // and starts
    EXPECT_TRUE(kit.InputLocked());
    EXPECT_FALSE(BlockedAfterPump());
    EXPECT_EQ(Popup(300), nullptr);
    EXPECT_EQ(runs, 1);
    // False means that object 300 was already null when the follow-up ran, which proves the order;
    // the null Popup(300) above would hold for either order.
    EXPECT_FALSE(popupAtRun);
    EXPECT_FALSE(Fade()->IsFadingIn());
    EXPECT_TRUE(Texts().empty());
}

TEST_F(DestroyPopupTest, APopupWhoseClosingNeverEndsKeepsTheCommandWaiting)
{
    Install();
    CNavAnimatedPopup* popup = Opened(30);
    ASSERT_NE(popup, nullptr);
    auto* destroy = new CNavDestroyPopupCmd(ui::DialogId{30}, ui::OBJ_FADE_RECTANGLE, false, FollowUp(300));
    kit.PostOnce(destroy);
    // The closing starts in the second pass, so the popup is taken off the timer after each pass;
    // one removal up front would come before there is a closing to stall.
    for (int pass = 0; pass < 50; ++pass) {
        kit.Pass();
        // The closing never moves on.
        CGUITimer::GetInstance()->RemoveTimedObject(popup);
    }
    // Started but unfinished after 50 passes: the command waits for the popup to close and does
    // not run the follow-up early.
    EXPECT_TRUE(destroy->IsStarted());
    EXPECT_FALSE(destroy->IsFinished());
    EXPECT_NE(Popup(300), nullptr);
    EXPECT_FALSE(popup->IsClosed());
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(Texts().empty());
}

// Destroy-keyboard with and without a keyboard on screen; an empty follow-up.
TEST_F(DestroyPopupTest, TheKeyboardGoesWithThePopupWhenAsked)
{
    struct Case {
        const char* name;
        bool keyboardOnScreen;
        bool destroyKeyboard;
        bool followUp;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"keyboard destroyed", true, true, true, {}},
        {"keyboard kept", true, false, true, {}},
        {"no keyboard",
         false,
         true,
         true,
         {"ERROR: CNavShowHideKeyboardCmd::Do: The keyboard pointer does not exist.\n",
          "ERROR: CNavShowHideKeyboardCmd::Do: An exception happens by trying toshow or hide the keyboard.\n"}},
        {"empty follow-up", false, false, false, {}},
    };
    Install();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runs = 0;
        CNavKeyboard* keyboard = c.keyboardOnScreen ? dynamic_cast<CNavKeyboard*>(kit.dialogs.Open(52)) : nullptr;
        ASSERT_NE(Opened(30), nullptr);
        kit.PostOnce(new CNavDestroyPopupCmd(ui::DialogId{30}, ui::OBJ_FADE_RECTANGLE, c.destroyKeyboard,
                                             c.followUp ? FollowUp(300) : nullptr));
        kit.Pass();
        if (keyboard) {
            kit.Pass();
            // Mode 5 is expected once the keyboard is being taken down and 2 while it is left
            // alone. This must be read before the pump, after which the pointer of a destroyed
            // keyboard is dead.
            EXPECT_EQ(keyboard->GetMode(), c.destroyKeyboard ? 5 : 2) << "taken down while the popup closes";
        }
        EXPECT_FALSE(BlockedAfterPump());
        EXPECT_EQ(Popup(300), nullptr);
        // Looked up afresh: "keyboard kept" gives true && !false, so it must remain, while
        // "keyboard destroyed" gives true && !true, so it must be gone.
        EXPECT_EQ(Keyboard() != nullptr, c.keyboardOnScreen && !c.destroyKeyboard);
        EXPECT_EQ(runs, c.followUp ? 1 : 0);
        EXPECT_EQ(Texts(), c.texts);
        kit.fillers.trace.texts.clear();
        // Removes a kept keyboard so that the next case starts without one; when there is none,
        // deleting null does nothing.
        delete Keyboard();
    }
}

TEST_F(DestroyPopupTest, AnInvalidDialogNumberIsReportedAndThePopupStays)
{
    Install();
    ASSERT_NE(Opened(30), nullptr);
    // The lookup of dialog 44 fails and reports first, then the command adds its own report and
    // ends without running the follow-up.
    kit.PostOnce(new CNavDestroyPopupCmd(ui::DialogId{44}, ui::OBJ_FADE_RECTANGLE, false, FollowUp(300)));
    EXPECT_FALSE(BlockedAfterPump());
    EXPECT_NE(Popup(300), nullptr);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           "ERROR: CMyGUI::GetDialogObjectHandle: Invalid dialog ID 44.\n",
                           "ERROR: CNavDestroyPopupCmd::Do: An exception happened when trying todestroy the popup "
                           "with dialog ID 44.\n"}));
}

// A popup that no longer exists counts as closed, whether it was gone before the command ran
// or was deleted during its closing (then the closing's catch gives input back).
TEST_F(DestroyPopupTest, AVanishedPopupCountsAsClosedAndInputIsFreed)
{
    Install();
    for (bool duringClosing : {false, true}) {
        SCOPED_TRACE(duringClosing ? "deleted while closing" : "gone before");
        runs = 0;
        CNavAnimatedPopup* popup = Opened(30);
        ASSERT_NE(popup, nullptr);
        // With the popup deleted first, the command finds nothing to close, yet the follow-up must
        // still run once.
        if (!duringClosing)
            delete popup;
        kit.PostOnce(new CNavDestroyPopupCmd(ui::DialogId{30}, ui::OBJ_FADE_RECTANGLE, false, FollowUp(300)));
        if (duringClosing) {
            kit.Pass();
            kit.Pass();
            // Confirms that the closing really holds input before the popup is deleted under it;
            // otherwise the check for freed input would prove nothing.
            ASSERT_TRUE(kit.InputLocked());
            delete popup;
        }
        EXPECT_FALSE(BlockedAfterPump());
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(Events().GetModalDialog(), nullptr);
        kit.fillers.trace.texts.clear();
    }
}

TEST_F(DestroyPopupTest, TheStreamedFormReadsItsFieldsAndAFollowUpIsReplaced)
{
    // The nested command element is the follow-up, and the attributes give the rest:
    // FadeRectangleID 2 comes back as ui::OBJ_FADE_RECTANGLE.
    kit.dialogs.Add(40, 400,
                    KitDialogs::Dialog(400, "<CGUIButton ClassVersion='1' " + KitDialogs::Object(401, 0, 0, 10, 10) +
                                                "><CNavDestroyPopupCmd ClassVersion='1' DialogNumber='30' "
                                                "FadeRectangleID='2' DestroyKeyboard='true'>"
                                                "<CNavManualFourWayFocusCmd ClassVersion='1' Direction='2'/>"
                                                "</CNavDestroyPopupCmd></CGUIButton>"));
    Install();
    CGUIObject* dialog = kit.dialogs.Open(40);
    ASSERT_NE(dialog, nullptr);
    auto* destroy =
        dynamic_cast<CNavDestroyPopupCmd*>(static_cast<CGUIButton*>(dialog->GetObjectByID(401))->GetCommand());
    ASSERT_NE(destroy, nullptr);
    EXPECT_EQ(destroy->GetDialogNumber(), 30);
    EXPECT_EQ(destroy->GetFadeRectangleId(), ui::OBJ_FADE_RECTANGLE);
    EXPECT_TRUE(destroy->GetDestroyKeyboard());
    ASSERT_NE(destroy->GetFollowUpCommand(), nullptr);
    destroy->SetFollowUpCommand(FollowUp(300));
    // The streamed follow-up went back to the handler; the new one runs after a close.
    ASSERT_NE(Opened(30), nullptr);
    kit.fillers.Post(destroy);
    kit.Pump();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(Popup(300), nullptr);
}

// The catch shared by the popup button handlers.
class FailingHandler : public CGUICommand {
public:
    FailingHandler() : CGUICommand(0) {}
    void Do() override
    {
        try {
            // Marked unfinished before the throw, so that the later IsFinished() check depends on
            // the failure path finishing the handler.
            SetFinished(false);
            throw CGUIException(CTextString("x"));
        } catch (...) {
            HandlePopupHandlerFailure(*this, "CNavHandleKitPopupCmd::Do: Exception for button with given ID ", 7,
                                      " caught.\n", ui::DialogId{30}, ui::OBJ_FADE_RECTANGLE);
        }
    }
};

TEST_F(DestroyPopupTest, APopupHandlerFailureReportsFinishesAndClosesItsPopupOnce)
{
    Install();
    ASSERT_NE(Opened(30), nullptr);
    auto* handler = new FailingHandler();
    // Post() instead of PostOnce(), since the test reads the handler after its run and removes it
    // itself at the end.
    kit.fillers.Post(handler);
    kit.Pass();
    EXPECT_TRUE(handler->IsFinished());
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           "ERROR: CNavHandleKitPopupCmd::Do: Exception for button with given ID 7 caught.\n"}));
    // After one pass the destroy command posted by the catch is still waiting, so its fields can
    // be read; the pump below runs it, and it must not be used after that.
    const std::vector<CNavDestroyPopupCmd*> destroys = kit.fillers.WaitingOf<CNavDestroyPopupCmd>();
    ASSERT_EQ(destroys.size(), 1u);
    EXPECT_EQ(destroys[0]->GetDialogNumber(), 30);
    EXPECT_EQ(destroys[0]->GetFadeRectangleId(), ui::OBJ_FADE_RECTANGLE);
    EXPECT_FALSE(destroys[0]->GetDestroyKeyboard());
    EXPECT_EQ(destroys[0]->GetFollowUpCommand(), nullptr);
    EXPECT_FALSE(BlockedAfterPump());
    EXPECT_EQ(Popup(300), nullptr);
    kit.Handler().RemoveCommand(handler);
}

} // namespace
