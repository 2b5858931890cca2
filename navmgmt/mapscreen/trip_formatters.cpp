/*
 * Fills the trip indicator and the route overview with arrival time, travel time and distance.
 * Both take the plan from the session, return early when there is nothing to show, and format what
 * remains through the shared duration, distance and arrival helpers. The trip indicator adds the
 * current route's distance and time to the next target to the plan's remaining legs, while the
 * overview uses the plan's totals. Texts are written only for values that are shown, so the hidden
 * flags must be read before them.
 */
#include "navmgmt/mapscreen/trip_formatters.h"

#include <cstdio>

#include "navilib/route_manager.h"
#include "navmgmt/frame/arrival_time.h"
#include "navmgmt/frame/distance_text.h"
#include "navmgmt/frame/nav_access.h"
#include "navmgmt/frame/route_information.h"
#include "navmgmt/mapscreen/map_state_formatters.h"
#include "navmgmt/mapscreen/status_indicator_formatters.h"
#include "platform/nav_time.h"

using namespace navmgmt;

namespace navmgmt {

// Days are folded into the hours and seconds are dropped: 93784 seconds, or 1 day, 2 hours, 3
// minutes and 4 seconds, give "26:03". Parts below 1 count as 0, so a negative span reads "00:00".
std::wstring TravelDurationText(int32_t seconds)
{
    const plat::CNavTimeSpan span(seconds);
    int64_t hours = 0;
    if (span.GetDays() >= 1)
        hours = span.GetDays() * 24;
    if (span.GetHours() >= 1)
        hours += span.GetHours();
    const int32_t minutes = span.GetMinutes() >= 1 ? span.GetMinutes() : 0;
    wchar_t text[32];
    std::swprintf(text, 32, L"%02lld:%02d", static_cast<long long>(hours), minutes);
    return text;
}

} // namespace navmgmt

namespace {

// The moving flag's threshold: the overview screen only counts a drive above it.
constexpr int32_t kMovingSpeedKmh = 7;

// Starts as on, so without a settings store the value is displayed.
bool DisplaySwitch(const wchar_t* key)
{
    bool on = true;
    if (const six::RefCntPtr<CSettingsManager> store = Settings())
        store->GetBool(kSettingsUser, key, on);
    return on;
}

// Wraps the plan's out-parameter call so that a target can be used inside an expression. The index
// counts from 0, so callers pass the count less 1 for the final destination.
TargetPtr PointAt(IRouteManager& plan, int32_t index)
{
    TargetPtr point;
    plan.GetAt(point, index);
    return point;
}

} // namespace

