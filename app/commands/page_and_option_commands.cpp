/*
 * Carries out the page arrows and the setting options, reads the stream form of four commands and
 * registers their builders. Each ReadFromStream passes the class version through ReadVersion
 * before it reads any field. The page command moves the cyclic control by one entry and stops the
 * speech first; the option command chooses between a pin info filler and a dialog switch. That
 * filler comes from a builder table of its own, while the commands here are registered in the
 * application's table.
 */
#include "app/commands/page_and_option_commands.h"

#include "app/commands/switch_dialog_command.h"
#include "app/controls/horizontal_cyclic_control.h"
#include "app/general_helper.h"
#include "app/commands/kept_object.h"
#include "appcore/ui_ids.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_trace.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "navmgmt/route/route_cmds.h"
#include "navmgmt/search/search_control_cmds.h"

namespace {

constexpr int32_t kPinInfoValue = 2;
constexpr ui::DialogId kPinSettingsSourceDialog{20};
constexpr ui::DialogId kPinSettingsTargetDialog = ui::DLG_TARGET_SELECTION;
constexpr ui::ObjectId kPinSettingsFocusId{647};

// The common refusal of a newer stream; the text before the versions is the class's own.
void ReadVersion(const char* refusal, const char* tail)
{
    // Takes the version number off the stream, so it has to be called before the first field is
    // read. When it throws, the caller's fields keep their values.
    const int32_t version = CurrentStreamReader->ReadInt("ClassVersion");
    // The supported version 1 is placed between the two texts and the version read follows the
    // second.
    if (version > 1)
        throw CGUITrace::ReportError("ERROR: ", CTextString(refusal) + "1" + tail + CTextString(version) + ".\n");
}

} // namespace

CNavHandleHorizontalCyclicCommands::CNavHandleHorizontalCyclicCommands() : CGUICommand(0) {}

CNavHandleHorizontalCyclicCommands::CNavHandleHorizontalCyclicCommands(int32_t direction, bool resumeSearch)
    : CGUICommand(0), m_direction(direction), m_resumeSearch(resumeSearch)
{}

void CNavHandleHorizontalCyclicCommands::ReadFromStream()
{
    // The program's refusal text names the keyboard command.
    ReadVersion("CNavKeyboardCommand::ReadFromStream:             Incompatible class version! Current version is ",
                ", read version is");
    // Only the direction is in the stream; m_resumeSearch stays as the constructor left it.
    m_direction = CurrentStreamReader->ReadInt("Direction");
}

void CNavHandleHorizontalCyclicCommands::Do()
{
    try {
        auto* control = dynamic_cast<CNavHorizontalCyclicControl*>(FindRootObject(kControlId));
        // All four objects must exist, although only the control is used below; the two buttons
        // and the page view are merely tested for presence.
        if (!control || !FindRootObject(kPreviousButtonId) || !FindRootObject(kNextButtonId) ||
            !FindRootObject(kPageViewId))
            throw CGUITrace::ReportError("ERROR: ", "CNavHandleHorizontalCyclicCommands::Do: Could not find all of "
                                                    "the necessary objects.\n");
        const uint32_t current = control->GetCurrentIndex();
        uint32_t next = current;
        // The index counts from 1, so going back needs at least 2 and going forward needs an index
        // below the entry count. With 5 entries, 1 stays 1 going back and 5 stays 5 going forward;
        // there is no wrap-around.
        if (m_direction == 1 && current >= 2)
            next = current - 1;
        else if (m_direction == 2 && current < control->GetEntryCount())
            next = current + 1;
        // At either end, or with a direction other than 1 and 2, the running speech is not stopped
        // and the control is not set again.
        if (next == current)
            return;
        GetGeneralHelper().ExecuteCommand(new CStopSpeechCmd());
        control->SetCurrentIndex(next);
        // The search resumes only on reaching the last entry by a forward step, for example from 4
        // to 5 of 5, and only if the flag was set. Without a command handler this is skipped and
        // the page change stands.
        if (m_direction == 2 && m_resumeSearch && next == control->GetEntryCount())
            if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
                handler->AddCommand(new NavigationManagement::CResumeCurSearchCmd());
    } catch (...) {
        CGUITrace::ReportError("ERROR: ", "CNavHandleHorizontalCyclicCommands::Do: An exception occurred while "
                                          "executing this command.\n");
    }
}

