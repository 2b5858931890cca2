#include "app/fillers/search_dialog_filler_cmd.h"

#include <string>

#include "app/builders.h"
#include "app/controls/complex_list.h"
#include "app/controls/db_text_field.h"
#include "app/controls/generic_button.h"
#include "app/controls/keyboard.h"
#include "app/controls/search_input_field.h"
#include "app/general_helper.h"
#include "appcore/nav_unblock_input_cmd.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_image_button.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navmgmt/search/search_dialog_settings.h"
#include "navmgmt/search/search_item_requester.h"

namespace {

// Label colours of the navigation button's usable looks (0xRRGGBB): normal, highlighted or
// focused, grayed out, pressed.
constexpr uint32_t kNavigationColours[2][4] = {{0x000000, 0x000000, 0xAEB3BA, 0x000000},
                                               {0x505254, 0x505254, 0xAEB3BA, 0x505254}};

void Report(const std::string& text)
{
    CGUITrace::ReportError("ERROR: ", CTextString(text.c_str()));
}

// The generic button's own set where it is one (its icon), else the image button's faces.
void SetImages(CGUIObject* object, const int32_t (&images)[5])
{
    if (auto* generic = dynamic_cast<CNavGenericButton*>(object))
        generic->SetImages(images[0], images[1], images[2], images[3], images[4]);
    else if (auto* button = dynamic_cast<CGUIImageButton*>(object))
        button->SetImages(images[0], images[1], images[2], images[3], images[4]);
}

void SetGrayed(CGUIObject* object, bool grayed)
{
    if (object)
        object->SetGrayedOut(grayed);
}

void Focus(CGUIObject* object)
{
    if (object)
        object->SetFocus();
}

void PostUnblock()
{
    GetGeneralHelper().ExecuteCommand(new CNavUnblockInputCmd);
}

} // namespace

CSearchDialogFillerCmd::CSearchDialogFillerCmd(ui::ObjectId targetId,
                                               std::unique_ptr<CNavSearchItemRequester> formatter,
                                               const SearchDialogIds& ids)
    : CNavSearchDialogFiller(0), m_formatter(std::move(formatter)), m_dialogId(targetId), m_ids(ids)
{}

CSearchDialogFillerCmd::~CSearchDialogFillerCmd() = default;

CGUIObject* CSearchDialogFillerCmd::FindDialog() const
{
    CGUI* root = CGUI::GetInstance();
    return root && m_dialogId != 0 ? root->GetObjectByID(m_dialogId) : nullptr;
}

CGUIObject* CSearchDialogFillerCmd::Required(CGUIObject& dialog, ui::ObjectId id, const char* name)
{
    CGUIObject* object = id != 0 ? dialog.GetObjectByID(id) : nullptr;
    if (!object)
        throw CGUITrace::ReportError("ERROR: ",
                                     CTextString("CSearchDialogFillerCmd::Do: ") + name + " cannot be found.\n");
    return object;
}

CNavComplexList* CSearchDialogFillerCmd::RequiredList(CGUIObject& dialog, ui::ObjectId id, const char* name)
{
    // An object of another class under the list's id is no list either.
    CGUIObject* object = id != 0 ? dialog.GetObjectByID(id) : nullptr;
    auto* list = dynamic_cast<CNavComplexList*>(object);
    if (!list)
        throw CGUITrace::ReportError("ERROR: ",
                                     CTextString("CSearchDialogFillerCmd::Do: ") + name + " cannot be found.\n");
    return list;
}

CGUIObject* CSearchDialogFillerCmd::ResolvedObject(ui::ObjectId id) const
{
    if (!m_foundDialog || id == 0)
        return nullptr;
    CGUIObject* dialog = FindDialog();
    return dialog ? dialog->GetObjectByID(id) : nullptr;
}

CGUIObject* CSearchDialogFillerCmd::GetOpenOptionsButton()
{
    return ResolvedObject(m_ids.openOptionsButton);
}

CGUIObject* CSearchDialogFillerCmd::GetCloseOptionsButton()
{
    return ResolvedObject(m_ids.closeOptionsButton);
}

void CSearchDialogFillerCmd::Do()
{
    // A filler whose dialog has gone stays silent: unblocking here could cut short the block
    // of the switch that replaced the dialog.
    CGUIObject* dialog = FindDialog();
    if (!dialog)
        return;
    m_foundDialog = true;
    try {
        SearchDialogSettings record; // the reset values
        if (m_formatter && m_formatter->GetData(record))
            Apply(*dialog, record);
    } catch (...) {
        Report("CSearchDialogFillerCmd::Do: Caught an exception.\n");
    }
    // Also without a formatter or data: after a switch that did not come from the dialog history
    // nothing else ends the input block of the address input.
    PostUnblock();
}

