/*
 * Acts on the device's keys through whatever holds the focus when a command runs. The focused
 * object, the on-screen keyboard and the selector description control are looked up again on each
 * run, so a command stores at most one number or flag, set by its constructor or read from the
 * stream. Typed characters and the backspace become key-down events for the event handler, while a
 * back step goes through the general helper and a focus move through the root. Apart from the
 * focus move, the Do methods catch whatever is thrown and report it, so failures do not reach
 * their caller.
 */
#include "app/commands/key_commands.h"

#include "app/commands/switch_dialog_command.h"
#include "app/controls/generic_button.h"
#include "app/controls/keyboard.h"
#include "app/controls/two_line_text_field_store.h"
#include "app/general_helper.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_event.h"
#include "extcomp/gui/core/gui_event_handler.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

constexpr ui::ObjectId kKeyboardId = ui::OBJ_KEYBOARD_ROOT;
constexpr ui::ObjectId kSelectorDescriptionId = ui::OBJ_SELECTOR_DESCRIPTION;
// A back button id: a checked switch it triggers steps the history back.
constexpr ui::ObjectId kBackTrigger{151};
// The input fields treat this virtual key as deleting the character before the cursor.
constexpr int32_t kBackspaceKey = 8;
// Goes into the key event's third argument, where a typed character passes CGUIEvent::kCharacter
// instead.
constexpr int32_t kBackKeyCode = 7;
// Object ids that count as text entries: with one of these focused, the back key deletes a
// character instead of leaving the dialog. A text field whose id is not listed gets the history
// step.
constexpr int32_t kTextEntries[] = {51, 52, 53, 54, 125, 126, 127, 134, 143, 331, 548, 561, 562, 591, 592, 593};

// Returns the exception rather than throwing it, so the caller must write throw. The throws in
// this file lie inside a try block, so such a failure leaves two reports: this specific text, then
// the general one of the catch block.
CGUIException Report(const char* text)
{
    return CGUITrace::ReportError("ERROR: ", CTextString(text));
}

// Null when there is no root, no object with that id, or an object of another class; callers must
// check.
CNavKeyboard* FindKeyboard()
{
    CGUI* root = CGUI::GetInstance();
    return root ? dynamic_cast<CNavKeyboard*>(root->GetObjectByID(kKeyboardId)) : nullptr;
}

bool IsTextEntry(int32_t id)
{
    for (int32_t entry : kTextEntries)
        if (entry == id)
            return true;
    return false;
}

// Reads the class version; a newer one is refused with the class's own text.
void ReadVersion(const char* text, const char* separator)
{
    const int32_t version = CurrentStreamReader->ReadInt("ClassVersion");
    if (version > 1)
        throw CGUITrace::ReportError("ERROR: ", CTextString(text) + CTextString(int32_t{1}) + separator +
                                                    CTextString(version) + ".\n");
}

} // namespace

CNaviBackKeyCommand::CNaviBackKeyCommand(int32_t stay) : CGUICommand(0), m_stay(stay) {}

void CNaviBackKeyCommand::ReadFromStream()
{
    ReadVersion("CNaviControllerKeyCommand::ReadFromStream:             Incompatible class version! Current version "
                "is ",
                ", read version is ");
    m_stay = CurrentStreamReader->ReadInt("Stay");
}

// The text entry test comes before the stay flag. With object 125 focused and stay 1, the key
// still deletes a character; with object 300 focused it does nothing for stay 1 and steps back for
// stay 0. Without a focused object nothing happens, whatever the flag.
void CNaviBackKeyCommand::Do()
{
    try {
        CGUIEventHandler* events = CGUIEventHandler::GetInstance();
        CGUIObject* focused = events ? events->GetFocusedObject() : nullptr;
        if (!focused)
            return;
        if (IsTextEntry(focused->GetID())) {
            CGUIKeyEvent event(CGUIEvent::kKeyDown, kBackspaceKey, kBackKeyCode);
            events->HandleEvent(&event);
            return;
        }
        if (m_stay == 0)
            GetGeneralHelper().ExecuteCommand(
                new CNavSwitchDialogCommand(ui::kNoDialog, ui::kNoDialog, kBackTrigger, nullptr, true));
    } catch (...) {
        SetFinished(true);
        CGUITrace::ReportError("ERROR: ", "CNaviBackKeyCommand::Do: An exception happens by trying to go back.\n");
    }
}

CNavKeyboardCommand::CNavKeyboardCommand(int32_t character) : CGUICommand(0), m_character(character) {}

void CNavKeyboardCommand::ReadFromStream()
{
    ReadVersion("CNavKeyboardCommand::ReadFromStream:             Incompatible class version! Current version is ",
                ", read version is");
    // Read as hexadecimal, so 41 in the stream gives 65, the letter A.
    m_character = static_cast<int32_t>(CurrentStreamReader->ReadHex("Character"));
}

