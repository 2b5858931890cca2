/*
 * Builds the keyboard from its record, loads the key sets and moves between layouts.
 * ReadFromStream has to come first, since it sets the layout and the button pointers;
 * SetKeyboardLayouts then adds the key sets, hides the keyboard and creates the switch commands.
 * From there on clicks and callers both go through SwitchLayout, which posts a command to exchange
 * two key sets or opens one directly. While m_layout is 0, loading and switching return at once.
 */
#include "app/controls/keyboard.h"

#include "app/builders.h"
#include "app/cancellable_command.h"
#include "app/config_reader.h"
#include "app/controls/keyboard_roll_menu.h"
#include "app/controls/reposition_composite_object.h"
#include "app/dialog_table.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_event_handler.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_scroll_bar.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

// Only returns the exception; the caller has to throw it.
CGUIException Report(const CTextString& text)
{
    return CGUITrace::ReportError("ERROR: ", text);
}

} // namespace

CNavKeyboard::~CNavKeyboard()
{
    CGUICommandHandler* handler = CGUICommandHandler::GetInstance();
    // Taken by reference, so that the array's own pointer is cleared and not a copy.
    for (CNavCancellableCommand*& command : m_switches) {
        if (command && handler)
            handler->RemoveCommand(command);
        command = nullptr;
    }
}

void CNavKeyboard::ReadFromStream()
{
    CGUIStreamReader& in = *CurrentStreamReader;
    const int32_t version = in.ReadInt("ClassVersion");
    if (version > 1)
        throw Report("CNavKeyboard::ReadFromStream:                                      Incompatible class version! "
                     "Current version is 1, read version is" +
                     CTextString(version) + ".\n");
    // Kept in a local until the parts below are checked. After an early return or a failure
    // m_layout still holds its former value, 0 in a new keyboard, and such a keyboard ignores
    // switches.
    const int32_t layout = in.ReadInt("Layout");
    // An off keyboard is an empty object: nothing more belongs to its record.
    if (layout == 0)
        return;
    CGUICompositeObject::ReadFromStream();

    // A first child of another type gives null here and leaves the four buttons null, so the one
    // check below covers that case as well.
    auto* panel = dynamic_cast<CGUICompositeObject*>(GetObjectByIndex(0));
    CGUIObject* buttons[4] = {};
    if (panel)
        for (uint32_t i = 0; i < 4; ++i)
            buttons[i] = panel->GetObjectByIndex(i);
    auto* confirm = dynamic_cast<CGUIButton*>(buttons[3]);
    // The switches and the confirm command work on these parts alone.
    if (!buttons[0] || !buttons[1] || !buttons[2] || !confirm)
        ThrowControlStreamingError("CNavKeyboard::ReadFromStream: The first child must be the button panel with the "
                                   "three layout buttons and the confirm button (CGUIButton).\n");
    // The members are set together and only after the check, so code that finds a non-zero layout
    // can rely on all of them.
    m_panel = panel;
    m_layout1Button = buttons[0];
    m_layout2Button = buttons[1];
    m_layout3Button = buttons[2];
    m_confirmButton = confirm;
    m_layout = layout;
    // Only the keys and buttons are hit, never the keyboard's own area.
    SetPickThrough(true);
}

CGUIObject* CNavKeyboard::GetLayoutButton(int layout) const
{
    switch (layout) {
    case 1:
        return m_layout1Button;
    case 2:
        return m_layout2Button;
    case 3:
        return m_layout3Button;
    // Layouts 0, 4 and 5 have no button that leads to them.
    default:
        return nullptr;
    }
}

CGUIObject* CNavKeyboard::GetAttachedObject() const
{
    CGUIEventHandler* handler = CGUIEventHandler::GetInstance();
    // Nothing is stored, so the answer follows the focus from call to call.
    return handler ? handler->GetFocusedObject() : nullptr;
}

// Goes by the object the event handler reports as pressed, not by the coordinates.
bool CNavKeyboard::DoClick(int32_t /*x*/, int32_t /*y*/)
{
    CGUIEventHandler* handler = CGUIEventHandler::GetInstance();
    CGUIObject* pressed = handler ? handler->GetPressedObject() : nullptr;
    // In a keyboard that is off the button pointers are null; without this test a null pressed
    // object would match one of them.
    if (pressed) {
        if (pressed == m_layout2Button)
            SwitchLayout(2);
        else if (pressed == m_layout3Button)
            SwitchLayout(3);
        else if (pressed == m_layout1Button)
            SwitchLayout(1);
    }
    return true;
}

