/*
 * Turns batches of list entries into buttons of a popup's scrollable list. Do reads records until
 * the source runs dry or the end record comes, and hands each real entry to CreateScrollListEntry,
 * which copies a template button and gives it to the list. The deletion watch set in the
 * constructor clears the popup and the reporting command together; the next Do then finds the mark
 * and calls EndSubscription in place of filling. Exceptions are caught in Do, so a bad entry ends
 * the batch.
 */
#include "app/fillers/list_box_filler_cmd.h"

#include "app/controls/generic_button.h"
#include "app/controls/scrollable_list.h"
#include "app/fillers/list_formatter_source.h"
#include "app/fillers/user_action_reporting_command.h"
#include "appcore/app_services.h"
#include "appcore/nav_event_hub.h"
#include "base/service_slot.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

// Reports the text and hands the exception back for the caller to throw, so that the end of the
// path is visible at the call.
CGUIException Report(const char* text)
{
    return CGUITrace::ReportError("ERROR: ", text);
}

} // namespace

CListBoxFillerCmd::CListBoxFillerCmd(CGUICompositeObject* popup, std::unique_ptr<BaseComplexListFormatter> formatter,
                                     CListBoxEntryReportingCommand* reportingCommand)
    : CFillerCmdOf<CListEntryData>(ui::ObjectId{}, CListFormatterSource::Wrap(std::move(formatter))), m_popup(popup),
      m_reportingCommand(reportingCommand)
{
    if (CGUIEventHandler* handler = CGUIEventHandler::GetInstance())
        handler->AddDeletionWatcher(this);
}

CListBoxFillerCmd::~CListBoxFillerCmd()
{
    // Without this the handler would go on telling a destroyed filler about deletions.
    if (CGUIEventHandler* handler = CGUIEventHandler::GetInstance())
        handler->RemoveDeletionWatcher(this);
}

void CListBoxFillerCmd::OnObjectDeleted(CGUIObject* object)
{
    // Told while the popup is being deleted, so the address still names it.
    if (!m_popup || object != m_popup)
        return;
    m_popup = nullptr;
    // The reporting command went with the popup's button.
    m_reportingCommand = nullptr;
    // Kept apart from the null popup: a filler built with a null popup reports an error in Do,
    // while one whose popup was deleted ends quietly.
    m_popupDeleted = true;
}

void CListBoxFillerCmd::EndSubscription()
{
    // The models first: once none lists the filler, no search posts it again.
    if (std::shared_ptr<ISearchListenerRelease> searches = ServiceSlot<ISearchListenerRelease>::Get())
        searches->ReleaseListener(this);
    // The hub hands a command it held to the command handler's RemoveCommand.
    std::shared_ptr<CNavEventHub> hub = CNavEventHub::Instance();
    // A true result means the hub has already passed the filler to RemoveCommand, so the call
    // below must not follow. The filler may be gone by then, which is why no member is touched
    // after this.
    if (hub && hub->UnsubscribeCommand(HubEvent::Every, this))
        return;
    if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
        handler->RemoveCommand(this);
}

void CListBoxFillerCmd::Do()
{
    try {
        if (m_popupDeleted) {
            // The return follows at once, since no member may be used after the subscription has
            // ended.
            EndSubscription();
            return;
        }
        CNavScrollableList* list =
            m_popup ? dynamic_cast<CNavScrollableList*>(m_popup->GetObjectByIndex(kListIndex)) : nullptr;
        if (!list)
            throw Report("CListBoxFillerCmd::Do: Did not find GUIScrollableList object.\n");
        CListEntryData entry;
        for (;;) {
            bool got = false;
            try {
                got = Source() && Source()->GetData(entry);
            } catch (...) {
                throw Report("CListBoxFillerCmd::Do: Caught an exception while executing "
                             "BaseComplexListFormatter::GetData.\n");
            }
            // Running dry without an end record leaves the list marked as pending; the next batch
            // goes on from there.
            if (!got)
                break;
            // Handled before the end check, so a record that is both first and end (an empty
            // result) clears the old entries and then closes the list.
            if (entry.first) {
                list->RemoveAllEntries();
                list->SetMoreEntriesPending(true);
            }
            if (entry.handle == 0) {
                list->SetMoreEntriesPending(false);
                list->UpdateDownButton();
                break;
            }
            CreateScrollListEntry(list, entry);
            // The prototype also takes the latest handle, but after the button's copy was made, so
            // the copies keep their own.
            if (m_reportingCommand)
                m_reportingCommand->SetEntry(entry.handle, false);
        }
        list->InvalidateArea();
    } catch (...) {
        // Entries added before the failure stay in the list.
        ReportCaught("CListBoxFillerCmd::Do: Caught an exception.\n");
    }
}

void CListBoxFillerCmd::CreateScrollListEntry(CNavScrollableList* list, const CListEntryData& entry)
{
    try {
        if (!list)
            throw Report("CListBoxFillerCmd::CreateScrollListEntry: Did not find GUIScrollableList object.\n");
        auto* templates =
            m_popup ? dynamic_cast<CGUICompositeObject*>(m_popup->GetObjectByIndex(kTemplatesIndex)) : nullptr;
        if (!templates)
            throw Report("CListBoxFillerCmd::CreateScrollListEntry: Cannot find the entry templates group. Internal "
                         "error.\n");
        // The record's pointer field is the entry's background image.
        if (entry.pointer)
            throw Report("CListBoxFillerCmd::CreateScrollListEntry: Background image is initialized. This violates "
                         "the interface conventions.\n");
        if (entry.thirdText.GetLength() != 0)
            throw Report("CListBoxFillerCmd::CreateScrollListEntry: Third string is non-empty. This violates the "
                         "interface conventions.\n");
        if (entry.upperText.GetLength() == 0)
            throw Report("CListBoxFillerCmd::CreateScrollListEntry: The combination of upper and lower string that "
                         "was passed violates the interface conventions.\n");
        // An entry with icon 12 and an empty lower text takes kOneLineIcon, index 0; one without
        // an icon but with both texts takes kTwoLines, index 3.
        const bool twoLines = entry.lowerText.GetLength() != 0;
        const uint32_t index =
            entry.icon != 0 ? (twoLines ? kTwoLinesIcon : kOneLineIcon) : (twoLines ? kTwoLines : kOneLine);
        auto* templ = dynamic_cast<CNavGenericButton*>(templates->GetObjectByIndex(index));
        if (!templ)
            throw Report("CListBoxFillerCmd::CreateScrollListEntry: Cannot find the entry template. Internal "
                         "error.\n");
        // The copy lies in the templates group until the list takes it: deleted there if
        // anything fails before.
        auto* button = new CNavGenericButton(*templ);
        try {
            button->SetInvisible(false);
            if (m_reportingCommand) {
                // Each button gets a command of its own, so it carries its own entry's handle and
                // not the one added last.
                auto* command = new CListBoxEntryReportingCommand(*m_reportingCommand);
                command->SetEntry(entry.handle, true);
                button->SetCommand(command);
            }
            button->SetLabelText(entry.upperText);
            button->SetSecondLabelText(entry.lowerText);
            if (entry.icon != 0)
                button->SetImages(entry.icon, entry.icon, entry.icon, entry.icon, entry.icon);
            list->AddEntry(button, -1);
        } catch (...) {
            delete button;
            throw;
        }
    } catch (...) {
        // Whatever went wrong, the caller sees this one exception; a broken convention was already
        // reported with its specific text when it was thrown above.
        throw Report("CListBoxFillerCmd::CreateScrollListEntry: Caught an exception while creating a list box "
                     "entry.\n");
    }
}
