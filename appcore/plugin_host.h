#pragma once
// The plug-in host: starts the add-on module with the data folder, runs the thread that carries
// out the module's commands (a route plan from the current position and addresses, a target,
// the plan's calculation) and forwards navigation events to the module (position, the target
// of a started guidance, speech start and end, volume, language, the object at the centre).
// Without a module it does nothing.
//
// The command thread ends through Stop: the shutdown calls it after Disconnect, before the
// session state and the core go, which the thread reaches.
#include <atomic>
#include <cstdint>
#include <memory>

#include "base/listener_list.h"
#include "navilib/target.h"
#include "positioning/gps_position.h"

class CPluginMapObjects;
class CPluginModule;
class CNavWorkerThread;
class IRouteManager;

class CPluginHost : public ListenerTarget {
public:
    // How long Stop waits for the command thread, in milliseconds.
    static constexpr uint32_t kStopWaitMs = 2000;

    // Creates the host on the first call unless released; empty after Release or Stop.
    // Not locked: the first call happens on the interface thread during start-up.
    static std::shared_ptr<CPluginHost> Instance();
    // The host while there is one; never makes it (callers that only forward to a running host).
    static std::shared_ptr<CPluginHost> Existing();
    // No re-creation; drops the process-wide reference. The command thread leaves its loop
    // when its current wait returns.
    static void Release();
    // Releases the host and ends its command thread: QX_Exit_V01 lets a waiting command handler
    // return, then the thread is joined for at most waitMs. The module is unloaded only when
    // the thread ended; otherwise it stays loaded for the process's rest. True when it ended
    // (or there was none).
    static bool Stop(uint32_t waitMs = kStopWaitMs);

    CPluginHost();
    virtual ~CPluginHost();
    CPluginHost(const CPluginHost&) = delete;
    CPluginHost& operator=(const CPluginHost&) = delete;

    // Registers the map objects overlay and the position, guidance, speech and volume
    // handlers, in this order.
    void Connect();
    void Disconnect();
    void SetLanguage(int32_t id);
    // Reports the target at the map centre to the module; nothing without a position.
    void NotifyCentreObject(const TargetPtr& object);
    // The plug-in route plan the next plug-in commands build.
    std::shared_ptr<IRouteManager> GetRouteManager();
    bool HasModule() const { return module_ != nullptr; }
    // The map objects overlay; none without a module.
    CPluginMapObjects* GetMapObjects() { return overlay_.get(); }
    // Stop's work on this host: the released flag, QX_Exit_V01 once, the bounded join, and the
    // module's unload once the thread ended.
    bool StopCommands(uint32_t waitMs = kStopWaitMs);

    // The handlers; each runs on the notifying thread.
    void OnPosition(six::IntfPtr<IGPSPosition> position);
    void OnGuidance(bool running);
    void OnSpeaking(bool speaking);
    void OnVolume(int32_t volume);

    // What the command thread shares with the host; outlives the host when the thread does.
    struct Runner;

private:
    std::shared_ptr<CPluginModule> module_;
    std::shared_ptr<Runner> runner_;
    std::unique_ptr<CPluginMapObjects> overlay_;
    std::unique_ptr<CNavWorkerThread> thread_;
    // Kept for the module, never read.
    uint32_t initWords_[2] = {0, 0};
    bool exited_ = false; // QX_Exit_V01 was called
};
