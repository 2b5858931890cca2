#include "base/job_queue_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "base/tests/wait_until.h"
#include "platform/sync.h"
#include "platform/thread.h"

namespace {

struct Record {
    void Add(int value)
    {
        std::lock_guard<std::mutex> guard(lock);
        values.push_back(value);
        threads.push_back(plat::CurrentThreadId());
    }
    std::vector<int> Values()
    {
        std::lock_guard<std::mutex> guard(lock);
        return values;
    }
    std::mutex lock;
    std::vector<int> values;
    std::vector<uint32_t> threads;
};

TEST(JobQueueThread, RunsJobsInOrderOnOneThreadEndsWhenIdleAndStartsAgain)
{
    JobQueueThread queue(30);
    Record record;
    auto gate = plat::Event::Create(true, false);
    EXPECT_FALSE(queue.IsRunning());
    ASSERT_TRUE(queue.Post([&] {
        plat::WaitForObject(gate.get(), plat::kInfinite);
        record.Add(1);
    }));
    for (int i = 2; i <= 5; ++i)
        queue.Post([&record, i] { record.Add(i); });
    EXPECT_TRUE(queue.IsRunning());
    EXPECT_GE(queue.GetQueuedCount(), 4u); // the first one may already run
    gate->Set();
    ASSERT_TRUE(WaitUntil([&] { return record.Values().size() == 5; }));
    EXPECT_EQ(record.Values(), (std::vector<int>{1, 2, 3, 4, 5}));
    for (uint32_t id : record.threads)
        EXPECT_EQ(id, record.threads.front());
    EXPECT_NE(record.threads.front(), plat::CurrentThreadId());

    // Idle: the thread ends; the next post starts a new one.
    ASSERT_TRUE(WaitUntil([&] { return !queue.IsRunning(); }));
    queue.Post([&] { record.Add(6); });
    ASSERT_TRUE(WaitUntil([&] { return record.Values().size() == 6; }));
    EXPECT_NE(record.threads.back(), record.threads.front());
}

// A job posted between the idle time-out and the thread's end used to stay in the queue
// until some later post: the thread ended without looking at the queue again.
TEST(JobQueueThread, AJobPostedAtTheMomentTheThreadTimesOutIsRun)
{
    JobQueueThread queue(20);
    Record record;
    std::atomic<int> timeOuts{0};
    queue.SetIdleHook([&] {
        if (++timeOuts == 1)
            queue.Post([&] { record.Add(2); });
    });
    queue.Post([&] { record.Add(1); });
    ASSERT_TRUE(WaitUntil([&] { return record.Values().size() == 2; }));
    EXPECT_EQ(record.Values(), (std::vector<int>{1, 2}));
    // Served by the same thread, which only then ends.
    EXPECT_EQ(record.threads[0], record.threads[1]);
    ASSERT_TRUE(WaitUntil([&] { return !queue.IsRunning(); }));
    EXPECT_EQ(timeOuts, 2);
    EXPECT_EQ(queue.GetQueuedCount(), 0u);
}

TEST(JobQueueThread, ManyPostsRacingTheTimeOutAreAllRun)
{
    JobQueueThread queue(1);
    std::atomic<int> done{0};
    for (int i = 0; i < 300; ++i) {
        queue.Post([&] { ++done; });
        if (i % 3 == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(800));
    }
    EXPECT_TRUE(WaitUntil([&] { return done == 300; }));
}

TEST(JobQueueThread, StopKeepsQueuedJobsForTheNextStartAndWaitsOnlySoLong)
{
    JobQueueThread queue(60000);
    Record record;
    auto gate = plat::Event::Create(true, false);
    auto running = plat::Event::Create(true, false);
    queue.Post([&] {
        running->Set();
        plat::WaitForObject(gate.get(), plat::kInfinite);
        record.Add(1);
    });
    queue.Post([&] { record.Add(2); });
    ASSERT_EQ(plat::WaitForObject(running.get(), 10000), plat::kWaitObject0);
    // The running job does not end: the stop gives up after its time.
    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(queue.Stop(50));
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
    gate->Set();
    ASSERT_TRUE(WaitUntil([&] { return !queue.IsRunning(); }));
    EXPECT_EQ(record.Values(), (std::vector<int>{1}));
    EXPECT_EQ(queue.GetQueuedCount(), 1u);
    EXPECT_TRUE(queue.Stop());
    queue.Post([&] { record.Add(3); });
    ASSERT_TRUE(WaitUntil([&] { return record.Values().size() == 3; }));
    EXPECT_EQ(record.Values(), (std::vector<int>{1, 2, 3}));
}

TEST(JobQueueThread, AJobThatStopsItsOwnQueueDoesNotWaitForItself)
{
    JobQueueThread queue(60000);
    std::atomic<int> stopped{-1};
    queue.Post([&] { stopped = queue.Stop() ? 1 : 0; });
    ASSERT_TRUE(WaitUntil([&] { return !queue.IsRunning(); }));
    EXPECT_EQ(stopped, 0);
}

TEST(JobQueueThread, DestructionDropsQueuedJobsAndWaitsForTheRunningOne)
{
    std::atomic<int> ran{0};
    auto running = plat::Event::Create(true, false);
    {
        JobQueueThread queue(60000);
        queue.Post([&] {
            running->Set();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ++ran;
        });
        queue.Post([&] { ran += 10; });
        ASSERT_EQ(plat::WaitForObject(running.get(), 10000), plat::kWaitObject0);
    }
    EXPECT_EQ(ran, 1);
}

} // namespace
