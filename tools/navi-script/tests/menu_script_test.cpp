// The entries of the destination selection, the settings, route planning and the map screen's
// menus, each clicked in one navi-script run and checked against the dialog and title its label
// promises; every entry that reaches another page is named at the end of the run, all at once.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/navi-script/tests/script_run_fixture.h"

namespace {

namespace fs = std::filesystem;

// One entry: the lines that show it, the click on it, the dialog it opens and the title shown
// there (empty: the dialog has no title of its own), and the lines back to where the next
// entry starts.
struct Entry {
    const char* what;
    std::string show;
    std::string click;
    const char* dialog;
    const char* titleObject;
    const char* title;
    std::string back;
};

const char kPopupClosed[] = "wait-hidden OBJ_SETTINGS_LIST within 10000\nsleep 800\n";
const char kBackToSelection[] = "hwkey back\nwait-dialog DLG_TARGET_SELECTION within 20000\nsleep 1000\n";
const char kBackToSettings[] =
    "sleep 1000\nclick OBJ_SETTINGS_CHANGED_BUTTON\nwait-hidden OBJ_SETTINGS_LIST within 10000\n"
    "wait-dialog DLG_SETTINGS\nsleep 800\n";
const char kOpenMapOptions[] = "click OBJ_MAP_OPTIONS_BUTTON\nwait-visible OBJ_MAP_OPTIONS_CLOSE_BUTTON within 5000\n"
                               "sleep 1000\n";
const char kOpenRouteOptions[] = "click OBJ_NAVIGATION_OPTIONS_BUTTON\nwait-visible OBJ_NAVIGATION_OPTIONS_MENU "
                                 "within 5000\nsleep 1000\n";
const char kBackToMap[] = "hwkey back\nwait-dialog DLG_MAP within 20000\nwait-visible OBJ_NAVIGATION_PANEL within "
                          "10000\nsleep 1500\n";

// Written from what each entry's label and command promise. A fresh root has no favourites and
// no recent destinations, whose buttons are greyed.
const std::vector<Entry>& SelectionAndSettings()
{
    static const std::vector<Entry> entries = {
        {"Nearby", "", "click OBJ_NEARBY_BUTTON", "DLG_NEARBY", nullptr, nullptr, kBackToSelection},
        {"Route planning", "", "click OBJ_ROUTE_PLANNING_BUTTON", "DLG_ROUTE_PLANNING", nullptr, nullptr,
         kBackToSelection},
        {"Traffic", "", "click OBJ_TMC_BUTTON", "DLG_TMC", nullptr, nullptr, kBackToSelection},
        {"GPS status", "", "click OBJ_GPS_STATUS_BUTTON", "DLG_GPS_POPUP", nullptr, nullptr,
         "sleep 1000\nclick 364\nwait-hidden 364 within 10000\nsleep 800\n"},
        {"Settings", "", "click OBJ_SETTINGS_BUTTON", "DLG_SETTINGS", nullptr, nullptr, "sleep 1000\n"},
        {"Settings, Map", "", "click OBJ_SETTINGS_MAP_BUTTON", "DLG_SETTINGS_CATEGORY_POPUP", "OBJ_SETTINGS_LIST",
         "Map", kBackToSettings},
        {"Settings, Points of interest", "", "click OBJ_SETTINGS_POI_BUTTON", "DLG_SETTINGS_CATEGORY_POPUP",
         "OBJ_SETTINGS_LIST", "Points of interest", kBackToSettings},
        {"Settings, General", "", "click OBJ_SETTINGS_GENERAL_BUTTON", "DLG_SETTINGS_CATEGORY_POPUP",
         "OBJ_SETTINGS_LIST", "General", kBackToSettings},
        {"Settings, Route", "", "click OBJ_SETTINGS_ROUTE_BUTTON", "DLG_SETTINGS_CATEGORY_POPUP", "OBJ_SETTINGS_LIST",
         "Route", kBackToSettings},
        {"Settings, GPS receiver", "", "click OBJ_SETTINGS_GPS_BUTTON", "DLG_GPS_AUTODETECT_POPUP", nullptr, nullptr,
         "sleep 1000\n"},
        {"Settings, GPS receiver, Settings", "", "click 612", "DLG_SETTINGS_CATEGORY_POPUP", "OBJ_SETTINGS_LIST",
         "GPS receiver",
         "sleep 1000\nclick OBJ_SETTINGS_CHANGED_BUTTON\nwait-dialog DLG_GPS_AUTODETECT_POPUP within "
         "10000\nwait-visible 613\n"
         "sleep 1000\nclick 613\nwait-hidden 613 within 10000\nsleep 800\n"},
        // Nothing to calibrate on a desktop: a message says so.
        {"Settings, Calibrate", "", "click OBJ_SETTINGS_CALIBRATE_BUTTON", "DLG_BUTTONS_ONE", "OBJ_MESSAGE_BOX_TEXT",
         "does not apply on this computer",
         "sleep 1000\nclick OBJ_BUTTONS_ONE_ROOT \"OK\"\nwait-hidden OBJ_MESSAGE_BOX_TEXT within 10000\nsleep 800\n"},
        // The window keeps its orientation: a message says so.
        {"Settings, Rotate screen", "", "click OBJ_SETTINGS_ORIENTATION_BUTTON", "DLG_BUTTONS_ONE",
         "OBJ_MESSAGE_BOX_TEXT", "does not apply on this computer",
         "sleep 1000\nclick OBJ_BUTTONS_ONE_ROOT \"OK\"\nwait-hidden OBJ_MESSAGE_BOX_TEXT within 10000\nsleep 800\n"},
        {"Settings, Back", "", "click OBJ_SETTINGS_BACK_BUTTON", "DLG_TARGET_SELECTION", nullptr, nullptr,
         "sleep 1000\n"},
    };
    return entries;
}

// Played on the plain map shown for a town, in the navigation mode without a route (whose GPS
// entry the map status greys). Its options menu stays open under a popup: each popup entry closes
// it again.
std::string MapMenu(const char* entry)
{
    return std::string(kOpenMapOptions) + "wait-usable " + entry + " within 10000\n";
}
std::string RouteOptions(const char* entry)
{
    return std::string(kOpenRouteOptions) + "wait-usable " + entry + " within 10000\n";
}

const std::vector<Entry>& MapMenus()
{
    static const std::string closeMapMenu =
        "wait-usable OBJ_MAP_OPTIONS_CLOSE_BUTTON within 10000\n"
        "click OBJ_MAP_OPTIONS_CLOSE_BUTTON\nwait-hidden OBJ_MAP_OPTIONS_CLOSE_BUTTON "
        "within 10000\nsleep 1000\n";
    static const std::string closeRouteOptions = "wait-usable OBJ_NAVIGATION_OPTIONS_CLOSE_BUTTON within 10000\n"
                                                 "click OBJ_NAVIGATION_OPTIONS_CLOSE_BUTTON\nwait-hidden "
                                                 "OBJ_NAVIGATION_OPTIONS_CLOSE_BUTTON within 10000\nsleep 1000\n";
    static const std::string closeSettings =
        std::string("sleep 1000\nclick OBJ_SETTINGS_CHANGED_BUTTON\n") + kPopupClosed;
    static const std::vector<Entry> entries = {
        {"Map menu, Settings", MapMenu("OBJ_MAP_OPTION_SETTINGS"), "click OBJ_MAP_OPTION_SETTINGS",
         "DLG_SETTINGS_CATEGORY_POPUP", "OBJ_SETTINGS_LIST", "Settings", closeSettings + closeMapMenu},
        // The town shown on the map: the route list entry saves it, and closes the menu.
        {"Map menu, Save as favourite", MapMenu("OBJ_MAP_OPTION_ROUTE_LIST"), "click OBJ_MAP_OPTION_ROUTE_LIST",
         "DLG_SAVE_TARGET_POPUP", "OBJ_SAVE_TARGET_POPUP", "Save as favourite",
         "sleep 1000\nclick OBJ_SAVE_TARGET_CANCEL\nwait-hidden OBJ_SAVE_TARGET_POPUP within 10000\nsleep 1000\n"},
        {"Route options, Settings", RouteOptions("OBJ_NAV_OPTION_SETTINGS"), "click OBJ_NAV_OPTION_SETTINGS",
         "DLG_SETTINGS_CATEGORY_POPUP", "OBJ_SETTINGS_LIST", "Settings", closeSettings + closeRouteOptions},
        {"Route options, Route list", RouteOptions("OBJ_NAV_OPTION_ROUTE_LIST"), "click OBJ_NAV_OPTION_ROUTE_LIST",
         "DLG_ROUTE_LIST", nullptr, nullptr, kBackToMap},
        {"Route options, Route planning", RouteOptions("OBJ_NAV_OPTION_ROUTE_PLANNING"),
         "click OBJ_NAV_OPTION_ROUTE_PLANNING", "DLG_ROUTE_PLANNING", nullptr, nullptr, kBackToMap},
    };
    return entries;
}

std::string ScriptOf(const std::vector<Entry>& entries)
{
    std::string script;
    for (const Entry& entry : entries) {
        script += "# " + std::string(entry.what) + "\n" + entry.show + entry.click + "\n";
        script += "expect wait-dialog " + std::string(entry.dialog) + " within 15000\n";
        if (entry.title)
            script += "expect wait-text " + std::string(entry.titleObject) + " \"" + entry.title + "\" within 5000\n";
        script += entry.back;
    }
    return script + "quit\n";
}

class ScriptMenuEntries : public scriptrun::ScriptRunOnDemoRoot {
protected:
    ScriptMenuEntries() { sound_ = "none"; }
};

TEST_F(ScriptMenuEntries, EachEntryOpensTheDialogAndTitleItsLabelNames)
{
    const std::string start = "allow \"from disk. Reason: 1.\"\nwait-dialog DLG_BUTTONS_TWO within 30000\n"
                              "wait-dialog DLG_TARGET_SELECTION\nwait-text OBJ_BUTTONS_TWO_RIGHT \"OK\"\n"
                              "click OBJ_BUTTONS_TWO_RIGHT\nwait-hidden OBJ_MESSAGE_BOX_TEXT\nsleep 1000\n";
    const fs::path selection = base_ / "selection.script";
    std::ofstream(selection, std::ios::binary) << start << ScriptOf(SelectionAndSettings());
    EXPECT_EQ(PlayFile(selection.string()), 0) << ReportText();

    // The map part starts on the plain map of the town and leaves its toolbox first.
    const fs::path map = base_ / "map.script";
    std::ofstream(map, std::ios::binary) << scriptrun::HostText(fs::path(NAV_SCRIPTS_DIR) / "map_reach.fragment")
                                         << "click OBJ_TOOLBOX_CLOSE\nwait-visible OBJ_NAVIGATION_PANEL within 10000\n"
                                            "sleep 1500\n"
                                         << ScriptOf(MapMenus());
    EXPECT_EQ(PlayFile(map.string()), 0) << ReportText();
}

} // namespace
