#include "app/commands/settings_popup_handlers.h"

#include "app/behaviours.h"
#include "app/commands/destroy_popup_cmd.h"
#include "app/commands/popup_handler_catch.h"
#include "app/commands/settings_command_builders.h"
#include "app/config_reader.h"
#include "app/controls/picture_animator.h"
#include "app/controls/scrollable_list.h"
#include "app/controls/selection_control.h"
#include "app/controls/settings_control.h"
#include "app/dialog_table.h"
#include "app/general_helper.h"
#include "app/commands/kept_object.h"
#include "appcore/hub_event.h"
#include "appcore/post_command.h"
#include "appcore/ui_ids.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_text_field.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navmgmt/device/settings_dlg_formatter.h"
#include "navmgmt/mapscreen/status_indicator_formatters.h"
#include "navmgmt/search/search_control_cmds.h"
#include "platform/clock.h"

namespace {

const char kCaughtText[] =
    "CNavHandleSettingsPopupCmd::Do: Caught an exception while executingthis command with given ID ";

CGUIException Report(const char* text)
{
    return CGUITrace::ReportError("ERROR: ", CTextString(text));
}

using appcore::Post;

} // namespace

void CNavHandleSettingsPopupCmd::ReadFromStream()
{
    CGUIFactory::ReadClassVersion("CNavHandleSettingsPopupCmd");
    CGUIStreamReader& in = *CurrentStreamReader;
    m_pageObject = ui::ReadObjectId("PageObject");
    m_button = in.ReadInt("Button");
    m_fade = ui::ReadObjectId("FadeRectangle");
}

void CNavHandleSettingsPopupCmd::Do()
{
    try {
        auto* changed = dynamic_cast<CGUIButton*>(FindRootObject(kChangedButtonId));
        auto* apply = dynamic_cast<CGUIButton*>(FindRootObject(kApplyButtonId));
        auto* list = dynamic_cast<CNavScrollableList*>(FindRootObject(kListId));
        CGUIObject* page = m_pageObject != 0 ? FindRootObject(m_pageObject) : nullptr;
        if (!changed || !apply || !list)
            throw Report("CNavHandleSettingsPopupCmd::Do: One of the pointers is NULL.\n");
        if (m_pageObject != 0) {
            auto* pageButton = dynamic_cast<CGUIButton*>(page);
            if (!pageButton)
                throw Report(
                    "CNavHandleSettingsPopupCmd::Do: Pressd button not found, please check the Object ID !!\n");
            if (CGUIText* label = pageButton->GetLabel())
                list->SetHeaderText(label->GetTextID());
        }
        changed->SetCommand(new CNavHandleSettingsPopupCmd(ui::ObjectId{}, 5, m_fade));
        apply->SetCommand(new CNavHandleSettingsPopupCmd(ui::ObjectId{}, 4, m_fade));

        static constexpr int32_t kCategories[4] = {1, 4, 2, 3};
        switch (m_button) {
        case 0:
        case 1:
        case 2:
        case 3: {
            CSettingsFillerBuilders& builders = GetSettingsFillerBuilders();
            if (!builders.settingsDialogFillerCmd.IsInstalled())
                break;
            CGUICommand* filler = builders.settingsDialogFillerCmd(kSettingsListId, kCategories[m_button]);
            Post(new CSubscribeEventCmd(HubEvent::SettingsCategory, filler, kSettingsListId));
            break;
        }
        case 4:
            Post(new CApplySettingsCategoryCmd());
            Post(new CUnsubscribeEventsCmd(kSettingsListId));
            GetGeneralHelper().ExecuteCommand(new CNavDestroyPopupCmd(kPopupDialog, m_fade, false, nullptr));
            break;
        case 5:
            Post(new CSettingsCategoryChangedCmd());
            Post(new CUnsubscribeEventsCmd(kSettingsListId));
            GetGeneralHelper().ExecuteCommand(new CNavDestroyPopupCmd(kPopupDialog, m_fade, false, nullptr));
            break;
        default:
            break;
        }
    } catch (...) {
        HandlePopupHandlerFailure(*this, kCaughtText, m_button, " .\n", kPopupDialog, m_fade);
    }
}

void CNavHandleSettings2PopupCmd::ReadFromStream()
{
    CGUIFactory::ReadClassVersion("CNavHandleSettings2PopupCmd");
    m_button = CurrentStreamReader->ReadInt("Button");
}

