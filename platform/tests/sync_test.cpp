/*
 * Checks events, semaphores, waits on one or several objects, critical sections, atomic helpers
 * and thread-local slots. Tests with threads follow one pattern: start the waiters, poll
 * WaiterCount through Eventually until they are inside their wait, signal, then join and count who
 * was woken. Signalling sooner could pass without waking anybody, since a set event satisfies a
 * wait that begins later and a pulse with no waiter is lost. Long time limits allow for loaded
 * machines and are not normally used up.
 */
#include "platform/sync.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

#include "platform/clock.h"

namespace {

using plat::kWaitFailed;
using plat::kWaitObject0;
using plat::kWaitTimeout;

TEST(Sync, AutoAndManualResetEvents)
{
    struct Case {
        bool manual;
        uint32_t second; // result of a second wait after one Set
    };
    // After one Set the first wait succeeds in both modes. With auto reset that wait takes the
    // signal and the second times out; with manual reset the event stays set until Reset.
    const Case cases[] = {{false, kWaitTimeout}, {true, kWaitObject0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.manual);
        auto event = plat::Event::Create(c.manual, false);
        EXPECT_EQ(plat::WaitForObject(event.get(), 0), kWaitTimeout);
        event->Set();
        EXPECT_EQ(plat::WaitForObject(event.get(), 0), kWaitObject0);
        EXPECT_EQ(plat::WaitForObject(event.get(), 0), c.second);
        EXPECT_EQ(event->IsSet(), c.manual);
        event->Reset();
        EXPECT_EQ(plat::WaitForObject(event.get(), 0), kWaitTimeout);
    }
    EXPECT_TRUE(plat::Event::Create(false, true)->IsSet());
}

TEST(Sync, WaitAnyReturnsTheFirstSignalledIndexAndConsumesOnlyIt)
{
    auto a = plat::Event::Create(false, false);
    auto b = plat::Event::Create(false, false);
    auto c = plat::Event::Create(false, false);
    plat::WaitObject* const list[] = {a.get(), b.get(), c.get()};
    // c is set before b, yet b is reported first: the lowest index wins, not the earliest signal.
    c->Set();
    b->Set();
    EXPECT_EQ(plat::WaitForObjects(list, 0), kWaitObject0 + 1);
    EXPECT_TRUE(c->IsSet()); // untouched by the wait that took b
    EXPECT_EQ(plat::WaitForObjects(list, 0), kWaitObject0 + 2);
    EXPECT_EQ(plat::WaitForObjects(list, 0), kWaitTimeout);
}

TEST(Sync, BadWaitsFail)
{
    auto event = plat::Event::Create(true, true);
    // The event is already set, so a wait that looked at the first entry and stopped there would
    // succeed. The null entry must fail the whole call.
    plat::WaitObject* const withNull[] = {event.get(), nullptr};
    EXPECT_EQ(plat::WaitForObjects(withNull, 0), kWaitFailed);
    EXPECT_EQ(plat::WaitForObjects({}, 0), kWaitFailed);
    EXPECT_EQ(plat::WaitForObject(nullptr, 0), kWaitFailed);
    // One entry over the limit, and all of them set, so the count alone makes the wait fail.
    std::vector<plat::WaitObject*> tooMany(plat::kMaximumWaitObjects + 1, event.get());
    EXPECT_EQ(plat::WaitForObjects(tooMany, 0), kWaitFailed);
}

// A time source that stands still at 0. A wait that measured its timeout with it would never end.
class FrozenClock final : public plat::ITimeSource {
public:
    uint64_t PerformanceCounter() override { return 0; }
    uint64_t PerformanceFrequency() override { return 1000; }
    uint64_t MonotonicMilliseconds() override { return 0; }
    void Sleep(uint32_t) override {}
};

TEST(Sync, TimeOutRunsOnRealTimeEvenWithAReplacedClock)
{
    FrozenClock frozen;
    plat::SetTimeSource(&frozen);
    auto event = plat::Event::Create(false, false);
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(plat::WaitForObject(event.get(), 30), kWaitTimeout);
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(30));
    // frozen is a local, so it must not stay installed after the test returns.
    plat::SetTimeSource(nullptr);
}

