#pragma once
// The navigation library core and the component getters the settings and the demo player
// use. The application installs the core's provider (ServiceSlot<INaviLibCore>); the
// provider creates the core on the first request and hands out nothing once it is released.
#include <memory>
#include <string>

#include "base/service_slot.h"
#include "base/services/map_control.h"
#include "base/services/map_functionality.h"
#include "base/services/app_functionality.h"
#include "base/services/tmc_manager.h"

class INaviLibCore {
public:
    virtual ~INaviLibCore() = default;
    virtual std::shared_ptr<IAppFunctionality> GetAppFunctionality() = 0;
    virtual std::shared_ptr<ITmcManager> GetTMCManager(bool create) = 0;
    virtual std::shared_ptr<IMapControl> GetMapControl(bool create) = 0;
    virtual std::shared_ptr<IMapFunctionality> GetMapFunctionality() = 0;
    // The navigation library's own ini file ("NaviLib.ini"); empty when the core has none.
    virtual std::wstring GetNaviLibIniPath() { return {}; }
};

inline std::shared_ptr<INaviLibCore> GetNaviLibCore()
{
    return ServiceSlot<INaviLibCore>::Get();
}
