/*
 * Builds the map modes' filler commands and gives each one its data. The installer stores one
 * lambda per filler kind in the application's builders; when called, a lambda wraps a formatter in
 * a data source and hands that source to a new filler. When the filler runs, it asks its source,
 * which asks the formatter. Two sources here translate the formatter's record field by field into
 * the filler's own; the other fillers use the general CFormatterSource.
 */
#include "app/fillers/map_mode_filler_builders.h"

#include "app/builders.h"
#include "navmgmt/map/map_overlay_formatters.h"
#include "navmgmt/mapscreen/map_state_formatters.h"

namespace {

// The builder's formatter becomes the filler's at once, so it is freed if building throws.
template <class Filler, class Source, class Formatter> CGUICommand* Make(ui::ObjectId targetId, Formatter* formatter)
{
    // Ownership passes along a chain: the formatter belongs to the source, the source to the
    // filler. The filler comes back as a bare pointer that nothing here keeps, so the caller must
    // take it over.
    auto source = std::make_unique<Source>(std::unique_ptr<Formatter>(formatter));
    return new Filler(targetId, std::move(source));
}

} // namespace

// A null formatter is accepted here; GetData then answers false.
CTripInfoSource::CTripInfoSource(std::unique_ptr<CTripIndicatorFormatter> formatter) : m_formatter(std::move(formatter))
{}

bool CTripInfoSource::GetData(TripInfoPair& record)
{
    // The formatter writes into a local record that is mapped after success, so on failure the
    // caller's record keeps its old contents and must not be read as new data.
    TripIndicatorData data;
    const bool valid = m_formatter && m_formatter->GetData(data);
    if (valid)
        Map(data, record);
    return valid;
}

// Uses no member, so a record can be mapped without a source object. Values are copied even when
// their hidden flag is set, so a reader has to check the flag first.
void CTripInfoSource::Map(const TripIndicatorData& data, TripInfoPair& record)
{
    record.total.boxHidden = data.hidden != 0;
    record.total.distanceHidden = data.totalDistanceHidden != 0;
    record.total.distanceValue = data.totalDistanceValue;
    record.total.distanceUnit = data.totalDistanceUnit;
    record.total.durationHidden = data.totalTimeHidden != 0;
    record.total.duration = data.totalTime;
    record.total.arrivalHidden = data.totalArrivalHidden != 0;
    record.total.arrivalTime = data.totalArrival;
    // With hidden 0 and singleStop 1, the destination's box shows and the next stop's is hidden,
    // though the next stop's fields are still filled in below.
    record.next.boxHidden = data.singleStop != 0;
    record.next.distanceHidden = data.nextDistanceHidden != 0;
    record.next.distanceValue = data.nextDistanceValue;
    record.next.distanceUnit = data.nextDistanceUnit;
    record.next.durationHidden = data.nextTimeHidden != 0;
    record.next.duration = data.nextTime;
    record.next.arrivalHidden = data.nextArrivalHidden != 0;
    record.next.arrivalTime = data.nextArrival;
}

CRouteModeSource::CRouteModeSource(std::unique_ptr<CRouteOverviewFormatter> formatter)
    : m_formatter(std::move(formatter))
{}

bool CRouteModeSource::GetData(RouteModeRecord& record)
{
    RouteOverviewData data;
    const bool valid = m_formatter && m_formatter->GetData(data);
    if (valid)
        Map(data, record);
    return valid;
}

void CRouteModeSource::Map(const RouteOverviewData& data, RouteModeRecord& record)
{
    // Copied as a number, not turned into a flag, because the filler compares it with 1 to choose
    // between its two buttons.
    record.noRouteKind = data.noRoute;
    // This flag lets the filler press the start button by itself on a route entry, so a wrong
    // mapping here would start guidance.
    record.ready = data.moving != 0;
    record.planFlag = data.calculatedRoute != 0;
    record.calculating = data.calculating != 0;
    // Applies to whichever of the start and calculate buttons the filler has picked.
    record.actionButtonHidden = data.spare1 != 0;
    record.calculatingAgain = data.calculatingAgain != 0;
    record.button209Hidden = data.spare2 != 0;
    record.trip.boxHidden = data.valuesHidden != 0;
    record.trip.distanceHidden = data.distanceHidden != 0;
    record.trip.distanceValue = data.distanceValue;
    record.trip.distanceUnit = data.distanceUnit;
    record.trip.durationHidden = data.timeHidden != 0;
    record.trip.duration = data.travelTime;
    record.trip.arrivalHidden = data.arrivalHidden != 0;
    record.trip.arrivalTime = data.arrivalTime;
}

void InstallMapModeFillerBuilders()
{
    // The lambdas capture nothing, so they stay valid after this function returns.
    CAppBuilders& builders = GetAppBuilders();
    builders.tripIndicatorFillerCmd.Install([](ui::ObjectId id, CTripIndicatorFormatter* formatter) {
        return Make<CTripIndicatorFillerCmd, CTripInfoSource>(id, formatter);
    });
    builders.targetIndexFillerCmd.Install([](ui::ObjectId id) {
        return Make<CTargetIndexFillerCmd, CFormatterSource<CTargetIndexFormatter, std::vector<RoutePointSymbol>>>(
            id, new CTargetIndexFormatter());
    });
    builders.routeSectionInfoFillerCmd.Install([](ui::ObjectId id) {
        return Make<CRouteSectionInfoFillerCmd,
                    CFormatterSource<CRouteSectionInfoFormatter, std::vector<RouteSectionLabel>>>(
            id, new CRouteSectionInfoFormatter());
    });
    // The formatter passed in belongs to the new filler afterwards; the caller must not free it or
    // use it for a second filler.
    builders.calculateRouteModeFillerCmd.Install([](ui::ObjectId id, CRouteOverviewFormatter* formatter) {
        return Make<CCalculateRouteModeFillerCmd, CRouteModeSource>(id, formatter);
    });
    builders.checkCalculationFillerCmd.Install([](ui::ObjectId id, CCalculationStateFormatter* formatter) {
        return Make<CCheckCalculationFillerCmd, CFormatterSource<CCalculationStateFormatter, uint8_t>>(id, formatter);
    });
    builders.centerGPSFillerCmd.Install([](ui::ObjectId id, CCentreGpsFormatter* formatter) {
        return Make<CCenterGPSFillerCmd, CFormatterSource<CCentreGpsFormatter, uint8_t>>(id, formatter);
    });
    builders.onMapSelectedTargetFillerCmd.Install([](ui::ObjectId id, COnMapTargetFormatter* formatter) {
        return Make<COnMapSelectedTargetFillerCmd, CFormatterSource<COnMapTargetFormatter, OnMapTargetData>>(id,
                                                                                                             formatter);
    });
    // The record is a bare message id, which the filler passes on to the popup's action command.
    builders.tmcNextManualCollisionFillerCmd.Install([](ui::ObjectId id, CManualCollisionFormatter* formatter) {
        return Make<CTMCNextManualCollisionFillerCmd, CFormatterSource<CManualCollisionFormatter, uint32_t>>(id,
                                                                                                             formatter);
    });
}
