/*
 * Switches between kit dialogs and checks which fillers the route switches ask for and where the
 * status bar ends up. The fixture replaces the filler builders with lambdas that note their
 * arguments in a shared list and hand back a do-nothing command. A switch clears that list, posts
 * the switch command from the dialog last shown and pumps, so the list describes the latest switch
 * alone. The builders are global and the lambdas point into the fixture, so its destructor has to
 * take them out again.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/commands/roll_menu_commands.h"
#include "app/commands/route_switch_commands.h"
#include "app/commands/switch_dialog_command.h"
#include "app/commands/tests/support/command_test_kit.h"

namespace {

// A filler stand-in: records what it was built with; the handler owns it.
class FakeFiller : public CGUICommand {
public:
    FakeFiller() : CGUICommand(0) {}
    void Do() override {}
};

// One builder call. The name tells which builder ran; the menu and switch fields are filled for
// "button" records alone and stay 0 or false for the others.
struct BuiltFiller {
    std::string name;
    int32_t objectId;
    bool flag = false;
    int32_t menuId = 0, menuNewButton = 0, menuOldButton = 0;
    int32_t switchSource = 0, switchTarget = 0, switchTrigger = 0;
    bool switchChecked = false;
};

// Dialogs 6 (root 55 with the list 69), 9, 10 (root 420), 19 (root 625) and the status bar
// 66 (root 660); the three route switches registered, the fillers' builders recording.
class RouteSwitchTest : public testing::Test {
protected:
    RouteSwitchTest()
    {
        kit.dialogs.Add(6, 55, KitDialogs::Dialog(55, KitDialogs::Object(69, 0, 0, 10, 10)));
        kit.dialogs.Add(9, 90, KitDialogs::Dialog(90, ""));
        kit.dialogs.Add(11, 110, KitDialogs::Dialog(110, ""));
        kit.dialogs.Add(3, 30, KitDialogs::Dialog(30, ""));
        kit.dialogs.Add(10, 420, KitDialogs::Dialog(420, ""));
        kit.dialogs.Add(19, 625, KitDialogs::Dialog(625, ""));
        kit.dialogs.Add(66, 660, KitDialogs::Dialog(660, ""));
        kit.dialogs.Install();
        InstallRouteSwitchCommands();
        kit.RegisterSwitchTo("CNavSwitchToTargetSelectionDialogCommand");
        kit.RegisterSwitchTo("CNavSwitchToLoadRouteCommand");
        kit.RegisterSwitchTo("CNavSwitchToMapDialogCommand");
        CRouteSwitchBuilders& b = GetRouteSwitchBuilders();
        b.enterDestinationButtonFiller.Install([this](int32_t id, CGUICommand* menu, CGUICommand* toInput) {
            BuiltFiller f{"button", id, false};
            auto* open = dynamic_cast<CNavOpenRollMenuCommand*>(menu);
            auto* sw = dynamic_cast<CNavSwitchDialogCommand*>(toInput);
            // A command of the wrong class fails the test here, but the call is still recorded,
            // with zeros in the fields that could not be read.
            EXPECT_TRUE(open && sw);
            if (open) {
                f.menuId = open->GetMenuId();
                f.menuNewButton = open->GetNewButtonId();
                f.menuOldButton = open->GetOldButtonId();
            }
            if (sw) {
                f.switchSource = sw->GetSourceDialog();
                f.switchTarget = sw->GetTargetDialog();
                f.switchTrigger = sw->GetTriggerId();
                f.switchChecked = sw->GetCheck();
            }
            return Record(f);
        });
        b.routePlanningDialogFiller.Install([this](int32_t id) { return Record({"dialog", id, false}); });
        b.routePlanningListFiller.Install([this](int32_t id, bool flag) { return Record({"list", id, flag}); });
        b.abstractRouteFiller.Install([this](int32_t id) { return Record({"abstract", id, false}); });
        b.showRouteListDialogFiller.Install([this](int32_t id) { return Record({"routelist", id, false}); });
        b.showRouteListFiller.Install([this](int32_t id) { return Record({"arrows", id, false}); });
        // Every test therefore starts on dialog 9, with the source changed from the initial -1.
        Switch(9);
    }
    // The installed lambdas capture this fixture, so they are replaced by empty ones before it
    // goes; a later call would otherwise reach a destroyed object.
    ~RouteSwitchTest() override
    {
        for (const char* name :
             {"CNavSwitchToRoutePlanningDialogCommand", "CNavSwitchToAbstractRoutePlanningDialogCommand",
              "CNavSwitchToShowRouteListDialogCommand"})
            RegisterSwitchToClass(name, {});
        GetRouteSwitchBuilders().enterDestinationButtonFiller.Install({});
        GetRouteSwitchBuilders().routePlanningDialogFiller.Install({});
        GetRouteSwitchBuilders().routePlanningListFiller.Install({});
        GetRouteSwitchBuilders().abstractRouteFiller.Install({});
        GetRouteSwitchBuilders().showRouteListDialogFiller.Install({});
        GetRouteSwitchBuilders().showRouteListFiller.Install({});
    }
    CGUICommand* Record(const BuiltFiller& f)
    {
        built.push_back(f);
        return new FakeFiller();
    }
    // From the dialog on screen.
    void Switch(int32_t target)
    {
        // Old records and reports go first, so that Find and the final loop see this switch only.
        // The command takes the old source before current moves on. Any text traced while pumping
        // fails the test.
        built.clear();
        kit.fillers.trace.texts.clear();
        kit.PostOnce(
            new CNavSwitchDialogCommand(ui::DialogId(current), ui::DialogId(target), ui::ObjectId{}, nullptr, false));
        current = target;
        kit.Pump();
        for (const auto& t : kit.fillers.trace.texts)
            ADD_FAILURE() << t;
    }
    // The pointer leads into the vector and holds only until the next Switch clears it. Null means
    // no such builder call was recorded.
    const BuiltFiller* Find(const std::string& name, int32_t id) const
    {
        for (const BuiltFiller& f : built)
            if (f.name == name && f.objectId == id)
                return &f;
        return nullptr;
    }
    // Object 660 is the root of the status bar's dialog 66; a bar that is not loaded counts as not
    // under the container.
    bool StatusBarUnder(int32_t container) const
    {
        CGUIObject* bar = kit.Object(660);
        return bar && bar->GetParent() == kit.Object(container);
    }

    CommandTestKit kit;
    std::vector<BuiltFiller> built;
    int32_t current = -1;
};

TEST_F(RouteSwitchTest, TheRoutePlanningListIsFlaggedUnlessEnteredFromTheStoredRoutes)
{
    struct Case {
        int32_t source;
        bool flag;
    };
    // Each pass goes to the source and from there to dialog 6. The passes run 9, 11, 6, then 9, 6,
    // then 3, 6, and the flag is false only when dialog 11 came right before.
    for (const Case& c : {Case{11, false}, Case{9, true}, Case{3, true}}) {
        Switch(c.source);
        Switch(6);
        const BuiltFiller* list = Find("list", 69);
        ASSERT_NE(list, nullptr) << c.source;
        EXPECT_EQ(list->flag, c.flag) << c.source;
        EXPECT_NE(Find("dialog", 55), nullptr);
        EXPECT_TRUE(StatusBarUnder(55));
    }
}

TEST_F(RouteSwitchTest, BothEnterDestinationButtonsLeadToTheAddressInput)
{
    Switch(6);
    struct Case {
        int32_t button, menu, newButton;
    };
    // Each button opens its own menu but shares the switch from 6 to 7. For button 77 that is menu
    // 109 with new button 110, and 77 itself is both old button and trigger.
    for (const Case& c : {Case{77, 109, 110}, Case{76, 113, 114}}) {
        const BuiltFiller* f = Find("button", c.button);
        ASSERT_NE(f, nullptr) << c.button;
        EXPECT_EQ(f->menuId, c.menu);
        EXPECT_EQ(f->menuNewButton, c.newButton);
        EXPECT_EQ(f->menuOldButton, c.button);
        EXPECT_EQ(f->switchSource, 6);
        EXPECT_EQ(f->switchTarget, 7);
        EXPECT_EQ(f->switchTrigger, c.button);
        EXPECT_TRUE(f->switchChecked);
    }
}

TEST_F(RouteSwitchTest, AbstractRouteAndRouteListCarryTheStatusBar)
{
    Switch(6);
    Switch(10);
    EXPECT_NE(Find("abstract", 420), nullptr);
    EXPECT_TRUE(StatusBarUnder(420));

    Switch(19);
    EXPECT_NE(Find("routelist", 625), nullptr);
    EXPECT_NE(Find("arrows", 626), nullptr);
    // The bar was under 420 a moment ago, so this also shows that it follows to the new dialog.
    EXPECT_TRUE(StatusBarUnder(625));
}

} // namespace