CHandleSettingOptionsCommands::CHandleSettingOptionsCommands() : CGUICommand(0) {}

CHandleSettingOptionsCommands::CHandleSettingOptionsCommands(int32_t option, ui::ObjectId objectId)
    : CGUICommand(0), m_option(option), m_objectId(objectId)
{}

void CHandleSettingOptionsCommands::ReadFromStream()
{
    ReadVersion("CHandleSettingOptionsCommands::ReadFromStream: Incompatible class version! Current version is ",
                ", read version is ");
    m_option = CurrentStreamReader->ReadInt("Option");
    m_objectId = ui::ReadObjectId("ObjectID");
}

void CHandleSettingOptionsCommands::Do()
{
    // Options other than 0 and 1 do nothing. The object id matters for option 0 only; option 1
    // uses fixed ids.
    if (m_option == 0) {
        // Needs showPinInfoFiller to be set in the table beforehand; the install function below
        // does not set it.
        GetGeneralHelper().ExecuteCommand(GetPageAndOptionBuilders().showPinInfoFiller(m_objectId, kPinInfoValue));
    } else if (m_option == 1) {
        // Dialog 20 is not in the dialog table: the switch reports and releases the input.
        GetGeneralHelper().ExecuteCommand(new CNavSwitchDialogCommand(
            kPinSettingsSourceDialog, kPinSettingsTargetDialog, kPinSettingsFocusId, nullptr, false));
    }
}

CNavHandleContactsCmd::CNavHandleContactsCmd() : CGUICommand(0) {}

CNavHandleContactsCmd::CNavHandleContactsCmd(int32_t first, int32_t second)
    : CGUICommand(0), m_first(first), m_second(second)
{}

void CNavHandleContactsCmd::ReadFromStream()
{
    ReadVersion("CNavHandleContactsCmd::ReadFromStream: Incompatible class version! Current version is ",
                ", read version is ");
    // The two values must be read in this order, straight after the version.
    m_first = CurrentStreamReader->ReadInt("First");
    m_second = CurrentStreamReader->ReadInt("Second");
}

CDialerCmd::CDialerCmd() : CGUICommand(0) {}

void CDialerCmd::ReadFromStream()
{
    // There are no fields to read, but the version still has to be taken off the stream.
    ReadVersion("CDialerCmd::ReadFromStream: Incompatible class version! Current version is ", ", read version is ");
}

CPageAndOptionBuilders& GetPageAndOptionBuilders()
{
    // Created on the first call and kept until the program ends; every caller gets the same table
    // by reference, so a builder set through one call is seen by the next.
    static CPageAndOptionBuilders builders;
    return builders;
}

void InstallPageAndOptionCommandBuilders()
{
    CStreamedCommandBuilders& streamed = GetAppBuilders().streamed;
    streamed.navHandleHorizontalCyclicCommands.Install([] { return new CNavHandleHorizontalCyclicCommands(); });
    streamed.handleSettingOptionsCommands.Install([] { return new CHandleSettingOptionsCommands(); });
    streamed.navHandleContactsCmd.Install([] { return new CNavHandleContactsCmd(); });
    streamed.dialerCmd.Install([] { return new CDialerCmd(); });
    // The arrows the cyclic control builds in code.
    GetAppBuilders().navHandleHorizontalCyclicCommands.Install(
        [](int32_t direction, bool resume) { return new CNavHandleHorizontalCyclicCommands(direction, resume); });
}

// Empties the same five slots that the install function fills, four streamed and one for code; the
// two lists have to stay in step.
void UninstallPageAndOptionCommandBuilders()
{
    CStreamedCommandBuilders& streamed = GetAppBuilders().streamed;
    streamed.navHandleHorizontalCyclicCommands.Install({});
    streamed.handleSettingOptionsCommands.Install({});
    streamed.navHandleContactsCmd.Install({});
    streamed.dialerCmd.Install({});
    GetAppBuilders().navHandleHorizontalCyclicCommands.Install({});
}
