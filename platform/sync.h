#pragma once
// Synchronisation objects with the device's semantics: events (auto and manual reset),
// counting semaphores (named events and semaphores are shared by name inside the process), threads as waitable
// objects, waits on one or any of several objects with a time-out, re-entrant critical
// sections, interlocked counters and a thread-local slot.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace plat {

constexpr uint32_t kInfinite = 0xFFFFFFFFu; // wait without time-out
constexpr uint32_t kWaitObject0 = 0;        // + index of the signalled object
constexpr uint32_t kWaitTimeout = 258;
constexpr uint32_t kWaitFailed = 0xFFFFFFFFu;
constexpr size_t kMaximumWaitObjects = 64; // more objects in one wait fail

// Base of everything a thread can wait on. State changes happen under one process-wide
// wait lock, so waiting on several objects at once takes exactly one of them; a change
// wakes only the threads waiting on the object that changed.
class WaitObject {
public:
    virtual ~WaitObject() = default;
    WaitObject(const WaitObject&) = delete;
    WaitObject& operator=(const WaitObject&) = delete;
    // Threads inside a wait on this object now. Once a test sees its thread counted here, that
    // thread is blocked (or about to see a signal), with no guess at how long it takes to get there.
    uint32_t WaiterCount() const;

protected:
    WaitObject() = default;
    friend uint32_t WaitForObjects(std::span<WaitObject* const>, uint32_t);
    // Both called with the wait lock held.
    virtual bool IsSignalledLocked() const = 0;
    virtual void ConsumeLocked() {} // auto-reset events and semaphores take their signal here
    // A waiter registers for its whole wait and passes the token back; objects whose
    // signal depends on who was already waiting (a pulsed event) override these.
    virtual uint64_t EnterWaitLocked() { return 0; }
    virtual bool IsSignalledForLocked(uint64_t /*token*/) const { return IsSignalledLocked(); }
    virtual void ConsumeForLocked(uint64_t /*token*/) { ConsumeLocked(); }
    virtual void LeaveWaitLocked(uint64_t /*token*/) {}
    static std::unique_lock<std::mutex> LockWaits();
    // Wakes the threads waiting on this object; callers change its state under the lock first.
    void WakeWaitersLocked();

private:
    // One per thread inside a wait on this object; guarded by the wait lock.
    std::vector<std::condition_variable*> sleepers_;
};

using WaitHandle = std::shared_ptr<WaitObject>;

// kWaitObject0, kWaitTimeout, or kWaitFailed for a null object.
uint32_t WaitForObject(WaitObject* object, uint32_t milliseconds);
// kWaitObject0 + index of the first signalled object in order, kWaitTimeout, or kWaitFailed
// for an empty list or a null entry.
uint32_t WaitForObjects(std::span<WaitObject* const> objects, uint32_t milliseconds);

class Event final : public WaitObject {
public:
    static std::shared_ptr<Event> Create(bool manualReset, bool initiallySignalled);
    // Creates the named event or opens the one of that name that still exists in this process
    // (its reset mode and state are kept; the arguments are then ignored). Names are
    // case-sensitive; an empty name gives an unnamed event.
    static std::shared_ptr<Event> CreateNamed(const std::wstring& name, bool manualReset, bool initiallySignalled);
    void Set();
    void Reset();
    // Manual reset: releases the current waiters and resets. Auto reset: releases one.
    void Pulse();
    bool IsSet() const;

    Event(bool manualReset, bool initiallySignalled);

private:
    bool IsSignalledLocked() const override;
    void ConsumeLocked() override;
    uint64_t EnterWaitLocked() override;
    bool IsSignalledForLocked(uint64_t token) const override;
    void ConsumeForLocked(uint64_t token) override;
    void LeaveWaitLocked(uint64_t token) override;
    const bool manualReset_;
    // All guarded by the wait lock.
    bool signalled_;
    uint32_t waiters_ = 0;
    uint64_t pulseGeneration_ = 0; // a manual set or pulse releases waiters that came before it
    bool pulsePending_ = false;    // an auto pulse releases one current waiter
};

class Semaphore final : public WaitObject {
public:
    // Unnamed semaphore; nullptr when the counts are invalid (max <= 0, initial outside 0..max).
    static std::shared_ptr<Semaphore> Create(int32_t initialCount, int32_t maximumCount);
    // Creates the named semaphore or opens the one of that name that still exists in this
    // process (its counts are kept; the arguments are then ignored). Names are case-sensitive.
    static std::shared_ptr<Semaphore> CreateNamed(const std::wstring& name, int32_t initialCount, int32_t maximumCount);
    // False when the count would exceed the maximum (nothing changes then).
    bool Release(int32_t count = 1, int32_t* previousCount = nullptr);
    int32_t Count() const;

    Semaphore(int32_t initialCount, int32_t maximumCount);

private:
    bool IsSignalledLocked() const override;
    void ConsumeLocked() override;
    const int32_t maximum_;
    int32_t count_; // guarded by the wait lock
};

// Re-entrant mutual exclusion, as the device's critical section.
class CriticalSection {
public:
    void Enter() { mutex_.lock(); }
    bool TryEnter() { return mutex_.try_lock(); }
    void Leave() { mutex_.unlock(); }
    // std lock compatibility
    void lock() { Enter(); }
    bool try_lock() { return TryEnter(); }
    void unlock() { Leave(); }

private:
    std::recursive_mutex mutex_;
};

// Interlocked operations: return the new value, as the device's do.
inline int32_t InterlockedIncrement(std::atomic<int32_t>& value)
{
    return ++value;
}
inline int32_t InterlockedDecrement(std::atomic<int32_t>& value)
{
    return --value;
}
inline int32_t InterlockedExchange(std::atomic<int32_t>& value, int32_t v)
{
    return value.exchange(v);
}

// One pointer-sized value per thread; a new thread starts with nullptr.
// Nothing is freed when a thread ends: the owner of the value decides.
class ThreadLocalSlot {
public:
    ThreadLocalSlot();
    ~ThreadLocalSlot();
    ThreadLocalSlot(const ThreadLocalSlot&) = delete;
    ThreadLocalSlot& operator=(const ThreadLocalSlot&) = delete;
    void* Get() const;
    void Set(void* value);

private:
    unsigned key_ = 0;
    bool valid_ = false; // false when the system had no key left: Get gives nullptr, Set does nothing
};

} // namespace plat
