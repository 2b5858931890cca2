/*
 * Lets a test feed the GPS manager and see what it did. The test fills the public members of the
 * context and the core, and the manager's calls then return those objects. Tuner calls and events
 * are collected under mutexes, because they can arrive on other threads while the test thread
 * polls.
 */
#pragma once
// What the GPS manager reaches of the core in its tests: a component context over one
// positioning system (whose position list stands for the onboard server's), a core with the
// navigation library's ini path and a TMC manager that records the tuner calls, and a
// recorder of the manager's events.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "base/listener_list.h"
#include "base/service_slot.h"
#include "base/services/navilib_core.h"
#include "base/tests/fake_component_context.h"
#include "base/tests/wait_until.h"
#include "platform/clock.h"
#include "positioning/gps_manager.h"
#include "positioning/positioning_system.h"

class GpsTestContext : public FakeComponentContext {
public:
    GpsTestContext() : FakeComponentContext(true) {}
    void GetRetrievalEngine(six::IntfPtr<IRetrievalEngine>& out) override { out = engine; }
    void GetTunerDataConnection(bool create, six::IntfPtr<IDataConnection>& out) override
    {
        // Latches: once a caller has asked for creation, a later call without it does not clear
        // the flag.
        tunerCreated = tunerCreated || create;
        out = tunerConnection;
    }
    void GetPositioningSystem(six::RefCntPtr<PositioningSystem>& out) override { out = positioning; }
    // Points into the positioning object, so it is valid no longer than that object lives; without
    // one there is no list.
    ListenerSlot* GetServerPositionList() override { return positioning ? &positioning->PositionListeners() : nullptr; }

    bool tunerCreated = false;
    six::IntfPtr<IRetrievalEngine> engine;
    PositioningSystemPtr positioning;
    six::IntfPtr<IDataConnection> tunerConnection;
};

// A combined receiver that sends nothing.
class SilentConnection : public IDataConnection {
public:
    int32_t Read(uint8_t*, int32_t) override
    {
        // Keeps a reading loop from spinning, since each read returns at once with 0 bytes
        // otherwise.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return 0;
    }
};

// The mutex guards the counter and the list. Setting openResult to false lets a test see how the
// manager handles a tuner that does not open.
class RecordingTmc : public ITmcManager {
public:
    struct Open {
        uint16_t port;
        bool log;
        std::wstring prefix;
    };
    int32_t ControlTuner(int32_t, int32_t, int32_t) override { return 0; }
    void ReinitTuner() override
    {
        std::lock_guard lock(mutex);
        ++reinits;
    }
    bool OpenTuner(uint16_t port, bool log, const wchar_t* prefix) override
    {
        std::lock_guard lock(mutex);
        // The prefix is copied into a string because the pointer need not outlive the call; null
        // is recorded as empty text.
        opens.push_back({port, log, prefix ? prefix : L""});
        return openResult;
    }
    std::mutex mutex;
    int reinits = 0;
    std::vector<Open> opens;
    bool openResult = true;
};

class GpsTestCore : public INaviLibCore {
public:
    std::shared_ptr<IAppFunctionality> GetAppFunctionality() override { return nullptr; }
    std::shared_ptr<ITmcManager> GetTMCManager(bool) override { return tmc; }
    std::shared_ptr<IMapControl> GetMapControl(bool) override { return nullptr; }
    std::shared_ptr<IMapFunctionality> GetMapFunctionality() override { return nullptr; }
    std::wstring GetNaviLibIniPath() override { return iniPath; }

    std::shared_ptr<RecordingTmc> tmc = std::make_shared<RecordingTmc>();
    std::wstring iniPath = L"\\Program\\NaviLib.ini";
};

// The position objects and simulation states the manager hands out.
class GpsEventRecorder : public ListenerTarget {
public:
    explicit GpsEventRecorder(Positioning::IGPSManager& manager)
    {
        ConnectListener(manager.positionListeners, this, &GpsEventRecorder::OnPosition);
        ConnectListener(manager.simulationStateListeners, this, &GpsEventRecorder::OnState);
    }
    // Disconnects before the mutex and the lists are destroyed, so no event reaches them
    // afterwards.
    ~GpsEventRecorder() { DisconnectAll(); }

    void OnPosition(six::IntfPtr<IGPSPosition> position)
    {
        std::lock_guard lock(mutex_);
        positions_.push_back(position);
    }
    void OnState(const int32_t* state)
    {
        // The state is copied at once; the pointer is not kept.
        std::lock_guard lock(mutex_);
        states_.push_back(*state);
    }
    // Returns a copy, so a test can walk through it while further positions arrive.
    std::vector<six::IntfPtr<IGPSPosition>> Positions() const
    {
        std::lock_guard lock(mutex_);
        return positions_;
    }
    std::vector<int32_t> States() const
    {
        std::lock_guard lock(mutex_);
        return states_;
    }
    size_t CountOfClass(int32_t fixClass) const
    {
        size_t n = 0;
        // Positions() takes the lock itself. Holding it here as well would block for good, as
        // std::mutex is not recursive. Null positions count as no match.
        for (const auto& p : Positions())
            n += p && p->GetFixClass() == fixClass;
        return n;
    }
    // Lets a test look at just the events that follow a certain step.
    void Clear()
    {
        std::lock_guard lock(mutex_);
        positions_.clear();
        states_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<six::IntfPtr<IGPSPosition>> positions_;
    std::vector<int32_t> states_;
};
