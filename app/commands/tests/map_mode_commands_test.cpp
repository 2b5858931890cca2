// The map mode commands on the map dialog built in code: the change to each mode with its
// panels, roll-menu buttons, filler sets and posted commands, the entry origins of the
// scrolling mode, the toolbox's return table and the switch back from the history; input is
// released on every path that ends without a mode change.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/commands/calc_ctrl_free_command.h"
#include "app/commands/map_command_builders.h"
#include "app/commands/map_mode_commands.h"
#include "app/commands/roll_menu_commands.h"
#include "app/commands/tests/map_dialog_fixture.h"
#include "app/mapscreen/app_map_dialog.h"
#include "navmgmt/map/map_view_cmds.h"
#include "navmgmt/map/map_view_mode_cmds.h"
#include "navmgmt/search/search_result_cmds.h"

namespace {

// Adds to the map dialog fixture what the tests below share: a way to stage the map's pair of
// modes and a search through the traced reports.
class MapModeCommandsTest : public MapDialogTest {
public:
    // Puts the map into (previous, current) as SetMode leaves them.
    void SetModes(int32_t previous, int32_t current)
    {
        // The map moves its current mode to the previous one on each SetMode, even when the mode
        // stays the same, so two calls fix both values: SetModes(0, 2) ends with previous 0 and
        // current 2, SetModes(1, 1) with 1 and 1.
        map->SetMode(previous);
        map->SetMode(current);
    }
    // Matches part of a report, so a test may give just the beginning of a message. An empty trace
    // gives false.
    bool Contains(const std::string& text) const
    {
        for (const std::string& t : kit.fillers.trace.texts)
            if (t.find(text) != std::string::npos)
                return true;
        return false;
    }
};

TEST_F(MapModeCommandsTest, EachModeShowsItsPanelRewiresTheMenuButtonsAndReleasesInput)
{
    // The mode doubles as the index of its panel and as the offset of its roll menu from 215: mode
    // 2 expects panel 2 visible and menu 217.
    for (int32_t mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        SetModes(1, 1);
        // Both controls start grayed out; otherwise the checks that they are enabled would hold
        // without the command doing anything.
        openMenu->SetGrayedOut(true);
        control153->SetGrayedOut(true);
        Block();
        kit.PostOnce(new CNavMapModeChangeCommand(mode));
        // A single pass runs the change but leaves the commands it posted waiting. That is why the
        // Waiting counts are taken before Settle lets those commands run.
        kit.Pass();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(panels[i]->IsInvisible(), i != mode) << "panel " << i;
        auto* open = dynamic_cast<CNavOpenRollMenuCommand*>(openMenu->GetCommand());
        auto* close = dynamic_cast<CNavCloseRollMenuCommand*>(closeMenu->GetCommand());
        // A button holding another type of command, or none, gives null from the cast. The test
        // stops here before the pointers are used.
        ASSERT_NE(open, nullptr);
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(open->GetMenuId(), 215 + mode);
        EXPECT_EQ(open->GetOldButtonId(), 22);
        EXPECT_EQ(open->GetNewButtonId(), 41);
        EXPECT_EQ(open->GetFadeRectangleId(), ui::OBJ_FADE_RECTANGLE);
        EXPECT_TRUE(open->GetParentDisable());
        EXPECT_EQ(close->GetMenuId(), 215 + mode);
        // The close command mirrors the open one: opening replaces button 22 by 41, closing puts
        // 22 back for 41.
        EXPECT_EQ(close->GetOldButtonId(), 41);
        EXPECT_EQ(close->GetNewButtonId(), 22);
        EXPECT_EQ(close->GetFollowUpCommand(), nullptr);
        EXPECT_FALSE(openMenu->IsGrayedOut());
        EXPECT_FALSE(control153->IsGrayedOut());
        EXPECT_EQ(map->GetMode(), mode);
        // SetModes(1, 1) made 1 the current mode, so the change moves 1 to the previous mode
        // whichever mode was asked for, mode 1 included.
        EXPECT_EQ(map->GetPreviousMode(), 1);
        EXPECT_EQ(Waiting<CSetMapViewModeCmd>(), 1);
        // Modes 0 and 2 post this command once; the scrolling mode, 1, must not post it.
        EXPECT_EQ(Waiting<CNavCalcCtrlFreeCommand>(), mode == 1 ? 0 : 1);
        Settle();
        EXPECT_FALSE(kit.InputLocked());
        EXPECT_TRUE(kit.fillers.trace.texts.empty());
    }
}

TEST_F(MapModeCommandsTest, ModeSetsAreDroppedByThePreviousModeAndBuiltByTheNew)
{
    // One change of mode with an object from each filler set involved. In the row 0 to 1, object
    // 164 must be dropped and object 193 subscribed.
    struct Case {
        int32_t previous, next;
        int32_t dropped; // an object of the set left
        int32_t built;   // an object of the set built
    } cases[] = {
        {0, 1, 164, 193},
        {1, 2, 184, 208},
        {2, 0, 208, 173},
        // The current mode again: its own set goes and comes back, the mode its own previous.
        {2, 2, 208, 208},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.previous) + " -> " + std::to_string(c.next));
        // The change reads the current mode to choose the set to drop, so c.previous is staged as
        // current here. The leading 0 is pushed out by the change and plays no part in the checks.
        SetModes(0, c.previous);
        // Calls recorded for an earlier row must not count for this one: 208 is built by the
        // change from 1 to 2 and would otherwise satisfy the row 2 to 2.
        hub->calls.clear();
        kit.PostOnce(new CNavMapModeChangeCommand(c.next));
        kit.Pass();
        EXPECT_TRUE(hub->Dropped(c.dropped));
        EXPECT_TRUE(hub->Subscribed(c.built));
        EXPECT_EQ(map->GetPreviousMode(), c.previous);
        EXPECT_EQ(map->GetMode(), c.next);
        Settle();
    }
}

