/*
 * Drives three GPS popups that lead into one another through commands placed on their buttons. The
 * autodetect question is loaded under the topmost dialog and then filled by a second command,
 * which wires its buttons to close it and open either the settings or the GPS popup. Applying or
 * confirming the settings closes them and loads the question again. The GPS popup subscribes its
 * data list to position events and can pass the position on to the save-target popup. Failed
 * lookups throw, and the catch in the handler's Do turns them into a report and a closed popup.
 */
#include "app/commands/gps_popup_commands.h"

#include <memory>

#include "app/commands/destroy_popup_cmd.h"
#include "app/commands/kept_object.h"
#include "app/commands/load_popup_cmd.h"
#include "app/commands/popup_handler_catch.h"
#include "app/commands/settings_command_builders.h"
#include "app/controls/scrollable_list.h"
#include "app/dialog_table.h"
#include "app/fillers/gps_dialog_filler_cmd.h"
#include "app/fillers/status_fillers.h"
#include "app/general_helper.h"
#include "appcore/hub_event.h"
#include "appcore/post_command.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navmgmt/device/settings_dlg_formatter.h"
#include "navmgmt/info/gps_info_formatter.h"
#include "navmgmt/mapscreen/status_indicator_formatters.h"
#include "navmgmt/search/search_control_cmds.h"

namespace {

// The GPS popup's filler shows this many address lines.
constexpr uint32_t kGpsDataAddressLines = 3;
// Text ids of the two halves of the store button's portrait label, which are joined with a space.
constexpr int32_t kPortraitLabelFirst = 160;
constexpr int32_t kPortraitLabelSecond = 161;

// Reports the text and throws the exception that the report returns. Since it does not return,
// callers can use the pointers they checked without a further branch. It is meant to be called
// below one of the Do methods, whose catch ends the throw.
[[noreturn]] void Fail(const char* text)
{
    throw CGUITrace::ReportError("ERROR: ", CTextString(text));
}

using appcore::Post;

// The object id of the root's last child, the topmost dialog; 0 without one.
ui::ObjectId TopmostDialogId()
{
    // With three children the topmost is at index 2. The test for a count above zero matters
    // because the count is unsigned: 0 - 1 would wrap to a huge index.
    CGUI* root = CGUI::GetInstance();
    const uint32_t count = root ? root->GetNumberOfObjects() : 0;
    CGUIObject* top = count > 0 ? root->GetObjectByIndex(count - 1) : nullptr;
    return top ? ui::IdOf(*top) : ui::ObjectId{};
}

CGUICommand* LoadPopup(ui::DialogId dialog, ui::ObjectId parent, ui::ObjectId fade, CGUICommand* followUp)
{
    return new CNavLoadPopupCmd(dialog, parent, fade, followUp, {});
}

// Without a localisation handler the text is empty, so a missing handler costs the label but does
// not fail the popup.
CTextString Localised(int32_t textId)
{
    const CGUILocalisationHandler* texts = CGUILocalisationHandler::GetInstance();
    return texts ? texts->GetText(textId) : CTextString();
}

} // namespace

void CNavHandleGPSPopupCmd::ReadFromStream()
{
    // The version comes first in the stream, and the reads after it have to stay in the order in
    // which the fields were written.
    CGUIFactory::ReadClassVersion("CNavHandleGPSPopupCmd");
    m_button = CurrentStreamReader->ReadInt("Button");
    m_fade = ui::ReadObjectId("FadeRectangleID");
}

void CNavHandleGPSPopupCmd::Do()
{
    try {
        // The cast gives null both for a missing object and for one of another class, so one test
        // covers both. The buttons are needed for storing as well as for filling, which means the
        // popup must be loaded before either step runs.
        auto* close = dynamic_cast<CGUIButton*>(FindRootObject(kCloseButtonId));
        auto* store = dynamic_cast<CGUIButton*>(FindRootObject(kStorePositionButtonId));
        if (!close || !store)
            Fail("CNavHandleGPSPopupCmd::Do: One of the pointers is NULL.\n");
        if (m_button == kFill) {
            CGUICommand* filler =
                new CGPSDialogFillerCmd(kDataListId, std::make_unique<CGPSInfoFormatter>(kGpsDataAddressLines));
            // The subscription is keyed by the data list's id and holds the filler, so the list is
            // refilled on position events rather than just once.
            Post(new CSubscribeEventCmd(HubEvent::Position, filler, kDataListId));
            close->SetCommand(new CNavDestroyPopupCmd(kPopupDialog, m_fade, false, nullptr));
            // The portrait popup is too narrow for the one-line label of the landscape file.
            if (!IsLandscapeScreen())
                store->SetLabelText(Localised(kPortraitLabelFirst) + " " + Localised(kPortraitLabelSecond));
            // The button gets a new command of this same class with the other action number;
            // pressing it brings control back to Do and on to StorePosition.
            store->SetCommand(new CNavHandleGPSPopupCmd(kStorePosition, m_fade));
        } else if (m_button == kStorePosition) {
            StorePosition();
        }
    } catch (...) {
        HandlePopupHandlerFailure(*this,
                                  "CNavHandleGPSPopupCmd::Do: Caught an exception while executingthis command with "
                                  "given ID ",
                                  m_button, " .\n", kPopupDialog, m_fade);
    }
}

