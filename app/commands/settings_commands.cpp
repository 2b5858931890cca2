/*
 * Runs the actions behind the settings dialogs: option buttons, leaving the settings, changing a
 * setting control and showing an option's note. Commands loaded from a dialog stream get their
 * values in ReadFromStream before Do runs, while others receive them in the constructor or through
 * SetControl. Most actions post further commands or load a popup instead of doing the work
 * themselves. The state they share lies outside them, in the settings manager, the session state
 * and the control on screen.
 */
#include "app/commands/settings_commands.h"

#include <memory>

#include "app/commands/requester.h"
#include "app/commands/settings_command_builders.h"
#include "app/commands/settings_popup_handlers.h"
#include "app/controls/settings_control.h"
#include "app/general_helper.h"
#include "appcore/nav_session_state.h"
#include "appcore/post_command.h"
#include "appcore/ui_ids.h"
#include "appcore/ui_names.h"
#include "base/file_manifest.h"
#include "base/settings_manager.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_trace.h"
#include "app/commands/load_popup_cmd.h"
#include "navmgmt/device/settings_dlg_formatter.h"
#include "navmgmt/frame/localised_text.h"
#include "navmgmt/route/route_calculation_cmds.h"
#include "navmgmt/route/route_cmds.h"
#include "platform/device_services.h"

#ifndef NAV_BUILD_STAMP
// Used when the build defines no stamp. It keeps the full fourteen digits, because the information
// text cuts the stamp at fixed positions; this one shows as 000000-0000.
#define NAV_BUILD_STAMP "00000000000000"
#endif

namespace {

constexpr int32_t kDisclaimerKind = 0;
constexpr int32_t kProductNameKind = 1;
constexpr uint32_t kDeviceInfoLength = 20;

using appcore::Post;

// "Touch screen calibration does not apply on this computer."
constexpr int32_t kCalibrationNotHereText = ui::TXT_CALIBRATION_NOT_HERE;

CTextString Text(int32_t id)
{
    return navmgmt::Localised(id);
}

} // namespace

// Puts the information text together line by line. Without a settings manager the product name
// comes from the localised texts and the disclaimer is left out.
CTextString ComposeSettingsInformation()
{
    CTextString product;
    CTextString disclaimer;
    if (auto settings = CSettingsManager::GetInstance()) {
        product = settings->GetInfoText(kProductNameKind);
        disclaimer = settings->GetInfoText(kDisclaimerKind);
    }
    if (product.GetLength() == 0)
        product = Text(ui::TXT_PRODUCT);

    const CTextString buildName(L"build-471");
    // yyyymmddhhmmss of this build; its date and time show as yymmdd-hhmm.
    const std::string stamp = NAV_BUILD_STAMP;
    // Skips the two century digits, and the next line stops before the seconds. A stamp shorter
    // than eight characters would make the second substr throw.
    const CTextString datePart(stamp.substr(2, 6).c_str());
    const CTextString timePart(stamp.substr(8, 4).c_str());

    // One element longer than the device text and filled with zeros, so it reads as an empty
    // string if the call writes nothing.
    wchar_t info[kDeviceInfoLength + 1] = {};
    plat::GetDeviceInfo(0, info, kDeviceInfoLength + 1);
    const CTextString device(info);

    CTextString message = product + "\n" + Text(ui::TXT_INFO_VERSION) + " " + Text(ui::TXT_INFO_VERSION_NUMBER) +
                          " - " + buildName + "\n" + Text(ui::TXT_INFO_DEVICE) + " " + device + "\n" +
                          Text(ui::TXT_INFO_BUILT) + " " + datePart + "-" + timePart + "\n" +
                          Text(ui::TXT_INFO_COPYRIGHT) + "\n" + Text(ui::TXT_INFO_LICENCE) + "\n";
    // Added only when there is one, so that an empty disclaimer leaves no blank line.
    if (disclaimer.GetLength() > 0)
        message += disclaimer + "\n";
    // Without a list of its files a data set is read as it is: the user should know that
    // damage the readers cannot tell by the values alone goes unseen. The note takes the
    // closing line's place: the box of the smallest screen holds no more lines.
    message += Text(DataSetsWithoutList().empty() ? ui::TXT_INFO_THANKS : ui::TXT_INFO_MAP_UNCHECKED);
    return message;
}

