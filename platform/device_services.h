#pragma once
// Services of the device's hardware library that the settings reach: display brightness and
// the clock's 24-hour format. The application installs the device's implementation; until
// then a default that does nothing answers.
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

namespace detail {
inline NullDeviceServices g_nullDeviceServices;
inline std::atomic<IDeviceServices*> g_deviceServices{nullptr};
} // namespace detail

// The installed services; the caller keeps them alive while installed. nullptr restores the default.
inline void SetDeviceServices(IDeviceServices* services) { detail::g_deviceServices.store(services); }
inline IDeviceServices& GetDeviceServices()
{
    IDeviceServices* services = detail::g_deviceServices.load();
    return services ? *services : detail::g_nullDeviceServices;
}

} // namespace plat
