/*
 * Lets a confirm button start a result check and a back button undo one search stage at a time.
 * The commands passed in or loaded from the stream are kept as plain pointers; Do posts them or
 * passes them on, and only the destructors take them out of the command handler. The back command
 * finds its lists by id when Do first needs them and reuses those pointers later, so it must not
 * run once the lists are gone.
 */
#include "app/commands/search_dialog_commands.h"

#include "app/controls/complex_list.h"
#include "app/general_helper.h"
#include "appcore/post_command.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navmgmt/route/route_calculation_cmds.h"

namespace {

// Accepts version 1 and anything lower; 2 throws here, before the caller has read another field or
// stored a command.
void ReadVersion(const char* className)
{
    const int32_t version = CurrentStreamReader->ReadInt("ClassVersion");
    if (version > 1)
        throw CGUITrace::ReportError("ERROR: ", CTextString(className) +
                                                    "::ReadFromStream: Incompatible class version! Current version "
                                                    "is 1, read version is " +
                                                    CTextString(version) + ".\n");
}

void Remove(CGUICommand* command)
{
    if (!command)
        return;
    if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
        handler->RemoveCommand(command);
}

using appcore::Post;

} // namespace

CNavValidateIntermediateSearchResultStreamableCmd::CNavValidateIntermediateSearchResultStreamableCmd() : CGUICommand(0)
{}

CNavValidateIntermediateSearchResultStreamableCmd::CNavValidateIntermediateSearchResultStreamableCmd(
    CGUICommand* valid, CGUICommand* invalid)
    : CGUICommand(0), m_valid(valid), m_invalid(invalid)
{}

CNavValidateIntermediateSearchResultStreamableCmd::~CNavValidateIntermediateSearchResultStreamableCmd()
{
    Remove(m_valid);
    Remove(m_invalid);
}

void CNavValidateIntermediateSearchResultStreamableCmd::ReadFromStream()
{
    ReadVersion("CNavValidateIntermediateSearchResultStreamableCmd");
    // Kept as each is read, so a failure on the second still removes the first.
    m_valid = CGUIFactory::Current().LoadCommandFromStream();
    m_invalid = CGUIFactory::Current().LoadCommandFromStream();
}

void CNavValidateIntermediateSearchResultStreamableCmd::Do()
{
    try {
        // A fresh check is built for each run while both pointers stay set, so the destructor
        // still removes the commands however often the button was used.
        Post(new CValidateIntermediateSearchResultCmd(m_valid, m_invalid, true));
    } catch (...) {
        SetFinished(true);
        CGUITrace::ReportError("ERROR: ", "CNavValidateIntermediateSearchResultStreamableCmd::Do: An exception "
                                          "happens when trying to executing CValidateIntermediateSearchResultCmd "
                                          "of NavigationManagement.\n");
    }
}

CNavSearchDialogBackButtonCmd::CNavSearchDialogBackButtonCmd() : CGUICommand(0) {}

CNavSearchDialogBackButtonCmd::CNavSearchDialogBackButtonCmd(int32_t list1, int32_t list2, int32_t list3, int32_t list4,
                                                             CGUICommand* followUp)
    : CGUICommand(0), m_listIds{list1, list2, list3, list4}, m_followUp(followUp)
{}

CNavSearchDialogBackButtonCmd::~CNavSearchDialogBackButtonCmd()
{
    Remove(m_followUp);
}

void CNavSearchDialogBackButtonCmd::ReadFromStream()
{
    ReadVersion("CNavSearchDialogBackButtonCmd");
    static const char* const kTags[kListCount] = {"ListID1", "ListID2", "ListID3", "ListID4"};
    // Tag i fills slot i, so ListID1 lands in m_listIds[0]; the slot order is also the order in
    // which Do looks for a list to clear.
    for (size_t i = 0; i < m_listIds.size(); ++i)
        m_listIds[i] = CurrentStreamReader->ReadInt(kTags[i]);
    m_followUp = CGUIFactory::Current().LoadCommandFromStream();
}

void CNavSearchDialogBackButtonCmd::Do()
{
    try {
        for (size_t i = 0; i < m_lists.size(); ++i) {
            // Looked up only when the loop gets here: with ids {10, 0, 12, 0} and list 10
            // expanded, the run returns before 12 is looked up, so a wrong third id is reported
            // only on a later run. Id 0 leaves the slot null, which the next test skips.
            if (m_listIds[i] != 0 && !m_lists[i]) {
                CGeneralHelper helper;
                CGUIObject* object = helper.GetAndCheckObjectByID(CGUI::GetInstance(), m_listIds[i],
                                                                  "complex list #" + CTextString(static_cast<int>(i)));
                m_lists[i] = dynamic_cast<CNavComplexList*>(object);
                if (!m_lists[i])
                    throw CGUITrace::ReportError("ERROR: ", "CNavSearchDialogBackButtonCmd::Do: The object with ID " +
                                                                CTextString(m_listIds[i]) + " is no complex list.\n");
            }
            // One list per run: with the first and third expanded, this press clears the first and
            // returns, and the follow-up waits for a press that finds none expanded.
            if (m_lists[i] && m_lists[i]->IsExpanded()) {
                m_lists[i]->ClearList(true);
                return;
            }
        }
        Post(m_followUp);
    } catch (...) {
        CGUITrace::ReportError("ERROR: ", "CNavSearchDialogBackButtonCmd::Do: Caught an exception.\n");
    }
}
