/*
 * Fills the builder slots through which other layers create popup, key and focus commands without
 * knowing the command classes, and puts empty builders back at the end. Three tables are served:
 * the streamed one, whose builders take no arguments; the typed one of the application, which
 * names an animated popup by number; and the requesters' one, which passes the popup object
 * itself. The builders keep no reference to what they make, so whoever calls one must hand the
 * command on or free it.
 */
#include "app/commands/popup_command_builders.h"

#include "app/builders.h"
#include "app/commands/animate_popup_commands.h"
#include "app/commands/destroy_popup_cmd.h"
#include "app/commands/key_commands.h"
#include "app/commands/load_popup_cmd.h"
#include "app/commands/requester.h"
#include "app/controls/animated_popup.h"

void InstallPopupCommandBuilders()
{
    CAppBuilders& builders = GetAppBuilders();
    CStreamedCommandBuilders& streamed = builders.streamed;
    // These forms need only a default constructor, because a command named in a dialog stream gets
    // its values after it has been built.
    streamed.navOpenAnimatePopupCommand.Install([] { return new CNavOpenAnimatePopupCommand(); });
    streamed.navCloseAnimatePopupCommand.Install([] { return new CNavCloseAnimatePopupCommand(); });
    streamed.navKeyboardCommand.Install([] { return new CNavKeyboardCommand(); });
    streamed.navLoadPopupCmd.Install([] { return new CNavLoadPopupCmd(); });
    streamed.navDestroyPopupCmd.Install([] { return new CNavDestroyPopupCmd(); });
    streamed.navManualFourWayFocusCmd.Install([] { return new CNavManualFourWayFocusCmd(); });
    streamed.naviBackKeyCommand.Install([] { return new CNaviBackKeyCommand(); });

    builders.navLoadPopupCmd.Install(
        [](ui::DialogId dialog, ui::ObjectId parent, ui::ObjectId fade, CGUICommand* followUp,
           PopupLoadOptions options) { return new CNavLoadPopupCmd(dialog, parent, fade, followUp, options); });
    // Builds the same command as the plain load, but sets the modal and started states before
    // returning it, so a caller never has to know the command class to reach those setters.
    builders.navLoadPopupCmdSetUp.Install([](ui::DialogId dialog, ui::ObjectId parent, ui::ObjectId fade,
                                             CGUICommand* followUp, PopupLoadOptions options, bool modal,
                                             bool started) {
        auto* command = new CNavLoadPopupCmd(dialog, parent, fade, followUp, options);
        command->SetModalDialog(modal);
        command->SetStarted(started);
        return command;
    });
    // The loaded flag becomes the command's started state. The modal state stays as the
    // constructor left it, unlike in the builder above.
    builders.navLoadShownPopupCmd.Install([](ui::DialogId dialog, ui::ObjectId parent, ui::ObjectId fade,
                                             CGUICommand* followUp, PopupLoadOptions options, bool loaded) {
        auto* command = new CNavLoadPopupCmd(dialog, parent, fade, followUp, options);
        command->SetStarted(loaded);
        return command;
    });
    builders.navDestroyPopupCmd.Install(
        [](ui::DialogId dialog, ui::ObjectId fade, bool keyboard, CGUICommand* followUp) {
            return new CNavDestroyPopupCmd(dialog, fade, keyboard, followUp);
        });
    builders.navCloseAnimatePopupCommand.Install(
        [](int32_t popup, ui::ObjectId fade, ui::ObjectId focus, CGUICommand* followUp) {
            return new CNavCloseAnimatePopupCommand(popup, fade, focus, followUp);
        });
    builders.navOpenAnimatePopupCommand.Install(
        [](int32_t popup, ui::ObjectId fade, CGUICommand* followUp, bool owned) {
            return new CNavOpenAnimatePopupCommand(popup, fade, followUp, owned);
        });
    // The typed form carries the character; the streamed builder for the same class starts without
    // one.
    builders.navKeyboardCommand.Install([](int32_t character) { return new CNavKeyboardCommand(character); });
    builders.navSelectorDescriptionCmd.Install([] { return new CNavSelectorDescriptionCmd(); });

    // The requesters' animations, on the popup they loaded.
    CRequesterBuilders& requesters = GetRequesterBuilders();
    // The popup comes as a plain CGUIObject and the cast selects the constructor that takes an
    // object instead of a popup number. An object of another class reaches that constructor as a
    // null pointer.
    requesters.navOpenAnimatePopupCommand.Install([](CGUIObject* popup, ui::ObjectId fade, CGUICommand* followUp,
                                                     bool owned, int32_t fadeTime) {
        auto* command = new CNavOpenAnimatePopupCommand(dynamic_cast<CNavAnimatedPopup*>(popup), fade, followUp, owned);
        // The fade time is no constructor argument, so it is set here, before the command can be
        // posted. Both requesters in requester.cpp pass 0.
        command->SetFadeTime(fadeTime);
        return command;
    });
    requesters.navCloseAnimatePopupCommand.Install(
        [](CGUIObject* popup, ui::ObjectId fade, ui::ObjectId focus, CGUICommand* followUp) {
            return new CNavCloseAnimatePopupCommand(dynamic_cast<CNavAnimatedPopup*>(popup), fade, focus, followUp);
        });
}

// Replaces the lambdas with empty builders. Commands already built are not affected, since the
// lambdas capture nothing and keep no list of what they made.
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
    builders.navLoadShownPopupCmd.Install({});
    builders.navDestroyPopupCmd.Install({});
    builders.navCloseAnimatePopupCommand.Install({});
    builders.navKeyboardCommand.Install({});
    builders.navSelectorDescriptionCmd.Install({});
    GetRequesterBuilders().navOpenAnimatePopupCommand.Install({});
    GetRequesterBuilders().navCloseAnimatePopupCommand.Install({});
}
