/*
 * Builds the logbook status text from one trip record and puts it on the target's label as four
 * parts on separate lines: the localised heading, the comment, the mileage and the purpose's
 * localised text. Without a record the label keeps what it shows.
 */
#include "app/fillers/logbook_status_filler.h"

#include "app/fillers/status_fillers.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "extcomp/gui/core/gui_text_field.h"

namespace {

constexpr int32_t kTextLogbookStatus = ui::TXT_LOGBOOK_TRIP;
// By purpose index 0 to 7.
constexpr int32_t kPurposeTexts[] = {305, 306, 782, 783, 786, 787, 784, 785};

// Gives an empty text while no localisation handler exists, so the parts around it still appear.
CTextString Localised(int32_t textId)
{
    CGUILocalisationHandler* texts = CGUILocalisationHandler::GetInstance();
    return texts ? texts->GetText(textId) : CTextString();
}

} // namespace

CLogbookStatusFillerCmd::CLogbookStatusFillerCmd(ui::ObjectId targetId,
                                                 std::unique_ptr<IFillerDataSource<LogBookTripData>> formatter)
    : CFillerCmdOf<LogBookTripData>(targetId, std::move(formatter))
{}

int32_t CLogbookStatusFillerCmd::PurposeTextId(int32_t purpose)
{
    constexpr int32_t count = static_cast<int32_t>(sizeof kPurposeTexts / sizeof kPurposeTexts[0]);
    // The texts are not in ascending order: index 3 gives 783, index 4 gives 786 and index 6 gives
    // 784. The count follows the table, so 8 and -1 give 0 and nothing is read past its end.
    return purpose >= 0 && purpose < count ? kPurposeTexts[purpose] : 0;
}

void CLogbookStatusFillerCmd::Do()
{
    RunDo("CLogbookStatusFillerCmd", {.caught = "Caught an exception! \n"}, [&] {
        LogBookTripData trip;
        if (!Source()->GetData(trip))
            return;
        const CTextString text = Localised(kTextLogbookStatus) + "\n" + trip.comment + "\n" + trip.mileage + "\n" +
                                 Localised(PurposeTextId(trip.purpose));
        if (auto* field = dynamic_cast<CGUITextField*>(GetTarget()))
            field->SetLabelText(text);
    });
}

CGUICommand* NewLogbookStatusFillerCmd(ui::ObjectId targetId)
{
    return new CLogbookStatusFillerCmd(targetId,
                                       std::make_unique<CFormatterSource<CLogBookTripFormatter, LogBookTripData>>(
                                           std::make_unique<CLogBookTripFormatter>()));
}
