// The route list dialog's commands on a list built in code (entry containers with their block
// toggles) and the route planning dialog's info button over a scripted plan: the flags in list
// order, back in its three modes with and without a flagged leg, refresh and unblock refilling
// the dialog, the refresh button's activation, the info button on each kind of focus, and the
// stream forms.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/commands/info_popup_commands.h"
#include "app/commands/load_popup_cmd.h"
#include "app/commands/requester.h"
#include "app/commands/route_plan_handlers.h"
#include "app/commands/route_switch_commands.h"
#include "app/commands/switch_dialog_command.h"
#include "app/commands/tests/support/command_test_kit.h"
#include "app/controls/generic_button_toggle.h"
#include "app/controls/scrollable_list.h"
#include "app/fillers/abstract_route_filler_cmd.h"
#include "app/fillers/button_command_fillers.h"
#include "app/fillers/filler_cmd.h"
#include "app/fillers/route_planning_dialog_filler_cmd.h"
#include "app/fillers/route_planning_list_filler_cmd.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_event_handler.h"
#include "extcomp/gui/core/gui_properties.h"
#include "navmgmt/route/route_calculation_cmds.h"

namespace {

// Coordinates are 16.16 fixed point: 20 pixels become 20 * 65536 = 1310720.
constexpr int32_t Px(int32_t pixels)
{
    return pixels << 16;
}

// What a text built in code starts with: font, size, colour and font parameter.
void SetTextProperties()
{
    CGUIProperties& properties = *CGUIProperties::GetInstance();
    properties.SetGlobalIntegerProperty(-21, 7);
    properties.SetGlobalIntegerProperty(-20, 12);
    properties.SetGlobalIntegerProperty(-29, 0x102030);
    properties.SetGlobalFloatProperty(-19, 0.0f);
}

// Stands in as a follow-up command and adds one to the caller's counter on each run. The counter
// belongs to the caller and must outlive the command.
class Counting : public CGUICommand {
public:
    explicit Counting(int* runs) : CGUICommand(0), runs_(runs) {}
    void Do() override { ++*runs_; }

private:
    int* runs_;
};

// The route list dialog: object 625 with the list 626 and the refresh button 631; the menu 42
// with its unblock entry 638.
class RouteListTest : public testing::Test {
protected:
    // Builds the objects under the ids the commands look up, taken from the commands' own
    // constants where they have one. The text properties are set before any control is created.
    RouteListTest()
    {
        SetTextProperties();
        dialog = kit.fillers.AddComposite(CNavRefreshRouteListCmd::kDialogObjectId);
        list = new CNavScrollableList(0, 0, Px(200), Px(120), 0, dialog, nullptr, {});
        list->SetID(CNavShowRouteListBackCmd::kListId);
        refresh = new CGUIButton(0, Px(130), Px(20), Px(20), -1, dialog,
                                 CNavRouteListActivateRefreshBtnCmd::kRefreshButtonId, nullptr);
        CGUICompositeObject* menu = kit.fillers.AddComposite(CNavUnblockRouteListCmd::kMenuId);
        unblockEntry = kit.fillers.AddObject(CNavUnblockRouteListCmd::kUnblockEntryId, menu);
    }
    // One entry per leg, its block toggle pressed as given; without a toggle when told.
    void Fill(std::initializer_list<bool> pressed, bool withToggle = true)
    {
        // Entries are added in the order of the flags, and a further call adds to the ones already
        // there. That lets a test mix entries with and without a toggle.
        for (bool on : pressed) {
            auto* entry = new CGUICompositeObject(0, 0, Px(200), Px(20), nullptr, 0);
            if (withToggle) {
                // The toggle becomes a child of the entry under id 630, the same for each entry,
                // so it has to be looked up inside its own entry. Its state is set through the
                // field, which runs no press handling.
                auto* box = new CNavGenericButtonToggle(0, 0, 0, 0, Px(20), Px(20), entry, 630, nullptr);
                box->m_on = on;
            }
            list->AddEntry(entry, -1);
        }
    }
    // Runs the command once by hand; what it posted stays waiting, named by kind.
    std::vector<std::string> Run(CGUICommand* command)
    {
        // Do is called directly, not through the handler, so the commands it posts can be looked
        // at before they run.
        command->Do();
        std::vector<std::string> kinds;
        // Names come out in waiting order, so comparing the result also checks the order of
        // posting. Fillers carry their target id, and a dialog switch carries source, target,
        // trigger and check flag. A type not listed becomes "other" and makes the comparison fail
        // instead of going unnoticed.
        for (CGUICommand* posted : kit.fillers.Waiting()) {
            if (dynamic_cast<CBlockRouteStretchesCmd*>(posted))
                kinds.push_back("block");
            else if (dynamic_cast<CUnblockRouteCmd*>(posted))
                kinds.push_back("unblock");
            else if (dynamic_cast<CShowRouteListDialogFillerCmd*>(posted))
                kinds.push_back("summary " + std::to_string(dynamic_cast<CFillerCmd*>(posted)->GetTargetID()));
            else if (dynamic_cast<CShowRouteListFillerCmd*>(posted))
                kinds.push_back("entries " + std::to_string(dynamic_cast<CFillerCmd*>(posted)->GetTargetID()));
            else if (dynamic_cast<CMessageBoxRequester*>(posted))
                kinds.push_back("ask");
            else if (auto* toMap = dynamic_cast<CNavSwitchDialogCommand*>(posted))
                kinds.push_back("switch " + std::to_string(toMap->GetSourceDialog()) + ">" +
                                std::to_string(toMap->GetTargetDialog()) + " by " +
                                std::to_string(toMap->GetTriggerId()) + (toMap->GetCheck() ? " checked" : ""));
            else
                kinds.push_back("other");
        }
        return kinds;
    }
    const std::vector<std::string>& Texts() const { return kit.fillers.trace.texts; }

