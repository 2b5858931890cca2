// The enlarge menu commands as the route list fillers build them: over the entries' objects,
// the menu taken as an enlarge menu.
#include <gtest/gtest.h>

#include "app/builders.h"
#include "app/commands/enlarge_menu_commands.h"
#include "app/commands/route_list_command_builders.h"
#include "app/commands/route_planning_entry_commands.h"
#include "app/commands/tests/support/command_test_kit.h"
#include "app/controls/enlarge_menu.h"
#include "appcore/ui_names.h"

namespace {

// Coordinates are 16.16 fixed point: 10 pixels become 10 * 65536 = 655360.
constexpr int32_t Px(int32_t pixels)
{
    return pixels << 16;
}

// The builders are given objects, while the getters answer with ids, so each expectation compares
// a getter with the id its object was created under: 70 for the entry, 81 for the close button and
// 61 for the menu.
TEST(RouteListCommandBuilders, TheEnlargeMenuCommandsHoldTheEntrysObjects)
{
    CommandTestKit kit;
    InstallRouteListCommandBuilders();
    CGUICompositeObject* dialog = kit.fillers.AddComposite(55);
    CGUIObject* entry = kit.fillers.AddObject(70, dialog);
    CGUIObject* close = kit.fillers.AddObject(81, dialog);
    auto* menu =
        new CNavEnlargeMenu(Px(10), Px(100), Px(80), Px(40), CNavEnlargeMenu::kRight, Px(4), 10, 5, dialog, 61);

    CAppBuilders& builders = GetAppBuilders();
    // The slot returns a general command, so the cast both proves the concrete type and gives
    // access to the getters.
    auto* open = dynamic_cast<CNavOpenEnlargeMenuCommand*>(
        builders.navOpenEnlargeMenuCommand(entry, close, menu, ui::OBJ_FADE_RECTANGLE));
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->GetOldButtonId(), 70);
    EXPECT_EQ(open->GetNewButtonId(), 81);
    EXPECT_EQ(open->GetMenuId(), 61);
    EXPECT_EQ(open->GetFadeRectangleId(), ui::OBJ_FADE_RECTANGLE);
    // Closing swaps the first two arguments: the close button is now the old one and the entry the
    // new one, so the expected ids change places to 81 and 70.
    auto* shut = dynamic_cast<CNavCloseEnlargeMenuCommand*>(
        builders.navCloseEnlargeMenuCommand(close, entry, menu, ui::OBJ_FADE_RECTANGLE));
    ASSERT_NE(shut, nullptr);
    EXPECT_EQ(shut->GetOldButtonId(), 81);
    EXPECT_EQ(shut->GetNewButtonId(), 70);
    EXPECT_EQ(shut->GetMenuId(), 61);
    // Neither command is run here. Both are handed back to the handler while the dialog and the
    // menu they were built over still exist.
    kit.Handler().RemoveCommand(open);
    kit.Handler().RemoveCommand(shut);

    UninstallRouteListCommandBuilders();
    // The reference taken before the uninstall still reaches the same slots, so it shows them
    // emptied.
    EXPECT_FALSE(builders.navOpenEnlargeMenuCommand.IsInstalled());
    EXPECT_FALSE(builders.navCloseEnlargeMenuCommand.IsInstalled());
}

// A stopover's entry has id 0: the planning list filler's menu command holds it as an object.
TEST(RouteListCommandBuilders, TheRoutePlanningEntryMenuCommandHoldsTheEntry)
{
    CommandTestKit kit;
    InstallRouteListCommandBuilders();
    CGUICompositeObject* dialog = kit.fillers.AddComposite(55);
    CGUIObject* entry = kit.fillers.AddObject(0, dialog);
    CGUIObject* label = kit.fillers.AddObject(82, dialog);
    auto* menu =
        new CNavEnlargeMenu(Px(10), Px(100), Px(80), Px(40), CNavEnlargeMenu::kRight, Px(4), 10, 5, dialog, 72);

    CAppBuilders& builders = GetAppBuilders();
    // Checked with a fatal assertion because the slot is called right after.
    ASSERT_TRUE(builders.navOpenRoutePlanningEntryMenuCommand.IsInstalled());
    auto* open = dynamic_cast<CNavOpenRoutePlanningEntryMenuCommand*>(builders.navOpenRoutePlanningEntryMenuCommand(
        entry, label, menu, ui::OBJ_FADE_RECTANGLE, Px(-3), true, Px(-6)));
    ASSERT_NE(open, nullptr);
    // Id 0 has to come back as the old button's id like any other, and not be treated as a missing
    // object.
    EXPECT_EQ(open->GetOldButtonId(), 0);
    EXPECT_EQ(open->GetNewButtonId(), 82);
    EXPECT_EQ(open->GetMenuId(), 72);
    EXPECT_EQ(open->GetFadeRectangleId(), ui::OBJ_FADE_RECTANGLE);
    kit.Handler().RemoveCommand(open);

    UninstallRouteListCommandBuilders();
    EXPECT_FALSE(builders.navOpenRoutePlanningEntryMenuCommand.IsInstalled());
}

} // namespace
