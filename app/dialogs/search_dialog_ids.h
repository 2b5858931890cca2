/*
 * Describes, as compile-time constants, which object plays which role in five search dialogs. Two
 * builder functions fill in what a family of dialogs shares and take the differing ids as
 * parameters, and the constants at the end call them once per dialog. Roles are given by position
 * in the arrays, so code using a set must go by the slot and not expect a certain list at a fixed
 * index.
 */
#pragma once
// The objects of a search dialog that its filler (CSearchDialogFillerCmd) resolves and fills.
#include <array>

#include "appcore/ui_names.h"

// ui::ObjectId{} (0) where the dialog has no such object.
struct SearchDialogIds {
    ui::ObjectId infoButton{};
    ui::ObjectId countryButton{};
    ui::ObjectId countryList{};
    std::array<ui::ObjectId, 4> lists{}; // complex lists 1 to 4
    ui::ObjectId navigationButton{};     // starts the navigation
    ui::ObjectId openOptionsButton{};
    ui::ObjectId closeOptionsButton{};
    ui::ObjectId optionsMenu{};
    // The builders below set the first three slots; the rest stay 0.
    std::array<ui::ObjectId, 6> optionEntries{};

    // Compares member by member and slot by slot, so the same lists in another order make a
    // different set.
    bool operator==(const SearchDialogIds&) const = default;
};

// The address input in both orders and the three POI search dialogs: their dialogs and the
// switch commands that wire them build their fillers with these.
constexpr SearchDialogIds AddressInputIds(std::array<ui::ObjectId, 4> lists)
{
    // Designated initialisers have to follow the order in which the members are declared, so
    // moving a member in the struct means moving it here too.
    return {.infoButton = ui::OBJ_INFO_BUTTON,
            .countryButton = ui::OBJ_COUNTRY_BUTTON,
            .countryList = ui::OBJ_COUNTRY_LIST,
            .lists = lists,
            .navigationButton = ui::OBJ_ADDRESS_START_BUTTON,
            .openOptionsButton = ui::OBJ_ROUTE_OPTIONS_OPEN,
            .closeOptionsButton = ui::OBJ_ROUTE_OPTIONS_CLOSE,
            .optionsMenu = ui::OBJ_ADDRESS_OPTIONS_MENU,
            .optionEntries = {ui::OBJ_SAVE_FAVOURITE_ENTRY, ui::OBJ_ADDRESS_SHOW_ON_MAP_ENTRY,
                              ui::OBJ_ROUTE_PLANNING_ENTRY}};
}
constexpr SearchDialogIds PoiSearchIds(std::array<ui::ObjectId, 4> lists, ui::ObjectId start, ui::ObjectId showOnMap)
{
    // Only the start button, the show-on-map entry and the lists vary between the POI dialogs. The
    // show-on-map id goes into option slot 1, the same slot as in the address input.
    return {.infoButton = ui::OBJ_INFO_BUTTON,
            .countryButton = ui::OBJ_COUNTRY_BUTTON,
            .countryList = ui::OBJ_COUNTRY_LIST,
            .lists = lists,
            .navigationButton = start,
            .openOptionsButton = ui::OBJ_ROUTE_OPTIONS_OPEN,
            .closeOptionsButton = ui::OBJ_ROUTE_OPTIONS_CLOSE,
            .optionsMenu = ui::OBJ_POI_OPTIONS_MENU,
            .optionEntries = {ui::OBJ_SAVE_FAVOURITE_ENTRY, showOnMap, ui::OBJ_ROUTE_PLANNING_ENTRY}};
}
inline constexpr SearchDialogIds kStreetFirstIds =
    AddressInputIds({ui::OBJ_STREET_LIST, ui::OBJ_HOUSE_NUMBER_LIST, ui::OBJ_CROSSING_LIST, ui::OBJ_CITY_LIST});
// Holds the same four lists as the set above, but the city list moves from slot 3 to slot 0 and
// the others shift down by one.
inline constexpr SearchDialogIds kCityFirstIds =
    AddressInputIds({ui::OBJ_CITY_LIST, ui::OBJ_STREET_LIST, ui::OBJ_HOUSE_NUMBER_LIST, ui::OBJ_CROSSING_LIST});
inline constexpr SearchDialogIds kInACityIds =
    PoiSearchIds({ui::OBJ_CITY_LIST, ui::OBJ_POI_CATEGORY_LIST, ui::OBJ_POI_SUBCATEGORY_LIST, ui::OBJ_POI_LIST},
                 ui::OBJ_IN_CITY_START_BUTTON, ui::OBJ_IN_CITY_SHOW_ON_MAP_ENTRY);
// Two lists are given, so slots 2 and 3 are value-initialised to 0. The POI list sits in slot 1
// here, but in slot 3 for the city search.
inline constexpr SearchDialogIds kInACountryIds =
    PoiSearchIds({ui::OBJ_POI_CATEGORY_LIST, ui::OBJ_POI_LIST}, ui::OBJ_IN_COUNTRY_START_BUTTON,
                 ui::OBJ_IN_COUNTRY_SHOW_ON_MAP_ENTRY);
// Three lists: the POI list is in slot 2 and slot 3 stays 0.
inline constexpr SearchDialogIds kNearbyIds =
    PoiSearchIds({ui::OBJ_POI_CATEGORY_LIST, ui::OBJ_POI_SUBCATEGORY_LIST, ui::OBJ_POI_LIST},
                 ui::OBJ_NEARBY_START_BUTTON, ui::OBJ_NEARBY_SHOW_ON_MAP_ENTRY);
