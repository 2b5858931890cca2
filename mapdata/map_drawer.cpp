/*
 * Pairs each core with two listener lists, deleted in reverse order of their creation.
 */
#include "mapdata/map_drawer.h"

namespace MapDrawer {

IMapDrawerCore::IMapDrawerCore()
{
    ListenerList::Create(opened_);
    ListenerList::Create(closed_);
}

IMapDrawerCore::~IMapDrawerCore()
{
    ListenerList::Delete(closed_);
    ListenerList::Delete(opened_);
}

} // namespace MapDrawer