TEST_F(MapModeCommandsTest, NavigationModeSetsTheViewModeExceptWhenLeavingTheRouteMode)
{
    // Both rows change to mode 0. Coming from 2 no view mode command may wait after the pass,
    // coming from 1 exactly one.
    struct Case {
        int32_t from;
        int viewModeCommands;
    } cases[] = {{2, 0}, {1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        SetModes(0, c.from);
        kit.PostOnce(new CNavMapModeChangeCommand(0));
        kit.Pass();
        EXPECT_EQ(Waiting<CSetMapViewModeCmd>(), c.viewModeCommands);
        Settle();
    }
}

TEST_F(MapModeCommandsTest, ScrollingModeHandlesTheEntryOriginAndResetsIt)
{
    // The three numbers are how many of each command must wait after the pass. Origin 522 expects
    // the target shown and the selected result made the target, but no route; origins 0 and 525
    // expect none of the three.
    struct Case {
        int32_t origin;
        int showTarget, showRoute, selectedAsTarget;
    } cases[] = {
        {520, 0, 1, 0}, {522, 1, 0, 1}, {0, 0, 0, 0}, {395, 1, 0, 0}, {669, 1, 0, 0}, {525, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.origin);
        SetModes(0, 0);
        map->SetSwitchReason(c.origin);
        kit.PostOnce(new CNavMapModeChangeCommand(1));
        kit.Pass();
        EXPECT_EQ(Waiting<CShowTargetOnMapCmd>(), c.showTarget);
        EXPECT_EQ(Waiting<CShowRouteOnMapCmd>(), c.showRoute);
        EXPECT_EQ(Waiting<CSetSelectedResultAsTargetCmd>(), c.selectedAsTarget);
        // The reason goes back to 0 for every origin in the table, also for 525, which posts none
        // of the three commands, so a later entry does not act on an old origin.
        EXPECT_EQ(map->GetSwitchReason(), 0);
        if (c.selectedAsTarget) {
            // The result becomes the target before the map centres on it.
            std::vector<CGUICommand*> waiting = kit.fillers.Waiting();
            // Zero is just a starting value here. The counts checked above are what prove that
            // both commands are in the list; the loop then finds their positions.
            size_t selected = 0, shown = 0;
            for (size_t i = 0; i < waiting.size(); ++i) {
                if (dynamic_cast<CSetSelectedResultAsTargetCmd*>(waiting[i]))
                    selected = i;
                if (dynamic_cast<CShowTargetOnMapCmd*>(waiting[i]))
                    shown = i;
            }
            EXPECT_LT(selected, shown);
        }
        Settle();
    }
}

TEST_F(MapModeCommandsTest, FailingChangesReportAndStillReleaseInput)
{
    // A row fails either through the mode itself (3 is outside 0 to 2) or through an object
    // deleted beforehand. The text is the report of the step that fails first-hand.
    struct Case {
        const char* name;
        int32_t mode;
        int32_t missing; // 0: none
        const char* text;
    } cases[] = {
        {"mode 3", 3, 0, "CNavMapModeChangeCommand::AdjustView: The given map mode 3 is not correct.\n"},
        {"missing panel", 1, 184, "CNavOpenToolboxCommand::AdjustView: An exception happens by adjust the map"},
        {"missing map", 0, 160, "CNavOpenToolboxCommand::HandleCmds: An exception happens by handling the commands"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.missing)
            delete kit.Object(c.missing);
        // The trace is emptied so that a report of an earlier row cannot satisfy this one.
        kit.fillers.trace.texts.clear();
        Block();
        kit.PostOnce(new CNavMapModeChangeCommand(c.mode));
        Settle();
        EXPECT_TRUE(Contains(c.text));
        // The failure is reported twice: by the step that met it, checked above, and by the mode
        // change command, which names the mode it was asked for.
        EXPECT_TRUE(Contains(std::string("CNavMapModeChangeCommand::Do: An exception happens by trying tochange to "
                                         "the map mode ") +
                             std::to_string(c.mode) + ".\n"));
        EXPECT_FALSE(kit.InputLocked());
        // A row may have deleted an object of the dialog, so the next one starts from a newly
        // built dialog instead of the damaged one.
        delete dialog;
        Build();
    }
}

TEST_F(MapModeCommandsTest, ClosingTheToolboxReturnsToThePreviousModeOrReleasesInput)
{
    // From mode 1 the previous mode comes back if it is 0 or 2, while (1, 1) gives 0. From mode 0
    // the row expects 2, and from mode 2 it expects 0. A mode outside 0 to 2 on either side, such
    // as (3, 1) or (0, 3), gives no change.
    struct Case {
        int32_t previous, current;
        int32_t expected; // -1: no mode change
    } cases[] = {
        {1, 0, 2}, {0, 2, 0}, {1, 1, 0}, {0, 1, 0}, {2, 1, 2}, {-1, 1, -1}, {3, 1, -1}, {0, 3, -1}, {1, -2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.previous) + "," + std::to_string(c.current));
        SetModes(c.previous, c.current);
        Block();
        kit.PostOnce(new CNavMapModeChangeInitByClosingToolboxCmd);
        kit.Pass();
        std::vector<CNavMapModeChangeCommand*> changes = kit.fillers.WaitingOf<CNavMapModeChangeCommand>();
        // Where no change is posted, no mode change command will release the input, so the closing
        // command has to do it itself; the InputLocked check below covers both ways.
        if (c.expected < 0) {
            EXPECT_TRUE(changes.empty());
        } else {
            ASSERT_EQ(changes.size(), 1u);
            EXPECT_EQ(changes[0]->GetMode(), c.expected);
        }
        // Lets the posted change run, so that the map's mode can be compared with the table as
        // well as the command's argument.
        Settle();
        EXPECT_FALSE(kit.InputLocked());
        if (c.expected >= 0)
            EXPECT_EQ(map->GetMode(), c.expected);
    }
    // Pairs of modes outside the table's range end quietly: releasing the input is their whole
    // effect and no report is written.
    EXPECT_TRUE(kit.fillers.trace.texts.empty());
}