// The event is handled before the layout changes back, so the character is typed while mode 3
// still holds. The keyboard is optional here: without one the character is still sent, and just
// the layout step is skipped.
void CNavKeyboardCommand::Do()
{
    try {
        CNavKeyboard* keyboard = FindKeyboard();
        CGUIEventHandler* events = CGUIEventHandler::GetInstance();
        if (!events)
            return;
        CGUIKeyEvent event(CGUIEvent::kKeyDown, m_character, CGUIEvent::kCharacter);
        events->HandleEvent(&event);
        // Shift holds for one character.
        if (keyboard && keyboard->GetMode() == 3)
            keyboard->SwitchLayout(1);
        events->SetPointerMode(true);
    } catch (...) {
        // Not a failure the Part names; the key is lost, nothing else.
        CGUITrace::ReportError("ERROR: ", "CNavKeyboardCommand::Do: Caught an exception.\n");
    }
}

CNavShowHideKeyboardCmd::CNavShowHideKeyboardCmd(bool show) : CGUICommand(0), m_show(show) {}

void CNavShowHideKeyboardCmd::Do()
{
    try {
        CNavKeyboard* keyboard = FindKeyboard();
        if (!keyboard)
            throw Report("CNavShowHideKeyboardCmd::Do: The keyboard pointer does not exist.\n");
        if (m_show) {
            keyboard->SwitchLayout(1);
            keyboard->SetPassiveRecursively(true, false);
            // A number field focused before the keyboard came keeps its digits.
            CGUIEventHandler* events = CGUIEventHandler::GetInstance();
            // Null when nothing is focused or the focused object is of another class; the keyboard
            // then stays as layout 1 left it.
            auto* field = events ? dynamic_cast<CNav2LineTextFieldStore*>(events->GetFocusedObject()) : nullptr;
            if (field)
                field->ShowDigitKeys();
        } else {
            keyboard->SwitchLayout(5);
        }
    } catch (...) {
        SetFinished(true);
        CGUITrace::ReportError(
            "ERROR: ", "CNavShowHideKeyboardCmd::Do: An exception happens by trying toshow or hide the keyboard.\n");
    }
}

CNavManualFourWayFocusCmd::CNavManualFourWayFocusCmd(int32_t direction) : CGUICommand(0), m_direction(direction) {}

void CNavManualFourWayFocusCmd::ReadFromStream()
{
    CGUIFactory::ReadClassVersion("CNavManualFourWayFocusCmd");
    m_direction = CurrentStreamReader->ReadInt("Direction");
}

void CNavManualFourWayFocusCmd::Do()
{
    // The range is checked here and not on reading, so a streamed 4 is kept and reported by
    // GetDirection, but moves nothing.
    if (m_direction < 0 || m_direction > 3)
        return;
    if (CGUI* root = CGUI::GetInstance())
        root->MoveFocus(m_direction);
}

CNavSelectorDescriptionCmd::CNavSelectorDescriptionCmd() : CGUICommand(0) {}

void CNavSelectorDescriptionCmd::Do()
{
    struct Row {
        int32_t object;
        const char* number;
        int32_t textId;
    };
    // Objects 269 and 270 show "9" and "8": the selector's own order.
    static constexpr Row kRows[] = {{262, "1", 263}, {263, "2", 264}, {264, "3", 265}, {265, "4", 266}, {266, "5", 267},
                                    {267, "6", 268}, {268, "7", 361}, {269, "9", 270}, {270, "8", 271}};
    try {
        CGUIEventHandler* events = CGUIEventHandler::GetInstance();
        CGUIObject* focused = events ? events->GetFocusedObject() : nullptr;
        // These defaults stay in place when no row matches, which is how another focus clears the
        // description.
        const char* number = "";
        int32_t textId = 0;
        // The object ids in the table are unique, so at most one row matches and the loop needs no
        // break. Focus on 269 gives "9" with text 270, and focus on 270 gives "8" with text 271.
        if (focused)
            for (const Row& row : kRows)
                if (row.object == focused->GetID()) {
                    number = row.number;
                    textId = row.textId;
                }
        CGUIObject* control = GetGeneralHelper().GetAndCheckObjectByID(CGUI::GetInstance(), kSelectorDescriptionId,
                                                                       "Selector Description");
        auto* button = dynamic_cast<CGUIButton*>(control);
        CGUIText* first = button ? button->GetLabel() : nullptr;
        if (!first)
            throw Report("CNavSelectorDescriptionCmd::Do: No fist label exists in the selecor description control.\n");
        first->SetText(CTextString(number));
        auto* generic = dynamic_cast<CNavGenericButton*>(control);
        CGUIText* second = generic ? generic->GetSecondLabel() : nullptr;
        if (!second)
            throw Report(
                "CNavSelectorDescriptionCmd::Do: No second label exists in the selecor description control.\n");
        second->SetTextID(textId);
        // Reached after both labels were found and set, so control cannot be null here and the
        // redraw covers both changes.
        control->InvalidateArea();
    } catch (...) {
        CGUITrace::ReportError("ERROR: ", "CNavSelectorDescriptionCmd::Do: An Exception is caught.\n");
    }
}
