// The target's texts come from the application services' target formatter; the stored
// target texts share a name with it, so this file includes no search header.
#include "navmgmt/map/map_popup_formatters.h"

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "appcore/target_formatter.h"
#include "navilib/route_manager.h"
#include "navilib/routing_impl.h"
#include "navmgmt/frame/distance_text.h"
#include "navmgmt/frame/nav_access.h"
#include "navmgmt/map/map_settings_text.h"
#include "navmgmt/map/map_view_target.h"

namespace {

constexpr wchar_t kMetreList[] = L"/Settings/Blocking/Distance/Meter";
constexpr wchar_t kYardList[] = L"/Settings/Blocking/Distance/Yard";
// The target formatter's address form of two lines.
constexpr uint32_t kTargetLines = 2;
constexpr float kMetresPerYard = 0.9144f;
constexpr float kYardsPerMile = 1760.0f;
// Beyond this a list number is no road blocking (and would not fit the length's integer).
constexpr float kLongestBlocking = 1.0e7f;

std::shared_ptr<IRouting> Routing()
{
    const six::RefCntPtr<NaviLibCoreImpl> core = navmgmt::Core();
    return core ? core->GetWholeRouting(true) : nullptr;
}

bool GuidanceActive()
{
    const std::shared_ptr<IRouting> routing = Routing();
    return routing && routing->IsGuidanceActive();
}

std::wstring Joined(const std::wstring& value, int32_t unit)
{
    return value + L" " + DistanceUnitText(unit);
}

} // namespace

namespace navmgmt {

// The text may be rounded or change unit through the precise distance format, while the blocking
// length is simply cut to whole metres: 250.7 gives 250.
BlockingDistance MetricBlockingDistance(float metres)
{
    const PreciseDistanceValue shown = MetricPreciseDistance(metres);
    return {Joined(DistanceValueText(shown.value, shown.decimals), shown.unit), static_cast<int32_t>(metres)};
}

BlockingDistance ImperialBlockingDistance(float yards)
{
    // Rounded rather than cut: 100 yards are 91.44 m and give 91, and 1 yard still gives 1 m,
    // where a cut would give 0. This length is returned in all three cases below; they differ only
    // in the text.
    const int32_t metres = static_cast<int32_t>(std::lround(yards * kMetresPerYard));
    if (yards < kYardsPerMile)
        return {Joined(DistanceValueText(static_cast<int32_t>(yards)), kUnitYard), metres};
    // The limit is tested on the rounded metres, but the mile figure comes from the yards. 10936
    // yards round to 10000 m and still read 6.2 miles; 12320 yards are 11265 m and read 7.
    if (metres <= 10000)
        return {Joined(DistanceValueText(yards / kYardsPerMile, 1), kUnitMile), metres};
    // Whole miles of the yards themselves: by way of the rounded metres a whole number of
    // miles would lose a yard and read one mile less.
    return {Joined(DistanceValueText(static_cast<int32_t>(yards / kYardsPerMile)), kUnitMile), metres};
}

} // namespace navmgmt

bool CRouteStateFormatter::GetData(bool& noGuidance)
{
    // Missing core or routing counts as no guidance, so the flag is written in every case.
    noGuidance = !GuidanceActive();
    return true;
}

bool CCurrentTargetFormatter::GetData(CTextString& first, CTextString& second)
{
    const std::shared_ptr<CNavSessionState> session = navmgmt::Session();
    const TargetPtr target = session ? session->GetTarget() : TargetPtr();
    if (!target)
        return true;
    CTargetFormatter formatter(target);
    CGUIStringList lines;
    formatter.GetEntries(lines, kTargetLines);
    auto line = lines.GetFirst();
    // Tested before either output is written, so a false return leaves both texts untouched.
    if (!line.IsValid())
        return false;
    first = *line;
    // The iterator is advanced and tested before it is read, because the formatter may give a
    // single line although two were asked for.
    if ((++line).IsValid())
        second = *line;
    return true;
}

bool CBlockingDistanceFormatter::GetData(BlockingDistanceEntry (&entries)[kBlockingDistanceEntries])
{
    const std::shared_ptr<AppFunctionalityImpl> app = navmgmt::AppFunctionality();
    // Only unit value 1 selects the yard list; any other value, or missing application services,
    // selects the metre list.
    const bool imperial = app && app->GetDistanceUnit() == 1;
    std::vector<std::wstring> numbers;
    if (const six::RefCntPtr<CSettingsManager> settings = navmgmt::Settings())
        settings->GetStringList(kSettingsApplication, imperial ? kYardList : kMetreList, numbers);
    int filled = 0;
    // The counter moves only for accepted numbers, so rejected ones leave no gap: the list 100,
    // abc, 500 fills entries 0 and 1. Without settings the list is empty, no entry is touched and
    // the result is still true.
    for (const std::wstring& number : numbers) {
        if (filled == kBlockingDistanceEntries)
            break;
        const std::optional<float> v = navmgmt::ParseFloat(number);
        // The empty optional must be tested first, since the later tests read its value. The
        // finite test is needed because the parser accepts "nan", which would pass both range
        // comparisons. The lower bound keeps out numbers such as 0.5, whose metric length would be
        // cut to 0.
        if (!v || !std::isfinite(*v) || *v < 1.0f || *v > kLongestBlocking)
            continue;
        const BlockingDistance distance =
            imperial ? navmgmt::ImperialBlockingDistance(*v) : navmgmt::MetricBlockingDistance(*v);
        entries[filled].text = CTextString(distance.text.c_str());
        entries[filled].value = distance.metres;
        ++filled;
    }
    return true;
}

bool CMapPopupStateFormatter::GetData(MapPopupState& out)
{
    const std::shared_ptr<IMapViewTarget> map = navmgmt::MapViewTarget();
    out.not3D = map->Is3DView() ? 0 : 1;
    out.nightMode = map->IsNightMode() ? 1 : 0;
    const std::shared_ptr<IRouting> routing = Routing();
    out.notBlocked = routing && routing->IsDetourActive() ? 0 : 1;
    // Without guidance the four route states are all set to 1 and the plan is not consulted, even
    // if the session holds one. The view, night and blocking states above are already written by
    // then.
    if (!routing || !routing->IsGuidanceActive()) {
        out.noGuidance1 = out.noGuidance2 = out.noFurtherTarget = out.noRouteInfo = 1;
        return true;
    }
    out.noGuidance1 = out.noGuidance2 = 0;
    const std::shared_ptr<CNavSessionState> session = navmgmt::Session();
    out.noRouteInfo = session && session->GetRoute() ? 0 : 1;
    const std::shared_ptr<IRouteManager> plan = session ? session->GetRouteManager() : nullptr;
    // Compares the index after the current one with the count. With three points, current index 1
    // leaves a further target (2 < 3) and gives 0; current index 2 gives 1, as does a missing
    // plan.
    out.noFurtherTarget = plan && plan->GetCurrentIndex() + 1 < plan->GetCount() ? 0 : 1;
    return true;
}