TEST_F(MapModeCommandsTest, ClosingTheToolboxWithoutTheMapReportsAndReleasesInput)
{
    // The fixture's pointer is invalid from here on, so nothing below uses it.
    delete map;
    Block();
    kit.PostOnce(new CNavMapModeChangeInitByClosingToolboxCmd);
    Settle();
    EXPECT_TRUE(Contains("CNavMapModeChangeInitByClosingToolboxCmd::Do: An exception happens by trying toexecuting "
                         "the map change because of closing toolbox.\n"));
    EXPECT_FALSE(kit.InputLocked());
}

TEST_F(MapModeCommandsTest, SwitchFromTheHistoryOperatesTheToolboxButtons)
{
    // The map starts each row at (1, 1). Wanted mode 1 opens the toolbox; 0 and 2 close it after
    // storing the wanted mode as the previous one, which is the mode that closing returns to from
    // mode 1. Wanted mode 3 clicks nothing and leaves the previous mode at 1.
    struct Case {
        int32_t wanted;
        int32_t clicked; // 0: none
        int32_t previous;
    } cases[] = {{0, 156, 0}, {1, 155, 1}, {2, 156, 2}, {3, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wanted);
        int opens = 0, closes = 0;
        // Replaces a toolbox button's command to count its clicks. It refers to a counter of the
        // current loop round, so it must not run after that round; the next round binds new ones.
        struct Count : CGUICommand {
            explicit Count(int& n) : CGUICommand(0), n(n) {}
            void Do() override { ++n; }
            int& n;
        };
        toolboxOpen->SetCommand(new Count(opens));
        toolboxClose->SetCommand(new Count(closes));
        SetModes(1, 1);
        kit.fillers.trace.texts.clear();
        auto* command = new CNavMapModeSwitchFromDiaCmd(c.wanted);
        kit.fillers.Post(command); // it removes itself
        kit.Pass();
        // The first pass runs the switch; the second gives the command of the button it clicked
        // its turn.
        kit.Pass();
        EXPECT_EQ(opens, c.clicked == 155 ? 1 : 0);
        EXPECT_EQ(closes, c.clicked == 156 ? 1 : 0);
        // The mode itself stays 1, because the counting commands took the place of those that
        // would change it. The switch by itself touches just the previous mode.
        EXPECT_EQ(map->GetMode(), 1);
        EXPECT_EQ(map->GetPreviousMode(), c.previous);
        EXPECT_EQ(kit.fillers.WaitingOf<CNavMapModeSwitchFromDiaCmd>().size(), 0u);
        // Comparing with the condition checks both directions: the report must appear for mode 3
        // and must be absent for 0, 1 and 2.
        EXPECT_EQ(Contains("CNavMapModeSwitchFromDiaCmd::RealizeModeChange_P: The mode of the map dialog is not "
                           "correctly set.\n"),
                  c.wanted == 3);
        EXPECT_EQ(Contains("CNavMapModeSwitchFromDiaCmd::Do: An exception happened by switch to the right mode with "
                           "the given map mode 3.\n"),
                  c.wanted == 3);
    }
}

