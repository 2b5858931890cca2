/*
 * Opens, updates and closes the battery warning popup, with one command class whose button value
 * selects the step. Opening posts a popup load that carries a second instance of the class as its
 * follow-up; that instance runs once the popup exists and sets the pictures. Input stays locked
 * from the opening until that step has finished. An exception in any step ends in
 * HandlePopupHandlerFailure, which posts the closing of the popup. The hardware key command below
 * only reads its two values.
 */
#include "app/commands/power_popup_commands.h"

#include "app/commands/destroy_popup_cmd.h"
#include "app/commands/kept_object.h"
#include "app/commands/load_popup_cmd.h"
#include "app/commands/popup_handler_catch.h"
#include "app/controls/generic_button.h"
#include "app/general_helper.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_event_handler.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

// The battery pictures (normal and pressed) of the warning states 0 to 2 and of state 3.
constexpr int32_t kLowImage = ui::IMG_POWER_1;
constexpr int32_t kLowPressedImage = ui::IMG_POWER_2;
constexpr int32_t kEmptyImage = ui::IMG_POWER_3;
constexpr int32_t kEmptyPressedImage = ui::IMG_POWER_4;
// States 0, 1 and 2 share the low pictures; this one alone gets the empty pictures.
constexpr int32_t kEmptyState = 3;

void ReadVersion(const char* text)
{
    // The version comes first in the stream, so a newer layout is refused before any of its fields
    // is misread. Version 1 passes, version 2 throws.
    const int32_t version = CurrentStreamReader->ReadInt("ClassVersion");
    if (version > 1)
        throw CGUITrace::ReportError("ERROR: ",
                                     CTextString(text) + "1, read version is " + CTextString(version) + ".\n");
}

} // namespace

void CNavHandlePowerWarningPopupCmd::ReadFromStream()
{
    // The program's text names the wait-for-search popup's handler.
    ReadVersion("CNavHandleWaitForSearchPopupCmd::ReadFromStream: Incompatible class version! Current version is ");
    // The reads must keep the order in which the stream holds the fields.
    m_button = CurrentStreamReader->ReadInt("Button");
    m_fade = ui::ReadObjectId("FadeRectangleID");
    m_text = CurrentStreamReader->ReadString("WarningText");
    m_state = CurrentStreamReader->ReadInt("WarningState");
}

void CNavHandlePowerWarningPopupCmd::Do()
{
    try {
        // Any other button value does nothing and reports nothing.
        switch (m_button) {
        case kOpen:
            Open();
            break;
        case kClose:
            GetGeneralHelper().ExecuteCommand(new CNavDestroyPopupCmd(kPopupDialog, m_fade, false, nullptr));
            break;
        case kShowState:
            ShowState();
            break;
        default:
            break;
        }
    } catch (...) {
        HandlePopupHandlerFailure(*this,
                                  "CNavHandlePowerWarningPopupCmd::Do: Caught an exception while executingthis "
                                  "command with given ID ",
                                  m_button, " .\n", kPopupDialog, m_fade);
    }
}

// Either refreshes the popup that is already open or posts a modal load over the topmost object.
// The warning state and text travel on in the follow-up command, because this instance does not
// show them itself.
void CNavHandlePowerWarningPopupCmd::Open()
{
    // A popup already open only shows the new state.
    if (FindRootObject(kPopupMarkId)) {
        GetGeneralHelper().ExecuteCommand(
            new CNavHandlePowerWarningPopupCmd(kShowState, m_state, m_text, ui::ObjectId{}));
        return;
    }
    CGUI* root = CGUI::GetInstance();
    // The last child of the root is the topmost one: with 3 objects the popup goes over index 2.
    // The zero check matters because count is unsigned, and 0 - 1 would wrap to a huge index.
    const uint32_t count = root ? root->GetNumberOfObjects() : 0;
    CGUIObject* top = count > 0 ? root->GetObjectByIndex(count - 1) : nullptr;
    if (!top)
        return;
    auto* load =
        new CNavLoadPopupCmd(kPopupDialog, ui::IdOf(*top), m_fade,
                             new CNavHandlePowerWarningPopupCmd(kShowState, m_state, m_text, ui::ObjectId{}), {});
    // The input lock follows only after the early returns above, so finding no object to open over
    // leaves input as it was.
    load->SetModalDialog(true);
    // Released by the state step, or by the load when the popup cannot be loaded.
    if (CGUIEventHandler* events = CGUIEventHandler::GetInstance())
        events->SetInputLock(true);
    GetGeneralHelper().ExecuteCommand(load);
}

void CNavHandlePowerWarningPopupCmd::ShowState()
{
    // Both objects belong to the loaded popup, so this step must run after the load. If one is
    // missing, the exception goes to the catch in Do, which closes the popup.
    CGUIObject* mark = FindRootObject(kPopupMarkId);
    auto* picture = dynamic_cast<CNavGenericButton*>(FindRootObject(kPictureButtonId));
    if (!mark || !picture)
        throw CGUITrace::ReportError("ERROR: ", "CNavHandlePowerWarningPopupCmd::Do: The Button pointers is NULL.\n");
    // State 2 selects the low pictures and state 3 the empty ones; a state such as 4 or -1 keeps
    // the pictures the button already has.
    if (m_state >= 0 && m_state < kEmptyState)
        picture->SetImages(kLowImage, kLowPressedImage, kLowImage, kLowImage, kLowImage);
    else if (m_state == kEmptyState)
        picture->SetImages(kEmptyImage, kEmptyPressedImage, kEmptyImage, kEmptyImage, kEmptyImage);
    picture->InvalidateArea();
    if (CGUIEventHandler* events = CGUIEventHandler::GetInstance()) {
        // The pressed object is forgotten before input is let in again, so a press begun before
        // the popup appeared is not carried over.
        events->SetPressedObject(nullptr);
        events->SetInputLock(false);
    }
}

void CNavHandleHardwareKeyPopupCmd::ReadFromStream()
{
    const int32_t version = CurrentStreamReader->ReadInt("ClassVersion");
    if (version > 1)
        throw CGUITrace::ReportError("ERROR: ", "CNavHandleHardwareKeyPopupCmd::ReadFromStream: Incompatible class "
                                                "version!             Current version is 1, read version is " +
                                                    CTextString(version) + ".\n");
    m_first = CurrentStreamReader->ReadInt("First");
    m_second = CurrentStreamReader->ReadInt("Second");
}
