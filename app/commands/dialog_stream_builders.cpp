/*
 * Gathers the installers of the separate command families behind one call, so that a dialog stream
 * can be loaded without the caller knowing which family a command belongs to.
 */
#include "app/commands/dialog_stream_builders.h"

#include "app/commands/destination_command_builders.h"
#include "app/commands/info_popup_commands.h"
#include "app/commands/map_command_builders.h"
#include "app/commands/map_options_commands.h"
#include "app/commands/menu_scroll_builders.h"
#include "app/commands/popup_command_builders.h"
#include "app/commands/program_commands.h"
#include "app/commands/requester.h"
#include "app/commands/route_list_command_builders.h"
#include "app/commands/route_manager_cmd.h"
#include "app/commands/route_plan_handlers.h"
#include "app/commands/save_target_popup_command.h"
#include "app/commands/settings_command_builders.h"
#include "app/commands/state_filler_builders.h"
#include "app/commands/switch_dialog_builders.h"
#include "app/commands/tmc_popup_commands.h"
#include "app/commands/voice_popup_command.h"
#include "app/fillers/search_dialog_filler_cmd.h"

// A new command family that dialog streams name needs its installer added to this list, or callers
// relying on this function alone will not have its builders.
void InstallDialogStreamBuilders()
{
    // The initializer of a local static runs once, even with concurrent first calls. If an
    // installer throws, the static stays uninitialized and the next call runs the whole list again
    // from the top. No installer may call this function itself, since re-entering the
    // initialization is undefined.
    static const bool installed = [] {
        InstallSwitchDialogBuilders();
        InstallMenuScrollCommandBuilders();
        InstallPopupCommandBuilders();
        InstallRequesterBuilders();
        InstallDestinationCommandBuilders();
        InstallRouteListCommandBuilders();
        InstallRouteCommandBuilders();
        InstallMapCommandBuilders();
        InstallMapOptionsCommandBuilders();
        InstallStateFillerBuilders();
        InstallSettingsCommandBuilders();
        InstallProgramCommandBuilders();
        InstallPopupHandlerBuilders();
        InstallRoutePlanHandlerBuilders();
        InstallSaveTargetPopupCommandBuilders();
        InstallInfoPopupCommandBuilders();
        // The search dialogs build their own filler as they load.
        InstallSearchDialogFillerBuilders();
        InstallVoicePopupCommandBuilders();
        return true;
    }();
    (void)installed;
}
