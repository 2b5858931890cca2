#pragma once
// Sensors that take their bytes from inside the system: the simulation sensor replays a
// recorded sentence file at a set pace and starts over at its end; the text-buffer sensor
// parses text that another component appends.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "positioning/gps_sensor.h"

namespace plat {
class File;
}

class ISimulationSensor : public GpsSensor {
public:
    // The sensor reads this file from now on.
    virtual void SetFileHandle(std::unique_ptr<plat::File> file) = 0;
    // The device path that the next Open opens.
    virtual void SetFileName(const std::wstring& name) = 0;
    // Closed: applied at the next Open (0 applies nothing); open: moves the replay at once.
    virtual void SetFilePosition(int32_t offset) = 0;
    virtual int32_t GetFilePosition() = 0;
    // Fixes per second; speeds from 1 on count by their integer part.
    virtual void SetSpeed(float speed) = 0;
    virtual float GetSpeed() = 0;
};

class SimulationSensorImpl : public GpsSensorImpl<ISimulationSensor> {
public:
    static constexpr int32_t kChunkSize = 32;

    explicit SimulationSensorImpl(const std::wstring& configPath);
    ~SimulationSensorImpl() override;

    void Stop() override;
    void SetFileHandle(std::unique_ptr<plat::File> file) override;
    void SetFileName(const std::wstring& name) override;
    void SetFilePosition(int32_t offset) override;
    int32_t GetFilePosition() override;
    void SetSpeed(float speed) override { speed_ = speed; }
    float GetSpeed() override { return speed_; }

    bool Open() override;
    bool Close() override;
    int32_t Read(uint8_t* buffer, int32_t size) override;
    bool IsOpen() override;
    void OnStart() override;
    void AfterRead() override {}
    void OnFix() override;
    bool CanRead() override { return true; }

    // Milliseconds between fixes at the speed, less the time already spent (never negative).
    static uint32_t PaceDelay(float speed, uint32_t elapsed);

protected:
    std::vector<SensorConfigSection> Sections() const override;
    bool OnGetOther(PosConfigRecord& record) override;
    bool OnSetOther(const PosConfigRecord& record) override;

private:
    std::shared_ptr<plat::Event> pacingEvent_; // auto-reset
    std::unique_ptr<plat::File> file_;         // guarded by sensorLock_
    int32_t pendingPosition_ = 0;              // guarded by sensorLock_
    std::atomic<float> speed_{1.0f};
    uint32_t paceStart_ = 0; // sensor thread only
    std::wstring fileName_;  // guarded by sensorLock_
};

class TextBufferSensorImpl : public GpsSensorImpl<ITextBufferSensor> {
public:
    explicit TextBufferSensorImpl(const std::wstring& configPath);

    void Stop() override;
    bool AppendText(const std::wstring& text) override;

    bool Open() override { return IsOpen(); }
    bool Close() override { return true; }
    // At most size - 1 characters and a terminating zero; the rest stays pending.
    int32_t Read(uint8_t* buffer, int32_t size) override;
    bool IsOpen() override { return true; }
    void OnStart() override {}
    void AfterRead() override;
    void OnFix() override {}
    bool CanRead() override;

    size_t PendingCount();

protected:
    std::vector<SensorConfigSection> Sections() const override;

private:
    std::shared_ptr<plat::Event> dataEvent_;  // manual reset: set while text is pending
    std::shared_ptr<plat::Event> pauseEvent_; // auto-reset
    std::wstring pending_;                    // guarded by sensorLock_
};

six::RefCntPtr<ISimulationSensor> CreateSimulationSensor(const std::wstring& configPath);
six::RefCntPtr<ITextBufferSensor> CreateTextBufferSensor(const std::wstring& configPath);
