// The navigation views and the controller keys on the map dialog built in code, with the view
// panels (245 to 248), the schematic fields (175 to 177, 255) and the volume control (145 with
// buttons 146 and 147).
#include <string>

#include <gtest/gtest.h>

#include "app/commands/calc_ctrl_free_command.h"
#include "app/commands/navigation_view_commands.h"
#include "app/commands/tests/map_dialog_fixture.h"
#include "navmgmt/map/map_view_cmds.h"
#include "navmgmt/map/map_view_mode_cmds.h"
#include "navmgmt/map/view_size_cmds.h"

namespace {

// Counts its runs in an int owned by the creator, so the tally can still be read once the command
// has gone. That int must outlive the command.
class Clicks : public CGUICommand {
public:
    explicit Clicks(int& n) : CGUICommand(0), n(n) {}
    void Do() override { ++n; }
    int& n;
};

class NavigationViewsTest : public MapDialogTest {
public:
    NavigationViewsTest()
    {
        for (int32_t id : {245, 246, 247, 248, 255, 175, 176, 177, 145})
            new TestObject(Px(10), Px(10), Px(20), Px(20), dialog, id);
        louder = new CGUIButton(0, 0, Px(20), Px(20), 0, dialog, 146, new Clicks(louderClicks));
        quieter = new CGUIButton(0, 0, Px(20), Px(20), 0, dialog, 147, new Clicks(quieterClicks));
        // The volume control starts hidden, so a later Shown(145) means that a key command brought
        // it up.
        kit.Object(145)->SetInvisible(true);
        map->SetMode(0);
        map->SetMode(0);
    }
    bool Shown(int32_t id) { return !kit.Object(id)->IsInvisible(); }
    // Makes one pass, not a full pump, so that commands posted by the given command are still
    // waiting and can be counted or inspected by the test.
    void Run(CGUICommand* command)
    {
        kit.PostOnce(command);
        kit.Pass();
    }
    CGUIButton* louder = nullptr;
    CGUIButton* quieter = nullptr;
    int louderClicks = 0;
    int quieterClicks = 0;
};

TEST_F(NavigationViewsTest, TheViewCycleRunsBothWays)
{
    // Views 0 to 4 form a ring: forward from 4 gives 0 and backward from 0 gives 4. Values outside
    // the ring, here 7 and -1, give 0 in both directions.
    struct Case {
        int32_t view, previous, next;
    } cases[] = {{0, 4, 1}, {1, 0, 2}, {2, 1, 3}, {3, 2, 4}, {4, 3, 0}, {7, 0, 0}, {-1, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(CNaviControllerKeyCommand::CycledView(c.view, false), c.previous) << c.view;
        EXPECT_EQ(CNaviControllerKeyCommand::CycledView(c.view, true), c.next) << c.view;
    }
}

TEST_F(NavigationViewsTest, EachViewShowsItsPanelsAndPostsItsCommands)
{
    struct Case {
        // Up to two panel ids. The counters after them are the numbers of commands expected to be
        // waiting after one pass, so view 2 shows 246 and leaves two route commands.
        int32_t view;
        int32_t shown[2]; // 0: none
        int toggle3D, schematicSize, routeCommands;
    } cases[] = {
        {0, {245, 0}, 1, 1, 0},   {1, {245, 0}, 1, 1, 0}, {2, {246, 0}, 0, 0, 2},
        {3, {245, 247}, 0, 1, 0}, {4, {248, 0}, 0, 0, 0}, {5, {0, 0}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        // The panels are made visible first, so one found hidden afterwards was hidden by the
        // command under test and not by the previous case.
        for (int32_t id : {245, 246, 247, 248})
            kit.Object(id)->SetInvisible(false);
        kit.Object(255)->SetInvisible(false);
        Run(new CNavNavigationViewsSwitchCommand(c.view));
        for (int32_t id : {245, 246, 247, 248})
            EXPECT_EQ(Shown(id), id == c.shown[0] || id == c.shown[1]) << id;
        // The arrow view keeps the bottom schematic as it was; every known view else hides it.
        EXPECT_EQ(Shown(255), c.view == 3 || c.view == 5);
        EXPECT_EQ(Waiting<CToggle3DViewCmd>(), c.toggle3D);
        EXPECT_EQ(Waiting<NavigationManagement::CSetMainSchematicSizeCmd>(), c.schematicSize);
        // The two command types are added up, so the case fixes their total and not how it splits
        // between them.
        EXPECT_EQ(Waiting<CShowRouteOnMapCmd>() + Waiting<CNavCalcCtrlFreeCommand>(), c.routeCommands);
        // View 5 stands for an unknown view: its panels are hidden and no commands wait, and the
        // map's own view is left unchecked.
        if (c.view <= 4)
            EXPECT_EQ(map->GetView(), c.view);
        if (c.view == 3)
            for (int32_t id : {175, 176, 177})
                EXPECT_FALSE(Shown(id)) << id;
        EXPECT_TRUE(kit.fillers.trace.texts.empty());
        // Runs what is still waiting; otherwise these commands would be counted again in the next
        // case.
        kit.Pump();
    }
}

TEST_F(NavigationViewsTest, ViewKeysWithoutARouteAndEveryKeyInTheRouteModeDoNothing)
{
    for (int32_t mode : {0, 2}) {
        map->SetMode(mode);
        for (int32_t key : {0, 1, 2, 3}) {
            SCOPED_TRACE(std::to_string(mode) + "/" + std::to_string(key));
            if (mode == 0 && key >= 2)
                continue; // the volume keys work without a route
            Run(new CNaviControllerKeyCommand(key));
            EXPECT_TRUE(kit.fillers.Waiting().empty());
            EXPECT_FALSE(Shown(145));
        }
    }
    // Both counters only ever go up, so a zero sum means that neither button's command ran.
    EXPECT_EQ(louderClicks + quieterClicks, 0);
    EXPECT_TRUE(kit.fillers.trace.texts.empty());
}

TEST_F(NavigationViewsTest, VolumeKeysShowTheControlAndClickAReachableButton)
{
    // Key 2 clicks button 146 and key 3 clicks button 147. In the last case 146 is greyed: the
    // control still appears, but no click is counted.
    struct Case {
        int32_t key;
        bool greyed;
        int louder, quieter;
    } cases[] = {{2, false, 1, 0}, {3, false, 0, 1}, {2, true, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + (c.greyed ? " greyed" : ""));
        louderClicks = quieterClicks = 0;
        // Hidden again for each case, since the key before it has already shown the control.
        kit.Object(145)->SetInvisible(true);
        louder->SetGrayedOut(c.greyed);
        Run(new CNaviControllerKeyCommand(c.key));
        kit.Pump();
        EXPECT_TRUE(Shown(145));
        EXPECT_EQ(louderClicks, c.louder);
        EXPECT_EQ(quieterClicks, c.quieter);
    }
}

TEST_F(NavigationViewsTest, ScrollingKeysMoveTheViewRectangleByFiftyPixels)
{
    // The map control covers the dialog at (0, 0) with 480 x 272 pixels.
    struct Case {
        // The rectangle moves without changing size. Key 0 takes 50 from left and right, 0 to -50
        // and 480 to 430; key 3 adds 50 to top and bottom, 0 to 50 and 272 to 322.
        int32_t key;
        int32_t left, top, right, bottom;
    } cases[] = {{0, -50, 0, 430, 272}, {3, 0, 50, 480, 322}};
    map->SetMode(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Run(new CNaviControllerKeyCommand(c.key));
        std::vector<CSetMapViewRectCmd*> rects = kit.fillers.WaitingOf<CSetMapViewRectCmd>();
        ASSERT_EQ(rects.size(), 1u);
        EXPECT_EQ(rects[0]->GetLeft(), c.left);
        EXPECT_EQ(rects[0]->GetTop(), c.top);
        EXPECT_EQ(rects[0]->GetRight(), c.right);
        EXPECT_EQ(rects[0]->GetBottom(), c.bottom);
        EXPECT_FALSE(map->IsDragging());
        // The rectangle command is taken out before it can run, so the map does not move and the
        // next case starts from (0, 0) again. The pointer is not used after this.
        kit.Handler().RemoveCommand(rects[0]);
        kit.Pass();
    }
}

} // namespace
