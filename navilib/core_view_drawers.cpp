/*
 * Passes the current advice of the onboard server's advice list on to the map view's schematic and
 * junction drawers. Both classes work alike: the list calls OnAdvice, CurrentAdviceOf turns the
 * iterator into an advice or null, and drawer_ gets the result.
 */
#include "navilib/core_view_drawers.h"

#include "navilib/onboard_server.h"

CoreSchematicViewDrawer::CoreSchematicViewDrawer(const CoreContext& context,
                                                 six::RefCntPtr<Onboard::IOnboardServer> server)
    : server_(std::move(server)), drawer_(context)
{
    // The parameter has been moved from, so the body must use server_; without a server no advice
    // arrives.
    if (server_)
        ConnectListener(server_->adviceList, this, &CoreSchematicViewDrawer::OnAdvice);
}

CoreSchematicViewDrawer::~CoreSchematicViewDrawer()
{
    // Before the drawer goes: an advice may be arriving on the server's thread.
    DisconnectAll();
}

void CoreSchematicViewDrawer::OnAdvice(const AdviceIteratorPtr& advice)
{
    drawer_.OnAdvice(CurrentAdviceOf(advice));
}

CoreJunctionViewDrawer::CoreJunctionViewDrawer(const CoreContext& context,
                                               six::RefCntPtr<Onboard::IOnboardServer> server,
                                               std::function<std::wstring()> mapPath)
    : server_(std::move(server)), drawer_(context, std::move(mapPath))
{
    if (server_)
        ConnectListener(server_->adviceList, this, &CoreJunctionViewDrawer::OnAdvice);
}

CoreJunctionViewDrawer::~CoreJunctionViewDrawer()
{
    DisconnectAll();
}

void CoreJunctionViewDrawer::OnAdvice(const AdviceIteratorPtr& advice)
{
    drawer_.OnAdvice(CurrentAdviceOf(advice));
}