// Uses the current position as the target, then replaces the GPS popup with the save-target popup.
// The order is fixed by the follow-up: the closing command carries the loading one.
void CNavHandleGPSPopupCmd::StorePosition()
{
    Post(new CUsePositionAsTargetCmd());
    CGUIObject* popup = FindRootObject(GetDialogTable().GetDialogObjectHandle(kPopupDialog));
    if (!popup)
        Fail("CNavHandleGPSPopupCmd::Do: Did not find the GPS pop-up pointer.\n");
    // The parent is found while the popup still exists, and its id is passed on instead of the
    // pointer. Both checks come before the new commands are built, so a failure here leaves none
    // of them behind.
    CGUIObject* parent = popup->GetParent();
    if (!parent)
        Fail("CNavHandleGPSPopupCmd::Do: Did not find the GPS pop-up's parent pointer.\n");
    // After saving, the save-target popup comes back to the GPS popup (origin 365).
    CGUICommand* saveTarget = GetGeneralHelper().LoadPopup(ui::IdOf(*parent), m_fade, kDataListId);
    GetGeneralHelper().ExecuteCommand(new CNavDestroyPopupCmd(kPopupDialog, m_fade, false, saveTarget));
}

void CNavHandleGPSDetectionPopupCmd::ReadFromStream()
{
    CGUIFactory::ReadClassVersion("CNavHandleGPSDetectionPopupCmd");
    m_button = CurrentStreamReader->ReadInt("Button");
    m_fade = ui::ReadObjectId("FadeRectangleID");
}

void CNavHandleGPSDetectionPopupCmd::Do()
{
    try {
        // Loading and filling are separate passes because the buttons can be found only once the
        // popup is there. Button 0 loads with 4 as its follow-up, and button 1 loads with 5; other
        // numbers do nothing.
        switch (m_button) {
        case kLoad:
            Load(kFill);
            break;
        case kLoadWithoutGpsPopup:
            Load(kFillWithoutGpsPopup);
            break;
        case kFill:
            Fill(true);
            break;
        case kFillWithoutGpsPopup:
            Fill(false);
            break;
        default:
            break;
        }
    } catch (...) {
        HandlePopupHandlerFailure(*this,
                                  "CNavHandleGPSDetectionPopupCmd::Do: Caught an exception while executingthis "
                                  "command with given ID ",
                                  m_button, " .\n", kPopupDialog, m_fade);
    }
}

void CNavHandleGPSDetectionPopupCmd::Load(int32_t fillButton)
{
    // The question opens above whatever dialog is topmost now. Id 0 means there is none, and then
    // there is no parent to load it under.
    const ui::ObjectId parent = TopmostDialogId();
    if (parent == 0)
        Fail("CNavHandleGPSDetectionPopupCmd::Do: Did not find the Ask for Autodetect pop-up pointer.\n");
    auto* load = new CNavLoadPopupCmd(kPopupDialog, parent, m_fade,
                                      new CNavHandleGPSDetectionPopupCmd(fillButton, ui::ObjectId{}), {});
    // The modal flag is set before the command is handed over, since it may run from then on.
    load->SetModalDialog(true);
    GetGeneralHelper().ExecuteCommand(load);
}

