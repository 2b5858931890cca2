/*
 * Answers each poll for a key by asking the application core's key listener at that moment, so it
 * keeps no keys itself.
 */
#include "app/hardware_key_queue.h"

#include <memory>

#include "app/device_key_source.h"
#include "appcore/nav_app_core.h"
#include "base/service_slot.h"
#include "navmgmt/device/hardware_key_listener.h"

namespace {

class AppCoreKeyQueue : public IHardwareKeyQueue {
public:
    int32_t PopKey() override
    {
        // Through the core's slot: polling must not make the core before the start-up does.
        const auto core = std::dynamic_pointer_cast<CNavAppCore>(ServiceSlot<INavAppCore>::Get());
        // The shared pointer to the core is held until the return, so the core cannot be destroyed
        // while its listener is in use.
        auto* listener = core ? dynamic_cast<CHardwareKeyListener*>(core->GetHardwareKeyListener()) : nullptr;
        return listener ? static_cast<int32_t>(listener->PopNavigationKey()) : CDeviceKeySource::kEmptyQueue;
    }
};

} // namespace

void InstallHardwareKeyQueue()
{
    ServiceSlot<IHardwareKeyQueue>::InstallObject(std::make_shared<AppCoreKeyQueue>());
}
