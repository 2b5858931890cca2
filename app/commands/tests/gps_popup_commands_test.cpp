/*
 * Checks the handlers of three popups: the GPS data (38), the question about GPS detection (47)
 * and the GPS settings (32). A test builds the popup's objects in code, runs a handler through
 * RunOnce() and reads what it left behind: commands bound to buttons, commands waiting in the kit
 * and reported texts. The kit is not pumped here, so chains are checked by following the
 * follow-ups, often from a CNavDestroyPopupCmd to a CNavLoadPopupCmd to the next handler.
 * DeleteAllCommands() then drops the waiting commands, which in loops keeps the counts of the next
 * case exact.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/builders.h"
#include "app/commands/destroy_popup_cmd.h"
#include "app/commands/gps_popup_commands.h"
#include "app/commands/load_popup_cmd.h"
#include "app/commands/popup_command_builders.h"
#include "app/commands/tests/support/command_test_kit.h"
#include "app/controls/scrollable_list.h"
#include "app/fillers/status_fillers.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_text.h"
#include "navmgmt/device/settings_dlg_formatter.h"
#include "navmgmt/info/gps_info_formatter.h"
#include "navmgmt/mapscreen/status_indicator_formatters.h"
#include "navmgmt/search/search_control_cmds.h"

namespace {

// The button starts without a command, so one found later by CommandOf() was bound by the handler
// under test.
CGUIButton* AddButton(int32_t id, CGUICompositeObject* parent, int32_t textId = 0)
{
    return new CGUIButton(0, 0, 10 << 16, 10 << 16, textId, parent, id, nullptr);
}

bool Reported(const FillerTestKit& kit, const std::string& text)
{
    for (const std::string& t : kit.trace.texts)
        if (t.find(text) != std::string::npos)
            return true;
    return false;
}

// Runs a handler once, as a button's click would, and lets the handler delete it.
template <class Handler> void RunOnce(CommandTestKit& kit, Handler* handler)
{
    // The handler is deleted right after, so tests must not keep its pointer; they look at what it
    // posted or bound.
    handler->Do();
    kit.Handler().RemoveCommand(handler);
}

// Null may mean a missing button, a button without a command or a command of another type;
// dynamic_cast passes null through, so a button without a command needs no check of its own.
template <class T> T* CommandOf(CommandTestKit& kit, int32_t buttonId)
{
    auto* button = dynamic_cast<CGUIButton*>(kit.Object(buttonId));
    return button ? dynamic_cast<T*>(button->GetCommand()) : nullptr;
}

// The screen size has to be in the options before the kit is built, so a test that changes it
// needs a new kit.
FillerTestKitOptions Screen(int32_t width, int32_t height)
{
    FillerTestKitOptions options;
    options.nav.screenWidth = width;
    options.nav.screenHeight = height;
    return options;
}

// Popup 38 built in code: the close button, the store-position button (label text 5) and the
// data list.
TEST(GpsPopupTest, FillingRelabelsTheStoreButtonOnlyOnAPortraitScreen)
{
    struct Case {
        int32_t width, height;
        const char* label;
    };
    // On 320x240 the label keeps text 5 and reads "T5"; on 240x320, higher than wide, it becomes
    // texts 160 and 161 joined by a space.
    for (const Case& c : {Case{320, 240, "T5"}, Case{240, 320, "T160 T161"}}) {
        CommandTestKit kit(Screen(c.width, c.height));
        // The font parameter every code-built text reads.
        CGUIProperties::GetInstance()->SetGlobalFloatProperty(-19, 1.0f);
        CGUICompositeObject* popup = kit.fillers.AddComposite(380);
        AddButton(364, popup);
        CGUIButton* store = AddButton(104, popup, 5);
        kit.fillers.AddObject(365, popup);

        RunOnce(kit, new CNavHandleGPSPopupCmd(0, ui::OBJ_FADE_RECTANGLE));
        ASSERT_NE(store->GetLabel(), nullptr);
        EXPECT_EQ(std::string(store->GetLabel()->GetText().GetData()), c.label) << c.width << "x" << c.height;

        auto* close = CommandOf<CNavDestroyPopupCmd>(kit, 364);
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(close->GetDialogNumber(), 38);
        EXPECT_EQ(close->GetFadeRectangleId(), ui::OBJ_FADE_RECTANGLE);
        EXPECT_FALSE(close->GetDestroyKeyboard());
        EXPECT_EQ(close->GetFollowUpCommand(), nullptr);
        // The store button gets the same handler class with number 1, the branch that the test of
        // storing the position runs.
        auto* onStore = CommandOf<CNavHandleGPSPopupCmd>(kit, 104);
        ASSERT_NE(onStore, nullptr);
        EXPECT_EQ(onStore->GetButton(), 1);
        EXPECT_EQ(onStore->GetFadeRectangle(), ui::OBJ_FADE_RECTANGLE);
        EXPECT_EQ(kit.fillers.WaitingOf<CSubscribeEventCmd>().size(), 1u) << "the GPS data, on every heading event";
        kit.Handler().DeleteAllCommands();
    }
}

TEST(GpsPopupTest, AMissingButtonClosesThePopup)
{
    CommandTestKit kit;
    // Just the close button is there; 104 and 365 are missing, so the pointer check fails.
    AddButton(364, kit.fillers.AddComposite(380));
    RunOnce(kit, new CNavHandleGPSPopupCmd(0, ui::OBJ_FADE_RECTANGLE));
    // Two reports come from one failure: the check names the reason, and the catch around it names
    // the button number.
    EXPECT_TRUE(Reported(kit.fillers, "CNavHandleGPSPopupCmd::Do: One of the pointers is NULL.\n"));
    EXPECT_TRUE(Reported(kit.fillers, "Caught an exception while executingthis command with given ID 0 .\n"));
    std::vector<CNavDestroyPopupCmd*> closes = kit.fillers.WaitingOf<CNavDestroyPopupCmd>();
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0]->GetDialogNumber(), 38);
    // No subscription may be left behind for a popup that is being closed.
    EXPECT_TRUE(kit.fillers.WaitingOf<CSubscribeEventCmd>().empty());
    kit.Handler().DeleteAllCommands();
}

// Popup 38 hangs under dialog 90 (dialog 9); the save-target popup's handler is a stand-in.
TEST(GpsPopupTest, StoringThePositionClosesThePopupIntoTheSaveTargetPopupOverItsParent)
{
    CommandTestKit kit;
    // Taken back however the test ends, commands first, while the kit still stands.
    struct Builders {
        // A failing ASSERT returns from the test at once, so the clean-up sits in a destructor.
        // Being declared after kit, this object is destroyed before it.
        Builders(CommandTestKit& kit) : kit(kit) { InstallPopupCommandBuilders(); }
        ~Builders()
        {
            kit.Handler().DeleteAllCommands();
            GetAppBuilders().navHandleSaveTargetPopupCmd.Install({});
            UninstallPopupCommandBuilders();
        }
        CommandTestKit& kit;
    } builders(kit);
    std::vector<std::string> saveTargets;
    GetAppBuilders().navHandleSaveTargetPopupCmd.Install(
        [&](int32_t button, int32_t source, int32_t fade, bool keyboard, int32_t origin) -> CGUICommand* {
            // One string per call makes the arguments comparable at once: "0 9 2 1 365" is button
            // 0, source dialog 9, fade rectangle 2, keyboard true and origin 365.
            saveTargets.push_back(std::to_string(button) + " " + std::to_string(source) + " " + std::to_string(fade) +
                                  " " + std::to_string(keyboard) + " " + std::to_string(origin));
            // A command is returned so that the handler has something to hand on; it is not run in
            // this test, so its button number 7 has no effect.
            return new CNavHandleGPSPopupCmd(7, ui::ObjectId{});
        });
    kit.dialogs.Add(9, 90, KitDialogs::Dialog(90, ""));
    kit.dialogs.Add(38, 380, KitDialogs::Dialog(380, ""));
    kit.dialogs.Install();
    auto* dialog = dynamic_cast<CGUICompositeObject*>(kit.dialogs.Open(9));
    ASSERT_NE(dialog, nullptr);
    // Hung under the object of dialog 9, since the expected source dialog 9 and the load's parent
    // 90 follow from where the popup hangs.
    CGUICompositeObject* popup = kit.fillers.AddComposite(380, dialog);
    AddButton(364, popup);
    AddButton(104, popup);

    RunOnce(kit, new CNavHandleGPSPopupCmd(1, ui::OBJ_FADE_RECTANGLE));
    EXPECT_EQ(kit.fillers.WaitingOf<CUsePositionAsTargetCmd>().size(), 1u);
    EXPECT_EQ(saveTargets, (std::vector<std::string>{"0 9 2 1 365"})) << "back to the GPS popup after saving";
    std::vector<CNavDestroyPopupCmd*> closes = kit.fillers.WaitingOf<CNavDestroyPopupCmd>();
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0]->GetDialogNumber(), 38);
    EXPECT_EQ(closes[0]->GetFadeRectangleId(), ui::OBJ_FADE_RECTANGLE);
    EXPECT_FALSE(closes[0]->GetDestroyKeyboard());
    // The save-target popup is loaded as the follow-up of the closing, when the GPS popup is
    // already gone; its parent is object 90, which stays.
    auto* load = dynamic_cast<CNavLoadPopupCmd*>(closes[0]->GetFollowUpCommand());
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->GetDialogNumber(), 26);
    EXPECT_EQ(load->GetParentObjectId(), 90);
    EXPECT_EQ(load->GetFadeRectangleId(), ui::OBJ_FADE_RECTANGLE);
    EXPECT_TRUE(kit.fillers.trace.texts.empty());
}

// Popup 47 built in code as the topmost dialog (object 470): its three buttons and the
// connection indicator.
class DetectionPopupTest : public testing::Test {
protected:
    // Passing 0 builds the same popup without a usable ID, for the case in which the handler must
    // not find it.
    CGUICompositeObject* Build(int32_t popupId = 470)
    {
        CGUICompositeObject* popup = kit.fillers.AddComposite(popupId);
        for (int32_t id : {611, 612, 613})
            AddButton(id, popup);
        kit.fillers.AddObject(609, popup);
        return popup;
    }
    CommandTestKit kit;
};

TEST_F(DetectionPopupTest, TheQuestionLoadsOverTheTopmostDialogWithANamedObject)
{
    struct Case {
        int32_t button;
        int32_t topId;
        int32_t fillButton; // -1: no load, the handler fails
    };
    // Buttons 0 and 1 over object 90 load dialog 47 with fill button 4 and 5. With a topmost ID of
    // 0, button 0 has no parent to name and button 4 no popup to fill, so both report and close.
    for (const Case& c : {Case{0, 90, 4}, Case{1, 90, 5}, Case{0, 0, -1}, Case{4, 0, -1}}) {
        // The last two cases expect the same report; without this the fourth could pass on the
        // text of the third.
        kit.fillers.trace.texts.clear();
        CGUIObject* top = c.button == 4 ? Build(0) : kit.fillers.AddComposite(c.topId);
        RunOnce(kit, new CNavHandleGPSDetectionPopupCmd(c.button, ui::OBJ_FADE_RECTANGLE));
        std::vector<CNavLoadPopupCmd*> loads = kit.fillers.WaitingOf<CNavLoadPopupCmd>();
        std::vector<CNavDestroyPopupCmd*> closes = kit.fillers.WaitingOf<CNavDestroyPopupCmd>();
        if (c.fillButton < 0) {
            EXPECT_TRUE(loads.empty()) << c.button;
            EXPECT_TRUE(Reported(kit.fillers, "Did not find the Ask for Autodetect pop-up pointer.\n")) << c.button;
            ASSERT_EQ(closes.size(), 1u) << c.button;
            EXPECT_EQ(closes[0]->GetDialogNumber(), 47);
            EXPECT_EQ(closes[0]->GetFadeRectangleId(), ui::OBJ_FADE_RECTANGLE);
        } else {
            ASSERT_EQ(loads.size(), 1u) << c.button;
            EXPECT_EQ(loads[0]->GetDialogNumber(), 47);
            EXPECT_EQ(loads[0]->GetParentObjectId(), c.topId);
            EXPECT_EQ(loads[0]->GetFadeRectangleId(), ui::OBJ_FADE_RECTANGLE);
            EXPECT_TRUE(loads[0]->GetSetModalDialog());
            EXPECT_FALSE(loads[0]->GetLoadKeyboard());
            auto* fill = dynamic_cast<CNavHandleGPSDetectionPopupCmd*>(loads[0]->GetFollowUpCommand());
            ASSERT_NE(fill, nullptr);
            EXPECT_EQ(fill->GetButton(), c.fillButton);
            EXPECT_EQ(fill->GetFadeRectangle(), ui::ObjectId{});
            EXPECT_TRUE(closes.empty());
        }
        kit.Handler().DeleteAllCommands();
        delete top;
    }
}

TEST_F(DetectionPopupTest, ButtonsFourAndFiveDifferOnlyInTheWayOnToTheGpsPopup)
{
    // Button 4 gives 611 a way on: close 47, load 38 under object 14, then fill it. Button 5
    // leaves that closing without a follow-up. The settings button 612 is bound alike for both.
    for (int32_t button : {4, 5}) {
        Build();
        RunOnce(kit, new CNavHandleGPSDetectionPopupCmd(button, ui::OBJ_FADE_RECTANGLE));
        EXPECT_EQ(kit.fillers.WaitingOf<CStatusGPSConnectionFillerCmd>().size(), 1u) << button;

        auto* toSettings = CommandOf<CNavDestroyPopupCmd>(kit, 612);
        ASSERT_NE(toSettings, nullptr) << button;
        EXPECT_EQ(toSettings->GetDialogNumber(), 47);
        EXPECT_EQ(toSettings->GetFadeRectangleId(), ui::OBJ_FADE_RECTANGLE);
        auto* settingsLoad = dynamic_cast<CNavLoadPopupCmd*>(toSettings->GetFollowUpCommand());
        ASSERT_NE(settingsLoad, nullptr);
        EXPECT_EQ(settingsLoad->GetDialogNumber(), 32);
        EXPECT_EQ(settingsLoad->GetParentObjectId(), 470);
        EXPECT_FALSE(settingsLoad->GetSetModalDialog());
        auto* settings = dynamic_cast<CNavHandleGPSSettingsPopupCmd*>(settingsLoad->GetFollowUpCommand());
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(settings->GetButton(), 0);
        EXPECT_EQ(settings->GetFadeRectangle(), ui::OBJ_FADE_RECTANGLE);
        EXPECT_EQ(settings->GetFollowUp(), nullptr);

        auto* toGps = CommandOf<CNavDestroyPopupCmd>(kit, 611);
        ASSERT_NE(toGps, nullptr);
        EXPECT_EQ(toGps->GetDialogNumber(), 47);
        auto* gpsLoad = dynamic_cast<CNavLoadPopupCmd*>(toGps->GetFollowUpCommand());
        if (button == 5) {
            EXPECT_EQ(toGps->GetFollowUpCommand(), nullptr) << "the question just closes";
        } else {
            ASSERT_NE(gpsLoad, nullptr);
            EXPECT_EQ(gpsLoad->GetDialogNumber(), 38);
            EXPECT_EQ(gpsLoad->GetParentObjectId(), 14);
            auto* gps = dynamic_cast<CNavHandleGPSPopupCmd*>(gpsLoad->GetFollowUpCommand());
            ASSERT_NE(gps, nullptr);
            EXPECT_EQ(gps->GetButton(), 0);
            EXPECT_EQ(gps->GetFadeRectangle(), ui::OBJ_FADE_RECTANGLE);
        }
        // Asked for as CGUICommand, the base type, so null means that 613 has no command at all.
        EXPECT_EQ(CommandOf<CGUICommand>(kit, 613), nullptr);
        kit.Handler().DeleteAllCommands();
        // The next round builds the same IDs again, so this popup has to go first.
        delete kit.Object(470);
    }
}

// Popup 32 as the GPS settings: its two closing buttons, the list and the settings list.
class GpsSettingsPopupTest : public testing::Test {
protected:
    GpsSettingsPopupTest()
    {
        CGUICompositeObject* popup = kit.fillers.AddComposite(320);
        AddButton(437, popup);
        AddButton(438, popup);
        auto* list = new CNavScrollableList(0, 0, 100 << 16, 100 << 16, 0, popup, nullptr, {});
        list->SetID(439);
    }
    CommandTestKit kit;
};

TEST_F(GpsSettingsPopupTest, ApplyingOrConfirmingBringsTheQuestionBack)
{
    struct Case {
        int32_t button;
        size_t applied, changed;
    };
    // Button 1 must post the apply command and not the changed command, button 2 the reverse;
    // unsubscribing and closing are the same for both.
    for (const Case& c : {Case{1, 1, 0}, Case{2, 0, 1}}) {
        RunOnce(kit, new CNavHandleGPSSettingsPopupCmd(c.button, ui::OBJ_FADE_RECTANGLE, nullptr));
        EXPECT_EQ(kit.fillers.WaitingOf<CApplySettingsCategoryCmd>().size(), c.applied);
        EXPECT_EQ(kit.fillers.WaitingOf<CSettingsCategoryChangedCmd>().size(), c.changed);
        EXPECT_EQ(kit.fillers.WaitingOf<CUnsubscribeEventsCmd>().size(), 1u);
        std::vector<CNavDestroyPopupCmd*> closes = kit.fillers.WaitingOf<CNavDestroyPopupCmd>();
        ASSERT_EQ(closes.size(), 1u);
        EXPECT_EQ(closes[0]->GetDialogNumber(), 32);
        EXPECT_EQ(closes[0]->GetFadeRectangleId(), ui::OBJ_FADE_RECTANGLE);
        // With no follow-up passed in, the handler makes one: the detection handler with button 0,
        // the number that loads dialog 47 again.
        auto* question = dynamic_cast<CNavHandleGPSDetectionPopupCmd*>(closes[0]->GetFollowUpCommand());
        ASSERT_NE(question, nullptr) << c.button;
        EXPECT_EQ(question->GetButton(), 0);
        EXPECT_EQ(question->GetFadeRectangle(), ui::ObjectId{});
        kit.Handler().DeleteAllCommands();
    }
}

TEST_F(GpsSettingsPopupTest, FillBindsTheButtonsAndCloseHandsOverTheFollowUp)
{
    RunOnce(kit, new CNavHandleGPSSettingsPopupCmd(0, ui::OBJ_FADE_RECTANGLE, nullptr));
    auto* onApply = CommandOf<CNavHandleGPSSettingsPopupCmd>(kit, 438);
    auto* onConfirm = CommandOf<CNavHandleGPSSettingsPopupCmd>(kit, 437);
    ASSERT_TRUE(onApply && onConfirm);
    // The numbers run against the IDs: 438 applies with button 1 and 437 confirms with button 2.
    EXPECT_EQ(onApply->GetButton(), 1);
    EXPECT_EQ(onConfirm->GetButton(), 2);
    EXPECT_EQ(onApply->GetFadeRectangle(), ui::OBJ_FADE_RECTANGLE);

    // Button 3 closes with the follow-up passed in, in place of the question, and the very same
    // pointer must turn up in the closing.
    auto* followUp = new CNavHandleGPSPopupCmd(0, ui::OBJ_FADE_RECTANGLE);
    RunOnce(kit, new CNavHandleGPSSettingsPopupCmd(3, ui::OBJ_FADE_RECTANGLE, followUp));
    std::vector<CNavDestroyPopupCmd*> closes = kit.fillers.WaitingOf<CNavDestroyPopupCmd>();
    // The commands from the filling above have not been dropped, so a count of one also shows that
    // filling posted no closing.
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0]->GetFollowUpCommand(), followUp) << "the closing owns it now, the handler is gone";
    kit.Handler().DeleteAllCommands();
}

} // namespace
