#pragma once
// The navigation library's GPS component. It starts and stops the receiver connection and the
// route simulation by configuring the onboard server's positioning system, detects the
// receiver's port, keeps the latest position as a position object with its fix class and the
// road gradient, and hands every new one to its listeners.
//
// Control calls (start, simulation, suspend, detection) are serialised by the control lock;
// the manager lock guards only the current position object. Positions arrive on the
// positioning system's thread: a position listener must not make control calls, since a stop
// waits for that thread.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/basic_comp.h"
#include "base/listener_list.h"
#include "base/ref_cnt_ptr.h"
#include "base/services/speech_services.h"
#include "platform/sync.h"
#include "positioning/gps_ports.h"
#include "positioning/gps_position.h"
#include "routing/position_info.h"

class PositioningSystem;
class ITmcManager;

enum GpsConnectionType : int32_t {
    kGpsConnectionNone = -1,
    kGpsConnectionSerial = 0,
    kGpsConnectionTuner = 1,     // one combined GPS and TMC receiver on the GPS port
    kGpsConnectionSerialTmc = 2, // GPS on a serial port, TMC on its own port
    kGpsConnectionDriverTmc = 3, // GPS through the GPS driver, TMC on its own port
};

enum SimulationState : int32_t {
    kSimulationSettingUp = 0,
    kSimulationStarted = 1,
    kSimulationFailed = 2,
    kSimulationEnded = 3,
};

struct GpsPortSetting {
    GpsPortSetting() = default;
    // A null prefix gives "COM"; at most three characters are kept.
    GpsPortSetting(int32_t connectionType, uint16_t gpsPort, uint16_t tmcPort, uint16_t baudRate,
                   const wchar_t* prefix);
    void SetPrefix(const wchar_t* prefix);
    // The TMC port to open: 0 chooses 2 when the GPS is on port 1, else 1.
    uint16_t EffectiveTmcPort() const;
    bool operator==(const GpsPortSetting& other) const;

    int32_t connectionType = kGpsConnectionNone;
    uint16_t gpsPort = 1;
    uint16_t tmcPort = 0;
    uint16_t baudRate = 4800;
    wchar_t portPrefix[4] = {L'C', L'O', L'M', 0};
};

// The speech output's narrow view of the same name (the GPS state) lies in base; this one
// extends it in a namespace of its own, so the two never meet as one name.
namespace Positioning {

class IGPSManager : public ::IGPSManager {
public:
    IGPSManager();
    ~IGPSManager() override;

    virtual six::IntfPtr<IGPSPosition> GetPosition() = 0;
    virtual void Start(const GpsPortSetting& setting) = 0;
    // port 65535: build the candidates; prefix may be null.
    virtual bool DetectReceiver(GpsPortSetting& out, int32_t connectionType, GpsDetectionListener* listener,
                                bool bluetooth, uint16_t port, const wchar_t* prefix) = 0;
    virtual const GpsPortSetting* GetPortSetting() = 0;
    virtual bool IsSimulating() = 0;
    virtual bool StartSimulation(const std::wstring& path) = 0;
    virtual bool SetActive(bool active) = 0;
    virtual bool IsRunning() = 0;
    virtual bool StopSimulation() = 0;
    virtual void SetSimulationSpeed(float speed) = 0;
    virtual float GetSimulationSpeed() = 0;
    virtual void SetSimulationPosition(int32_t position) = 0;
    virtual int32_t GetSimulationPosition() = 0;
    virtual bool HasFix() = 0;
    virtual bool Suspend(bool suspend) = 0;
    virtual void Reserved() {}

    // Events: IntfPtr<IGPSPosition> (the new position object).
    ListenerSlot positionListeners;
    // Events: const int32_t* (a SimulationState).
    ListenerSlot simulationStateListeners;
};

} // namespace Positioning

class GPSManagerImpl : public Positioning::IGPSManager, public BasicComp, public ListenerTarget {
public:
    static constexpr const wchar_t* kRdsReplayPath = L"\\MY DOCUMENTS\\SIMULATE.RDS";

    explicit GPSManagerImpl(const six::IntfPtr<IComponentContext>& context);
    ~GPSManagerImpl() override;

