/*
 * Turns the TMC popups' actions into calls on the app core and the map, and counts the messages
 * per group. The user's choices and the selected group live in the app core. The count formatter
 * reads the same state word that the list selection writes.
 */
#include "navmgmt/tmc/tmc_message_cmds.h"

#include <memory>

#include "appcore/nav_app_core.h"
#include "navmgmt/tmc/sign_post.h"
#include "navmgmt/tmc/tmc_message_formatter.h"
#include "navmgmt/tmc/tmc_message_to_show.h"

void CApplyListSelectionCmd::Execute()
{
    const std::shared_ptr<CNavAppCore> app = CNavAppCore::Instance();
    if (!app)
        return;
    const int32_t id = static_cast<int32_t>(m_messageId);
    if (m_toggle) {
        app->ToggleTmcChoice(id);
        return;
    }
    const std::shared_ptr<ITmcManager> tmc = navmgmt::TmcManager();
    const TmcMessageInfoPtr message = tmc ? tmc->GetMessage(id) : nullptr;
    if (!message)
        return;
    // True when the choice agrees with the default decision, so the id belongs outside the
    // exception list. With decision 0 and avoid, an id found in the list is toggled out and one
    // not in it stays, so repeating a choice changes nothing.
    const bool outside = (message->decision == 0 && m_avoid) || (message->decision == 1 && !m_avoid);
    if (app->HasTmcChoice(id) == outside)
        app->ToggleTmcChoice(id);
}

namespace NavigationManagement {

void CShowTmcMessageOnMapCmd::Execute()
{
    navmgmt::SetTmcMessageToShow(static_cast<int32_t>(m_messageId));
}

} // namespace NavigationManagement

void CSelectTmcListCmd::Execute()
{
    if (const std::shared_ptr<CNavAppCore> app = CNavAppCore::Instance())
        app->SetState(m_listIndex);
}

bool CTmcMessageCountFormatter::GetData(TmcMessageCounts& c)
{
    const std::shared_ptr<CNavAppCore> app = CNavAppCore::Instance();
    c.selected = app ? app->GetState() : 0;
    const std::shared_ptr<ITmcManager> tmc = navmgmt::TmcManager();
    // The masks overlap (6 is 2 and 4 together), so one message can count in several groups.
    for (int group = 0; group < kTmcGroupCount; ++group) {
        const std::unique_ptr<TmcMessageList> list = tmc ? tmc->GetMessageList(kTmcGroupMasks[group]) : nullptr;
        c.counts[group] = list ? list->Count() : 0;
    }
    return true;
}
