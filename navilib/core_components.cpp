/*
 * Creates the event lists of the routing and map control interfaces before an implementing class's
 * constructor body runs, and deletes them after its destructor body.
 */
#include "navilib/core_components.h"

ICoreRouting::ICoreRouting()
{
    ListenerList::Create(guidanceStateChanged);
    ListenerList::Create(routeUpdated);
    ListenerList::Create(destinationReached);
}

ICoreRouting::~ICoreRouting()
{
    ListenerList::Delete(guidanceStateChanged);
    ListenerList::Delete(routeUpdated);
    ListenerList::Delete(destinationReached);
}

ICoreMapControl::ICoreMapControl()
{
    ListenerList::Create(overlayList);
}

ICoreMapControl::~ICoreMapControl()
{
    ListenerList::Delete(overlayList);
}
