#include "navmgmt/tmc/tmc_message_to_show.h"

#include <memory>

#include "appcore/history_services.h"
#include "base/service_slot.h"

namespace navmgmt {

void SetTmcMessageToShow(int32_t messageId)
{
    if (const std::shared_ptr<IHistoryMapViews> views = ServiceSlot<IHistoryMapViews>::Get())
        views->SetTmcMessageToShow(messageId);
}

} // namespace navmgmt
