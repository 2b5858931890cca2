#include <algorithm>
#include <string>
#include <vector>

#include "app/builders.h"
#include "app/cancellable_command.h"
#include "app/commands/animate_popup_commands.h"
#include "app/commands/key_commands.h"
#include "app/commands/load_popup_cmd.h"
#include "app/commands/tests/popup_fixture.h"
#include "app/dialog_table.h"

namespace {

// The popup fixture's dialog, under which the popups are loaded.
constexpr ui::ObjectId kPopupParent{90};

// Popups 25, 77, 78 and 79 (objects 250, 770, 780, 790) beside 30; the keyboard (dialog 52) in
// mode 2 with its key sets 63 to 65.
class LoadPopupTest : public PopupTest {
protected:
    LoadPopupTest()
    {
        for (int32_t dialog : {25, 77, 78, 79})
            kit.dialogs.Add(dialog, dialog * 10, KitPopup(dialog * 10, ""));
        AddKeyboard(2);
        kit.dialogs.Add(63, 351, KitKeySet(351));
        kit.dialogs.Add(64, 350, KitKeySet(350));
        kit.dialogs.Add(65, 352, KitKeySet(352));
        kit.dialogs.Add(66, 0, kKeyTemplate);
        kit.dialogs.Add(99, 990, KitDialogs::Dialog(990, ""));
        Install();
        GetAppBuilders().navCloseOpenRollMenuCommand.Install(
            [](int32_t, int32_t, int32_t, int32_t, bool) { return new KitLayoutSwitch(); });
    }
    ~LoadPopupTest() override { GetAppBuilders().navCloseOpenRollMenuCommand.Install({}); }

