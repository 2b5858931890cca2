/*
 * Lets many readers or one writing thread in, using counters under guard_ and one condition
 * variable for both kinds of waiter. Lock calls return 1 on success and 0 on timeout; a negative
 * timeout waits without end. The writing thread may lock again for reading or writing, and each
 * lock needs its own unlock.
 */
#include "base/read_write_lock.h"

#include <chrono>
#include "platform/thread.h"

// The lock is free for a reader when no other thread writes, and for a writer when nobody
// else reads or writes. A reader that waits keeps its count, so writers arriving meanwhile
// cannot overtake it.

ReadWriteLock::ReadWriteLock() = default;

ReadWriteLock::~ReadWriteLock() = default;

// Called with guard_ held and the caller counted in busy_; moves that count to waiting_ for the
// wait and back. Timeout 0 just tests the condition.
template <class Ready> bool ReadWriteLock::WaitUntil(std::unique_lock<std::mutex>& lock, int32_t timeoutMs, Ready ready)
{
    if (timeoutMs < 0) {
        --busy_;
        ++waiting_;
        freed_.wait(lock, ready);
        --waiting_;
        ++busy_;
        return true;
    }
    --busy_;
    ++waiting_;
    const bool got = freed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
    --waiting_;
    ++busy_;
    return got;
}

int ReadWriteLock::LockRead(int32_t timeoutMs)
{
    const uint32_t self = plat::CurrentThreadId();
    std::unique_lock lock(guard_);
    ++busy_;
    // Counted before the wait, so a timeout must take it back.
    ++readers_;
    if (!WaitUntil(lock, timeoutMs, [&] { return writers_ == 0 || owner_ == self; })) {
        --readers_;
        --busy_;
        return 0;
    }
    --busy_;
    return 1;
}

void ReadWriteLock::UnlockRead()
{
    std::unique_lock lock(guard_);
    // While a writer is active, the last reader leaving frees nobody, so no wake is needed. An
    // unlock without a lock is ignored.
    if (readers_ > 0 && --readers_ == 0 && writers_ == 0) {
        lock.unlock();
        freed_.notify_all();
    }
}

int ReadWriteLock::LockWrite(int32_t timeoutMs)
{
    const uint32_t self = plat::CurrentThreadId();
    std::unique_lock lock(guard_);
    ++busy_;
    if (writers_ != 0 && owner_ == self) {
        ++writers_;
        --busy_;
        return 1;
    }
    // The caller's own read lock counts here too, so a thread must release it before asking to
    // write.
    if (!WaitUntil(lock, timeoutMs, [&] { return readers_ + writers_ == 0; })) {
        --busy_;
        return 0;
    }
    ++writers_;
    owner_ = self;
    --busy_;
    return 1;
}

void ReadWriteLock::UnlockWrite()
{
    std::unique_lock lock(guard_);
    // Only the outermost unlock frees the lock. All waiters are woken because several readers may
    // enter together.
    if (writers_ > 0 && --writers_ == 0) {
        owner_ = 0xFFFFFFFFu;
        lock.unlock();
        freed_.notify_all();
    }
}

int32_t ReadWriteLock::Readers() const
{
    std::lock_guard lock(guard_);
    return readers_;
}

int32_t ReadWriteLock::Writers() const
{
    std::lock_guard lock(guard_);
    return writers_;
}

int32_t ReadWriteLock::Waiters() const
{
    std::lock_guard lock(guard_);
    return waiting_;
}