    CommandTestKit kit;
    CGUICompositeObject* dialog = nullptr;
    CNavScrollableList* list = nullptr;
    CGUIButton* refresh = nullptr;
    CGUIObject* unblockEntry = nullptr;
};

using Kinds = std::vector<std::string>;
// How Run names the switch from dialog 19 to dialog 3 with trigger 629 and the check flag set.
const std::string kBackToMap = "switch 19>3 by 629 checked";

TEST_F(RouteListTest, TheFlagsFollowTheListOrder)
{
    // An empty list yields an empty vector, not an error.
    EXPECT_TRUE(CollectRouteListBlockFlags(*list, "CNavRefreshRouteListCmd").empty());
    Fill({false, true, false, true});
    // One byte per entry from first to last, 1 where the toggle is on: the second and fourth
    // entries give 0, 1, 0, 1.
    EXPECT_EQ(CollectRouteListBlockFlags(*list, "CNavRefreshRouteListCmd"), (std::vector<uint8_t>{0, 1, 0, 1}));
}

// One run of the back command: its mode, whether a leg is flagged, and the kinds it must post in
// order. The name becomes part of the test's name, so it must be unique and made of letters,
// digits or underscores.
struct BackCase {
    const char* name;
    int32_t mode;
    bool flagged;
    Kinds posted;
};

class RouteListBackTest : public RouteListTest, public testing::WithParamInterface<BackCase> {};

// Mode 1 asks only with a leg flagged; mode 2 applies the flags, none set or not; mode 0 never
// applies them.
TEST_P(RouteListBackTest, LeavesAsItsModeSays)
{
    const BackCase& c = GetParam();
    // The flagged leg sits between two unflagged ones, so a look at only the first or the last
    // entry would miss it.
    Fill({false, c.flagged, false});
    EXPECT_EQ(Run(new CNavShowRouteListBackCmd(c.mode)), c.posted);
    EXPECT_TRUE(Texts().empty());
}

// Where the flags are applied, "block" comes before the switch, so the change is queued ahead of
// leaving the dialog. When the user is asked first, no switch is posted yet.
const BackCase kBackCases[] = {
    {"AskWithoutAFlaggedLegLeavesAtOnce", CNavShowRouteListBackCmd::kAsk, false, {kBackToMap}},
    {"AskWithAFlaggedLegAsksFirst", CNavShowRouteListBackCmd::kAsk, true, {"ask"}},
    {"ApplyWithoutFlagsStillApplies", CNavShowRouteListBackCmd::kApply, false, {"block", kBackToMap}},
    {"ApplyWithAFlaggedLeg", CNavShowRouteListBackCmd::kApply, true, {"block", kBackToMap}},
    {"PlainNeverApplies", CNavShowRouteListBackCmd::kPlain, true, {kBackToMap}},
};
INSTANTIATE_TEST_SUITE_P(Modes, RouteListBackTest, testing::ValuesIn(kBackCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RouteListTest, RefreshAppliesTheFlagsAndRefillsOnlyWithAList)
{
    Fill({true, false});
    // Neither a default id nor 999, which no object here has, leads to a list. The command then
    // posts nothing, not even the block command, and writes no message.
    EXPECT_TRUE(Run(new CNavRefreshRouteListCmd(ui::ObjectId{})).empty());
    EXPECT_TRUE(Run(new CNavRefreshRouteListCmd(ui::ObjectId(999))).empty());
    // The block command is queued ahead of both fillers, so the dialog 625 and the list 626 are
    // refilled after the flags were applied.
    EXPECT_EQ(Run(new CNavRefreshRouteListCmd(ui::OBJ_ROUTE_LIST_LIST)),
              (Kinds{"block", "summary 625", "entries 626"}));
    EXPECT_TRUE(Texts().empty());
}

TEST_F(RouteListTest, AMissingListMakesBackDoNothing)
{
    // Takes the list out of its dialog, so the lookup by id finds nothing. The fixture's pointer
    // is stale from here on and must not be used again in this test.
    delete list;
    // Even the switch back to the map is left out, though apply mode posts it whenever the list is
    // there.
    EXPECT_TRUE(Run(new CNavShowRouteListBackCmd(CNavShowRouteListBackCmd::kApply)).empty());
    EXPECT_TRUE(Texts().empty());
}

TEST_F(RouteListTest, AnEntryWithoutItsBlockButtonStopsRefreshAndBack)
{
    // The first entry has a pressed toggle and the second has none. The first flag could be read,
    // yet nothing is posted: the flags must be complete before any command goes out.
    Fill({true});
    Fill({false}, false);
    EXPECT_TRUE(Run(new CNavRefreshRouteListCmd(ui::OBJ_ROUTE_LIST_LIST)).empty());
    EXPECT_TRUE(Run(new CNavShowRouteListBackCmd(CNavShowRouteListBackCmd::kApply)).empty());
    // Each run leaves two messages: the first names the command that was run, the second is the
    // same for both commands and carries the name CRefreshRouteListFillerCmd.
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           "ERROR: CNavRefreshRouteListCmd::Do: Did not find block button object in the scrollable "
                           "list.\n",
                           "ERROR: CRefreshRouteListFillerCmd::Do: Caught an exception.\n",
                           "ERROR: CNavShowRouteListBackCmd::Do: Did not find block button object in the scrollable "
                           "list.\n",
                           "ERROR: CRefreshRouteListFillerCmd::Do: Caught an exception.\n"}));
}