    CNavLoadPopupCmd* Load(int32_t dialog, bool keyboard = false, CGUICommand* followUp = nullptr,
                           bool invisible = false, bool popupIsParent = false)
    {
        return new CNavLoadPopupCmd(
            ui::DialogId(dialog), kPopupParent, ui::OBJ_FADE_RECTANGLE, followUp,
            {.loadKeyboard = keyboard, .setPopupInvisible = invisible, .popUpDiaIsParent = popupIsParent});
    }
    // Runs the load to the pass that finishes it: its follow-up and keyboard command still wait.
    void RunToOpen(CNavLoadPopupCmd* load)
    {
        followUpRuns = 0;
        kit.PostOnce(load);
        load->SetFollowUpCommand(new CountingCommand(&followUpRuns));
        kit.PumpUntil([&] { return !kit.fillers.WaitingOf<CountingCommand>().empty() || followUpRuns > 0; });
        EXPECT_EQ(followUpRuns, 0);
    }
    int followUpRuns = 0;
};

// The keyboard steps by dialog number, for a keyboard already on screen (dialog 52 under the
// root) and no LoadKeyboard; a keyboard in mode 0 is left alone.
TEST_F(LoadPopupTest, AnExistingKeyboardIsSetUpByTheDialogNumber)
{
    struct Case {
        int32_t dialog;
        int32_t keyboardMode;
        int32_t layout; // afterwards
        bool shown;
        bool keyboardPassive;
    };
    const Case cases[] = {
        {30, 2, 1, true, true},   {78, 2, 4, true, false},  {79, 2, 4, true, false},
        {25, 2, 2, false, false}, {77, 2, 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        CNavKeyboard* keyboard = dynamic_cast<CNavKeyboard*>(kit.dialogs.Open(52));
        ASSERT_NE(keyboard, nullptr);
        ASSERT_EQ(keyboard->GetMode(), c.keyboardMode);
        bool flag = true;
        keyboard->SetInvisible(flag);
        keyboard->SetPassive(false);
        RunToOpen(Load(c.dialog));
        EXPECT_EQ(keyboard->GetMode(), c.layout);
        EXPECT_EQ(!keyboard->IsInvisible(), c.shown);
        EXPECT_EQ(keyboard->IsPassive(), c.keyboardPassive);
        if (c.shown) {
            EXPECT_FALSE(keyboard->GetButtonPanel()->IsPassive()) << "its keys are active";
            auto* parent = static_cast<CGUICompositeObject*>(main);
            EXPECT_EQ(parent->GetDrawIndexOfObject(Popup(c.dialog * 10)),
                      static_cast<int32_t>(parent->GetNumberOfObjects()) - 1)
                << "the popup in front";
        }
        EXPECT_TRUE(kit.fillers.WaitingOf<CNavShowHideKeyboardCmd>().empty()) << "nothing loaded";
        kit.Pump();
        EXPECT_FALSE(kit.InputLocked());
        EXPECT_TRUE(Texts().empty());
        delete Popup(c.dialog * 10);
        delete keyboard;
    }
}

// With LoadKeyboard, 78 and 79 take the keyboard just loaded (layout 4, fully active), and the
// keyboard is brought up by a posted show command; other dialogs look dialog 52's object up.
TEST_F(LoadPopupTest, ALoadedKeyboardServesThePinDialogs)
{
    for (int32_t dialog : {78, 79}) {
        SCOPED_TRACE(dialog);
        RunToOpen(Load(dialog, true, nullptr, false, true));
        CNavKeyboard* keyboard = Keyboard();
        ASSERT_NE(keyboard, nullptr);
        EXPECT_TRUE(keyboard->IsDescendantOf(Popup(dialog * 10))) << "PopUpDiaIsParent";
        EXPECT_EQ(keyboard->GetMode(), 4);
        EXPECT_FALSE(keyboard->IsPassive());
        EXPECT_EQ(kit.fillers.WaitingOf<CNavShowHideKeyboardCmd>().size(), 1u);
        kit.Pump();
        EXPECT_FALSE(kit.InputLocked());
        delete Popup(dialog * 10);
        EXPECT_EQ(Keyboard(), nullptr);
    }
}

TEST_F(LoadPopupTest, AnInvisiblePopupOpensUnseenAndStillRunsItsFollowUp)
{
    int runs = 0;
    kit.PostOnce(Load(30, false, new CountingCommand(&runs), true));
    kit.Pump();
    CNavAnimatedPopup* popup = Popup(300);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->IsAnimationDone());
    EXPECT_TRUE(popup->IsInvisible());
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(kit.InputLocked());
}

// Fault: the opening's end took the block off one pass before the follow-up gave the popup's
// buttons their commands, so a click then only moved the focus. Input stays blocked until the
// follow-up has run, and no longer.
TEST_F(LoadPopupTest, InputStaysBlockedUntilTheFollowUpHasSetThePopupUp)
{
    struct LockWatcher : public CGUICommand {
        LockWatcher(const CommandTestKit& kit, bool& ran, bool& locked)
            : CGUICommand(0), kit_(kit), ran_(ran), locked_(locked)
        {}
        void Do() override
        {
            ran_ = true;
            locked_ = kit_.InputLocked();
        }
        const CommandTestKit& kit_;
        bool& ran_;
        bool& locked_;
    };
    bool ran = false;
    bool lockedAtFollowUp = false;
    kit.PostOnce(Load(30, false, new LockWatcher(kit, ran, lockedAtFollowUp)));
    bool openAndUnblockedBefore = false;
    kit.PumpUntil([&] {
        CNavAnimatedPopup* popup = Popup(300);
        if (!ran && popup && popup->IsAnimationDone() && !kit.InputLocked())
            openAndUnblockedBefore = true;
        return ran;
    });
    ASSERT_TRUE(ran);
    EXPECT_TRUE(lockedAtFollowUp);
    EXPECT_FALSE(openAndUnblockedBefore);
    kit.Pump();
    EXPECT_FALSE(kit.InputLocked());
}

// Fault: a failed load removed its open animation before the animation's last pass, so the
// block it (or the opener before it) set stayed, and the popup could stay modal. The follow-up
// is never posted.
TEST_F(LoadPopupTest, AFailedLoadPostsNoFollowUpAndLeavesInputUnblocked)
{
    struct Case {
        const char* name;
        int32_t dialog;
        int32_t parent;
        bool deleteWhileOpening;
        const char* text;
    };
    const Case cases[] = {
        {"parent missing", 30, 95, false,
         "ERROR: CNavLoadPopupCmd::LoadPopup: The parent of the popup pointer is NULL.\n"},
        {"parent not composite", 30, 91, false,
         "ERROR: CNavLoadPopupCmd::LoadPopup: The given parent is not a composite object.\n"},
        {"unknown dialog", 44, 90, false, "ERROR: CMyGUI::GetDialogFilename: Invalid dialog ID 44.\n"},
        {"popup deleted while opening", 30, 90, true,
         "ERROR: CNavLoadPopupCmd::Do: the popup or the parent of popup is not found.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Events().SetInputLock(true); // as an opener does before posting the load
        int runs = 0;
        kit.PostOnce(new CNavLoadPopupCmd(ui::DialogId(c.dialog), ui::ObjectId(c.parent), ui::OBJ_FADE_RECTANGLE,
                                          new CountingCommand(&runs), {}));
        kit.Pass();
        if (c.deleteWhileOpening) {
            kit.Pass();
            ASSERT_NE(Popup(300), nullptr);
            delete Popup(300);
        }
        kit.Pump();
        EXPECT_EQ(runs, 0);
        EXPECT_FALSE(kit.InputLocked());
        EXPECT_EQ(Events().GetModalDialog(), nullptr);
        ASSERT_FALSE(Texts().empty());
        EXPECT_EQ(Texts().front(), c.text);
        const std::string caught = "ERROR: CNavLoadPopupCmd::Do: An exception happens when trying to load the popup "
                                   "with dialog ID " +
                                   std::to_string(c.dialog) + ".\n";
        EXPECT_EQ(std::count(Texts().begin(), Texts().end(), caught), 1);
        kit.fillers.trace.texts.clear();
    }
}

// Set for a popup already shown: the command does not load it again and goes straight to the
// open steps.
TEST_F(LoadPopupTest, APresetStartedFlagWorksOnThePopupOnScreen)
{
    CNavAnimatedPopup* popup = Hang(30);
    kit.PostOnce(new CNavOpenAnimatePopupCommand(popup->GetID(), ui::ObjectId{}, nullptr, true));
    kit.Pump();
    ASSERT_TRUE(popup->IsAnimationDone());
    const uint32_t children = static_cast<CGUICompositeObject*>(main)->GetNumberOfObjects();

    int runs = 0;
    auto* load = static_cast<CNavLoadPopupCmd*>(GetAppBuilders().navLoadPopupCmdSetUp(
        ui::DialogId{30}, kPopupParent, ui::ObjectId{}, new CountingCommand(&runs), {}, true, true));
    EXPECT_TRUE(load->GetSetModalDialog());
    kit.PostOnce(load);
    kit.Pump();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(static_cast<CGUICompositeObject*>(main)->GetNumberOfObjects(), children);
    EXPECT_TRUE(Texts().empty());
}

// Fault: the started flag kept its value after a failure, so a button's load whose loading
// pass failed skipped the loading on every later click. Clicks through the stream's form.
TEST_F(LoadPopupTest, AStreamedLoadThatFailedOnceLoadsOnTheNextClick)
{
    kit.dialogs.Add(40, 400,
                    KitDialogs::Dialog(400, "<CGUIButton ClassVersion='1' " + KitDialogs::Object(401, 0, 0, 10, 10) +
                                                "><CNavLoadPopupCmd ClassVersion='1' DialogNumber='30' "
                                                "ParentObjectID='95' FadeRectangleID='2' LoadKeyboard='false' "
                                                "SetModalDialog='true' SetPopupInvisible='false' "
                                                "StopWaitCursor='true' PopUpDiaIsParent='false'/></CGUIButton>"));
    kit.dialogs.Install();
    CGUIObject* dialog = kit.dialogs.Open(40);
    ASSERT_NE(dialog, nullptr);
    auto* button = static_cast<CGUIButton*>(dialog->GetObjectByID(401));
    auto* load = dynamic_cast<CNavLoadPopupCmd*>(button->GetCommand());
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->GetDialogNumber(), 30);
    EXPECT_EQ(load->GetParentObjectId(), 95);
    EXPECT_TRUE(load->GetSetModalDialog());
    EXPECT_TRUE(load->GetStopWaitCursor());

    kit.fillers.Post(load);
    kit.Pump();
    EXPECT_EQ(Popup(300), nullptr);
    EXPECT_FALSE(load->IsStarted());

    kit.fillers.AddComposite(95);
    kit.Busy()->StartAnimation(true);
    kit.fillers.Post(load);
    kit.Pump();
    CNavAnimatedPopup* popup = Popup(300);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetParent(), kit.Object(95));
    EXPECT_TRUE(popup->IsAnimationDone());
    EXPECT_TRUE(Events().IsModalDialog(popup));
    EXPECT_FALSE(kit.Busy()->IsRunning()) << "StopWaitCursor";
    EXPECT_FALSE(kit.InputLocked());
}