// Waits until pred holds, at most twenty seconds: a loaded machine may start threads late.
template <typename Pred> bool Eventually(Pred pred)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!pred() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Asked once more, so a condition that came true during the last sleep still counts.
    return pred();
}

// Long enough for a loaded machine; waits that a set or release ends never take it.
constexpr uint32_t kReleasedWaitMs = 30000;

TEST(Sync, AutoResetEventWakesExactlyOneOfTwoWaiters)
{
    auto event = plat::Event::Create(false, false);
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 2; ++i) {
        waiters.emplace_back([&] {
            if (plat::WaitForObject(event.get(), kReleasedWaitMs) == kWaitObject0)
                ++woken;
        });
    }
    // With both inside the wait, the single Set has two candidates and can show that one alone is
    // released.
    EXPECT_TRUE(Eventually([&] { return event->WaiterCount() == 2; }));
    event->Set();
    // The woken one has left its wait; the other is still inside it.
    EXPECT_TRUE(Eventually([&] { return woken == 1 && event->WaiterCount() == 1; }));
    EXPECT_EQ(woken, 1);
    EXPECT_FALSE(event->IsSet()); // taken by the waiter
    // Releases the second waiter; without it the join below would last until that wait ran out.
    event->Set();
    for (auto& t : waiters)
        t.join();
    EXPECT_EQ(woken, 2);
}

TEST(Sync, PulseReleasesCurrentWaitersAndLeavesTheEventReset)
{
    for (bool manual : {true, false}) {
        SCOPED_TRACE(manual);
        auto event = plat::Event::Create(manual, false);
        event->Pulse(); // nobody waits: nothing is kept
        EXPECT_EQ(plat::WaitForObject(event.get(), 0), kWaitTimeout);

        std::atomic<int> woken{0};
        std::vector<std::thread> waiters;
        for (int i = 0; i < 2; ++i) {
            waiters.emplace_back([&] {
                // Long enough for the pulse to come on a loaded machine; with auto reset
                // one waiter is left to time out.
                if (plat::WaitForObject(event.get(), 2000) == kWaitObject0)
                    ++woken;
            });
        }
        // A pulse is not kept, so a waiter that came after it would time out and spoil the count.
        EXPECT_TRUE(Eventually([&] { return event->WaiterCount() == 2; }));
        event->Pulse();
        for (auto& t : waiters)
            t.join();
        // A pulse releases both waiters with manual reset and one with auto reset. The other then
        // runs into its two seconds, which the join above waits for.
        EXPECT_EQ(woken, manual ? 2 : 1);
        EXPECT_FALSE(event->IsSet());
    }
}

TEST(Sync, ManualSetReleasesEveryCurrentWaiterEvenWhenResetAtOnce)
{
    auto event = plat::Event::Create(true, false);
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i) {
        waiters.emplace_back([&] {
            if (plat::WaitForObject(event.get(), kReleasedWaitMs) == kWaitObject0)
                ++woken;
        });
    }
    EXPECT_TRUE(Eventually([&] { return event->WaiterCount() == 3; }));
    // The three waiters are released by the Set itself. If they had to find the event still set
    // when they next ran, the Reset on the following line would send them back to waiting.
    event->Set();
    event->Reset(); // before the waiters had a chance to run
    for (auto& t : waiters)
        t.join();
    EXPECT_EQ(woken, 3);
    EXPECT_EQ(plat::WaitForObject(event.get(), 0), kWaitTimeout) << "a later waiter sees the reset";
}

// A waitable the test signals, counting how often its waiter looked at it: every look after
// the first is a wake that waiter was given.
class WatchedObject final : public plat::WaitObject {
public:
    void Signal()
    {
        // The flag changes under the wait lock and before the wake, so a woken waiter finds it set
        // and no waiter can slip in between its look and its sleep.
        auto lock = LockWaits();
        signalled_ = true;
        WakeWaitersLocked();
    }
    int Looks() const
    {
        auto lock = LockWaits();
        return looks_;
    }

private:
    // Runs with the wait lock held, which is what guards the two fields here. The method is const,
    // so the counter has to be mutable.
    bool IsSignalledLocked() const override
    {
        ++looks_;
        return signalled_;
    }
    bool signalled_ = false; // both guarded by the wait lock
    mutable int looks_ = 0;
};

