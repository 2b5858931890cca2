#pragma once
// The map control component: the map view of the navigation library over the map view's
// drawing controller, route listener and drawing thread. The core wires it to the server's
// positions and to Routing (ICoreMapControl); the interface above drives the views, the
// route, the highlights and the frame hand-over.
//
// Threads: the interface thread (views, settings, frame loans), the server's and Routing's
// notification threads (positions, guidance, route updates), the core's map-change bracket
// and the drawing thread (frames, the overlay, client and view lists). lock_ guards the
// settings below it; it is never held while a frame is drawn or a list is notified, since
// both run on the drawing thread, which takes the surface lock first.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "base/basic_comp.h"
#include "base/geo.h"
#include "base/listener_list.h"
#include "base/ref_cnt_ptr.h"
#include "mapdata/map_drawer.h"
#include "mapstyle/bitmap_context.h"
#include "mapview/map_drawing_controller.h"
#include "mapview/map_overlay_interface.h"
#include "mapview/screen_rect.h"
#include "mapview/zoom_step_table.h"
#include "navilib/core_components.h"
#include "navilib/route_manager.h"
#include "navilib/target.h"
#include "poi/result_item.h"
#include "routing/position_info.h"

class DrawingSurface;
class MapDrawingThread;
class MapFunctionality;
class MapViewTransformImpl;
class RouteDrawSet;

using RouteManagerPtr = std::shared_ptr<IRouteManager>;

class MapControlImpl : public ICoreMapControl, public BasicComp {
public:
    // Around the point of GetObjectAtPoint, pixels each way.
    static constexpr int32_t kPickRadius = 4;
    // FitRouteIntoRect leaves this much room around the route's box.
    static constexpr double kFitMargin = 1.1;

    explicit MapControlImpl(const six::IntfPtr<IComponentContext>& context);
    ~MapControlImpl() override;

    // IMapControl
    bool IsNightDisplay() override { return IsNightMode(); }

    // ICoreMapControl
    // Only while active (SetActive) and only matched positions.
    void OnPosition(const PositionInfo* position) override;
    void OnGuidanceState(bool active) override;
    // Only while active.
    void OnRouteUpdated() override;
    void ClearRoute() override { SetRoute(RouteManagerPtr()); }
    // Returns once a frame under way has ended: the map's data goes next.
    void SuspendDrawing() override;
    void ReloadAfterMapChange() override;
    // The folder of the file the path names holds the landmark list (see the .cpp); "" or "@"
    // loads none.
    void SetLandmarkFile(const std::wstring& path) override;
    void ShowDetour(const std::vector<AvoidedLink>& sections) override;

    // The route the map draws from now on (empty: none); the holder is taken over.
    void SetRoute(RouteManagerPtr route);
    // The interface's name of the same: keeps the plan and wakes the drawing thread.
    void SetRoutePlan(RouteManagerPtr route);

    // Views.
    // The views of that size with the overlay drawn over each frame (null: none; it must
    // outlive the control's views), then the stored scale, style and night colours. A second
    // call resizes. False without a map drawer or for an empty size.
    bool Create(int32_t width, int32_t height, IMapOverlay* overlay);
    bool Resize(int32_t width, int32_t height);
    // The gate of position and route updates (see the .cpp); inactive at first.
    void SetActive(bool active);
    bool IsActive() const { return active_.load(); }
    void EnableDrawingThread(bool on);
    void PauseDrawing(bool pause);
    // False without a view.
    bool IsDrawingPaused() const;
    // After a pause: the drawing thread's current frame ended within timeoutMs (true without a
    // view).
    bool WaitForFrameEnd(uint32_t timeoutMs);
    void Redraw(bool now);
    // A drive's end: from now on the car is drawn at its latest position, not moving on along
    // the sub-positions, and a frame of it is asked for.
    void ShowLatestPosition();
    // The frame asked by ShowLatestPosition is drawn and the interface has taken it (noted for
    // GetLatestPositionFrame); true as well while inactive or without the drawing thread,
    // when nothing follows the car.
    bool IsLatestPositionShown();
    // The frame IsLatestPositionShown last found taken (0 before).
    uint32_t GetLatestPositionFrame() const { return latestPositionFrame_.load(); }
    void Set3DView(bool on);
    bool Is3DView() const { return controller_.IsPerspective(); }
    bool IsPerspectiveView() const { return Is3DView(); }
    // 0 kept, 1 north up, 2 direction of travel; others store 0.
    void SetOrientation(int32_t orientation);
    int32_t GetOrientation() const { return controller_.GetOrientation(); }
    // The zoom mode table of MapDrawingController::SetZoomMode; draws no frame.
    void SetAutoZoomMode(int32_t mode);
    void SetZoomMode(int32_t mode) { SetAutoZoomMode(mode); }
    int32_t GetAutoZoomMode() const { return controller_.GetZoomMode(); }
    void SetAutoZoomTable(const ZoomStepTable& table);
    void SetAutoZoomViewParams(const ZoomViewSettings& settings);
    void SetViewSettings(const ZoomViewSettings& settings) { SetAutoZoomViewParams(settings); }
    void SetResolutionLimits(double minimum, double maximum);
    void SetViewParameters(const MapDrawingController::ViewParameters& parameters);
    MapDrawingController::ViewParameters GetViewParameters() const;
    // Degrees: first corner x, y, second corner x, y. Setting switches the automatic zoom off
    // and turns the map north up.
    void SetVisibleArea(const GeoRect& area);
    void GetVisibleArea(GeoRect& out) const;
    // View pixels; the map under the rectangle fills the view.
    void SetViewRect(const Rect& rect);
    // (0, 0, width, height).
    void GetViewRect(Rect& out) const;
    // Switches the automatic zoom off and keeps the map's rotation (orientation 0).
    void SetCentre(const GeoPoint& centre);
    // Map units per pixel.
    void SetScale(double resolution);
    double GetScale() const { return controller_.GetResolution(); }
    // Pixels in the view of the last frame; the point may lie outside the view.
    IntPoint& GeoToScreen(IntPoint& out, const GeoPoint& position);
    // False without a route with points. Otherwise the route's box (whole, or from the
    // position on) with a margin fills the screen rectangle (null: the view).
    bool FitRouteIntoRect(bool wholeRoute, const Rect* rect);
    // The area fills the inner screen rectangle (null: the view).
    void ShowArea(const GeoRect& area, const Rect* inner);
    // Modes 1-5 show only cities, objects, crossings, house numbers or address points, and
    // POIs; mode 6 every element. An empty holder clears the highlight. Taken over.
    void ShowResultItem(TargetPtr item, int32_t mode);
    // Elements of types 13 and 14; on false no POI is drawn.
    void SetVisiblePoiCategories(bool on, const std::vector<ResultItemPtr>* categories);
    void SetStreetNames(bool on);
    void SetNightMode(bool night);
    bool IsNightMode() const { return night_.load(); }
    // A style pack, or null for the map's own styles; kept for the next map.
    bool SetMapStyle(const wchar_t* path);
    // The style pack set last; empty for none or while none was set.
    std::wstring GetMapStyle() const
    {
        std::lock_guard<std::mutex> guard(lock_);
        return style_;
    }
    void GetCurrentBitmap(IBitmapContextFPtr& out);
    void ReleaseCurrentBitmap();
    // The frame last lent out was drawn with the route the map draws now: the screen shows the
    // route's line. False without a route.
    bool IsRouteShown() const;
    // The drawing has nothing left to draw and the interface has taken its last frame (true
    // without a view).
    bool IsMapSettled() const;
    // The frames the drawing thread has handed over so far, and which of them the interface
    // last took for the screen (0 before the first).
    uint32_t GetFrameCount() const;
    uint32_t GetLentFrameCount() const;