void CNavHandleSettingsOptionsCmd::ReadFromStream()
{
    // The values are read in the order they stand in the stream: the class version first, then the
    // option.
    CGUIFactory::ReadClassVersion("CHandleSettingOptionsCommands");
    m_option = CurrentStreamReader->ReadInt("Option");
}

void CNavHandleSettingsOptionsCmd::Do()
{
    switch (m_option) {
    case kInformation:
        Post(new CMessageBoxRequester(ComposeSettingsInformation(), MessageBoxIcon::kInformation, Text(ui::TXT_OK),
                                      nullptr, {.fade = true, .scrollable = false, .oneShot = true}));
        break;
    case kPinProtection: {
        CSettingsFillerBuilders& builders = GetSettingsFillerBuilders();
        // Without an installed builder the PIN option does nothing; no popup and no error follow.
        if (builders.popUpPinFillerCmd.IsInstalled())
            Post(builders.popUpPinFillerCmd(kContainerId, 4, 664));
        break;
    }
    case kCalibrate:
        // The call is recorded and changes nothing on a desktop: say so rather than nothing.
        plat::CalibrateTouchscreen();
        Post(new CMessageBoxRequester(Text(kCalibrationNotHereText), MessageBoxIcon::kInformation, Text(ui::TXT_OK),
                                      nullptr, {.fade = true, .scrollable = false, .oneShot = true}));
        break;
    // Resetting takes two runs of this class: this one only asks, and the Yes answer carries a
    // second command with kReset. The left answer, No, has no command, so the settings stay as
    // they are.
    case kConfirmReset:
        Post(new CMessageBoxRequester(ui::TXT_CONFIRM_RESET, MessageBoxIcon::kWarning, ui::TXT_NO, nullptr, ui::TXT_YES,
                                      new CNavHandleSettingsOptionsCmd(kReset),
                                      {.fade = true, .scrollable = false, .oneShot = true}));
        break;
    case kReset:
        if (auto settings = CSettingsManager::GetInstance())
            settings->RestoreDefaults();
        break;
    case kMakerPicture: {
        CSettingsFillerBuilders& builders = GetSettingsFillerBuilders();
        CGUICommand* filler = nullptr;
        try {
            if (builders.setAnimatedPopupImageIdCmd.IsInstalled())
                filler = builders.setAnimatedPopupImageIdCmd(kMakerPictureId, new COemImageIdFormatter());
        } catch (...) {
            // A builder that throws ends up like one that is not installed: the null filler is
            // reported below and no popup is loaded.
            filler = nullptr;
        }
        if (!filler) {
            CGUITrace::ReportError("ERROR: ", "CNavHandleSettingsOptionsCmd::Do (switch OPTION_OEM_INFO): Could not "
                                              "instantiate CNavSetAnimatedPopupImageIdCmd!");
            return;
        }
        // The filler travels with the load command, so it is handed over together with the popup
        // it is meant for.
        GetGeneralHelper().ExecuteCommand(
            new CNavLoadPopupCmd(kMakerPopupDialog, kContainerId, ui::OBJ_FADE_RECTANGLE, filler, {}));
        break;
    }
    default:
        break;
    }
}

CNavLeaveSettingsCmd::CNavLeaveSettingsCmd(int32_t option, CGUICommand* followUp)
    : CGUICommand(0), m_option(option), m_followUp(followUp)
{}

// The follow-up is given to the handler and not deleted here, because Do may have posted it and it
// could still be waiting in a queue.
CNavLeaveSettingsCmd::~CNavLeaveSettingsCmd()
{
    if (!m_followUp)
        return;
    if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
        handler->RemoveCommand(m_followUp);
    // Without a handler the follow-up went with its queues.
}

void CNavLeaveSettingsCmd::ReadFromStream()
{
    CGUIFactory::ReadClassVersion("CHandleSettingOptionsCommands");
    m_option = CurrentStreamReader->ReadInt("Option");
    // The follow-up is a whole command nested in the stream behind the option, so it has to be
    // read last.
    m_followUp = CGUIFactory::GetInstance()->LoadCommandFromStream();
}

