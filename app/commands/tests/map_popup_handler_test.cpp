// The map popup's button handler on the map dialog built in code: what each value posts in
// running order and what it does to the map screen (filler sets, interaction, redraw, mode),
// the values that act only in the second step, and the reports of a value whose objects are
// missing.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/commands/animate_popup_commands.h"
#include "app/commands/enlarge_menu_commands.h"
#include "app/commands/map_mode_commands.h"
#include "app/commands/map_popup_handler.h"
#include "app/commands/switch_dialog_command.h"
#include "app/commands/tests/map_dialog_fixture.h"
#include "app/fillers/start_check_fillers.h"
#include "extcomp/gui/core/gui_button.h"
#include "navmgmt/map/map_view_mode_cmds.h"
#include "navmgmt/route/route_blocking_cmds.h"
#include "navmgmt/route/route_cmds.h"
#include "navmgmt/route/route_plan_cmds.h"
#include "navmgmt/search/search_control_cmds.h"
#include "navmgmt/search/search_result_cmds.h"

namespace {

// What another library builds, or a button's own command, named for the posting log.
class Named : public CGUICommand {
public:
    // The name is what Describe returns for this command. Do is empty, so a later pass that runs
    // it changes nothing.
    explicit Named(std::string name) : CGUICommand(0), name(std::move(name)) {}
    void Do() override {}
    std::string name;
};

// The views counting the redraws besides the interactions.
class RedrawCountingViews : public MapDialogViews {
public:
    // Redraws are counted apart from the interactions, so a row of the case table can demand one
    // without the other: value 20 needs both, value 19 just the ended interaction.
    void RedrawMap() override { ++redraws; }
    int redraws = 0;
};

// Turns a waiting command into the text the expected lists are written in, by trying one type
// after the other. Where a command carries values that tell two cases apart, they go into the text
// too.
std::string Describe(CGUICommand* command)
{
    if (auto* c = dynamic_cast<Named*>(command))
        return c->name;
    if (dynamic_cast<CUnsubscribeEventsCmd*>(command))
        return "unsubscribe";
    // Each filler set the bridge builds ends with one.
    if (dynamic_cast<CNavUnblockInputCmd*>(command))
        return "unblock input";
    if (dynamic_cast<CToggle3DViewCmd*>(command))
        return "3D";
    if (dynamic_cast<CToggleDayNightCmd*>(command))
        return "day night";
    if (dynamic_cast<CStartRoutePlanCmd*>(command))
        return "start plan";
    if (dynamic_cast<CSetMapViewModeCmd*>(command))
        return "view mode";
    // With the distance in the text, a row proves which meter entry was read: entry 0 gives "block
    // 100", entry 5 "block 600".
    if (auto* c = dynamic_cast<CBlockRouteAheadCmd*>(command))
        return "block " + std::to_string(c->GetMetres());
    if (dynamic_cast<CClearRouteBlockingCmd*>(command))
        return "unblock";
    if (auto* c = dynamic_cast<CCheckGPSSignalFillerCmd*>(command))
        return "gps check " + std::to_string(c->GetAction());
    if (dynamic_cast<CApplyStoredTargetCmd*>(command))
        return "stored target";
    if (dynamic_cast<CSetNearbySearchModeCmd*>(command))
        return "nearby";
    if (dynamic_cast<CAddTargetToRouteCmd*>(command))
        return "add target";
    if (dynamic_cast<CStopNavigationCmd*>(command))
        return "stop navigation";
    if (dynamic_cast<CCalculateRoutePlanCmd*>(command))
        return "calculate plan";
    if (dynamic_cast<CRoutePlanActionCmd*>(command))
        return "plan action";
    // The numbers are source, target and trigger: "switch 3 4 229 check" goes from dialog 3 to
    // dialog 4 with trigger 229 and the check flag set.
    if (auto* c = dynamic_cast<CNavSwitchDialogCommand*>(command))
        return "switch " + std::to_string(c->GetSourceDialog()) + " " + std::to_string(c->GetTargetDialog()) + " " +
               std::to_string(c->GetTriggerId()) + (c->GetCheck() ? " check" : "");
    if (auto* c = dynamic_cast<CNavOpenAnimatePopupCommand*>(command))
        return "open popup " + std::to_string(c->GetPopupId()) + " " + std::to_string(c->GetFadeRectangleId());
    if (auto* c = dynamic_cast<CNavCloseEnlargeMenuCommand*>(command))
        return "close enlarge " + std::to_string(c->GetMenuId()) + " new " + std::to_string(c->GetNewButtonId()) +
               " old " + std::to_string(c->GetOldButtonId()) + " fade " + std::to_string(c->GetFadeRectangleId());
    if (auto* c = dynamic_cast<CNavMapModeChangeCommand*>(command))
        return "mode change " + std::to_string(c->GetMode());
    // A null pointer or a type not listed above ends here, so an unexpected command shows up as a
    // mismatch in the list instead of dropping out of it.
    return "unknown";
}

// Adds to the map dialog what the handler reaches for: a cancel button, block distances, counting
// views, and three builders that return a Named command spelling out their arguments. Run then
// drives one button value and gives back the texts of what waits.
class MapPopupHandlerTest : public MapDialogTest {
public:
    MapPopupHandlerTest()
    {
        // The member initialiser has already created the counting views when the constructor body
        // runs, so they can be handed over here.
        GetNavLibMapInterface().SetViews(counting);
        // The button starts invisible because value 22 is expected to show it; the values that end
        // in "cancel clicked" post the command set on it here.
        cancel = new CGUIButton(Px(0), Px(0), Px(30), Px(30), 0, dialog, 206, nullptr);
        cancel->SetCommand(new Named("cancel clicked"));
        cancel->SetInvisible(true);
        toolboxClose->SetCommand(new Named("toolbox clicked"));
        // Entry i holds 100 * (i + 1), so each entry has a distance of its own and a wrong index
        // shows in the result.
        for (uint32_t i = 0; i < CNavLibMapInterface::kBlockMeterCount; ++i)
            GetNavLibMapInterface().SetBlockMeter(i, 100 * static_cast<int32_t>(i + 1));

        CAppBuilders& b = GetAppBuilders();
        b.navLoadPopupCmd.Install([this](int32_t dialog, int32_t parent, int32_t fade, CGUICommand* followUp,
                                         PopupLoadOptions options) {
            // The binding follows the field order of PopupLoadOptions. The keyboard option has a
            // word of its own; the other three share "flag", which no expected text contains, so
            // setting one of them fails the row.
            const auto [keyboard, invisible, stopWait, popupParent] = options;
            std::string name = "load " + std::to_string(dialog) + " " + std::to_string(parent) + " " +
                               std::to_string(fade) + (keyboard ? " keyboard" : "") +
                               (invisible || stopWait || popupParent ? " flag" : "") + " then " + Describe(followUp);
            // The follow-up's text is already part of the name, so the command has done its work
            // here. It must be described first, as it may be gone after the removal.
            kit.Handler().RemoveCommand(followUp);
            return new Named(name);
        });
        b.navHandleInfoPopupCmd.Install(
            [](int32_t popup, int32_t parent, int32_t fade, int32_t button, int32_t mode, int32_t entry) {
                return new Named("info " + std::to_string(popup) + " " + std::to_string(parent) + " " +
                                 std::to_string(fade) + " " + std::to_string(button) + " " + std::to_string(mode) +
                                 " " + std::to_string(entry));
            });
        // The second argument is left out of the text. "save target 0 2 keyboard 0" therefore
        // reads as button 0, fade rectangle 2, keyboard on, origin 0.
        b.navHandleSaveTargetPopupCmd.Install([](int32_t button, int32_t, int32_t fade, bool keyboard, int32_t origin) {
            return new Named("save target " + std::to_string(button) + " " + std::to_string(fade) +
                             (keyboard ? " keyboard " : " ") + std::to_string(origin));
        });
    }
    // The slots and the block meter outlive the fixture, and one builder captured this. Installing
    // an empty function empties a slot, so a later test can't call into a destroyed fixture, and
    // the distances go back to 0.
    ~MapPopupHandlerTest() override
    {
        CAppBuilders& b = GetAppBuilders();
        b.navLoadPopupCmd.Install({});
        b.navHandleInfoPopupCmd.Install({});
        b.navHandleSaveTargetPopupCmd.Install({});
        for (uint32_t i = 0; i < CNavLibMapInterface::kBlockMeterCount; ++i)
            GetNavLibMapInterface().SetBlockMeter(i, 0);
    }

