#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/commands/tests/support/command_test_kit.h"
#include "app/controls/demo_player.h"
#include "appcore/nav_event_hub.h"
#include "extcomp/gui/core/gui.h"

namespace {

// Dialog 9 (root object 90, child 91), 12 (120, child 121) and 13 (130); object 77, a plain
// object under the root, stands for a wrong parent and for an object outside any dialog.
class BaseSwitchTest : public testing::Test {
protected:
    BaseSwitchTest()
    {
        kit.dialogs.Add(9, 90, KitDialogs::Dialog(90, Child(91)));
        kit.dialogs.Add(12, 120, KitDialogs::Dialog(120, Child(121)));
        kit.dialogs.Add(13, 130, KitDialogs::Dialog(130, ""));
        kit.dialogs.Install();
        kit.fillers.AddObject(77);
    }
    static std::string Child(int32_t id) { return "<CGUIObject " + KitDialogs::Object(id, 0, 0, 10, 10) + "/>"; }

    // Runs one switch-to command to its end; the set-up records that it ran.
    void Switch(int32_t source, int32_t target, int32_t parent = 1)
    {
        setUpRan = false;
        kit.PostOnce(new KitSwitchTo(ui::DialogId(source), ui::DialogId(target), ui::ObjectId(parent), ui::ObjectId{},
                                     [&](KitSwitchTo&) { setUpRan = true; }, {}));
        kit.Pump();
    }
    // A switch from -1 (no demo player) and then one within dialog 9, which makes the player.
    void OpenNineWithPlayer()
    {
        Switch(9, 9);
        ASSERT_NE(kit.Object(588), nullptr);
    }
    int CountUnderRoot(int32_t id)
    {
        int count = 0;
        for (uint32_t i = 0; i < kit.Root()->GetNumberOfObjects(); ++i)
            if (kit.Root()->GetObjectByIndex(i)->GetID() == id)
                ++count;
        return count;
    }

