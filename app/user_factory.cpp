/*
 * Turns the numeric ids of streamed commands and behaviours into objects and lets each read its
 * own data from the stream. A command id is looked up in a fixed table that leads to a builder
 * slot in the application's builders; the slot makes the object, which then reads itself.
 * Behaviours need no slot, as their types are named directly in a switch. An id that is unknown,
 * or whose class has no working builder, ends in a reported exception and not in a null result, so
 * a caller that gets a pointer has a fully read object.
 */
#include "app/user_factory.h"

#include "app/behaviours.h"
#include "app/builders.h"
#include "extcomp/gui/core/gui_command.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

// Returns the exception and leaves the throw to the caller, so the compiler can see that the path
// ends there.
CGUIException Report(const CTextString& text)
{
    return CGUITrace::ReportError("ERROR: ", text);
}

// Holds a pointer to member, not the slot itself. The table can therefore be constexpr, while the
// slot is read at each lookup, so a builder installed later is still found.
struct CommandEntry {
    int32_t id;
    CStreamedCommandBuilders::Slot CStreamedCommandBuilders::*slot;
};

// Ids 25, 37, 41 to 43, 55, 56 and 64 name no command.
constexpr CommandEntry kCommands[] = {
    {1, &CStreamedCommandBuilders::navOpenRollMenuCommand},
    {2, &CStreamedCommandBuilders::navCloseRollMenuCommand},
    {3, &CStreamedCommandBuilders::navCloseOpenRollMenuCommand},
    {4, &CStreamedCommandBuilders::navOpenAnimatePopupCommand},
    {5, &CStreamedCommandBuilders::navCloseAnimatePopupCommand},
    {6, &CStreamedCommandBuilders::navSwitchDialogCommand},
    {7, &CStreamedCommandBuilders::navOpenEnlargeMenuCommand},
    {8, &CStreamedCommandBuilders::navCloseEnlargeMenuCommand},
    {9, &CStreamedCommandBuilders::navKeyboardCommand},
    {10, &CStreamedCommandBuilders::navShowTaskbarCommand},
    {11, &CStreamedCommandBuilders::navCloseMapPopupAdditionalCommand},
    {12, &CStreamedCommandBuilders::navOpenMapPopupAdditionalCommand},
    {13, &CStreamedCommandBuilders::navClickedMapCtrlCommand},
    {14, &CStreamedCommandBuilders::navCloseRoutePlanningSubMenuCommand},
    {15, &CStreamedCommandBuilders::navOpenCloseCountryListCommand},
    {16, &CStreamedCommandBuilders::navHandleVoicePopupCmd},
    {17, &CStreamedCommandBuilders::navHandleMapOptionsCmd},
    {18, &CStreamedCommandBuilders::navLoadPopupCmd},
    {19, &CStreamedCommandBuilders::navDestroyPopupCmd},
    {20, &CStreamedCommandBuilders::navHandleGPSPopupCmd},
    {21, &CStreamedCommandBuilders::navAddressBookOptionsCmd},
    {22, &CStreamedCommandBuilders::navHandleRouteManagerCmd},
    {23, &CStreamedCommandBuilders::navHandleSettingsControlCommands},
    {24, &CStreamedCommandBuilders::navHandleSaveTargetPopupCmd},
    {26, &CStreamedCommandBuilders::navHandleInfoPopupCmd},
    {27, &CStreamedCommandBuilders::navHandleStoreRoutePopupCmd},
    {28, &CStreamedCommandBuilders::navHandleSettingsPopupCmd},
    {29, &CStreamedCommandBuilders::navHandleSettings2PopupCmd},
    {30, &CStreamedCommandBuilders::navHandleHorizontalCyclicCommands},
    {31, &CStreamedCommandBuilders::navHandleFastAccessPopupCmd},
    {32, &CStreamedCommandBuilders::navDeleteRouteCmd},
    {33, &CStreamedCommandBuilders::navHandleTMCStatusPopupCmd},
    {34, &CStreamedCommandBuilders::issueMP3PlayerCmd},
    {35, &CStreamedCommandBuilders::messageBoxRequester},
    {36, &CStreamedCommandBuilders::navQuitProgramCommand},
    {38, &CStreamedCommandBuilders::navHandleTMCInformationSelectionPopupCmd},
    {39, &CStreamedCommandBuilders::naviControllerKeyCommand},
    {40, &CStreamedCommandBuilders::navAdjustVolumeBarCmd},
    {44, &CStreamedCommandBuilders::navHandleLogbookPopupsCmd},
    {45, &CStreamedCommandBuilders::navOpenLogbookCmd},
    {46, &CStreamedCommandBuilders::navHandleContactsCmd},
    {47, &CStreamedCommandBuilders::navDeleteDestinationCmd},
    {48, &CStreamedCommandBuilders::navScrollCmd},
    {49, &CStreamedCommandBuilders::navManualFourWayFocusCmd},
    {50, &CStreamedCommandBuilders::navInitRoutePlanningInfoButtonCmd},
    {51, &CStreamedCommandBuilders::navToggleTargetActionOptionsCmd},
    {52, &CStreamedCommandBuilders::navScrollPageViewCmd},
    {53, &CStreamedCommandBuilders::navSearchDialogBackButtonCmd},
    {54, &CStreamedCommandBuilders::navChangeResolutionCmd},
    {57, &CStreamedCommandBuilders::navHandleSettingsOptionsCmd},
    {58, &CStreamedCommandBuilders::navExecSearchDiaFillerCmd},
    {59, &CStreamedCommandBuilders::navValidateIntermediateSearchResultStreamableCmd},
    {60, &CStreamedCommandBuilders::navHandleHardwareKeyPopupCmd},
    {61, &CStreamedCommandBuilders::navHandleWaitForSearchPopupCmd},
    {62, &CStreamedCommandBuilders::navHandleGPSSettingsPopupCmd},
    {63, &CStreamedCommandBuilders::navHandleGPSDetectionPopupCmd},
    {65, &CStreamedCommandBuilders::navStartDemoPlayerCmd},
    {66, &CStreamedCommandBuilders::navRefreshRouteListCmd},
    {67, &CStreamedCommandBuilders::navUnblockRouteListCmd},
    {68, &CStreamedCommandBuilders::navShowRouteListBackCmd},
    {69, &CStreamedCommandBuilders::navRouteListActivateRefreshBtnCmd},
    {70, &CStreamedCommandBuilders::dialerCmd},
    {71, &CStreamedCommandBuilders::handleSettingOptionsCommands},
    {72, &CStreamedCommandBuilders::navHandlePowerWarningPopupCmd},
    {73, &CStreamedCommandBuilders::naviBackKeyCommand},
    {74, &CStreamedCommandBuilders::navLeaveSettingsCmd},
    {75, &CStreamedCommandBuilders::navHandlePinProtectionPopupCmd},
};

