/*
 * Carries out a change of dialog, either through the dialog history or directly. Do locks input
 * first and then picks the path: a checked switch goes to PushHistory, while an unchecked one, or
 * any switch when the direct property is set, looks up the target's class in the table and its
 * builder in the registry. The registry has to be filled before the first direct switch, since a
 * row without a builder counts as an unknown target. Paths on which no switch will follow post the
 * input unblock themselves.
 */
#include "app/commands/switch_dialog_command.h"

#include <map>
#include <string>

#include "app/commands/base_switch_dialog_command.h"
#include "app/general_helper.h"
#include "appcore/dialog_history.h"
#include "appcore/nav_unblock_input_cmd.h"
#include "appcore/post_command.h"
#include "appcore/ui_names.h"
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
constexpr ui::ObjectId kRootId{1};

// The back buttons of the dialogs, and the stored routes' load button, which returns to the
// plan: a checked switch they start steps the history back. No dialog of ours carries 151; it
// stays in the list for dialog files that do.
constexpr ui::ObjectId kBackButtons[] = {
    ui::OBJ_ADDRESS_BACK_BUTTON,
    ui::OBJ_ROUTE_PLANNING_BACK,
    ui::OBJ_NEARBY_BACK_BUTTON,
    ui::OBJ_IN_CITY_BACK_BUTTON,
    ui::OBJ_IN_COUNTRY_BACK_BUTTON,
    ui::OBJ_ADDRESS_BOOK_BACK_BUTTON,
    ui::ObjectId{151},
    ui::OBJ_RECENT_BACK_BUTTON,
    ui::OBJ_ABSTRACT_BACK,
    ui::OBJ_TMC_BACK,
    ui::OBJ_LOAD_ROUTE_START_BUTTON,
    ui::OBJ_LOAD_ROUTE_BACK_BUTTON,
    ui::OBJ_SETTINGS_BACK_BUTTON,
    ui::OBJ_ROUTE_LIST_BACK,
};

// FindSwitchTarget takes the first match, so a second row for the same dialog would never be
// reached. Rows may share a class, as the city and street inputs do; the target dialog passed to
// the builder tells them apart.
constexpr SwitchTarget kTargets[] = {
    {ui::DLG_ADDRESS_BOOK, "CNavSwitchToAddressbookCommand", true},
    {ui::DLG_POI_IN_CITY, "CNavSwitchToInACityCommand", true},
    {ui::DLG_POI_IN_COUNTRY, "CNavSwitchToInACountryCommand", true},
    {ui::DLG_MAP, "CNavSwitchToMapDialogCommand", true},
    {ui::DLG_NEARBY, "CNavSwitchToNearbyCommand", true},
    {ui::DLG_RECENT_TARGETS, "CNavSwitchToRecentTargetsCommand", true},
    {ui::DLG_ROUTE_PLANNING, "CNavSwitchToRoutePlanningDialogCommand", true},
    {ui::DLG_ADDRESS_INPUT_CITY, "CNavSwitchToTargetInputDialogCommand", true},
    {ui::DLG_ADDRESS_INPUT_STREET, "CNavSwitchToTargetInputDialogCommand", true},
    {ui::DLG_TARGET_SELECTION, "CNavSwitchToTargetSelectionDialogCommand", false},
    {ui::DLG_ABSTRACT_ROUTE, "CNavSwitchToAbstractRoutePlanningDialogCommand", false},
    {ui::DLG_LOAD_ROUTE, "CNavSwitchToLoadRouteCommand", false},
    {ui::DLG_SETTINGS, "CNavSwitchToSettingsDialogCommand", false},
    {ui::DLG_TMC, "CNavSwitchToTMCDialogCommand", false},
    {ui::DLG_START, "CNavSwitchToStartDialogCommand", false},
    {ui::DLG_ROUTE_LIST, "CNavSwitchToShowRouteListDialogCommand", true},
};

