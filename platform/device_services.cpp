#include "platform/device_services.h"

#include <mutex>

#include "platform/nav_time.h"
#include "platform/process.h"

namespace plat {
namespace {

std::mutex g_recordLock;
DeviceRecord g_record; // guarded by g_recordLock

template <typename Change>
void Record(Change change)
{
    std::lock_guard lock(g_recordLock);
    change(g_record);
}

} // namespace

void DeviceLayerServices::SetBrightness(uint32_t value, uint32_t maximum) { plat::SetBrightness(value, maximum); }
void DeviceLayerServices::Set24Hours(bool on) { CNavTime::set24Hours(on); }

DeviceRecord GetDeviceRecord()
{
    std::lock_guard lock(g_recordLock);
    return g_record;
}

void ClearDeviceRecord()
{
    std::lock_guard lock(g_recordLock);
    g_record = DeviceRecord();
}

bool SetBrightness(uint32_t value, uint32_t maximum)
{
    if (maximum == 0)
        return false;
    Record([&](DeviceRecord& r) {
        r.brightness = value;
        r.brightnessMaximum = maximum;
    });
    return true;
}

bool ActivatePowerKey(bool on)
{
    Record([&](DeviceRecord& r) { r.powerKeyActive = on; });
    return true;
}

bool StartResetIdleTimer()
{
    Record([](DeviceRecord& r) { r.resetIdleTimerRunning = true; });
    return true;
}

bool StopResetIdleTimer()
{
    Record([](DeviceRecord& r) { r.resetIdleTimerRunning = false; });
    return true;
}

bool SetMemorySplit(uint32_t split)
{
    Record([&](DeviceRecord& r) { r.memorySplit = split; });
    return true;
}

bool SuspendDevice()
{
    Record([](DeviceRecord& r) { ++r.suspendCount; });
    return true;
}

bool CalibrateTouchscreen()
{
    Record([](DeviceRecord& r) { ++r.calibrationCount; });
    return true;
}

void FreeDLL()
{
    Record([](DeviceRecord& r) { ++r.freeCount; });
}

void ResetDevice() { EndProcess(kExitStatusRestartRequested); }

bool GetDeviceInfo(uint32_t /*item*/, wchar_t* buffer, uint32_t length)
{
    if (buffer && length > 0)
        buffer[0] = L'\0';
    return false;
}

} // namespace plat
