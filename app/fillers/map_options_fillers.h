#pragma once
// The map modes' option menus (215 navigation, 216 scrolling, 217 route): the entries enabled
// by the navigation state, and the two entries that start add-ons (9 the add-on list, 10 the
// favourite add-on). Interface thread only.
#include <cstdint>
#include <memory>

#include "app/fillers/filler_cmd.h"
#include "appcore/ui_names.h"
#include "navmgmt/device/add_on_formatters.h"
#include "navmgmt/map/map_popup_formatters.h"
#include "navmgmt/mapscreen/map_state_formatters.h"

// Persistent: entries 5, 6 and 7 of every menu by flags [6], [5] and [4] of the record, then
// the menu's own optional entries. A false GetData is reported and thrown.
class CMapOptionsFillerCmd : public CFillerCmdOf<MapStatusData> {
public:
    static constexpr ui::ObjectId kNavigationMenu = ui::OBJ_MAP_OPTIONS_MENU;
    static constexpr ui::ObjectId kScrollingMenu = ui::OBJ_SCROLLING_OPTIONS_MENU;
    static constexpr ui::ObjectId kRouteMenu = ui::OBJ_MAP_ROUTE_OPTIONS_MENU;

    CMapOptionsFillerCmd(ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<MapStatusData>> formatter);
    CMapOptionsFillerCmd(ui::ObjectId targetId, std::unique_ptr<CMapStatusFormatter> formatter);
    void Do() override;
};

// One-shot, on the map dialog's container (150): entry 9 of the three menus shown when an
// add-on qualifies and enabled when several do; with none the entries keep the dialog file's
// state.
class CMapOptionsListExtAppButtonFillerCmd : public CFillerCmdOf<AddOnListButtonData> {
public:
    static constexpr int32_t kEntryId = 9;

    CMapOptionsListExtAppButtonFillerCmd(ui::ObjectId targetId,
                                         std::unique_ptr<IFillerDataSource<AddOnListButtonData>> formatter);
    CMapOptionsListExtAppButtonFillerCmd(ui::ObjectId targetId, std::unique_ptr<CAddOnListButtonFormatter> formatter);
    void Do() override;
    // Entry 9 of one menu from the last record; a menu missing below the target is thrown.
    void SetData(int32_t menuId);

private:
    AddOnListButtonData m_record;
};

// One-shot, on 150: entry 10 of the three menus becomes the favourite add-on's button (icon,
// label, the command that activates it), shown only when there is one.
class CMapOptionsFavoriteExtAppButtonFillerCmd : public CFillerCmdOf<FavoriteAddOnData> {
public:
    static constexpr int32_t kEntryId = 10;

    CMapOptionsFavoriteExtAppButtonFillerCmd(ui::ObjectId targetId,
                                             std::unique_ptr<IFillerDataSource<FavoriteAddOnData>> formatter);
    CMapOptionsFavoriteExtAppButtonFillerCmd(ui::ObjectId targetId, std::unique_ptr<CFavoriteAddOnFormatter> formatter);
    void Do() override;
    void SetData(int32_t menuId);

private:
    FavoriteAddOnData m_record;
};

// An options menu with the single-click dialog's buttons 188 to 191, greyed out by the map
// popup state's flags. No screen builder makes it; its creator gives target and formatter.
class CMapSmartphoneOptionsFillerCmd : public CFillerCmdOf<MapPopupState> {
public:
    CMapSmartphoneOptionsFillerCmd(ui::ObjectId targetId, std::unique_ptr<IFillerDataSource<MapPopupState>> formatter);
    void Do() override;
};

// Fills the builders of CMapOptionsFillerCmd, CMapOptionsListExtAppButtonFillerCmd and
// CMapOptionsFavoriteExtAppButtonFillerCmd.
void InstallMapOptionsFillerBuilders();
