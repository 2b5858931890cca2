#include "platform/device_services.h"

#include <mutex>

#include "platform/nav_time.h"
#include "platform/process.h"

namespace plat {
namespace {

std::mutex g_recordLock;
DeviceRecord g_record; // guarded by g_recordLock

template <typename Change> void Record(Change change)
{
    std::lock_guard lock(g_recordLock);
    change(g_record);
}

} // namespace

void DeviceLayerServices::SetBrightness(uint32_t value, uint32_t maximum)
{
    plat::SetBrightness(value, maximum);
}
void DeviceLayerServices::Set24Hours(bool on)
{
    CNavTime::set24Hours(on);
}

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

void ResetDevice()
{
    EndProcess(kExitStatusRestartRequested);
}

bool GetDeviceInfo(uint32_t item, wchar_t* buffer, uint32_t length)
{
    if (!buffer || length == 0)
        return false;
    buffer[0] = L'\0';
    if (item != 0)
        return false;
    // Item 0 is our build text; the settings' information box shows at most 20 characters.
    static const wchar_t kBuild[] = L"Orvanta desktop";
    uint32_t i = 0;
    for (; i + 1 < length && kBuild[i] != L'\0'; ++i)
        buffer[i] = kBuild[i];
    buffer[i] = L'\0';
    return true;
}

} // namespace plat
