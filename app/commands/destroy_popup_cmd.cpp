/*
 * Runs the closing of a popup as a small state machine in Do, which the command handler calls pass
 * after pass. The first pass posts the closing animation, later passes poll it, and the last one
 * deletes the popup and posts the follow-up. The popup is looked up by its dialog number whenever
 * it is needed and never kept as a pointer, while the closing command is kept between passes and
 * given back through the handler.
 */
#include "app/commands/destroy_popup_cmd.h"

#include "app/commands/animate_popup_commands.h"
#include "app/commands/key_commands.h"
#include "app/controls/animated_popup.h"
#include "app/dialog_table.h"
#include "app/general_helper.h"
#include "appcore/nav_unblock_input_cmd.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

// Goes from the dialog number to an object id and from there to the live object. Null means there
// is no GUI or no such object, and the callers take it as already gone.
CGUIObject* FindDialog(int32_t dialogNumber)
{
    const int32_t id = GetDialogTable().GetDialogObjectHandle(dialogNumber);
    CGUI* root = CGUI::GetInstance();
    return root ? root->GetObjectByID(id) : nullptr;
}

// Hands the command to the handler for removal instead of deleting it here, as the handler may
// still have it queued. A null command or a missing handler makes this a no-op.
void Release(CGUICommand* command)
{
    if (!command)
        return;
    if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
        handler->RemoveCommand(command);
}

} // namespace

CNavDestroyPopupCmd::CNavDestroyPopupCmd() : CGUICommand(0) {}

CNavDestroyPopupCmd::CNavDestroyPopupCmd(ui::DialogId dialogNumber, const ui::ObjectId& fadeRectangleId,
                                         const bool& destroyKeyboard, CGUICommand* followUp)
    : CGUICommand(0), m_dialogNumber(dialogNumber), m_fadeRectangleId(fadeRectangleId),
      m_destroyKeyboard(destroyKeyboard), m_followUp(followUp)
{}

CNavDestroyPopupCmd::~CNavDestroyPopupCmd()
{
    Release(m_followUp);
    Release(m_closing);
}

void CNavDestroyPopupCmd::ReadFromStream()
{
    CGUIFactory::ReadClassVersion("CNavDestroyPopupCmd");
    CGUIStreamReader& in = *CurrentStreamReader;
    m_dialogNumber = ui::ReadDialogId("DialogNumber");
    m_fadeRectangleId = ui::ReadObjectId("FadeRectangleID");
    m_destroyKeyboard = in.ReadBool("DestroyKeyboard");
    m_followUp = CGUIFactory::Current().LoadCommandFromStream();
}

void CNavDestroyPopupCmd::SetFollowUpCommand(CGUICommand* command)
{
    // Setting the same command again must not release it, or the pointer stored below would name a
    // removed command.
    if (command != m_followUp)
        Release(m_followUp);
    m_followUp = command;
}

void CNavDestroyPopupCmd::ForgetClosingCommand()
{
    Release(m_closing);
    m_closing = nullptr;
}

void CNavDestroyPopupCmd::Do()
{
    try {
        // Marks a run in progress, so the animation is posted once however many passes follow.
        if (!m_started) {
            m_started = true;
            SetFinished(false);
            StartClosing();
        }
        if (m_closing && !m_closing->IsFinished())
            return;
        // An object of another class fails the cast and counts as closed, like a missing one;
        // DeletePopup still deletes it.
        auto* popup = dynamic_cast<CNavAnimatedPopup*>(FindDialog(m_dialogNumber));
        if (popup && !popup->IsClosed())
            return;

        SetFinished(true);
        m_started = false;
        ForgetClosingCommand();
        DeletePopup();
        if (m_followUp)
            CGUICommandHandler::GetInstance()->AddCommand(m_followUp);
        if (CGUI* root = CGUI::GetInstance())
            root->InvalidateArea();
    } catch (...) {
        SetFinished(true);
        CGUITrace::ReportError("ERROR: ", CTextString("CNavDestroyPopupCmd::Do: An exception happened when trying "
                                                      "todestroy the popup with dialog ID ") +
                                              CTextString(m_dialogNumber) + ".\n");
        // A closing animation removed before its last pass never ends the block it set.
        if (m_closing) {
            ForgetClosingCommand();
            GetGeneralHelper().ExecuteCommand(new CNavUnblockInputCmd());
        }
        // Otherwise a streamed instance would wait for a closing that was never started.
        m_started = false;
    }
}

void CNavDestroyPopupCmd::StartClosing()
{
    const int32_t popupId = GetDialogTable().GetDialogObjectHandle(m_dialogNumber);
    const ui::ObjectId noFocus{};
    // Stored before it is posted, so that the catch block in Do finds it if posting throws. The
    // follow-up is not passed along, because Do posts it only after the popup is deleted.
    m_closing = new CNavCloseAnimatePopupCommand(popupId, m_fadeRectangleId, noFocus, nullptr);
    CGUICommandHandler::GetInstance()->AddCommand(m_closing);
    if (m_destroyKeyboard)
        GetGeneralHelper().ExecuteCommand(new CNavShowHideKeyboardCmd(false));
}

void CNavDestroyPopupCmd::DeletePopup()
{
    // Deleting null does nothing, so a popup that is already gone needs no check. The keyboard is
    // looked up only after the popup's deletion, so one that went with it is not deleted twice.
    delete FindDialog(m_dialogNumber);
    if (m_destroyKeyboard)
        delete FindDialog(ui::DLG_KEYBOARD);
}