void CNavLeaveSettingsCmd::Do()
{
    // Only option 0 checks the route; every other value goes straight to the follow-up.
    if (m_option == 0) {
        std::shared_ptr<CNavSessionState> session = CNavSessionState::Instance();
        // A recalculation needs both changed options and at least one route point. With changed
        // options but no points, the flag stays set and nothing is recalculated.
        if (session && session->AreRouteOptionsChanged() && session->GetRoutePointCount() > 0) {
            Post(new CRecalculateRouteCmd());
            // Cleared once the recalculation is posted, so a second click on the same button does
            // not ask for another one.
            session->SetRouteOptionsChanged(false);
        }
    }
    // Posted only: the follow-up stays this command's, so a second click (a refused history
    // step leaves the dialog up) posts it again instead of freed memory.
    if (m_followUp)
        Post(m_followUp);
}

// Keeps the id together with the pointer; passing null clears both, after which Do returns without
// doing anything.
void CNavHandleSettingsControlCommands::SetControl(CNavSettingsControl* control)
{
    m_control = control;
    m_controlId = control ? ui::IdOf(*control) : ui::ObjectId{};
}

void CNavHandleSettingsControlCommands::ReadFromStream()
{
    CGUIFactory::ReadClassVersion("CNavHandleSettingsControlCommands");
    // The stream gives only an id. The control is looked up on the first run, when the dialog's
    // objects can be found in the GUI.
    m_controlId = ui::ReadObjectId("ControlID");
}

// Opens a popup with the choices for mode 0 and switches the entry in place for modes 1 and 2.
// Other modes do nothing.
void CNavHandleSettingsControlCommands::Do()
{
    CGUI* root = CGUI::GetInstance();
    if (!m_control) {
        if (m_controlId == 0 || !root)
            return;
        // The cast also rejects an object of another type with this id. A control that is found is
        // kept for later runs.
        m_control = dynamic_cast<CNavSettingsControl*>(root->GetObjectByID(m_controlId));
        if (!m_control)
            return;
    }
    const int32_t kind = m_control->GetMode();
    const int32_t current = m_control->GetCurrentEntry();
    const int32_t count = m_control->GetEntryCount();
    // With no entry or a single one there is nothing to choose between.
    if (count <= 1)
        return;

    if (kind == 0) {
        if (m_controlId == 0)
            m_control->SetID(kChoiceControlId);
        if (m_control->GetParentObjectID() != 0) {
            // The last object in the GUI's list is taken as the topmost one: with four objects
            // that is index 3. Without a GUI or objects the id stays 0 and the check below throws.
            const uint32_t children = root ? root->GetNumberOfObjects() : 0;
            CGUIObject* topmost = children ? root->GetObjectByIndex(children - 1) : nullptr;
            const ui::ObjectId top = topmost ? ui::IdOf(*topmost) : ui::ObjectId{};
            if (top == 0)
                throw CGUITrace::ReportError("ERROR: ", "CNavHandleSettingsControlCommands::Do: No Object ID was set. "
                                                        "Please set the object ID of the parent!!! \n");
            m_control->SetParentObjectID(top);
        }
        auto* load = new CNavLoadPopupCmd(kChoicePopupDialog, m_control->GetParentObjectID(), ui::ObjectId{},
                                          new CNavHandleSettings2PopupCmd(m_controlId, 0, ui::ObjectId{}),
                                          {.setPopupInvisible = true});
        // Set before the load command is executed, so the popup is modal from the start.
        load->SetModalDialog(true);
        GetGeneralHelper().ExecuteCommand(load);
    } else if (kind == 1 || kind == 2) {
        // A tap on a shown choice takes that choice; a tap beside them, or Enter, the next one.
        const int32_t clicked = m_control->TakeClickedEntry();
        const int32_t next = current + 1 >= count ? 0 : current + 1;
        // A click index outside the entries counts as no click. With three entries and entry 2
        // current, a click on 1 selects 1, while a value of -1 wraps round to entry 0.
        m_control->SetCurrentEntry(clicked >= 0 && clicked < count ? clicked : next);
        m_control->UpdateEntries();
    }
}

// The same number serves twice: as the text id of the note shown in the box and as the value the
// category notification carries.
void CNavSettingsOptionNoteCmd::Do()
{
    Post(new CMessageBoxRequester(ui::TextId(m_note), MessageBoxIcon::kNote, ui::TXT_OK, nullptr,
                                  {.fade = true, .scrollable = false, .oneShot = true}));
    Post(new CSettingsCategoryNotifyCmd(m_note));
}
