#include "navmgmt/route/result_target_cmds.h"

#include <memory>

#include "navilib/route_manager.h"
#include "navilib/target_storage.h"
#include "navmgmt/frame/nav_access.h"
#include "navmgmt/route/favorite_cmds.h"
#include "navmgmt/search/search_session_manager.h"

void CSaveResultAsFavoriteCmd::Execute()
{
    if (m_name.empty())
        return;
    const six::RefCntPtr<CSearchSessionManager> manager = CSearchSessionManager::Instance();
    const ResultItemPtr selected = manager ? manager->GetSelectedResult() : ResultItemPtr();
    const std::shared_ptr<CNavSessionState> session = navmgmt::Session();
    if (!selected || !session)
        return;
    session->SetTargetFromResult(selected);
    const TargetPtr target = session->GetTarget();
    // A result that makes no destination leaves the previous target as it was.
    if (!target || target->GetResultChain(false).Get() != selected.Get())
        return;
    target->SetName(m_name.c_str());
    const std::shared_ptr<ITargetStorage> favourites = session->GetFavorites();
    if (!favourites || !navmgmt::RoomForOneMoreFavourite(*favourites))
        return;
    favourites->Insert(target->Clone(), kInsertAtEnd, kDuplicateRefuse);
    navmgmt::SaveFavourites(*favourites);
}

void CSetListEntryAsTargetCmd::Execute()
{
    const std::shared_ptr<CNavSessionState> session = navmgmt::Session();
    const std::shared_ptr<IRouteManager> plan = session ? session->GetRouteManager() : nullptr;
    if (!plan || m_index < 0 || m_index >= plan->GetCount())
        return;
    TargetPtr point;
    plan->GetAt(point, m_index);
    if (point)
        session->SetTarget(point);
}