TEST_F(RouteListTest, UnblockGreysItsMenuEntryAndRefills)
{
    // The same two fillers as after a refresh follow the unblock command, again queued behind it.
    EXPECT_EQ(Run(new CNavUnblockRouteListCmd()), (Kinds{"unblock", "summary 625", "entries 626"}));
    // Already greyed when Do returns, since the posted commands have not been run.
    EXPECT_TRUE(unblockEntry->IsGrayedOut());
}

TEST_F(RouteListTest, ABlockToggleUngreysTheRefreshButtonWhileItIsThere)
{
    // Greyed first, so that the check below can only hold if the command changed it.
    refresh->SetGrayedOut(true);
    Run(new CNavRouteListActivateRefreshBtnCmd());
    EXPECT_FALSE(refresh->IsGrayedOut());
    // With the button gone the second run must find nothing and stay quiet; the empty trace covers
    // both runs.
    delete refresh;
    Run(new CNavRouteListActivateRefreshBtnCmd());
    EXPECT_TRUE(Texts().empty());
}

// The route planning dialog's list 69 of point entries (each a container around a focusable
// button 300 + n), its info button 60 and a button 61 outside the list; the plan's entries are
// scripted: true marks a position point.
class ScriptedInfoButton : public CNavInitRoutePlanningInfoButtonCmd {
public:
    // The list and button ids are fixed to the fixture's 69 and 60, so a test gives only the plan
    // and the follow-up.
    ScriptedInfoButton(std::vector<bool> positions, CGUICommand* followUp)
        : CNavInitRoutePlanningInfoButtonCmd(ui::OBJ_ROUTE_PLANNING_LIST, ui::ObjectId(60), followUp),
          positions_(std::move(positions))
    {}

protected:
    // Replaces the source of the plan's entries, so the base command's Do works on scripted data.
    // Each flag makes one entry, in order, so the entry's index in the plan equals its index in
    // the vector.
    void ReadPlanEntries(RoutePlanningList& entries) override
    {
        for (bool position : positions_) {
            RoutePlanningEntry entry;
            entry.upperText = CTextString("P");
            entry.secondFlag = position ? 1 : 0;
            entries.PushBack(entry);
        }
    }

private:
    std::vector<bool> positions_;
};

