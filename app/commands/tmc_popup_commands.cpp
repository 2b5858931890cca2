/*
 * Runs the popups for a single traffic message, for the choice of listed messages and for the TMC
 * status, each through a command class whose Do switches on a number. Run with a set-up number, Do
 * finds the popup's buttons and gives them commands that carry other numbers, so a later tap comes
 * back into another branch of the same method. Choices go out as posted commands, while the popup
 * itself is closed by CNavDestroyPopupCmd. Fillers come from builder slots that may be empty, so
 * each use tests the slot first. The install functions at the end register these handlers together
 * with those of the GPS, logbook and power popups.
 */
#include "app/commands/tmc_popup_commands.h"

#include "app/commands/destroy_popup_cmd.h"
#include "app/commands/gps_popup_commands.h"
#include "app/commands/map_options_commands.h"
#include "app/commands/kept_object.h"
#include "app/commands/logbook_popup_commands.h"
#include "app/commands/popup_handler_catch.h"
#include "app/commands/power_popup_commands.h"
#include "app/commands/requester.h"
#include "app/commands/settings_command_builders.h"
#include "app/commands/settings_commands.h"
#include "app/commands/start_flow_commands.h"
#include "app/commands/switch_dialog_command.h"
#include "app/controls/scrollable_list.h"
#include "app/controls/selection_control.h"
#include "app/controls/settings_control.h"
#include "app/dialog_table.h"
#include "app/general_helper.h"
#include "app/mapscreen/lib_map_interface.h"
#include "appcore/hub_event.h"
#include "appcore/post_command.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navmgmt/device/settings_dlg_formatter.h"
#include "navmgmt/mapscreen/status_indicator_formatters.h"
#include "navmgmt/route/route_cmds.h"
#include "navmgmt/search/search_control_cmds.h"
#include "navmgmt/tmc/sign_post_info_formatter.h"
#include "navmgmt/tmc/tmc_message_cmds.h"
#include "navmgmt/tmc/tmc_settings_formatter.h"

// The object is made on the first call, so installers and users get the same one whichever of them
// comes first.
CTmcPopupFillerBuilders& GetTmcPopupFillerBuilders()
{
    static CTmcPopupFillerBuilders builders;
    return builders;
}

namespace {

// Text and button label of the box that takes the popup's place when its message can no longer be
// read.
constexpr ui::TextId kGoneText = ui::TXT_TMC_NO_MESSAGE;
constexpr ui::TextId kGoneButtonText = ui::TXT_CLOSE;

// Throws what ReportError returns and never comes back, so the code after a failed check may use
// its pointers without testing them again.
[[noreturn]] void Fail(const CTextString& text)
{
    throw CGUITrace::ReportError("ERROR: ", text);
}

using appcore::Post;

// The TMC list filled again; nothing while its filler's builder is missing.
CGUICommand* MakeTmcListFiller()
{
    // The filler is handed back unposted because it has two uses: PostTmcListFiller posts it at
    // once, while TellMessageGone gives it to the message box as the command of its button.
    CSettingsFillerBuilders& builders = GetSettingsFillerBuilders();
    if (!builders.tmcDialogFillerCmd.IsInstalled())
        return nullptr;
    return builders.tmcDialogFillerCmd(CNavTmcPopupActionCmd::kTmcListId);
}

void PostTmcListFiller()
{
    if (CGUICommand* filler = MakeTmcListFiller())
        Post(filler);
}

// Never returns null: a missing object or one of another class gives a null cast and ends in Fail,
// so callers can chain SetCommand directly onto the result.
CGUIButton* NeedButton(int32_t id, const char* name)
{
    CGUIObject* object = GetGeneralHelper().GetAndCheckObjectByID(CGUI::GetInstance(), id, CTextString(name));
    auto* button = dynamic_cast<CGUIButton*>(object);
    if (!button)
        Fail("CNavTmcPopupActionCmd::Do: The object with ID " + CTextString(id) + " is no button.\n");
    return button;
}

// The root's last child, the topmost dialog; none without one.
CGUIObject* TopmostDialog()
{
    CGUI* root = CGUI::GetInstance();
    // The count is unsigned and has to be tested before 1 is taken off, as 0 - 1 would wrap round
    // to 4294967295. With 3 children the index is 2; a missing root counts as no children.
    const uint32_t count = root ? root->GetNumberOfObjects() : 0;
    return count > 0 ? root->GetObjectByIndex(count - 1) : nullptr;
}

} // namespace