// Signals keep to their object: a thread waiting on something else sleeps through many sets,
// pulses and releases that another thread takes, and wakes only at its own object's signal.
TEST(Sync, ASignalWakesOnlyTheThreadsWaitingOnItsObject)
{
    auto autoEvent = plat::Event::Create(false, false);
    auto manualEvent = plat::Event::Create(true, false);
    auto semaphore = plat::Semaphore::Create(0, 1);
    struct Case {
        const char* name;
        plat::WaitObject* object;
        std::function<void()> signal;
    };
    const Case cases[] = {
        {"auto-reset set", autoEvent.get(), [&] { autoEvent->Set(); }},
        {"manual-reset pulse", manualEvent.get(), [&] { manualEvent->Pulse(); }},
        {"semaphore release", semaphore.get(), [&] { semaphore->Release(); }},
    };
    constexpr int kRounds = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WatchedObject watched;
        // Waits on watched throughout the rounds below. A wake meant for the other object would
        // make it look again and raise the count.
        std::thread bystander([&] { plat::WaitForObject(&watched, kReleasedWaitMs); });
        EXPECT_TRUE(Eventually([&] { return watched.WaiterCount() == 1; }));
        std::atomic<int> taken{0};
        std::thread taker([&] {
            // One successful wait for each signal sent below, so the taker ends by itself after
            // kRounds signals.
            for (int i = 0; i < kRounds; ++i) {
                if (plat::WaitForObject(c.object, kReleasedWaitMs) == kWaitObject0)
                    ++taken;
            }
        });
        for (int i = 0; i < kRounds; ++i) {
            // The taker must be inside its wait before the signal: a pulse sent between two of its
            // waits would be lost and the rounds would fall out of step.
            EXPECT_TRUE(Eventually([&] { return c.object->WaiterCount() == 1; }));
            c.signal();
            // Waiting for the count keeps signals from running together. A second Set on an event
            // that is still set would add nothing, and a second Release would exceed the
            // semaphore's maximum of 1.
            EXPECT_TRUE(Eventually([&] { return taken == i + 1; }));
        }
        taker.join();
        // Sent after the taker has finished, so the bystander's second look can come from nothing
        // but its own signal.
        watched.Signal();
        bystander.join();
        EXPECT_EQ(watched.Looks(), 2) << "once on entering the wait, once at its own signal";
    }
}

TEST(Sync, SemaphoreCounts)
{
    struct Bad {
        int32_t initial, maximum;
    };
    // The maximum must be at least 1 and the initial count must lie between 0 and the maximum;
    // otherwise no semaphore is made.
    for (const Bad& bad : {Bad{0, 0}, Bad{-1, 1}, Bad{2, 1}, Bad{0, -5}})
        EXPECT_EQ(plat::Semaphore::Create(bad.initial, bad.maximum), nullptr) << bad.initial << "/" << bad.maximum;

    auto sem = plat::Semaphore::Create(1, 2);
    ASSERT_NE(sem, nullptr);
    EXPECT_EQ(plat::WaitForObject(sem.get(), 0), kWaitObject0);
    EXPECT_EQ(plat::WaitForObject(sem.get(), 0), kWaitTimeout);
    int32_t previous = -1;
    // The count goes from 0 to its maximum of 2, and previous receives the value before the
    // release.
    EXPECT_TRUE(sem->Release(2, &previous));
    EXPECT_EQ(previous, 0);
    EXPECT_FALSE(sem->Release(1)); // would exceed the maximum
    EXPECT_FALSE(sem->Release(0));
    // The refused releases changed nothing, not even in part.
    EXPECT_EQ(sem->Count(), 2);
}

