/*
 * Connects the settings commands to the places that create them by name, from a dialog stream or
 * through a builder. Install fills the switch table, the streamed builders and the builders for
 * setting controls and option notes; Uninstall empties the same entries again. The filler builders
 * returned by GetSettingsFillerBuilders are a separate set, which neither function touches.
 */
#include "app/commands/settings_command_builders.h"

#include "app/commands/requester.h"
#include "app/commands/settings_commands.h"
#include "app/commands/settings_popup_handlers.h"
#include "app/commands/settings_switch_commands.h"
#include "app/commands/switch_dialog_command.h"

CSettingsFillerBuilders& GetSettingsFillerBuilders()
{
    // Created on the first call and shared by all callers from then on, so a builder installed
    // through one call is seen by the next.
    static CSettingsFillerBuilders builders;
    return builders;
}

namespace {

// Adapts a command class with a three-argument constructor to the table's four-argument builder;
// the last object id is ignored.
template <class Command> void RegisterSwitchTo(const char* className)
{
    RegisterSwitchToClass(className, [](ui::DialogId source, ui::DialogId target, ui::ObjectId parent, ui::ObjectId) {
        return new Command(source, target, parent);
    });
}

} // namespace

void InstallSettingsCommandBuilders()
{
    RegisterSwitchTo<CNavSwitchToSettingsDialogCommand>("CNavSwitchToSettingsDialogCommand");
    RegisterSwitchTo<CNavSwitchToTMCDialogCommand>("CNavSwitchToTMCDialogCommand");
    RegisterSwitchTo<CNavSwitchToStartDialogCommand>("CNavSwitchToStartDialogCommand");

    CStreamedCommandBuilders& streamed = GetAppBuilders().streamed;
    // The streamed builders make the commands without arguments; their values come later from
    // ReadFromStream.
    streamed.navHandleSettingsControlCommands.Install([] { return new CNavHandleSettingsControlCommands(); });
    streamed.navHandleSettingsPopupCmd.Install([] { return new CNavHandleSettingsPopupCmd(); });
    streamed.navHandleSettings2PopupCmd.Install([] { return new CNavHandleSettings2PopupCmd(); });
    streamed.navHandleSettingsOptionsCmd.Install([] { return new CNavHandleSettingsOptionsCmd(); });
    streamed.navLeaveSettingsCmd.Install([] { return new CNavLeaveSettingsCmd(); });

    // The id argument is not needed, because SetControl reads the id from the control itself.
    GetRequesterBuilders().navHandleSettingsControlCommands.Install([](CNavSettingsControl* control, int32_t) {
        auto* command = new CNavHandleSettingsControlCommands();
        command->SetControl(control);
        return command;
    });
    // The same two as the settings list's filler builds them for each option.
    GetAppBuilders().navHandleSettingsControlCommands.Install([](CNavSettingsControl* control) {
        auto* command = new CNavHandleSettingsControlCommands();
        command->SetControl(control);
        return command;
    });
    GetAppBuilders().navSettingsOptionNoteCmd.Install([](int32_t note) { return new CNavSettingsOptionNoteCmd(note); });
}

void UninstallSettingsCommandBuilders()
{
    // An empty function replaces each registered one. The names must stay the same as those in the
    // install function, or a switch class would remain registered.
    for (const char* name :
         {"CNavSwitchToSettingsDialogCommand", "CNavSwitchToTMCDialogCommand", "CNavSwitchToStartDialogCommand"})
        RegisterSwitchToClass(name, {});
    CStreamedCommandBuilders& streamed = GetAppBuilders().streamed;
    streamed.navHandleSettingsControlCommands.Install({});
    streamed.navHandleSettingsPopupCmd.Install({});
    streamed.navHandleSettings2PopupCmd.Install({});
    streamed.navHandleSettingsOptionsCmd.Install({});
    streamed.navLeaveSettingsCmd.Install({});
    GetAppBuilders().navHandleSettingsControlCommands.Install({});
    GetAppBuilders().navSettingsOptionNoteCmd.Install({});
    GetRequesterBuilders().navHandleSettingsControlCommands.Install({});
}
