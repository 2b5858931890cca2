/*
 * Turns the advice held in the session into route information for its callers.
 */
#include "navmgmt/frame/route_information.h"

#include "appcore/nav_session_state.h"

namespace navmgmt {

std::shared_ptr<IRouteInformation> GetCurrentRoute(CNavSessionState& session)
{
    return RouteInformationOf(session.GetRoute());
}

} // namespace navmgmt