// Actions 0 and 1 prepare the popup, and 2 to 6 are what its buttons carry out later. A number
// outside the enum does nothing.
void CNavTmcPopupActionCmd::Do()
{
    switch (m_action) {
    case kSetUpChecked: {
        // Only the result of GetData counts here; the record is just somewhere for it to write.
        // When it fails, no button is set up and the message box replaces the popup.
        CSignPostInfoFormatter formatter(m_message);
        SignPostInfoData record;
        if (formatter.GetData(record))
            SetUp(0);
        else
            TellMessageGone();
        break;
    }
    // Skips the GetData test of action 0, so this way in never leads to the message-gone box.
    case kSetUpAtOnce:
        SetUp(1);
        break;
    // One branch serves both answers: the comparison gives true for Avoid (2) and false for Ignore
    // (3). The selection is posted ahead of the list filler because the list is to show the choice
    // just made.
    case kAvoid:
    case kIgnore:
        Post(new CApplyListSelectionCmd(m_message, m_action == kAvoid));
        PostTmcListFiller();
        break;
    // The same pair of answers for the popup over the map: 4 gives true and 5 gives false. No list
    // is refilled here; CApplyTMCSelectionCmd comes after the selection because it applies what
    // that has chosen.
    case kAvoidAndApply:
    case kIgnoreAndApply:
        Post(new CApplyListSelectionCmd(m_message, m_action == kAvoidAndApply));
        GetNavLibMapInterface().ClearMapInteraction();
        Post(new CApplyTMCSelectionCmd());
        break;
    // SetUp gives this action to a button only in variant 0, the popup opened from the TMC list,
    // which is why the switch names DLG_TMC as the dialog to leave.
    case kShowOnMap:
        Post(new NavigationManagement::CShowTmcMessageOnMapCmd(m_message));
        GetGeneralHelper().ExecuteCommand(
            new CNavSwitchDialogCommand(ui::DLG_TMC, ui::DLG_MAP, kShowOnMapButtonId, nullptr, true));
        break;
    default:
        break;
    }
}

// Needs the popup's objects to exist already. The show-on-map, Avoid and Ignore buttons are
// required in both variants, even where one is then hidden; a missing one throws and leaves the
// remaining steps undone.
void CNavTmcPopupActionCmd::SetUp(int32_t variant)
{
    CGUIButton* showOnMap = NeedButton(kShowOnMapButtonId, "button 'show in map'");
    // The base is the Avoid action and base + 1 the Ignore action that goes with it: variant 0
    // gives 2 and 3, variant 1 gives 4 and 5. The enum must therefore keep each Ignore directly
    // behind its Avoid.
    int32_t base = kAvoid;
    if (variant == 0) {
        showOnMap->SetCommand(new CNavTmcPopupActionCmd(kShowOnMap, m_message));
    } else {
        // In this variant the popup already lies over the map, so the button is hidden and gets no
        // command.
        showOnMap->SetInvisible(true);
        base = kAvoidAndApply;
    }
    // The tap runs the destroy command, and the answer rides along as its last argument. So a
    // single button command both closes the popup and gives the answer.
    NeedButton(kAvoidButtonId, "button 'avoid'")
        ->SetCommand(
            new CNavDestroyPopupCmd(kPopupDialog, ui::ObjectId{}, false, new CNavTmcPopupActionCmd(base, m_message)));
    NeedButton(kIgnoreButtonId, "button 'ignore'")
        ->SetCommand(new CNavDestroyPopupCmd(kPopupDialog, ui::ObjectId{}, false,
                                             new CNavTmcPopupActionCmd(base + 1, m_message)));
    // Over the map the popup is the traffic question: closing it without an answer left the
    // question raised, so no later message was asked. Close answers this message as Ignore.
    if (variant == 1) {
        // Looked up without NeedButton, so a popup that has no Close button is still set up
        // instead of throwing. As base is 4 here, Close carries action 5, kIgnoreAndApply.
        if (auto* close = dynamic_cast<CGUIButton*>(FindRootObject(kCloseButtonId)))
            close->SetCommand(new CNavDestroyPopupCmd(kPopupDialog, ui::ObjectId{}, false,
                                                      new CNavTmcPopupActionCmd(base + 1, m_message)));
    }
    CTmcPopupFillerBuilders& builders = GetTmcPopupFillerBuilders();
    if (builders.tmcDetailFillerCmd.IsInstalled())
        Post(builders.tmcDetailFillerCmd(kDetailId, m_message));
}