bool CTripIndicatorFormatter::GetData(TripIndicatorData& out)
{
    const bool arrival = DisplaySwitch(L"/Settings/Display/ArrivalTime");
    const bool distance = DisplaySwitch(L"/Settings/Display/Distance");
    const bool travelTime = DisplaySwitch(L"/Settings/Display/TravelTime");
    // The junction view's switch overrules the three display settings and hides the whole
    // indicator.
    if (!JunctionViewScreenSwitch(L"ETAInfo")) {
        out.hidden = 1;
        out.singleStop = 1;
        return true;
    }
    const std::shared_ptr<CNavSessionState> session = Session();
    const std::shared_ptr<IRouteInformation> route = session ? GetCurrentRoute(*session) : nullptr;
    const std::shared_ptr<IRouteManager> plan = session ? session->GetRouteManager() : nullptr;
    // A missing plan counts as 0 points, so the test below also guards each later use of plan.
    const int32_t count = plan ? plan->GetCount() : 0;
    if (!route || count <= 0) {
        out.hidden = 1;
        out.singleStop = 1;
        return true;
    }
    const int32_t toNextMetres = route->GetTargetDistance();
    const int32_t toNextSeconds = route->GetTargetTime();
    // With no targets left after the next one, the next stop is the destination. The separate
    // next-stop fields are then skipped and only the totals are filled.
    out.singleStop = plan->GetRemainingCount() <= 0 ? 1 : 0;
    if (!out.singleStop) {
        TargetPtr next;
        plan->GetCurrentDestination(next);
        // Each value has its own flag, set from its display setting; a switched-off value keeps
        // its old text behind the flag.
        out.nextArrivalHidden = arrival ? 0 : 1;
        if (arrival)
            out.nextArrival = CTextString(FormatArrivalTime(toNextSeconds, next).c_str());
        out.nextTimeHidden = travelTime ? 0 : 1;
        if (travelTime)
            out.nextTime = CTextString(TravelDurationText(toNextSeconds).c_str());
        out.nextDistanceHidden = distance ? 0 : 1;
        if (distance) {
            const RouteListDistanceText text(toNextMetres);
            out.nextDistanceValue = CTextString(text.GetValueText().c_str());
            out.nextDistanceUnit = CTextString(text.GetUnitText().c_str());
        }
    }
    out.hidden = 0;
    // The legs after the next target count 0 when one of them has no time or length.
    const int32_t totalSeconds = toNextSeconds + plan->GetRemainingTime();
    // Both totals start from the live figures to the next target: 600 seconds to it and 1200 for
    // the later legs make 1800, shown as "00:30".
    const int32_t totalMetres = toNextMetres + plan->GetRemainingLength();
    out.totalArrivalHidden = arrival ? 0 : 1;
    // The total arrival is formatted for the plan's last point, the next arrival for the current
    // destination.
    if (arrival)
        out.totalArrival = CTextString(FormatArrivalTime(totalSeconds, PointAt(*plan, count - 1)).c_str());
    out.totalTimeHidden = travelTime ? 0 : 1;
    if (travelTime)
        out.totalTime = CTextString(TravelDurationText(totalSeconds).c_str());
    out.totalDistanceHidden = distance ? 0 : 1;
    if (distance) {
        const RouteListDistanceText text(totalMetres);
        out.totalDistanceValue = CTextString(text.GetValueText().c_str());
        out.totalDistanceUnit = CTextString(text.GetUnitText().c_str());
    }
    return true;
}

// Returns false, with nothing written, only when there is no session or no plan. A plan can come
// only from a session, so the session needs no further null test below.
bool CRouteOverviewFormatter::GetData(RouteOverviewData& out)
{
    const std::shared_ptr<CNavSessionState> session = Session();
    const std::shared_ptr<IRouteManager> plan = session ? session->GetRouteManager() : nullptr;
    if (!plan)
        return false;
    // The switch is static and so not tied to this formatter; it is refreshed from the time format
    // on each call that has a plan, where an id other than 0 selects 24 hours.
    plat::CNavTime::set24Hours(GetTimeFormatId() != 0);
    const int32_t length = plan->GetTotalLength();
    const bool calculating = session->IsCalculating();
    out.noRoute = length <= 0 ? 1 : 0;

    bool moving = false;
    if (const GpsPositionPtr position = session->GetPosition(); position && length > 0 && !calculating) {
        const GPSInfo* info = position->GetGPSInfo();
        // Moving needs a speed above 7, so exactly 7 does not count, and a plan of exactly two
        // points. The enclosing test also demands a length and no running calculation.
        moving = info && info->speed > kMovingSpeedKmh && plan->GetCount() == 2;
    }
    out.moving = moving ? 1 : 0;
    // The condition groups as (calculating || HasCalculatedRoute) ? 1 : 0, so a running
    // calculation already sets the flag before a result exists.
    out.calculatedRoute = calculating || HasCalculatedRoute(*plan) ? 1 : 0;
    out.calculating = calculating ? 1 : 0;
    out.calculatingAgain = out.calculating;
    out.spare1 = 0;
    out.spare2 = 0;
    // One decision drives all four flags. Past the return below the plan has a positive length and
    // no calculation is running.
    const uint8_t hidden = calculating || out.noRoute ? 1 : 0;
    out.valuesHidden = hidden;
    out.distanceHidden = hidden;
    out.timeHidden = hidden;
    out.arrivalHidden = hidden;
    if (hidden)
        return true;
    const DistanceText text(length);
    out.distanceValue = CTextString(text.GetValueText().c_str());
    out.distanceUnit = CTextString(text.GetUnitText().c_str());
    const int32_t seconds = plan->GetTotalTime();
    // The arrival is worked out from the plan's total time and formatted for its last point; with
    // two points that is index 1.
    out.arrivalTime = CTextString(FormatArrivalTime(seconds, PointAt(*plan, plan->GetCount() - 1)).c_str());
    out.travelTime = CTextString(TravelDurationText(seconds).c_str());
    return true;
}