    void GetGpsState(six::RefCntPtr<IGpsState>& out) override;
    six::IntfPtr<IGPSPosition> GetPosition() override;
    void Start(const GpsPortSetting& setting) override;
    bool DetectReceiver(GpsPortSetting& out, int32_t connectionType, GpsDetectionListener* listener, bool bluetooth,
                        uint16_t port, const wchar_t* prefix) override;
    const GpsPortSetting* GetPortSetting() override { return &setting_; }
    bool IsSimulating() override { return simulating_; }
    bool StartSimulation(const std::wstring& path) override;
    bool SetActive(bool active) override;
    bool IsRunning() override { return running_; }
    bool StopSimulation() override;
    void SetSimulationSpeed(float speed) override;
    float GetSimulationSpeed() override;
    void SetSimulationPosition(int32_t position) override;
    int32_t GetSimulationPosition() override;
    bool HasFix() override;
    bool Suspend(bool suspend) override;

    // Out is left alone when there is no position object.
    void GetCurrentPosition(PositionInfo& out);
    void ReleasePosition();
    // plat::kWaitObject0 when a valid fix came within the time, else plat::kWaitTimeout.
    // held: the replay stops after its first position until HoldSimulation(false).
    uint32_t StartSimulationAndWait(const std::wstring& path, uint32_t milliseconds, bool held = false);
    // Holds a replay after its next position, or lets it go on; a stop of the replay ends a hold.
    void HoldSimulation(bool hold);
    // Holds a replay once it comes to the point (longitude, latitude).
    void HoldSimulationAt(const GeoPoint& point);
    // Waits up to the time for a replay asked to hold to come to its hold; true when it is
    // held or no hold was asked for.
    bool WaitForSimulationHeld(uint32_t milliseconds);
    // The replay the settings start in place of a receiver (empty: none): StopSimulation of any
    // other replay starts it again rather than the receiver. A receiver started through Start
    // ends it.
    void SetConfiguredReplay(const std::wstring& path);
    void OnPosition(const PositionInfo* position);

    static int32_t ClassifyFix(const PositionInfo& position);
    // altitude in whole metres.
    void UpdateGradient(const GeoPoint& point, int32_t altitude);
    int32_t GetGradient() const { return gradient_; }
    const GpsPortKinds& GetPortKinds() const { return kinds_; }
    // The port numbers detection may open ("ProbePorts" of the GPS settings).
    const std::vector<int32_t>& GetProbePorts() const { return probePorts_; }

private:
    six::RefCntPtr<PositioningSystem> GetPositioning();
    bool StartReplay(const std::wstring& path, bool held);
    std::shared_ptr<ITmcManager> GetTmcManager();
    void ReinitTuner();
    bool OpenTuner(uint16_t port);
    // False when the positioning system reports a severe error.
    bool Check(const six::RefCntPtr<PositioningSystem>& positioning);
    void NotifySimulationState(int32_t state);
    void SetPositionObject(const GPSPositionPtr& position);
    void StartLogs(const six::RefCntPtr<PositioningSystem>& positioning, bool matched);
    void StartLocked(const GpsPortSetting& setting);
    bool SetActiveLocked(bool active);

    GPSPositionPtr position_;
    CountedMutex managerLock_;         // position_
    std::recursive_mutex controlLock_; // every control call
    GpsPortSetting setting_;
    // The setting and running flag before a simulation from a recorded RDS stream replaced them.
    GpsPortSetting settingBeforeRds_;
    bool rdsSimulation_ = false;
    // The demo file replayed now, and the replay that stands for the receiver (the start's
    // own, such as a parked car's loop): it comes back when another replay stops.
    std::wstring simulationFile_;
    std::wstring configuredReplay_;
    std::atomic<bool> simulating_{false};
    std::atomic<bool> running_{false};
    std::atomic<int32_t> gradient_{0};
    int32_t lastAltitude_ = 0;
    GeoPoint lastPoint_{0.0f, 0.0f};
    std::shared_ptr<plat::Event> fixEvent_;
    bool autoLog_ = false;
    bool matchedLog_ = false;
    GpsPortKinds kinds_;
    std::vector<int32_t> probePorts_;
    ListenerSlot* serverPositions_ = nullptr;
};

using GPSManagerPtr = six::RefCntPtr<GPSManagerImpl>;
