/*
 * Turns a button press into one scroll call on a list or a page view. Both commands hold an object
 * id and a number, set by constructor or stream, and look the object up again on every run, so no
 * pointer to a control is kept between runs. A missing object or one of another class is thrown as
 * an error that the catch in the same Do ends, so nothing is scrolled then.
 */
#include "app/commands/scroll_commands.h"

#include "app/commands/kept_object.h"
#include "app/controls/page_view.h"
#include "app/controls/scrollable_list.h"
#include "appcore/ui_ids.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_trace.h"

CNavScrollCmd::CNavScrollCmd() : CGUICommand(0) {}

CNavScrollCmd::CNavScrollCmd(ui::ObjectId listId, int32_t type) : CGUICommand(0), m_listId(listId), m_type(type) {}

void CNavScrollCmd::ReadFromStream()
{
    CGUIFactory::ReadClassVersion("CNavScrollCmd");
    m_listId = ui::ReadObjectId("ListID");
    m_type = CurrentStreamReader->ReadInt("ScrollType");
}

void CNavScrollCmd::Do()
{
    try {
        auto* list = dynamic_cast<CNavScrollableList*>(FindRootObject(m_listId));
        if (!list)
            throw CGUITrace::ReportError("ERROR: ", "CNavScrollCmd::Do: Did not find the scrollable list.\n");
        const bool page = m_type == kPageBack || m_type == kPageForward;
        // The step is the list's page size at the time of the run: with 6 entries per page, type 2
        // calls ScrollUp(6) and type 0 ScrollUp(1).
        const int32_t steps = page ? static_cast<int32_t>(list->GetEntriesPerPage()) : 1;
        // The list itself refuses to scroll past either end.
        if (m_type == kEntryBack || m_type == kPageBack)
            list->ScrollUp(steps);
        else
            list->ScrollDown(steps);
        list->UpdatePageIndicator();
    } catch (...) {
        CGUITrace::ReportError("ERROR: ", "CNavScrollCmd::Do: Caught an exception.\n");
    }
}

CNavScrollPageViewCmd::CNavScrollPageViewCmd() : CGUICommand(0) {}

CNavScrollPageViewCmd::CNavScrollPageViewCmd(ui::ObjectId pageViewId, int32_t direction)
    : CGUICommand(0), m_pageViewId(pageViewId), m_direction(direction)
{}

void CNavScrollPageViewCmd::ReadFromStream()
{
    CGUIFactory::ReadClassVersion("CNavScrollPageViewCmd");
    m_pageViewId = ui::ReadObjectId("PageViewID");
    m_direction = CurrentStreamReader->ReadInt("Direction");
}

void CNavScrollPageViewCmd::Do()
{
    try {
        auto* view = dynamic_cast<CNavPageView*>(FindRootObject(m_pageViewId));
        // The cast also yields null for an object of another class, so one test covers both
        // failures.
        if (!view)
            throw CGUITrace::ReportError("ERROR: ", "CNavScrollPageViewCmd::Do: Did not find the page view.\n");
        if (m_direction == 0)
            view->PreviousPage();
        else
            view->NextPage();
    } catch (...) {
        CGUITrace::ReportError("ERROR: ", "CNavScrollPageViewCmd::Do: Caught an exception.\n");
    }
}
