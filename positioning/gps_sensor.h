#pragma once
// The sensor framework. A sensor turns a source of receiver data into GpsData samples and
// state values. Every sensor combines the sensor interface of its kind (through GpsSensor and
// SensorSource), the reader GpsSensorReader, which owns the read loop and the parser, and the
// configuration listener through which PosConfigManager reads and writes its settings. The
// kinds differ only in the reader's slots: how to open, read and pace their source.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/component_error.h"
#include "base/listener_list.h"
#include "base/ref_cnt_ptr.h"
#include "base/version_info.h"
#include "platform/sync.h"
#include "positioning/nmea_protocol.h"
#include "positioning/pos_config_manager.h"
#include "routing/position_info.h"

// State values on the state lists.
enum SensorState : uint32_t {
    kSensorStateReopening = 9,      // a read failed; the source is closed and opened again
    kSensorStateNoFirstFix = 10,    // the read loop ends: no first fix, no format detected
    kSensorStateFileNotOpened = 51, // the simulation's sentence file cannot be opened
};

// Error codes (component kComponentPositioningSensors).
enum SensorError : int32_t {
    kSensorSuccess = 0,
    kSensorWrongSection = 2,
    kSensorNotSupported = 3,
    kSensorNoConfigManager = 5,
    kSensorOpenFailed = 6,
    kSensorReadFailed = 7,
    kSensorNoFirstFix = 10,
    kSensorNoConfigPath = 11,
};

// Sensor kinds, as the positioner's sensor selection names them.
enum SensorKind : int32_t {
    kSensorNone = 0,
    kSensorSerial = 1,
    kSensorTextBuffer = 2,
    kSensorParserSerial = 3,
    kSensorSimulation = 4,
    kSensorGpsDriver = 5,
};

inline constexpr wchar_t kSensorVersion[] = L"6.2.9";

// What the positioning system's sensor thread knows of a sensor. Listeners of the sample list
// take a const GpsData* (a copy living for the notification), those of the state list a
// uint32_t; they run on the sensor thread.
class SensorSource {
public:
    SensorSource();
    virtual ~SensorSource();
    SensorSource(const SensorSource&) = delete;
    SensorSource& operator=(const SensorSource&) = delete;

    // The read loop; returns when stopped or when the sensor gives up. Sensor thread only.
    virtual void Run() = 0;
    // Wakes whatever the reader waits for; Run returns within one pass. Any thread.
    virtual void Stop() = 0;
    // Called before the thread that runs Run starts: a Stop from here on ends that run even
    // when it comes before Run began (Run clears the stops of earlier runs as it begins).
    virtual void ArmStop() {}

    ListenerSlot& SampleList() { return samples_; }
    ListenerSlot& StateList() { return states_; }

protected:
    ListenerSlot samples_;
    ListenerSlot states_;
};

class GpsSensor : public SensorSource, public IVersionInfo {
public:
    // Every chunk read is written unchanged to the device file at the path.
    virtual bool StartRawLog(const std::wstring& path) = 0;
    virtual void StopRawLog() = 0;
    // True: the read loop stops reading until resumed with false.
    virtual void Suspend(bool suspend) = 0;
    // Registers with the manager for the kind's sections, which publishes their values.
    virtual bool AttachConfig(const six::RefCntPtr<PosConfigManager>& manager) = 0;
    virtual bool DetachConfig() = 0;
    // The position as sentences of the sensor's own parser format.
    virtual void FormatSentences(const GpsData& position, std::wstring& out) = 0;
};

// The reader part: the read loop over ten slots that each kind implements.
class GpsSensorReader {
public:
    static constexpr int32_t kReadBufferSize = 2048;

    GpsSensorReader();
    virtual ~GpsSensorReader();
    GpsSensorReader(const GpsSensorReader&) = delete;
    GpsSensorReader& operator=(const GpsSensorReader&) = delete;

