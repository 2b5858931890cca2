/*
 * Checks three toggle commands by calling Do directly, so whatever they post stays in the queue
 * and can be counted. One opens or closes a roll menu depending on its state, one moves the route
 * info to the next field, and one applies the TMC choice and asks a builder for a new list filler.
 * Nothing is pumped in between, so waiting commands add up over repeated calls.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/commands/roll_menu_commands.h"
#include "app/commands/tests/support/command_test_kit.h"
#include "app/commands/toggle_commands.h"
#include "app/controls/roll_menu.h"
#include "appcore/ui_names.h"
#include "navmgmt/tmc/tmc_message_cmds.h"

namespace {

// Converts pixels to 16.16 fixed point: Px(10) is 655360.
constexpr int32_t Px(int32_t pixels)
{
    return pixels << 16;
}

// An empty command for the filler builder to return, since the toggle test is interested in the
// request and not in a filler's work.
class Note : public CGUICommand {
public:
    Note() : CGUICommand(0) {}
    void Do() override {}
};

TEST(ToggleCommandsTest, TheOptionsMenuOpensOnlyWhenFullyClosed)
{
    CommandTestKit kit;
    CGUICompositeObject* dialog = kit.fillers.AddComposite(100);
    auto* menu = new CNavRollMenu(Px(10), Px(10), Px(100), Px(40), dialog, 110, CNavRollMenu::kDown, 100, 0, 0);
    kit.fillers.AddObject(111, dialog);
    ASSERT_TRUE(menu->IsClosed());

    // Run in place: the roll command it posts stays waiting.
    (new CNavToggleTargetActionOptionsCmd(ui::ObjectId{110}, ui::ObjectId{111}))->Do();
    // A closed menu leads to an open command that carries the trigger button 111 as both old and
    // new button.
    auto opens = kit.fillers.WaitingOf<CNavOpenRollMenuCommand>();
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0]->GetMenuId(), 110);
    EXPECT_EQ(opens[0]->GetOldButtonId(), 111);
    EXPECT_EQ(opens[0]->GetNewButtonId(), 111);

    // Still opening: closed at once.
    menu->StartOpen();
    ASSERT_FALSE(menu->IsClosed());
    (new CNavToggleTargetActionOptionsCmd(ui::ObjectId{110}, ui::ObjectId{111}))->Do();
    auto closes = kit.fillers.WaitingOf<CNavCloseRollMenuCommand>();
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0]->GetMenuId(), 110);
    // Still the open command of the first call, as nothing was pumped. The second call added a
    // close and no further open.
    EXPECT_EQ(kit.fillers.WaitingOf<CNavOpenRollMenuCommand>().size(), 1u);

    (new CNavToggleTargetActionOptionsCmd(ui::ObjectId{120}, ui::ObjectId{111}))->Do();
    // Menu 120 does not exist. The command catches the failure itself, and its own message is the
    // last of the two texts.
    ASSERT_EQ(kit.fillers.trace.texts.size(), 2u);
    EXPECT_EQ(kit.fillers.trace.texts.back(), "ERROR: CNavToggleTargetActionOptionsCmd::Do: An exception happened.\n");
}

TEST(ToggleCommandsTest, TheRouteInfoCyclesFromWhatIsVisible)
{
    CommandTestKit kit;
    CGUICompositeObject* map = kit.fillers.AddComposite(160);
    CGUIObject* arrival = kit.fillers.AddObject(CNavToggleRouteInfoCmd::kArrivalFieldId, map);
    CGUIObject* duration = kit.fillers.AddObject(CNavToggleRouteInfoCmd::kDurationFieldId, map);
    CGUIObject* distance = kit.fillers.AddObject(CNavToggleRouteInfoCmd::kDistanceFieldId, map);
    struct Case {
        bool arrival, duration, distance; // visible before
        int32_t shown;
    };
    // The cycle runs distance, duration, arrival, distance. With nothing visible it starts at
    // distance. With all three visible the result is duration, the same as for distance alone, so
    // a visible distance field takes precedence.
    const Case cases[] = {
        {false, false, false, CNavToggleRouteInfoCmd::kDistance},
        {false, false, true, CNavToggleRouteInfoCmd::kDuration},
        {false, true, false, CNavToggleRouteInfoCmd::kArrival},
        {true, false, false, CNavToggleRouteInfoCmd::kDistance},
        {true, true, true, CNavToggleRouteInfoCmd::kDuration},
    };
    auto* toggle = new CNavToggleRouteInfoCmd();
    for (const Case& c : cases) {
        arrival->SetInvisible(!c.arrival);
        duration->SetInvisible(!c.duration);
        distance->SetInvisible(!c.distance);
        toggle->Do();
        EXPECT_EQ(toggle->GetShownField(), c.shown);
        // Compares each field with the expected one, so exactly one is visible afterwards, even
        // when none or all were before.
        EXPECT_EQ(!arrival->IsInvisible(), c.shown == CNavToggleRouteInfoCmd::kArrival);
        EXPECT_EQ(!duration->IsInvisible(), c.shown == CNavToggleRouteInfoCmd::kDuration);
        EXPECT_EQ(!distance->IsInvisible(), c.shown == CNavToggleRouteInfoCmd::kDistance);
    }
    EXPECT_TRUE(kit.fillers.trace.texts.empty());
}

TEST(ToggleCommandsTest, EachTmcToggleAppliesTheChoiceAndRefillsTheDialog)
{
    CommandTestKit kit;
    std::vector<int32_t> fillers;
    // The lambda refers to the local vector, so the builder must be emptied at the end of the
    // test, before the vector goes away.
    GetToggleBuilders().tmcDialogFiller.Install([&](int32_t id) {
        fillers.push_back(id);
        return new Note();
    });
    auto* toggle = new CNavToggleTMCMessageModeCmd(7);
    toggle->Do();
    toggle->Do();
    EXPECT_EQ(kit.fillers.WaitingOf<CApplyListSelectionCmd>().size(), 2u);
    // Both requests are for object 452, the list, and not for the 7 that the toggle was built
    // with.
    EXPECT_EQ(fillers, (std::vector<int32_t>{452, 452}));
    GetToggleBuilders().tmcDialogFiller.Install({});
}

} // namespace
