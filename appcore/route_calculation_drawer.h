#pragma once
// The picture the map view shows while a route is calculated: a copy of the map taken when
// the first progress comes, with a straight line from the leg's start (or the stored position)
// to its end and a segment along it growing with the overall progress.
#include <cstdint>
#include <memory>

#include "base/geo.h"
#include "navilib/route_calculation_drawer.h"

class CMapDrawingClient;
class CMapOverlay;
class DrawingSurface;
class MapControlImpl;

class CRouteCalculationDrawer : public RouteCalculationDrawer {
public:
    // The overlay redraws the arrow and the flag client its flags onto each picture; either
    // may be null.
    CRouteCalculationDrawer(std::shared_ptr<MapControlImpl> control, CMapOverlay* overlay, CMapDrawingClient* flags);
    ~CRouteCalculationDrawer() override;

    // Target B is the leg's start (empty when the calculation starts at the position), target
    // A its end.
    void SetLegEndpoints(const TargetPtr& start, const TargetPtr& end) override;
    // Fits the session's route plan into the map view manager's route rectangle (the whole
    // view without one), so that the calculated route is drawn where the map shows it.
    void PrepareView() override;

protected:
    // On the calculating thread.
    void DrawProgress(int32_t overall) override;

private:
    // The progress onto the picture; false when there is none to draw on.
    bool Paint();

    std::shared_ptr<MapControlImpl> control_;
    CMapOverlay* overlay_;
    CMapDrawingClient* flags_;
    // The calculating thread only.
    int32_t progress_ = 0;
    TargetPtr targetA_;
    TargetPtr targetB_;
    // The map copy's centre: where a leg without a start begins.
    IntPoint stored_;
    std::unique_ptr<DrawingSurface> drawing_;
};
