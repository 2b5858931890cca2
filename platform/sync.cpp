#include "platform/sync.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <map>
#include <pthread.h>

namespace plat {
namespace {

// One lock for every wait in the process. Never destroyed, so that threads still running at
// exit can signal and wait safely.
std::mutex& WaitLock()
{
    static std::mutex* const lock = new std::mutex;
    return *lock;
}

template <class Object> struct NamedObjects {
    std::mutex mutex;
    std::map<std::wstring, std::weak_ptr<Object>> byName;

    // The living object of the name, or the one `create` makes (registered when not null).
    template <class Create> std::shared_ptr<Object> Get(const std::wstring& name, Create create)
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto found = byName.find(name);
        if (found != byName.end()) {
            if (auto existing = found->second.lock())
                return existing;
            byName.erase(found);
        }
        std::shared_ptr<Object> created = create();
        if (!created)
            return nullptr;
        // Entries of objects that are gone are dropped here, so the table stays small.
        for (auto it = byName.begin(); it != byName.end();)
            it = it->second.expired() ? byName.erase(it) : std::next(it);
        byName.emplace(name, created);
        return created;
    }
};

template <class Object> NamedObjects<Object>& Named()
{
    static NamedObjects<Object>* const names = new NamedObjects<Object>;
    return *names;
}

bool ValidCounts(int32_t initialCount, int32_t maximumCount)
{
    return maximumCount > 0 && initialCount >= 0 && initialCount <= maximumCount;
}

} // namespace

std::unique_lock<std::mutex> WaitObject::LockWaits()
{
    return std::unique_lock<std::mutex>(WaitLock());
}

void WaitObject::WakeWaitersLocked()
{
    // Each sleeper is one thread's own condition: notified under the lock, it cannot have
    // left its wait (and destroyed the condition) before the call.
    for (std::condition_variable* sleeper : sleepers_)
        sleeper->notify_one();
}

uint32_t WaitObject::WaiterCount() const
{
    auto lock = LockWaits();
    return static_cast<uint32_t>(sleepers_.size());
}

uint32_t WaitForObject(WaitObject* object, uint32_t milliseconds)
{
    WaitObject* const list[1] = {object};
    return WaitForObjects(list, milliseconds);
}

uint32_t WaitForObjects(std::span<WaitObject* const> objects, uint32_t milliseconds)
{
    if (objects.empty() || objects.size() > kMaximumWaitObjects)
        return kWaitFailed;
    for (WaitObject* object : objects) {
        if (!object)
            return kWaitFailed;
    }
    // Time-outs run on the real clock: a test's replacement clock must not stall a wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    std::array<uint64_t, kMaximumWaitObjects> tokens{};
    std::condition_variable wake; // this wait's own: only its objects notify it
    std::unique_lock<std::mutex> lock = WaitObject::LockWaits();
    for (size_t i = 0; i < objects.size(); ++i) {
        tokens[i] = objects[i]->EnterWaitLocked();
        objects[i]->sleepers_.push_back(&wake);
    }

    uint32_t result = kWaitTimeout;
    for (;;) {
        bool found = false;
        for (size_t i = 0; i < objects.size(); ++i) {
            if (objects[i]->IsSignalledForLocked(tokens[i])) {
                objects[i]->ConsumeForLocked(tokens[i]);
                result = kWaitObject0 + static_cast<uint32_t>(i);
                found = true;
                break;
            }
        }
        if (found || milliseconds == 0)
            break;
        if (milliseconds == kInfinite) {
            wake.wait(lock);
        } else if (std::chrono::steady_clock::now() >= deadline) {
            break;
        } else {
            wake.wait_until(lock, deadline);
        }
    }
    for (size_t i = 0; i < objects.size(); ++i) {
        objects[i]->LeaveWaitLocked(tokens[i]);
        // An object listed twice holds this wait twice: one entry goes per listing.
        auto& sleepers = objects[i]->sleepers_;
        sleepers.erase(std::find(sleepers.begin(), sleepers.end(), &wake));
    }
    return result;
}

// --- Event ---

Event::Event(bool manualReset, bool initiallySignalled) : manualReset_(manualReset), signalled_(initiallySignalled) {}

std::shared_ptr<Event> Event::Create(bool manualReset, bool initiallySignalled)
{
    return std::make_shared<Event>(manualReset, initiallySignalled);
}