void CNavKeyboard::SetOkCommand(CGUICommand* command)
{
    // The command leaves the caller's hands either way, so a caller need not ask first whether the
    // keyboard is on.
    if (m_confirmButton) {
        m_confirmButton->SetCommand(command);
        return;
    }
    // An off keyboard has no confirm button; the command is the handler's to delete.
    if (command)
        if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
            handler->RemoveCommand(command);
}

void CNavKeyboard::SetKeyboardLayouts(int32_t first, int32_t second, int32_t third)
{
    if (m_layout == 0)
        return;
    const int32_t numbers[3] = {first, second, third};
    // The sets are replaced one at a time. If the second dialog fails, set 1 is already the new
    // one, sets 2 and 3 are still the former ones, and the layout is unchanged because the switch
    // below is not reached.
    for (int i = 0; i < 3; ++i) {
        CGUIObject* root = nullptr;
        // A failed name lookup and a failed load both end as a null root, and so in the same
        // report as a root of the wrong type.
        try {
            const CTextString name = DialogFolder + GetDialogTable().GetDialogFilename(numbers[i]);
            root = CGUIFactory::GetInstance()->LoadDialogFromFile(name);
        } catch (...) {
            root = nullptr;
        }
        // The switches use the key sets without asking again what they are.
        auto* keySet = dynamic_cast<CNavKeyboardRollMenu*>(root);
        if (!keySet) {
            // A root of the wrong type has not been added to the keyboard, so nobody else would
            // delete it; for null this does nothing.
            delete root;
            throw Report("CNavKeyboard::SetKeyboardLayouts: Can't find Keyboard layout file.\n");
        }
        // Deleted only if it really was taken out of the children; otherwise it is not the
        // keyboard's to delete.
        if (m_keySets[i] && RemoveObject(m_keySets[i]))
            delete m_keySets[i];
        m_keySets[i] = keySet;
        AddObject(keySet);
    }
    // The keyboard starts hidden, and the first switch to layout 1, 2 or 3 then takes the branch
    // for 5, which opens a set directly.
    SwitchLayout(5);
    CreateRollMenuCommands();
}

void CNavKeyboard::CreateRollMenuCommands()
{
    // The six commands are made together, so the first stands for all. They name the roll menus by
    // id and not by pointer, so loading other key sets later does not call for new ones.
    if (m_switches[0])
        return;
    // Roll menu to close, roll menu to open.
    static constexpr ui::ObjectId kPairs[kSwitchCount][2] = {
        {kKeySet1Id, kKeySet2Id}, {kKeySet1Id, kKeySet3Id}, {kKeySet2Id, kKeySet1Id},
        {kKeySet2Id, kKeySet3Id}, {kKeySet3Id, kKeySet1Id}, {kKeySet3Id, kKeySet2Id},
    };
    // The rows must keep the order of the enum, because Post uses its values as indexes: k2To3 is
    // 3, and row 3 closes set 2 and opens set 3.
    for (int i = 0; i < kSwitchCount; ++i)
        m_switches[i] = GetAppBuilders().navCloseOpenRollMenuCommand(ui::ObjectId{}, kPairs[i][0], ui::ObjectId{},
                                                                     kPairs[i][1], true);
}

void CNavKeyboard::Post(int which)
{
    // The key set the switch rolls in: hiding the keyboard hid its keys as well, and a set
    // rolled in with hidden keys left the old set's letters on the screen under the new mode key.
    static constexpr int kOpened[kSwitchCount] = {1, 2, 0, 2, 0, 1};
    // The table repeats the second column of kPairs as array indexes: for k2To3 it gives 2, the
    // third set. The set's own flag is passed down unchanged, so its keys come to agree with it
    // and a hidden set is not shown by this.
    if (CNavKeyboardRollMenu* keySet = m_keySets[kOpened[which]])
        keySet->SetInvisibleRecursively(keySet->IsInvisible(), false);
    CGUICommandHandler* handler = CGUICommandHandler::GetInstance();
    if (handler && m_switches[which])
        handler->AddCommand(m_switches[which]);
}

