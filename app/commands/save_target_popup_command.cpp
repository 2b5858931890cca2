/*
 * Runs the popup that stores a destination under a typed name. One command class plays several
 * roles, chosen by its button value: Prepare wires the popup's buttons with further instances of
 * the class, and those later save, refresh the address book or return to the GPS popup. The source
 * dialog number travels through each instance and decides what is saved, which list is refilled
 * and which popup follows. Prepare has to run first, since it installs the save command and, for
 * search sources, posts the command that makes the selected result the target.
 */
#include "app/commands/save_target_popup_command.h"

#include <memory>

#include "app/builders.h"
#include "app/commands/destroy_popup_cmd.h"
#include "app/commands/kept_object.h"
#include "app/commands/load_popup_cmd.h"
#include "app/commands/map_options_commands.h"
#include "app/controls/db_text_field.h"
#include "app/controls/search_commands.h"
#include "app/controls/settings_control.h"
#include "app/dialog_table.h"
#include "app/dialogs/search_dialogs.h"
#include "app/fillers/target_selection_fillers.h"
#include "app/general_helper.h"
#include "appcore/post_command.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navmgmt/info/selection_state_formatters.h"
#include "navmgmt/route/favorite_cmds.h"
#include "navmgmt/route/result_target_cmds.h"
#include "navmgmt/search/search_result_cmds.h"

namespace {

// Used for the GPS popup only; closing this popup uses the fade rectangle id held by the command
// itself.
constexpr ui::ObjectId kGpsFadeRectangleId = ui::OBJ_FADE_RECTANGLE;
constexpr int32_t kVoiceTrainingState = 8;
constexpr ui::ObjectId kStoredListId = ui::OBJ_STORED_LIST;
constexpr ui::ObjectId kAddressBookId = ui::OBJ_ADDRESS_BOOK_ROOT;
constexpr ui::ObjectId kRecentDestinationsId = ui::OBJ_RECENT_TARGETS_ROOT;
constexpr ui::ObjectId kDestinationSelectionId = ui::OBJ_TARGET_SELECTION_ROOT;
constexpr ui::ObjectId kRoutePlanningParentId = ui::OBJ_ROUTE_PLANNING_ROOT;
constexpr ui::ObjectId kTmcDialogParentId = ui::OBJ_TMC_ROOT;

CGUIException Report(const CTextString& text)
{
    return CGUITrace::ReportError("ERROR: ", text);
}

// Navigation management's commands and the fillers remove themselves.
using appcore::Post;

void ExecuteOnce(CGUICommand* command)
{
    GetGeneralHelper().ExecuteCommand(command);
}

// The flag command never removes itself: it runs once.
void PostFlag()
{
    const uint8_t flag = 1;
    ExecuteOnce(new CFlagCmd(flag));
}

// The list dialog's own filler refills it.
void RefreshListDialog(int32_t id)
{
    // A missing root and a root of another type both give null here. The exception ends in Do,
    // which reports it and closes the popup.
    auto* dialog = dynamic_cast<CNavListDialogBase*>(FindRootObject(id));
    if (!dialog)
        throw Report("CNavHandleSaveTargetPopupCmd::ExecuteAddressbookFillerCmd: Pointer to dialog is NULL.\n");
    Post(dialog->GetFiller());
}

// Tells whether cancel leads back to the GPS popup. Source 3 is ambiguous and needs the origin: 3
// with kGpsOrigin is true, 3 with origin 0 is false, while 6, 9 and 13 are true whatever the
// origin.
bool IsGpsFlow(int32_t source, int32_t origin)
{
    return source == 9 || source == 6 || source == 13 ||
           (source == 3 && origin == CNavHandleSaveTargetPopupCmd::kGpsOrigin);
}

// These sources depend on two steps: Prepare posts the command that turns the selected result into
// the target, and Save later stores that target. For source 4 that means
// CSetSelectedResultAsTargetCmd first, then CSaveTargetAsFavoriteCmd. Keep this list in line with
// the matching cases in Save.
bool IsSearchSource(int32_t source)
{
    return source == 1 || source == 2 || source == 4 || source == 7 || source == 8;
}

// A command registered for another that was never handed over goes back to the handler.
void Drop(CGUICommand* command)
{
    // Null is accepted, so Save can call this whether or not it had built a follow-up.
    if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance(); handler && command)
        handler->RemoveCommand(command);
}

} // namespace

// For the stream path: ReadFromStream sets the fields afterwards.
CNavHandleSaveTargetPopupCmd::CNavHandleSaveTargetPopupCmd() : CGUICommand(0) {}

CNavHandleSaveTargetPopupCmd::CNavHandleSaveTargetPopupCmd(int32_t button, int32_t sourceDialog,
                                                           ui::ObjectId fadeRectangleId, bool destroyKeyboard,
                                                           int32_t origin)
    : CGUICommand(0), m_button(button), m_sourceDialog(sourceDialog), m_fadeRectangleId(fadeRectangleId),
      m_destroyKeyboard(destroyKeyboard), m_origin(origin)
{}

