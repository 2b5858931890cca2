/*
 * Fills two popups over the map: the block dialog's distance buttons and the target action popup.
 * Thin adapters turn the formatters into the record sources that the filler base expects. Each Do
 * checks target and source itself, fetches a record, leaves quietly if there is none, and then
 * writes labels into buttons found by ID. The block dialog also hands its values to the map
 * interface, and the target action filler opens its popup before it fills the field.
 */
#include "app/fillers/map_popup_fillers.h"

#include "app/builders.h"
#include "app/controls/generic_button.h"
#include "app/dialog_table.h"
#include "app/general_helper.h"
#include "app/mapscreen/lib_map_interface.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

// Bridges two signatures: the formatter fills a bare array of entries, the filler base asks for a
// record. Only the array inside the record is passed on.
class CBlockDistanceSource : public IFillerDataSource<BlockDistanceRecord> {
public:
    explicit CBlockDistanceSource(std::unique_ptr<CBlockingDistanceFormatter> formatter)
        : m_formatter(std::move(formatter))
    {}
    bool GetData(BlockDistanceRecord& record) override { return m_formatter->GetData(record.entries); }

private:
    std::unique_ptr<CBlockingDistanceFormatter> m_formatter;
};

// Null stays null. An adapter around a null formatter would pass the source check in Do and then
// fail inside GetData.
std::unique_ptr<IFillerDataSource<BlockDistanceRecord>> Wrap(std::unique_ptr<CBlockingDistanceFormatter> formatter)
{
    if (!formatter)
        return nullptr;
    return std::make_unique<CBlockDistanceSource>(std::move(formatter));
}

class CTargetActionSource : public IFillerDataSource<TargetActionData> {
public:
    explicit CTargetActionSource(std::unique_ptr<CTargetActionDlgFormatter> formatter)
        : m_formatter(std::move(formatter))
    {}
    bool GetData(TargetActionData& record) override { return m_formatter->GetData(record); }

private:
    std::unique_ptr<CTargetActionDlgFormatter> m_formatter;
};

// The caller has to throw the returned exception.
CGUIException Report(const char* text)
{
    return CGUITrace::ReportError("ERROR: ", CTextString(text));
}

} // namespace

CBlockDlgFillerCmd::CBlockDlgFillerCmd(ui::ObjectId targetId,
                                       std::unique_ptr<IFillerDataSource<BlockDistanceRecord>> formatter)
    : CFillerCmdOf<BlockDistanceRecord>(targetId, std::move(formatter))
{}

CBlockDlgFillerCmd::CBlockDlgFillerCmd(ui::ObjectId targetId, std::unique_ptr<CBlockingDistanceFormatter> formatter)
    : CBlockDlgFillerCmd(targetId, Wrap(std::move(formatter)))
{}

void CBlockDlgFillerCmd::Do()
{
    // Asks RunDo for no checks of its own, so that the lambda can test target and source and
    // report its own text.
    RunDo("CBlockDlgFillerCmd", {.needs = DoFrame::kNothing}, [&] {
        if (!GetTarget() || !Source())
            throw Report("CBlockDlgFillerCmd::Do: block dialog point is NULL or formatter is NULL.\n");
        BlockDistanceRecord record;
        if (!Source()->GetData(record))
            return;
        auto* dialog = dynamic_cast<CGUICompositeObject*>(GetTarget());
        if (!dialog)
            throw Report("CBlockDlgFillerCmd::Do: Block dialog is not a composite object.\n");
        // Entries 1 to 5, then entry 0, as the dialog has always set them.
        for (uint32_t index : {1u, 2u, 3u, 4u, 5u, 0u}) {
            // The index ties three things together: the record entry, the button and the block
            // meter's slot. Index 0 belongs to button 198, index 2 to 200 and index 5 to 203, so
            // the button IDs must stay consecutive.
            const BlockingDistanceEntry& entry = record.entries[index];
            auto* button =
                dynamic_cast<CGUIButton*>(dialog->GetObjectByID(kFirstButtonId + static_cast<int32_t>(index)));
            // A button can exist without a label object; then only the text is left out.
            if (button && button->GetLabel())
                button->GetLabel()->SetText(entry.text);
            GetNavLibMapInterface().SetBlockMeter(index, entry.value);
        }
        // One redraw after the loop covers all the buttons.
        dialog->InvalidateArea();
    });
}

CTargetActionDlgFillerCmd::CTargetActionDlgFillerCmd(ui::ObjectId targetId,
                                                     std::unique_ptr<IFillerDataSource<TargetActionData>> formatter)
    : CFillerCmdOf<TargetActionData>(targetId, std::move(formatter))
{}

// A null formatter becomes a null source, which Do then reports.
CTargetActionDlgFillerCmd::CTargetActionDlgFillerCmd(ui::ObjectId targetId,
                                                     std::unique_ptr<CTargetActionDlgFormatter> formatter)
    : CTargetActionDlgFillerCmd(targetId,
                                formatter ? std::make_unique<CTargetActionSource>(std::move(formatter)) : nullptr)
{}

void CTargetActionDlgFillerCmd::Do()
{
    RunDo("CTargetActionDlgFillerCmd", {.needs = DoFrame::kNothing}, [&] {
        if (!GetTarget() || !Source())
            throw Report("CTargetActionDlgFillerCmd::Do: The dialog point is NULL or formatter is NULL.\n");
        TargetActionData record;
        if (!Source()->GetData(record))
            return;
        auto* parent = dynamic_cast<CGUICompositeObject*>(GetTarget());
        if (!parent)
            throw Report("CTargetActionDlgFillerCmd::Do: Target action dialog is not a composite object.\n");
        int32_t popup = 0, field = 0;
        // Only the values 1 and 0 choose a popup; with any other value nothing is opened or
        // written.
        if (record.guidanceOff == 1) {
            popup = 197;
            field = 204;
        } else if (record.guidanceOff == 0) {
            popup = 185;
            field = 205;
        } else {
            return;
        }
        CAppBuilders& builders = GetAppBuilders();
        // Given to the opening command below as its follow-up instead of being executed here.
        CGUICommand* opened = builders.navOpenMapPopupAdditionalCommand(2);
        // Runs before the field is looked up, so the popup opens even when the field turns out to
        // be missing.
        GetGeneralHelper().ExecuteCommand(
            builders.navOpenAnimatePopupCommand(popup, ui::OBJ_FADE_RECTANGLE, opened, true));
        // A field missing below the parent is skipped.
        auto* button = dynamic_cast<CNavGenericButton*>(parent->GetObjectByID(field));
        if (!button)
            return;
        button->SetLabelText(record.first);
        // On these screens the three lines stay apart, but only the extended button has a place
        // for the third; a plain generic button shows two.
        if (IsLandscapeScreen() || IsSquareScreen()) {
            button->SetSecondLabelText(record.second);
            if (auto* ext = dynamic_cast<CNavGenericButtonExt*>(button))
                ext->SetThirdLabelText(record.third);
        } else {
            // Joins the lines into one: "Berlin" and "Germany" become "Berlin, Germany".
            button->SetSecondLabelText(record.second + CTextString(", ") + record.third);
        }
    });
}
