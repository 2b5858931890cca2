#pragma once
// The sensor over the device's GPS driver "GPS1:", which hands out whole blocks of NMEA text
// and lets a reader block until new text is there.
#include <cstdint>
#include <memory>
#include <string>

#include "positioning/gps_sensor.h"

namespace plat {
class IGpsDriverDevice;
}

class GpsDriverSensorImpl : public GpsSensorImpl<IGpsDriverSensor> {
public:
    static constexpr const wchar_t* kDeviceName = L"GPS1:";

    explicit GpsDriverSensorImpl(const std::wstring& configPath);
    ~GpsDriverSensorImpl() override;

    void Run() override;
    void Stop() override;

    bool Open() override;
    bool Close() override;
    int32_t Read(uint8_t* buffer, int32_t size) override;
    bool IsOpen() override { return true; }
    void OnStart() override {}
    void AfterRead() override {}
    void OnFix() override {}
    bool CanRead() override;

    bool IsDataAvailable();

protected:
    std::vector<SensorConfigSection> Sections() const override;

private:
    std::shared_ptr<plat::IGpsDriverDevice> Device();

    std::shared_ptr<plat::IGpsDriverDevice> device_; // guarded by sensorLock_
    std::shared_ptr<plat::Event> stopSignal_;        // auto-reset
    uint32_t dataSize_ = 0;                          // guarded by sensorLock_
    bool dataAvailable_ = false;                     // guarded by sensorLock_
};

six::RefCntPtr<IGpsDriverSensor> CreateGpsDriverSensor(const std::wstring& configPath);
