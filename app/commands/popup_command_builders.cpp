#include "app/commands/popup_command_builders.h"

#include "app/builders.h"
#include "app/commands/animate_popup_commands.h"
#include "app/commands/destroy_popup_cmd.h"
#include "app/commands/key_commands.h"
#include "app/commands/load_popup_cmd.h"

void InstallPopupCommandBuilders()
{
    CAppBuilders& builders = GetAppBuilders();
    CStreamedCommandBuilders& streamed = builders.streamed;
    streamed.navOpenAnimatePopupCommand.Install([] { return new CNavOpenAnimatePopupCommand(); });
    streamed.navCloseAnimatePopupCommand.Install([] { return new CNavCloseAnimatePopupCommand(); });
    streamed.navKeyboardCommand.Install([] { return new CNavKeyboardCommand(); });
    streamed.navLoadPopupCmd.Install([] { return new CNavLoadPopupCmd(); });
    streamed.navDestroyPopupCmd.Install([] { return new CNavDestroyPopupCmd(); });
    streamed.navManualFourWayFocusCmd.Install([] { return new CNavManualFourWayFocusCmd(); });
    streamed.naviBackKeyCommand.Install([] { return new CNaviBackKeyCommand(); });

    builders.navLoadPopupCmd.Install([](int32_t dialog, int32_t parent, int32_t fade, bool keyboard,
                                        CGUICommand* followUp, bool invisible, bool stopWait, bool popupIsParent) {
        return new CNavLoadPopupCmd(dialog, parent, fade, keyboard, followUp, invisible, stopWait, popupIsParent);
    });
    builders.navLoadPopupCmdSetUp.Install([](int32_t dialog, int32_t parent, int32_t fade, bool keyboard,
                                             CGUICommand* followUp, bool invisible, bool stopWait,
                                             bool popupIsParent, bool modal, bool started) {
        auto* command =
            new CNavLoadPopupCmd(dialog, parent, fade, keyboard, followUp, invisible, stopWait, popupIsParent);
        command->SetModalDialog(modal);
        command->SetStarted(started);
        return command;
    });
    builders.navKeyboardCommand.Install([](int32_t character) { return new CNavKeyboardCommand(character); });
    builders.navSelectorDescriptionCmd.Install([] { return new CNavSelectorDescriptionCmd(); });
}

void UninstallPopupCommandBuilders()
{
    CAppBuilders& builders = GetAppBuilders();
    CStreamedCommandBuilders& streamed = builders.streamed;
    streamed.navOpenAnimatePopupCommand.Install({});
    streamed.navCloseAnimatePopupCommand.Install({});
    streamed.navKeyboardCommand.Install({});
    streamed.navLoadPopupCmd.Install({});
    streamed.navDestroyPopupCmd.Install({});
    streamed.navManualFourWayFocusCmd.Install({});
    streamed.naviBackKeyCommand.Install({});
    builders.navLoadPopupCmd.Install({});
    builders.navLoadPopupCmdSetUp.Install({});
    builders.navKeyboardCommand.Install({});
    builders.navSelectorDescriptionCmd.Install({});
}
