/*
 * Supplies the settings pages with ready-made commands through the ISettingsCommandFactory service
 * slot, so the pages need not know the command classes. Each method only constructs and returns a
 * command; posting it is left to the caller. Install puts one shared factory object into the slot
 * and Uninstall clears it.
 */
#include "app/commands/settings_command_factory.h"

#include <memory>

#include "app/commands/requester.h"
#include "appcore/app_services.h"
#include "appcore/application_cmds.h"
#include "base/service_slot.h"
#include "navmgmt/map/view_size_cmds.h"
#include "navmgmt/route/route_cmds.h"

namespace {

// The pages' questions fade in, do not scroll and go after one answer.
constexpr bool kFade = true;
constexpr bool kScrollable = false;
constexpr bool kOneShot = true;
// As the other stops the interface posts: guidance and the route end, a simulation replay is
// left alone.
constexpr uint8_t kKeepSimulation = 0;

class CSettingsCommands : public ISettingsCommandFactory {
public:
    CGUICommand* MakeApplyMapStyleCommand(const std::wstring& style) override { return new CApplyMapStyleCmd(style); }
    CGUICommand* MakeStopNavigationCommand(CGUICommand* followUp) override
    {
        // The follow-up goes into the stop command instead of being posted beside it, which leaves
        // it to that command when the follow-up runs.
        return new CStopNavigationCmd(followUp, kKeepSimulation);
    }
    CGUICommand* MakeSetJunctionViewSizeCommand(int16_t width, int16_t height) override
    {
        return new NavigationManagement::CSetJunctionViewSizeCmd(width, height);
    }
    // The label and command of each side belong together, left before right; the three display
    // options are the same for every question.
    CGUICommand* MakeMessageBox(ui::TextId message, int32_t iconKind, ui::TextId leftLabel, CGUICommand* leftCommand,
                                ui::TextId rightLabel, CGUICommand* rightCommand) override
    {
        return new CMessageBoxRequester(message, iconKind, leftLabel, leftCommand, rightLabel, rightCommand,
                                        {.fade = kFade, .scrollable = kScrollable, .oneShot = kOneShot});
    }
};

} // namespace

void InstallSettingsCommandFactory()
{
    ServiceSlot<ISettingsCommandFactory>::InstallObject(std::make_shared<CSettingsCommands>());
}

void UninstallSettingsCommandFactory()
{
    // Empties the slot, so the slot no longer holds the factory object.
    ServiceSlot<ISettingsCommandFactory>::Clear();
}
