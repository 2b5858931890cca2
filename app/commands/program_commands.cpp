/*
 * Holds the commands that act on the whole program and installs their builders. A streamed command
 * is built empty and reads its class version and values from the dialog stream, while the logbook
 * and taskbar commands can also be built in code with their value. Most of the work is passed on:
 * to the root object, to a posted command or to a popup load. Each Do catches its own exceptions
 * and reports them, so a failed command does not stop the command handler's pass. Two commands
 * manage their own lifetime: the startup command removes itself, and the orientation command stays
 * unfinished until its object exists.
 */
#include "app/commands/program_commands.h"

#include "app/commands/load_popup_cmd.h"
#include "app/commands/map_options_commands.h"
#include "app/commands/resolution_command.h"
#include "app/controls/demo_player.h"
#include "app/general_helper.h"
#include "app/my_gui.h"
#include "appcore/post_command.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_event_handler.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_trace.h"
#include "navmgmt/device/sound_device_cmds.h"

namespace {

constexpr ui::DialogId kLogbookNoTrip = ui::DLG_LOGBOOK_START_POPUP;
constexpr ui::DialogId kLogbookEdit = ui::DLG_LOGBOOK_UPDATE_POPUP;
constexpr ui::DialogId kLogbookTrip = ui::DLG_LOGBOOK_END_POPUP;

// The text is reported when the exception is built, not when it is caught. Calling this without
// throw is therefore enough to report, as the catch blocks below do.
CGUIException Report(const CTextString& text)
{
    return CGUITrace::ReportError("ERROR: ", text);
}

// Navigation management's commands remove themselves.
using appcore::Post;

// Null when there is no root object or when the root is not a CMyGUI.
plat::Window* MainWindow()
{
    auto* gui = dynamic_cast<CMyGUI*>(CGUI::GetInstance());
    return gui ? gui->GetWindow() : nullptr;
}

// The return value tells whether the answer is known; the answer itself is in active. A caller
// must not use active after false.
bool LogbookTripActive(bool& active)
{
    // An installed function replaces the formatter completely: its false is returned as it is and
    // the formatter is not asked as a second source.
    if (const auto& asked = GetProgramCommandBuilders().logbookActive)
        return asked(active);
    uint8_t value = 0;
    if (!CLogBookActiveFormatter().GetData(value))
        return false;
    active = value != 0;
    return true;
}

} // namespace

CNavQuitProgramCommand::CNavQuitProgramCommand() : CGUICommand(0) {}

void CNavQuitProgramCommand::ReadFromStream()
{
    CGUIFactory::ReadClassVersion("CNavQuitProgramCommand");
}

void CNavQuitProgramCommand::Do()
{
    try {
        // Input is locked before the quit, so nothing the user presses in the remaining pass can
        // start new work.
        if (CGUIEventHandler* events = CGUIEventHandler::GetInstance())
            events->SetInputLock(true);
        if (CGUI* root = CGUI::GetInstance())
            root->Quit();
    } catch (...) {
        Report("CNavQuitProgramCommand::Do: Caught an exception.\n");
    }
}

CNavShowTaskbarCommand::CNavShowTaskbarCommand(bool show) : CGUICommand(0), m_show(show) {}

void CNavShowTaskbarCommand::ReadFromStream()
{
    CGUIFactory::ReadClassVersion("CNavShowTaskbarCommand");
    // The stream's flag is a number; any value but 0 shows the taskbar.
    m_show = CurrentStreamReader->ReadBool("ShowTaskbar") != 0;
}

void CNavShowTaskbarCommand::Do()
{
    try {
        ShowTaskbar(MainWindow(), m_show);
    } catch (...) {
        Report("CNavShowTaskbarCommand::Do: Caught an exception.\n");
    }
}

CIssueMP3PlayerCmd::CIssueMP3PlayerCmd() : CGUICommand(0) {}

void CIssueMP3PlayerCmd::ReadFromStream()
{
    CGUIFactory::ReadClassVersion("CIssueMP3PlayerCmd");
}

void CIssueMP3PlayerCmd::Do()
{
    try {
        Post(new CStartMediaPlayerCmd());
    } catch (...) {
        Report("CIssueMP3PlayerCmd::Do: Caught an exception.\n");
    }
}

