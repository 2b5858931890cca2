/*
 * Checks the worker thread, the named semaphore, the tick counter and the lookup of absolute
 * paths. The thread tests pass a Job to RunJob, which blocks until the test sets go, so the test
 * decides when the thread may end and can look at it before and after. The tick tests replace the
 * global time source by a FakeClock for the length of a ClockScope.
 */
#include "base/worker_thread.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <gtest/gtest.h>
#include "base/component_error.h"
#include "base/semaphore.h"
#include "base/system.h"
#include "base/tests/wait_until.h"
#include "platform/clock.h"

namespace {

// The thread reaches this through a raw pointer, so it has to outlive the job, not just the worker
// object. Once set, both events stay signalled.
struct Job {
    std::shared_ptr<plat::Event> go = plat::Event::Create(true, false);
    std::shared_ptr<plat::Event> done = plat::Event::Create(true, false);
    std::atomic<bool> errorSeenInJob{false};
};

uint32_t RunJob(void* data)
{
    auto* job = static_cast<Job*>(data);
    plat::WaitForObject(job->go.get(), plat::kInfinite);
    RaiseComponentError(15, 7, 2, L"read failed", L"", -1);
    // Recorded on the job's own thread, where the error was raised, and before done is set, so a
    // test that has waited for done may read it.
    job->errorSeenInJob = GetLastComponentError() != nullptr;
    job->done->Set();
    return 42;
}

// Time moves just when a test changes counter. Sleep returns at once and is merely counted, so no
// test waits for real time.
class FakeClock : public plat::ITimeSource {
public:
    uint64_t counter = 0;
    uint64_t frequency = 1000000;
    uint64_t PerformanceCounter() override { return counter; }
    uint64_t PerformanceFrequency() override { return frequency; }
    uint64_t MonotonicMilliseconds() override { return counter * 1000 / frequency; }
    void Sleep(uint32_t) override { ++sleeps; }
    int sleeps = 0;
};

// Declare it after the clock it installs: it is then destroyed first and puts the previous source
// back while the clock still exists.
struct ClockScope {
    explicit ClockScope(plat::ITimeSource* s) : previous(plat::SetTimeSource(s)) {}
    ~ClockScope() { plat::SetTimeSource(previous); }
    plat::ITimeSource* previous;
};

} // namespace

TEST(NavWorkerThread, JobOutlivesItsObjectAndEndsWithClearedError)
{
    Job job;
    {
        CNavWorkerThread worker;
        ASSERT_TRUE(worker.Start(&RunJob, &job));
        EXPECT_NE(worker.GetThreadId(), 0u);
    } // destroyed while the job still waits
    job.go->Set();
    // The limit turns a job that was lost with its worker into a failure instead of a hang.
    EXPECT_EQ(plat::WaitForObject(job.done.get(), 20000), plat::kWaitObject0);
    EXPECT_TRUE(job.errorSeenInJob);
}

TEST(NavWorkerThread, JoinReturnsTheJobResult)
{
    // Removes an error left on this thread by earlier code, which would spoil the null check at
    // the end.
    ClearComponentError();
    Job job;
    CNavWorkerThread worker;
    ASSERT_TRUE(worker.Start(&RunJob, &job));
    // A join that times out keeps the thread, so the later join can still fetch the result.
    EXPECT_FALSE(worker.Join(0)); // still waiting for go
    job.go->Set();
    uint32_t code = 0;
    EXPECT_TRUE(worker.Join(plat::kInfinite, &code));
    EXPECT_EQ(code, 42u);
    EXPECT_EQ(GetLastComponentError(), nullptr) << "the job's error stays on its own thread";
}

TEST(NavWorkerThread, TwoThreadsJoiningAtOnceBothSeeTheJobEnd)
{
    // The first joiner to return releases the thread; the other still waited on it.
    for (int round = 0; round < 50; ++round) {
        Job job;
        CNavWorkerThread worker;
        ASSERT_TRUE(worker.Start(&RunJob, &job));
        std::atomic<int> joined{0};
        std::atomic<int> waiting{0};
        const auto join = [&] {
            ++waiting;
            if (worker.Join())
                ++joined;
        };
        std::thread other(join);
        std::thread third(join);
        // Shows that both threads are about to join, not that they are inside the call. The
        // overlap depends on timing, hence the many rounds.
        ASSERT_TRUE(WaitUntil([&] { return waiting == 2; }));
        job.go->Set();
        other.join();
        third.join();
        // A thread that comes to Join after the release gets false, so just one success is
        // certain.
        EXPECT_GE(joined.load(), 1) << "round " << round;
        EXPECT_FALSE(worker.Join(0)) << "the thread is released once";
    }
}