TEST(Sync, NamedSemaphoresOfOneNameAreOneObject)
{
    auto first = plat::Semaphore::CreateNamed(L"QueueSemaphore", 1, 1);
    auto second = plat::Semaphore::CreateNamed(L"QueueSemaphore", 0, 5); // counts ignored
    // Names differ by case, so this is another semaphore.
    auto other = plat::Semaphore::CreateNamed(L"queuesemaphore", 1, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, other);

    // Takes the single count through the first holder, so a wait through the second one has to
    // block.
    EXPECT_EQ(plat::WaitForObject(first.get(), 0), kWaitObject0);
    // A marker for no result yet, replaced when the waiting thread returns.
    std::atomic<uint32_t> result{0xAAAA};
    std::thread blocked([&] { result = plat::WaitForObject(second.get(), kReleasedWaitMs); });
    EXPECT_TRUE(Eventually([&] { return second->WaiterCount() == 1; }));
    EXPECT_EQ(result, 0xAAAAu); // still blocked
    EXPECT_TRUE(first->Release());
    blocked.join();
    EXPECT_EQ(result, kWaitObject0);

    // The name lasts as long as somebody holds the object. Both holders must let go before the
    // name can give a new one.
    first.reset();
    second.reset();
    auto fresh = plat::Semaphore::CreateNamed(L"QueueSemaphore", 0, 1);
    EXPECT_EQ(fresh->Count(), 0); // the old one was gone: created anew
}

TEST(Sync, NamedEventsOfOneNameAreOneObjectAndKeepTheirMode)
{
    auto first = plat::Event::CreateNamed(L"QX6_PLAYING_DONE_EVENT", false, false);
    auto second = plat::Event::CreateNamed(L"QX6_PLAYING_DONE_EVENT", true, true); // mode and state kept
    auto other = plat::Event::CreateNamed(L"QX6_OGGPLAYING_DONE_EVENT", false, false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, other);
    EXPECT_FALSE(second->IsSet());

    // A set through one holder wakes a waiter on the other, and auto reset takes it once.
    std::atomic<uint32_t> result{0xAAAA};
    std::thread waiter([&] { result = plat::WaitForObject(second.get(), kReleasedWaitMs); });
    // No need to see the waiter inside its wait first: an auto-reset event stays set until a wait
    // takes it, so a Set that comes early is not lost.
    first->Set();
    waiter.join();
    EXPECT_EQ(result, kWaitObject0);
    EXPECT_FALSE(first->IsSet());
    EXPECT_FALSE(other->IsSet());

    first.reset();
    second.reset();
    auto fresh = plat::Event::CreateNamed(L"QX6_PLAYING_DONE_EVENT", true, true);
    EXPECT_TRUE(fresh->IsSet()); // the old one was gone: created anew with these arguments
    EXPECT_NE(plat::Event::CreateNamed(L"", false, false), plat::Event::CreateNamed(L"", false, false));
}

TEST(Sync, CriticalSectionIsReentrantAndExcludesOthers)
{
    plat::CriticalSection cs;
    cs.Enter();
    cs.Enter();
    bool otherGot = true;
    // Tried from another thread, because the owner itself would be let in again. The join at once
    // means otherGot is never touched by two threads together.
    std::thread([&] { otherGot = cs.TryEnter(); }).join();
    EXPECT_FALSE(otherGot);
    // Two Enter calls need two Leave calls before another thread can get in.
    cs.Leave();
    cs.Leave();
    std::thread([&] {
        otherGot = cs.TryEnter();
        if (otherGot)
            cs.Leave();
    }).join();
    EXPECT_TRUE(otherGot);
}

TEST(Sync, InterlockedReturnNewValues)
{
    std::atomic<int32_t> v{5};
    EXPECT_EQ(plat::InterlockedIncrement(v), 6);
    EXPECT_EQ(plat::InterlockedDecrement(v), 5);
    // Exchange gives back the value it replaced, 5, while the two calls above return the value
    // after the change.
    EXPECT_EQ(plat::InterlockedExchange(v, 9), 5);
    EXPECT_EQ(v, 9);
}

TEST(Sync, ThreadLocalSlotHoldsOneValuePerThread)
{
    plat::ThreadLocalSlot slot;
    int mine = 1, theirs = 2;
    EXPECT_EQ(slot.Get(), nullptr);
    slot.Set(&mine);
    // Starts as non-null, so the null expected below must have been read from the slot.
    void* seenAtStart = &mine;
    void* seenAfterSet = nullptr;
    std::thread([&] {
        seenAtStart = slot.Get();
        slot.Set(&theirs);
        seenAfterSet = slot.Get();
    }).join();
    EXPECT_EQ(seenAtStart, nullptr);
    EXPECT_EQ(seenAfterSet, &theirs);
    // The other thread's Set left this thread's value alone.
    EXPECT_EQ(slot.Get(), &mine);
}

} // namespace
