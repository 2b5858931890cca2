#include "app/commands/tmc_filler_builders.h"

#include "app/builders.h"
#include "app/commands/requester.h"
#include "app/commands/settings_command_builders.h"
#include "app/commands/toggle_commands.h"
#include "app/fillers/tmc_dialog_fillers.h"

void InstallTmcFillerBuilders()
{
    GetSettingsFillerBuilders().tmcDialogFillerCmd.Install([](int32_t id) { return NewTMCDialogFillerCmd(id); });
    GetToggleBuilders().tmcDialogFiller.Install([](int32_t id) { return NewTMCDialogFillerCmd(id); });
    CAppBuilders& builders = GetAppBuilders();
    builders.navToggleTMCMessageModeCmd.Install(
        [](int32_t messageId) -> CGUICommand* { return new CNavToggleTMCMessageModeCmd(messageId); });
    builders.messageBoxRequester.Install([](int32_t text, int32_t icon, int32_t label, CGUICommand* command,
                                            bool fade, bool scrollable, bool oneShot) -> CGUICommand* {
        return new CMessageBoxRequester(text, icon, label, command, fade, scrollable, oneShot);
    });
}

void UninstallTmcFillerBuilders()
{
    GetSettingsFillerBuilders().tmcDialogFillerCmd.Install({});
    GetToggleBuilders().tmcDialogFiller.Install({});
    CAppBuilders& builders = GetAppBuilders();
    builders.navToggleTMCMessageModeCmd.Install({});
    builders.messageBoxRequester.Install({});
}