    virtual bool Open() = 0;
    virtual bool Close() = 0;
    // Bytes read into the buffer (at most size); 0 or less counts as a failed read.
    virtual int32_t Read(uint8_t* buffer, int32_t size) = 0;
    virtual bool IsOpen() = 0;
    virtual void OnStart() = 0;
    virtual void AfterRead() = 0;
    virtual void OnFix() = 0;
    virtual bool CanRead() = 0;

    // Configures the parser from the format that "ParserFormat1" names ("NMEA" by default).
    bool SetConfigPath(const std::wstring& path);
    // Signals the stop and resume events.
    void StopReader();
    // A stop from here on is kept for the next read loop, however soon it comes.
    void ArmReaderStop();
    // Whether a stop came since ArmReaderStop, for the next read loop.
    bool StopAskedSinceArmed() const;
    void NotifySample(const GpsData& sample);
    void NotifyState(uint32_t state);
    void SetSuspended(bool suspend);

    ListenerSlot& ReaderSampleList() { return readerSamples_; }
    ListenerSlot& ReaderStateList() { return readerStates_; }
    NmeaProtocol& Protocol() { return protocol_; }
    bool IsStopSignalled() const { return stopEvent_->IsSet(); }

    // The empty sample by which listeners learn that no data arrives.
    static GpsData NoDataSample();

protected:
    void RunReadLoop();
    static void RaiseSensorError(int32_t code, int32_t severity = kSeverityWarning);

    std::shared_ptr<plat::Event> resumeEvent_; // auto-reset
    NmeaProtocol protocol_;
    std::atomic<bool> autoDetectEnabled_{false};
    std::atomic<bool> suspended_{false};         // written under suspendLock_
    std::atomic<int32_t> autoDetectTimeout_{60}; // seconds; negative: no limit
    ListenerSlot readerSamples_;
    ListenerSlot readerStates_;
    CountedMutex suspendLock_;
    std::shared_ptr<plat::Event> stopEvent_; // manual reset
    // Stops asked so far, and their count when the next read loop was armed (armed_ set).
    std::atomic<uint64_t> stops_{0};
    std::atomic<uint64_t> armedStops_{0};
    std::atomic<bool> armed_{false};
    std::wstring configPath_;

private:
    bool DetectFormat();
    // True when the sensor was stopped during the pause.
    bool Reopen();
};

// A section a sensor registers for.
struct SensorConfigSection {
    const wchar_t* name;
    int32_t type;
    int32_t kind;
};

// What every kind shares: the reader's lists forwarded to the sensor's, the common
// operations and the parser section of the configuration.
template <class Interface>
class GpsSensorImpl : public Interface, public GpsSensorReader, public IPosConfigListener, public ListenerTarget {
public:
    explicit GpsSensorImpl(const std::wstring& configPath)
    {
        RaiseSensorError(kSensorSuccess, kSeverityInformation);
        SetConfigPath(configPath);
        ConnectListener(readerSamples_, this, &GpsSensorImpl::ForwardSample);
        ConnectListener(readerStates_, this, &GpsSensorImpl::ForwardState);
    }
    ~GpsSensorImpl() override { DisconnectAll(); }

    const wchar_t* GetVersion() override { return kSensorVersion; }
    const ComponentError* GetLastError() override { return GetLastComponentError(); }

    void Run() override { RunReadLoop(); }
    void Stop() override { StopReader(); }
    void ArmStop() override { ArmReaderStop(); }
    bool StartRawLog(const std::wstring& path) override { return protocol_.StartRawLog(path); }
    void StopRawLog() override { protocol_.StopRawLog(); }
    void Suspend(bool suspend) override { SetSuspended(suspend); }
    void FormatSentences(const GpsData& position, std::wstring& out) override
    {
        protocol_.FormatSentences(position, out);
    }

