/*
 * Drives CNavEventHub through a real CGUICommandHandler queue and checks which commands run, how
 * often, in what order and when they are deleted. Commands are subscribed under a kind, optionally
 * for an object id, and Fire posts a kind's subscribers to the queue; nothing runs until RunQueue
 * processes it. A command stays alive while a subscription holds it or while it waits in the
 * queue, so most tests pair subscription changes with liveness queries on CommandLife. HubServices
 * supplies recorders for the services the hub calls when it takes on or drops certain
 * subscriptions.
 */
#include "appcore/nav_event_hub.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "appcore/tests/hub_fakes.h"
#include "extcomp/gui/core/tests/support/gui_test_tree.h"

namespace {

class EventHubTest : public ::testing::Test {
protected:
    // Returns a raw pointer because a successful Subscribe hands the command over to the hub and
    // the queue, which decide when it is deleted. Tests therefore ask life about a command that
    // may be gone instead of reading the command itself.
    RecordingCommand* Make() { return new RecordingCommand(life); }
    // The queue is a process-wide singleton and not part of the fixture, so a command left waiting
    // in it outlives the test that posted it.
    CGUICommandHandler& Queue() { return *CGUICommandHandler::GetInstance(); }
    void RunQueue() { Queue().Process(); }

    // The order of these members matters. They are destroyed in reverse, so the hub goes first and
    // can still delete commands that report to life and reach the services and the tree.
    GuiTestTree tree;
    CommandLife life;
    HubServices services{life};
    std::unique_ptr<CNavEventHub> hub = std::make_unique<CNavEventHub>();
};

TEST_F(EventHubTest, RefusedSubscriptionsChangeNothing)
{
    RecordingCommand* command = Make();
    // This one valid entry gives the duplicate case something to collide with, and the count of 1
    // that each refusal must leave untouched.
    ASSERT_TRUE(hub->Subscribe(HubEvent::TmcStation, command, 0));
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
        EXPECT_FALSE(hub->Subscribe(static_cast<HubEvent>(c.kind), c.command, 0));
        EXPECT_EQ(hub->GetSubscriberCount(HubEvent::TmcStation), 1u);
    }
    // The same command on a second kind is another subscription.
    EXPECT_TRUE(hub->Subscribe(HubEvent::TmcQuestion, command, 0));
    EXPECT_EQ(hub->GetSubscriberCount(HubEvent::TmcQuestion), 1u);
}

TEST_F(EventHubTest, KindsWithAStateToShowPostTheNewSubscriberAtOnce)
{
    // The kind numbers whose subscribers are posted by Subscribe itself, without waiting for a
    // Fire.
    const std::vector<int32_t> atOnce = {0, 1, 2, 3, 12, 13, 14, 15, 16, 19, 20, 21, 22, 23, 24, 28};
    for (int32_t kind = 0; kind < CNavEventHub::kKindCount; ++kind) {
        SCOPED_TRACE(kind);
        const bool expected = std::find(atOnce.begin(), atOnce.end(), kind) != atOnce.end();
        // A fresh command for each kind keeps the run counts separate. Kind 12 is in the list, so
        // its command has run once before the Fire and twice after it; kind 4 is not, so its
        // counts are 0 and 1.
        RecordingCommand* command = Make();
        ASSERT_TRUE(hub->Subscribe(static_cast<HubEvent>(kind), command, 0));
        EXPECT_EQ(CNavEventHub::IsPostedAtOnce(static_cast<HubEvent>(kind)), expected);
        // The queue must be emptied before the Fire below. A command still waiting is not queued a
        // second time, so the two posts would merge into one run.
        RunQueue();
        EXPECT_EQ(command->runs, expected ? 1 : 0);
        hub->Fire(static_cast<HubEvent>(kind));
        RunQueue();
        EXPECT_EQ(command->runs, expected ? 2 : 1);
    }
}