class InfoButtonTest : public testing::Test {
protected:
    // Sets up three list entries whose buttons have ids 300 to 302, so the button 300 + n belongs
    // to the entry with index n. Buttons 60 and 61 are children of the dialog and not of the list.
    InfoButtonTest()
    {
        SetTextProperties();
        CGUICompositeObject* planning = kit.fillers.AddComposite(55);
        list = new CNavScrollableList(0, 0, Px(200), Px(120), 0, planning, nullptr, {});
        list->SetID(69);
        for (int32_t n = 0; n < 3; ++n) {
            auto* entry = new CGUICompositeObject(0, 0, Px(200), Px(20), nullptr, 0);
            // The focusable button is a child of the entry, so the command has to get from the
            // focused object to the entry around it.
            new CGUIButton(0, 0, Px(20), Px(20), -1, entry, 300 + n, nullptr);
            list->AddEntry(entry, -1);
        }
        info = new CGUIButton(0, Px(130), Px(20), Px(20), -1, planning, 60, nullptr);
        new CGUIButton(Px(30), Px(130), Px(20), Px(20), -1, planning, 61, nullptr);
    }
    // The focus is kept by the event handler, outside the fixture, so each test sets it before
    // running the command.
    void Focus(int32_t id) { CGUIEventHandler::GetInstance()->SetFocusedObject(kit.Object(id)); }

    CommandTestKit kit;
    CNavScrollableList* list = nullptr;
    CGUIButton* info = nullptr;
    int followUps = 0;
};

TEST_F(InfoButtonTest, AnEntryOfAPointOpensItsInfoPopupThroughTheRollMenu)
{
    // Button 301 lies in the entry with index 1, whose plan flag is false. The true flag at index
    // 2 must not matter.
    Focus(301);
    auto* command = new ScriptedInfoButton({false, false, true}, new Counting(&followUps));
    command->Do();
    kit.Pump();
    EXPECT_EQ(followUps, 1);
    EXPECT_FALSE(info->IsGrayedOut());
    // The info button's own command is a chain checked from the outside in: close the roll menu,
    // then load the popup, then fill it. Each link is the follow-up of the one before, and each
    // cast is asserted because the next step uses its result.
    auto* close = dynamic_cast<CNavCloseRollMenuCommand*>(info->GetCommand());
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->GetOldButtonId(), 41);
    EXPECT_EQ(close->GetMenuId(), 42);
    EXPECT_EQ(close->GetNewButtonId(), 22);
    EXPECT_EQ(close->GetFadeRectangleId(), ui::OBJ_FADE_RECTANGLE);
    auto* load = dynamic_cast<CNavLoadPopupCmd*>(close->GetFollowUpCommand());
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->GetDialogNumber(), 25);
    EXPECT_EQ(load->GetParentObjectId(), 55);
    // A default id means that the popup is loaded without a fade rectangle of its own; the closing
    // command above carries one.
    EXPECT_EQ(load->GetFadeRectangleId(), ui::ObjectId{});
    EXPECT_FALSE(load->GetLoadKeyboard());
    auto* handler = dynamic_cast<CNavHandleInfoPopupCmd*>(load->GetFollowUpCommand());
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->GetButton(), CNavHandleInfoPopupCmd::kFill);
    EXPECT_EQ(handler->GetSearchMode(), 4);
    // The focused entry's index, 301 - 300 = 1, travels down to the handler that fills the popup.
    EXPECT_EQ(handler->GetEntryIndex(), 1);
    EXPECT_TRUE(kit.fillers.trace.texts.empty());
}

