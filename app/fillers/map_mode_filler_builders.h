#pragma once
// The builders of the trip indicator, the route mode's map labels and the map modes' panel
// fillers (app/builders.h), and the data sources that read navigation management's map screen
// formatters into these fillers' records. The program installs them at start.
#include <memory>
#include <utility>

#include "app/fillers/formatter_source.h"
#include "app/fillers/map_mode_fillers.h"
#include "app/fillers/trip_info_fillers.h"
#include "appcore/filler_data_source.h"
#include "navmgmt/mapscreen/trip_formatters.h"

// The trip formatter's one record as the destination's and the next stop's: its overall
// hidden byte hides the destination's box, its single-stop byte the next stop's.
class CTripInfoSource : public IFillerDataSource<TripInfoPair> {
public:
    explicit CTripInfoSource(std::unique_ptr<CTripIndicatorFormatter> formatter);
    bool GetData(TripInfoPair& record) override;
    static void Map(const TripIndicatorData& data, TripInfoPair& record);

private:
    std::unique_ptr<CTripIndicatorFormatter> m_formatter;
};

// The route overview as the route mode's panel: moving is ready, the calculated-route flag the
// plan flag, the spare bytes the two hidden flags, the values' hidden byte the trip box's.
class CRouteModeSource : public IFillerDataSource<RouteModeRecord> {
public:
    explicit CRouteModeSource(std::unique_ptr<CRouteOverviewFormatter> formatter);
    bool GetData(RouteModeRecord& record) override;
    static void Map(const RouteOverviewData& data, RouteModeRecord& record);

private:
    std::unique_ptr<CRouteOverviewFormatter> m_formatter;
};

// Fills the builders of CTripIndicatorFillerCmd, CTargetIndexFillerCmd,
// CRouteSectionInfoFillerCmd, CCalculateRouteModeFillerCmd, CCheckCalculationFillerCmd,
// CCenterGPSFillerCmd, COnMapSelectedTargetFillerCmd and CTMCNextManualCollisionFillerCmd.
void InstallMapModeFillerBuilders();