void CNavTmcPopupActionCmd::TellMessageGone()
{
    // The box's button brings the view up to date: over the map the choices are applied,
    // over the TMC list the list is filled again.
    CGUICommand* answer = nullptr;
    // The answer stays null when there is no dialog at all, or when the list is to be refilled but
    // its builder is not installed. The box is made all the same, only without a command for its
    // button.
    if (CGUIObject* top = TopmostDialog())
        answer = top->GetID() == kMapDialogId ? new CApplyTMCSelectionCmd() : MakeTmcListFiller();
    // The box is handed to the destroy command as its follow-up and not executed beside it, so
    // that it comes after the popup it replaces.
    auto* box = new CMessageBoxRequester(kGoneText, MessageBoxIcon::kInformation, kGoneButtonText, answer, {});
    GetGeneralHelper().ExecuteCommand(new CNavDestroyPopupCmd(kPopupDialog, ui::ObjectId{}, false, box));
}

void CNavHandleTMCInformationSelectionPopupCmd::ReadFromStream()
{
    // The program's text names the settings choice popup's handler.
    CGUIFactory::ReadClassVersion("CNavHandleSettings2PopupCmd");
    // The reads take the values one after another from the stream, so their order is part of the
    // record's format. The number is not checked here; Do ignores one that it has no case for.
    m_button = CurrentStreamReader->ReadInt("Button");
    m_fade = ui::ReadObjectId("FadeRectangleID");
}

void CNavHandleTMCInformationSelectionPopupCmd::Do()
{
    try {
        // The command keeps only a number and the fade rectangle's id, so the objects are looked
        // up afresh on each run. All three are needed for every button, and if one is missing the
        // throw goes to the catch below.
        auto* close = dynamic_cast<CGUIButton*>(FindRootObject(kCloseButtonId));
        auto* apply = dynamic_cast<CGUIButton*>(FindRootObject(kApplyButtonId));
        auto* list = dynamic_cast<CNavScrollableList*>(FindRootObject(kFilterListId));
        if (!close || !apply || !list)
            Fail("CNavHandleTMCInformationSelectionPopupCmd::Do: One of the pointers is NULL.\n");
        switch (m_button) {
        case kSetUp: {
            // Both new commands take m_fade along, because the Close branch has to name the fade
            // rectangle when it destroys the popup.
            close->SetCommand(new CNavHandleTMCInformationSelectionPopupCmd(kClose, m_fade));
            apply->SetCommand(new CNavHandleTMCInformationSelectionPopupCmd(kApply, m_fade));
            CTmcPopupFillerBuilders& builders = GetTmcPopupFillerBuilders();
            if (builders.tmcInformationSelectionFillerCmd.IsInstalled())
                Post(builders.tmcInformationSelectionFillerCmd(GetDialogTable().GetDialogObjectHandle(kPopupDialog)));
            break;
        }
        case kApply: {
            // Child 0 of the list is its scroll part; the entries follow it.
            const int32_t entries = static_cast<int32_t>(list->GetNumberOfObjects()) - 1;
            // The count is made signed before 1 is taken off: 5 children give 4 entries, numbered
            // 0 to 3, while a list without children gives -1 and the loop does not run.
            for (int32_t i = 0; i < entries; ++i) {
                auto* entry = dynamic_cast<CNavSelectionControl*>(list->GetEntry(i));
                // The first selected entry wins and ends the search. Its position is what
                // CSelectTmcListCmd receives, so reordering the entries in the popup changes which
                // choice a position stands for.
                if (entry && entry->IsSelected()) {
                    Post(new CSelectTmcListCmd(i));
                    break;
                }
            }
            // Reached with or without a selected entry, so Apply refills the list even when no new
            // choice was posted.
            PostTmcListFiller();
            // Closes through the Close button, whose command was set in the kSetUp branch, so the
            // popup is destroyed in one place only. Without that earlier run the click would not
            // lead to the kClose branch.
            close->DoClick(-1, -1);
            break;
        }
        case kClose:
            GetGeneralHelper().ExecuteCommand(new CNavDestroyPopupCmd(kPopupDialog, m_fade, false, nullptr));
            break;
        default:
            break;
        }
    } catch (...) {
        // Receives the exception thrown by Fail as well as any from the calls above, and passes
        // the button number on for the report.
        HandlePopupHandlerFailure(*this,
                                  "CNavHandleTMCInformationSelectionPopupCmd::Do(): Caught an exception while "
                                  "executing this command with given ID ",
                                  m_button, " .\n", kPopupDialog, ui::ObjectId{});
    }
}

