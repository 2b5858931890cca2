/*
 * Carries out the search dialogs' posted commands on the search session manager. The manager is
 * fetched when a command runs, not when it is built, so a command acts on the session of that
 * moment and does nothing to it if there is none. Commands that bring a listener connect it twice:
 * to the search model itself and to the event hub's search list events.
 */
#include "navmgmt/search/search_control_cmds.h"

#include "appcore/hub_event.h"
#include "base/system.h"
#include "navmgmt/frame/interface_services.h"
#include "navmgmt/frame/nav_access.h"
#include "navmgmt/search/search_session_manager.h"
#include "poi/search_result_model.h"

namespace {

// The subscription is filed under the listener's target id, the kind of key by which
// CUnsubscribeEventsCmd later drops subscriptions.
void SubscribeSearchListener(CGUICommand* listener)
{
    if (const std::shared_ptr<CNavEventHub> hub = navmgmt::Hub())
        hub->Subscribe(HubEvent::SearchList, listener, navmgmt::GetTargetID(listener));
}

} // namespace

CStartSearchCmd::CStartSearchCmd(std::unique_ptr<CSearchResultModel> model, CGUICommand* listener)
    : m_model(std::move(model)), m_listener(listener)
{}

// Defined here because the header only declares CSearchResultModel, and destroying the unique_ptr
// needs the complete type.
CStartSearchCmd::~CStartSearchCmd() = default;

void CStartSearchCmd::Execute()
{
    // If the listener is refused, the model stays in m_model and is deleted with the command;
    // nothing has been subscribed or started by then.
    if (!m_model || !m_model->AddListener(dynamic_cast<ISearchResultCommand*>(m_listener)))
        return;
    SubscribeSearchListener(m_listener);
    // Ownership passes from the unique_ptr to the reference count here. m_model is empty
    // afterwards, so a second run would stop at the first check.
    six::RefCntPtr<CSearchResultModel> search(m_model.release());
    if (six::RefCntPtr<CSearchSessionManager> manager = CSearchSessionManager::Instance())
        manager->AddSearch(search);
}

void CRemoveSearchCmd::Execute()
{
    // The search is named by its handle, so it need not be the current one.
    if (six::RefCntPtr<CSearchSessionManager> manager = CSearchSessionManager::Instance())
        manager->RemoveSearch(m_handle);
}

namespace NavigationManagement {

namespace {

// Empty both without a manager and without a current search; the callers treat the two alike.
six::RefCntPtr<CSearchResultModel> CurrentSearch()
{
    six::RefCntPtr<CSearchSessionManager> manager = CSearchSessionManager::Instance();
    return manager ? manager->GetCurrentSearch() : six::RefCntPtr<CSearchResultModel>();
}

} // namespace

void CResumeCurSearchCmd::Execute()
{
    if (six::RefCntPtr<CSearchResultModel> search = CurrentSearch())
        search->Resume();
    else
        DebugTrace("NavigationManagement::CResumeCurSearchCmd failed, no current Search available.\n");
}

void CStopCurSearchCmd::Execute()
{
    if (six::RefCntPtr<CSearchResultModel> search = CurrentSearch())
        search->Cancel();
    else
        DebugTrace("NavigationManagement::CStopCurSearchCmd failed, no current Search available.\n");
}

void CRegisterToCurSearchCmd::Execute()
{
    six::RefCntPtr<CSearchResultModel> search = CurrentSearch();
    // Checked before anything is connected, so without a search the listener gets no hub
    // subscription either.
    if (!search) {
        DebugTrace("NavigationManagement::CRegisterToCurSearchCmd failed, no current Search available.\n");
        return;
    }
    // A listener the search already has is subscribed all the same.
    search->AddListener(dynamic_cast<ISearchResultCommand*>(m_listener));
    SubscribeSearchListener(m_listener);
}

} // namespace NavigationManagement

void CSetSearchModeCmd::Execute()
{
    // A value such as 2 or -1 is dropped here and the current mode stays.
    if (m_value != 0 && m_value != 1)
        return;
    if (six::RefCntPtr<CSearchSessionManager> manager = CSearchSessionManager::Instance())
        manager->SetSearchMode(m_value);
}

void CSetNearbySearchModeCmd::Execute()
{
    if (m_value != 0 && m_value != 1)
        return;
    if (six::RefCntPtr<CSearchSessionManager> manager = CSearchSessionManager::Instance())
        manager->SetNearbySearchMode(m_value);
}

void CUnsubscribeEventsCmd::Execute()
{
    if (const std::shared_ptr<CNavEventHub> hub = navmgmt::Hub())
        hub->UnsubscribeObject(HubEvent::Every, m_objectId);
}
