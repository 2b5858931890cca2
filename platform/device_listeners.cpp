#include "platform/device_listeners.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <deque>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include <unistd.h>

#include "platform/file.h"

namespace plat {
namespace {

enum class Kind { Key, Card, Power, Bluetooth, Resume };

struct Entry {
    Kind kind;
    void* listener;
};

struct Note {
    Kind kind = Kind::Key;
    eHardwareKey key = HK_NONE;
    PowerState power;
    void* target = nullptr; // one listener only, else every listener of the kind
};

// The longest wait of the device thread before it looks at the sources again.
constexpr std::chrono::milliseconds kPollInterval{500};
// Suspended time that counts as a resume, in milliseconds (the clocks drift apart a little anyway).
constexpr int64_t kResumeJump = 1000;

int64_t ClockMilliseconds(clockid_t id)
{
    timespec ts{};
    clock_gettime(id, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Time spent suspended since boot.
int64_t SuspendedMilliseconds()
{
    return ClockMilliseconds(CLOCK_BOOTTIME) - ClockMilliseconds(CLOCK_MONOTONIC);
}

bool DeviceRootAccessible()
{
    std::error_code ec;
    const std::filesystem::path root = GetDeviceRoot();
    return std::filesystem::is_directory(root, ec) && access(root.c_str(), R_OK | W_OK | X_OK) == 0;
}

std::string ReadWord(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::string word;
    in >> word;
    return word;
}

class DeviceThread {
public:
    bool Connect(Kind kind, void* listener)
    {
        if (!listener)
            return false;
        PowerState power;
        if (kind == Kind::Power)
            power = ReadPowerState();
        std::unique_lock lock(lock_);
        // A thread told to end from inside its last callback is reaped first, without the lock it
        // needs to end, so that two device threads never deliver at once.
        while (!running_ && thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) {
            std::thread ending = std::move(thread_);
            lock.unlock();
            ending.join();
            lock.lock();
        }
        if (Find(kind, listener) != listeners_.end())
            return false;
        listeners_.push_back(Entry{kind, listener});
        if (kind == Kind::Power) {
            // A new power listener learns the state at once, not at the next change.
            queue_.push_back(Note{Kind::Power, HK_NONE, power, listener});
            lastPower_ = power;
        }
        if (!running_) {
            running_ = true;
            ++generation_;
            rootAccessible_ = DeviceRootAccessible();
            suspended_ = SuspendedMilliseconds();
            if (thread_.joinable())
                adopt_ = true; // connected from inside that thread's last callback: it runs on
            else
                thread_ = std::thread([this, generation = generation_] { Run(generation); });
        }
        changed_.notify_all();
        return true;
    }

    bool Disconnect(Kind kind, void* listener)
    {
        std::unique_lock lock(lock_);
        const auto it = Find(kind, listener);
        if (it == listeners_.end())
            return false;
        listeners_.erase(it);
        std::erase_if(queue_, [&](const Note& n) { return n.target == listener && n.kind == kind; });
        const bool onDeviceThread = std::this_thread::get_id() == deviceThreadId_;
        if (!onDeviceThread) {
            changed_.wait(lock, [&] { return !(inCallback_ == listener && callbackKind_ == kind); });
        }
        if (listeners_.empty() && running_) {
            // The last listener: the thread ends; joined here unless this is that thread.
            running_ = false;
            ++generation_;
            queue_.clear();
            changed_.notify_all();
            if (!onDeviceThread) {
                std::thread ending = std::move(thread_);
                lock.unlock();
                ending.join();
            }
        }
        return true;
    }

    bool SetMap(const std::map<unsigned long, eHardwareKey>& map)
    {
        std::map<unsigned long, eHardwareKey> installed;
        for (const auto& [code, function] : map) {
            if (function >= HK_UP && function <= HK_SCREENLOCK_OFF)
                installed.emplace(code, function);
        }
        const bool whole = installed.size() == map.size();
        std::lock_guard lock(lock_);
        keyMap_ = std::move(installed);
        return whole;
    }

    std::map<unsigned long, eHardwareKey> Map()
    {
        std::lock_guard lock(lock_);
        return keyMap_;
    }

    bool OfferKey(uint32_t code)
    {
        std::lock_guard lock(lock_);
        const auto it = keyMap_.find(code);
        if (it == keyMap_.end())
            return false;
        Post(Note{Kind::Key, it->second, {}, nullptr});
        return true;
    }

    bool KeysPending()
    {
        std::lock_guard lock(lock_);
        return (inCallback_ && callbackKind_ == Kind::Key) ||
               std::any_of(queue_.begin(), queue_.end(), [](const Note& n) { return n.kind == Kind::Key; });
    }

private:
    std::vector<Entry>::iterator Find(Kind kind, void* listener)
    {
        return std::find_if(listeners_.begin(), listeners_.end(),
                            [&](const Entry& e) { return e.kind == kind && e.listener == listener; });
    }

    bool HasListener(Kind kind) const
    {
        return std::any_of(listeners_.begin(), listeners_.end(), [&](const Entry& e) { return e.kind == kind; });
    }

    // Under the lock. Nobody to hear it: nothing to queue.
    void Post(const Note& note)
    {
        if (!HasListener(note.kind))
            return;
        queue_.push_back(note);
        changed_.notify_all();
    }

    static void Call(const Note& note, void* listener)
    {
        switch (note.kind) {
        case Kind::Key:
            static_cast<IHardwareKeyListener*>(listener)->OnHardwareKey(note.key);
            break;
        case Kind::Card:
            static_cast<ICardListener*>(listener)->OnCardEvent();
            break;
        case Kind::Power:
            static_cast<IPMPowerListener*>(listener)->OnPowerState(note.power);
            break;
        case Kind::Bluetooth:
            static_cast<IVTBluetoothListener*>(listener)->OnBluetoothState(0);
            break;
        case Kind::Resume:
            static_cast<IResumeDeviceListener*>(listener)->OnResumeDevice();
            break;
        }
    }

    // Looks at the sources that have listeners; under the lock, released around the reads.
    void Poll(std::unique_lock<std::mutex>& lock)
    {
        const bool power = HasListener(Kind::Power), card = HasListener(Kind::Card);
        lock.unlock();
        const PowerState state = power ? ReadPowerState() : PowerState{};
        const bool accessible = card ? DeviceRootAccessible() : true;
        const int64_t suspended = SuspendedMilliseconds();
        lock.lock();
        if (power && !(state == lastPower_)) {
            lastPower_ = state;
            Post(Note{Kind::Power, HK_NONE, state, nullptr});
        }
        if (card && rootAccessible_ && !accessible)
            Post(Note{Kind::Card, HK_NONE, {}, nullptr});
        if (card)
            rootAccessible_ = accessible;
        if (suspended - suspended_ >= kResumeJump)
            Post(Note{Kind::Resume, HK_NONE, {}, nullptr});
        suspended_ = suspended;
    }

    void Run(uint64_t generation)
    {
        std::unique_lock lock(lock_);
        deviceThreadId_ = std::this_thread::get_id();
        auto alive = [&] {
            if (adopt_) {
                generation = generation_;
                adopt_ = false;
            }
            return generation_ == generation;
        };
        while (alive()) {
            if (queue_.empty()) {
                const bool woken = changed_.wait_for(lock, kPollInterval, [&] { return !alive() || !queue_.empty(); });
                if (!alive())
                    break;
                if (!woken) {
                    Poll(lock);
                    continue;
                }
            }
            const Note note = queue_.front();
            queue_.pop_front();
            // Those connected now, in their order; each is asked again just before its call,
            // since an earlier callback may disconnect a later listener.
            std::vector<void*> targets;
            for (const Entry& e : listeners_) {
                if (e.kind == note.kind && (!note.target || note.target == e.listener))
                    targets.push_back(e.listener);
            }
            for (void* listener : targets) {
                if (!alive() || Find(note.kind, listener) == listeners_.end())
                    continue;
                inCallback_ = listener;
                callbackKind_ = note.kind;
                lock.unlock();
                Call(note, listener);
                lock.lock();
                inCallback_ = nullptr;
                changed_.notify_all();
            }
        }
        if (deviceThreadId_ == std::this_thread::get_id())
            deviceThreadId_ = std::thread::id();
    }

    std::mutex lock_;
    std::condition_variable changed_; // the queue, the listeners or the callback changed
    // All guarded by lock_.
    std::vector<Entry> listeners_; // in the order they connected
    std::deque<Note> queue_;
    std::map<unsigned long, eHardwareKey> keyMap_;
    void* inCallback_ = nullptr; // the listener being called
    Kind callbackKind_ = Kind::Key;
    bool running_ = false;
    uint64_t generation_ = 0; // a thread runs while it holds the current one
    bool adopt_ = false;      // the running thread takes the current generation as its own
    std::thread thread_;
    std::thread::id deviceThreadId_;
    PowerState lastPower_;
    bool rootAccessible_ = true;
    int64_t suspended_ = 0;
};

DeviceThread& Device()
{
    // Never destroyed: a listener may still be connected while the process ends.
    static DeviceThread* const device = new DeviceThread;
    return *device;
}

std::mutex g_powerLock;
std::filesystem::path g_powerFolder = "/sys/class/power_supply"; // guarded by g_powerLock

} // namespace

bool Connect(IHardwareKeyListener* listener)
{
    return Device().Connect(Kind::Key, listener);
}
bool Connect(ICardListener* listener)
{
    return Device().Connect(Kind::Card, listener);
}
bool Connect(IPMPowerListener* listener)
{
    return Device().Connect(Kind::Power, listener);
}
bool Connect(IVTBluetoothListener* listener)
{
    return Device().Connect(Kind::Bluetooth, listener);
}
bool Connect(IResumeDeviceListener* listener)
{
    return Device().Connect(Kind::Resume, listener);
}
bool Disconnect(IHardwareKeyListener* listener)
{
    return Device().Disconnect(Kind::Key, listener);
}
bool Disconnect(ICardListener* listener)
{
    return Device().Disconnect(Kind::Card, listener);
}
bool Disconnect(IPMPowerListener* listener)
{
    return Device().Disconnect(Kind::Power, listener);
}
bool Disconnect(IVTBluetoothListener* listener)
{
    return Device().Disconnect(Kind::Bluetooth, listener);
}
bool Disconnect(IResumeDeviceListener* listener)
{
    return Device().Disconnect(Kind::Resume, listener);
}

bool SetHardwareKeyMap(const std::map<unsigned long, eHardwareKey>& map)
{
    return Device().SetMap(map);
}
std::map<unsigned long, eHardwareKey> GetHardwareKeyMap()
{
    return Device().Map();
}
bool OfferHostKey(uint32_t hostCode)
{
    return Device().OfferKey(hostCode);
}

bool HardwareKeysPending()
{
    return Device().KeysPending();
}

void SetPowerSupplyFolder(const std::filesystem::path& folder)
{
    std::lock_guard lock(g_powerLock);
    g_powerFolder = folder;
}

std::filesystem::path GetPowerSupplyFolder()
{
    std::lock_guard lock(g_powerLock);
    return g_powerFolder;
}

PowerState ReadPowerState()
{
    std::vector<std::filesystem::path> supplies;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(GetPowerSupplyFolder(), ec), end; !ec && it != end; it.increment(ec))
        supplies.push_back(it->path());
    std::sort(supplies.begin(), supplies.end());
    bool battery = false, external = false;
    uint32_t level = 100;
    for (const std::filesystem::path& supply : supplies) {
        if (ReadWord(supply / "type") == "Battery") {
            if (battery || ReadWord(supply / "present") == "0")
                continue;
            battery = true;
            const std::string capacity = ReadWord(supply / "capacity");
            if (!capacity.empty() && capacity.size() <= 3 &&
                std::all_of(capacity.begin(), capacity.end(), [](char c) { return c >= '0' && c <= '9'; }))
                level = std::min<uint32_t>(static_cast<uint32_t>(std::stoul(capacity)), 100);
            if (ReadWord(supply / "status") == "Charging")
                external = true;
        } else if (ReadWord(supply / "online") == "1") {
            external = true;
        }
    }
    if (!battery)
        return PowerState{100, 1};
    return PowerState{level, external ? 1u : 0u};
}

} // namespace plat
