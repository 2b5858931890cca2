/*
 * Creates the three message lists before a derived engine is constructed and deletes them after
 * its destructor has run.
 */
#include "tmc/tmc_interfaces.h"

namespace Onboard {

ITmcEngine::ITmcEngine()
{
    for (ListenerSlot* slot : {&messageAddedList, &messageRemovedList, &messageChangedList})
        ListenerList::Create(*slot);
}

ITmcEngine::~ITmcEngine()
{
    for (ListenerSlot* slot : {&messageAddedList, &messageRemovedList, &messageChangedList})
        ListenerList::Delete(*slot);
}

} // namespace Onboard
