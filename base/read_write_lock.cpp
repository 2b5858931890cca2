#include "base/read_write_lock.h"

#include "platform/clock.h"
#include "platform/thread.h"

ReadWriteLock::ReadWriteLock() : freeEvent_(plat::Event::Create(true, true)) {}

ReadWriteLock::~ReadWriteLock() = default;

void ReadWriteLock::Enter()
{
    guard_.Enter();
    ++busy_;
}

void ReadWriteLock::Leave()
{
    --busy_;
    guard_.Leave();
}

bool ReadWriteLock::WaitFree(int32_t timeoutMs, uint64_t startMs)
{
    uint32_t wait = plat::kInfinite;
    if (timeoutMs >= 0) {
        const uint64_t elapsed = plat::GetTickCount64() - startMs;
        wait = elapsed >= static_cast<uint64_t>(timeoutMs) ? 0 : static_cast<uint32_t>(timeoutMs - elapsed);
    }
    return plat::WaitForObject(freeEvent_.get(), wait) == plat::kWaitObject0;
}

int ReadWriteLock::LockRead(int32_t timeoutMs)
{
    const uint64_t start = plat::GetTickCount64();
    const uint32_t self = plat::CurrentThreadId();
    Enter();
    ++readers_;
    // A waiting reader keeps its count, so writers arriving meanwhile cannot take the lock.
    while (writers_ != 0 && owner_ != self) {
        Leave();
        if (!WaitFree(timeoutMs, start)) {
            Enter();
            --readers_;
            Leave();
            return 0;
        }
        Enter();
    }
    freeEvent_->Reset();
    Leave();
    return 1;
}

void ReadWriteLock::UnlockRead()
{
    Enter();
    // The write owner's own last read leaves the lock held: signalling then would only make
    // every waiter spin on a set event until the owner lets go.
    if (readers_ > 0 && --readers_ == 0 && writers_ == 0)
        freeEvent_->Set();
    Leave();
}

int ReadWriteLock::LockWrite(int32_t timeoutMs)
{
    const uint64_t start = plat::GetTickCount64();
    const uint32_t self = plat::CurrentThreadId();
    Enter();
    if (writers_ != 0 && owner_ == self) {
        ++writers_;
        Leave();
        return 1;
    }
    while (readers_ + writers_ != 0) {
        Leave();
        if (!WaitFree(timeoutMs, start))
            return 0;
        Enter();
    }
    ++writers_;
    owner_ = self;
    freeEvent_->Reset();
    Leave();
    return 1;
}

void ReadWriteLock::UnlockWrite()
{
    Enter();
    if (writers_ > 0 && --writers_ == 0) {
        owner_ = 0xFFFFFFFFu;
        freeEvent_->Set();
    }
    Leave();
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