TEST_F(EventHubTest, FiresBeforeTheInterfaceRunsPostTheCommandOnce)
{
    RecordingCommand* command = Make();
    ASSERT_TRUE(hub->Subscribe(HubEvent::GuidanceStarted, command, 0));
    ASSERT_TRUE(hub->Subscribe(HubEvent::GuidanceStopped, command, 0));
    // Three fires over two kinds all reach the same command while it is still waiting, so they add
    // up to a single run.
    hub->Fire(HubEvent::GuidanceStarted);
    hub->Fire(HubEvent::GuidanceStopped);
    hub->Fire(HubEvent::GuidanceStarted);
    RunQueue();
    EXPECT_EQ(command->runs, 1);
    // Kinds without subscribers and kinds out of range post nothing.
    hub->Fire(HubEvent::CalculationStarted);
    // Every works as a wildcard for unsubscribing only; fired, it reaches nobody, just like the
    // out-of-range 31.
    hub->Fire(HubEvent::Every);
    hub->Fire(static_cast<HubEvent>(31));
    RunQueue();
    EXPECT_EQ(command->runs, 1);
}

TEST_F(EventHubTest, FiresPostInSubscriptionOrder)
{
    std::vector<int> order;
    struct Ordered : CGUICommand {
        Ordered(std::vector<int>& order, int id) : CGUICommand(0), order(order), id(id) {}
        void Do() override { order.push_back(id); }
        // Refers to the vector local to the test. That is enough because Do is only called from
        // the RunQueue in the test body, while the hub drops these commands later, in the
        // fixture's teardown.
        std::vector<int>& order;
        int id;
    };
    for (int id = 1; id <= 3; ++id)
        ASSERT_TRUE(hub->Subscribe(HubEvent::CalculationEnded, new Ordered(order, id), 0));
    hub->Fire(HubEvent::CalculationEnded);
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
        // Chooses the unsubscribing call: both ways must keep the command alive until its last
        // entry is gone.
        bool byObject;
    };
    for (const Case c : {Case{"by command", false}, Case{"by object", true}}) {
        SCOPED_TRACE(c.name);
        RecordingCommand* command = Make();
        // Id 0 means no object and UnsubscribeObject refuses it, so the by-object case needs a
        // non-zero id.
        const int32_t object = c.byObject ? 77 : 0;
        ASSERT_TRUE(hub->Subscribe(HubEvent::TmcStation, command, object));
        ASSERT_TRUE(hub->Subscribe(HubEvent::TmcQuestion, command, object));
        EXPECT_TRUE(c.byObject ? hub->UnsubscribeObject(HubEvent::TmcStation, object)
                               : hub->UnsubscribeCommand(HubEvent::TmcStation, command));
        // Stops the test here if the command is gone, since the fires and the run count below
        // would otherwise use a deleted object.
        ASSERT_TRUE(life.IsAlive(command));
        hub->Fire(HubEvent::TmcStation);
        hub->Fire(HubEvent::TmcQuestion);
        RunQueue();
        // The single run comes from TmcQuestion; the command no longer has an entry under
        // TmcStation.
        EXPECT_EQ(command->runs, 1);
        EXPECT_TRUE(c.byObject ? hub->UnsubscribeObject(HubEvent::TmcQuestion, object)
                               : hub->UnsubscribeCommand(HubEvent::TmcQuestion, command));
        // The command is idle by now, so losing its last entry deletes it at once, without another
        // pass of the queue.
        EXPECT_FALSE(life.IsAlive(command));
        EXPECT_EQ(hub->GetSubscriberCount(HubEvent::TmcQuestion), 0u);
    }
}

TEST_F(EventHubTest, AQueuedCommandUnsubscribedForGoodRunsOnceMoreAndIsThenDeleted)
{
    RecordingCommand* command = Make();
    ASSERT_TRUE(hub->Subscribe(HubEvent::RecalculationStarted, command, 0));
    hub->Fire(HubEvent::RecalculationStarted);
    ASSERT_TRUE(hub->UnsubscribeCommand(HubEvent::Every, command));
    // The entry is gone but the command is still waiting in the queue, which puts off its deletion
    // until it has been processed. Afterwards only its liveness can be checked, as its run count
    // went with it.
    EXPECT_TRUE(life.IsAlive(command));
    RunQueue();
    EXPECT_FALSE(life.IsAlive(command));
}