CNavStartDemoPlayerCmd::CNavStartDemoPlayerCmd() : CGUICommand(0) {}

void CNavStartDemoPlayerCmd::ReadFromStream()
{
    CGUIFactory::ReadClassVersion("CNavStartDemoPlayerCmd");
}

void CNavStartDemoPlayerCmd::Do()
{
    try {
        // The object is looked up at each run, since the dialog with the player can come and go
        // between runs. The cast guards against another kind of object using the same id.
        auto* player = dynamic_cast<CNavDemoPlayer*>(
            GetGeneralHelper().GetAndCheckObjectByID(CGUI::GetInstance(), kDemoPlayerId, "DemoPlayer"));
        if (!player)
            throw Report("CNavStartDemoPlayerCmd::Do: Object 588 is no demo player.\n");
        player->Start();
    } catch (...) {
        Report("CNavStartDemoPlayerCmd::Do: Caught an exception.\n");
    }
}

CNavOpenLogbookCmd::CNavOpenLogbookCmd() : CGUICommand(0) {}

// Only this form sets the self-removal flag. A command built in code has no button to own it, so
// nobody else would take it out of the handler.
CNavOpenLogbookCmd::CNavOpenLogbookCmd(int32_t popupKind) : CGUICommand(0), m_popupKind(popupKind), m_selfRemoval(true)
{}

void CNavOpenLogbookCmd::ReadFromStream()
{
    // The class name given here differs from the C++ class name.
    CGUIFactory::ReadClassVersion("CNavHandleLogbookPopupsCmd");
    m_popupKind = CurrentStreamReader->ReadInt("PopupKind");
}

// Chooses the dialog by kind, posts its load over the topmost object and, for the trip dialog,
// adds the command that fills in the status. A kind outside 0 to 3 keeps kNoDialog and still posts
// the load.
void CNavOpenLogbookCmd::Do()
{
    try {
        ui::DialogId dialog = ui::kNoDialog; // an unknown kind: the load reports the missing dialog
        bool keyboard = true;
        switch (m_popupKind) {
        case 0: {
            // Kind 0 lets the trip state decide: with a trip running it opens the same dialog as
            // kind 3, otherwise the one of kind 1. If the state cannot be told, it throws and no
            // popup is opened.
            bool active = false;
            if (!LogbookTripActive(active))
                throw Report("CNavOpenLogbookCmd::Do: CLogBookActiveFormatter::GetData returned false.\n");
            dialog = active ? kLogbookTrip : kLogbookNoTrip;
            break;
        }
        case 1:
            dialog = kLogbookNoTrip;
            break;
        case 2:
            dialog = kLogbookEdit;
            break;
        case 3:
            dialog = kLogbookTrip;
            // Kind 3 is the only one that loads its popup without the keyboard. Kind 0 can reach
            // the same dialog but keeps the keyboard.
            keyboard = false;
            break;
        default:
            break;
        }
        CGUI* root = CGUI::GetInstance();
        // The topmost object is the root's last child; the zero check keeps count - 1 from
        // wrapping around.
        const uint32_t count = root ? root->GetNumberOfObjects() : 0;
        if (CGUIObject* topmost = count > 0 ? root->GetObjectByIndex(count - 1) : nullptr) {
            auto* load =
                new CNavLoadPopupCmd(dialog, ui::IdOf(*topmost), kFadeRectangleId, nullptr, {.loadKeyboard = keyboard});
            CProgramCommandBuilders& builders = GetProgramCommandBuilders();
            // Posted before its follow-up is built: a failing builder still leaves the popup's load.
            GetGeneralHelper().ExecuteCommand(load);
            // Applies to kinds 0 and 3 alike, because the test is on the dialog and not on the
            // kind. Without the builder the popup simply opens with no follow-up.
            if (dialog == kLogbookTrip && builders.logbookStatusFillerCmd.IsInstalled())
                load->SetFollowUpCommand(builders.logbookStatusFillerCmd(kStatusObjectId));
        }
        if (m_selfRemoval)
            if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
                handler->RemoveCommand(this);
    } catch (...) {
        Report(CTextString("CNavOpenLogbookCmd::Do: Caught an exception while executing this command with given ID ") +
               CTextString(m_popupKind) + "! \n");
    }
}

