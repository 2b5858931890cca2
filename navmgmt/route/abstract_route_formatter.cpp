#include "navmgmt/route/abstract_route_formatter.h"

#include <algorithm>

#include "base/service_slot.h"
#include "navilib/gps_target_maker.h"
#include "navilib/poi_route_sources.h"
#include "navilib/route_manager.h"
#include "navmgmt/frame/distance_text.h"
#include "navmgmt/frame/nav_access.h"
#include "navmgmt/frame/route_information.h"
#include "navmgmt/mapscreen/map_state_formatters.h"
#include "navmgmt/search/poi_search_sources.h"
#include "navmgmt/search/search_model_access.h"
#include "platform/nav_time.h"
#include "poi/geo_result_proxy.h"
#include "poi/poi_along_route_search.h"
#include "poi/result_values.h"

using namespace navmgmt;

namespace {

// The along-route search's corridor widths and the POIs it takes per category.
constexpr int32_t kWideWidth = 400;
constexpr int32_t kNormalWidth = 300;
constexpr int32_t kPoisPerCategory = 2;
constexpr int32_t kValueDistance = 5;
constexpr int32_t kValueKind = 9;

// Level 7, else level 6, else the target's name.
std::wstring PlaceText(const ITarget& target)
{
    for (const int32_t level : {7, 6}) {
        const wchar_t* text = target.GetElementText(level);
        if (text && *text)
            return text;
    }
    const wchar_t* name = target.GetName();
    return name ? name : L"";
}

std::wstring DistanceTextOf(int32_t metres)
{
    const PreciseDistance text(static_cast<float>(metres));
    return text.GetValueText() + L" " + text.GetUnitText();
}

int32_t PayloadNumber(const ResultItemPtr& item, int32_t key, int32_t none)
{
    int32_t value = none;
    if (const six::IntfPtr<IResultValues> payload = item->GetPayload(); !payload || !payload->GetNumber(key, value))
        return none;
    return value;
}

// server keeps the recalculation list alive while the search runs.
six::RefCntPtr<IResultList> AlongRouteSearch(const std::shared_ptr<IRouteManager>& plan,
                                             const std::vector<ResultItemPtr>& categories,
                                             const six::RefCntPtr<Onboard::IOnboardServer>& server)
{
    if (const std::shared_ptr<IAbstractRoutePoiSearch> installed = ServiceSlot<IAbstractRoutePoiSearch>::Get())
        return installed->Create(plan, categories);
    const six::RefCntPtr<NaviLibCoreImpl> core = Core();
    six::RefCntPtr<GPSManagerImpl> gps = core ? core->GetGPSManager(false) : six::RefCntPtr<GPSManagerImpl>();
    ListenerSlot* recalculation = server ? &server->recalculationStartedList : nullptr;
    return six::RefCntPtr<IResultList>(CreatePOIAlongRouteSearch(
        std::make_shared<RoutePlanPoiSource>(plan), std::make_shared<GpsVehicleOnRoad>(std::move(gps)), recalculation,
        kWideWidth, kNormalWidth, categories, kPoisPerCategory));
}

} // namespace

CAbstractRouteFormatter::~CAbstractRouteFormatter()
{
    ReleaseGroup();
}

void CAbstractRouteFormatter::ReleaseGroup()
{
    if (!hasGroup_)
        return;
    hasGroup_ = false;
    if (const six::RefCntPtr<GeoResultProxy> table = GeoResultProxy::Instance())
        table->ReleaseGroup(group_);
}

bool CAbstractRouteFormatter::GetData(AbstractRouteData& out)
{
    const six::RefCntPtr<NaviLibCoreImpl> core = Core();
    const std::shared_ptr<CNavSessionState> session = Session();
    const std::shared_ptr<IRouteInformation> route = session ? GetCurrentRoute(*session) : nullptr;
    const std::shared_ptr<IRouteManager> plan = session ? session->GetRouteManager() : nullptr;
    TargetPtr next;
    const bool hasNext = plan && plan->GetCurrentDestination(next) && next;
    int32_t remaining = 0;
    int32_t seconds = 0;
    if (route) {
        remaining = route->GetTargetDistance();
        seconds = route->GetTargetTime();
    } else if (hasNext && HasCalculatedRoute(*plan) && next->GetRouteLength() >= 0) {
        // Calculated, not yet guided: guidance reports nothing before it starts, so the
        // calculated leg to the next destination stands for what is left of it.
        remaining = next->GetRouteLength();
        seconds = std::max(0, next->GetRouteTime());
    } else {
        return false;
    }

    out.time = CTextString(plat::CNavTimeSpan(seconds).Format(L"%H:%M").c_str());
    out.distance = CTextString(DistanceTextOf(remaining).c_str());
    if (hasNext)
        out.destination = CTextString(PlaceText(*next).c_str());
    if (const GpsPositionPtr position = session->GetPosition()) {
        if (const std::shared_ptr<ITarget> here = GetPositionTarget(position.Get()))
            out.position = CTextString(PlaceText(*here).c_str());
    }

    std::vector<ResultItemPtr> categories;
    poisearch::CopyFavoriteCategories(categories);
    const six::RefCntPtr<Onboard::IOnboardServer> server =
        core ? core->GetOnboardServer() : six::RefCntPtr<Onboard::IOnboardServer>();
    const six::RefCntPtr<IResultList> list = AlongRouteSearch(plan, categories, server);
    const six::RefCntPtr<IAddressSearch> search = SearchComponent();
    std::unique_ptr<AddressResultIterator> cursor;
    if (search && list)
        search->CreateResultIterator(cursor, AsSearchList(list));

    // One group per formatter: the previous fill's handles go with their group.
    ReleaseGroup();
    const six::RefCntPtr<GeoResultProxy> table = GeoResultProxy::Instance();
    hasGroup_ = table && table->CreateGroup(group_);

    int32_t filled = 0;
    // The record holds six; the walk stops there.
    for (; cursor && cursor->IsValid() && filled < AbstractRouteData::kPoiCount; cursor->Next()) {
        ResultItemPtr item;
        cursor->Current(item);
        if (!item)
            continue;
        AbstractRoutePoi& entry = out.pois[filled++];
        uint32_t handle = 0;
        if (!hasGroup_ || !table->Register(group_, item, handle))
            handle = 0;
        entry.handle = static_cast<int32_t>(handle);
        const int32_t metres = PayloadNumber(item, kValueDistance, 0);
        entry.distance = CTextString(DistanceTextOf(metres).c_str());
        const wchar_t* name = item->GetName();
        entry.name = CTextString(name ? name : L"");
        if (remaining == 0) {
            entry.progress = 0;
        } else {
            const int64_t share = static_cast<int64_t>(metres) * 100 / remaining;
            entry.progress = share > 100 ? 100 : static_cast<int32_t>(share);
        }
        entry.picture = static_cast<int32_t>(poisearch::Picture(kResultPoi, item));
        const int32_t kind = PayloadNumber(item, kValueKind, 2);
        entry.kind = kind == 0 || kind == 1 ? kind : 2;
        entry.valid = true;
    }
    for (int32_t i = filled; i < AbstractRouteData::kPoiCount; ++i)
        out.pois[i].valid = false;
    return true;
}