TEST_F(EventHubTest, RefusedUnsubscriptions)
{
    RecordingCommand* command = Make();
    ASSERT_TRUE(hub->Subscribe(HubEvent::TmcStation, command, 5));
    // Object id 0 stands for no object and cannot be used to select entries, even under a kind
    // that has subscribers.
    EXPECT_FALSE(hub->UnsubscribeObject(HubEvent::TmcStation, 0));
    EXPECT_FALSE(hub->UnsubscribeObject(static_cast<HubEvent>(-2), 5));
    EXPECT_FALSE(hub->UnsubscribeObject(static_cast<HubEvent>(31), 5));
    EXPECT_FALSE(hub->UnsubscribeObject(HubEvent::GuidanceStarted, 5)); // nothing of it there
    EXPECT_FALSE(hub->UnsubscribeCommand(HubEvent::TmcStation, nullptr));
    EXPECT_FALSE(hub->UnsubscribeCommand(static_cast<HubEvent>(31), command));
    EXPECT_FALSE(hub->UnsubscribeCommand(HubEvent::GuidanceStarted, command));
    EXPECT_EQ(hub->GetSubscriberCount(HubEvent::TmcStation), 1u);
    // A refused call must not hand the command to the queue for removal either, or the entry that
    // remains would point to a deleted command.
    EXPECT_TRUE(life.IsAlive(command));
}

TEST_F(EventHubTest, UnsubscribingAnObjectFromEveryKindTakesItsFirstEntryOfEachKind)
{
    RecordingCommand* first = Make();
    RecordingCommand* second = Make();
    RecordingCommand* other = Make();
    ASSERT_TRUE(hub->Subscribe(HubEvent::TmcStation, first, 9));
    ASSERT_TRUE(hub->Subscribe(HubEvent::TmcStation, second, 9));
    ASSERT_TRUE(hub->Subscribe(HubEvent::RoutePlan, first, 9));
    ASSERT_TRUE(hub->Subscribe(HubEvent::RoutePlan, other, 8));
    // One entry per kind is taken: first leaves both TmcStation and RoutePlan and so dies, second
    // keeps its TmcStation entry, and other stays because it belongs to object 8. Each kind goes
    // from 2 entries to 1.
    EXPECT_TRUE(hub->UnsubscribeObject(HubEvent::Every, 9));
    EXPECT_EQ(hub->GetSubscriberCount(HubEvent::TmcStation), 1u);
    EXPECT_EQ(hub->GetSubscriberCount(HubEvent::RoutePlan), 1u);
    EXPECT_FALSE(life.IsAlive(first));
    EXPECT_TRUE(life.IsAlive(second));
    hub->Fire(HubEvent::TmcStation);
    hub->Fire(HubEvent::RoutePlan);
    RunQueue();
    EXPECT_EQ(second->runs, 1);
    EXPECT_EQ(other->runs, 1);
    // The second entry goes with the next call.
    EXPECT_TRUE(hub->UnsubscribeObject(HubEvent::Every, 9));
    EXPECT_FALSE(life.IsAlive(second));
    // With Every, the result tells whether any kind gave up an entry. The call before took one and
    // succeeded; now object 9 has none left.
    EXPECT_FALSE(hub->UnsubscribeObject(HubEvent::Every, 9));
}

