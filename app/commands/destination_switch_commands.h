#pragma once
// The switch-to commands of choosing a destination: the destination selection dialog (target
// 9, the first dialog after the start animation), the address input (7 city first, 8 street
// first) and the search and list dialogs: the address book (0), points of interest in a city
// (1), in a country (2) and nearby (4), the recent destinations (5) and the stored routes
// (11). Built by the switch dialog command through the names InstallDestinationCommandBuilders
// registers, posted once. Each wires the dialog's input lists: the search trigger, the list
// dialog's own filler, the keyboard popup as the list's source and the list's level, and sets
// the start button's label and switch by the button the user came by. Interface thread only.
#include <cstdint>

#include "app/builders.h"
#include "app/commands/base_switch_dialog_command.h"
#include "appcore/ui_names.h"

// The destination selection dialog's fillers, which the program installs with the commands
// (tests install recording fakes); each hands back a new, unposted filler on the object.
struct CDestinationSwitchBuilders {
    // With its own CTargetSelectionFormatter.
    CBuilder<CGUICommand*(ui::ObjectId)> targetSelectionFiller{"CTargetSelectionFillerCmd"};
    // With a CFavoritePOIsFormatter for three buttons.
    CBuilder<CGUICommand*(ui::ObjectId)> fastAccessFiller{"CFastAccessFillerCmd"};
};

CDestinationSwitchBuilders& GetDestinationSwitchBuilders();

// The destination selection's Address button filler, unposted: the menu of both input orders
// when the map names address points, the city input otherwise. The choice is made once, so a
// map opened after the selection was built needs a new one. Throws without the app's builder.
CGUICommand* MakeEnterDestinationButtonFiller();

class CNavSwitchToTargetSelectionDialogCommand : public CNavBaseSwitchDialogCommand {
public:
    static constexpr ui::ObjectId kContainerId = ui::OBJ_TARGET_SELECTION_ROOT;
    static constexpr ui::ObjectId kExitButtonId = ui::OBJ_EXIT_BUTTON;
    static constexpr ui::ObjectId kEnterDestinationButtonId = ui::OBJ_ENTER_DESTINATION_BUTTON;
    static constexpr ui::ObjectId kFastAccessId = ui::OBJ_FAST_ACCESS_MENU;

    CNavSwitchToTargetSelectionDialogCommand(ui::DialogId sourceDialog, ui::DialogId targetDialog,
                                             ui::ObjectId parentId);
    // The first switch (source -1) ends the start animation and shows no busy animation; later
    // switches un-grey the dialog. A failure is reported, and the input block ended.
    void Do() override;

    // The process-wide first-run flag: set at start, cleared by the first switch.
    static bool IsFirstRun();
    static void ResetFirstRunForTesting();
};

class CNavSwitchToTargetInputDialogCommand : public CNavBaseSwitchDialogCommand {
public:
    static constexpr ui::ObjectId kCountryList = ui::OBJ_COUNTRY_LIST;
    static constexpr ui::ObjectId kCityList = ui::OBJ_CITY_LIST;
    static constexpr ui::ObjectId kStreetList = ui::OBJ_STREET_LIST;
    static constexpr ui::ObjectId kHouseNumberList = ui::OBJ_HOUSE_NUMBER_LIST;
    static constexpr ui::ObjectId kCrossingList = ui::OBJ_CROSSING_LIST;
    static constexpr ui::ObjectId kCountryButton = ui::OBJ_COUNTRY_BUTTON;
    static constexpr int32_t kCloseMenuButton = 41;
    static constexpr ui::ObjectId kStartButton = ui::OBJ_ADDRESS_START_BUTTON;
    // The object the invalid-address box refills: the address input's root, shared by both.
    static constexpr ui::ObjectId kAddressInputRoot = ui::OBJ_ADDRESS_INPUT_ROOT;

    // targetDialog: 7 (city first) or 8 (street first).
    CNavSwitchToTargetInputDialogCommand(ui::DialogId sourceDialog, ui::DialogId targetDialog, ui::ObjectId parentId,
                                         ui::ObjectId triggerId);
    void Do() override;
    ui::ObjectId GetTriggerId() const { return m_triggerId; }

private:
    void SetUp();
    ui::ObjectId m_triggerId;
};

// The five of the search and list dialogs that react to the trigger, told apart by the
// target they are built for (0, 1, 2, 4, 5).
class CNavSwitchToListDialogCommand : public CNavBaseSwitchDialogCommand {
public:
    ui::ObjectId GetTriggerId() const { return m_triggerId; }
    void Do() override;

protected:
    CNavSwitchToListDialogCommand(const char* className, ui::DialogId sourceDialog, ui::DialogId targetDialog,
                                  ui::ObjectId parentId, ui::ObjectId triggerId);

private:
    void SetUp();
    const char* m_className;
    ui::ObjectId m_triggerId;
};

class CNavSwitchToAddressbookCommand : public CNavSwitchToListDialogCommand {
public:
    static constexpr ui::ObjectId kContainerId = ui::OBJ_ADDRESS_BOOK_ROOT;
    CNavSwitchToAddressbookCommand(ui::DialogId sourceDialog, ui::ObjectId parentId, ui::ObjectId triggerId);
};

class CNavSwitchToInACityCommand : public CNavSwitchToListDialogCommand {
public:
    static constexpr ui::ObjectId kContainerId = ui::OBJ_POI_IN_CITY_ROOT;
    CNavSwitchToInACityCommand(ui::DialogId sourceDialog, ui::ObjectId parentId, ui::ObjectId triggerId);
};

class CNavSwitchToInACountryCommand : public CNavSwitchToListDialogCommand {
public:
    static constexpr ui::ObjectId kContainerId = ui::OBJ_POI_IN_COUNTRY_ROOT;
    CNavSwitchToInACountryCommand(ui::DialogId sourceDialog, ui::ObjectId parentId, ui::ObjectId triggerId);
};

class CNavSwitchToNearbyCommand : public CNavSwitchToListDialogCommand {
public:
    static constexpr ui::ObjectId kContainerId = ui::OBJ_NEARBY_ROOT;
    // The button by which the nearby search goes around the stored centre.
    static constexpr int32_t kAroundCentreTrigger = 229;
    CNavSwitchToNearbyCommand(ui::DialogId sourceDialog, ui::ObjectId parentId, ui::ObjectId triggerId);
};

class CNavSwitchToRecentTargetsCommand : public CNavSwitchToListDialogCommand {
public:
    static constexpr ui::ObjectId kContainerId = ui::OBJ_RECENT_TARGETS_ROOT;
    CNavSwitchToRecentTargetsCommand(ui::DialogId sourceDialog, ui::ObjectId parentId, ui::ObjectId triggerId);
};

// The stored routes: any failure switches back to the dialog the user came from.
class CNavSwitchToLoadRouteCommand : public CNavBaseSwitchDialogCommand {
public:
    static constexpr ui::ObjectId kContainerId = ui::OBJ_LOAD_ROUTE_ROOT;
    CNavSwitchToLoadRouteCommand(ui::DialogId sourceDialog, ui::ObjectId parentId);
    void Do() override;
};

// Registers the eight classes with the switch dialog command's target table, and the
// destination selection's filler builders; Uninstall withdraws them.
void InstallDestinationSwitchCommands();
void UninstallDestinationSwitchCommands();
