/*
 * Carries a requester button's click to the commands that act on it. Report hands the chosen
 * answer to the destructor command and then posts the close animation; the list box variant adds
 * the entry's handle and stops the search.
 */
#include "app/fillers/user_action_reporting_command.h"

#include "appcore/list_choice_command.h"
#include "appcore/post_command.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navmgmt/search/search_control_cmds.h"

namespace {

using appcore::Post;

} // namespace

CUserActionReportingCommand::CUserActionReportingCommand(IDestructorCommand* destructor, CGUICommand* reported,
                                                         CGUICommand* closeAnimation)
    : CGUICommand(0), m_reported(reported), m_destructor(destructor), m_closeAnimation(closeAnimation)
{}

void CUserActionReportingCommand::Report()
{
    // Set before the animation is posted, so the choice is already known when the popup closes.
    if (m_destructor)
        m_destructor->SetChosenCommand(m_reported);
    Post(m_closeAnimation);
}

void CUserActionReportingCommand::Do()
{
    try {
        Report();
    } catch (...) {
        CGUITrace::ReportError("ERROR: ", "CUserActionReportingCommand::Do: An exception was caught. The command "
                                          "failed.\n");
    }
}

CListBoxEntryReportingCommand::CListBoxEntryReportingCommand(CListChoiceCommand* answer)
    : CUserActionReportingCommand(nullptr, answer, nullptr), m_answer(answer)
{}

// Goes through the ordinary base constructor, so the copy shares the prototype's commands without
// owning them.
CListBoxEntryReportingCommand::CListBoxEntryReportingCommand(const CListBoxEntryReportingCommand& prototype)
    : CUserActionReportingCommand(prototype.GetDestructorCommand(), prototype.GetReportedCommand(),
                                  prototype.GetCloseAnimationCommand()),
      m_answer(prototype.m_answer), m_handle(prototype.m_handle), m_chosen(prototype.m_chosen)
{}

void CListBoxEntryReportingCommand::Do()
{
    try {
        // Report is called instead of the base Do, whose catch would swallow a failure and let the
        // steps below run anyway.
        Report();
        // The handle goes over as the answer's value: a result handle's 32 bits unchanged.
        if (m_answer)
            m_answer->SetChoice(static_cast<int32_t>(m_handle), m_chosen);
        Post(new NavigationManagement::CStopCurSearchCmd());
    } catch (...) {
        CGUITrace::ReportError("ERROR: ", "CListBoxEntryReportingCommand::Do: An exception was caught. The "
                                          "command failed.\n");
    }
}