TEST_F(EventHubTest, ASearchListFillerIsReleasedFromTheSearchSessionBeforeItGoes)
{
    RecordingCommand* filler = Make();
    RecordingCommand* plain = Make();
    ASSERT_TRUE(hub->Subscribe(HubEvent::SearchList, filler, 12));
    ASSERT_TRUE(hub->Subscribe(HubEvent::DeviceResumed, plain, 12));
    EXPECT_TRUE(hub->UnsubscribeObject(HubEvent::Every, 12));
    // Only the SearchList entry leads to a release; plain, under another kind of the same object,
    // does not. This is an ASSERT because the next line reads element 0.
    ASSERT_EQ(services.searches->released, std::vector<CGUICommand*>{filler});
    // The recorder notes liveness at the moment of the release, which proves the order: the
    // session lets go of the filler before it is deleted.
    EXPECT_TRUE(services.searches->aliveWhenReleased[0]);
    EXPECT_FALSE(life.IsAlive(filler));
    EXPECT_FALSE(life.IsAlive(plain));

    // By command there is no release: the search model itself unsubscribes that way.
    RecordingCommand* again = Make();
    ASSERT_TRUE(hub->Subscribe(HubEvent::SearchList, again, 12));
    EXPECT_TRUE(hub->UnsubscribeCommand(HubEvent::SearchList, again));
    EXPECT_EQ(services.searches->released.size(), 1u);
}

TEST_F(EventHubTest, FillersOfAnObjectAreMadePersistent)
{
    RecordingCommand* filler = Make();
    RecordingCommand* plain = Make();
    ASSERT_TRUE(hub->Subscribe(HubEvent::RoutePlan, filler, 40));
    ASSERT_TRUE(hub->Subscribe(HubEvent::RoutePlan, plain, 0));
    // A refused duplicate must not reach the filler service again, or the list below would hold
    // two calls.
    EXPECT_FALSE(hub->Subscribe(HubEvent::RoutePlan, filler, 40));
    using Call = std::pair<CGUICommand*, bool>;
    // One call for three Subscribe attempts: plain has no object and the last attempt was refused.
    EXPECT_EQ(services.fillers->calls, std::vector<Call>{Call(filler, true)});
}

TEST_F(EventHubTest, PurgeDropsTheEntriesOfObjectsNoLongerInTheInterface)
{
    auto* shown = new TestObject(0, 0, Px(10), Px(10), tree.root, 21);
    // Purge keeps an entry whose object is in the tree, so 21 is made findable and checked first;
    // ids 22 and 23 are deliberately never created.
    ASSERT_EQ(tree.root->GetObjectByID(21), shown);
    RecordingCommand* ofShown = Make();
    RecordingCommand* ofGone = Make();
    RecordingCommand* ofNone = Make();
    RecordingCommand* twice = Make(); // a gone object's filler, also subscribed without object
    ASSERT_TRUE(hub->Subscribe(HubEvent::TmcStation, ofShown, 21));
    ASSERT_TRUE(hub->Subscribe(HubEvent::TmcStation, ofGone, 22));
    ASSERT_TRUE(hub->Subscribe(HubEvent::TmcQuestion, ofGone, 22));
    ASSERT_TRUE(hub->Subscribe(HubEvent::TmcStation, ofNone, 0));
    ASSERT_TRUE(hub->Subscribe(HubEvent::GuidanceStarted, twice, 23));
    ASSERT_TRUE(hub->Subscribe(HubEvent::GuidanceStopped, twice, 0));
    hub->Purge();
    // Of the three TmcStation entries only the one for object 22 goes. Object 21 is shown, and an
    // entry with id 0 has no object that could disappear.
    EXPECT_EQ(hub->GetSubscriberCount(HubEvent::TmcStation), 2u);
    EXPECT_EQ(hub->GetSubscriberCount(HubEvent::TmcQuestion), 0u);
    EXPECT_EQ(hub->GetSubscriberCount(HubEvent::GuidanceStarted), 0u);
    EXPECT_TRUE(life.IsAlive(ofShown));
    EXPECT_TRUE(life.IsAlive(ofNone));
    EXPECT_FALSE(life.IsAlive(ofGone));
    // It lost its GuidanceStarted entry with object 23 but still has the one without an object.
    // The Fire below shows that the remaining entry points to a usable command.
    EXPECT_TRUE(life.IsAlive(twice));
    hub->Fire(HubEvent::GuidanceStopped);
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
    ASSERT_TRUE(hub->Subscribe(HubEvent::SearchList, ofGone, 32));
    ASSERT_TRUE(hub->Subscribe(HubEvent::SearchList, ofShown, 31));
    ASSERT_TRUE(hub->Subscribe(HubEvent::DeviceResumed, plain, 32));
    hub->Purge();
    // Purge follows the same release rule as UnsubscribeObject: of the two commands dropped with
    // object 32, only the one under SearchList is released.
    ASSERT_EQ(services.searches->released, std::vector<CGUICommand*>{ofGone});
    EXPECT_TRUE(services.searches->aliveWhenReleased[0]);
    EXPECT_FALSE(life.IsAlive(ofGone));
    EXPECT_FALSE(life.IsAlive(plain));
    EXPECT_TRUE(life.IsAlive(ofShown));
    EXPECT_EQ(hub->GetSubscriberCount(HubEvent::SearchList), 1u);
}

