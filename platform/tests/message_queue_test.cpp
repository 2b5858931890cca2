/*
 * Checks posting numbered messages to a thread by its id and fetching them by number range. The
 * first test uses two events to hold a worker back, so that a post can be tried before the
 * worker's queue exists, while it exists and after the thread has ended. The second test posts to
 * its own thread and then lets another thread wake a waiting fetch.
 */
#include "platform/message_queue.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

#include "platform/thread.h"

namespace {

TEST(MessageQueue, PostingNeedsTheThreadsQueueAndFailsOnceTheThreadEnded)
{
    auto queueReady = plat::Event::Create(true, false);
    auto go = plat::Event::Create(true, false);
    std::vector<uint32_t> got;
    auto thread = plat::Thread::Start([&] {
        // The worker makes its queue after go is set, so the first post below finds none.
        plat::WaitForObject(go.get(), 5000);
        plat::CreateThreadMessageQueue();
        queueReady->Set();
        plat::ThreadMessage message;
        while (plat::GetThreadMessage(message, 0, 0, 5000) && message.message != 99)
            got.push_back(message.message);
        return 0u;
    });
    ASSERT_NE(thread, nullptr);
    EXPECT_FALSE(plat::PostThreadMessage(thread->Id(), 1)); // no queue yet
    go->Set();
    ASSERT_EQ(plat::WaitForObject(queueReady.get(), 5000), plat::kWaitObject0);
    EXPECT_TRUE(plat::PostThreadMessage(thread->Id(), 2, 7, -7));
    EXPECT_TRUE(plat::PostThreadMessage(thread->Id(), 3));
    EXPECT_TRUE(plat::PostThreadMessage(thread->Id(), 99));
    // The worker fills got without a lock, so it is read after the join.
    ASSERT_TRUE(thread->Join(5000));
    EXPECT_EQ(got, (std::vector<uint32_t>{2, 3}));
    EXPECT_FALSE(plat::PostThreadMessage(thread->Id(), 4)); // its queue went with it
    EXPECT_FALSE(plat::PostThreadMessage(0xFFFFFFF0u, 4));
}

TEST(MessageQueue, FetchingARangeLeavesTheOthersInOrderAndTimesOut)
{
    const uint32_t self = plat::CurrentThreadId();
    plat::CreateThreadMessageQueue();
    // 0x467 goes in before 0x466, so the result below shows posting order and not numeric order.
    for (uint32_t m : {10u, 0x465u, 11u, 0x467u, 0x466u})
        ASSERT_TRUE(plat::PostThreadMessage(self, m, m * 2));
    plat::ThreadMessage message;
    std::vector<uint32_t> inRange;
    while (plat::GetThreadMessage(message, 0x465, 0x468, 0))
        inRange.push_back(message.message);
    EXPECT_EQ(inRange, (std::vector<uint32_t>{0x465, 0x467, 0x466}));
    ASSERT_TRUE(plat::GetThreadMessage(message, 0, 0, 0));
    EXPECT_EQ(message.message, 10u);
    EXPECT_EQ(message.wParam, 20u);
    ASSERT_TRUE(plat::GetThreadMessage(message, 0, 0, 0));
    EXPECT_EQ(message.message, 11u);
    EXPECT_FALSE(plat::GetThreadMessage(message, 0, 0, 30));

    // A post from another thread wakes a waiting fetch.
    std::thread poster([self] {
        // Posting once the fetch counts as a waiter makes the message wake it, rather than lie
        // ready in the queue beforehand.
        while (plat::ThreadMessageWaiters(self) == 0)
            std::this_thread::yield();
        plat::PostThreadMessage(self, 0x468);
    });
    EXPECT_TRUE(plat::GetThreadMessage(message, 0x465, 0x468, 5000));
    EXPECT_EQ(message.message, 0x468u);
    poster.join();
}

} // namespace