void CNavHandleTMCStatusPopupCmd::ReadFromStream()
{
    CGUIFactory::ReadClassVersion("CNavHandleTMCStatusPopupCmd");
    m_button = CurrentStreamReader->ReadInt("Button");
    // A context of 0 is allowed: the set-up then uses the popup's own root in its place.
    m_context = ui::ReadObjectId("Context");
    m_fade = ui::ReadObjectId("FadeRectangleID");
}

void CNavHandleTMCStatusPopupCmd::Do()
{
    try {
        // These lookups are repeated for each button, as the command holds ids and no pointers.
        auto* changed = dynamic_cast<CGUIButton*>(FindRootObject(kChangedButtonId));
        auto* apply = dynamic_cast<CGUIButton*>(FindRootObject(kApplyButtonId));
        auto* down = dynamic_cast<CGUIButton*>(FindRootObject(kSearchDownButtonId));
        auto* up = dynamic_cast<CGUIButton*>(FindRootObject(kSearchUpButtonId));
        auto* first = dynamic_cast<CNavSettingsControl*>(FindRootObject(kFirstControlId));
        // The popup of a receiver without the second control has no object 500.
        auto* second = dynamic_cast<CNavSettingsControl*>(FindRootObject(kSecondControlId));
        // The second control is left out of this test on purpose, as it may be absent; the loop
        // below tests it before use.
        if (!changed || !apply || !down || !up || !first)
            Fail("CNavHandleSettingsPopupCmd::Do: One of the pointers is NULL.\n");
        switch (m_button) {
        case kSetUp: {
            // The argument tells the scan which button it belongs to: 0 for down, 1 for up.
            down->SetCommand(new CTmcStationScanCmd(0));
            up->SetCommand(new CTmcStationScanCmd(1));
            // Both buttons close the popup in the same way later; they differ only in the settings
            // command that is posted first.
            changed->SetCommand(new CNavHandleTMCStatusPopupCmd(kConfirm, m_context, m_fade));
            apply->SetCommand(new CNavHandleTMCStatusPopupCmd(kApply, m_context, m_fade));
            // Each control changes its value on a tap, as the settings dialog's do; without a
            // command a tap only took the focus. A choice popup needs a context to lie over:
            // the traffic dialog gives none, and then it is this popup.
            for (CNavSettingsControl* control : {first, second}) {
                if (!control)
                    continue;
                control->SetParentObjectID(m_context != 0 ? m_context : ui::OBJ_TMC_STATUS_POPUP_ROOT);
                // Each control needs a step command of its own, since SetControl ties a command to
                // one control.
                auto* step = new CNavHandleSettingsControlCommands();
                step->SetControl(control);
                control->SetCommand(step);
            }
            // Each of the two events below gets a filler of its own from this builder. Both
            // subscriptions are made under kStatusId, the id that the closing branch uses to take
            // them back.
            CTmcPopupFillerBuilders& builders = GetTmcPopupFillerBuilders();
            // Leaves the switch with the buttons and controls already working; only the status
            // display goes without its filler.
            if (!builders.tmcStatusPopupFillerCmd.IsInstalled())
                break;
            // The status is shown again when the settings change and after each station scan.
            for (HubEvent kind : {HubEvent::SettingsCategory, HubEvent::TmcStation})
                Post(
                    new CSubscribeEventCmd(kind, builders.tmcStatusPopupFillerCmd(kStatusId, kTmcCategory), kStatusId));
            break;
        }
        case kApply:
        case kConfirm:
            // Apply (1) posts the command that applies the settings category, Confirm (2) the one
            // that reports it as changed. Everything after this is common to both.
            if (m_button == kApply)
                Post(new CApplySettingsCategoryCmd());
            else
                Post(new CSettingsCategoryChangedCmd());
            // Takes back the subscriptions made at set-up under the same id. Without this, later
            // settings or station events would still bring up fillers for a popup that has been
            // closed.
            Post(new CUnsubscribeEventsCmd(kStatusId));
            GetGeneralHelper().ExecuteCommand(new CNavDestroyPopupCmd(kPopupDialog, m_fade, false, nullptr));
            break;
        default:
            break;
        }
    } catch (...) {
        HandlePopupHandlerFailure(*this,
                                  "CNavHandleTMCStatusPopupCmd::Do: Caught an exception while executingthis command "
                                  "with given ID ",
                                  m_button, " .\n", kPopupDialog, m_fade);
    }
}