TEST_F(InfoButtonTest, APositionPointOrAFocusOutsideTheListGreysTheButton)
{
    struct Case {
        int32_t focus;
        std::vector<bool> positions;
    };
    // Focus 302 is index 2, which the plan marks as a position point. Focus 61 is a button outside
    // the list, with a plan that holds no position point, so only the focus can cause the greying.
    const Case cases[] = {{302, {false, false, true}}, {61, {false, false, false}}};
    for (const Case& c : cases) {
        // Undoes the greying of the round before, so each case has to grey the button itself.
        info->SetGrayedOut(false);
        Focus(c.focus);
        (new ScriptedInfoButton(c.positions, new Counting(&followUps)))->Do();
        EXPECT_TRUE(info->IsGrayedOut()) << c.focus;
        EXPECT_EQ(info->GetCommand(), nullptr) << c.focus;
    }
    kit.Pump();
    // Greying the button is a normal result, not a failure: the follow-up runs once for each of
    // the two cases.
    EXPECT_EQ(followUps, 2);
    EXPECT_TRUE(kit.fillers.trace.texts.empty());
}

TEST_F(InfoButtonTest, NoFocusOrAShortPlanIsReportedWithoutTheFollowUp)
{
    CGUIEventHandler::GetInstance()->SetFocusedObject(nullptr);
    (new ScriptedInfoButton({false}, new Counting(&followUps)))->Do();
    // Button 302 is index 2, but the scripted plan has one entry, so the index lies past its end.
    Focus(302);
    (new ScriptedInfoButton({false}, new Counting(&followUps)))->Do();
    kit.Pump();
    // Both failures end Do before the follow-up, so the counter stays at 0 even after the pump.
    EXPECT_EQ(followUps, 0);
    // Two messages per failure, the reason first and then the general one from the catch; the
    // first pair belongs to the missing focus, the second to the short plan.
    const std::vector<std::string> expected = {
        "ERROR: CNavInitRoutePlanningInfoButtonCmd::Do: no focused object.\n",
        "ERROR: CNavInitRoutePlanningInfoButtonCmd::Do: Caught an exception.\n",
        "ERROR: CNavInitRoutePlanningInfoButtonCmd::Do: The list holds no entry for the focused one.\n",
        "ERROR: CNavInitRoutePlanningInfoButtonCmd::Do: Caught an exception.\n"};
    EXPECT_EQ(kit.fillers.trace.texts, expected);
}

TEST(RouteSwitchFillerBuildersTest, EachSlotBuildsItsFillerForTheObject)
{
    CommandTestKit kit;
    SetTextProperties();
    InstallRouteSwitchFillerBuilders();
    CRouteSwitchBuilders& builders = GetRouteSwitchBuilders();
    // The order here is shared with the casts and the target ids below, so an entry added in one
    // place has to be added in the others too.
    const std::vector<CGUICommand*> built = {
        builders.enterDestinationButtonFiller(ui::ObjectId(77), nullptr, nullptr),
        builders.routePlanningDialogFiller(ui::ObjectId(55)),
        builders.routePlanningListFiller(ui::ObjectId(69), true),
        builders.abstractRouteFiller(ui::ObjectId(420)),
        builders.showRouteListDialogFiller(ui::ObjectId(625)),
        builders.showRouteListFiller(ui::ObjectId(626)),
    };
    EXPECT_NE(dynamic_cast<CEnterDestinationButtonFillerCmd*>(built[0]), nullptr);
    EXPECT_NE(dynamic_cast<CRoutePlanningDialogFillerCmd*>(built[1]), nullptr);
    EXPECT_NE(dynamic_cast<CRoutePlanningListFillerCmd*>(built[2]), nullptr);
    EXPECT_NE(dynamic_cast<CAbstractRouteFillerCmd*>(built[3]), nullptr);
    EXPECT_NE(dynamic_cast<CShowRouteListDialogFillerCmd*>(built[4]), nullptr);
    EXPECT_NE(dynamic_cast<CShowRouteListFillerCmd*>(built[5]), nullptr);
    const int32_t targets[] = {77, 55, 69, 420, 625, 626};
    for (size_t i = 0; i < built.size(); ++i) {
        // All six share the filler base class, which keeps the id of the object to fill; the index
        // in the message tells which slot failed.
        auto* filler = dynamic_cast<CFillerCmd*>(built[i]);
        ASSERT_NE(filler, nullptr) << i;
        EXPECT_EQ(filler->GetTargetID(), targets[i]);
        // The fillers are never run, only built, so they are handed back to the handler.
        kit.Handler().RemoveCommand(filler);
    }
    UninstallRouteSwitchFillerBuilders();
}