    bool AttachConfig(const six::RefCntPtr<PosConfigManager>& manager) override
    {
        if (!manager) {
            RaiseSensorError(kSensorNoConfigManager, kSeverityError);
            return false;
        }
        {
            MutexGuard guard(sensorLock_);
            configManager_ = manager;
        }
        // Without the sensor lock: the manager calls back into OnSet under its own lock.
        bool ok = true;
        for (const SensorConfigSection& section : Sections())
            ok = manager->AddListener(section.name, section.type, section.kind, this, true) && ok;
        return ok;
    }

    bool DetachConfig() override
    {
        six::RefCntPtr<PosConfigManager> manager;
        {
            MutexGuard guard(sensorLock_);
            manager = configManager_;
        }
        if (!manager) {
            RaiseSensorError(kSensorNoConfigManager, kSeverityError);
            return false;
        }
        bool ok = true;
        for (const SensorConfigSection& section : Sections())
            ok = manager->RemoveListener(section.name, section.type, this) && ok;
        return ok;
    }

    bool OnGet(PosConfigRecord& record) override;
    bool OnSet(const PosConfigRecord& record) override;

protected:
    // The kind's sections; the parser section comes first.
    virtual std::vector<SensorConfigSection> Sections() const = 0;
    // The kind's own sections (the parser section is handled here); false with error 2.
    virtual bool OnGetOther(PosConfigRecord& record)
    {
        (void)record;
        RaiseSensorError(kSensorWrongSection);
        return false;
    }
    virtual bool OnSetOther(const PosConfigRecord& record)
    {
        (void)record;
        RaiseSensorError(kSensorWrongSection);
        return false;
    }
    // The record is of the section, by type and name.
    static bool IsSection(const PosConfigRecord& record, int32_t type, const wchar_t* name)
    {
        return record.GetType() == type && record.GetName() == name;
    }

    CountedMutex sensorLock_;                        // guards the kind's settings and handles
    six::RefCntPtr<PosConfigManager> configManager_; // guarded by sensorLock_

private:
    void ForwardSample(const GpsData* sample) { NotifyListeners(this->samples_, sample); }
    void ForwardState(uint32_t state) { NotifyListeners(this->states_, state); }
};

template <class Interface> bool GpsSensorImpl<Interface>::OnGet(PosConfigRecord& record)
{
    MutexGuard guard(sensorLock_);
    if (!IsSection(record, ConfigType::Parser, PosNames::kDefaultParser))
        return OnGetOther(record);
    auto* config = dynamic_cast<ParserConfig*>(&record);
    if (!config) {
        RaiseSensorError(kSensorWrongSection);
        return false;
    }
    config->autoDetectEnabled.Set(autoDetectEnabled_ ? 1 : 0);
    config->autoDetectTimeout.Set(autoDetectTimeout_);
    return true;
}

template <class Interface> bool GpsSensorImpl<Interface>::OnSet(const PosConfigRecord& record)
{
    MutexGuard guard(sensorLock_);
    if (!IsSection(record, ConfigType::Parser, PosNames::kDefaultParser))
        return OnSetOther(record);
    const auto* config = dynamic_cast<const ParserConfig*>(&record);
    if (!config) {
        RaiseSensorError(kSensorWrongSection);
        return false;
    }
    if (config->autoDetectEnabled.IsValid())
        autoDetectEnabled_ = config->autoDetectEnabled.Value() > 0;
    if (config->autoDetectTimeout.IsValid())
        autoDetectTimeout_ = config->autoDetectTimeout.Value();
    return true;
}

// The sensor kinds' interfaces.
class ISerialSensor : public GpsSensor {
public:
    virtual bool AppendText(const std::wstring& text) = 0;
};
class ITextBufferSensor : public GpsSensor {
public:
    virtual bool AppendText(const std::wstring& text) = 0;
};
class IParserSerialSensor : public GpsSensor {};
class IGpsDriverSensor : public GpsSensor {};
