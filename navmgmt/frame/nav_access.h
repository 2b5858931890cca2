#pragma once
// How commands and formatters reach the navigation core, its components and the application
// singletons: a fresh holder for each call, released right after it, never kept between
// commands. Every accessor answers empty when its object does not exist (before start-up,
// after shutdown); the caller then skips its work without a message.
#include <cstdint>
#include <memory>

#include "appcore/nav_event_hub.h"
#include "appcore/nav_session_state.h"
#include "base/ref_cnt_ptr.h"
#include "base/settings_manager.h"
#include "navilib/navilib_core_impl.h"

namespace navmgmt {

inline six::RefCntPtr<NaviLibCoreImpl> Core()
{
    return GetNaviLibCoreImpl();
}

inline std::shared_ptr<AppFunctionalityImpl> AppFunctionality()
{
    const six::RefCntPtr<NaviLibCoreImpl> core = GetNaviLibCoreImpl();
    return core ? core->GetAppFunctionalityImpl() : nullptr;
}

inline std::shared_ptr<CNavSessionState> Session()
{
    return CNavSessionState::Instance();
}

inline std::shared_ptr<CNavEventHub> Hub()
{
    return CNavEventHub::Instance();
}

// Nothing without a hub.
inline void FireEvent(HubEvent kind)
{
    if (const std::shared_ptr<CNavEventHub> hub = CNavEventHub::Instance())
        hub->Fire(kind);
}

inline six::RefCntPtr<CSettingsManager> Settings()
{
    return CSettingsManager::GetInstance();
}

// False without a core or its routing.
bool IsGuidanceActive();

} // namespace navmgmt