CNavStartupDoneCmd::CNavStartupDoneCmd(CGUICommand* followUp) : CGUICommand(0), m_followUp(followUp) {}

// Marks the start as done, leaves the handler and then posts the follow-up. The flag comes first,
// so the follow-up already sees a finished start.
void CNavStartupDoneCmd::Do()
{
    try {
        GetGeneralHelper().SetStartDone(true);
        // Held in a local because the command is removed before the follow-up is posted; no member
        // is read after the removal.
        CGUICommand* followUp = m_followUp;
        m_followUp = nullptr; // posted once, even should this run again
        if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
            handler->RemoveCommand(this);
        if (followUp)
            GetGeneralHelper().ExecuteCommand(followUp);
    } catch (...) {
        Report("CNavStartupDoneCmd::Do: Caught an exception.\n");
    }
}

CNavSaveOrientationCmd::CNavSaveOrientationCmd() : CGUICommand(0) {}

// Works by polling: while the awaited object is missing, the command returns unfinished and the
// handler runs it again. Once the object exists, the orientation is saved, the object is redrawn
// and the command finishes.
void CNavSaveOrientationCmd::Do()
{
    try {
        SetFinished(false);
        CGUI* root = CGUI::GetInstance();
        CGUIObject* waited = root ? root->GetObjectByID(kWaitedObjectId) : nullptr;
        if (!waited)
            return;
        if (auto* gui = dynamic_cast<CMyGUI*>(root))
            gui->SaveDisplayOrientation();
        waited->Invalidate();
        SetFinished(true);
    } catch (...) {
        // Finished on failure as well; otherwise the same exception would be reported again on
        // every pass.
        SetFinished(true);
        Report("CNavSaveOrientationCmd::Do: Caught an exception.\n");
    }
}

CProgramCommandBuilders& GetProgramCommandBuilders()
{
    // Created at the first call and shared by all callers, so it can be filled before or after
    // InstallProgramCommandBuilders.
    static CProgramCommandBuilders builders;
    return builders;
}

void InstallProgramCommandBuilders()
{
    CAppBuilders& builders = GetAppBuilders();
    // The streamed builders use the default constructors; ReadFromStream supplies the values. The
    // two builders further down take their value as an argument instead.
    builders.streamed.navShowTaskbarCommand.Install([] { return new CNavShowTaskbarCommand(); });
    builders.streamed.issueMP3PlayerCmd.Install([] { return new CIssueMP3PlayerCmd(); });
    builders.streamed.navQuitProgramCommand.Install([] { return new CNavQuitProgramCommand(); });
    builders.streamed.navOpenLogbookCmd.Install([] { return new CNavOpenLogbookCmd(); });
    builders.streamed.navChangeResolutionCmd.Install([] { return new CNavChangeResolutionCmd(); });
    builders.streamed.navStartDemoPlayerCmd.Install([] { return new CNavStartDemoPlayerCmd(); });
    builders.navShowTaskbarCommand.Install([](bool show) -> CGUICommand* { return new CNavShowTaskbarCommand(show); });
    // The map options' logbook entry builds its opening in code.
    GetMapOptionsBuilders().navOpenLogbookCmd.Install(
        [](int32_t kind) -> CGUICommand* { return new CNavOpenLogbookCmd(kind); });
}

// Clears the same eight slots that the installation fills; a builder added there needs its
// counterpart here. The contents of GetProgramCommandBuilders are left alone, since others install
// them.
void UninstallProgramCommandBuilders()
{
    CAppBuilders& builders = GetAppBuilders();
    builders.streamed.navShowTaskbarCommand.Install({});
    builders.streamed.issueMP3PlayerCmd.Install({});
    builders.streamed.navQuitProgramCommand.Install({});
    builders.streamed.navOpenLogbookCmd.Install({});
    builders.streamed.navChangeResolutionCmd.Install({});
    builders.streamed.navStartDemoPlayerCmd.Install({});
    builders.navShowTaskbarCommand.Install({});
    GetMapOptionsBuilders().navOpenLogbookCmd.Install({});
}