// Interface thread only, filled at start.
std::map<std::string, SwitchToBuilder>& Registry()
{
    // Built at the first call, so a registration made during static initialisation finds it ready.
    // The keys are strings of their own; the caller's class name need not outlive the call.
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

bool IsBackButton(ui::ObjectId id)
{
    for (ui::ObjectId back : kBackButtons)
        if (back == id)
            return true;
    return false;
}

} // namespace

const SwitchTarget* FindSwitchTarget(ui::DialogId dialog)
{
    for (const SwitchTarget& target : kTargets)
        if (target.dialog == dialog)
            return &target;
    return nullptr;
}

void RegisterSwitchToClass(const char* className, SwitchToBuilder builder)
{
    // A second builder under the same name replaces the first, and withdrawing an unknown name
    // does nothing. The name is not compared with the table: a misspelt one is stored but never
    // found.
    if (builder)
        Registry()[className] = std::move(builder);
    else
        Registry().erase(className);
}

CNavBaseSwitchDialogCommand* BuildSwitchToCommand(ui::DialogId sourceDialog, ui::DialogId targetDialog,
                                                  ui::ObjectId parentId, ui::ObjectId triggerId)
{
    const SwitchTarget* target = FindSwitchTarget(targetDialog);
    if (!target)
        return nullptr;
    auto it = Registry().find(target->className);
    if (it == Registry().end())
        return nullptr;
    // A class that takes no trigger gets 0 whatever started the switch: the settings row passes 0,
    // the map row passes the button's id. The new command is not posted here; that is left to the
    // caller.
    return it->second(sourceDialog, targetDialog, parentId, target->takesTrigger ? triggerId : ui::ObjectId{});
}

CNavSwitchDialogCommand::CNavSwitchDialogCommand() : CGUICommand(0) {}

CNavSwitchDialogCommand::CNavSwitchDialogCommand(ui::DialogId sourceDialog, ui::DialogId targetDialog,
                                                 ui::ObjectId triggerId, CGUICommand* followUp, bool check)
    : CGUICommand(0), m_sourceDialog(sourceDialog), m_triggerId(triggerId), m_targetDialog(targetDialog),
      m_check(check), m_followUp(followUp)
{}

void CNavSwitchDialogCommand::ReadFromStream()
{
    // The reads must keep the order of the stream's fields, with the nested follow-up last. The
    // check flag is not among them, so a streamed switch keeps the default true and goes through
    // the history.
    CGUIFactory::ReadClassVersion("CNavSwitchDialogCommand");
    m_sourceDialog = ui::ReadDialogId("SourceDialog");
    m_targetDialog = ui::ReadDialogId("TargetDialog");
    m_triggerId = ui::ReadObjectId("TriggerObjectID");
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
        // Without a properties object the value counts as 0, so checked switches still use the
        // history. Any other value, negative ones included, sends them down the direct path.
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
        // The switch is posted before the follow-up, which is meant for the time after it. Either
        // pointer can be null here: switchTo for an unknown target, m_followUp when none was
        // given. An unknown target does not hold the follow-up back.
        Post(switchTo);
        Post(m_followUp);
        // The switch-to command was made for this one Do, so it is taken off the handler once
        // posted. The follow-up is left there, as this command only borrows it.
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
    // The local shared pointer keeps the history alive until the step is done, even if the service
    // is replaced meanwhile. The source dialog is not handed on: only the direct path uses it.
    std::shared_ptr<CDialogHistory> history = CDialogHistory::Instance();
    // The trigger alone decides the direction. With trigger 151 and the map as target, the history
    // steps back and the target is never read.
    if (IsBackButton(m_triggerId)) {
        // A missing history counts as a refused step. The follow-up below is posted in either
        // case.
        if (!history || !history->Back())
            PostOnce(new CNavUnblockInputCmd());
        Post(m_followUp);
        return;
    }
    // The follow-up is not posted here: the history's own switch carries its own.
    if (!history || !history->Push(m_targetDialog, m_triggerId))
        PostOnce(new CNavUnblockInputCmd());
}
