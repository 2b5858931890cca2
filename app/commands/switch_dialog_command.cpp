#include "app/commands/switch_dialog_command.h"

#include <map>
#include <string>

#include "app/commands/base_switch_dialog_command.h"
#include "app/general_helper.h"
#include "appcore/dialog_history.h"
#include "appcore/nav_unblock_input_cmd.h"
#include "appcore/post_command.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_event_handler.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

// Non-zero: checked switches switch directly instead of through the history.
constexpr int32_t kDirectSwitchProperty = 3;
// Every switch-to command hangs its dialog under the root.
constexpr int32_t kRootId = 1;

// The back buttons of the dialogs: a checked switch they start steps the history back.
constexpr int32_t kBackButtons[] = {50, 56, 119, 133, 136, 138, 151, 337, 421, 460, 481, 484, 490, 629};

constexpr SwitchTarget kTargets[] = {
    {0, "CNavSwitchToAddressbookCommand", true},
    {1, "CNavSwitchToInACityCommand", true},
    {2, "CNavSwitchToInACountryCommand", true},
    {3, "CNavSwitchToMapDialogCommand", true},
    {4, "CNavSwitchToNearbyCommand", true},
    {5, "CNavSwitchToRecentTargetsCommand", true},
    {6, "CNavSwitchToRoutePlanningDialogCommand", true},
    {7, "CNavSwitchToTargetInputDialogCommand", true},
    {8, "CNavSwitchToTargetInputDialogCommand", true},
    {9, "CNavSwitchToTargetSelectionDialogCommand", false},
    {10, "CNavSwitchToAbstractRoutePlanningDialogCommand", false},
    {11, "CNavSwitchToLoadRouteCommand", false},
    {12, "CNavSwitchToSettingsDialogCommand", false},
    {13, "CNavSwitchToTMCDialogCommand", false},
    {18, "CNavSwitchToStartDialogCommand", false},
    {19, "CNavSwitchToShowRouteListDialogCommand", true},
};

// Interface thread only, filled at start.
std::map<std::string, SwitchToBuilder>& Registry()
{
    static std::map<std::string, SwitchToBuilder> registry;
    return registry;
}

void Report(const char* text)
{
    CGUITrace::ReportError("ERROR: ", CTextString(text));
}

void PostOnce(CGUICommand* command)
{
    GetGeneralHelper().ExecuteCommand(command);
}

using appcore::Post;

bool IsBackButton(int32_t id)
{
    for (int32_t back : kBackButtons)
        if (back == id)
            return true;
    return false;
}

} // namespace

const SwitchTarget* FindSwitchTarget(int32_t dialog)
{
    for (const SwitchTarget& target : kTargets)
        if (target.dialog == dialog)
            return &target;
    return nullptr;
}

void RegisterSwitchToClass(const char* className, SwitchToBuilder builder)
{
    if (builder)
        Registry()[className] = std::move(builder);
    else
        Registry().erase(className);
}

CNavBaseSwitchDialogCommand* BuildSwitchToCommand(int32_t sourceDialog, int32_t targetDialog, int32_t parentId,
                                                  int32_t triggerId)
{
    const SwitchTarget* target = FindSwitchTarget(targetDialog);
    if (!target)
        return nullptr;
    auto it = Registry().find(target->className);
    if (it == Registry().end())
        return nullptr;
    return it->second(sourceDialog, targetDialog, parentId, target->takesTrigger ? triggerId : 0);
}

CNavSwitchDialogCommand::CNavSwitchDialogCommand() : CGUICommand(0) {}

CNavSwitchDialogCommand::CNavSwitchDialogCommand(const int32_t& sourceDialog, const int32_t& targetDialog,
                                                 const int32_t& triggerId, CGUICommand* followUp, bool check)
    : CGUICommand(0), m_sourceDialog(sourceDialog), m_triggerId(triggerId), m_targetDialog(targetDialog),
      m_check(check), m_followUp(followUp)
{}

void CNavSwitchDialogCommand::ReadFromStream()
{
    CGUIFactory::ReadClassVersion("CNavSwitchDialogCommand");
    CGUIStreamReader& in = *CurrentStreamReader;
    m_sourceDialog = in.ReadInt("SourceDialog");
    m_targetDialog = in.ReadInt("TargetDialog");
    m_triggerId = in.ReadInt("TriggerObjectID");
    m_followUp = CGUIFactory::Current().LoadCommandFromStream();
}

void CNavSwitchDialogCommand::Do()
{
    try {
        // Until a CNavUnblockInputCmd runs: the new dialog's main filler, the history's switch
        // or a failure path posts one.
        if (CGUIEventHandler* events = CGUIEventHandler::GetInstance())
            events->SetInputLock(true);

        const CGUIProperties* properties = CGUIProperties::GetInstance();
        const int32_t direct = properties ? properties->GetGlobalIntegerProperty(kDirectSwitchProperty) : 0;
        if (m_check && direct == 0) {
            PushHistory();
            return;
        }

        CNavBaseSwitchDialogCommand* switchTo =
            BuildSwitchToCommand(m_sourceDialog, m_targetDialog, kRootId, m_triggerId);
        if (!switchTo) {
            Report("CNavSwitchDialogCommand::Do: Unknown dialog to switch to.\n");
            // No switch will end the block this Do set.
            PostOnce(new CNavUnblockInputCmd());
        }
        Post(switchTo);
        Post(m_followUp);
        if (switchTo)
            CGUICommandHandler::GetInstance()->RemoveCommand(switchTo);
    } catch (const CGUIException&) {
        // Reported where it was thrown.
    } catch (...) {
        Report("CNavSwitchDialogCommand::Do: Caught an exception.\n");
    }
}

void CNavSwitchDialogCommand::PushHistory()
{
    std::shared_ptr<CDialogHistory> history = CDialogHistory::Instance();
    if (IsBackButton(m_triggerId)) {
        if (!history || !history->Back())
            PostOnce(new CNavUnblockInputCmd());
        Post(m_followUp);
        return;
    }
    // The follow-up is not posted here: the history's own switch carries its own.
    if (!history || !history->Push(m_targetDialog, m_triggerId))
        PostOnce(new CNavUnblockInputCmd());
}
