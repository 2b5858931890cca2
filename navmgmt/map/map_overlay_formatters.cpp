/*
 * Turns the session's route plan and the state of the map into plain values for drawing. Section
 * labels and point symbols both walk the plan and take each point from its geographic position to
 * map pixels through the map control. Plan, map control, calculation drawer and routing are looked
 * up again on each call, and the methods here store nothing between calls. For labels and symbols,
 * a missing plan or map control leaves the list unchanged and still counts as success.
 */
#include "navmgmt/map/map_overlay_formatters.h"

#include <memory>

#include "appcore/target_formatter.h"
#include "extcomp/gui/core/gui_text.h"
#include "navilib/map_control_impl.h"
#include "navilib/route_calculation_drawer.h"
#include "navilib/route_manager.h"
#include "navilib/routing_impl.h"
#include "navilib/target.h"
#include "navmgmt/frame/distance_text.h"
#include "navmgmt/frame/nav_access.h"
#include "navmgmt/map/map_view_manager.h"
#include "navmgmt/route/map_point_target.h"
#include "platform/nav_time.h"

namespace {

constexpr int32_t kRoleFirst = 0;
constexpr int32_t kRoleIntermediate = 1;
constexpr int32_t kRoleLast = 2;
constexpr uint32_t kTargetActionLines = 3;
// The time span formatter writes into a buffer of this many characters.
constexpr size_t kDurationTextLimit = 255;

std::shared_ptr<IRouteManager> Plan()
{
    const std::shared_ptr<CNavSessionState> session = navmgmt::Session();
    return session ? session->GetRouteManager() : nullptr;
}

std::shared_ptr<MapControlImpl> MapControl()
{
    const six::RefCntPtr<NaviLibCoreImpl> core = navmgmt::Core();
    return core ? core->GetWholeMapControl(true) : nullptr;
}

// The calculation's picture covers the map: labels and symbols would float over nothing.
bool IsCalculationShown()
{
    // Without a view manager or a drawer the picture counts as not shown, so labels and symbols
    // are still produced.
    const six::RefCntPtr<CMapViewManager> views = CMapViewManager::Instance();
    IRouteCalculationDrawer* drawer = views ? views->GetRouteCalculationDrawer() : nullptr;
    return drawer && drawer->IsShowing();
}

// The point must not be null: it is dereferenced at once, and both callers test it first. The
// result is only as current as the map's projection at the time of the call.
IntPoint ScreenPosition(MapControlImpl& map, const TargetPtr& point)
{
    GeoPoint position{};
    point->GetPosition(position);
    IntPoint screen{};
    return map.GeoToScreen(screen, position);
}

} // namespace

