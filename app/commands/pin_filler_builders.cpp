/*
 * Fills and empties two builder slots whose commands both make a CPopUpPinFillerCmd with a
 * CPinFormatter of its own.
 */
#include "app/commands/pin_filler_builders.h"

#include <array>
#include <memory>

#include "app/commands/pin_popup_command.h"
#include "app/commands/settings_command_builders.h"
#include "app/fillers/pin_popup_filler.h"

void InstallPinPopupFillerBuilders()
{
    GetPinPopupFillerBuilders().popUpPinFillerCmd.Install(
        [](ui::ObjectId popup, int32_t mode, int32_t button, const std::array<int32_t, 8>& fields) -> CGUICommand* {
            return new CPopUpPinFillerCmd(popup, std::make_unique<CPinFormatter>(), mode, button, fields);
        });
    // This slot's callers name no digit fields, so the empty braces hand the filler eight zeros,
    // the value for a field the popup lacks.
    GetSettingsFillerBuilders().popUpPinFillerCmd.Install(
        [](ui::ObjectId target, int32_t mode, int32_t button) -> CGUICommand* {
            return new CPopUpPinFillerCmd(target, std::make_unique<CPinFormatter>(), mode, button, {});
        });
}

void UninstallPinPopupFillerBuilders()
{
    GetPinPopupFillerBuilders().popUpPinFillerCmd.Install({});
    GetSettingsFillerBuilders().popUpPinFillerCmd.Install({});
}