void CNavHandleSaveTargetPopupCmd::ReadFromStream()
{
    // The reads follow the order in which the fields lie in the stream, version first, so they
    // must not be rearranged.
    CGUIFactory::ReadClassVersion("CNavHandleSaveTargetPopupCmd");
    CGUIStreamReader& in = *CurrentStreamReader;
    m_button = in.ReadInt("Button");
    m_sourceDialog = in.ReadInt("SourceDialog");
    m_fadeRectangleId = ui::ReadObjectId("FadeRectangleID");
    m_destroyKeyboard = in.ReadBool("DestroyKeyboard") != 0;
    // The stream has no origin: only code opens the popup from the GPS popup.
    m_origin = 0;
}

void CNavHandleSaveTargetPopupCmd::Do()
{
    // No exception leaves this method. Any failure in a step closes the popup without a follow-up,
    // so the user is not left with a half-prepared one; an unknown button value does nothing.
    try {
        switch (m_button) {
        case kPrepare:
            Prepare();
            break;
        case kSave:
            Save();
            break;
        case kRefreshAddressBook:
            RefreshListDialog(kAddressBookId);
            break;
        case kBackToGps:
            BackToGpsPopup();
            break;
        default:
            break;
        }
    } catch (...) {
        // The exception object that Report's callee returns is deliberately not thrown here, since
        // the error ends at this point.
        Report(CTextString("CNavHandleSaveTargetPopupCmd::Do(): Caught an exception while executing this command "
                           "with given ID ") +
               CTextString(m_button) + " .\n");
        // Closing can fail as well; that second error is swallowed.
        try {
            ClosePopup(nullptr);
        } catch (...) {
        }
    }
}

// The copy keeps source, fade rectangle and keyboard flag, so a button's command acts in the same
// context as the one that prepared the popup; only role and origin differ.
CNavHandleSaveTargetPopupCmd* CNavHandleSaveTargetPopupCmd::NewHandler(int32_t button, int32_t origin) const
{
    return new CNavHandleSaveTargetPopupCmd(button, m_sourceDialog, m_fadeRectangleId, m_destroyKeyboard, origin);
}

// The follow-up may be null; it is handed to the destroy command and not run here.
void CNavHandleSaveTargetPopupCmd::ClosePopup(CGUICommand* followUp) const
{
    ExecuteOnce(new CNavDestroyPopupCmd(kPopupDialog, m_fadeRectangleId, m_destroyKeyboard, followUp));
}

// Returns the load command without running it: the caller either executes it at once or passes it
// to ClosePopup as follow-up.
CGUICommand* CNavHandleSaveTargetPopupCmd::NewGpsPopupLoad(ui::ObjectId parentId, bool modal) const
{
    CGUICommand* handler = GetMapOptionsBuilders().navHandleGPSPopupCmd(0, kGpsFadeRectangleId);
    auto* load = new CNavLoadPopupCmd(ui::DLG_GPS_POPUP, parentId, kGpsFadeRectangleId, handler, {});
    load->SetModalDialog(modal);
    return load;
}

void CNavHandleSaveTargetPopupCmd::Prepare()
{
    Post(new CSaveTargetFillerCmd(kTargetObjectId, std::make_unique<CFalseFlagFormatter>()));
    auto* cancel = dynamic_cast<CGUIButton*>(FindRootObject(kCancelButtonId));
    auto* save = dynamic_cast<CGUIButton*>(FindRootObject(kSaveButtonId));
    auto* voice = dynamic_cast<CGUIButton*>(FindRootObject(kVoiceButtonId));
    if (!cancel || !save || !voice)
        throw Report("CNavHandleSaveTargetPopupCmd::InitializeDialog: One of the pointers is NULL.\n");

    // In the GPS flow cancel needs a handler that reopens the GPS popup. Otherwise it destroys
    // this popup directly, with the flag command as follow-up.
    if (IsGpsFlow(m_sourceDialog, m_origin)) {
        cancel->SetCommand(NewHandler(kBackToGps, 0));
        // The origin is passed on for all GPS sources, but Save reads it only for source 3.
        save->SetCommand(NewHandler(kSave, kGpsOrigin));
    } else {
        const uint8_t flag = 1;
        cancel->SetCommand(
            new CNavDestroyPopupCmd(kPopupDialog, m_fadeRectangleId, m_destroyKeyboard, new CFlagCmd(flag)));
        save->SetCommand(NewHandler(kSave, 0));
    }
    voice->SetCommand(GetAppBuilders().navHandleVoicePopupCmd(kVoiceTrainingState,
                                                              GetDialogTable().GetDialogObjectHandle(m_sourceDialog)));
    // Usable once a name is typed.
    save->SetGrayedOut(true);
    if (IsSearchSource(m_sourceDialog))
        Post(new CSetSelectedResultAsTargetCmd());
}

