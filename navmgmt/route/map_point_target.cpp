#include "navmgmt/route/map_point_target.h"

#include "appcore/map_object_target.h"
#include "navmgmt/frame/nav_access.h"

namespace navmgmt {

TargetPtr MapPointTarget()
{
    const std::shared_ptr<CNavSessionState> session = Session();
    const six::RefCntPtr<NaviLibCoreImpl> core = Core();
    if (!session || !core)
        return {};
    return MakeMapObjectTarget(*core, session->GetCentreObject());
}

} // namespace navmgmt
