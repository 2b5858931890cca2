/*
 * Opens, closes or toggles a search dialog's country list, and starts or stops the wait cursor.
 * The list command gets its list id and mode from its constructor or from the dialog stream and
 * looks the list up only when it runs, so it holds no pointer to it. A filler given through
 * SetFiller is posted after a closing, not after an opening.
 */
#include "app/commands/country_list_commands.h"

#include "app/commands/kept_object.h"
#include "app/controls/complex_list.h"
#include "app/controls/db_text_field.h"
#include "app/controls/picture_animator.h"
#include "appcore/ui_ids.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_trace.h"

CNavOpenCloseCountryListCommand::CNavOpenCloseCountryListCommand() : CGUICommand(0) {}

CNavOpenCloseCountryListCommand::CNavOpenCloseCountryListCommand(ui::ObjectId listId, const int32_t& mode)
    : CGUICommand(0), m_listId(listId), m_mode(mode)
{}

void CNavOpenCloseCountryListCommand::ReadFromStream()
{
    // Its own refusal text, not the factory's common one.
    const int32_t version = CurrentStreamReader->ReadInt("ClassVersion");
    // Only a newer stream is refused, before either field is read; 0 and 1 both pass.
    if (version > 1)
        throw CGUITrace::ReportError("ERROR: ", CTextString("CNavOpenCloseCountryListCommand::ReadFromStream: "
                                                            "Incompatible class version!                     "
                                                            "Current version is 1, read version is ") +
                                                    CTextString(version) + ".\n");
    m_listId = ui::ReadObjectId("ListID");
    m_mode = CurrentStreamReader->ReadInt("Mode");
}

void CNavOpenCloseCountryListCommand::Do()
{
    auto* list = dynamic_cast<CNavComplexList*>(FindRootObject(m_listId));
    if (!list)
        return;
    // Read once, before a branch changes it, so a toggle acts on the state it found.
    const bool invisible = list->IsInvisible();
    if (m_mode == kOpen || (m_mode == kToggle && invisible)) {
        list->ClearList(true);
        list->SetInvisibleRecursively(false, false);
        list->SetGrayedOut(false);
        list->SetFocus();
        // Has to follow the recursive showing, which would otherwise uncover this child again.
        if (CNavExtended3LineTextField* header = list->GetHeader())
            if (CGUIObject* child = header->GetObjectByIndex(1))
                child->SetInvisible(true);
    } else if (m_mode == kClose || (m_mode == kToggle && !invisible)) {
        list->SetInvisibleRecursively(true, true);
        list->ClearList(true);
        // Without a filler the list just closes. The pointer is kept, so the next closing posts
        // the same command object again.
        if (m_filler)
            if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
                handler->AddCommand(m_filler);
    }
}

CNavShowHideWaitCursorCmd::CNavShowHideWaitCursorCmd(bool show) : CGUICommand(0), m_show(show) {}

void CNavShowHideWaitCursorCmd::Do()
{
    // No exception leaves Do: the missing cursor's report is caught below too and followed by the
    // general message.
    try {
        auto* cursor = dynamic_cast<CNavPictureAnimator*>(FindRootObject(kWaitCursorId));
        if (!cursor)
            throw CGUITrace::ReportError("ERROR: ",
                                         "CNavShowHideWaitCursorCmd::Do: The wait cursor pointer does not exist.\n");
        if (m_show)
            cursor->StartAnimation(true);
        else
            cursor->StopAnimation(true);
    } catch (...) {
        CGUITrace::ReportError("ERROR: ",
                               "CNavShowHideWaitCursorCmd::Do: An exception happens by trying toshow or hide "
                               "the wait cursor.\n");
    }
}