namespace navmgmt {

// Days are tested before hours, so the hour test only decides within the first day. 35999 seconds
// still shows minutes, 36000 drops them, 86400 switches to days with hours and 864000 to days
// alone.
const wchar_t* SectionDurationFormat(int32_t seconds)
{
    const plat::CNavTimeSpan span(seconds);
    if (span.GetDays() < 1)
        return span.GetHours() < 10 ? L"%hh%M'" : L"%hh";
    return span.GetDays() < 10 ? L"%dd%Hh" : L"%dd";
}

std::wstring SectionDurationText(int32_t seconds)
{
    std::wstring text = plat::CNavTimeSpan(seconds).Format(SectionDurationFormat(seconds));
    // At most 254 characters are kept, which leaves the last place of a 255 character buffer for
    // the terminating null.
    if (text.size() > kDurationTextLimit - 1)
        text.resize(kDurationTextLimit - 1);
    return text;
}

IntPoint SectionLabelPosition(const IntPoint& a, const IntPoint& b)
{
    // Integer division cuts towards zero, not downwards: x values of -3 and 0 give -1, while 3 and
    // 0 give 1.
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

} // namespace navmgmt

// Appends only and never clears the list, so entries the caller passed in stay in front of the new
// ones.
bool CRouteSectionInfoFormatter::GetData(std::vector<RouteSectionLabel>& out)
{
    const std::shared_ptr<IRouteManager> plan = Plan();
    if (!plan || plan->GetCount() <= 2 || plan->GetTotalLength() <= 0)
        return true;
    if (IsCalculationShown())
        return true;
    const std::shared_ptr<MapControlImpl> map = MapControl();
    if (!map)
        return true;
    // Each pass pairs a point with its successor, so three points give two labels. The bound i + 1
    // keeps the second index inside the plan.
    for (int32_t i = 0; i + 1 < plan->GetCount(); ++i) {
        TargetPtr from, to;
        plan->GetAt(from, i);
        plan->GetAt(to, i + 1);
        // A pair with a missing point loses just its own label. The symbols below treat the same
        // case differently and stop with false.
        if (!from || !to)
            continue;
        // Length and time are read from the later point of the pair, which carries the values of
        // the leg that ends there.
        const DistanceText distance(to->GetRouteLength());
        RouteSectionLabel label;
        label.value = CTextString(distance.GetValueText().c_str());
        label.unit = CTextString(distance.GetUnitText().c_str());
        label.duration = CTextString(navmgmt::SectionDurationText(to->GetRouteTime()).c_str());
        label.from = ScreenPosition(*map, from);
        label.to = ScreenPosition(*map, to);
        const IntPoint place = navmgmt::SectionLabelPosition(label.from, label.to);
        label.x = place.x;
        label.y = place.y;
        out.push_back(label);
    }
    return true;
}

bool CTargetIndexFormatter::GetData(std::vector<RoutePointSymbol>& out)
{
    const std::shared_ptr<IRouteManager> plan = Plan();
    if (!plan || plan->GetCount() == 0 || IsCalculationShown())
        return true;
    const std::shared_ptr<MapControlImpl> map = MapControl();
    if (!map)
        return true;
    // The plan may change under the loop: its count is read for every point.
    for (int32_t i = 0; i < plan->GetCount(); ++i) {
        TargetPtr point;
        plan->GetAt(point, i);
        if (!point)
            return false;
        // The skipped position still uses up its index. For a plan of position, A and B, A gets
        // index 1 with the intermediate role, B gets index 2 with the last role, and no symbol has
        // the first role.
        if (point->GetKind() == kTargetCurrentPosition)
            continue;
        const IntPoint screen = ScreenPosition(*map, point);
        RoutePointSymbol symbol;
        symbol.index = i;
        symbol.x = screen.x;
        symbol.y = screen.y;
        // A single point is the first: its role wins over the last's.
        symbol.role = i == 0 ? kRoleFirst : i == plan->GetCount() - 1 ? kRoleLast : kRoleIntermediate;
        out.push_back(symbol);
    }
    return true;
}

bool CScrollingModeFormatter::GetData(ScrollingModeData& out)
{
    const std::shared_ptr<IRouteManager> plan = Plan();
    // Written before the anchor is tested, so the route state is valid even when the method
    // returns false.
    out.noRoute = !plan || plan->GetCount() == 0 ? 1 : 0;
    const six::RefCntPtr<CMapViewManager> views = CMapViewManager::Instance();
    const IntPoint anchor = views ? views->GetViewCentre() : IntPoint{};
    // Both coordinates must be zero to fail; an anchor such as (0, 40) is accepted. A missing view
    // manager yields the same zero point and leaves through this exit too.
    if (anchor.x == 0 && anchor.y == 0)
        return false;
    out.x = anchor.x;
    out.y = anchor.y;
    return true;
}

bool CTargetActionDlgFormatter::GetData(TargetActionData& out)
{
    const six::RefCntPtr<NaviLibCoreImpl> core = navmgmt::Core();
    const std::shared_ptr<IRouting> routing = core ? core->GetWholeRouting(true) : nullptr;
    // Set before the target is looked up, so it is also filled on the false return, while the
    // three texts then stay as they were. Without core or routing, guidance counts as off.
    out.guidanceOff = routing && routing->IsGuidanceActive() ? 0 : 1;
    const TargetPtr target = navmgmt::MapPointTarget();
    if (!target)
        return false;
    CGUIStringList lines;
    CTargetFormatter(target).GetEntries(lines, kTargetActionLines);
    CTextString* texts[] = {&out.first, &out.second, &out.third};
    auto line = lines.GetFirst();
    // Writes all three texts whatever the number of lines. With one line, the first text takes it
    // and the other two are emptied, so nothing remains from an earlier target. The iterator
    // advances only while it is valid.
    for (CTextString* text : texts) {
        if (line.IsValid()) {
            *text = *line;
            ++line;
        } else {
            *text = CTextString();
        }
    }
    return true;
}
