#include "app/fillers/gps_dialog_filler_cmd.h"

#include "app/general_helper.h"
#include "extcomp/gui/core/gui_object.h"
#include "extcomp/gui/core/gui_text_field.h"

namespace {

// The record's texts that the popup shows, with their objects; the local time of the fix
// is not shown.
struct TextSlot {
    int32_t objectId;
    CTextString GPSInfoData::*text;
};
constexpr TextSlot kTextSlots[] = {
    {369, &GPSInfoData::positionTime}, {375, &GPSInfoData::longitude}, {371, &GPSInfoData::latitude},
    {367, &GPSInfoData::altitude},     {368, &GPSInfoData::heading},   {376, &GPSInfoData::satellites},
    {370, &GPSInfoData::dilution},     {377, &GPSInfoData::speed},
};

// A missing text object of the popup is skipped.
void SetLabel(CGUIObject& popup, int32_t objectId, const CTextString& text)
{
    if (auto* field = dynamic_cast<CGUITextField*>(popup.GetObjectByID(objectId)))
        field->SetLabelText(text);
}

} // namespace

CGPSDialogFillerCmd::CGPSDialogFillerCmd(ui::ObjectId targetId, std::unique_ptr<IGPSDialogSource> formatter)
    : CFillerCmdOf<GPSInfoData>(targetId, std::move(formatter)),
      m_dialogSource(dynamic_cast<IGPSDialogSource*>(GetDataSource()))
{}

CGPSDialogFillerCmd::CGPSDialogFillerCmd(ui::ObjectId targetId, std::unique_ptr<CGPSInfoFormatter> formatter)
    : CGPSDialogFillerCmd(targetId, formatter ? std::make_unique<CGPSDialogFormatterSource>(std::move(formatter))
                                              : std::unique_ptr<IGPSDialogSource>())
{}

void CGPSDialogFillerCmd::Do()
{
    RunDo("CGPSDialogFillerCmd", {.needs = DoFrame::kNothing}, [&] {
        if (!m_dialogSource || !GetTarget())
            return;
        CGUIObject& popup = *GetTarget();
        GPSInfoData record;
        if (!m_dialogSource->GetData(record))
            return;
        for (const TextSlot& slot : kTextSlots)
            SetLabel(popup, slot.objectId, record.*slot.text);

        // A short list leaves the lines below it empty: repeating its last line there showed
        // a position's only line, its street, three times.
        const uint32_t lines = m_dialogSource->GetAddressLineCount();
        auto next = record.address.GetFirst();
        for (uint32_t i = 0; i < 3; ++i) {
            const bool shown = i == 2 ? lines == 3 : lines > i;
            if (!shown)
                break;
            CTextString line;
            if (next.IsValid()) {
                line = *next;
                ++next;
            }
            SetLabel(popup, kAddressLineIds[i], line);
        }

        // The formatter flags a position without an address as one that cannot be saved.
        CGUIObject* save = GetGeneralHelper().GetAndCheckObjectByID(&popup, kSavePositionButtonId,
                                                                    CTextString("save position button"));
        save->SetGrayedOut(record.noAddress != 0);
        popup.InvalidateArea();
    });
}