// Accepts null, so SwitchLayout can call it without checking each part.
void CNavKeyboard::Show(CGUIObject* object, bool visible)
{
    if (object)
        object->SetInvisible(!visible);
}

void CNavKeyboard::OpenKeySet(CNavKeyboardRollMenu* keySet)
{
    if (!keySet)
        return;
    // Hiding the keyboard hid the keys too.
    keySet->SetInvisibleRecursively(false, false);
    // Started after the keys are shown, or the set would roll out empty.
    keySet->StartOpen();
}

void CNavKeyboard::SwitchLayout(int32_t layout)
{
    // Layout 0 cannot be left again, and values outside 0 to 5 are ignored, as is a switch to the
    // layout already shown.
    if (m_layout == 0 || m_layout == layout || layout < 0 || layout > 5)
        return;
    // A switch still rolling would open its key set over the new one.
    for (CNavCancellableCommand* command : m_switches)
        if (command && !command->IsFinished())
            command->Cancel();
    // Shows only the keyboard and the panel themselves. Layout 5 hid everything beneath them too,
    // so the cases below show the buttons and keys their layout needs.
    if (layout != 5 && IsInvisible()) {
        Show(m_panel, true);
        Show(this, true);
    }
    // The way into a layout depends on the one being left.
    const int32_t from = m_layout;
    switch (layout) {
    case 0:
        // Closes one set at most: the first unless it is closed already, otherwise the second if
        // that is open.
        if (m_keySets[0] && m_keySets[0]->IsClosed()) {
            if (m_keySets[1] && !m_keySets[1]->IsClosed())
                m_keySets[1]->StartClose();
        } else if (m_keySets[0]) {
            m_keySets[0]->StartClose();
        }
        break;
    case 1:
        // The button of the layout being entered disappears and that of the layout being left
        // returns, so the panel offers the other two. From 2 to 1, button 1 is hidden, k2To1 is
        // posted and button 2 is shown.
        Show(m_layout1Button, false);
        if (from == 2) {
            Post(k2To1);
            Show(m_layout2Button, true);
        } else if (from == 3) {
            Post(k3To1);
            Show(m_layout3Button, true);
        } else if (from == 5) {
            // Coming from hidden there is no set to exchange, so both other buttons are shown and
            // the set is opened without a command.
            Show(m_layout2Button, true);
            Show(m_layout3Button, true);
            OpenKeySet(m_keySets[0]);
        }
        break;
    case 2:
        Show(m_layout2Button, false);
        Show(m_confirmButton, false);
        if (from == 1) {
            Post(k1To2);
            Show(m_layout1Button, true);
        } else if (from == 3) {
            Post(k3To2);
            Show(m_layout3Button, true);
        } else if (from == 5) {
            Show(m_layout1Button, true);
            Show(m_layout3Button, true);
            OpenKeySet(m_keySets[1]);
        }
        break;
    case 3:
        Show(m_layout3Button, false);
        Show(m_confirmButton, false);
        if (from == 1) {
            Post(k1To3);
            Show(m_layout1Button, true);
        } else if (from == 2) {
            Post(k2To3);
            Show(m_layout2Button, true);
        } else if (from == 5) {
            Show(m_layout1Button, true);
            Show(m_layout2Button, true);
            OpenKeySet(m_keySets[2]);
        }
        break;
    case 4:
        // With all three layout buttons hidden, the panel offers no way to another key set.
        Show(m_layout1Button, false);
        Show(m_layout2Button, false);
        Show(m_layout3Button, false);
        Show(m_confirmButton, true);
        OpenKeySet(m_keySets[1]);
        break;
    case 5:
        // No roll is started here; the sets are hidden as they are.
        SetInvisibleRecursively(true, true);
        break;
    default:
        break;
    }
    m_layout = layout;
    if (m_panel) {
        // Invalidated before and after, since repositioning may change the area the panel covers.
        // It runs after the cases because they decide which buttons are visible.
        m_panel->InvalidateArea();
        if (auto* stack = dynamic_cast<CNavRepositionCompositeObject*>(m_panel))
            stack->RepositionElements();
        m_panel->InvalidateArea();
    }
}
