/*
 * Answers four questions for the POI search dialogs, and each answer follows the same two steps.
 * An object installed in the IPoiSearchSources slot takes the whole call; otherwise the
 * application core, the position's target or the picture store is asked. The slot is looked up on
 * every call, so nothing is cached here between calls.
 */
#include "navmgmt/search/poi_search_sources.h"

#include "appcore/nav_app_core.h"
#include "appcore/poi_picture.h"
#include "base/service_slot.h"
#include "navilib/gps_target_maker.h"
#include "navmgmt/frame/nav_access.h"

namespace navmgmt::poisearch {

bool HasValidFix()
{
    if (const auto installed = ServiceSlot<IPoiSearchSources>::Get())
        return installed->HasValidFix();
    // Asked, never made: a dialog filling in does not start the GPS.
    six::RefCntPtr<NaviLibCoreImpl> core = Core();
    // Without a core the pointer stays empty, and the answer is then false, just as for a manager
    // without a fix.
    six::RefCntPtr<GPSManagerImpl> gps = core ? core->GetGPSManager(false) : six::RefCntPtr<GPSManagerImpl>();
    return gps && gps->HasFix();
}

ResultItemPtr PositionChain(const GpsPositionPtr& position)
{
    if (const auto installed = ServiceSlot<IPoiSearchSources>::Get())
        return installed->PositionChain(position);
    const std::shared_ptr<ITarget> target = GetPositionTarget(position.Get());
    return target ? target->GetResultChain(true) : ResultItemPtr();
}

bool CopyFavoriteCategories(std::vector<ResultItemPtr>& out)
{
    if (const auto installed = ServiceSlot<IPoiSearchSources>::Get())
        return installed->CopyFavoriteCategories(out);
    const std::shared_ptr<CNavAppCore> app = CNavAppCore::Instance();
    // Without a main object out is not touched.
    return app && app->CopyStoredList(out);
}

uint32_t Picture(int32_t type, const ResultItemPtr& chain, const std::wstring& suffix)
{
    if (const auto installed = ServiceSlot<IPoiSearchSources>::Get())
        return installed->Picture(type, chain, suffix);
    return GetPoiPicture(type, chain, suffix);
}

} // namespace navmgmt::poisearch