// The button around the command is what makes it reachable after loading, through its id and
// GetCommand.
std::string StreamButton(int32_t id, const std::string& command)
{
    return "<CGUIButton ClassVersion='1' " + KitDialogs::Object(id, 0, 0, 10, 10) + ">" + command + "</CGUIButton>";
}

// All five commands are loaded in one dialog, each in its own button from 121 to 125. The builders
// must be installed before the dialog is opened, because the loader creates the commands from
// their element names.
TEST(RouteListStreamTest, TheFiveCommandsReadTheirFields)
{
    CommandTestKit kit;
    InstallRoutePlanHandlerBuilders();
    kit.dialogs.Add(
        12, 120,
        KitDialogs::Dialog(120, StreamButton(121, "<CNavRefreshRouteListCmd ClassVersion='1' ListID='626'/>") +
                                    StreamButton(122, "<CNavUnblockRouteListCmd ClassVersion='1'/>") +
                                    StreamButton(123, "<CNavShowRouteListBackCmd ClassVersion='1' Mode='2'/>") +
                                    StreamButton(124, "<CNavRouteListActivateRefreshBtnCmd ClassVersion='1'/>") +
                                    StreamButton(125, "<CNavInitRoutePlanningInfoButtonCmd ClassVersion='1' "
                                                      "ListID='69' InfoButtonID='60'>"
                                                      "<CNavRouteListActivateRefreshBtnCmd ClassVersion='1'/>"
                                                      "</CNavInitRoutePlanningInfoButtonCmd>")));
    kit.dialogs.Install();
    CGUIObject* loaded = kit.dialogs.Open(12);
    ASSERT_NE(loaded, nullptr);
    // The cast result is used without a check, so this may only be called with the ids of buttons
    // in the dialog above.
    const auto command = [&](int32_t id) { return dynamic_cast<CGUIButton*>(loaded->GetObjectByID(id))->GetCommand(); };
    auto* refresh = dynamic_cast<CNavRefreshRouteListCmd*>(command(121));
    ASSERT_NE(refresh, nullptr);
    EXPECT_EQ(refresh->GetListId(), 626);
    EXPECT_NE(dynamic_cast<CNavUnblockRouteListCmd*>(command(122)), nullptr);
    auto* back = dynamic_cast<CNavShowRouteListBackCmd*>(command(123));
    ASSERT_NE(back, nullptr);
    // The number 2 in the stream has to match the constant for apply mode; renumbering the modes
    // would change the meaning of stored dialogs.
    EXPECT_EQ(back->GetMode(), CNavShowRouteListBackCmd::kApply);
    EXPECT_NE(dynamic_cast<CNavRouteListActivateRefreshBtnCmd*>(command(124)), nullptr);
    auto* info = dynamic_cast<CNavInitRoutePlanningInfoButtonCmd*>(command(125));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetListId(), 69);
    EXPECT_EQ(info->GetInfoButtonId(), 60);
    // The command nested inside the info button element is read as its follow-up, not as a second
    // command of the button.
    EXPECT_NE(dynamic_cast<CNavRouteListActivateRefreshBtnCmd*>(info->GetFollowUp()), nullptr);
    // Messages are checked as well, since a field could be read correctly and still be reported.
    EXPECT_TRUE(kit.fillers.trace.texts.empty());
    UninstallRoutePlanHandlerBuilders();
}

} // namespace
