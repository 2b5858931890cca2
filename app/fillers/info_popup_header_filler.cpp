/*
 * Drains the queued page records in one run, feeding the cyclic control and, for search result
 * pages, swapping the popup's buttons. The end record marks the list as complete; after the loop a
 * flagged start entry is selected. The switch count outlives a run, so the buttons are swapped a
 * single time however many batches arrive.
 */
#include "app/fillers/info_popup_header_filler.h"

#include "app/controls/horizontal_cyclic_control.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

// A page of the search result handles: the popup then selects a result.
constexpr int32_t kSearchResultPages = 2;

// Turns a missing button into a reported exception, so callers can use the result unchecked.
CGUIObject* FindButton(CGUIObject& popup, int32_t id, const char* missing)
{
    CGUIObject* button = popup.GetObjectByID(id);
    if (!button)
        throw CGUITrace::ReportError("ERROR: ", CTextString(missing));
    return button;
}

} // namespace

CInfoPopupHeaderFillerCmd::CInfoPopupHeaderFillerCmd(int32_t headerKind, ui::ObjectId targetId,
                                                     std::unique_ptr<IFillerDataSource<InfoPageData>> formatter)
    : CFillerCmdOf<InfoPageData>(targetId, std::move(formatter)), m_headerKind(headerKind), m_parentId(targetId)
{}

void CInfoPopupHeaderFillerCmd::Do()
{
    RunDo("CInfoPopupHeaderFillerCmd", {.needs = DoFrame::kNothing, .caught = "An exception occurred.\n"}, [&] {
        CGUI* root = CGUI::GetInstance();
        // A missing parent ends the run quietly; a parent whose popup cannot be found is an error.
        if (!root || !Source() || m_parentId == 0 || !root->GetObjectByID(m_parentId))
            return;
        CGUIObject* popup = root->GetObjectByID(kPopupId);
        if (!popup)
            throw CGUITrace::ReportError("ERROR: ", "CInfoPopupHeaderFillerCmd::Do: Pointer to popup is NULL.\n");
        m_cyclic = dynamic_cast<CNavHorizontalCyclicControl*>(popup->GetObjectByID(kCyclicControlId));

        bool selectedAdded = false;
        InfoPageData record;
        while (Source()->GetData(record)) {
            // Tested before the end check, so a closing record of this kind switches the buttons
            // too. The count goes up after the switch has succeeded: if a button is missing, it
            // stays 0 and a later run tries again.
            if (record.pageKind == kSearchResultPages) {
                // A second switch would look for the close button that the first one deleted, and
                // throw.
                if (m_switchCount == 0)
                    SwitchToCancelAndSelect(*popup);
                ++m_switchCount;
            }
            if (record.first && m_cyclic)
                m_cyclic->ClearEntries();
            if (record.pageHandle == 0) {
                if (m_cyclic)
                    m_cyclic->SetEndOfList(true);
                break;
            }
            if (m_cyclic) {
                m_cyclic->AddEntry(record.subtitle, record.pageText, record.pageHandle, record.pageNumber,
                                   record.picture, record.start != 0, true);
                selectedAdded = selectedAdded || record.start != 0;
            }
        }
        // Selecting waits until the batch is read, and takes the first preselected entry if
        // several are flagged.
        if (selectedAdded && m_cyclic) {
            for (const CNavHorizontalCyclicControl::Entry& entry : m_cyclic->GetEntries()) {
                if (!entry.preselect)
                    continue;
                m_cyclic->SelectEntry(entry.resultHandle, entry.subId);
                break;
            }
        }
    });
}

void CInfoPopupHeaderFillerCmd::SwitchToCancelAndSelect(CGUIObject& popup)
{
    // All three are looked up before anything changes: a popup without one keeps its buttons.
    CGUIObject* close =
        FindButton(popup, kCloseButtonId, "CInfoPopupHeaderFillerCmd::Do: Pointer to 'close' button is NULL.\n");
    CGUIObject* cancel =
        FindButton(popup, kCancelButtonId, "CInfoPopupHeaderFillerCmd::Do: Pointer to 'cancel' button is NULL.\n");
    CGUIObject* select =
        FindButton(popup, kSelectButtonId, "CInfoPopupHeaderFillerCmd::Do: Pointer to 'select' button is NULL.\n");
    // The event handler forgets a deleted focused or pressed object.
    delete close;
    cancel->SetInvisible(false);
    select->SetInvisible(false);
}
