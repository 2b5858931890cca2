/*
 * Puts a lambda into each builder slot from which other layers get their TMC fillers, the message
 * mode toggle and the message box, and empties the same slots again. A caller of a slot gets back
 * a command made with new and not yet posted, so posting it or handing it on is up to that caller.
 * The two functions must name the same slots: one added to the first belongs in the second as
 * well.
 */
#include "app/commands/tmc_filler_builders.h"

#include "app/builders.h"
#include "app/commands/requester.h"
#include "app/commands/settings_command_builders.h"
#include "app/commands/tmc_popup_commands.h"
#include "app/commands/toggle_commands.h"
#include "app/fillers/tmc_detail_filler.h"
#include "app/fillers/tmc_dialog_fillers.h"
#include "app/fillers/tmc_status_filler.h"
#include "navmgmt/tmc/sign_post_info_formatter.h"
#include "navmgmt/tmc/tmc_message_cmds.h"
#include "navmgmt/tmc/tmc_settings_formatter.h"

#include <memory>

void InstallTmcFillerBuilders()
{
    // MakeTmcListFiller in the popup commands asks this slot, so the popups can refill the TMC
    // list only once it is installed.
    GetSettingsFillerBuilders().tmcDialogFillerCmd.Install([](ui::ObjectId id) { return NewTMCDialogFillerCmd(id); });
    GetToggleBuilders().tmcDialogFiller.Install([](ui::ObjectId id) { return NewTMCDialogFillerCmd(id); });
    CAppBuilders& builders = GetAppBuilders();
    builders.navToggleTMCMessageModeCmd.Install(
        [](int32_t messageId) -> CGUICommand* { return new CNavToggleTMCMessageModeCmd(messageId); });
    builders.messageBoxRequester.Install([](ui::TextId text, int32_t icon, ui::TextId label, CGUICommand* command,
                                            MessageBoxStyle style) -> CGUICommand* {
        return new CMessageBoxRequester(text, icon, label, command, style);
    });
    CTmcPopupFillerBuilders& popups = GetTmcPopupFillerBuilders();
    // Each call makes a fresh formatter, and the unique_ptr hands it to the filler, so no two
    // fillers share one.
    popups.tmcInformationSelectionFillerCmd.Install([](ui::ObjectId target) -> CGUICommand* {
        return new CTMCInformationSelectionFillerCmd(target, std::make_unique<CTmcMessageCountFormatter>());
    });
    // The message id goes into the formatter; the filler itself is given only the target and that
    // formatter.
    popups.tmcDetailFillerCmd.Install([](ui::ObjectId target, uint32_t message) -> CGUICommand* {
        return new CTMCDetailFillerCmd(target, std::make_unique<CSignPostInfoFormatter>(message));
    });
    popups.tmcStatusPopupFillerCmd.Install([](ui::ObjectId target, int32_t category) -> CGUICommand* {
        return new CTMCStatusPopupFillerCmd(target, std::make_unique<CTmcSettingsFormatter>(category));
    });
}

void UninstallTmcFillerBuilders()
{
    // An empty function replaces the lambda in each of the seven slots filled above.
    GetSettingsFillerBuilders().tmcDialogFillerCmd.Install({});
    GetToggleBuilders().tmcDialogFiller.Install({});
    CAppBuilders& builders = GetAppBuilders();
    builders.navToggleTMCMessageModeCmd.Install({});
    builders.messageBoxRequester.Install({});
    CTmcPopupFillerBuilders& popups = GetTmcPopupFillerBuilders();
    popups.tmcInformationSelectionFillerCmd.Install({});
    popups.tmcDetailFillerCmd.Install({});
    popups.tmcStatusPopupFillerCmd.Install({});
}
