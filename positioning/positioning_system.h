#pragma once
// The positioning component of the onboard server. It owns one GPS sensor at a time, runs the
// sensor's read loop on a sensor thread, hands the samples through a bounded queue to its
// positioning thread, which matches them to the roads in batches and notifies the position,
// status and sensor-state listeners, and writes the optional matched-position log.
//
// Locks: the matcher lock guards every call of the map matcher; listeners are notified
// without it, so a listener may take its own locks and ask for the position while another
// thread holding those locks asks too: the position is served from a snapshot taken at the
// end of each batch. Listeners run on the positioning thread.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "base/listener_list.h"
#include "base/ref_cnt_ptr.h"
#include "base/version_info.h"
#include "base/worker_thread.h"
#include "mapdata/retrieval_engine.h"
#include "platform/file.h"
#include "platform/sync.h"
#include "platform/thread.h"
#include "positioning/buffer_sensors.h"
#include "positioning/gps_driver_sensor.h"
#include "positioning/map_matcher.h"
#include "positioning/nmea_protocol.h"
#include "positioning/pos_config_manager.h"
#include "positioning/pos_config_record.h"
#include "positioning/sample_queue.h"
#include "positioning/serial_sensor.h"
#include "routing/route_planner.h"
#include "routing/route_result.h"

// Error codes (component kComponentPositioningSystem).
enum PositioningError : int32_t {
    kPosSysSuccess = 0,
    kPosSysNotTextBuffer = 2,
    kPosSysNoSensor = 3,
    kPosSysNoConfigManager = 4,
    kPosSysDefaultIniPath = 5,
    kPosSysThreadNotStarted = 7,
    kPosSysNoMatcher = 8,
    kPosSysMatcherNotCreated = 9,
    kPosSysSimulationNotCreated = 10,
    kPosSysTextBufferMissing = 11,
    kPosSysSerialNotCreated = 12,
    kPosSysParserSerialNotCreated = 13,
    kPosSysGpsDriverNotCreated = 14,
    kPosSysUnknownCommand = 15,
    kPosSysNoActiveSensor = 16,
    kPosSysUnknownConfig = 17,
    kPosSysMatchedLogNotOpened = 23,
};

// Commands of Control.
enum PositioningCommand : int32_t {
    kPosSysStart = 1,
    kPosSysSuspend = 2,
    kPosSysResume = 3,
    kPosSysStop = 4,
};

class PositioningSystem : public IVersionInfo, public IPosConfigListener {
public:
    static constexpr wchar_t kVersion[] = L"6.2.1";

    // An empty ini path: the program folder's "spgps.ini" when first needed.
    PositioningSystem(six::IntfPtr<IRetrievalEngine> engine, std::wstring iniPath,
                      size_t queueLimit = SampleQueue::kDefaultLimit);
    ~PositioningSystem() override;
    PositioningSystem(const PositioningSystem&) = delete;
    PositioningSystem& operator=(const PositioningSystem&) = delete;

    const wchar_t* GetVersion() override { return kVersion; }
    const ComponentError* GetLastError() override { return GetLastComponentError(); }
    // The position of the last batch; false with error 8 (out untouched) without a matcher.
    virtual bool GetPosition(PositionInfo& out);
    virtual void SetRoute(const RouteResult& route);
    virtual void SetRouteSource(RoutePlannerPtr source);
    // A new matcher for the engine; mode 0 also takes the kept route source.
    virtual void SetMapData(int32_t mode, six::IntfPtr<IRetrievalEngine> engine);
    virtual bool Control(int32_t command);
    // An empty path: the dated default name "MM_Log_..." in the program folder. The file opens
    // at the next start.
    virtual bool StartMatchedLog(std::wstring path);
    virtual bool StopMatchedLog();
    // An empty path: the dated default name "GPS_Log_..."; handed to the active sensor.
    virtual bool StartGpsLog(std::wstring path);
    virtual bool StopGpsLog();
    virtual bool AppendSensorText(const std::wstring& text);
    virtual six::RefCntPtr<PosConfigManager> GetConfiguration();
    virtual std::wstring GetMatcherVersion();
    virtual std::wstring GetSensorVersion();
    virtual bool ReservedA() { return true; }
    virtual bool ReservedB() { return true; }
    virtual void ResetMatcher();
    virtual void CreateTextBufferSensor(six::RefCntPtr<ITextBufferSensor>& out);
    virtual bool ReleaseTextBufferSensor();

    bool OnGet(PosConfigRecord& record) override;
    bool OnSet(const PosConfigRecord& record) override;
    bool OnLoaded(const std::wstring& path, const std::wstring& section) override;

    bool SetSensorKind(int32_t kind);
    int32_t GetSensorKind() const { return sensorKind_; }

    // Notified with a const PositionInfo* after each batch.
    ListenerSlot& PositionListeners() { return positionListeners_; }
    // Notified with a const MatchStatus* after each batch.
    ListenerSlot& StatusListeners() { return statusListeners_; }
    // Notified with the sensor's uint32_t state value.
    ListenerSlot& SensorStateListeners() { return stateListeners_; }

    // A held replay stops after its next sample with a position, until released or stopped:
    // a simulated drive waits there while guidance is being started. A stop releases it.
    virtual void HoldReplay(bool hold);
    // The same at the first sample within a few metres of the point (longitude, latitude): a
    // simulated car stops at its stop instead of the place where its arrival was said.
    virtual void HoldReplayAt(const GeoPoint& point);

