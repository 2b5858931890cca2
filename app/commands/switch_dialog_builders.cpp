/*
 * Gives the layers below the application the means to build commands whose classes they do not
 * include. Install fills four places: the stream builder, the code builder, navigation
 * management's switch builder and the history's service slot; Uninstall empties the same four. The
 * history then asks CHistorySwitchCommands, whose Make methods return a new command that the
 * caller still has to post, or none. Its two requester methods differ: they look up the texts,
 * build the box and post it themselves.
 */
#include "app/commands/switch_dialog_builders.h"

#include <memory>

#include "app/builders.h"
#include "app/commands/setting_requesters.h"
#include "app/commands/switch_dialog_command.h"
#include "appcore/nav_command_factory.h"
#include "appcore/post_command.h"
#include "base/service_slot.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "navmgmt/frame/localised_text.h"
#include "navmgmt/route/route_cmds.h"
#include "navmgmt/route/route_plan_cmds.h"
#include "navmgmt/route/stored_route_cmds.h"
#include "navmgmt/search/search_result_cmds.h"

namespace {

// The dialog history and navigation management keep their dialogs and triggers as numbers.
CGUICommand* MakeSwitch(int32_t from, int32_t to, int32_t focus, CGUICommand* followUp, bool check)
{
    // The numbers are cast without a check. A target that has no row in the dialog table shows up
    // only when the command's Do takes the direct path.
    return new CNavSwitchDialogCommand(ui::DialogId(from), ui::DialogId(to), ui::ObjectId(focus), followUp, check);
}

} // namespace

CGUICommand* CHistorySwitchCommands::MakeSwitchDialogCommand(int32_t from, int32_t to, int32_t focus,
                                                             CGUICommand* followUp, bool check)
{
    // The check flag decides who does the switch: with true, Do turns to the history again unless
    // the direct-switch property is set. A switch that must load its dialog itself therefore needs
    // false.
    return MakeSwitch(from, to, focus, followUp, check);
}

CGUICommand* CHistorySwitchCommands::MakeStopNavigationCommand(CGUICommand* followUp)
{
    const uint8_t stopSimulation = 0; // a running simulation goes on
    return new CStopNavigationCmd(followUp, stopSimulation);
}

CGUICommand* CHistorySwitchCommands::MakeDeleteRouteCommand(int32_t mode, CGUICommand* followUp)
{
    return new CDeleteRouteCmd(mode, followUp);
}

CGUICommand* CHistorySwitchCommands::MakeAddTargetToRouteCommand(int32_t position)
{
    return new CAddTargetToRouteCmd(position);
}

CGUICommand* CHistorySwitchCommands::MakeSetSelectedResultAsTargetCommand()
{
    return new CSetSelectedResultAsTargetCmd();
}

CGUICommand* CHistorySwitchCommands::MakeSelectStoredTargetCommand()
{
    return new CSelectStoredTargetCmd();
}

namespace {

// The texts of the ids, one a line.
CTextString Lines(const std::vector<int32_t>& textIds)
{
    CTextString text;
    for (size_t i = 0; i < textIds.size(); ++i) {
        // The break goes before each text but the first, so none trails: three ids give "A\nB\nC",
        // one id gives "A" and an empty list gives an empty text.
        if (i > 0)
            text += CTextString("\n");
        text += navmgmt::Localised(textIds[i]);
    }
    return text;
}

int32_t TextAt(const std::vector<int32_t>& ids, size_t index)
{
    // Keeps a short list from being read past its end. With a single id in the list, index 0 gives
    // that id and indexes 1 and 2 give 0, which is then looked up like another text id.
    return index < ids.size() ? ids[index] : 0;
}

using appcore::Post;

} // namespace

void CHistorySwitchCommands::PostMessageBox(const std::vector<int32_t>& textIds, int32_t icon, int32_t leftLabel,
                                            CGUICommand* leftCommand, int32_t rightLabel, CGUICommand* rightCommand)
{
    const bool fade = true, scrollable = false, oneShot = true;
    // The requester gets finished strings, not ids: the texts are looked up when the box is built,
    // not when it opens.
    Post(new CMessageBoxRequester(Lines(textIds), icon, navmgmt::Localised(leftLabel), leftCommand,
                                  navmgmt::Localised(rightLabel), rightCommand,
                                  {.fade = fade, .scrollable = scrollable, .oneShot = oneShot}));
}

void CHistorySwitchCommands::PostSettingRequester(const std::vector<int32_t>& textIds, int32_t icon, int32_t leftLabel,
                                                  CGUICommand* leftCommand, int32_t rightLabel,
                                                  CGUICommand* choiceCommand, const std::vector<int32_t>& choiceTexts)
{
    // Each box starts from choice 0, whatever was picked in an earlier one.
    const int32_t current = 0;
    const bool fade = true;
    Post(new CMessageBoxSettingRequester(
        Lines(textIds), icon, navmgmt::Localised(leftLabel), leftCommand, navmgmt::Localised(rightLabel), choiceCommand,
        navmgmt::Localised(TextAt(choiceTexts, 0)), navmgmt::Localised(TextAt(choiceTexts, 1)),
        navmgmt::Localised(TextAt(choiceTexts, 2)), current, fade));
}

void InstallSwitchDialogBuilders()
{
    GetAppBuilders().streamed.navSwitchDialogCommand.Install([] { return new CNavSwitchDialogCommand(); });
    // The start's first switch names a last flag that the command has no use for.
    GetAppBuilders().navSwitchDialogCommand.Install(
        [](ui::DialogId from, ui::DialogId to, ui::ObjectId focus, bool check, bool) -> CGUICommand* {
            // This way of building has no follow-up to give; a caller that needs one has to use
            // another builder.
            return new CNavSwitchDialogCommand(from, to, focus, nullptr, check);
        });
    CNavCommandFactory::SetSwitchDialogBuilder(MakeSwitch);
    // One object serves all the history's requests. The class adds no fields, so nothing carries
    // over from one command to the next.
    ServiceSlot<IHistoryCommandFactory>::InstallObject(std::make_shared<CHistorySwitchCommands>());
}

void UninstallSwitchDialogBuilders()
{
    // An empty function withdraws a builder. Commands built before this are not touched.
    GetAppBuilders().streamed.navSwitchDialogCommand.Install({});
    GetAppBuilders().navSwitchDialogCommand.Install({});
    CNavCommandFactory::SetSwitchDialogBuilder({});
    ServiceSlot<IHistoryCommandFactory>::Clear();
}
