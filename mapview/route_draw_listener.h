#pragma once
// The map frame's own part of a drawing pass: the route, a detour and the highlighted object
// drawn from the pass's callbacks (the map drawer draws shapes only inside a running pass, on
// its thread), and the POIs of categories not shown left out.
//
// The route and the detour are drawn when the roads' class ends, so they lie over the roads and
// under the labels, POIs and landmarks; a pass that never announced the roads draws them at the
// end of the map. The highlight is drawn at the end of the map, over everything.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "base/geo.h"
#include "mapdata/map_draw_listener.h"

class RouteDrawSet;
namespace MapDrawer {
class IMapDrawerCore;
}

// The line types the frame draws with; the map styles give them their width and colours by day
// and by night (the generated town's styles carry them).
constexpr int32_t kRouteLineStyle = 1900;
constexpr int32_t kDetourLineStyle = 1901;
// The drawer's highlight takes its colour (0x00BBGGRR) and width from the call, not from the
// style: these are the frame's.
constexpr uint32_t kHighlightDayColour = 0x0000E0;
constexpr uint32_t kHighlightNightColour = 0x4060FF;
constexpr int32_t kHighlightWidth = 4;

class RouteDrawListener : public MapDrawListener {
public:
    static constexpr uint32_t kNoObject = 0xFFFFFFFFu;

    // stop (may be null) is the drawing thread's stop flag: a set flag cancels the pass.
    RouteDrawListener(MapDrawer::IMapDrawerCore& drawer, const std::atomic<bool>* stop);

    // The detour's sections as shapes; empty shows none.
    void SetDetour(std::vector<std::vector<GeoPoint>> sections);
    // kNoObject highlights nothing.
    void SetHighlightedObject(uint32_t objectId);
    uint32_t GetHighlightedObject() const;
    // on false: no POI drawn. Otherwise only the point objects of the listed type codes are;
    // the point objects of this map are its POIs (places are named on their areas and lines).
    // At first every POI is drawn.
    void SetVisiblePoiTypes(bool on, const std::set<uint32_t>& typeCodes);
    void ShowAllPois();

    // Before each pass, on the drawing thread: the route to draw (null: none) and whether the
    // frame is one of the route calculation (no route, detour or highlight then), and whether
    // the night colours are on.
    void BeginFrame(std::shared_ptr<const RouteDrawSet> route, bool calculating, bool night);
    // The pass since BeginFrame drew a route's line: false in the route calculation mode, and
    // where the drawer reached no class of the map (nothing of it drawn).
    bool HasDrawnRoute() const { return routeDrawn_ && route_ != nullptr; }

    uint32_t OnBegin(MapLayer* layer) override;
    uint32_t OnClass(MapLayer* layer, uint32_t classKey, int32_t& filter) override;
    uint32_t OnObjectType(MapLayer* layer, uint32_t typeCode) override;
    void OnClassEnd(MapLayer* layer, uint32_t classKey) override;
    bool IsCancelled() override;

private:
    void DrawRoute();
    void DrawHighlight();

    MapDrawer::IMapDrawerCore& drawer_;
    const std::atomic<bool>* stop_;

    mutable std::mutex lock_; // guards the four settings below
    std::vector<std::vector<GeoPoint>> detour_;
    uint32_t highlight_ = kNoObject;
    bool poiFilter_ = false;
    std::set<uint32_t> poiTypes_;

    // The pass's copy, touched only by the thread drawing it.
    std::shared_ptr<const RouteDrawSet> route_;
    bool calculating_ = false;
    std::vector<std::vector<GeoPoint>> frameDetour_;
    uint32_t frameHighlight_ = kNoObject;
    bool framePoiFilter_ = false;
    std::set<uint32_t> framePoiTypes_;
    bool routeDrawn_ = false;
    bool night_ = false;
};
