#pragma once
// The recursive lock of the navigation library's shared state and its scoped hold; the getter
// and setter of a member shared under it are in base/locked_access.h.
#include <atomic>
#include <cstdint>

#include "platform/sync.h"

// Recursive critical section with its nesting depth (kept for diagnosis only).
class CountedMutex {
public:
    int32_t Enter()
    {
        section_.Enter();
        return ++count_;
    }
    // False, and nothing held, while another thread holds it.
    bool TryEnter()
    {
        if (!section_.TryEnter())
            return false;
        ++count_;
        return true;
    }
    void Leave()
    {
        --count_;
        section_.Leave();
    }
    int32_t Count() const { return count_.load(); }

private:
    plat::CriticalSection section_;
    std::atomic<int32_t> count_{0};
};

// Scoped hold of a CountedMutex.
class MutexGuard {
public:
    explicit MutexGuard(CountedMutex& mutex, bool lockNow = true) : mutex_(&mutex)
    {
        if (lockNow)
            Lock();
    }
    ~MutexGuard() { Unlock(); }
    MutexGuard(const MutexGuard&) = delete;
    MutexGuard& operator=(const MutexGuard&) = delete;

    // Returns the nesting depth; locking a held guard again does not nest.
    int32_t Lock()
    {
        if (locked_)
            return mutex_->Count();
        locked_ = true;
        return mutex_->Enter();
    }
    void Unlock()
    {
        if (!locked_)
            return;
        locked_ = false;
        mutex_->Leave();
    }
    bool IsLocked() const { return locked_; }

private:
    CountedMutex* mutex_;
    bool locked_ = false;
};
