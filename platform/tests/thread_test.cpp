/*
 * Checks threads started from a callable: their ids, exit codes, joins and waits, and what becomes
 * of a running thread when its handles go. Events hold a job at a known point, so the tests do not
 * depend on how fast a thread starts. The long time-outs just keep a failure from hanging.
 */
#include "platform/thread.h"

#include <atomic>
#include <gtest/gtest.h>
#include <set>
#include <thread>

namespace {

using plat::kWaitObject0;
using plat::kWaitTimeout;

TEST(Thread, RunsWithItsOwnIdAndJoinsWithTheExitCode)
{
    std::atomic<uint32_t> seenId{0};
    auto thread = plat::Thread::Start([&] {
        seenId = plat::CurrentThreadId();
        return 42u;
    });
    ASSERT_NE(thread, nullptr);
    uint32_t code = 0;
    EXPECT_TRUE(thread->Join(plat::kInfinite, &code));
    EXPECT_EQ(code, 42u);
    EXPECT_EQ(seenId, thread->Id());
    EXPECT_TRUE(thread->HasEnded());
    EXPECT_EQ(plat::WaitForObject(thread.get(), 0), kWaitObject0); // stays signalled
    EXPECT_TRUE(thread->Join());                                   // a second join is harmless

    const uint32_t self = plat::CurrentThreadId();
    EXPECT_EQ(self, plat::CurrentThreadId());
    std::set<uint32_t> ids = {self, thread->Id()};
    for (int i = 0; i < 4; ++i) {
        auto t = plat::Thread::Start([] { return plat::CurrentThreadId(); });
        uint32_t id = 0;
        ASSERT_TRUE(t->Join(plat::kInfinite, &id));
        EXPECT_EQ(id, t->Id());
        ids.insert(id);
    }
    // The test's own thread, the first one and the four from the loop. The loop's threads are
    // dropped as it goes, so this also shows that their ids were not handed out again.
    EXPECT_EQ(ids.size(), 6u);
    EXPECT_EQ(ids.count(0), 0u);
    EXPECT_EQ(ids.count(0xFFFFFFFFu), 0u);
    EXPECT_EQ(plat::Thread::Start(nullptr), nullptr);
}

TEST(Thread, JoinWithTimeOut)
{
    auto go = plat::Event::Create(true, false);
    // The job holds the event by value, so it stays alive for as long as the job waits on it.
    auto thread = plat::Thread::Start([go] {
        plat::WaitForObject(go.get(), plat::kInfinite);
        return 7u;
    });
    // A join that times out takes nothing away: the later one still gets the exit code.
    EXPECT_FALSE(thread->Join(20));
    EXPECT_FALSE(thread->HasEnded());
    EXPECT_EQ(plat::WaitForObject(thread.get(), 0), kWaitTimeout);
    go->Set();
    uint32_t code = 0;
    EXPECT_TRUE(thread->Join(20000, &code));
    EXPECT_EQ(code, 7u);
}

TEST(Thread, WaitAnyOverThreadsAndEvents)
{
    auto never = plat::Event::Create(true, false);
    auto thread = plat::Thread::Start([] { return 0u; });
    plat::WaitObject* const list[] = {never.get(), thread.get()};
    // The result carries the index of the signalled object, 1 for the thread.
    EXPECT_EQ(plat::WaitForObjects(list, 20000), kWaitObject0 + 1);
}

TEST(Thread, RunsOnAfterItsLastHandleIsDropped)
{
    auto go = plat::Event::Create(true, false);
    auto done = plat::Event::Create(true, false);
    auto thread = plat::Thread::Start([go, done] {
        plat::WaitForObject(go.get(), plat::kInfinite);
        done->Set();
        return 0u;
    });
    ASSERT_NE(thread, nullptr);
    thread.reset(); // the job must not be stopped or waited for
    go->Set();
    EXPECT_EQ(plat::WaitForObject(done.get(), 20000), kWaitObject0);
}

TEST(Thread, LastHandleDroppedOnTheThreadItself)
{
    auto go = plat::Event::Create(true, false);
    auto done = plat::Event::Create(true, false);
    // Gives the job access to its own handle, which does not exist until Start has returned.
    auto holder = std::make_shared<std::shared_ptr<plat::Thread>>();
    auto thread = plat::Thread::Start([go, done, holder] {
        plat::WaitForObject(go.get(), plat::kInfinite);
        EXPECT_FALSE((*holder)->Join(0)); // a thread cannot join itself
        holder->reset();                  // the last handle goes here
        done->Set();
        return 0u;
    });
    *holder = thread;
    thread.reset();
    // Released only now, so the job finds the holder filled and its handle the last one.
    go->Set();
    EXPECT_EQ(plat::WaitForObject(done.get(), 20000), kWaitObject0);
}

} // namespace
