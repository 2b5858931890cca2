/*
 * Copies the settings under the lock when a frame begins, then draws from those copies in the
 * callbacks of the pass without locking. The setters may therefore be called from other threads
 * during a pass, and their change shows from the next BeginFrame on. One flag makes sure that the
 * route and detour are drawn once in a pass, whichever callback comes first.
 */
#include "mapview/route_draw_listener.h"

#include <utility>

#include "mapdata/map_drawer.h"
#include "mapview/route_draw_set.h"

RouteDrawListener::RouteDrawListener(MapDrawer::IMapDrawerCore& drawer, const std::atomic<bool>* stop)
    : drawer_(drawer), stop_(stop)
{}

void RouteDrawListener::SetDetour(std::vector<std::vector<GeoPoint>> sections)
{
    std::lock_guard<std::mutex> guard(lock_);
    detour_ = std::move(sections);
}

void RouteDrawListener::SetHighlightedObject(uint32_t objectId)
{
    std::lock_guard<std::mutex> guard(lock_);
    highlight_ = objectId;
}

uint32_t RouteDrawListener::GetHighlightedObject() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return highlight_;
}

void RouteDrawListener::SetVisiblePoiTypes(bool on, const std::set<uint32_t>& typeCodes)
{
    std::lock_guard<std::mutex> guard(lock_);
    poiFilter_ = true;
    // Off keeps the filter on with an empty set, so every type asked about is skipped. ShowAllPois
    // instead turns the filter itself off.
    poiTypes_ = on ? typeCodes : std::set<uint32_t>{};
}

void RouteDrawListener::ShowAllPois()
{
    std::lock_guard<std::mutex> guard(lock_);
    poiFilter_ = false;
    poiTypes_.clear();
}

void RouteDrawListener::BeginFrame(std::shared_ptr<const RouteDrawSet> route, bool calculating, bool night)
{
    night_ = night;
    routeDrawn_ = false;
    // Assigning here also lets go of the previous frame's route. The set is shared and const, so
    // it stays alive for the pass even if its owner replaces it.
    route_ = calculating ? nullptr : std::move(route);
    calculating_ = calculating;
    std::lock_guard<std::mutex> guard(lock_);
    frameDetour_ = calculating ? std::vector<std::vector<GeoPoint>>{} : detour_;
    frameHighlight_ = calculating ? kNoObject : highlight_;
    framePoiFilter_ = poiFilter_;
    framePoiTypes_ = poiTypes_;
}

uint32_t RouteDrawListener::OnBegin(MapLayer*)
{
    routeDrawn_ = false;
    return kBeginWantClasses;
}

// The answer chooses which later callbacks are wanted. Apart from the two keys tested first, the
// upper 16 bits give the group: 0x0000002A is group 0 and has its types asked for while the filter
// is on, 0x0001002A is group 1 and is drawn unasked.
uint32_t RouteDrawListener::OnClass(MapLayer*, uint32_t classKey, int32_t&)
{
    if (classKey == kClassKeyRoads)
        return kClassWantEnd;
    if (classKey == kClassKeyEnd) {
        if (!routeDrawn_)
            DrawRoute();
        DrawHighlight();
        return 0;
    }
    // Group 0 holds the point objects.
    if (framePoiFilter_ && (classKey >> 16) == 0)
        return kClassWantTypes;
    return 0;
}

uint32_t RouteDrawListener::OnObjectType(MapLayer*, uint32_t typeCode)
{
    return framePoiFilter_ && framePoiTypes_.count(typeCode) == 0 ? kObjectSkip : 0;
}

void RouteDrawListener::OnClassEnd(MapLayer*, uint32_t classKey)
{
    if (classKey == kClassKeyRoads && !routeDrawn_)
        DrawRoute();
}

bool RouteDrawListener::IsCancelled()
{
    return stop_ && stop_->load(std::memory_order_relaxed);
}

void RouteDrawListener::DrawRoute()
{
    // Set even when there is no route, so that the end of the map does not draw the detour again.
    // That is why HasDrawnRoute checks route_ as well.
    routeDrawn_ = true;
    for (const std::vector<GeoPoint>& section : frameDetour_)
        if (section.size() > 1)
            drawer_.DrawPolyline(section, kDetourLineStyle);
    if (!route_)
        return;
    // Legs can be null, see RouteDrawSet::Fill, and a shape of fewer than two points makes no
    // line.
    for (const std::shared_ptr<RouteDrawLeg>& leg : route_->GetLegs()) {
        if (!leg)
            continue;
        for (const RouteDrawShape& shape : leg->GetShapes())
            if (shape.points.size() > 1)
                drawer_.DrawPolyline(shape.points, kRouteLineStyle);
    }
}

void RouteDrawListener::DrawHighlight()
{
    if (frameHighlight_ == kNoObject)
        return;
    const uint32_t ids[] = {frameHighlight_};
    const uint32_t colour = night_ ? kHighlightNightColour : kHighlightDayColour;
    drawer_.HighlightObjects(ids, 1, static_cast<int32_t>(colour), kHighlightWidth);
}
