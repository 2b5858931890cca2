/*
 * Answers whether guidance runs by going from the core to its routing, either of which may be
 * missing.
 */
#include "navmgmt/frame/nav_access.h"

#include "navilib/routing_impl.h"

namespace navmgmt {

bool IsGuidanceActive()
{
    const six::RefCntPtr<NaviLibCoreImpl> core = Core();
    const std::shared_ptr<IRouting> routing = core ? core->GetWholeRouting(true) : nullptr;
    return routing && routing->IsGuidanceActive();
}

} // namespace navmgmt
