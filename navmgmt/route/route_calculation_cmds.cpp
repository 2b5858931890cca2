/*
 * Changes the routing component's avoidances and answers two questions for the interface. Blocking
 * and unblocking share one start: Recalculation::Begin fetches core, routing, session and plan and
 * may start the wait animation. The command then changes the avoidances, calculates the plan again
 * if it has enough points and redraws the map. The avoidances have to change first, or the new
 * calculation would still work with the old ones. The two questions are whether the selected
 * search result is precise enough to use and which text tells why the plan cannot be simulated.
 */
#include "navmgmt/route/route_calculation_cmds.h"

#include <memory>
#include <string>

#include "appcore/hub_event.h"
#include "appcore/nav_app_core.h"
#include "appcore/ui_names.h"
#include "extcomp/gui/core/gui_localisation_handler.h"
#include "navilib/map_control_impl.h"
#include "navilib/road_attributes.h"
#include "navilib/route_manager.h"
#include "navilib/routing_impl.h"
#include "navmgmt/frame/distance_text.h"
#include "navmgmt/frame/interface_services.h"
#include "navmgmt/frame/nav_access.h"
#include "navmgmt/route/route_cmds.h"
#include "navmgmt/search/search_session_manager.h"
#include "navmgmt/frame/localised_text.h"
#include "poi/result_values.h"

namespace {

constexpr int32_t kTextTooFewPoints = ui::TXT_SIMULATION_ONE_POINT;
constexpr int32_t kTextTooLongBefore = ui::TXT_SIMULATION_TOO_LONG;
constexpr int32_t kTextTooLongAfter = ui::TXT_SIMULATION_TOO_LONG_END;
// The payload attribute of a street element that tells it stands for a whole place.
constexpr int32_t kStreetCompleteAttribute = 11;

using navmgmt::Localised;

// ToWide hands over an array that is freed here; a null one becomes an empty string, since a
// std::wstring must not be built from null.
std::wstring WideOf(const CTextString& text)
{
    const std::unique_ptr<wchar_t[]> wide(text.ToWide());
    return wide ? std::wstring(wide.get()) : std::wstring();
}

// Only a plan of two points or more is calculated; the wait animation is started only then,
// since its end comes with the calculation's route events.
bool WillCalculate(const std::shared_ptr<IRouteManager>& plan)
{
    return plan && plan->GetCount() >= 2;
}

// What a command that changes the avoidances recalculates with: the routing component, the
// session's route plan and whether it will be calculated.
struct Recalculation {
    // Kept for the whole command, because the map control for the final redraw is fetched from it.
    six::RefCntPtr<NaviLibCoreImpl> core;
    std::shared_ptr<IRouting> routing;
    std::shared_ptr<CNavSessionState> session;
    std::shared_ptr<IRouteManager> plan;
    bool calculate = false;

    // False without the routing component; else the wait animation runs when the plan will be
    // calculated.
    bool Begin()
    {
        core = navmgmt::Core();
        routing = core ? core->GetWholeRouting(true) : nullptr;
        // Nothing has been started yet at this point, so a caller that gets false can simply
        // return.
        if (!routing)
            return false;
        session = navmgmt::Session();
        plan = session ? session->GetRouteManager() : nullptr;
        // A missing session or plan does not make Begin fail: the avoidances can still be changed,
        // and each command checks the plan afterwards.
        calculate = WillCalculate(plan);
        if (calculate)
            navmgmt::StartWaitAnimation(true);
        return true;
    }
};

bool StreetStandsAlone(const ResultItemPtr& element)
{
    const six::IntfPtr<IResultValues> payload = element->GetPayload();
    int32_t value = 0;
    // Three things must hold: there is a payload, it has the attribute, and the attribute is
    // exactly 1. An element without the attribute does not stand alone.
    return payload && payload->GetNumber(kStreetCompleteAttribute, value) && value == 1;
}

} // namespace

