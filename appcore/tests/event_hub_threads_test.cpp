// The hub's handlers fire from the navigation library's threads while the interface thread
// subscribes, unsubscribes, purges and runs the queue.
#include "appcore/nav_event_hub.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "appcore/nav_session_state.h"
#include "appcore/tests/hub_fakes.h"
#include "base/services/tmc_manager.h"
#include "extcomp/gui/core/tests/support/gui_test_tree.h"
#include "positioning/tests/fixed_gps_position.h"

namespace {

TEST(EventHubThreads, FiresFromSeveralThreadsMeetSubscribingAndPurgingOnTheInterfaceThread)
{
    GuiTestTree tree;
    CommandLife life;
    HubServices services{life};
    auto hub = std::make_unique<CNavEventHub>();
    CGUICommandHandler& queue = *CGUICommandHandler::GetInstance();
    new TestObject(0, 0, Px(10), Px(10), tree.root, 1); // object 1 stays, object 2 never exists

    // A command that stays subscribed throughout: every fire of its kinds may post it.
    auto* steady = new RecordingCommand(life);
    ASSERT_TRUE(hub->Subscribe(HubEvent::TmcStation, steady, 0));
    ASSERT_TRUE(hub->Subscribe(HubEvent::TmcQuestion, steady, 1));

    std::atomic<bool> stop{false};
    std::vector<std::thread> firing;
    for (int32_t t = 0; t < 3; ++t) {
        firing.emplace_back([&, t] {
            for (int32_t i = 0; !stop; ++i)
                hub->Fire(static_cast<HubEvent>(4 + (i + t) % 4));
        });
    }
    for (int round = 0; round < 300; ++round) {
        auto* kept = new RecordingCommand(life);
        auto* purged = new RecordingCommand(life);
        auto* shared = new RecordingCommand(life);
        ASSERT_TRUE(hub->Subscribe(HubEvent::GuidanceStarted, kept, 1));
        ASSERT_TRUE(hub->Subscribe(HubEvent::GuidanceStopped, purged, 2));
        ASSERT_TRUE(hub->Subscribe(HubEvent::GuidanceStarted, shared, 0));
        ASSERT_TRUE(hub->Subscribe(HubEvent::GuidanceStopped, shared, 0));
        queue.Process();
        hub->Purge();
        ASSERT_TRUE(hub->UnsubscribeCommand(HubEvent::GuidanceStarted, shared));
        queue.Process();
        ASSERT_TRUE(hub->UnsubscribeCommand(HubEvent::GuidanceStopped, shared));
        ASSERT_TRUE(hub->UnsubscribeObject(HubEvent::GuidanceStarted, 1));
        queue.Process();
        ASSERT_EQ(hub->GetSubscriberCount(HubEvent::GuidanceStarted), 0u);
        ASSERT_EQ(hub->GetSubscriberCount(HubEvent::GuidanceStopped), 0u);
    }
    // An optimised build can finish the rounds before a firing thread has started: the queue
    // runs on until the steady command has been posted and run at least once.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (steady->runs == 0 && std::chrono::steady_clock::now() < giveUp) {
        queue.Process();
        std::this_thread::yield();
    }
    stop = true;
    for (std::thread& thread : firing)
        thread.join();
    queue.Process();
    queue.Process();
    EXPECT_TRUE(life.IsAlive(steady));
    EXPECT_GT(steady->runs, 0);
    hub.reset();
    queue.Process();
    EXPECT_FALSE(life.IsAlive(steady));
    std::lock_guard<std::mutex> guard(life.lock);
    EXPECT_TRUE(life.alive.empty());
}

} // namespace

namespace {

// The positioning, TMC, map switch and device threads run their handlers at once while the
// interface thread runs the queue: the fix class and TMC status they share stay whole.
TEST(EventHubThreads, HandlersOnSeveralThreadsShareTheLastFixClassAndTmcStatus)
{
    GuiTestTree tree;
    CommandLife life;
    HubServices services{life};
    CNavSessionState::Create();
    auto hub = std::make_unique<CNavEventHub>();
    auto* gpsState = new RecordingCommand(life);
    ASSERT_TRUE(hub->Subscribe(HubEvent::StatusIndicators, gpsState, 0));
    CGUICommandHandler& queue = *CGUICommandHandler::GetInstance();

    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    threads.emplace_back([&] {
        for (int32_t i = 0; !stop; ++i)
            hub->OnPosition(six::IntfPtr<IGPSPosition>(six::RefCntPtr<IGPSPosition>(new FixedGpsPosition(i % 3))));
    });
    threads.emplace_back([&] {
        for (int32_t i = 0; !stop; ++i) {
            TmcStatusRecord record;
            record.status = i % 3;
            hub->OnTmcStatus(&record);
        }
    });
    threads.emplace_back([&] {
        while (!stop)
            hub->OnMapClosed();
    });
    threads.emplace_back([&] {
        for (int32_t i = 0; !stop; ++i)
            hub->OnHardwareKey(i % 2 ? plat::HK_SCREENLOCK_ON : plat::HK_SCREENLOCK_OFF);
    });
    for (int round = 0; round < 200; ++round)
        queue.Process();
    stop = true;
    for (std::thread& thread : threads)
        thread.join();
    queue.Process();
    EXPECT_GT(gpsState->runs, 0);
    hub.reset();
    queue.Process();
    CNavSessionState::Release();
}

} // namespace