void CSearchDialogFillerCmd::Apply(CGUIObject& dialog, const SearchDialogSettings& record)
{
    CGUIObject* infoButton = nullptr;
    if (m_ids.infoButton != 0) {
        infoButton = Required(dialog, m_ids.infoButton, "Info button");
        // The record's flag says grayed, whatever its name.
        infoButton->SetGrayedOut(record.infoEnabled);
    }

    CNavComplexList* countryList = nullptr;
    if (m_ids.countryList != 0)
        countryList = RequiredList(dialog, m_ids.countryList, "Country Complex list");

    CGUIObject* countryButton = nullptr;
    if (m_ids.countryButton != 0) {
        countryButton = Required(dialog, m_ids.countryButton, "Country menu button");
        if (record.countryText.GetLength() != 0) {
            SetImages(countryButton, kCountryImages);
            countryButton->SetGrayedOut(record.CountryLine().grayed);
        } else {
            // No country chosen: the button offers none, whatever the country list says.
            SetImages(countryButton, kNoCountryImages);
            countryButton->SetGrayedOut(true);
        }
        auto* button = dynamic_cast<CGUIButton*>(countryButton);
        if (countryList && !countryList->IsInvisible() && countryList->IsActive()) {
            // The user is typing a country.
            if (button)
                button->SetLabelText(CTextString("?"));
        } else {
            if (button)
                button->SetLabelText(record.countryText);
            countryButton->InvalidateArea();
        }
        if (record.openCountryList && countryList) {
            // Hidden first, the toggle opens the list afresh.
            if (!countryList->IsInvisible())
                countryList->SetInvisible(true);
            GetGeneralHelper().ExecuteCommand(
                GetAppBuilders().navOpenCloseCountryListCommand(CNavComplexList::kCountryList, 0));
        }
    }

    static const char* const kListNames[4] = {"Complex list #1", "Complex list #2", "Complex list #3",
                                              "Complex list #4"};
    CNavComplexList* lists[4] = {};
    for (int i = 0; i < 4; ++i)
        if (i == 0 || m_ids.lists[i] != 0)
            lists[i] = RequiredList(dialog, m_ids.lists[i], kListNames[i]);

    CGUIObject* navigationButton = Required(dialog, m_ids.navigationButton, "Navigation button");
    CGUIObject* openOptions = Required(dialog, m_ids.openOptionsButton, "Open options menu button");
    CGUIObject* closeOptions = Required(dialog, m_ids.closeOptionsButton, "Close options menu button button");
    Required(dialog, m_ids.optionsMenu, "Options menu");
    static const char* const kEntryNames[6] = {"Options menu entry #1", "Options menu entry #2",
                                               "Options menu entry #3", "Options menu entry #4",
                                               "Options menu entry #5", "Options menu entry #6"};
    bool allOptionsGrayed = true;
    for (int i = 0; i < SearchDialogSettings::kOptions; ++i) {
        // The record's flags say grayed, whatever their name.
        allOptionsGrayed = allOptionsGrayed && record.optionEnabled[i];
        if (m_ids.optionEntries[i] != 0)
            Required(dialog, m_ids.optionEntries[i], kEntryNames[i])->SetGrayedOut(record.optionEnabled[i]);
    }

    for (int i = 0; i < 4; ++i)
        if (lists[i])
            FillList(*lists[i], record.Line(i + 1));
    if (countryList)
        FillList(*countryList, record.CountryLine());

    const int32_t mode = record.startState;
    if (mode == kStartUsable || mode == kStartUsableComplete) {
        SetImages(navigationButton, kNavigationImages[mode]);
        auto* button = dynamic_cast<CGUIButton*>(navigationButton);
        if (CGUIText* label = button ? button->GetLabel() : nullptr) {
            const uint32_t(&colours)[4] = kNavigationColours[mode];
            label->SetColors(colours[0], colours[1], colours[2], colours[3]);
        }
        navigationButton->SetGrayedOut(false);
    } else if (mode == kStartGrayed) {
        navigationButton->SetGrayedOut(true);
    }

    // Also the flags of entries the dialog lacks count.
    SetGrayed(openOptions, allOptionsGrayed);
    SetGrayed(closeOptions, allOptionsGrayed);

    if (!m_applyFocus) {
        m_applyFocus = true;
        return;
    }
    switch (record.focus) {
    case kFocusUnchanged:
        break;
    case kFocusInfoButton:
        Focus(infoButton);
        break;
    case kFocusCountryButton:
        Focus(countryButton);
        break;
    case kFocusLine1:
    case kFocusLine1 + 1:
    case kFocusLine1 + 2:
    case kFocusLine1 + 3:
        Focus(lists[record.focus - kFocusLine1]);
        break;
    case kFocusCountryList:
        Focus(countryList);
        break;
    case kFocusStartButton:
        if (CGUI* root = CGUI::GetInstance())
            if (auto* keyboard = dynamic_cast<CNavKeyboard*>(root->GetObjectByID(kKeyboardId)))
                keyboard->SwitchLayout(1);
        Focus(navigationButton);
        break;
    default:
        // Reported only: the rest of the run still matters.
        Report("CSearchDialogFillerCmd::Do: Invalid focus value.\n");
        break;
    }
}

void CSearchDialogFillerCmd::FillList(CNavComplexList& list, const SearchDialogLine& line)
{
    list.SetGrayedOut(line.grayed);
    // -1 gives the list its streamed length back; a shorter typed text empties the list.
    list.SetMinLength(line.secondWord);
    // The line whose search runs keeps its entries and typed text.
    if (line.active)
        return;
    list.ResetSearch();
    if (line.text.GetLength() != 0)
        list.AddResultEntry(line.text, line.secondText, CTextString(), 0, line.picture, 0);
    if (list.IsActive())
        if (CNavExtended3LineTextField* header = list.GetHeader())
            if (CNavSearchInputField* input = header->GetLine(1))
                input->SetCursorPosition(0);
}

void InstallSearchDialogFillerBuilders()
{
    GetAppBuilders().searchDialogFillerCmd.Install(
        [](ui::ObjectId target, CNavSearchItemRequester* formatter, const SearchDialogIds& ids) {
            // Taken over before the construction, so that a failing one deletes it.
            std::unique_ptr<CNavSearchItemRequester> owned(formatter);
            return new CSearchDialogFillerCmd(target, std::move(owned), ids);
        });
}
