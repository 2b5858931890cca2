#pragma once
// Popups over a main dialog for the popup commands' tests: dialog 9 (object 90) holds the fade
// rectangle 2 and a button 91; dialogs 30 and 31 are animated popups (objects 300 and 310,
// each with a button 301 or 311) that open and close in 60 ms; dialog 52 is an on-screen
// keyboard (object 349) without key sets, in the mode given to AddKeyboard. Dialog 9 is open
// under the root; the popup commands' builders are installed.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "app/cancellable_command.h"
#include "app/commands/popup_command_builders.h"
#include "app/commands/tests/support/command_test_kit.h"
#include "app/controls/animated_popup.h"
#include "app/controls/fade_rectangle.h"
#include "app/controls/keyboard.h"
#include "appcore/nav_unblock_input_cmd.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_event_handler.h"

inline std::string KitButton(int32_t id)
{
    return "<CGUIButton ClassVersion='1' " + KitDialogs::Object(id, 0, 0, 10, 10) + "/>";
}

// Opens and closes in 60 ms: 60 pixels of height, one a millisecond.
inline std::string KitPopup(int32_t id, const std::string& children)
{
    return "<Dialog><CNavAnimatedPopup ClassVersion='1' ImageID='0' CloseDuration='60' OpenDuration='60' "
           "PinChildren='false' TargetX='60' TargetY='40' StartX='110' StartY='70' FinalWidth='100' "
           "FinalHeight='60' CompositeVersion='1' " +
           KitDialogs::Object(id, 110, 70, 0, 0) + ">" + children + "</CNavAnimatedPopup></Dialog>";
}

// Layout 0 is a keyboard that is not set up.
inline std::string KitKeyboard(int32_t layout)
{
    return "<Dialog><CNavKeyboard ClassVersion='1' Layout='" + std::to_string(layout) + "' CompositeVersion='1' " +
           KitDialogs::Object(349, 0, 0, 320, 240) +
           "><CNavRepositionCompositeObject ClassVersion='1' Stacking='2' Gap='0' CompositeVersion='1' " +
           KitDialogs::Object(360, 0, 200, 200, 40) + ">" + KitButton(361) + KitButton(362) + KitButton(363) +
           KitButton(364) + "</CNavRepositionCompositeObject></CNavKeyboard></Dialog>";
}

// A key set with no keys, its button template read from dialog 66's file.
inline std::string KitKeySet(int32_t id)
{
    return "<Dialog><CNavKeyboardRollMenu ClassVersion='1' RollMenuVersion='1' Direction='3' Duration='100' "
           "ImageID='0' CompositeVersion='1' " +
           KitDialogs::Object(id, 0, 100, 200, 60) +
           " NumberOfKeys='0' SpellerButtonTemplate='dlg/d66.bin'><CNavRepositionCompositeObject ClassVersion='1' "
           "Stacking='0' Gap='0' CompositeVersion='1' " +
           KitDialogs::Object(0, 0, 0, 200, 60) + "/></CNavKeyboardRollMenu></Dialog>";
}

inline const char* const kKeyTemplate =
    "<KeyboardButtonTemplate ClassVersion='1' IconNormal='0' IconPressed='0' IconHighlighted='0' "
    "IconGrayedOut='0' IconFocused='0' IconX='0' IconY='0' PressedShift='0' SecondPressedShift='0' Shadow='false' "
    "ImageButtonVersion='1' NormalImage='21' HighlightedImage='23' PressedImage='22' GrayedOutImage='24' "
    "FocusedImage='25' ButtonVersion='1' ObjectVersion='1' X='0' Y='0' Width='10' Height='10' ID='0' "
    "Focusable='true' Invisible='false' GrayedOut='false' Passive='false' HasNeighbours='false'/>";

// The keyboard's layout switches come with the roll menu commands; here they do nothing.
class KitLayoutSwitch : public CNavCancellableCommand {
public:
    KitLayoutSwitch() : CNavCancellableCommand(0) {}
    void Do() override {}
    void Cancel() override { SetFinished(true); }
};

class PopupTest : public testing::Test {
protected:
    PopupTest()
    {
        std::string fade = "<CNavFadeRectangle ClassVersion='1' MaxAlpha='128' FadeDuration='30' " +
                           KitDialogs::Object(2, 0, 0, 320, 240) + "/>";
        // As the rectangle's constructor leaves it: hidden and passive until a popup fades in.
        fade.replace(fade.find("Invisible='false'"), 17, "Invisible='true'");
        kit.dialogs.Add(9, 90, KitDialogs::Dialog(90, fade + KitButton(91)));
        kit.dialogs.Add(30, 300, KitPopup(300, KitButton(301)));
        kit.dialogs.Add(31, 310, KitPopup(310, KitButton(311)));
        InstallPopupCommandBuilders();
    }
    ~PopupTest() override { UninstallPopupCommandBuilders(); }

    // Adds further dialogs before it, then installs the table and opens dialog 9.
    void Install()
    {
        kit.dialogs.Install();
        main = kit.dialogs.Open(9);
        ASSERT_NE(main, nullptr);
        kit.fillers.trace.texts.clear();
    }
    void AddKeyboard(int32_t layout) { kit.dialogs.Add(52, 349, KitKeyboard(layout)); }

    // A popup dialog loaded under the main dialog, still closed.
    CNavAnimatedPopup* Hang(int32_t dialog)
    {
        CGUIObject* popup = kit.dialogs.Open(dialog);
        if (!popup)
            return nullptr;
        popup->SetParent(static_cast<CGUICompositeObject*>(main));
        return dynamic_cast<CNavAnimatedPopup*>(popup);
    }
    CNavAnimatedPopup* Popup(int32_t id) const { return dynamic_cast<CNavAnimatedPopup*>(kit.Object(id)); }
    CNavFadeRectangle* Fade() const { return dynamic_cast<CNavFadeRectangle*>(kit.Object(2)); }
    CNavKeyboard* Keyboard() const { return dynamic_cast<CNavKeyboard*>(kit.Object(349)); }
    CGUIEventHandler& Events() const { return *CGUIEventHandler::GetInstance(); }
    const std::vector<std::string>& Texts() const { return kit.fillers.trace.texts; }
    // Passes until nothing waits, then whether input is still blocked.
    bool BlockedAfterPump()
    {
        kit.Pump();
        return kit.InputLocked();
    }

    CommandTestKit kit;
    CGUIObject* main = nullptr;
};

// A follow-up that counts its runs.
class CountingCommand : public CGUICommand {
public:
    explicit CountingCommand(int* runs) : CGUICommand(0), runs_(runs) {}
    void Do() override { ++*runs_; }

private:
    int* runs_;
};