// The map dialog's history entry asks navigation management for its mode: the program's map
// commands make that the switch from the history, which operates the toolbox; without them
// nothing is posted.
TEST_F(MapModeCommandsTest, TheHistorysModeRequestPostsTheSwitchThatOperatesTheToolbox)
{
    int opens = 0;
    struct Count : CGUICommand {
        explicit Count(int& n) : CGUICommand(0), n(n) {}
        void Do() override { ++n; }
        int& n;
    };
    toolboxOpen->SetCommand(new Count(opens));
    SetModes(1, 1);
    CAppMapDialog dialog;
    // The builders have to be in place before the request, since the dialog gets its switch
    // command through them.
    InstallMapCommandBuilders();
    dialog.PostMapModeSwitch(1);
    const std::vector<CNavMapModeSwitchFromDiaCmd*> posted = kit.fillers.WaitingOf<CNavMapModeSwitchFromDiaCmd>();
    // The waiting commands are examined before the passes, because the switch removes itself once
    // it has run and the pointers would then be invalid.
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0]->GetMode(), 1);
    kit.Pass();
    kit.Pass();
    EXPECT_EQ(opens, 1);
    // Besides setting up the last check, this leaves no builders behind for the tests that follow.
    UninstallMapCommandBuilders();
    dialog.PostMapModeSwitch(1);
    EXPECT_EQ(kit.fillers.WaitingOf<CNavMapModeSwitchFromDiaCmd>().size(), 0u);
}

} // namespace
