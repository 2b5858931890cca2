#pragma once
// The map control's drawable copy of the current route legs.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/geo.h"
#include "routing/route_result.h"

struct RouteDrawShape {
    uint32_t link = 0;
    std::vector<GeoPoint> points;
};

class RouteDrawLeg {
public:
    // With shapes set, the shape of every item of the leg's route in route order.
    RouteDrawLeg(std::shared_ptr<RouteResult> result, bool shapes);
    const std::shared_ptr<RouteResult>& GetResult() const { return result_; }
    const std::vector<RouteDrawShape>& GetShapes() const { return shapes_; }

private:
    std::shared_ptr<RouteResult> result_;
    std::vector<RouteDrawShape> shapes_;
};

class RouteDrawSet {
public:
    RouteDrawSet(const std::vector<RouteResult>& routes, bool shapes) { Fill(routes, shapes); }
    // An empty list keeps the legs there are.
    void Fill(const std::vector<RouteResult>& routes, bool shapes);
    const std::vector<std::shared_ptr<RouteDrawLeg>>& GetLegs() const { return legs_; }

private:
    std::vector<std::shared_ptr<RouteDrawLeg>> legs_;
};
