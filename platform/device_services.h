#pragma once
// The device's hardware services: display brightness, the power key, the idle-reset timer, the
// memory split, suspend, the touch screen calibration, the library's release and the reset.
// A desktop has none of that hardware: each call records what it was given (readable through
// GetDeviceRecord) and changes nothing on the host; the reset ends the program with an exit
// status that asks for a restart. The time classes are in platform/nav_time.h, the listeners
// and the key map in platform/device_listeners.h.
//
// The settings store reaches brightness and the clock format through IDeviceServices, which
// tests replace; the default passes them on to the functions below.
#include <atomic>
#include <cstdint>

namespace plat {

class IDeviceServices {
public:
    virtual ~IDeviceServices() = default;
    // value out of maximum (the settings pass a percentage out of 100).
    virtual void SetBrightness(uint32_t value, uint32_t maximum) = 0;
    virtual void Set24Hours(bool on) = 0;
};

class NullDeviceServices final : public IDeviceServices {
public:
    void SetBrightness(uint32_t, uint32_t) override {}
    void Set24Hours(bool) override {}
};

// The device layer: SetBrightness below and CNavTime::set24Hours.
class DeviceLayerServices final : public IDeviceServices {
public:
    void SetBrightness(uint32_t value, uint32_t maximum) override;
    void Set24Hours(bool on) override;
};

namespace detail {
inline DeviceLayerServices g_defaultDeviceServices;
inline std::atomic<IDeviceServices*> g_deviceServices{nullptr};
} // namespace detail

// The installed services; the caller keeps them alive while installed. nullptr restores the default.
inline void SetDeviceServices(IDeviceServices* services)
{
    detail::g_deviceServices.store(services);
}
inline IDeviceServices& GetDeviceServices()
{
    IDeviceServices* services = detail::g_deviceServices.load();
    return services ? *services : detail::g_defaultDeviceServices;
}

// What the device calls were given, for tests and diagnostics.
struct DeviceRecord {
    uint32_t brightness = 100; // as given, out of brightnessMaximum
    uint32_t brightnessMaximum = 100;
    bool powerKeyActive = false;
    bool resetIdleTimerRunning = false;
    uint32_t memorySplit = 0; // 0: never set
    uint32_t suspendCount = 0;
    uint32_t calibrationCount = 0;
    uint32_t freeCount = 0;
};
DeviceRecord GetDeviceRecord();
void ClearDeviceRecord();

// Each returns true; a maximum of 0 is refused (false, nothing recorded).
bool SetBrightness(uint32_t value, uint32_t maximum);
bool ActivatePowerKey(bool on);
bool StartResetIdleTimer();
bool StopResetIdleTimer();
bool SetMemorySplit(uint32_t split);
// Never suspends the machine.
bool SuspendDevice();
bool CalibrateTouchscreen();
void FreeDLL();
// Ends the program with kExitStatusRestartRequested through EndProcess (platform/process.h);
// never reboots or powers off the machine.
[[noreturn]] void ResetDevice();

// Device information items (serial number, versions and the like) of the device library. A
// desktop holds only item 0, its build text (15 characters, cut to the buffer); any other
// item gives an empty text (when the buffer has room) and the answer false.
bool GetDeviceInfo(uint32_t item, wchar_t* buffer, uint32_t length);

} // namespace plat
