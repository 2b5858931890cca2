/*
 * Runs the commands behind the back key, the on-screen keyboard, the four-way focus and the
 * selector description, and checks what each one leaves behind: key events at the focused object,
 * keyboard modes, dialog switches still waiting in the handler, and error texts. A recorder object
 * takes the focus and keeps the keys it receives. A test adds its own dialogs before it calls
 * Install(), then opens them by number. The focus and the trace outlast a single case, so the
 * loops take the focus off an object before deleting it and clear old texts where a later case
 * would see them.
 */
#include <string>
#include <utility>
#include <vector>

#include "app/commands/key_commands.h"
#include "app/commands/switch_dialog_command.h"
#include "app/commands/tests/popup_fixture.h"
#include "app/controls/generic_button.h"
#include "app/controls/two_line_text_field_store.h"
#include "app/dialog_table.h"
#include "app/fillers/tests/support/list_filler_kit.h"
#include "extcomp/gui/core/gui_event.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/tests/support/gui_test_tree.h"

namespace {

// A focusable object that records the key events that reach it and consumes them.
class KeyRecorder : public TestObject {
public:
    // x and y arrive already shifted into fixed point, while the size of 10 by 10 pixels is
    // shifted here.
    KeyRecorder(int32_t x, int32_t y, CGUICompositeObject* parent, int32_t id)
        : TestObject(x, y, 10 << 16, 10 << 16, parent, id)
    {
        SetFocusable(true);
    }
    bool DoUserEvent(CGUIEvent& event) override
    {
        // Only key down events are kept, so one press counts once even if a key up follows. All
        // other events are consumed as well, but leave no record.
        if (event.GetType() == CGUIEvent::kKeyDown)
            keys.emplace_back(event.GetFirstValue(), event.GetSecondValue());
        return true;
    }
    std::vector<std::pair<int32_t, int32_t>> keys; // (value, key code)
};

class KeyCommandTest : public PopupTest {
protected:
    // The keyboard dialog, number 52, opens in mode 3. Tests that need another mode switch it
    // after opening.
    KeyCommandTest() { AddKeyboard(3); }
    KeyRecorder* Recorder(int32_t id, int32_t x = 100, int32_t y = 100)
    {
        // Takes pixels and shifts them. The recorder hangs under the main dialog; a test that
        // deletes it early has to take the focus off it first.
        return new KeyRecorder(x << 16, y << 16, static_cast<CGUICompositeObject*>(main), id);
    }
    // Runs one command once, as its button or poster does.
    void Run(CGUICommand* command)
    {
        // One pass runs the command itself, while anything it posts stays waiting. That is how the
        // back key's dialog switch can be examined before it is carried out.
        kit.PostOnce(command);
        kit.fillers.Pass();
    }
};

// The back key deletes a character in a text entry whatever the stay flag; elsewhere it steps
// the history back only with stay 0; without a focus it does nothing.
TEST_F(KeyCommandTest, TheBackKeyDeletesInTextEntriesAndStepsBackElsewhere)
{
    struct Case {
        const char* name;
        int32_t focused; // 0: none
        int32_t stay;
        bool deletes;
        bool stepsBack;
    };
    // 548 and 51 are the ids treated as text entries, and 600 stands for any other object. In an
    // entry the stay flag changes nothing; on 600 it decides between a step back (0) and nothing
    // at all (1).
    const Case cases[] = {
        {"entry 548, stay 0", 548, 0, true, false}, {"entry 548, stay 1", 548, 1, true, false},
        {"entry 51", 51, 0, true, false},           {"no focus", 0, 0, false, false},
        {"other, stay 0", 600, 0, false, true},     {"other, stay 1", 600, 1, false, false},
    };
    Install();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyRecorder* focused = c.focused ? Recorder(c.focused) : nullptr;
        Events().SetFocusedObject(focused);
        Run(new CNaviBackKeyCommand(c.stay));
        if (focused)
            EXPECT_EQ(focused->keys.size(), c.deletes ? 1u : 0u);
        if (c.deletes)
            EXPECT_EQ(focused->keys[0], (std::pair<int32_t, int32_t>{8, 7}));
        // The length is checked for the cases without a step too, so a deletion that also posted a
        // switch would fail.
        const std::vector<CNavSwitchDialogCommand*> switches = kit.fillers.WaitingOf<CNavSwitchDialogCommand>();
        ASSERT_EQ(switches.size(), c.stepsBack ? 1u : 0u);
        if (c.stepsBack) {
            // A step back names neither source nor target, so both are -1; only the trigger and
            // the check flag are filled in.
            EXPECT_EQ(switches[0]->GetSourceDialog(), -1);
            EXPECT_EQ(switches[0]->GetTargetDialog(), -1);
            EXPECT_EQ(switches[0]->GetTriggerId(), 151);
            EXPECT_TRUE(switches[0]->GetCheck());
            EXPECT_EQ(switches[0]->GetFollowUp(), nullptr);
        }
        // The waiting switch runs here, outside the checks. Its texts are dropped, and the focus
        // is cleared before the recorder goes so that the event handler keeps no pointer to a
        // deleted object.
        kit.Pump();
        kit.fillers.trace.texts.clear();
        Events().SetFocusedObject(nullptr);
        delete focused;
    }
}

