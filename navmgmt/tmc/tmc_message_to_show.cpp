/*
 * Passes a message id on to the map view manager, or drops it when there is none.
 */
#include "navmgmt/tmc/tmc_message_to_show.h"

#include "navmgmt/map/map_view_manager.h"

namespace navmgmt {

void SetTmcMessageToShow(int32_t messageId)
{
    if (const six::RefCntPtr<CMapViewManager> manager = CMapViewManager::Instance())
        manager->SetTmcMessageToShow(messageId);
}

} // namespace navmgmt
