// The map screen's click commands on the map dialog built in code: what each control and
// popup button value posts, the toolbox's input block until the mode change (or the failed
// roll) ends it, the selector menu's buttons and the reports.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/commands/calc_ctrl_free_command.h"
#include "app/commands/enlarge_menu_commands.h"
#include "app/commands/map_click_commands.h"
#include "app/commands/map_mode_commands.h"
#include "app/commands/roll_menu_commands.h"
#include "app/commands/switch_dialog_command.h"
#include "app/commands/tests/map_dialog_fixture.h"
#include "navmgmt/map/map_view_cmds.h"
#include "navmgmt/mapscreen/status_indicator_formatters.h"
#include "navmgmt/route/route_blocking_cmds.h"

namespace {

// A stand-in for what another library builds, counting its runs.
class StandIn : public CGUICommand {
public:
    // Only a reference to the list is kept, so the list must still exist whenever the command
    // runs.
    StandIn(std::string name, std::vector<std::string>& log) : CGUICommand(0), name(std::move(name)), log(log) {}
    void Do() override { log.push_back(name); }
    std::string name;
    std::vector<std::string>& log;
};

class MapClickCommandsTest : public MapDialogTest {
public:
    MapClickCommandsTest()
    {
        CMapClickBuilders& b = GetMapClickBuilders();
        b.targetActionDlgFillerCmd.Install([this](int32_t id) { return Make("target action " + std::to_string(id)); });
        b.checkGPSSignalFillerCmd.Install(
            [this](int32_t action) { return Make("gps check " + std::to_string(action)); });
        b.navSelectorDescriptionCmd.Install([this] { return Make("selector description"); });
        signPost = new TestObject(0, 0, Px(10), Px(10), panels[0], 173);
        new TestObject(0, 0, Px(10), Px(10), dialog, 194);
        for (int32_t id : {262, 263, 264})
            new TestObject(0, 0, Px(10), Px(10), dialog, id);
    }
    // The installed lambdas capture this fixture, while the builder slots outlive it. Leaving one
    // installed would let a later test call into a destroyed object.
    ~MapClickCommandsTest() override
    {
        CMapClickBuilders& b = GetMapClickBuilders();
        b.targetActionDlgFillerCmd.Install({});
        b.checkGPSSignalFillerCmd.Install({});
        b.navSelectorDescriptionCmd.Install({});
    }
    CGUICommand* Make(const std::string& name) { return new StandIn(name, log); }
    int StandIns(const std::string& name)
    {
        int n = 0;
        for (StandIn* s : kit.fillers.WaitingOf<StandIn>())
            n += s->name == name;
        return n;
    }
    // Matches part of a text, so a prefix before the method name does not matter.
    bool Reported(const std::string& text) const
    {
        for (const std::string& t : kit.fillers.trace.texts)
            if (t.find(text) != std::string::npos)
                return true;
        return false;
    }
    std::vector<std::string> log;
    CGUIObject* signPost = nullptr;
};

TEST_F(MapClickCommandsTest, EachControlValuePostsItsCommands)
{
    // Values 4, 7, 10 and 11 are left out here because they act on objects or load a popup; the
    // tests below cover them.
    struct Case {
        int32_t value;
        std::function<int(MapClickCommandsTest&)> count; // of the command the value posts
    } cases[] = {
        {0, [](MapClickCommandsTest& t) { return t.Waiting<CZoomInMapCmd>(); }},
        {1, [](MapClickCommandsTest& t) { return t.Waiting<CZoomOutMapCmd>(); }},
        {2,
         [](MapClickCommandsTest& t) {
             return t.Waiting<CShowRouteOnMapCmd>() + t.Waiting<CNavCalcCtrlFreeCommand>();
         }},
        {3, [](MapClickCommandsTest& t) { return t.Waiting<CCentreMapOnPositionCmd>(); }},
        {5, [](MapClickCommandsTest& t) { return t.Waiting<CRepeatAdviceCmd>(); }},
        {6, [](MapClickCommandsTest& t) { return t.StandIns("target action 150"); }},
        {8, [](MapClickCommandsTest& t) { return t.StandIns("gps check 0"); }},
        {9, [](MapClickCommandsTest& t) { return t.Waiting<CCalculateRoutePlanCmd>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        kit.PostOnce(new CNavClickedMapCtrlCommand(c.value));
        // A single pass runs the click itself and leaves what it posted waiting to be counted.
        kit.Pass();
        // Value 2 posts two commands, the route view and the freeing of the calculation control,
        // and its counter adds both.
        EXPECT_EQ(c.count(*this), c.value == 2 ? 2 : 1);
        EXPECT_TRUE(kit.fillers.trace.texts.empty());
        // Removed without running, so that they neither act on the map nor count towards the next
        // value.
        for (CGUICommand* waiting : kit.fillers.Waiting())
            kit.Handler().RemoveCommand(waiting);
        kit.Pass();
    }
}

TEST_F(MapClickCommandsTest, UnknownValuesDoNothingAndReportNothing)
{
    for (int32_t value : {-1, 12, 13}) {
        kit.PostOnce(new CNavClickedMapCtrlCommand(value));
        kit.Pass();
        EXPECT_TRUE(kit.fillers.Waiting().empty()) << value;
    }
    // 6 lies between the used values 5 and 7, so a gap is checked as well as both ends.
    for (int32_t value : {-1, 6, 10}) {
        kit.PostOnce(new CNavOpenMapPopupAdditionalCommand(value));
        kit.Pass();
        EXPECT_TRUE(kit.fillers.Waiting().empty()) << value;
    }
    EXPECT_TRUE(kit.fillers.trace.texts.empty());
}

TEST_F(MapClickCommandsTest, HidingTheSignPostAndItsAbsence)
{
    kit.PostOnce(new CNavClickedMapCtrlCommand(4));
    kit.Pass();
    EXPECT_TRUE(signPost->IsInvisible());
    EXPECT_TRUE(kit.fillers.trace.texts.empty());
    // From here on signPost points to a deleted object and must not be used. The next click
    // reports twice: the failed lookup, then the handler around it, which adds the control value.
    delete signPost;
    kit.PostOnce(new CNavClickedMapCtrlCommand(4));
    kit.Pass();
    EXPECT_TRUE(Reported("CNavClickedMapCtrlCommand::Do: Could not get sign post.\n"));
    EXPECT_TRUE(Reported("CNavClickedMapCtrlCommand::Do: An exception happened by clicking the control with defined "
                         "enum control ID 4.\n"));
}

TEST_F(MapClickCommandsTest, TheToolboxBlocksInputUntilTheModeChangeOrTheFailedRoll)
{
    struct Case {
        const char* name;
        int32_t value;
        int32_t startMode;
        bool removeToolbox;
        int32_t endMode;
    } cases[] = {
        {"open", 10, 0, false, 1},
        {"close", 11, 1, false, 0},
        {"open without toolbox", 10, 0, true, 0},
        {"close without toolbox", 11, 1, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Passes through the other mode first, so the start mode is entered by a real change: for
        // start mode 0 this is 1, then 0.
        map->SetMode(c.startMode == 1 ? 0 : 1);
        map->SetMode(c.startMode);
        if (c.removeToolbox)
            delete toolbox;
        kit.PostOnce(new CNavClickedMapCtrlCommand(c.value));
        kit.Pass();
        // The block must already be set after the pass that ran the click, before the menu has
        // finished rolling.
        EXPECT_TRUE(kit.InputLocked());
        kit.PumpUntil([&] { return !kit.InputLocked(); });
        EXPECT_FALSE(kit.InputLocked());
        // Without the toolbox the roll fails: the block still ends, but the mode stays at its
        // start value, 0 for opening and 1 for closing.
        EXPECT_EQ(map->GetMode(), c.endMode);
        // Runs what is left before the dialog is deleted, so nothing from this case meets the next
        // case's objects.
        kit.Pump();
        delete dialog;
        // Recreates only the base fixture's objects and pointers. The sign post, 194 and 262 to
        // 264 come from this class's constructor and are gone from the second case on.
        Build();
    }
}

TEST_F(MapClickCommandsTest, SelectorMenuButtonsAndItsDescription)
{
    struct Case {
        int32_t value;
        bool grey;
    } cases[] = {{3, true}, {4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        log.clear();
        // Starts the buttons in the opposite state, so the check passes only if the command
        // changes all three.
        for (int32_t id : {262, 263, 264})
            kit.Object(id)->SetGrayedOut(!c.grey);
        kit.PostOnce(new CNavOpenMapPopupAdditionalCommand(c.value));
        kit.Pump();
        for (int32_t id : {262, 263, 264})
            EXPECT_EQ(kit.Object(id)->IsGrayedOut(), c.grey) << id;
        EXPECT_EQ(log, std::vector<std::string>{"selector description"});
    }
}

TEST_F(MapClickCommandsTest, RouteButtonsWithoutGuidanceAndTheEnlargeMenu)
{
    // No core runs here, so no guidance: the three route buttons are greyed, also when they
    // already were.
    for (int32_t id : {294, 295, 296})
        new TestObject(0, 0, Px(10), Px(10), dialog, id);
    // One button starts greyed, which would expose a command that toggles the state instead of
    // setting it.
    kit.Object(295)->SetGrayedOut(true);
    kit.PostOnce(new CNavOpenMapPopupAdditionalCommand(9));
    kit.Pass();
    for (int32_t id : {294, 295, 296})
        EXPECT_TRUE(kit.Object(id)->IsGrayedOut()) << id;

    new TestObject(0, 0, Px(10), Px(10), dialog, 206);
    kit.PostOnce(new CNavOpenMapPopupAdditionalCommand(8));
    kit.Pass();
    EXPECT_TRUE(kit.Object(206)->IsInvisible());
    EXPECT_EQ(Waiting<CNavOpenEnlargeMenuCommand>(), 1);
    kit.Pump();

    // With one of the three buttons missing, value 9 fails in HandleCmds and the failure is
    // reported there and again in Do. The texts are cleared first so that only this click's
    // reports count.
    delete kit.Object(296);
    kit.fillers.trace.texts.clear();
    kit.PostOnce(new CNavOpenMapPopupAdditionalCommand(9));
    kit.Pass();
    EXPECT_TRUE(
        Reported("CNavOpenMapPopupAdditionalCommand::HandleCmds: An exception happens by handling commands.\n"));
    EXPECT_TRUE(Reported("CNavOpenMapPopupAdditionalCommand::Do: An exception happens by trying tohandling the "
                         "command.\n"));
}

TEST_F(MapClickCommandsTest, PopupValuesPostTheirFillersAndTheSettingsPopupLoads)
{
    CMapClickBuilders& b = GetMapClickBuilders();
    b.singleClickDlgFillerCmd.Install([this](int32_t id) { return Make("single click " + std::to_string(id)); });
    b.blockDlgFillerCmd.Install([this](int32_t id) { return Make("block " + std::to_string(id)); });
    b.mapSendPositionPopupFillerCmd.Install([this](int32_t id) { return Make("send position " + std::to_string(id)); });
    b.enterDestinationButtonFillerCmd.Install([this](int32_t id, CGUICommand* roll, CGUICommand* toDestination) {
        auto* open = dynamic_cast<CNavOpenRollMenuCommand*>(roll);
        auto* next = dynamic_cast<CNavSwitchDialogCommand*>(toDestination);
        EXPECT_TRUE(open && open->GetMenuId() == 234 && open->GetNewButtonId() == 235 && open->GetOldButtonId() == 221);
        EXPECT_TRUE(next && next->GetSourceDialog() == 3 && next->GetTargetDialog() == 7 &&
                    next->GetTriggerId() == 221);
        kit.Handler().RemoveCommand(roll);
        kit.Handler().RemoveCommand(toDestination);
        return Make("enter destination " + std::to_string(id));
    });
    struct Case {
        int32_t value;
        std::vector<std::string> posted;
        int subscriptions; // each carrying the value's other filler
    } cases[] = {
        {0, {"enter destination 221"}, 1},
        {1, {"block 183"}, 0},
        {5, {"enter destination 221"}, 0},
        {7, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        kit.PostOnce(new CNavOpenMapPopupAdditionalCommand(c.value));
        kit.Pass();
        for (const std::string& name : c.posted)
            EXPECT_EQ(StandIns(name), 1) << name;
        EXPECT_EQ(static_cast<int>(kit.fillers.WaitingOf<StandIn>().size()), static_cast<int>(c.posted.size()));
        EXPECT_EQ(Waiting<CSubscribeEventCmd>(), c.subscriptions);
        EXPECT_TRUE(kit.fillers.trace.texts.empty());
        for (CGUICommand* waiting : kit.fillers.Waiting())
            kit.Handler().RemoveCommand(waiting);
        kit.Pass();
    }

    // Control 7: the settings popup (32 under 150, fade rectangle 2) with its handler (page
    // 209, button 3) as the load command's follow-up.
    std::string load;
    b.navHandleSettingsPopupCmd.Install([this](int32_t page, int32_t button, int32_t fade) {
        return Make("settings " + std::to_string(page) + " " + std::to_string(button) + " " + std::to_string(fade));
    });
    GetAppBuilders().navLoadPopupCmd.Install(
        [&](int32_t dialog, int32_t parent, int32_t fade, CGUICommand* followUp, PopupLoadOptions options) {
            // The binding must name every member of the options, so adding one stops this from
            // compiling until it is considered here. Any option that is set puts " flag" into the
            // text, so the expected text without it shows that all four are off.
            const auto [keyboard, invisible, stopWait, popupParent] = options;
            auto* handler = dynamic_cast<StandIn*>(followUp);
            load = std::to_string(dialog) + " " + std::to_string(parent) + " " + std::to_string(fade) +
                   (keyboard || invisible || stopWait || popupParent ? " flag" : "") + " " +
                   (handler ? handler->name : "none");
            return Make("load popup");
        });
    kit.PostOnce(new CNavClickedMapCtrlCommand(7));
    kit.Pump();
    EXPECT_EQ(load, "32 150 2 settings 209 3 2");
    EXPECT_EQ(std::count(log.begin(), log.end(), "load popup"), 1);
    // This builder refers to the local string load, so it must be emptied before the test returns.
    GetAppBuilders().navLoadPopupCmd.Install({});
    // The destructor does not empty the slots filled in this test. Keep to EXPECT checks above,
    // since a failing ASSERT would return before this cleanup.
    for (auto* slot : {&b.singleClickDlgFillerCmd, &b.blockDlgFillerCmd, &b.mapSendPositionPopupFillerCmd})
        slot->Install({});
    b.enterDestinationButtonFillerCmd.Install({});
    b.navHandleSettingsPopupCmd.Install({});
}

} // namespace