void CBlockRouteStretchesCmd::Execute()
{
    Recalculation run;
    if (!run.Begin())
        return;

    RouteDescriptionPtr description;
    if (const std::shared_ptr<CNavAppCore> app = CNavAppCore::Instance())
        app->GetRouteTargets(description, false);
    if (description && description->First()) {
        // A copy, because Next moves the description on while the start of the stretch is still
        // needed.
        RouteDescriptionEntry from = description->Get();
        // Ends at the shorter of flags and entries. With entries A, B, C, D and flags 0, 1, 0 only
        // the stretch from B to C is blocked: k = 1 finds from = B and to = C.
        for (size_t k = 0; k < m_flags.size() && description->Next(); ++k) {
            const RouteDescriptionEntry& to = description->Get();
            // False sets the block; CRouteListEntryFormatter passes true to ask only whether the
            // stretch could be blocked.
            if (m_flags[k])
                run.routing->AvoidRouteSection(from, to.mapItem, false);
            from = to;
        }
    }
    // The blocks are already set by now; without a plan only the calculation and the redraw are
    // left out.
    if (!run.plan)
        return;
    const std::shared_ptr<MapControlImpl> map = run.core->GetWholeMapControl(true);
    if (run.calculate) {
        TargetPtr failed;
        run.routing->CalculateRoute(run.plan, &failed, nullptr, true, false);
        if (run.routing->IsGuidanceActive()) {
            // The drawing thread must not draw the route being replaced.
            if (map)
                map->PauseDrawing(true);
            // Guidance is stopped before the calculation that starts it again, and the pause
            // around both must be lifted on every path, so no return may be added in between.
            run.routing->StopGuidance(true);
            run.routing->CalculateRouteAndGuide(run.plan, &failed, nullptr,
                                                {.allowUTurn = true, .useAvoidances = true});
            // Emptied before the events go out, so that a listener reading the session does not
            // find the advice or the road of the replaced route.
            if (run.session) {
                run.session->SetRoute(AdviceIteratorPtr());
                run.session->SetCurrentRoad(MapObjectDescription());
            }
            navmgmt::FireEvent(HubEvent::Route);
            navmgmt::FireEvent(HubEvent::CurrentRoad);
            navmgmt::FireEvent(HubEvent::SchematicView);
            if (map)
                map->PauseDrawing(false);
        }
    }
    // Drawn now on this thread, under the view's surface lock like every frame.
    if (map)
        map->Redraw(true);
}

void CUnblockRouteCmd::Execute()
{
    Recalculation run;
    if (!run.Begin())
        return;
    // Runs even without a plan, so the blocks are lifted although nothing is calculated.
    run.routing->ClearAvoidances(false);
    if (!run.plan)
        return;
    if (run.calculate) {
        TargetPtr failed;
        run.routing->CalculateRoute(run.plan, &failed, nullptr, false, false);
    }
    if (const std::shared_ptr<MapControlImpl> map = run.core->GetWholeMapControl(true))
        map->Redraw(true);
}

void CRecalculateRouteCmd::Execute()
{
    if (const std::shared_ptr<CNavAppCore> app = CNavAppCore::Instance())
        app->RecalculateRoute();
}

bool CValidateIntermediateSearchResultCmd::Condition()
{
    const six::RefCntPtr<CSearchSessionManager> manager = CSearchSessionManager::Instance();
    const ResultItemPtr selected = manager ? manager->GetSelectedResult() : ResultItemPtr();
    if (!selected)
        return false;
    // The types in the first group are accepted as they are; a type not named here is refused.
    switch (selected->GetType()) {
    case kResultPlace:
    case kResultCity:
    case kResultPosition:
    case kResultFullPostcode:
    case kResultPoi:
    case kResultAddressPoint:
        return true;
    // An object or a crossing needs a city or place among its result items. Failing that, it
    // counts only if its payload marks it as standing for a whole place.
    case kResultObject:
    case kResultCrossing:
        if (FindResultItemOfType(selected, kResultCity) || FindResultItemOfType(selected, kResultPlace))
            return true;
        return StreetStandsAlone(selected);
    case kResultStreet:
        return StreetStandsAlone(selected);
    default:
        return false;
    }
}

bool CCheckSimulationFormatter::GetData(CTextString& out)
{
    const std::shared_ptr<CNavSessionState> session = navmgmt::Session();
    const std::shared_ptr<IRouteManager> plan = session ? session->GetRouteManager() : nullptr;
    if (!plan)
        return false;
    const int32_t maximum = SimulationMaxDist();
    // Emptied first, so that a plan that may be simulated returns true with an empty text.
    out = CTextString();
    // The bounds match those of CStartSimulationCmd. With the default of 100000 metres, a plan of
    // exactly 100000 gives no text and one of 100001 gives the long message.
    if (plan->GetCount() <= 1) {
        out = Localised(kTextTooFewPoints);
    } else if (plan->GetTotalLength() > maximum) {
        // The distance shown is the permitted maximum, not the plan's length, rounded in the
        // user's units.
        const RoundedDistance rounded =
            CurrentDistanceUnits().imperial ? RoundYardDistance(maximum) : RoundMetricDistance(maximum);
        const std::wstring text = WideOf(Localised(kTextTooLongBefore)) + L" " + DistanceValueText(rounded.value) +
                                  DistanceUnitText(rounded.unit) + L" " + WideOf(Localised(kTextTooLongAfter));
        out = CTextString(text.c_str());
    }
    return true;
}
