#include "navmgmt/route/route_list_formatters.h"

#include <memory>
#include <string>

#include "appcore/target_formatter.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "extcomp/gui/core/gui_text.h"
#include "navilib/route_manager.h"
#include "navilib/routing_impl.h"
#include "navmgmt/frame/arrival_time.h"
#include "navmgmt/frame/distance_text.h"
#include "navmgmt/frame/nav_access.h"

namespace {

constexpr int32_t kTextAddPoint = 47;
constexpr int32_t kTextEmptyPlanFirst = 352;
constexpr int32_t kTextEmptyPlanSecond = 353;
constexpr int32_t kTextArrival = 261;
constexpr uint32_t kPointLines = 2;
constexpr int32_t kPlaceLevel = 6;
constexpr int32_t kPlaceTextLevel = 5;

CTextString Localised(int32_t id)
{
    const CGUILocalisationHandler* texts = CGUILocalisationHandler::GetInstance();
    return texts ? texts->GetText(id) : CTextString();
}

RoutePlanningEntry PlanningEntry(const CTextString& upper, const CTextString& lower, uint8_t first, uint8_t second)
{
    RoutePlanningEntry entry;
    entry.upperText = upper;
    entry.lowerText = lower;
    entry.firstFlag = first;
    entry.secondFlag = second;
    return entry;
}

// The place of a point: its place name, else the text of the level above.
std::wstring PlaceText(const TargetPtr& point)
{
    if (!point)
        return {};
    const wchar_t* name = point->GetElementName(kPlaceLevel);
    if (name && *name)
        return name;
    const wchar_t* text = point->GetElementName(kPlaceTextLevel);
    return text ? text : L"";
}

} // namespace

void CRoutePlanningListFormatter::GetEntries(RoutePlanningList& list)
{
    if (!list.IsEmpty())
        Fail(CTextString("CRoutePlanningListFormatter::GetEntries: Got a non-empty list to be filled.\n"));
    const std::shared_ptr<CNavSessionState> session = navmgmt::Session();
    const std::shared_ptr<IRouteManager> plan = session ? session->GetRouteManager() : nullptr;
    if (!plan)
        return;
    const int32_t count = plan->GetCount();
    if (count == 0) {
        list.PushBack(PlanningEntry(Localised(kTextEmptyPlanFirst), CTextString(), 0, 1));
        list.PushBack(PlanningEntry(Localised(kTextEmptyPlanSecond), CTextString(), 1, 1));
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        TargetPtr point;
        plan->GetAt(point, i);
        if (!point)
            continue;
        const bool position = point->GetKind() == kTargetCurrentPosition;
        CGUIStringList lines;
        CTargetFormatter(point).GetEntries(lines, kPointLines);
        auto line = lines.GetFirst();
        if (!line.IsValid())
            continue;
        const CTextString upper = *line;
        ++line;
        list.PushBack(PlanningEntry(upper, line.IsValid() ? *line : CTextString(), 0, position ? 1 : 0));
    }
    list.PushBack(PlanningEntry(Localised(kTextAddPoint), CTextString(), 0, 1));
}

void CShowRouteListFormatter::GetData(RouteSummaryData& out)
{
    const six::RefCntPtr<NaviLibCoreImpl> core = navmgmt::Core();
    const std::shared_ptr<CNavSessionState> session = navmgmt::Session();
    const std::shared_ptr<IRouteManager> plan = session ? session->GetRouteManager() : nullptr;
    if (!core || !plan)
        return;
    const int32_t count = plan->GetCount();
    TargetPtr first;
    TargetPtr last;
    if (count > 0) {
        plan->GetAt(first, 0);
        plan->GetAt(last, count - 1);
    }
    out.startText = CTextString(PlaceText(first).c_str());
    const DistanceText length(plan->GetTotalLength());
    // The arrival time stays whole for every time format: nothing is cut from its end.
    const std::wstring destination = PlaceText(last) + L" " + length.GetValueText() + L" " + length.GetUnitText() +
                                     L", " + ToWString(Localised(kTextArrival)) + L" " +
                                     FormatArrivalTime(plan->GetTotalTime(), last);
    out.destinationText = CTextString(destination.c_str());
    const std::shared_ptr<IRouting> routing = core->GetWholeRouting(true);
    out.blockedSections = routing && routing->ClearAvoidances(true) ? 1 : 0;
}