void CNavHandleSaveTargetPopupCmd::Save()
{
    // Each step of the lookup passes null on, so the single check below covers the field, its
    // inner text field and the label.
    auto* field = dynamic_cast<CNavExtended2LineTextField*>(FindRootObject(kNameFieldId));
    auto* home = dynamic_cast<CNavSettingsControl*>(FindRootObject(kHomeChoiceId));
    CNavDbTextField* content = field ? field->GetDoubleTextField() : nullptr;
    CGUIText* label = content ? content->GetLabel(1) : nullptr;
    if (!home || !label)
        throw Report("CNavHandleSaveTargetPopupCmd::SaveDestination: One of the pointers is NULL.\n");
    const CTextString name = label->GetText();

    // Stays null except for source 0, whose address book is refreshed again through a handler
    // given to the closing command.
    CGUICommand* closingFollowUp = nullptr;
    try {
        switch (m_sourceDialog) {
        case 0:
            // Without the stored list nothing is saved and the popup stays.
            if (!FindRootObject(kStoredListId))
                return;
            // Built before the commands that may throw; the catch block below takes it back if it
            // never reaches ClosePopup.
            closingFollowUp = NewHandler(kRefreshAddressBook, 0);
            Post(new CSaveResultAsFavoriteCmd(name));
            RefreshListDialog(kAddressBookId);
            break;
        case 1:
        case 2:
        case 4:
        case 7:
        case 8:
            Post(new CSaveTargetAsFavoriteCmd(name));
            break;
        case 3:
            Post(new CSaveTargetAsFavoriteCmd(name));
            if (m_origin == kGpsOrigin)
                ClosePopup(NewGpsPopupLoad(GetDialogTable().GetDialogObjectHandle(3), false));
            break;
        case 5:
            // Sources 0 and 5 store the result itself, whereas the others that save store the
            // current target.
            Post(new CSaveResultAsFavoriteCmd(name));
            RefreshListDialog(kRecentDestinationsId);
            break;
        case 6:
            Post(new CSaveTargetAsFavoriteCmd(name));
            // Sources 6, 9 and 13 load the GPS popup at once under a fixed parent, before this
            // popup is closed at the end. It is modal for 6 and 9 but not for 13.
            ExecuteOnce(NewGpsPopupLoad(kRoutePlanningParentId, true));
            break;
        case 9:
            Post(new CSaveTargetAsFavoriteCmd(name));
            ExecuteOnce(NewGpsPopupLoad(kDestinationSelectionId, true));
            Post(new CTargetSelectionFillerCmd(kDestinationSelectionId, std::make_unique<CTargetSelectionFormatter>()));
            break;
        case 13:
            Post(new CSaveTargetAsFavoriteCmd(name));
            ExecuteOnce(NewGpsPopupLoad(kTmcDialogParentId, false));
            break;
        default:
            break; // nothing is saved
        }
        // Reached by every case that breaks, including the default. The early return of source 0
        // and an exception both skip it.
        PostFlag();
        // Entry 0 adds nothing; any other entry posts this command after the save command of the
        // chosen case.
        if (home->GetCurrentEntry() != 0)
            Post(new CAddTargetToFavoritesCmd());
    } catch (...) {
        // Rethrown so that Do reports the error and closes the popup.
        Drop(closingFollowUp);
        throw;
    }
    // Source dialog 3 from the GPS popup closes the popup a second time here.
    ClosePopup(closingFollowUp);
}

void CNavHandleSaveTargetPopupCmd::BackToGpsPopup()
{
    PostFlag();
    // Here the GPS popup is loaded as the closing command's follow-up, with the source dialog's
    // own handle as parent, unlike the fixed parents in Save.
    ClosePopup(NewGpsPopupLoad(GetDialogTable().GetDialogObjectHandle(m_sourceDialog), false));
}

void InstallSaveTargetPopupCommandBuilders()
{
    CAppBuilders& builders = GetAppBuilders();
    // Two ways to build the same class: the streamed builder makes an empty command to be read
    // from a stream, the other takes all values from code.
    builders.streamed.navHandleSaveTargetPopupCmd.Install([] { return new CNavHandleSaveTargetPopupCmd(); });
    builders.navHandleSaveTargetPopupCmd.Install(
        [](int32_t button, int32_t source, ui::ObjectId fade, bool destroyKeyboard, int32_t origin) {
            return new CNavHandleSaveTargetPopupCmd(button, source, fade, destroyKeyboard, origin);
        });
}

void UninstallSaveTargetPopupCommandBuilders()
{
    CAppBuilders& builders = GetAppBuilders();
    // An empty function replaces each builder, so both entries set by the install function are
    // cleared; keep the two functions in step.
    builders.streamed.navHandleSaveTargetPopupCmd.Install({});
    builders.navHandleSaveTargetPopupCmd.Install({});
}