    // One pass: the handler runs, what it posted waits.
    std::vector<std::string> Run(int32_t button)
    {
        // Exactly one pass runs: the handler command does its work in it, and what it posts is
        // still waiting when the list is read. A second pass here would run those commands and
        // lose them from the result.
        kit.PostOnce(new CNavCloseMapPopupAdditionalCommand(button));
        kit.Pass();
        std::vector<std::string> posted;
        for (CGUICommand* command : kit.fillers.Waiting())
            posted.push_back(Describe(command));
        return posted;
    }
    bool Reported(const std::string& text) const
    {
        // A part of a reported text is enough, so a test can look for just an object's name or the
        // end of a message.
        for (const std::string& t : kit.fillers.trace.texts)
            if (t.find(text) != std::string::npos)
                return true;
        return false;
    }

    std::shared_ptr<RedrawCountingViews> counting = std::make_shared<RedrawCountingViews>();
    CGUIButton* cancel = nullptr;
};

// Names the filler set a value is expected to install. The test reads it from the event hub:
// target 164 stands for the map screen set, 184 for the scrolling set, and neither may be
// subscribed for kNoSet.
enum ScreenSet { kNoSet, kMapScreenSet, kScrollingSet };

struct ValueCase {
    int32_t button;
    std::vector<std::string> posted; // in running order
    ScreenSet set;
    // Written as a positive number; the views count an ended interaction downwards, so 1 here is
    // compared with -1 there.
    int endedInteractions;
    int redraws;
};

// GoogleTest finds this by argument-dependent lookup and prints the button value for a failed row,
// where it would otherwise dump the bytes of the struct.
void PrintTo(const ValueCase& c, std::ostream* out)
{
    *out << "button " << c.button;
}

// Each row gets a fixture of its own, so the dialog, the command queue and the counters start
// afresh and the rows don't depend on their order.
class EachValue : public MapPopupHandlerTest, public testing::WithParamInterface<ValueCase> {};

// Read as popup 25 on parent 150 with fade rectangle 2 and no option set, then the follow-up's six
// arguments. The popup, parent and fade rectangle have to agree in both halves.
const std::string kInfoLoad = "load 25 150 2 then info 25 150 2 0 5 -1";
const std::string kSaveTargetLoad = "load 26 150 2 keyboard then save target 0 2 keyboard 0";

// Values 0 to 23 each have an effect. The rows -1 and 24 lie just outside that range and expect
// nothing at all, not even a report, as long as the objects the handler looks up exist.
const ValueCase kValueCases[] = {
    {0, {"unsubscribe", "unblock input", "3D"}, kMapScreenSet, 1, 0},
    {1, {"unsubscribe", "unblock input", "day night"}, kMapScreenSet, 1, 0},
    {2, {"unsubscribe", "unblock input", "start plan"}, kMapScreenSet, 1, 0},
    {3, {"unsubscribe", "view mode", "unblock", "unblock input"}, kMapScreenSet, 1, 0},
    {4, {"unsubscribe", "unblock input"}, kMapScreenSet, 1, 0},
    {5, {"view mode", "block 100", "cancel clicked"}, kNoSet, 0, 0},
    {6, {"view mode", "block 200", "cancel clicked"}, kNoSet, 0, 0},
    {7, {"view mode", "block 300", "cancel clicked"}, kNoSet, 0, 0},
    {8, {"view mode", "block 400", "cancel clicked"}, kNoSet, 0, 0},
    {9, {"view mode", "block 500", "cancel clicked"}, kNoSet, 0, 0},
    {10, {"view mode", "block 600", "cancel clicked"}, kNoSet, 0, 0},
    {11, {"cancel clicked"}, kNoSet, 0, 0},
    {12, {"gps check 1"}, kNoSet, 0, 0},
    {13, {"stored target", "stop navigation", "add target", "toolbox clicked", "calculate plan"}, kNoSet, 0, 0},
    {14, {"stored target", "add target", "toolbox clicked"}, kNoSet, 0, 0},
    {15, {"stored target", kSaveTargetLoad, "unblock input"}, kScrollingSet, 1, 0},
    {16, {"stored target", "nearby", "switch 3 4 229 check"}, kNoSet, 0, 0},
    {17, {"stored target", "add target", "open popup 212 0"}, kNoSet, 0, 0},
    {18, {"stored target", kInfoLoad, "unblock input"}, kScrollingSet, 1, 0},
    {19, {"unblock input"}, kScrollingSet, 1, 0},
    {20, {"unblock input"}, kScrollingSet, 1, 1},
    {21, {"switch 3 6 0 check"}, kNoSet, 0, 0},
    {22, {"close enlarge 68 new 188 old 207 fade 162"}, kNoSet, 0, 0},
    {23, {"mode change 2", "plan action"}, kNoSet, 1, 0},
    {-1, {}, kNoSet, 0, 0},
    {24, {}, kNoSet, 0, 0},
};

TEST_P(EachValue, PostsItsCommandsInOrderAndRenewsItsScreen)
{
    const ValueCase& c = GetParam();
    // Set twice so that the previous mode is the normal one too; the checks at the end compare
    // both the current and the previous mode.
    map->SetMode(CNavMap::kNormalMode);
    map->SetMode(CNavMap::kNormalMode);
    EXPECT_EQ(Run(c.button), c.posted);
    // Both targets are checked for every row, so a set installed by mistake fails just as a
    // missing one does.
    EXPECT_EQ(hub->Subscribed(164), c.set == kMapScreenSet);
    EXPECT_EQ(hub->Subscribed(184), c.set == kScrollingSet);
    EXPECT_EQ(counting->interactions, -c.endedInteractions);
    EXPECT_EQ(counting->redraws, c.redraws);
    EXPECT_TRUE(kit.fillers.trace.texts.empty());

    // 13 and 14 leave the map in the scrolling mode with the route mode to return to.
    const bool backToRoute = c.button == 13 || c.button == 14;
    EXPECT_EQ(map->GetMode(), backToRoute ? CNavMap::kScrollingMode : CNavMap::kNormalMode);
    EXPECT_EQ(map->GetPreviousMode(), backToRoute ? CNavMap::kCalculateRouteMode : CNavMap::kNormalMode);
    // 22 shows the single-click popup's cancel button again.
    EXPECT_EQ(cancel->IsInvisible(), c.button != 22);
}

// GoogleTest numbers the rows by index. For 0 to 23 the index equals the button value, but index
// 24 is the value -1 and index 25 the value 24.
INSTANTIATE_TEST_SUITE_P(MapPopupHandler, EachValue, testing::ValuesIn(kValueCases));

TEST_F(MapPopupHandlerTest, WithoutTheToolboxButtonEveryValueFailsInItsSecondStepAndClosesNothing)
{
    // 4 needs neither object, yet its step 2 looks both up: what step 1 posted stays posted.
    // 3, 11, 13 and 14 act only after the lookups, so they post nothing.
    delete toolboxClose;
    // A failing value leaves both texts: one that names the value and one from Do, which closes
    // the run. The odd spacing is part of the reported text and has to be matched as it is.
    const std::string handleText = "ERROR: CNavSwitchToMapDialogCommand::HandleCmds: Something wrong by handling the "
                                   "commands after clicking the defined button with enum ID ";
    const std::string doText = "ERROR: CNavCloseMapPopupAdditionalCommand::Do: An exception happens by trying "
                               "tohandle the command after closing the popup in map dialog.\n";
    // 77 belongs to no button, yet it fails like the others because the lookups come before the
    // value is told apart. With both objects present, an unknown value such as 24 passes silently.
    for (int32_t button : {3, 4, 11, 13, 14, 77}) {
        SCOPED_TRACE(button);
        // The trace keeps growing, so without this the reports of the value before would satisfy
        // the checks for the next one.
        kit.fillers.trace.texts.clear();
        const std::vector<std::string> posted = Run(button);
        const std::vector<std::string> stepOne = {"unsubscribe", "unblock input"};
        // 11 follows 4 in the loop and must find nothing waiting, so the two commands that 4 left
        // are expected to be gone by the end of the next pass.
        EXPECT_EQ(posted, button == 4 ? stepOne : std::vector<std::string>{});
        EXPECT_TRUE(Reported("ToolboxButtonUp"));
        EXPECT_TRUE(Reported(handleText + std::to_string(button) + ".\n"));
        EXPECT_TRUE(Reported(doText));
    }
}

TEST_F(MapPopupHandlerTest, WithoutTheMapControlAnUnknownValueFailsToo)
{
    delete map;
    map = nullptr;
    // 30 has no action that needs the map. It fails all the same, since the missing control is
    // noticed before the value matters.
    EXPECT_TRUE(Run(30).empty());
    EXPECT_TRUE(Reported("MapObject"));
    EXPECT_TRUE(Reported("with enum ID 30.\n"));
}

TEST_F(MapPopupHandlerTest, WithoutTheCancelButtonElevenFailsAndTwentyTwoStillClosesTheEnlargeMenu)
{
    delete cancel;
    cancel = nullptr;
    // Posting the cancel button's command is all that 11 does, so without the button nothing is
    // left to post and the value is reported as failed.
    EXPECT_TRUE(Run(11).empty());
    EXPECT_TRUE(Reported("Button Cancel Single Click Dialog"));
    EXPECT_TRUE(Reported("with enum ID 11.\n"));

    // 22 shows the button only when there is one.
    kit.fillers.trace.texts.clear();
    EXPECT_EQ(Run(22), std::vector<std::string>{"close enlarge 68 new 188 old 207 fade 162"});
    EXPECT_TRUE(kit.fillers.trace.texts.empty());
}

TEST_F(MapPopupHandlerTest, BlockButtonsReachOnlyTheirOwnMeterEntries)
{
    // Entry 6 of the meter is never asked for: the sixth block button reads entry 5.
    GetNavLibMapInterface().SetBlockMeter(5, 4242);
    // The meter entry is the button value minus 5, so 10 reads entry 5. The 4242 replaces the
    // constructor's 600 and can't come from a neighbouring entry.
    EXPECT_EQ(Run(10), (std::vector<std::string>{"view mode", "block 4242", "cancel clicked"}));
}

TEST_F(MapPopupHandlerTest, InfoPopupWithoutItsHandlerBuilderLoadsNothing)
{
    // Just the info slot is emptied; the popup loader stays installed. That no "load" text follows
    // shows that the missing follow-up stops the value before the popup is requested, while the
    // stored target posted earlier stays.
    GetAppBuilders().navHandleInfoPopupCmd.Install({});
    EXPECT_EQ(Run(18), std::vector<std::string>{"stored target"});
    EXPECT_TRUE(Reported("CNavHandleInfoPopupCmd: no builder installed.\n"));
    EXPECT_TRUE(Reported("with enum ID 18.\n"));
    // The failure also comes before the screen is renewed, so the scrolling set that a complete 18
    // installs must be absent.
    EXPECT_FALSE(hub->Subscribed(184));
}

} // namespace