    CommandTestKit kit;
    bool setUpRan = false;
};

// A filler of the hub: a command subscribed for an object.
class Subscribed : public CGUICommand {
public:
    Subscribed() : CGUICommand(0) {}
    void Do() override {}
};

TEST_F(BaseSwitchTest, EdgeCasesOfTheSwitch)
{
    struct Case {
        const char* name;
        int32_t source, target, parent;
        bool openTwelveFirst, playerFirst;
        std::vector<std::string> trace;
        bool twelveShown, ninePresent, playerInTwelve, playerPresent, setUp;
    };
    const std::string oldNull = "ERROR: CNavBaseSwitchDialogCommand::Do: The old dialog pointer is NULL.\n";
    const std::string notComposite =
        "ERROR: CNavBaseSwitchDialogCommand::Do: The new dialog's parent must be a composite object but is not!\n";
    const Case cases[] = {
        {"source -1", -1, 12, 1, false, true, {}, true, true, false, true, true},
        {"source equal to target, not loaded", 12, 12, 1, false, false, {}, true, false, true, true, true},
        {"source missing", 13, 12, 1, false, true, {oldNull}, false, true, false, true, false},
        {"target loaded", 9, 12, 1, true, true, {}, true, false, false, true, true},
        {"from 9 to 12", 9, 12, 1, false, true, {}, true, false, true, true, true},
        {"a plain parent", 9, 12, 77, false, true, {notComposite}, false, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case on a fresh tree: the dialogs of the last one go, and the demo player with them.
        for (int32_t id : {90, 120, 130, 588})
            while (CGUIObject* left = kit.Object(id))
                delete left;
        if (c.playerFirst)
            OpenNineWithPlayer();
        if (c.openTwelveFirst)
            kit.dialogs.Open(12);
        kit.fillers.trace.texts.clear();

        Switch(c.source, c.target, c.parent);

        EXPECT_EQ(kit.fillers.trace.texts, c.trace);
        EXPECT_EQ(setUpRan, c.setUp);
        CGUIObject* twelve = kit.Object(120);
        EXPECT_EQ(twelve != nullptr && twelve->GetParent() == kit.Root(), c.twelveShown);
        EXPECT_LE(CountUnderRoot(120), 1) << "loaded once";
        EXPECT_EQ(kit.Object(90) != nullptr, c.ninePresent);
        CGUIObject* player = kit.Object(588);
        EXPECT_EQ(player != nullptr, c.playerPresent);
        EXPECT_EQ(player && twelve && player->IsDescendantOf(twelve), c.playerInTwelve);
        if (c.twelveShown) {
            CGUIObject* focused = kit.fillers.nav.tree->Focused();
            EXPECT_TRUE(focused && (focused == twelve || focused->IsDescendantOf(twelve)));
        }
    }
}

// The first switch neither moves nor makes the demo player; a later one makes it in the new
// dialog, active for input.
TEST_F(BaseSwitchTest, TheDemoPlayerIsMadeOnceAndMovedAlong)
{
    Switch(-1, 9);
    EXPECT_EQ(kit.Object(588), nullptr);
    Switch(9, 12);
    CGUIObject* player = kit.Object(588);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetParent(), kit.Object(120));
    EXPECT_FALSE(player->IsPassive());
    Switch(12, 13);
    EXPECT_EQ(kit.Object(588), player);
    EXPECT_EQ(player->GetParent(), kit.Object(130));
    EXPECT_EQ(kit.Object(120), nullptr);
}

TEST_F(BaseSwitchTest, FillersOfTheOldDialogArePurgedOthersKept)
{
    Switch(-1, 9);
    std::shared_ptr<CNavEventHub> hub = CNavEventHub::Instance();
    ASSERT_TRUE(hub);
    constexpr int32_t kKind = 5; // posted only when it fires
    ASSERT_TRUE(hub->Subscribe(static_cast<HubEvent>(kKind), new Subscribed(), 91));
    ASSERT_TRUE(hub->Subscribe(static_cast<HubEvent>(kKind), new Subscribed(), 77));
    ASSERT_EQ(hub->GetSubscriberCount(static_cast<HubEvent>(kKind)), 2u);
    Switch(9, 12);
    EXPECT_EQ(hub->GetSubscriberCount(static_cast<HubEvent>(kKind)), 1u);
    EXPECT_TRUE(hub->UnsubscribeObject(static_cast<HubEvent>(kKind), 77));
}

// Issue of the demo player deleted with its dialog (a failed map switch deletes its dialog, a
// resolution change every child of the root): the next switch makes a new one instead of
// failing on the missing object, so the dialog can still be left.
TEST_F(BaseSwitchTest, ASwitchAfterTheDemoPlayerWasDeletedWithItsDialogMakesANewOne)
{
    OpenNineWithPlayer();
    delete kit.Object(90);
    ASSERT_EQ(GetDemoPlayerState().current, nullptr);
    ASSERT_NE(kit.dialogs.Open(9), nullptr);
    kit.fillers.trace.texts.clear();

    Switch(9, 12);

    EXPECT_TRUE(kit.fillers.trace.texts.empty()) << kit.fillers.trace.texts.front();
    EXPECT_TRUE(setUpRan);
    CGUIObject* player = kit.Object(588);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetParent(), kit.Object(120));
    EXPECT_EQ(GetDemoPlayerState().current, player);
    EXPECT_EQ(kit.Object(90), nullptr);
}

// Left open and chosen: a demo player on screen that no old dialog gave up is not added.
TEST_F(BaseSwitchTest, ADemoPlayerOnScreenButNotTakenStaysWhereItIs)
{
    OpenNineWithPlayer();
    CGUIObject* player = kit.Object(588);
    Switch(13, 13); // dialog 13 not loaded: no old dialog, the player stays in 9
    EXPECT_TRUE(kit.fillers.trace.texts.empty());
    EXPECT_EQ(player->GetParent(), kit.Object(90));
    EXPECT_EQ(kit.Object(588), player);
}

} // namespace
