/*
 * Connects the builder slots of the map screen's popups and menus with the concrete commands and
 * fillers. A factory runs when a caller asks for the object, and each filler built here is handed
 * a new formatter through a unique_ptr, so no two share one. The slots lie in three sets, those of
 * the application, the map click commands and the map options, and the uninstall has to empty the
 * same ones.
 */
#include "app/commands/map_popup_filler_builders.h"

#include <memory>

#include "app/builders.h"
#include "app/commands/map_click_commands.h"
#include "app/commands/map_options_commands.h"
#include "app/commands/map_popup_handler.h"
#include "app/fillers/add_ons_popup_filler.h"
#include "app/fillers/button_command_fillers.h"
#include "app/fillers/map_options_fillers.h"
#include "app/fillers/map_popup_fillers.h"
#include "app/fillers/single_click_fillers.h"
#include "app/fillers/start_check_fillers.h"
#include "navmgmt/device/add_on_formatters.h"
#include "navmgmt/info/selection_state_formatters.h"
#include "navmgmt/map/map_overlay_formatters.h"
#include "navmgmt/mapscreen/status_indicator_formatters.h"
#include "navmgmt/search/add_on_list_model.h"

void InstallMapPopupFillerBuilders()
{
    // These slots build the open and close commands for a known button. The stream slots of the
    // same classes are filled by InstallMapCommandBuilders and InstallMapOptionsCommandBuilders,
    // so emptying these leaves stream reading alone.
    CAppBuilders& app = GetAppBuilders();
    app.navOpenMapPopupAdditionalCommand.Install(
        [](int32_t button) -> CGUICommand* { return new CNavOpenMapPopupAdditionalCommand(button); });
    app.navCloseMapPopupAdditionalCommand.Install(
        [](int32_t button) -> CGUICommand* { return new CNavCloseMapPopupAdditionalCommand(button); });

    CMapClickBuilders& clicks = GetMapClickBuilders();
    clicks.singleClickDlgFillerCmd.Install([](ui::ObjectId target) -> CGUICommand* {
        return new CSingleClickDlgFillerCmd(target, std::make_unique<CMapPopupStateFormatter>());
    });
    clicks.mapSendPositionPopupFillerCmd.Install([](ui::ObjectId target) -> CGUICommand* {
        return new CMapSendPositionPopupFillerCmd(target, std::make_unique<CSendPositionFormatter>());
    });
    clicks.targetActionDlgFillerCmd.Install([](ui::ObjectId target) -> CGUICommand* {
        return new CTargetActionDlgFillerCmd(target, std::make_unique<CTargetActionDlgFormatter>());
    });
    clicks.blockDlgFillerCmd.Install([](ui::ObjectId target) -> CGUICommand* {
        return new CBlockDlgFillerCmd(target, std::make_unique<CBlockingDistanceFormatter>());
    });
    clicks.checkGPSSignalFillerCmd.Install([](int32_t action) -> CGUICommand* {
        // The slot takes just the action, while the constructor wants the formatter first and the
        // action second.
        return new CCheckGPSSignalFillerCmd(std::make_unique<CGPSIndicatorFormatter>(), action);
    });
    clicks.enterDestinationButtonFillerCmd.Install(
        [](ui::ObjectId target, CGUICommand* whenSet, CGUICommand* whenClear) -> CGUICommand* {
            // Both commands have the same type, so swapping them would still compile. The slot's
            // roll command arrives as whenSet, its switch command as whenClear.
            return new CEnterDestinationButtonFillerCmd(target, whenSet, whenClear,
                                                        std::make_unique<CTargetSelectionFormatter>());
        });
    clicks.mapOptionsListExtAppButtonFillerCmd.Install([](ui::ObjectId target) -> CGUICommand* {
        return new CMapOptionsListExtAppButtonFillerCmd(target, std::make_unique<CAddOnListButtonFormatter>());
    });
    clicks.mapOptionsFavoriteExtAppButtonFillerCmd.Install([](ui::ObjectId target) -> CGUICommand* {
        return new CMapOptionsFavoriteExtAppButtonFillerCmd(target, std::make_unique<CFavoriteAddOnFormatter>());
    });

    // Serves the kAddOns entry of CNavHandleMapOptionsCmd, which reports an error instead of
    // opening its popup while this slot is empty.
    GetMapOptionsBuilders().addOnsPopupFillerCmd.Install([](ui::ObjectId target) -> CGUICommand* {
        return new CAddOnsPopupFillerCmd(target, std::make_unique<CAddOnListFormatter>());
    });
}

void UninstallMapPopupFillerBuilders()
{
    CAppBuilders& app = GetAppBuilders();
    app.navOpenMapPopupAdditionalCommand.Install({});
    app.navCloseMapPopupAdditionalCommand.Install({});
    // Three slots of this set stay untouched because the install does not fill them;
    // navHandleMapOptionsCmd, for one, is emptied by UninstallMapOptionsCommandBuilders. A slot
    // added to the install needs its line here, or its factory stays callable.
    CMapClickBuilders& clicks = GetMapClickBuilders();
    clicks.singleClickDlgFillerCmd.Install({});
    clicks.mapSendPositionPopupFillerCmd.Install({});
    clicks.targetActionDlgFillerCmd.Install({});
    clicks.blockDlgFillerCmd.Install({});
    clicks.checkGPSSignalFillerCmd.Install({});
    clicks.enterDestinationButtonFillerCmd.Install({});
    clicks.mapOptionsListExtAppButtonFillerCmd.Install({});
    clicks.mapOptionsFavoriteExtAppButtonFillerCmd.Install({});
    GetMapOptionsBuilders().addOnsPopupFillerCmd.Install({});
}
