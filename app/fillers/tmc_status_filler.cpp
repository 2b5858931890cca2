/*
 * Fills a traffic status popup with frequency, station, reception pictures and two settings
 * controls. Each run finds the controls, reads one record, writes texts and pictures, and reloads
 * the options. It then either builds the two controls from the options or, on later runs, only
 * moves their current entries and updates their grayed state. Options are matched to controls by
 * position: 0 is the station scan, 1 the second control. Both paths skip a control whose option is
 * missing.
 */
#include "app/fillers/tmc_status_filler.h"

#include "app/controls/settings_control.h"
#include "app/fillers/map_mode_filler_builders.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_image.h"
#include "extcomp/gui/core/gui_text_field.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

// Being noreturn, it ends the path: callers use a pointer straight after the null check that leads
// here.
[[noreturn]] void Fail(const char* text)
{
    throw CGUITrace::ReportError("ERROR: ", CTextString(text));
}

// Searches from the GUI root, not from the popup. No GUI, an unknown id and an object of another
// class all give null, which Do turns into one error.
CNavSettingsControl* FindControl(int32_t id)
{
    CGUI* root = CGUI::GetInstance();
    return root ? dynamic_cast<CNavSettingsControl*>(root->GetObjectByID(id)) : nullptr;
}

// Images 501 to 504 by reception 0 to 3.
constexpr int32_t kReceptionImages[4][4] = {
    {514, 521, 519, 517},
    {514, 520, 519, 517},
    {514, 520, 518, 517},
    {514, 520, 518, 516},
};

// Option i of the record; null, reported, when the TMC category gives fewer: that control is
// left as it is.
const CSettingsOption* OptionFor(const TmcSettingsData& record, size_t index, int32_t controlId)
{
    // The size test must come first, as it guards the access. An empty slot counts as a missing
    // option. The pointer returned is borrowed from the record and must not be kept beyond it.
    const auto& options = record.options.options;
    if (index < options.size() && options[index])
        return options[index].Get();
    (void)CGUITrace::ReportError("ERROR: ", "CTMCStatusPopupFillerCmd::Do: The TMC settings give no option for the "
                                            "settings control " +
                                                CTextString(controlId) + ".\n");
    return nullptr;
}

// Gives null for a missing value, another kind, or a value whose class does not match its kind.
const SingleOptionValue* SingleValueOf(const CSettingsOption& option)
{
    const OptionValues* values = option.GetValue();
    if (!values || values->GetKind() != kOptionSingleValue)
        return nullptr;
    return dynamic_cast<const SingleOptionValue*>(values);
}

// Tests the kind only. A value of the right kind but the wrong class passes here and is caught
// later, when AddSingleEntries finds no single value.
bool IsSingleSelect(const CSettingsOption& option)
{
    const OptionValues* values = option.GetValue();
    return values && values->GetKind() == kOptionSingleValue;
}

// One entry per presentation text, selected at the current index, each of value 0; not
// editable.
void AddSingleEntries(CNavSettingsControl& control, const CSettingsOption& option)
{
    // Nothing here clears earlier entries; Do gets here only while the scan control is in mode 3,
    // and later runs move the index instead. Texts and value are both checked before the first
    // entry is added.
    const OptionTexts* texts = option.GetTexts();
    if (!texts)
        Fail("CSettingsDialogFillerCmd::Do: The pointer to the representation class in the list is NULL.\n");
    const SingleOptionValue* single = SingleValueOf(option);
    if (!single)
        Fail("CSettingsDialogFillerCmd::Do: The pointer to single select entry is NULL.\n");
    const CGUIStringList* list = nullptr;
    if (const auto* plain = dynamic_cast<const OptionTextList*>(texts))
        list = &plain->GetTexts();
    else if (const auto* pictures = dynamic_cast<const OptionPictureTextList*>(texts))
        list = &pictures->GetTexts();
    // Texts of neither class leave the list null: no entries are added, but the control is still
    // set to single selection and updated.
    if (list) {
        uint32_t i = 0;
        // With three texts and index 1 the entries are added as unselected, selected, unselected.
        // An index past the last text selects none of them.
        for (auto it = list->GetFirst(); it.IsValid(); ++it, ++i)
            control.AddEntry(*it, i == single->GetIndex(), 0);
    }
    control.SetMultipleSelection(false);
    control.UpdateEntries();
}

// The option's current index, with the control's write back off around the move; a failed
// move leaves it on again, so later edits still reach the option table.
void MoveToCurrent(CNavSettingsControl& control, const SingleOptionValue& value)
{
    // The destructor runs on normal return as well as on an exception, so write back returns only
    // after UpdateEntries. It is switched on whatever its state was before the call.
    struct WriteBackOff {
        CNavSettingsControl& control;
        ~WriteBackOff() { control.SetWriteBack(true); }
    } off{control};
    control.SetWriteBack(false);
    control.SetCurrentEntry(static_cast<int32_t>(value.GetIndex()));
    control.UpdateEntries();
}

} // namespace

CTMCStatusPopupFillerCmd::CTMCStatusPopupFillerCmd(ui::ObjectId targetId,
                                                   std::unique_ptr<IFillerDataSource<TmcSettingsData>> formatter)
    : CFillerCmdOf<TmcSettingsData>(targetId, std::move(formatter))
{}

