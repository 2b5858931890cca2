/*
 * Fills and empties the slots through which other code creates the map screen's commands. The
 * stream slots get factories for default-constructed commands, while the mode switch, the
 * scrolling filler and the switch to the map dialog receive their arguments at the call.
 * Uninstalling puts an empty callable into each of the same slots, so the two functions must list
 * the same ones.
 */
#include "app/commands/map_command_builders.h"

#include <memory>

#include "app/builders.h"
#include "app/commands/map_click_commands.h"
#include "app/commands/map_mode_commands.h"
#include "app/commands/navigation_view_commands.h"
#include "app/commands/switch_dialog_command.h"
#include "app/commands/switch_to_map_dialog_command.h"
#include "app/fillers/formatter_source.h"
#include "app/fillers/map_mode_fillers.h"
#include "navmgmt/map/map_overlay_formatters.h"

void InstallMapCommandBuilders()
{
    CStreamedCommandBuilders& streamed = GetAppBuilders().streamed;
    streamed.navOpenMapPopupAdditionalCommand.Install([] { return new CNavOpenMapPopupAdditionalCommand(); });
    streamed.navClickedMapCtrlCommand.Install([] { return new CNavClickedMapCtrlCommand(); });
    streamed.naviControllerKeyCommand.Install([] { return new CNaviControllerKeyCommand(); });
    GetAppBuilders().navMapModeSwitchFromDiaCmd.Install(
        [](int32_t mode) -> CGUICommand* { return new CNavMapModeSwitchFromDiaCmd(mode); });
    // A tap in the scrolling mode moves the view by its distance from the cross-hair this
    // filler places; without it the distance was taken from the screen's corner.
    CNavMapModeChangeCommand::SetScrollingFillerBuilder([](ui::ObjectId id) -> CGUICommand* {
        // Each call makes a new filler with a new formatter, so two fillers never share one.
        return new CScrollingModeFillerCmd(
            id, std::make_unique<CFormatterSource<CScrollingModeFormatter, ScrollingModeData>>(
                    std::make_unique<CScrollingModeFormatter>()));
    });
    // The target dialog id is left unnamed and dropped, as the command's constructor has no
    // parameter for it.
    RegisterSwitchToClass("CNavSwitchToMapDialogCommand",
                          [](ui::DialogId source, ui::DialogId, ui::ObjectId parent, ui::ObjectId trigger) {
                              return new CNavSwitchToMapDialogCommand(source, parent, trigger);
                          });
}

void UninstallMapCommandBuilders()
{
    CStreamedCommandBuilders& streamed = GetAppBuilders().streamed;
    streamed.navOpenMapPopupAdditionalCommand.Install({});
    streamed.navClickedMapCtrlCommand.Install({});
    streamed.naviControllerKeyCommand.Install({});
    GetAppBuilders().navMapModeSwitchFromDiaCmd.Install({});
    CNavMapModeChangeCommand::SetScrollingFillerBuilder({});
    // The name must match the registered one letter for letter, since it alone ties the two calls
    // together.
    RegisterSwitchToClass("CNavSwitchToMapDialogCommand", {});
}