// Scans the table and returns the address of the slot inside the application's builders, not a
// copy. Null means only that the id has no entry, as for 25; a slot that is found may still have
// no builder installed, which the caller has to check.
CStreamedCommandBuilders::Slot* FindSlot(int32_t id)
{
    for (const CommandEntry& entry : kCommands)
        if (entry.id == id)
            return &(GetAppBuilders().streamed.*entry.slot);
    return nullptr;
}

} // namespace

// Works without an installed builder, since it never calls the slot. Null stands for an id without
// an entry.
const char* CUserFactory::GetCommandClassName(int32_t commandId)
{
    const CStreamedCommandBuilders::Slot* slot = FindSlot(commandId);
    return slot ? slot->GetClassName() : nullptr;
}

// The pointer returned does not pass ownership: the command handler has owned the command since
// its construction, so the caller must not delete it.
CGUICommand* CUserFactory::LoadCommand(int32_t commandId)
{
    const CStreamedCommandBuilders::Slot* slot = FindSlot(commandId);
    // Tested before the slot is used, because the error text further down takes the class name
    // from it.
    if (!slot)
        throw Report("CUserFactory::LoadCommand: Invalid command ID " + CTextString(commandId) + ".\n");
    // The slot is called only when a builder is installed. An empty slot and a builder that
    // returns null then end in the same error, which names the class that is missing.
    CGUICommand* command = slot->IsInstalled() ? (*slot)() : nullptr;
    if (!command)
        throw Report("CUserFactory::LoadCommand: Command ID " + CTextString(commandId) + " cannot be built, class " +
                     slot->GetClassName() + " is not available.\n");
    try {
        // The command takes its data from the current stream position, so the id must already have
        // been read and nothing else may be read in between.
        command->ReadFromStream();
    } catch (...) {
        // The command is the handler's from its construction; only the handler deletes it.
        if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
            handler->RemoveCommand(command);
        // Passes the original exception on. Without it the function would go on to return a
        // command that has just been removed.
        throw;
    }
    return command;
}

// Each case builds a fixed type and reads it in one step. A new behaviour needs a case here,
// whereas a new command needs a table entry and a slot.
CGUIBehaviour* CUserFactory::LoadBehaviour(int32_t behaviourId)
{
    switch (behaviourId) {
    case 1:
        return BuildAndRead<CNavHotkeysIndirectBehaviour>();
    case 2:
        return BuildAndRead<CNavSelectorDescriptionBehaviour>();
    // Id 3 builds nothing that could read the record after it, so it is refused with the rest.
    default:
        // Refusing stops the load at once: the length of an unknown record is not known here, so
        // it could not be skipped to reach the data behind it.
        throw Report("CUserFactory::LoadBehaviour: Invalid behaviour ID " + CTextString(behaviourId) + ".\n");
    }
}