TEST(NavWorkerThread, EventIsAutoResetAndUnsignalled)
{
    CNavWorkerThread worker;
    ASSERT_NE(worker.GetEvent(), nullptr);
    EXPECT_EQ(plat::WaitForObject(worker.GetEvent(), 0), plat::kWaitTimeout);
    worker.GetEvent()->Set();
    // The first wait consumes the signal, and the second one times out.
    EXPECT_EQ(plat::WaitForObject(worker.GetEvent(), 0), plat::kWaitObject0);
    EXPECT_EQ(plat::WaitForObject(worker.GetEvent(), 0), plat::kWaitTimeout);
}

TEST(Semaphore, TwoOfOneNameShareTheCount)
{
    CSemaphore first, second, other;
    ASSERT_TRUE(first.Create("QueueSemaphoreTest"));
    ASSERT_TRUE(second.Create("QueueSemaphoreTest"));
    ASSERT_TRUE(other.Create("GfxWrapeRGLSemaphoreTest"));
    // Takes the one available count, so a wait through the second object of that name must fail.
    ASSERT_TRUE(first.Wait(0));
    EXPECT_FALSE(second.Wait(0));
    EXPECT_TRUE(other.Wait(0)) << "another name is another semaphore";

    std::atomic<bool> obtained{false};
    std::thread waiter([&] { obtained = second.Wait(30000); }); // the release ends it
    // The same named object seen from here tells when the waiter has blocked on it.
    const auto shared = plat::Semaphore::CreateNamed(L"QueueSemaphoreTest", 1, 1);
    WaitUntil([&] { return shared->WaiterCount() != 0; });
    EXPECT_EQ(shared->WaiterCount(), 1u);
    EXPECT_FALSE(obtained);
    // Lets the blocked waiter through, which then holds the count; the release through second
    // gives it back, and one more would exceed the maximum.
    EXPECT_TRUE(first.Release());
    waiter.join();
    EXPECT_TRUE(obtained);
    EXPECT_TRUE(second.Release());
    EXPECT_FALSE(second.Release()) << "maximum count is 1";
}

TEST(Semaphore, NeverCreatedFails)
{
    CSemaphore none;
    EXPECT_FALSE(none.Wait(0));
    EXPECT_FALSE(none.Release());
}

TEST(TickCount, MillisecondsFromCounter)
{
    FakeClock clock;
    ClockScope scope(&clock);
    struct Case {
        uint32_t high, low;
        uint64_t ms;
    };
    // With a million ticks per second, the 2^32 ticks of {1, 0} are 4294967.296 ms, and the
    // fraction is dropped.
    const Case cases[] = {
        {0, 0, 0},
        {0, 1000000, 1000},
        {0, 0x7FFFFFFF, 2147483},
        {0, 0x80000000u, 2147483}, // low word is unsigned: not negative
        {0, 0xFFFFFFFFu, 4294967},
        {1, 0, 4294967},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TickCountToMilliseconds(c.high, c.low), c.ms) << c.high << ":" << c.low;
    EXPECT_GT(TickCountToMilliseconds(0, 0x80000000u), TickCountToMilliseconds(0, 0x7FFF0000u));

    clock.counter = (uint64_t{3} << 32) | 5;
    const TickCounterValue v = QueryTickCount();
    EXPECT_EQ(v.high, 3u);
    EXPECT_EQ(v.low, 5u);
}

TEST(TickCount, SleepZeroYieldsOnceAndReturnsTrue)
{
    FakeClock clock;
    ClockScope scope(&clock);
    EXPECT_TRUE(SleepMilliseconds(0));
    EXPECT_EQ(clock.sleeps, 1);
    EXPECT_TRUE(SleepMilliseconds(0, true)); // busy wait of 0 ms returns at once
}

TEST(AbsolutePath, RelativeNamesGoToTheProgramFolder)
{
    const std::wstring module = GetAbsolutePath(L"spgps.ini");
    // The last 10 characters are the backslash and the nine of the name.
    EXPECT_EQ(module.substr(module.size() - 10), L"\\spgps.ini");
    // A name that contains a backslash comes back unchanged, even a relative one like the next.
    EXPECT_EQ(GetAbsolutePath(L"\\Windows\\Drelk.ini"), L"\\Windows\\Drelk.ini");
    EXPECT_EQ(GetAbsolutePath(L"x\\y.ini"), L"x\\y.ini");
}