// One character typed into the focused object; a keyboard in mode 3 (shift) goes back to
// layout 1, other modes stay; without a keyboard the character is still typed.
TEST_F(KeyCommandTest, AKeyTypesItsCharacterAndEndsTheShift)
{
    struct Case {
        const char* name;
        int32_t layout; // 0: no keyboard on screen
        int32_t after;
    };
    const Case cases[] = {{"mode 3", 3, 1}, {"mode 2", 2, 2}, {"no keyboard", 0, 0}};
    Install();
    KeyRecorder* field = Recorder(561);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CNavKeyboard* keyboard = c.layout ? dynamic_cast<CNavKeyboard*>(kit.dialogs.Open(52)) : nullptr;
        // Mode 3 needs no switch because the keyboard already opens in it.
        if (keyboard && c.layout != 3)
            keyboard->SwitchLayout(c.layout);
        field->keys.clear();
        Events().SetFocusedObject(field);
        // Switched off first, so that the check for pointer mode below proves that the key command
        // turned it on.
        Events().SetPointerMode(false);
        Run(new CNavKeyboardCommand(0x41));
        EXPECT_EQ(field->keys, (std::vector<std::pair<int32_t, int32_t>>{{0x41, 0}}));
        if (keyboard)
            EXPECT_EQ(keyboard->GetMode(), c.after);
        EXPECT_TRUE(Events().IsPointerMode());
        EXPECT_TRUE(Texts().empty());
        // Deleted in each round, so that the last case really finds no keyboard on the screen.
        delete keyboard;
    }
}

TEST_F(KeyCommandTest, TheShowAndHideCommandSwitchesTheKeyboardOrReportsItsAbsence)
{
    Install();
    Run(new CNavShowHideKeyboardCmd(true));
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           "ERROR: CNavShowHideKeyboardCmd::Do: The keyboard pointer does not exist.\n",
                           "ERROR: CNavShowHideKeyboardCmd::Do: An exception happens by trying toshow or hide the "
                           "keyboard.\n"}));
    auto* keyboard = dynamic_cast<CNavKeyboard*>(kit.dialogs.Open(52));
    ASSERT_NE(keyboard, nullptr);
    Run(new CNavShowHideKeyboardCmd(true));
    // The keyboard opened in mode 3, so mode 1 is the work of the show command. The keyboard
    // object itself is passive while its button panel is not; hiding goes to mode 5 and makes the
    // keyboard invisible.
    EXPECT_EQ(keyboard->GetMode(), 1);
    EXPECT_TRUE(keyboard->IsPassive());
    EXPECT_FALSE(keyboard->GetButtonPanel()->IsPassive());
    Run(new CNavShowHideKeyboardCmd(false));
    EXPECT_EQ(keyboard->GetMode(), 5);
    EXPECT_TRUE(keyboard->IsInvisible());
}

TEST_F(KeyCommandTest, TheFourWayFocusMovesOneStepAndIgnoresOtherDirections)
{
    Install();
    KeyRecorder* left = Recorder(501, 100, 100);
    KeyRecorder* right = Recorder(502, 150, 100);
    Events().SetFocusedObject(left);
    // Direction 4 is tried while a neighbour lies 50 pixels to the right, so a wrong move would be
    // seen. After that, 1 moves right and 0 moves back left.
    Run(new CNavManualFourWayFocusCmd(4));
    EXPECT_EQ(Events().GetFocusedObject(), left);
    Run(new CNavManualFourWayFocusCmd(1));
    EXPECT_EQ(Events().GetFocusedObject(), right);
    Run(new CNavManualFourWayFocusCmd(0));
    EXPECT_EQ(Events().GetFocusedObject(), left);
    Run(new CNavManualFourWayFocusCmd(-1));
    EXPECT_EQ(Events().GetFocusedObject(), left);
}