// A null formatter becomes a null source, on which Do returns without touching the popup.
CTMCStatusPopupFillerCmd::CTMCStatusPopupFillerCmd(ui::ObjectId targetId,
                                                   std::unique_ptr<CTmcSettingsFormatter> formatter)
    : CTMCStatusPopupFillerCmd(
          targetId,
          formatter ? std::make_unique<CFormatterSource<CTmcSettingsFormatter, TmcSettingsData>>(std::move(formatter))
                    : std::unique_ptr<IFillerDataSource<TmcSettingsData>>())
{}

// A reception outside 0 to 3 leaves the present pictures alone, and an image missing from the
// popup is skipped. Reception 3 sets 514, 520, 518 and 516, in the order of kReceptionImageIds.
void CTMCStatusPopupFillerCmd::ShowReception(CGUIObject& popup, int32_t reception)
{
    if (reception < 0 || reception > 3)
        return;
    for (int i = 0; i < 4; ++i)
        if (auto* image = dynamic_cast<CGUIImage*>(popup.GetObjectByID(kReceptionImageIds[i])))
            image->SetImage(kReceptionImages[reception][i], false);
}

// First fill of both controls: labels, grayed state, entries and option index. The scan option
// must be single select or the run fails; the second may be of another kind and then gets only its
// label and grayed state.
void CTMCStatusPopupFillerCmd::Configure(CNavSettingsControl& scan, CNavSettingsControl& second,
                                         const TmcSettingsData& record)
{
    const CSettingsOption* scanOption = OptionFor(record, 0, kStationScanControlId);
    const CSettingsOption* secondOption = OptionFor(record, 1, kSecondControlId);
    if (scanOption) {
        // Off before the entries are added, so that selecting the current one during the fill is
        // not written back as an edit.
        scan.SetWriteBack(false);
        scan.SetLabel(scanOption->GetId());
        scan.SetGrayedOut(scanOption->GetFlag() != 0);
        if (!IsSingleSelect(*scanOption))
            Fail("CTMCStatusPopupFillerCmd::Do: Wrong type is set for the station scan settings control.\n");
        AddSingleEntries(scan, *scanOption);
        // The same position that OptionFor was asked for above. The two must stay equal, or the
        // control would stand for a different option than the one it shows.
        scan.SetOptionIndex(0);
    }
    if (secondOption) {
        second.SetLabel(secondOption->GetId());
        second.SetGrayedOut(secondOption->GetFlag() != 0);
        if (IsSingleSelect(*secondOption)) {
            AddSingleEntries(second, *secondOption);
            second.SetOptionIndex(1);
        }
    }
    // Comes after the second control has been filled too, not right after the scan control's own
    // entries.
    if (scanOption)
        scan.SetWriteBack(true);
    if (secondOption)
        second.SetWriteBack(true);
}

// For controls that already have their entries: labels and entry texts stay as they are. The
// grayed state follows the flag even when the option holds no single value and the index cannot be
// moved.
void CTMCStatusPopupFillerCmd::Refresh(CNavSettingsControl& scan, CNavSettingsControl& second,
                                       const TmcSettingsData& record)
{
    if (const CSettingsOption* option = OptionFor(record, 0, kStationScanControlId)) {
        if (const SingleOptionValue* value = SingleValueOf(*option))
            MoveToCurrent(scan, *value);
        scan.SetGrayedOut(option->GetFlag() != 0);
    }
    if (const CSettingsOption* option = OptionFor(record, 1, kSecondControlId)) {
        if (const SingleOptionValue* value = SingleValueOf(*option))
            MoveToCurrent(second, *value);
        second.SetGrayedOut(option->GetFlag() != 0);
    }
}

void CTMCStatusPopupFillerCmd::Do()
{
    RunDo("CTMCStatusPopupFillerCmd", {.needs = DoFrame::kNothing}, [&] {
        CGUIObject* popup = GetTarget();
        if (!Source() || !popup)
            return;
        // Both settings controls are required and are looked up before the source is read, so a
        // missing one fails the run with the popup unchanged.
        CNavSettingsControl* scan = FindControl(kStationScanControlId);
        CNavSettingsControl* second = FindControl(kSecondControlId);
        if (!scan || !second)
            Fail("CTMCStatusPopupFillerCmd::Do: One pointer to the TMC settings controls is NULL.\n");

        TmcSettingsData record;
        // A throw from the source is reported with the names of filler and formatter and then
        // passed on; no control has been written by then.
        try {
            // Its answer is not asked: the record holds what the formatter could fill.
            Source()->GetData(record);
        } catch (...) {
            ReportFailure(GetDataFailureText("CTMCStatusPopupFillerCmd", "CTMCStatusDlgFormatter"));
            throw;
        }
        // The table holds references to the record's texts, not copies, so it must not outlive the
        // record.
        const struct {
            int32_t id;
            const CTextString& text;
        } labels[] = {{kFrequencyId, record.frequency}, {kStationId, record.station}};
        // Unlike the settings controls, a text field that is missing or of another class is passed
        // over and the run goes on.
        for (const auto& label : labels)
            if (auto* field = dynamic_cast<CGUITextField*>(popup->GetObjectByID(label.id))) {
                field->SetLabelText(label.text);
                field->InvalidateArea();
            }
        ShowReception(*popup, record.reception);
        // Handed over before either path below touches the controls, so the reloaded options and
        // the entries shown come from the same record.
        CNavSettingsControl::ReloadOptions(record.options);
        // A control not yet configured is in mode 3: the first run on this popup.
        if (scan->GetMode() == 3)
            Configure(*scan, *second, record);
        else
            Refresh(*scan, *second, record);
    });
}