TEST_F(EventHubTest, TheHubHandsEachSubscribedCommandToTheQueueOnceWhenItGoes)
{
    RecordingCommand* many = Make();
    RecordingCommand* one = Make();
    // Three entries for one command: on destruction the hub must hand it over once, since a second
    // time would pass a pointer to a command already deleted.
    for (int32_t kind : {4, 5, 26})
        ASSERT_TRUE(hub->Subscribe(static_cast<HubEvent>(kind), many, 0));
    ASSERT_TRUE(hub->Subscribe(HubEvent::StoredRoutes, one, 3));
    // Leaves this command waiting in the queue when the hub goes, in contrast to the idle one
    // above.
    hub->Fire(HubEvent::StoredRoutes);
    hub.reset();
    EXPECT_FALSE(life.IsAlive(many));
    EXPECT_TRUE(life.IsAlive(one)); // waiting: it runs once more
    RunQueue();
    EXPECT_FALSE(life.IsAlive(one));
}

TEST_F(EventHubTest, SearchModelsUnsubscribeTheirFillersThroughTheSearchHubInterface)
{
    auto* filler = new RecordingFiller(life);
    ASSERT_TRUE(hub->Subscribe(HubEvent::SearchList, filler, 0));
    ISearchEventHub& searchHub = *hub;
    // Implements the result interface alone and was never subscribed, so the hub has to turn it
    // down.
    struct NoCommand : ISearchResultCommand {
        IResultListener* GetFormatter() override { return nullptr; }
    } notACommand;
    EXPECT_FALSE(searchHub.Unsubscribe(30, &notACommand));
    // The interface takes the kind as a plain number; 30 finds the entry made under
    // HubEvent::SearchList.
    EXPECT_TRUE(searchHub.Unsubscribe(30, filler));
    EXPECT_FALSE(life.IsAlive(filler));
    // The search side made this request itself, so it is not called back with a release, the same
    // as when unsubscribing by command.
    EXPECT_TRUE(services.searches->released.empty());
}

TEST(EventHubAccessors, EmptyBeforeCreateAndAfterReleaseWhileAHeldHubLivesOn)
{
    // A plain TEST, as it works on the shared instance and not on a fixture hub. It relies on no
    // earlier test leaving a created hub behind.
    EXPECT_FALSE(CNavEventHub::Instance());
    EXPECT_FALSE(ServiceSlot<ISearchEventHub>::Get());
    CNavEventHub::Create();
    std::shared_ptr<CNavEventHub> held = CNavEventHub::Instance();
    ASSERT_TRUE(held);
    EXPECT_EQ(CNavEventHub::Instance(), held);
    // The cast gives the address of the interface part of the hub, which may differ from that of
    // the hub itself.
    EXPECT_EQ(ServiceSlot<ISearchEventHub>::Get().get(), static_cast<ISearchEventHub*>(held.get()));
    // Release empties both accessors but gives up only their share; held keeps the hub alive for
    // the calls below.
    CNavEventHub::Release();
    EXPECT_FALSE(CNavEventHub::Instance());
    EXPECT_FALSE(ServiceSlot<ISearchEventHub>::Get());
    EXPECT_EQ(held->GetSubscriberCount(HubEvent::TmcStation), 0u); // still usable
    held->Fire(HubEvent::TmcStation);
    ServiceSlot<ISearchEventHub>::Clear();
}

} // namespace