void CNavHandleSettings2PopupCmd::Do()
{
    try {
        if (m_control == 0)
            m_control = kDefaultControlId;
        auto* cancel = dynamic_cast<CGUIButton*>(FindRootObject(kCancelId));
        auto* ok = dynamic_cast<CGUIButton*>(FindRootObject(kOkId));
        auto* list = dynamic_cast<CNavScrollableList*>(FindRootObject(kListId));
        auto* control = dynamic_cast<CNavSettingsControl*>(FindRootObject(m_control));
        if (!cancel || !ok || !list || !control)
            throw Report("CNavHandleSettingsPopupCmd::Do: One of the pointers is NULL.\n");

        if (m_button == kOk) {
            const std::vector<CNavSettingsControl::Entry>& entries = control->GetEntries();
            std::vector<bool> chosen(entries.size(), false);
            for (size_t i = 0; i < entries.size(); ++i) {
                auto* choice = dynamic_cast<CNavSelectionControl*>(list->GetEntry(static_cast<int32_t>(i)));
                chosen[i] = choice && choice->IsSelected();
            }
            for (size_t i = 0; i < entries.size(); ++i) {
                control->SetEntryFlag(i, chosen[i]);
                if (chosen[i])
                    control->SetCurrentEntry(static_cast<int32_t>(i));
            }
            control->UpdateEntries();
            control->SetSecondState(false);
            GetGeneralHelper().ExecuteCommand(
                new CNavHandleSettings2PopupCmd(ui::IdOf(*control), kClose, ui::ObjectId{}));
        } else if (m_button == kClose) {
            control->SetFocus();
            if (ui::IdOf(*control) == kDefaultControlId)
                control->SetID(0);
            GetGeneralHelper().ExecuteCommand(new CNavDestroyPopupCmd(kPopupDialog, m_fade, false, nullptr));
        } else if (m_button == kFill) {
            ok->SetCommand(new CNavHandleSettings2PopupCmd(ui::IdOf(*control), kOk, m_fade));
            cancel->SetCommand(new CNavHandleSettings2PopupCmd(ui::IdOf(*control), kClose, m_fade));
            Fill(*control, *list);
        }
    } catch (...) {
        HandlePopupHandlerFailure(*this, kCaughtText, m_button, " .\n", kPopupDialog, ui::ObjectId{});
    }
}

void CNavHandleSettings2PopupCmd::Fill(CNavSettingsControl& control, CNavScrollableList& list)
{
    auto* wait = dynamic_cast<CNavPictureAnimator*>(FindRootObject(kWaitAnimationId));
    if (wait)
        wait->StartAnimation(true);

    auto* title = dynamic_cast<CGUITextField*>(FindRootObject(kTitleId));
    if (!title)
        throw Report("CNavHandleSettings2PopupCmd::Do(), the point to the textfield of Label is NULL\n");
    title->SetLabelText(control.GetLabel() ? control.GetLabel()->GetText() : CTextString());
    title->Invalidate();

    const bool multiple = control.IsMultipleSelection();
    int32_t focusIndex = -1;
    for (const CNavSettingsControl::Entry& entry : control.GetEntries()) {
        CGUIObject* loaded = CGUIFactory::GetInstance()->LoadDialogFromFile(
            DialogFolder + GetDialogTable().GetDialogFilename(kSelectionDialog));
        auto* choice = dynamic_cast<CNavSelectionControl*>(loaded);
        if (!choice) {
            delete loaded;
            throw Report("CNavHandleSettings2PopupCmd::Do(), the point to the selection control is NULL\n");
        }
        choice->SetCheckBoxStyle(multiple);
        choice->SetTexts(entry.text ? entry.text->GetText() : CTextString(), CTextString());
        if (entry.value != 0)
            choice->SetIcon(entry.value);
        choice->SetSelected(entry.flag);
        list.AddEntry(choice, list.GetEntryCount());
        if (!multiple) {
            choice->SetBehaviour(new CNavClickFocusBehaviour(kOkId));
            if (entry.flag)
                focusIndex = list.GetEntryCount() - 1;
        }
    }

    const int32_t index = focusIndex < 0 ? 0 : focusIndex;
    list.ScrollToEntry(index);
    if (CGUIObject* focused = list.GetEntry(index))
        focused->SetFocus();
    list.SetAutoScroll(0);
    if (wait) {
        // The immediate stop clears the running flag before it returns.
        wait->StopAnimation(true);
        while (wait->IsRunning())
            plat::Sleep(1);
    }
    if (CGUIObject* popup = list.GetParent())
        popup->SetInvisible(false);
}
