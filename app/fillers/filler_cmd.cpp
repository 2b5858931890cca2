/*
 * Finds a filler's target in the current dialog at the start of each run and decides whether the
 * filler stays registered. The base Do leaves the target and the error flag for the derived body
 * that RunDo calls next; CheckedParent reads that target, so it belongs after the base Do. The
 * other helpers build failure texts and send them to the trace.
 */
#include "app/fillers/filler_cmd.h"

#include "appcore/nav_event_hub.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

// On the root: id 0 finds nothing; no root, nothing.
CGUIObject* FindObject(int32_t id)
{
    CGUI* root = CGUI::GetInstance();
    return root && id != 0 ? root->GetObjectByID(id) : nullptr;
}

} // namespace

CFillerCmd::CFillerCmd(ui::ObjectId targetId, std::unique_ptr<CFillerDataSource> formatter)
    : CGUICommand(0), m_formatter(std::move(formatter)), m_targetId(targetId)
{}

CFillerCmd::~CFillerCmd() = default;

IResultListener* CFillerCmd::GetFormatter()
{
    // Asks the source's dynamic type; without a source the cast of null gives null as well.
    return dynamic_cast<IResultListener*>(m_formatter.get());
}

void CFillerCmd::Do()
{
    m_target = FindObject(m_targetId);
    if (CGUIObject* exitButton = FindObject(kExitButtonId)) {
        exitButton->SetGrayedOut(true);
        exitButton->SetPassive(true);
    }
    if (!m_target)
        m_error = true;
    // A persistent filler with a target takes neither branch and stays registered; a one-shot
    // filler leaves after this run even when its target was missing.
    if (m_error && m_persistent) {
        // The hub takes it out of every kind and hands it to the handler's RemoveCommand.
        if (std::shared_ptr<CNavEventHub> hub = CNavEventHub::Instance())
            hub->UnsubscribeCommand(HubEvent::Every, this);
    } else if (!m_persistent) {
        // Deleted by the handler once this Do has returned.
        if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
            handler->RemoveCommand(this);
    }
}

CGUICompositeObject* CFillerCmd::CheckedParent(const char* className) const
{
    CGUICompositeObject* parent = m_target ? m_target->GetParent() : nullptr;
    if (!parent)
        throw CGUITrace::ReportError("ERROR: ", CTextString(className) + "::Do: The parent pointer is NULL.\n");
    return parent;
}

CTextString CFillerCmd::GetDataFailureText(const char* className, const char* formatterName)
{
    return CTextString(className) + "::Do: Caught an exception while executing " + formatterName + "::GetData.\n";
}

CTextString CFillerCmd::CaughtText(const char* className)
{
    return CTextString(className) + "::Do: Caught an exception.\n";
}

void CFillerCmd::ReportCaught(const CTextString& text)
{
    // Cleared first, so that GetTarget no longer hands out an object whose filling broke off
    // halfway.
    m_target = nullptr;
    ReportFailure(text);
}

void CFillerCmd::ReportFailure(const CTextString& text)
{
    CGUITrace::ReportError("ERROR: ", text);
}
