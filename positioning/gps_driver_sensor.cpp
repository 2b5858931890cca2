#include "positioning/gps_driver_sensor.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/gps_driver.h"

GpsDriverSensorImpl::GpsDriverSensorImpl(const std::wstring& configPath)
    : GpsSensorImpl(configPath), stopSignal_(plat::Event::Create(false, false))
{}

GpsDriverSensorImpl::~GpsDriverSensorImpl() = default;

void GpsDriverSensorImpl::Run()
{
    // A stop signal left over from a run that ended elsewhere must not end this one.
    stopSignal_->Reset();
    if (StopAskedSinceArmed())
        stopSignal_->Set();
    RunReadLoop();
}

void GpsDriverSensorImpl::Stop()
{
    Suspend(false);
    stopSignal_->Set();
    StopReader();
    if (std::shared_ptr<plat::IGpsDriverDevice> device = Device())
        device->Release();
}

std::shared_ptr<plat::IGpsDriverDevice> GpsDriverSensorImpl::Device()
{
    MutexGuard guard(sensorLock_);
    return device_;
}

bool GpsDriverSensorImpl::IsDataAvailable()
{
    MutexGuard guard(sensorLock_);
    return dataAvailable_;
}

bool GpsDriverSensorImpl::Open()
{
    MutexGuard guard(sensorLock_);
    if (device_)
        return true;
    std::unique_ptr<plat::IGpsDriverDevice> device = plat::OpenGpsDriverDevice(kDeviceName);
    if (!device)
        return false;
    device_ = std::move(device);
    uint32_t size = 0;
    dataAvailable_ = device_->GetBlockSize(size) && size > 0 && size <= static_cast<uint32_t>(kReadBufferSize);
    dataSize_ = dataAvailable_ ? size : 0;
    return true;
}

bool GpsDriverSensorImpl::Close()
{
    MutexGuard guard(sensorLock_);
    if (!device_)
        return false;
    device_.reset();
    return true;
}

int32_t GpsDriverSensorImpl::Read(uint8_t* buffer, int32_t size)
{
    MutexGuard guard(sensorLock_);
    if (!device_ || !dataAvailable_ || size <= 0)
        return -1;
    // The block's text and its terminating zero both fit the buffer: a full-size block
    // never writes past it.
    const uint32_t limit = std::min(dataSize_, static_cast<uint32_t>(size));
    char* text = reinterpret_cast<char*>(buffer);
    if (!device_->ReadText(text, limit))
        return -1;
    return static_cast<int32_t>(strnlen(text, limit));
}

bool GpsDriverSensorImpl::CanRead()
{
    if (plat::WaitForObject(stopSignal_.get(), 0) == plat::kWaitObject0) {
        StopReader();
        return false;
    }
    if (std::shared_ptr<plat::IGpsDriverDevice> device = Device())
        device->WaitForData();
    return true;
}

std::vector<SensorConfigSection> GpsDriverSensorImpl::Sections() const
{
    return {{PosNames::kDefaultParser, ConfigType::Parser, 0}};
}

six::RefCntPtr<IGpsDriverSensor> CreateGpsDriverSensor(const std::wstring& configPath)
{
    return six::RefCntPtr<IGpsDriverSensor>(new (std::nothrow) GpsDriverSensorImpl(configPath));
}