    // For inspection.
    const SampleQueue& Queue() const { return sensorThread_.queue; }
    // A replay's sample waits for the positioning thread to finish its pass.
    bool IsReplayWaitingForPass() const { return sensorThread_.waitingForPass; }
    // How long a replay's sample waits at most for a positioning thread that is not in a pass
    // (one in a pass is waited for to its end); only while no sensor thread runs.
    void SetReplayIdleWaitMs(uint32_t milliseconds) { sensorThread_.idleWaitMs = milliseconds; }
    // A replay's sample with a position waits at the hold.
    virtual bool IsReplayHeld() const { return sensorThread_.holding; }
    // A hold is asked for (the replay may not have come to it yet).
    bool IsReplayHoldAsked() const { return sensorThread_.hold; }
    bool IsMatchedLogEnabled() const { return matchedLogEnabled_; }
    std::wstring GetMatchedLogPath();
    bool IsMatchedLogOpen();
    uint32_t GetPositioningThreadId() const { return threadId_; }

private:
    // The sensor thread with the queue and the events that wake the positioning thread.
    struct SensorThread : public ListenerTarget {
        explicit SensorThread(size_t queueLimit);
        ~SensorThread();
        // Only while no sensor thread runs.
        // stepped: a replay, whose next sample waits until the positioning thread has taken
        // the last one through its pass.
        bool Attach(GpsSensor* sensor, bool stepped = false);
        void Start();
        void Stop();
        void OnSample(const GpsData* sample);
        void OnState(uint32_t state);
        // The positioning thread has passed on what it took from the queue.
        void SamplesTaken() { takenEvent->Set(); }

        GpsSensor* current = nullptr;
        bool stepped = false;              // only while no sensor thread runs
        std::atomic<bool> stopping{false}; // a stop is under way: no sample waits
        std::atomic<bool> waitingForPass{false};
        std::atomic<bool> inPass{false}; // the positioning thread works on what it took
        uint32_t idleWaitMs;
        std::atomic<bool> hold{false};        // a replay's next sample with a position waits
        std::atomic<bool> holding{false};     // one waits there now
        std::atomic<bool> holdAtPoint{false}; // the hold waits for a sample near holdPoint
        std::mutex holdLock;
        GeoPoint holdPoint;                     // guarded by holdLock
        std::shared_ptr<plat::Event> doneEvent; // manual reset, signalled while no thread runs
        std::shared_ptr<plat::Thread> thread;
        std::shared_ptr<plat::Event> dataEvent;    // auto-reset
        std::shared_ptr<plat::Event> stateEvent;   // auto-reset
        std::shared_ptr<plat::Event> takenEvent;   // auto-reset: the positioning thread's pass ended
        std::shared_ptr<plat::Event> releaseEvent; // auto-reset: the hold was released or a stop began
        SampleQueue queue;
        uint32_t lastState = 0; // guarded by the queue's lock
    };

    static uint32_t ThreadJob(void* self);
    void ThreadLoop();
    void ProcessBatch(const std::vector<GpsData>& batch);

    std::wstring IniPath();
    bool StartSensors();
    bool StopAll();
    bool OpenMatchedLog();
    void CloseMatchedLog();
    void WriteMatchedLog(const PositionInfo& position);
    void ApplyLogTemplates(const PositionerConfig& config);
    // The first of simulation, serial, text-buffer, parser-and-serial, GPS driver sensor.
    six::RefCntPtr<GpsSensor> ActiveSensor();
    void UpdateSnapshot();

    template <class Sensor, class Factory>
    bool SetUpSensor(six::RefCntPtr<Sensor>& slot, int32_t failure, Factory make, bool configFirst);
    template <class Sensor> bool ReleaseSensor(six::RefCntPtr<Sensor>& slot);

    ListenerSlot positionListeners_;
    ListenerSlot statusListeners_;
    ListenerSlot stateListeners_;

    std::mutex sensorsLock_; // guards the five references; never held across a wait
    six::RefCntPtr<ISerialSensor> serial_;
    six::RefCntPtr<ISimulationSensor> simulation_;
    six::RefCntPtr<ITextBufferSensor> textBuffer_;
    six::RefCntPtr<IParserSerialSensor> parserSerial_;
    six::RefCntPtr<IGpsDriverSensor> gpsDriver_;
    SensorThread sensorThread_;

    six::RefCntPtr<PosConfigManager> config_;
    std::mutex connectionLock_;
    six::IntfPtr<IDataConnection> connection_; // guarded by connectionLock_

    CountedMutex matcherLock_;    // every use of the matcher
    MapMatcherPtr matcher_;       // guarded by matcherLock_
    RoutePlannerPtr routeSource_; // guarded by matcherLock_

    std::mutex snapshotLock_; // a leaf: nothing else is taken under it
    PositionInfo snapshot_;   // guarded by snapshotLock_
    bool hasMatcher_ = false; // guarded by snapshotLock_

    CNavWorkerThread positioningThread_;
    std::shared_ptr<plat::Event> stopEvent_; // manual reset
    std::atomic<uint32_t> threadId_{0};

    std::atomic<bool> suspendState_{false};
    std::atomic<bool> matchedLogEnabled_{false};
    std::atomic<int32_t> sensorKind_{kSensorNone};

    std::mutex pathLock_;
    std::wstring iniPath_;        // guarded by pathLock_
    std::wstring matchedLogPath_; // guarded by pathLock_
    std::wstring sensorVersion_;  // guarded by pathLock_

    CountedMutex logLock_; // the log file, its writer and its format
    ParserConfig logFormat_{PosNames::kDefaultParser};
    std::unique_ptr<NmeaProtocol> logWriter_;
    std::unique_ptr<plat::File> logFile_;
};

using PositioningSystemPtr = six::RefCntPtr<PositioningSystem>;

// Empty when out of memory.
PositioningSystemPtr CreatePositioningSystem(six::IntfPtr<IRetrievalEngine> engine);
PositioningSystemPtr CreatePositioningSystem(six::IntfPtr<IRetrievalEngine> engine, const std::wstring& iniPath);