std::shared_ptr<Event> Event::CreateNamed(const std::wstring& name, bool manualReset, bool initiallySignalled)
{
    if (name.empty())
        return Create(manualReset, initiallySignalled);
    return Named<Event>().Get(name, [&] { return Create(manualReset, initiallySignalled); });
}

void Event::Set()
{
    auto lock = LockWaits();
    signalled_ = true;
    // Setting a manual-reset event releases every thread waiting at that moment, even
    // when it is reset again before they run (as on the device): lock algorithms rely on it.
    if (manualReset_)
        ++pulseGeneration_;
    WakeWaitersLocked();
}

void Event::Reset()
{
    auto lock = LockWaits();
    signalled_ = false;
    pulsePending_ = false;
}

void Event::Pulse()
{
    auto lock = LockWaits();
    signalled_ = false;
    if (manualReset_)
        ++pulseGeneration_;
    else if (waiters_ > 0)
        pulsePending_ = true;
    WakeWaitersLocked();
}

bool Event::IsSet() const
{
    auto lock = LockWaits();
    return signalled_;
}

bool Event::IsSignalledLocked() const
{
    return signalled_;
}

void Event::ConsumeLocked()
{
    if (!manualReset_)
        signalled_ = false;
}

uint64_t Event::EnterWaitLocked()
{
    ++waiters_;
    return pulseGeneration_;
}

bool Event::IsSignalledForLocked(uint64_t token) const
{
    if (signalled_)
        return true;
    return manualReset_ ? token != pulseGeneration_ : pulsePending_;
}

void Event::ConsumeForLocked(uint64_t /*token*/)
{
    if (manualReset_)
        return;
    if (signalled_)
        signalled_ = false;
    else
        pulsePending_ = false;
}

void Event::LeaveWaitLocked(uint64_t /*token*/)
{
    --waiters_;
    // A pulse nobody took (its waiter was released by another object) does not linger.
    if (waiters_ == 0)
        pulsePending_ = false;
}

// --- Semaphore ---

Semaphore::Semaphore(int32_t initialCount, int32_t maximumCount) : maximum_(maximumCount), count_(initialCount) {}

std::shared_ptr<Semaphore> Semaphore::Create(int32_t initialCount, int32_t maximumCount)
{
    if (!ValidCounts(initialCount, maximumCount))
        return nullptr;
    return std::make_shared<Semaphore>(initialCount, maximumCount);
}

std::shared_ptr<Semaphore> Semaphore::CreateNamed(const std::wstring& name, int32_t initialCount, int32_t maximumCount)
{
    if (name.empty())
        return Create(initialCount, maximumCount);
    return Named<Semaphore>().Get(name, [&] { return Create(initialCount, maximumCount); });
}

bool Semaphore::Release(int32_t count, int32_t* previousCount)
{
    if (count <= 0)
        return false;
    auto lock = LockWaits();
    if (static_cast<int64_t>(count_) + count > maximum_)
        return false;
    if (previousCount)
        *previousCount = count_;
    count_ += count;
    WakeWaitersLocked();
    return true;
}

int32_t Semaphore::Count() const
{
    auto lock = LockWaits();
    return count_;
}

bool Semaphore::IsSignalledLocked() const
{
    return count_ > 0;
}

void Semaphore::ConsumeLocked()
{
    --count_;
}

// --- ThreadLocalSlot ---

static_assert(sizeof(pthread_key_t) <= sizeof(unsigned), "pthread key does not fit the slot");

ThreadLocalSlot::ThreadLocalSlot()
{
    pthread_key_t key{};
    if (pthread_key_create(&key, nullptr) == 0) {
        key_ = static_cast<unsigned>(key);
        valid_ = true;
    }
}

ThreadLocalSlot::~ThreadLocalSlot()
{
    if (valid_)
        pthread_key_delete(static_cast<pthread_key_t>(key_));
}

void* ThreadLocalSlot::Get() const
{
    return valid_ ? pthread_getspecific(static_cast<pthread_key_t>(key_)) : nullptr;
}

void ThreadLocalSlot::Set(void* value)
{
    if (valid_)
        pthread_setspecific(static_cast<pthread_key_t>(key_), value);
}

} // namespace plat
