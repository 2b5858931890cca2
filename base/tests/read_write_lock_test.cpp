#include "base/read_write_lock.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <gtest/gtest.h>

#include "base/tests/wait_until.h"

namespace {

// Runs fn on another thread and returns its result (the lock identifies threads).
template <typename Fn> auto OnOtherThread(Fn fn)
{
    decltype(fn()) result{};
    std::thread t([&] { result = fn(); });
    t.join();
    return result;
}

} // namespace

TEST(ReadWriteLock, WriterReentersAndFreesAfterMatchingUnlocks)
{
    ReadWriteLock lock;
    ASSERT_EQ(lock.LockWrite(-1), 1);
    ASSERT_EQ(lock.LockWrite(0), 1);
    EXPECT_EQ(lock.Writers(), 2);
    lock.UnlockWrite();
    EXPECT_EQ(OnOtherThread([&] { return lock.LockRead(0); }), 0);
    lock.UnlockWrite();
    EXPECT_EQ(OnOtherThread([&] {
                  int r = lock.LockRead(0);
                  if (r)
                      lock.UnlockRead();
                  return r;
              }),
              1);
}

TEST(ReadWriteLock, WriterReadsWithoutWaitingAndStaysExclusive)
{
    ReadWriteLock lock;
    ASSERT_EQ(lock.LockWrite(-1), 1);
    ASSERT_EQ(lock.LockRead(0), 1);
    lock.UnlockRead(); // sets the free event although the write lock is held
    EXPECT_EQ(OnOtherThread([&] { return lock.LockRead(0); }), 0);
    EXPECT_EQ(OnOtherThread([&] { return lock.LockWrite(0); }), 0);
    lock.UnlockWrite();
}

TEST(ReadWriteLock, TimeoutZeroOnHeldLockLeavesCountersUnchanged)
{
    struct Case {
        const char* name;
        bool holdWrite; // else hold a read lock
        bool tryWrite;
        int expected;
    };
    const Case cases[] = {
        {"read while written", true, false, 0},
        {"write while written", true, true, 0},
        {"write while read", false, true, 0},
        {"read while read", false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReadWriteLock lock;
        c.holdWrite ? lock.LockWrite(-1) : lock.LockRead(-1);
        const int32_t readers = lock.Readers(), writers = lock.Writers();
        const int got = OnOtherThread([&] {
            int r = c.tryWrite ? lock.LockWrite(0) : lock.LockRead(0);
            if (r)
                c.tryWrite ? lock.UnlockWrite() : lock.UnlockRead();
            return r;
        });
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(lock.Readers(), readers);
        EXPECT_EQ(lock.Writers(), writers);
        c.holdWrite ? lock.UnlockWrite() : lock.UnlockRead();
    }
}

TEST(ReadWriteLock, WaitingReaderHoldsOffALaterWriter)
{
    ReadWriteLock lock;
    ASSERT_EQ(lock.LockWrite(-1), 1);
    std::atomic<int> order{0};
    std::atomic<int> readerAt{0}, writerAt{0};
    std::atomic<bool> readerRelease{false};

    std::thread reader([&] {
        lock.LockRead(-1);
        readerAt = ++order;
        while (!readerRelease)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        lock.UnlockRead();
    });
    WaitUntil([&] { return lock.Waiters() == 1; });

    std::thread writer([&] {
        lock.LockWrite(-1);
        writerAt = ++order;
        lock.UnlockWrite();
    });
    WaitUntil([&] { return lock.Waiters() == 2; }); // both blocked before the first writer leaves
    lock.UnlockWrite();
    // The reader got in; the writer stays inside its wait (its wait re-checks under the guard).
    WaitUntil([&] { return readerAt != 0 && lock.Waiters() == 1; });
    EXPECT_EQ(lock.Waiters(), 1);
    EXPECT_EQ(writerAt, 0) << "the second writer must wait for the reader";
    readerRelease = true;
    reader.join();
    writer.join();
    EXPECT_EQ(readerAt, 1);
    EXPECT_EQ(writerAt, 2);
}

TEST(ReadWriteLock, ManyReadersAndWritersKeepExclusion)
{
    ReadWriteLock lock;
    int shared = 0;
    std::atomic<int> inside{0};
    std::atomic<bool> violated{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 300; ++i) {
                if ((t + i) % 3 == 0) {
                    lock.LockWrite(-1);
                    if (inside.fetch_add(1) != 0)
                        violated = true;
                    ++shared;
                    inside.fetch_sub(1);
                    lock.UnlockWrite();
                } else {
                    lock.LockRead(-1);
                    (void)shared;
                    lock.UnlockRead();
                }
            }
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_FALSE(violated);
    EXPECT_EQ(shared, 600);
    EXPECT_EQ(lock.Readers(), 0);
    EXPECT_EQ(lock.Writers(), 0);
}