// A keyboard whose key sets are missing: its loading fails after the popup opened as the
// modal dialog. The popup stays, but neither modal nor blocking input.
class LoadWithoutKeySetsTest : public PopupTest {
protected:
    LoadWithoutKeySetsTest()
    {
        AddKeyboard(2);
        Install();
    }
};

TEST_F(LoadWithoutKeySetsTest, AFailureAfterTheOpeningLeavesNoModalPopup)
{
    int runs = 0;
    auto* load = new CNavLoadPopupCmd(ui::DialogId{30}, kPopupParent, ui::OBJ_FADE_RECTANGLE,
                                      new CountingCommand(&runs), {.loadKeyboard = true});
    load->SetModalDialog(true);
    kit.PostOnce(load);
    EXPECT_FALSE(BlockedAfterPump());
    ASSERT_NE(Popup(300), nullptr);
    EXPECT_TRUE(Popup(300)->IsAnimationDone());
    EXPECT_EQ(Events().GetModalDialog(), nullptr);
    EXPECT_EQ(runs, 0);
    ASSERT_FALSE(Texts().empty());
    EXPECT_NE(std::find(Texts().begin(), Texts().end(),
                        "ERROR: CNavKeyboard::SetKeyboardLayouts: Can't find Keyboard layout file.\n"),
              Texts().end());
    EXPECT_EQ(Texts().back(), "ERROR: CNavLoadPopupCmd::Do: An exception happens when trying to load the popup with "
                              "dialog ID 30.\n");
}

} // namespace
