/*
 * Turns queued add-on entries into buttons of a popup's scrollable list. Do() reads entries from
 * its source one at a time and hands each to AddEntry, which copies the template button, sets the
 * copy up and appends it to the list. EntryCommand supplies the button's command, with the
 * activation passed into the command that closes the popup. A failure in either helper travels as
 * an exception to the RunDo frame around the loop.
 */
#include "app/fillers/add_ons_popup_filler.h"

#include "app/builders.h"
#include "app/controls/generic_button.h"
#include "app/controls/scrollable_list.h"
#include "app/fillers/list_formatter_source.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navmgmt/route/route_cmds.h"
#include "navmgmt/search/add_on_list_model.h"

namespace {

CGUIException Report(const char* text)
{
    return CGUITrace::ReportError("ERROR: ", CTextString(text));
}

// The popup's closing, then the add-on's activation.
CGUICommand* EntryCommand(int32_t addOnId)
{
    // Created first because the closing command takes it as an argument; until that builder
    // returns, this function has to clean it up.
    CGUICommand* activate = new CSetCommandPluginCmd(addOnId);
    try {
        const bool destroyKeyboard = false;
        return GetAppBuilders().navDestroyPopupCmd(CAddOnsPopupFillerCmd::kPopupDialog,
                                                   CAddOnsPopupFillerCmd::kFadeRectangleId, destroyKeyboard, activate);
    } catch (...) {
        // Registered but never handed over: it would stay with the handler for good.
        if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
            handler->RemoveCommand(activate);
        throw;
    }
}

} // namespace

CAddOnsPopupFillerCmd::CAddOnsPopupFillerCmd(ui::ObjectId targetId,
                                             std::unique_ptr<IFillerDataSource<CListEntryData>> formatter)
    : CFillerCmdOf<CListEntryData>(targetId, std::move(formatter))
{}

CAddOnsPopupFillerCmd::CAddOnsPopupFillerCmd(ui::ObjectId targetId, std::unique_ptr<CAddOnListFormatter> formatter)
    : CAddOnsPopupFillerCmd(targetId, CListFormatterSource::Wrap(std::move(formatter)))
{}

void CAddOnsPopupFillerCmd::Do()
{
    RunDo("CAddOnsPopupFillerCmd", {.caught = "An exception occurred.\n", .finishOnCatch = true}, [&] {
        auto* popup = dynamic_cast<CGUICompositeObject*>(GetTarget());
        CListEntryData entry;
        while (Source()->GetData(entry)) {
            // Tested inside the loop, so a run whose source is empty reports nothing even when the
            // popup or its list is missing.
            if (!popup || !dynamic_cast<CNavScrollableList*>(popup->GetObjectByID(kListId)))
                throw Report("CAddOnsPopupFillerCmd::Do: The scrollable list pointer is NULL.\n");
            // Stops reading here, so whatever the source holds behind this entry is left for a
            // later run.
            if (entry.handle == 0)
                break;
            AddEntry(*popup, entry);
        }
    });
}

void CAddOnsPopupFillerCmd::AddEntry(CGUICompositeObject& popup, const CListEntryData& entry)
{
    auto* list = dynamic_cast<CNavScrollableList*>(popup.GetObjectByID(kListId));
    auto* templ = dynamic_cast<CNavGenericButton*>(popup.GetObjectByID(kTemplateId));
    // Both lookups are checked before the copy is made, so this throw has nothing to free.
    if (!list || !templ)
        throw Report("CAddOnsPopupFillerCmd::Do: The entry could not be created.\n");
    // The copy lies beside its template until the list takes it: deleted if anything fails before.
    auto* button = new CNavGenericButton(*templ);
    try {
        button->SetID(0);
        button->SetInvisible(false);
        button->SetLabelText(entry.upperText);
        button->SetCommand(EntryCommand(static_cast<int32_t>(entry.handle)));
        const int32_t icon = entry.icon;
        if (icon != 0)
            button->SetImages(icon, icon, icon, icon, icon);
        list->AddEntry(button, -1);
    } catch (...) {
        delete button;
        // Rethrown to leave the loop in Do(): the entries behind this one are not read in this
        // run.
        throw;
    }
}
