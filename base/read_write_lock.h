#pragma once
// Guards an opened data set: any number of readers, or one writer. The writer may take the
// write lock again and may read without waiting. Time-outs in milliseconds, -1 = none.
#include <condition_variable>
#include <cstdint>
#include <mutex>

class ReadWriteLock {
public:
    ReadWriteLock();
    ~ReadWriteLock();
    ReadWriteLock(const ReadWriteLock&) = delete;
    ReadWriteLock& operator=(const ReadWriteLock&) = delete;

    // 1 when held, 0 on time-out (nothing changed then; do not unlock).
    int LockRead(int32_t timeoutMs = -1);
    void UnlockRead();
    int LockWrite(int32_t timeoutMs = -1);
    void UnlockWrite();

    // Snapshots for diagnosis and tests.
    int32_t Readers() const;
    int32_t Writers() const;
    // Threads blocked in LockRead or LockWrite now.
    int32_t Waiters() const;

private:
    // Waits on freed_ until ready() holds; false on time-out. The check and the wait are one
    // step under the guard, so no release between them can be missed.
    template <class Ready> bool WaitUntil(std::unique_lock<std::mutex>& lock, int32_t timeoutMs, Ready ready);

    int32_t readers_ = 0;          // read locks held or waited for; guarded by guard_
    int32_t writers_ = 0;          // depth of the owner's write lock; guarded by guard_
    uint32_t owner_ = 0xFFFFFFFFu; // thread holding the write lock; guarded by guard_
    int32_t busy_ = 0;             // threads inside guard_, informational; guarded by guard_
    int32_t waiting_ = 0;          // threads waiting on freed_; guarded by guard_
    mutable std::mutex guard_;
    std::condition_variable freed_; // notified whenever the lock may have become free
};

// Holds a read lock for a scope (taken without time-out).
class ReadLockGuard {
public:
    explicit ReadLockGuard(ReadWriteLock& lock) : lock_(lock) { lock_.LockRead(-1); }
    ~ReadLockGuard() { lock_.UnlockRead(); }
    ReadLockGuard(const ReadLockGuard&) = delete;
    ReadLockGuard& operator=(const ReadLockGuard&) = delete;

private:
    ReadWriteLock& lock_;
};

class WriteLockGuard {
public:
    explicit WriteLockGuard(ReadWriteLock& lock) : lock_(lock) { lock_.LockWrite(-1); }
    ~WriteLockGuard() { lock_.UnlockWrite(); }
    WriteLockGuard(const WriteLockGuard&) = delete;
    WriteLockGuard& operator=(const WriteLockGuard&) = delete;

private:
    ReadWriteLock& lock_;
};