void CNavHandleGPSDetectionPopupCmd::Fill(bool toGpsPopup)
{
    auto* settings = dynamic_cast<CGUIButton*>(FindRootObject(kSettingsButtonId));
    CGUIObject* third = FindRootObject(kThirdButtonId);
    auto* gps = dynamic_cast<CGUIButton*>(FindRootObject(kGpsPopupButtonId));
    // The third button gets no command here, but its absence still counts as a failure.
    if (!settings || !third || !gps)
        Fail("CNavHandleGPSDetectionPopupCmd::Do: One of the pointers is NULL.\n");
    Post(new CStatusGPSConnectionFillerCmd(kIndicatorId, std::make_unique<CGPSIndicatorFormatter>()));

    // The topmost dialog is read while filling and its id is stored in the settings button's
    // command. A dialog opened later does not change the parent used when the button is pressed.
    const ui::ObjectId top = TopmostDialogId();
    if (top == 0)
        Fail("CNavHandleGPSDetectionPopupCmd::Do: Did not find the Ask for Autodetect pop-up pointer.\n");
    // The commands are nested from the outside in: close the question, load the settings popup,
    // then fill it. Each one carries the next as its follow-up.
    settings->SetCommand(new CNavDestroyPopupCmd(
        kPopupDialog, m_fade, false,
        LoadPopup(CNavHandleGPSSettingsPopupCmd::kPopupDialog, top, m_fade,
                  new CNavHandleGPSSettingsPopupCmd(CNavHandleGPSSettingsPopupCmd::kFill, m_fade, nullptr))));
    // With a null follow-up the button merely closes the question; this is the variant without the
    // way on to the GPS popup.
    CGUICommand* next = nullptr;
    if (toGpsPopup)
        next = LoadPopup(CNavHandleGPSPopupCmd::kPopupDialog, kGpsPopupParentId, m_fade,
                         new CNavHandleGPSPopupCmd(CNavHandleGPSPopupCmd::kFill, m_fade));
    gps->SetCommand(new CNavDestroyPopupCmd(kPopupDialog, m_fade, false, next));
}

CNavHandleGPSSettingsPopupCmd::~CNavHandleGPSSettingsPopupCmd()
{
    // The member is non-null here only if the closing step did not hand the command over. Handing
    // it over clears the member, so a command that belongs to the closing is not removed a second
    // time.
    if (m_followUp)
        if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
            handler->RemoveCommand(m_followUp);
}

void CNavHandleGPSSettingsPopupCmd::ReadFromStream()
{
    CGUIFactory::ReadClassVersion("CNavHandleGPSSettingsPopupCmd");
    m_button = CurrentStreamReader->ReadInt("Button");
    m_fade = ui::ReadObjectId("FadeRectangleID");
}

void CNavHandleGPSSettingsPopupCmd::Do()
{
    try {
        // The buttons and the list are required for every action, closing included, so this
        // handler must run while its popup is still loaded.
        auto* apply = dynamic_cast<CGUIButton*>(FindRootObject(kApplyButtonId));
        auto* changed = dynamic_cast<CGUIButton*>(FindRootObject(kChangedButtonId));
        auto* list = dynamic_cast<CNavScrollableList*>(FindRootObject(kListId));
        if (!apply || !changed || !list)
            Fail("CNavHandleGPSSettingsPopupCmd::Do: One of the pointers is NULL.\n");
        switch (m_button) {
        case kFill: {
            list->SetHeaderText(kPageTextId);
            apply->SetCommand(new CNavHandleGPSSettingsPopupCmd(kApply, m_fade, nullptr));
            changed->SetCommand(new CNavHandleGPSSettingsPopupCmd(kConfirm, m_fade, nullptr));
            CSettingsFillerBuilders& builders = GetSettingsFillerBuilders();
            // The buttons are wired before this test. Without an installed builder the settings
            // stay unfilled, but apply and confirm still work as ways out.
            if (!builders.settingsDialogFillerCmd.IsInstalled())
                break;
            CGUICommand* filler = builders.settingsDialogFillerCmd(kSettingsListId, kGpsCategory);
            Post(new CSubscribeEventCmd(HubEvent::SettingsCategory, filler, kSettingsListId));
            break;
        }
        case kApply:
        case kConfirm:
            if (m_button == kApply)
                Post(new CApplySettingsCategoryCmd());
            else
                Post(new CSettingsCategoryChangedCmd());
            // Uses the id under which the fill step subscribed, so the filler gets no further
            // events for a list that is about to go.
            Post(new CUnsubscribeEventsCmd(kSettingsListId));
            // Whatever was set, the autodetect question comes back.
            GetGeneralHelper().ExecuteCommand(new CNavDestroyPopupCmd(
                kPopupDialog, m_fade, false,
                new CNavHandleGPSDetectionPopupCmd(CNavHandleGPSDetectionPopupCmd::kLoad, ui::ObjectId{})));
            break;
        case kClose: {
            CGUICommand* followUp = m_followUp;
            // Cleared before the hand-over, because the destructor would otherwise remove a
            // command that the closing now owns.
            m_followUp = nullptr;
            GetGeneralHelper().ExecuteCommand(new CNavDestroyPopupCmd(kPopupDialog, m_fade, false, followUp));
            break;
        }
        default:
            break;
        }
    } catch (...) {
        HandlePopupHandlerFailure(*this,
                                  "CNavHandleGPSSettingsPopupCmd::Do: Caught an exception while executingthis "
                                  "command with given ID ",
                                  m_button, " .\n", kPopupDialog, m_fade);
    }
}