std::string LabelText(const std::string& text)
{
    // The text is put into the attribute as it is, so it must not contain a quote or markup
    // characters.
    return "<CGUIText TextVersion='1' Template='NO_TEMPLATE' NormalColor='FFFFFF' FocusedColor='FFFF00' "
           "GrayedColor='808080' PressedColor='00FFFF' Font='3' FontSize='12' FontParameter='0' SingleLine='true' "
           "VerticalAlignment='0' HorizontalAlignment='0' OffsetX='0' OffsetY='0' TextWidth='60' TextHeight='12' "
           "TextID='-1' Text='" +
           text + "'/>";
}

// The selector description control: a generic button with both labels (the second label's
// record first), or a plain image button with one.
std::string DescriptionControl(bool secondLabel)
{
    const std::string images = "ImageButtonVersion='1' NormalImage='21' HighlightedImage='23' PressedImage='22' "
                               "GrayedOutImage='24' FocusedImage='25' ButtonVersion='1' " +
                               KitDialogs::Object(271, 0, 0, 40, 20) + ">";
    // The plain image button has its own ClassVersion and must not carry ImageButtonVersion.
    // substr(22) cuts exactly that attribute: 18 characters of name and 4 for ='1'. The rest
    // starts with the space before NormalImage.
    if (!secondLabel)
        return "<CGUIImageButton ClassVersion='1' " + images.substr(22) + LabelText("-") + "</CGUIImageButton>";
    return "<CNavGenericButton ClassVersion='1' IconNormal='1' IconPressed='2' IconHighlighted='3' "
           "IconGrayedOut='4' IconFocused='5' IconX='0' IconY='0' PressedShift='0' SecondPressedShift='0' "
           "Shadow='false' " +
           images + LabelText("-") + LabelText("-") + "</CNavGenericButton>";
}

// The number and the description text of the focused selector button; 269 shows "9" and 270
// "8"; any other focus empties the number and sets text id 0.
TEST_F(KeyCommandTest, TheSelectorDescriptionFollowsTheFocusedButton)
{
    struct Case {
        int32_t focused;
        const char* number;
        int32_t textId;
    };
    // The number is the id less 261 (262 gives 1, 268 gives 7) except for the last two, which are
    // swapped: 269 gives 9 and 270 gives 8. The text ids follow no such rule.
    const Case cases[] = {{262, "1", 263}, {268, "7", 361}, {269, "9", 270}, {270, "8", 271}, {600, "", 0}};
    kit.dialogs.Add(40, 400, KitDialogs::Dialog(400, DescriptionControl(true)));
    kit.dialogs.Add(41, 410, KitDialogs::Dialog(410, DescriptionControl(false)));
    Install();
    SetControlTextProperties();
    CGUIObject* dialog = kit.dialogs.Open(40);
    ASSERT_NE(dialog, nullptr);
    auto* control = dynamic_cast<CNavGenericButton*>(dialog->GetObjectByID(271));
    ASSERT_NE(control, nullptr);
    // The dialog stays open for all cases, so the last one, 600, also shows that the "8" and text
    // 271 of the case before are wiped.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focused);
        KeyRecorder* focused = Recorder(c.focused);
        Events().SetFocusedObject(focused);
        Run(new CNavSelectorDescriptionCmd());
        EXPECT_EQ(std::string(control->GetLabel()->GetText().GetData()), c.number);
        EXPECT_EQ(control->GetSecondLabel()->GetTextID(), c.textId);
        EXPECT_TRUE(Texts().empty());
        Events().SetFocusedObject(nullptr);
        delete focused;
    }
    // Without the second label, or without the control, the run is reported and dropped.
    delete dialog;
    // This dialog's control has the same id, 271, but only one label. The first dialog is deleted
    // before it opens, so that only one object with that id is on the screen.
    CGUIObject* plain = kit.dialogs.Open(41);
    ASSERT_NE(plain, nullptr);
    Run(new CNavSelectorDescriptionCmd());
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           "ERROR: CNavSelectorDescriptionCmd::Do: No second label exists in the selecor description "
                           "control.\n",
                           "ERROR: CNavSelectorDescriptionCmd::Do: An Exception is caught.\n"}));
    delete plain;
    kit.fillers.trace.texts.clear();
    // Now no control is left at all. Again two texts are written, of which only the closing one is
    // compared.
    Run(new CNavSelectorDescriptionCmd());
    ASSERT_EQ(Texts().size(), 2u);
    EXPECT_EQ(Texts().back(), "ERROR: CNavSelectorDescriptionCmd::Do: An Exception is caught.\n");
}

