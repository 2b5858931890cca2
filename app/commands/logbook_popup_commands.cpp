/*
 * Turns a press on a logbook popup's button into a logbook command and closes that popup. Do finds
 * the popup, then the inputs inside it, and m_button decides which inputs must be there. Texts are
 * read before anything is posted and the close comes last, so a failed read leaves the popup open
 * with nothing sent.
 */
#include "app/commands/logbook_popup_commands.h"

#include <string>

#include "app/commands/destroy_popup_cmd.h"
#include "app/commands/kept_object.h"
#include "app/controls/db_text_field.h"
#include "app/controls/settings_control.h"
#include "app/controls/two_line_text_field_store.h"
#include "app/general_helper.h"
#include "appcore/post_command.h"
#include "appcore/ui_ids.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navmgmt/device/logbook_cmds.h"

namespace {

using appcore::Post;

// The typed text: the label of the lower line of the field's double text field, as shown.
std::wstring TypedText(CNavExtended2LineTextField& field)
{
    CNavDbTextField* content = field.GetDoubleTextField();
    CGUIText* label = content ? content->GetLabel(1) : nullptr;
    if (!label)
        throw CGUITrace::ReportError("ERROR: ", "CNavHandleLogbookPopupsCmd::Do: An input has no text line.\n");
    return ToWString(label->GetText());
}

void ClosePopup(ui::DialogId dialog, CGUICommand* followUp)
{
    GetGeneralHelper().ExecuteCommand(
        new CNavDestroyPopupCmd(dialog, CNavHandleLogbookPopupsCmd::kFadeRectangleId, true, followUp));
}

} // namespace

void CNavHandleLogbookPopupsCmd::ReadFromStream()
{
    const int32_t version = CurrentStreamReader->ReadInt("ClassVersion");
    // Version 1 and lower pass; 2 and higher throw before any further field is read, and the
    // caller gets that exception.
    if (version > 1)
        throw CGUITrace::ReportError("ERROR: ", "CNavHandleLogbookPopupsCmd::ReadFromStream: Incompatible class "
                                                "version! Current version is 1, read version is " +
                                                    CTextString(version) + "! \n");
    m_button = CurrentStreamReader->ReadInt("Button");
    m_popup = ui::ReadObjectId("PopupObjectID");
}

void CNavHandleLogbookPopupsCmd::Do()
{
    try {
        CGUIObject* popup = m_popup != 0 ? FindRootObject(m_popup) : nullptr;
        if (!popup)
            return;
        // The inputs of this popup, not those of another dialog with the same ids.
        auto* mileage = dynamic_cast<CNavExtended2LineTextField*>(popup->GetObjectByID(kMileageId));
        auto* comment = dynamic_cast<CNavExtended2LineTextField*>(popup->GetObjectByID(kCommentId));
        auto* purpose = dynamic_cast<CNavSettingsControl*>(popup->GetObjectByID(kPurposeId));
        switch (m_button) {
        case kStartTrip:
            // A missing input and one of another type both come out of the casts as null, and
            // either ends the command without a report.
            if (!mileage || !comment || !purpose)
                return;
            // Only a mileage field of the store type gets the strict flag; another field type is
            // still accepted and read.
            if (auto* store = dynamic_cast<CNav2LineTextFieldStore*>(mileage))
                store->m_strictEntry = true;
            Post(new CStartLogbookTripCmd(TypedText(*mileage), TypedText(*comment), purpose->GetCurrentEntry()));
            ClosePopup(kStartPopup, nullptr);
            break;
        case kUpdateTrip:
            // Mileage may be null here, as this case does not use it.
            if (!comment || !purpose)
                return;
            Post(new CLogbookEntryCmd(TypedText(*comment), purpose->GetCurrentEntry()));
            ClosePopup(kUpdatePopup, nullptr);
            break;
        // None of the inputs matter here. The finish command is handed to the popup's removal as
        // its follow-up instead of being posted at once.
        case kEndTrip:
            // The trip ends once the popup has gone.
            ClosePopup(kEndPopup, new CFinishLogbookTripCmd());
            break;
        default:
            break;
        }
    } catch (...) {
        CGUITrace::ReportError("ERROR: ", "CNavHandleLogbookPopupsCmd::Do: Caught an exception while executing this "
                                          "command with given ID " +
                                              CTextString(m_button) + "! \n");
    }
}
