#include "appcore/nav_event_hub.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "appcore/tests/hub_fakes.h"
#include "extcomp/gui/core/tests/support/gui_test_tree.h"

namespace {

class EventHubTest : public ::testing::Test {
protected:
    RecordingCommand* Make() { return new RecordingCommand(life); }
    CGUICommandHandler& Queue() { return *CGUICommandHandler::GetInstance(); }
    void RunQueue() { Queue().Process(); }

    GuiTestTree tree;
    CommandLife life;
    HubServices services{life};
    std::unique_ptr<CNavEventHub> hub = std::make_unique<CNavEventHub>();
};

TEST_F(EventHubTest, RefusedSubscriptionsChangeNothing)
{
    RecordingCommand* command = Make();
    ASSERT_TRUE(hub->Subscribe(4, command, 0));
    struct Case {
        const char* name;
        int32_t kind;
        CGUICommand* command;
    };
    const Case cases[] = {
        {"no command", 4, nullptr},
        {"kind below 0", -1, command},
        {"kind above 30", 31, command},
        {"same command, same kind", 4, command},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(hub->Subscribe(c.kind, c.command, 0));
        EXPECT_EQ(hub->GetSubscriberCount(4), 1u);
    }
    // The same command on a second kind is another subscription.
    EXPECT_TRUE(hub->Subscribe(5, command, 0));
    EXPECT_EQ(hub->GetSubscriberCount(5), 1u);
}

TEST_F(EventHubTest, KindsWithAStateToShowPostTheNewSubscriberAtOnce)
{
    const std::vector<int32_t> atOnce = {0, 1, 2, 3, 12, 13, 14, 15, 16, 19, 20, 21, 22, 23, 24, 28};
    for (int32_t kind = 0; kind < CNavEventHub::kKindCount; ++kind) {
        SCOPED_TRACE(kind);
        const bool expected = std::find(atOnce.begin(), atOnce.end(), kind) != atOnce.end();
        RecordingCommand* command = Make();
        ASSERT_TRUE(hub->Subscribe(kind, command, 0));
        EXPECT_EQ(CNavEventHub::IsPostedAtOnce(kind), expected);
        RunQueue();
        EXPECT_EQ(command->runs, expected ? 1 : 0);
        hub->Fire(kind);
        RunQueue();
        EXPECT_EQ(command->runs, expected ? 2 : 1);
    }
}

TEST_F(EventHubTest, FiresBeforeTheInterfaceRunsPostTheCommandOnce)
{
    RecordingCommand* command = Make();
    ASSERT_TRUE(hub->Subscribe(6, command, 0));
    ASSERT_TRUE(hub->Subscribe(7, command, 0));
    hub->Fire(6);
    hub->Fire(7);
    hub->Fire(6);
    RunQueue();
    EXPECT_EQ(command->runs, 1);
    // Kinds without subscribers and kinds out of range post nothing.
    hub->Fire(8);
    hub->Fire(-1);
    hub->Fire(31);
    RunQueue();
    EXPECT_EQ(command->runs, 1);
}

TEST_F(EventHubTest, FiresPostInSubscriptionOrder)
{
    std::vector<int> order;
    struct Ordered : CGUICommand {
        Ordered(std::vector<int>& order, int id) : CGUICommand(0), order(order), id(id) {}
        void Do() override { order.push_back(id); }
        std::vector<int>& order;
        int id;
    };
    for (int id = 1; id <= 3; ++id)
        ASSERT_TRUE(hub->Subscribe(9, new Ordered(order, id), 0));
    hub->Fire(9);
    RunQueue();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

// Mended: unsubscribing a command from one of its kinds handed it to RemoveCommand, which
// deleted the idle command while the other kind still held it; that kind's next Fire then
// handed a dead pointer to the queue.
TEST_F(EventHubTest, ACommandLeavesTheQueueOnlyWithItsLastSubscription)
{
    struct Case {
        const char* name;
        bool byObject;
    };
    for (const Case c : {Case{"by command", false}, Case{"by object", true}}) {
        SCOPED_TRACE(c.name);
        RecordingCommand* command = Make();
        const int32_t object = c.byObject ? 77 : 0;
        ASSERT_TRUE(hub->Subscribe(4, command, object));
        ASSERT_TRUE(hub->Subscribe(5, command, object));
        EXPECT_TRUE(c.byObject ? hub->UnsubscribeObject(4, object) : hub->UnsubscribeCommand(4, command));
        ASSERT_TRUE(life.IsAlive(command));
        hub->Fire(4);
        hub->Fire(5);
        RunQueue();
        EXPECT_EQ(command->runs, 1);
        EXPECT_TRUE(c.byObject ? hub->UnsubscribeObject(5, object) : hub->UnsubscribeCommand(5, command));
        EXPECT_FALSE(life.IsAlive(command));
        EXPECT_EQ(hub->GetSubscriberCount(5), 0u);
    }
}

TEST_F(EventHubTest, AQueuedCommandUnsubscribedForGoodRunsOnceMoreAndIsThenDeleted)
{
    RecordingCommand* command = Make();
    ASSERT_TRUE(hub->Subscribe(10, command, 0));
    hub->Fire(10);
    ASSERT_TRUE(hub->UnsubscribeCommand(-1, command));
    EXPECT_TRUE(life.IsAlive(command));
    RunQueue();
    EXPECT_FALSE(life.IsAlive(command));
}

TEST_F(EventHubTest, RefusedUnsubscriptions)
{
    RecordingCommand* command = Make();
    ASSERT_TRUE(hub->Subscribe(4, command, 5));
    EXPECT_FALSE(hub->UnsubscribeObject(4, 0));
    EXPECT_FALSE(hub->UnsubscribeObject(-2, 5));
    EXPECT_FALSE(hub->UnsubscribeObject(31, 5));
    EXPECT_FALSE(hub->UnsubscribeObject(6, 5)); // nothing of it there
    EXPECT_FALSE(hub->UnsubscribeCommand(4, nullptr));
    EXPECT_FALSE(hub->UnsubscribeCommand(31, command));
    EXPECT_FALSE(hub->UnsubscribeCommand(6, command));
    EXPECT_EQ(hub->GetSubscriberCount(4), 1u);
    EXPECT_TRUE(life.IsAlive(command));
}

TEST_F(EventHubTest, UnsubscribingAnObjectFromEveryKindTakesItsFirstEntryOfEachKind)
{
    RecordingCommand* first = Make();
    RecordingCommand* second = Make();
    RecordingCommand* other = Make();
    ASSERT_TRUE(hub->Subscribe(4, first, 9));
    ASSERT_TRUE(hub->Subscribe(4, second, 9));
    ASSERT_TRUE(hub->Subscribe(26, first, 9));
    ASSERT_TRUE(hub->Subscribe(26, other, 8));
    EXPECT_TRUE(hub->UnsubscribeObject(-1, 9));
    EXPECT_EQ(hub->GetSubscriberCount(4), 1u);
    EXPECT_EQ(hub->GetSubscriberCount(26), 1u);
    EXPECT_FALSE(life.IsAlive(first));
    EXPECT_TRUE(life.IsAlive(second));
    hub->Fire(4);
    hub->Fire(26);
    RunQueue();
    EXPECT_EQ(second->runs, 1);
    EXPECT_EQ(other->runs, 1);
    // The second entry goes with the next call.
    EXPECT_TRUE(hub->UnsubscribeObject(-1, 9));
    EXPECT_FALSE(life.IsAlive(second));
    EXPECT_FALSE(hub->UnsubscribeObject(-1, 9));
}

TEST_F(EventHubTest, ASearchListFillerIsReleasedFromTheSearchSessionBeforeItGoes)
{
    RecordingCommand* filler = Make();
    RecordingCommand* plain = Make();
    ASSERT_TRUE(hub->Subscribe(30, filler, 12));
    ASSERT_TRUE(hub->Subscribe(29, plain, 12));
    EXPECT_TRUE(hub->UnsubscribeObject(-1, 12));
    ASSERT_EQ(services.searches->released, std::vector<CGUICommand*>{filler});
    EXPECT_TRUE(services.searches->aliveWhenReleased[0]);
    EXPECT_FALSE(life.IsAlive(filler));
    EXPECT_FALSE(life.IsAlive(plain));

    // By command there is no release: the search model itself unsubscribes that way.
    RecordingCommand* again = Make();
    ASSERT_TRUE(hub->Subscribe(30, again, 12));
    EXPECT_TRUE(hub->UnsubscribeCommand(30, again));
    EXPECT_EQ(services.searches->released.size(), 1u);
}

TEST_F(EventHubTest, FillersOfAnObjectAreMadePersistent)
{
    RecordingCommand* filler = Make();
    RecordingCommand* plain = Make();
    ASSERT_TRUE(hub->Subscribe(26, filler, 40));
    ASSERT_TRUE(hub->Subscribe(26, plain, 0));
    EXPECT_FALSE(hub->Subscribe(26, filler, 40));
    using Call = std::pair<CGUICommand*, bool>;
    EXPECT_EQ(services.fillers->calls, std::vector<Call>{Call(filler, true)});
}

TEST_F(EventHubTest, PurgeDropsTheEntriesOfObjectsNoLongerInTheInterface)
{
    auto* shown = new TestObject(0, 0, Px(10), Px(10), tree.root, 21);
    ASSERT_EQ(tree.root->GetObjectByID(21), shown);
    RecordingCommand* ofShown = Make();
    RecordingCommand* ofGone = Make();
    RecordingCommand* ofNone = Make();
    RecordingCommand* twice = Make(); // a gone object's filler, also subscribed without object
    ASSERT_TRUE(hub->Subscribe(4, ofShown, 21));
    ASSERT_TRUE(hub->Subscribe(4, ofGone, 22));
    ASSERT_TRUE(hub->Subscribe(5, ofGone, 22));
    ASSERT_TRUE(hub->Subscribe(4, ofNone, 0));
    ASSERT_TRUE(hub->Subscribe(6, twice, 23));
    ASSERT_TRUE(hub->Subscribe(7, twice, 0));
    hub->Purge();
    EXPECT_EQ(hub->GetSubscriberCount(4), 2u);
    EXPECT_EQ(hub->GetSubscriberCount(5), 0u);
    EXPECT_EQ(hub->GetSubscriberCount(6), 0u);
    EXPECT_TRUE(life.IsAlive(ofShown));
    EXPECT_TRUE(life.IsAlive(ofNone));
    EXPECT_FALSE(life.IsAlive(ofGone));
    EXPECT_TRUE(life.IsAlive(twice));
    hub->Fire(7);
    RunQueue();
    EXPECT_EQ(twice->runs, 1);
}

TEST_F(EventHubTest, PurgeReleasesAGoneSearchListsFillerFromTheSearchSessionBeforeItGoes)
{
    auto* shown = new TestObject(0, 0, Px(10), Px(10), tree.root, 31);
    ASSERT_EQ(tree.root->GetObjectByID(31), shown);
    RecordingCommand* ofGone = Make();
    RecordingCommand* ofShown = Make();
    RecordingCommand* plain = Make();
    ASSERT_TRUE(hub->Subscribe(30, ofGone, 32));
    ASSERT_TRUE(hub->Subscribe(30, ofShown, 31));
    ASSERT_TRUE(hub->Subscribe(29, plain, 32));
    hub->Purge();
    ASSERT_EQ(services.searches->released, std::vector<CGUICommand*>{ofGone});
    EXPECT_TRUE(services.searches->aliveWhenReleased[0]);
    EXPECT_FALSE(life.IsAlive(ofGone));
    EXPECT_FALSE(life.IsAlive(plain));
    EXPECT_TRUE(life.IsAlive(ofShown));
    EXPECT_EQ(hub->GetSubscriberCount(30), 1u);
}

TEST_F(EventHubTest, TheHubHandsEachSubscribedCommandToTheQueueOnceWhenItGoes)
{
    RecordingCommand* many = Make();
    RecordingCommand* one = Make();
    for (int32_t kind : {4, 5, 26})
        ASSERT_TRUE(hub->Subscribe(kind, many, 0));
    ASSERT_TRUE(hub->Subscribe(27, one, 3));
    hub->Fire(27);
    hub.reset();
    EXPECT_FALSE(life.IsAlive(many));
    EXPECT_TRUE(life.IsAlive(one)); // waiting: it runs once more
    RunQueue();
    EXPECT_FALSE(life.IsAlive(one));
}

TEST_F(EventHubTest, SearchModelsUnsubscribeTheirFillersThroughTheSearchHubInterface)
{
    auto* filler = new RecordingFiller(life);
    ASSERT_TRUE(hub->Subscribe(30, filler, 0));
    ISearchEventHub& searchHub = *hub;
    struct NoCommand : ISearchResultCommand {
        IResultListener* GetFormatter() override { return nullptr; }
    } notACommand;
    EXPECT_FALSE(searchHub.Unsubscribe(30, &notACommand));
    EXPECT_TRUE(searchHub.Unsubscribe(30, filler));
    EXPECT_FALSE(life.IsAlive(filler));
    EXPECT_TRUE(services.searches->released.empty());
}

TEST(EventHubAccessors, EmptyBeforeCreateAndAfterReleaseWhileAHeldHubLivesOn)
{
    EXPECT_FALSE(CNavEventHub::Instance());
    EXPECT_FALSE(ServiceSlot<ISearchEventHub>::Get());
    CNavEventHub::Create();
    std::shared_ptr<CNavEventHub> held = CNavEventHub::Instance();
    ASSERT_TRUE(held);
    EXPECT_EQ(CNavEventHub::Instance(), held);
    EXPECT_EQ(ServiceSlot<ISearchEventHub>::Get().get(), static_cast<ISearchEventHub*>(held.get()));
    CNavEventHub::Release();
    EXPECT_FALSE(CNavEventHub::Instance());
    EXPECT_FALSE(ServiceSlot<ISearchEventHub>::Get());
    EXPECT_EQ(held->GetSubscriberCount(4), 0u); // still usable
    held->Fire(4);
    ServiceSlot<ISearchEventHub>::Clear();
}

} // namespace