// The GPS, logbook and power popups' handlers are installed with the TMC ones: one call for
// the program.

void InstallPopupHandlerBuilders()
{
    CAppBuilders& builders = GetAppBuilders();
    CStreamedCommandBuilders& streamed = builders.streamed;
    // The streamed slots take no arguments: a TMC handler is made with its default values and gets
    // its button and ids afterwards through ReadFromStream.
    streamed.navHandleGPSPopupCmd.Install([] { return new CNavHandleGPSPopupCmd(); });
    streamed.navHandleTMCStatusPopupCmd.Install([] { return new CNavHandleTMCStatusPopupCmd(); });
    streamed.navHandleTMCInformationSelectionPopupCmd.Install(
        [] { return new CNavHandleTMCInformationSelectionPopupCmd(); });
    streamed.navHandleLogbookPopupsCmd.Install([] { return new CNavHandleLogbookPopupsCmd(); });
    streamed.navHandleHardwareKeyPopupCmd.Install([] { return new CNavHandleHardwareKeyPopupCmd(); });
    streamed.navHandleGPSSettingsPopupCmd.Install([] { return new CNavHandleGPSSettingsPopupCmd(); });
    streamed.navHandleGPSDetectionPopupCmd.Install([] { return new CNavHandleGPSDetectionPopupCmd(); });
    streamed.navHandlePowerWarningPopupCmd.Install([] { return new CNavHandlePowerWarningPopupCmd(); });
    // The map options' GPS entry and the save-target popup's way back build the GPS popup's
    // handler in code.
    GetMapOptionsBuilders().navHandleGPSPopupCmd.Install(
        [](int32_t button, ui::ObjectId fade) -> CGUICommand* { return new CNavHandleGPSPopupCmd(button, fade); });
    // The action number is passed on unchecked. Callers need only the two set-up actions, 0 and 1,
    // since SetUp makes the commands for the answers itself.
    builders.navTmcPopupActionCmd.Install(
        [](int32_t action, uint32_t message) { return new CNavTmcPopupActionCmd(action, message); });
    // Makes the same class as the streamed slot above, but for code that already has all four
    // values and reads no record.
    builders.navHandlePowerWarningPopupCmd.Install(
        [](int32_t button, int32_t state, const CTextString& text, ui::ObjectId fade) {
            return new CNavHandlePowerWarningPopupCmd(button, state, text, fade);
        });
    // The start's battery warning: open the popup (button 0) of the warn state, empty text, display
    // mode 2 (the fade rectangle).
    GetStartFlowCommandBuilders().powerWarningPopup.Install([](int32_t state) -> CGUICommand* {
        return new CNavHandlePowerWarningPopupCmd(0, state, CTextString(), ui::OBJ_FADE_RECTANGLE);
    });
}

void UninstallPopupHandlerBuilders()
{
    // Empties the twelve slots filled above, among them those kept in the map options' and the
    // start flow's own builder objects. The TMC filler slots are not among them;
    // UninstallTmcFillerBuilders clears those.
    CAppBuilders& builders = GetAppBuilders();
    CStreamedCommandBuilders& streamed = builders.streamed;
    streamed.navHandleGPSPopupCmd.Install({});
    GetMapOptionsBuilders().navHandleGPSPopupCmd.Install({});
    streamed.navHandleTMCStatusPopupCmd.Install({});
    streamed.navHandleTMCInformationSelectionPopupCmd.Install({});
    streamed.navHandleLogbookPopupsCmd.Install({});
    streamed.navHandleHardwareKeyPopupCmd.Install({});
    streamed.navHandleGPSSettingsPopupCmd.Install({});
    streamed.navHandleGPSDetectionPopupCmd.Install({});
    streamed.navHandlePowerWarningPopupCmd.Install({});
    builders.navTmcPopupActionCmd.Install({});
    builders.navHandlePowerWarningPopupCmd.Install({});
    GetStartFlowCommandBuilders().powerWarningPopup.Install({});
}