    // Interface side.
    // The map object at the view pixel, or empty.
    void GetObjectAtPoint(MapDrawer::MapObjectPtr& out, const IntPoint& point);
    // The sameness test of the objects GetObjectAtPoint hands out.
    static bool IsSameObject(const MapDrawer::MapObjectPtr& a, const MapDrawer::MapObjectPtr& b);
    // Null clears it; the flag is not used.
    void SetHighlightedObject(const MapDrawer::MapObjectPtr& object, bool flag);
    void SetRouteCalculationMode(bool on);
    // The object the frames highlight (RouteDrawListener::kNoObject: none).
    uint32_t GetHighlightedObjectId() const
    {
        std::lock_guard<std::mutex> guard(lock_);
        return highlight_;
    }
    // A surface of that size with a picture of its own (empty when it cannot be made).
    std::unique_ptr<DrawingSurface> CreateDrawingObject(int32_t width, int32_t height);

    // After each frame's map and overlay, on the drawing thread: MapDrawingClientEvent.
    ListenerSlot drawingClients;
    // After each frame handed over: nothing.
    ListenerSlot viewList;

    MapDrawingController& GetController() { return controller_; }

private:
    std::shared_ptr<MapFunctionality> Maps() const;
    six::IntfPtr<MapDrawer::IMapDrawer> Drawer() const;
    MapDrawingThread* View() const { return view_.load(); }
    void RebuildRoute();
    // The position the server's positioning system handed out last; false without one.
    bool LastServerPosition(PositionInfo& out) const;
    void ApplyNight(MapDrawer::IMapDrawerCore& drawer, bool night);
    void ApplyLandmarks();
    void ApplyToListener();
    void ShowAreaOnScreen(const GeoRect& area, const Rect& screen, double margin);
    // The view the settings give now, and the view of the last frame (the settings' view until
    // a frame was drawn).
    MapViewTransformImpl CurrentTransform() const;
    MapViewTransformImpl LastFrameTransform() const;
    // Drawing thread.
    void OnFrameDrawn(const MapDrawingClientEvent& event);
    void OnFrameHandedOver();

    MapDrawingController controller_;
    std::atomic<bool> active_{false};
    std::atomic<bool> night_{false};
    std::atomic<bool> guidance_{false};
    std::atomic<MapDrawingThread*> view_{nullptr};
    std::atomic<uint32_t> latestPositionFrame_{0};

    std::mutex routeLock_; // one rebuild of the drawn route at a time

    mutable std::mutex lock_; // guards every field below
    std::unique_ptr<MapDrawingThread> ownedView_;
    six::IntfPtr<MapDrawer::IMapDrawer> viewDrawer_; // the drawer the views draw with
    RouteManagerPtr route_;
    std::wstring landmarkFolder_;
    bool hasLandmarks_ = false;
    std::wstring style_;
    bool hasStyle_ = false;
    bool threadWanted_ = false;
    std::vector<std::vector<GeoPoint>> detour_;
    uint32_t highlight_;
    std::set<uint32_t> poiTypes_;
    bool streetNames_ = true;
    int32_t poiMode_ = 0; // 0 every POI, 1 none, 2 the types in poiTypes_

    // The last frame's view, copied on the drawing thread: read without the surface lock, so
    // that a drawing client may convert points while its frame is drawn.
    mutable std::mutex frameViewLock_;
    std::unique_ptr<MapViewTransformImpl> frameView_; // guarded by frameViewLock_
};

// The core's MapControl when its factory is empty.
six::RefCntPtr<ICoreMapControl> CreateMapControlImpl(const six::IntfPtr<IComponentContext>& context);