// Command ids 9, 49 and 73 with their fields (the character in hexadecimal); a newer class
// version of the back key and the keyboard key is refused with their own texts.
TEST_F(KeyCommandTest, TheStreamedFormsReadTheirFieldsAndRefuseANewerVersion)
{
    auto button = [](int32_t id, const std::string& command) {
        return "<CGUIButton ClassVersion='1' " + KitDialogs::Object(id, 0, 0, 10, 10) + ">" + command + "</CGUIButton>";
    };
    kit.dialogs.Add(
        40, 400,
        KitDialogs::Dialog(400, button(401, "<CNavKeyboardCommand ClassVersion='1' Character='e4'/>") +
                                    button(402, "<CNavManualFourWayFocusCmd ClassVersion='1' Direction='3'/>") +
                                    button(403, "<CNaviBackKeyCommand ClassVersion='1' Stay='1'/>")));
    kit.dialogs.Add(41, 410,
                    KitDialogs::Dialog(410, button(411, "<CNavKeyboardCommand ClassVersion='2' Character='41'/>")));
    kit.dialogs.Add(42, 420, KitDialogs::Dialog(420, button(421, "<CNaviBackKeyCommand ClassVersion='2' Stay='0'/>")));
    Install();
    CGUIObject* dialog = kit.dialogs.Open(40);
    ASSERT_NE(dialog, nullptr);
    auto command = [&](int32_t id) { return static_cast<CGUIButton*>(dialog->GetObjectByID(id))->GetCommand(); };
    auto* key = dynamic_cast<CNavKeyboardCommand*>(command(401));
    ASSERT_NE(key, nullptr);
    // The attribute is 'e4' and is read as hexadecimal, 0xe4 = 228.
    EXPECT_EQ(key->GetCharacter(), 0xe4);
    auto* focus = dynamic_cast<CNavManualFourWayFocusCmd*>(command(402));
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->GetDirection(), 3);
    auto* back = dynamic_cast<CNaviBackKeyCommand*>(command(403));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetStay(), 1);

    const std::pair<int32_t, std::string> refused[] = {
        {41, "ERROR: CNavKeyboardCommand::ReadFromStream:             Incompatible class version! Current version is "
             "1, read version is2.\n"},
        {42,
         "ERROR: CNaviControllerKeyCommand::ReadFromStream:             Incompatible class version! Current version "
         "is 1, read version is 2.\n"},
    };
    for (const auto& [number, text] : refused) {
        SCOPED_TRACE(number);
        kit.fillers.trace.texts.clear();
        CGUIObject* loaded = nullptr;
        // Loads through the factory directly, so that a refusal may arrive either as an exception
        // or as a null result; in both cases loaded stays null.
        try {
            loaded = CGUIFactory::GetInstance()->LoadDialogFromFile(GetDialogTable().GetDialogFilename(number));
        } catch (const CGUIException&) {
        }
        EXPECT_EQ(loaded, nullptr);
        delete loaded;
        ASSERT_FALSE(Texts().empty());
        // Only the first text is compared, as the loading may report more after the command's own
        // refusal.
        EXPECT_EQ(Texts().front(), text);
    }
}

} // namespace

// A popup's number field takes the focus as the popup opens, before its keyboard is there: the
// keyboard shown then opens on the digits with its panel greyed. A text field keeps the letters.
TEST_F(KeyCommandTest, TheKeyboardShownUnderAFocusedNumberFieldOpensOnTheDigits)
{
    CGUIProperties::GetInstance()->SetGlobalFloatProperty(-19, 1.0f);
    Install();
    for (const bool numeric : {true, false}) {
        SCOPED_TRACE(numeric);
        auto* field =
            new CNav2LineTextFieldStore(0, 0, 100 << 16, 30 << 16, static_cast<CGUICompositeObject*>(main), 562, 0,
                                        100 << 16, 5, CTextString(""), 0, 0, false, 0, 0, 0, 0, numeric, 0);
        // The order is the point of the test: the field has the focus before the keyboard exists,
        // so the show command has to look at the focused object to choose the mode.
        ASSERT_TRUE(field->SetFocus());
        auto* keyboard = dynamic_cast<CNavKeyboard*>(kit.dialogs.Open(52));
        ASSERT_NE(keyboard, nullptr);
        Run(new CNavShowHideKeyboardCmd(true));
        EXPECT_EQ(keyboard->GetMode(), numeric ? 2 : 1);
        EXPECT_EQ(keyboard->GetButtonPanel()->IsGrayedOut(), numeric);
        EXPECT_TRUE(Texts().empty());
        // The focus is released before the field is deleted, and the keyboard goes too, so that
        // the text field's round starts with a new one.
        Events().SetFocusedObject(nullptr);
        delete keyboard;
        delete field;
    }
}
