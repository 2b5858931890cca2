#include "navilib/map_control_impl.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "base/system.h"
#include "mapdata/retrieval_engine.h"
#include "mapview/drawing_surface.h"
#include "mapview/drawing_thread.h"
#include "mapview/map_layer_impl.h"
#include "mapview/route_draw_listener.h"
#include "mapview/route_draw_set.h"
#include "mapview/view_transform.h"
#include "navilib/component_context_impl.h"
#include "navilib/map_functionality_impl.h"
#include "navilib/navilib_core_impl.h"
#include "navilib/onboard_server.h"
#include "positioning/positioning_system.h"
#include "poi/place_result_items.h"

namespace {

// The link number of a route item and of a blocked section: the flags above it differ.
constexpr uint32_t kLinkNumberMask = 0x0FFFFFFFu;
// Every type code: the object search limits nothing by type.
constexpr int32_t kAnyType = 0xFFFF;

int32_t MicroDegrees(float degrees)
{
    const double v = std::clamp(static_cast<double>(degrees) * 1e6, -2.0e9, 2.0e9);
    return static_cast<int32_t>(std::lround(v));
}

float Degrees(int32_t microDegrees)
{
    return static_cast<float>(microDegrees * 1e-6);
}

GeoRect Normalised(const GeoRect& r)
{
    return {std::min(r.x1, r.x2), std::min(r.y1, r.y2), std::max(r.x1, r.x2), std::max(r.y1, r.y2)};
}

bool IsHighlightType(int32_t type)
{
    switch (type) {
    case kResultCity:
    case kResultObject:
    case kResultStreet:
    case kResultCrossing:
    case kResultPoi:
    case kResultHouseNumber:
    case kResultAddressPoint:
        return true;
    default:
        return false;
    }
}

// Whether ShowResultItem's mode takes an element of the type.
bool ModeAccepts(int32_t mode, int32_t type)
{
    switch (mode) {
    case 1:
        return type == kResultCity;
    case 2:
        return type == kResultObject;
    case 3:
        return type == kResultCrossing;
    case 4:
        return type == kResultHouseNumber || type == kResultAddressPoint;
    case 5:
        return type == kResultPoi;
    case 6:
        return true;
    default:
        return false;
    }
}

} // namespace

MapControlImpl::MapControlImpl(const six::IntfPtr<IComponentContext>& context)
    : BasicComp(context), highlight_(RouteDrawListener::kNoObject)
{
    ListenerList::Create(drawingClients);
    ListenerList::Create(viewList);
    DebugTrace("Constructor MapControlImpl\n");
}

MapControlImpl::~MapControlImpl()
{
    // The thread ends first: its frames notify the lists below.
    std::unique_ptr<MapDrawingThread> view;
    {
        std::lock_guard<std::mutex> guard(lock_);
        view = std::move(ownedView_);
    }
    view_ = nullptr;
    view.reset();
    DisconnectAll();
    ListenerList::Delete(drawingClients);
    ListenerList::Delete(viewList);
    DebugTrace("Destructor MapControlImpl\n");
}

std::shared_ptr<MapFunctionality> MapControlImpl::Maps() const
{
    auto* context = dynamic_cast<ComponentContextImpl*>(GetContext().Get());
    NaviLibCoreImpl* core = context ? context->GetCoreImpl() : nullptr;
    return core ? core->GetMapFunctionalityImpl() : nullptr;
}

six::IntfPtr<MapDrawer::IMapDrawer> MapControlImpl::Drawer() const
{
    std::shared_ptr<MapFunctionality> maps = Maps();
    return maps ? maps->GetMapDrawer() : six::IntfPtr<MapDrawer::IMapDrawer>();
}

// The core and the route.

void MapControlImpl::OnPosition(const PositionInfo* position)
{
    if (!position || !active_.load() || !position->IsOnMap())
        return;
    PositionInfo copy;
    {
        std::lock_guard<std::mutex> guard(lock_);
        copy = *position;
    }
    PositionInfo previous;
    const bool first = !controller_.GetPosition(previous);
    controller_.SetPosition(copy);
    // A position that shows as the last did (a parked car) draws no frame.
    const auto same = [](const GeoPoint& a, const GeoPoint& b) { return a.x == b.x && a.y == b.y; };
    const size_t last = PositionInfo::kInterpolatedCount - 1;
    if (!first && same(previous.matchedPosition, copy.matchedPosition) &&
        previous.matchedCourse == copy.matchedCourse && previous.matchedSpeed == copy.matchedSpeed &&
        same(previous.interpolatedPoints[last], copy.interpolatedPoints[last]))
        return;
    // Each position is a frame of the running drawing thread: the car moves and the view follows.
    // Without the thread (the route map) the first position draws once, so that the car shows
    // on a map drawn before it came.
    if (MapDrawingThread* view = View()) {
        if (first)
            view->Redraw(false);
        else
            view->WakeThread();
    }
}

void MapControlImpl::OnGuidanceState(bool active)
{
    guidance_ = active;
    if (active)
        return;
    std::lock_guard<std::mutex> rebuild(routeLock_);
    controller_.SetRouteDrawSet(nullptr);
}

void MapControlImpl::OnRouteUpdated()
{
    if (active_.load())
        RebuildRoute();
}

void MapControlImpl::SetRoute(RouteManagerPtr route)
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        route_ = std::move(route);
    }
    RebuildRoute();
}

void MapControlImpl::SetRoutePlan(RouteManagerPtr route)
{
    SetRoute(std::move(route));
    Redraw(false);
}

void MapControlImpl::RebuildRoute()
{
    // Rebuilds run one at a time, so an older route never replaces a newer one.
    std::lock_guard<std::mutex> rebuild(routeLock_);
    RouteManagerPtr route;
    {
        std::lock_guard<std::mutex> guard(lock_);
        route = route_;
    }
    std::shared_ptr<const RouteDrawSet> drawn;
    if (route) {
        // Only the usable results of the current and later targets.
        const std::vector<RouteResult> results = route->GetRemainingRouteResults();
        if (!results.empty())
            drawn = std::make_shared<RouteDrawSet>(results, true);
    }
    controller_.SetRouteDrawSet(drawn);
}

void MapControlImpl::ShowDetour(const std::vector<AvoidedLink>& sections)
{
    // The blocked sections are links of the route drawn when the block was made; their shapes
    // are taken from it, as the route is replaced by the recalculation that avoids them.
    std::vector<std::vector<GeoPoint>> shapes;
    if (std::shared_ptr<const RouteDrawSet> route = controller_.GetRouteDrawSet()) {
        for (const AvoidedLink& section : sections) {
            bool found = false;
            for (const auto& leg : route->GetLegs()) {
                for (const RouteDrawShape& shape : leg ? leg->GetShapes() : std::vector<RouteDrawShape>()) {
                    if ((shape.link & kLinkNumberMask) == (section.link & kLinkNumberMask) && !shape.points.empty()) {
                        shapes.push_back(shape.points);
                        found = true;
                        break;
                    }
                }
                if (found)
                    break;
            }
        }
    }
    {
        std::lock_guard<std::mutex> guard(lock_);
        detour_ = std::move(shapes);
    }
    ApplyToListener();
}

void MapControlImpl::SuspendDrawing()
{
    controller_.SetSuspended(true);
    // A frame under way reads the map that goes next: wait for its end. Frames look at the
    // flag under the surface lock.
    if (MapDrawingThread* view = View())
        std::lock_guard<std::mutex> frame(view->GetSurface().GetLock());
}

void MapControlImpl::ReloadAfterMapChange()
{
    if (six::IntfPtr<MapDrawer::IMapDrawer> drawer = Drawer()) {
        std::wstring style;
        bool hasStyle = false;
        {
            std::lock_guard<std::mutex> guard(lock_);
            style = style_;
            hasStyle = hasStyle_;
        }
        if (hasStyle)
            drawer->LoadStyleConfiguration(style.empty() ? nullptr : style.c_str());
        ApplyNight(*drawer, night_.load());
    }
    ApplyLandmarks();
    controller_.SetViewSettings(controller_.GetViewSettings());
    controller_.SetSuspended(false);
    RebuildRoute();
    Redraw(false);
}

// NaviLib.ini [Landmarks] "Filename" names a file; the folder it lies in is the landmark
// folder. The engine reads "Landmarks.ini" of that folder, or, when the folder has none, out
// of the named file as an archive. "" and "@" name no landmarks.
void MapControlImpl::SetLandmarkFile(const std::wstring& path)
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        hasLandmarks_ = !(path.empty() || path == L"@");
        landmarkFolder_ = hasLandmarks_ ? path : std::wstring();
    }
    ApplyLandmarks();
}

void MapControlImpl::ApplyLandmarks()
{
    six::IntfPtr<MapDrawer::IMapDrawer> drawer = Drawer();
    if (!drawer)
        return;
    std::wstring path;
    bool has = false;
    {
        std::lock_guard<std::mutex> guard(lock_);
        path = landmarkFolder_;
        has = hasLandmarks_;
    }
    if (!has) {
        drawer->UnloadLandmarks();
        return;
    }
    if (drawer->IsOpen())
        drawer->LoadLandmarks(path);
}

// Views.

bool MapControlImpl::Create(int32_t width, int32_t height, IMapOverlay* overlay)
{
    if (MapDrawingThread* view = View()) {
        view->SetOverlay(overlay);
        return Resize(width, height);
    }
    if (width <= 0 || height <= 0)
        return false;
    six::IntfPtr<MapDrawer::IMapDrawer> drawer = Drawer();
    if (!drawer)
        return false;
    auto view = std::unique_ptr<MapDrawingThread>(new (std::nothrow) MapDrawingThread(controller_, *drawer));
    if (!view || !view->Create(width, height))
        return false;
    view->SetOverlay(overlay);
    ConnectListener(view->GetDrawingClients(), this, &MapControlImpl::OnFrameDrawn);
    ConnectListener(view->GetViewListeners(), this, &MapControlImpl::OnFrameHandedOver);
    bool thread = false;
    std::wstring style;
    bool hasStyle = false;
    {
        std::lock_guard<std::mutex> guard(lock_);
        viewDrawer_ = drawer;
        ownedView_ = std::move(view);
        view_ = ownedView_.get();
        thread = threadWanted_;
        style = style_;
        hasStyle = hasStyle_;
    }
    ApplyToListener();
    // The stored scale lives in the controller already; the style and colours go to the drawer.
    if (hasStyle && drawer->IsOpen())
        drawer->LoadStyleConfiguration(style.empty() ? nullptr : style.c_str());
    if (drawer->IsOpen())
        ApplyNight(*drawer, night_.load());
    if (thread)
        View()->EnableDrawingThread(true);
    return true;
}

bool MapControlImpl::Resize(int32_t width, int32_t height)
{
    MapDrawingThread* view = View();
    return view && view->Resize(width, height);
}

// The core wires the control to the server's positions and to Routing's lists itself (and
// unwires it at close); SetActive does not connect a second time but is the gate that
// OnPosition and OnRouteUpdated test. Route updates and positions missed while inactive are
// caught up on activation: the map's first frames, the route's among them, would otherwise
// show no car until the receiver's next position, a second away for a parked car.
void MapControlImpl::SetActive(bool active)
{
    if (active_.exchange(active) == active || !active)
        return;
    RebuildRoute();
    PositionInfo last;
    if (LastServerPosition(last))
        OnPosition(&last);
}

bool MapControlImpl::LastServerPosition(PositionInfo& out) const
{
    auto* context = dynamic_cast<ComponentContextImpl*>(GetContext().Get());
    NaviLibCoreImpl* core = context ? context->GetCoreImpl() : nullptr;
    six::RefCntPtr<Onboard::IOnboardServer> server;
    if (core)
        server = core->GetOnboardServer();
    PositioningSystemPtr positioning;
    if (server)
        server->GetPositioningSystem(positioning);
    return positioning && positioning->GetPosition(out);
}

void MapControlImpl::EnableDrawingThread(bool on)
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        threadWanted_ = on;
    }
    if (MapDrawingThread* view = View())
        view->EnableDrawingThread(on);
}

void MapControlImpl::PauseDrawing(bool pause)
{
    if (MapDrawingThread* view = View())
        view->PauseDrawing(pause);
}

bool MapControlImpl::IsDrawingPaused() const
{
    MapDrawingThread* view = View();
    return view && view->IsDrawingPaused();
}

bool MapControlImpl::WaitForFrameEnd(uint32_t timeoutMs)
{
    MapDrawingThread* view = View();
    return !view || view->WaitForFrameEnd(timeoutMs);
}

void MapControlImpl::ShowLatestPosition()
{
    controller_.EndSubPositions();
    // A frame asked now is drawn after the sub-positions ended: settled, the screen took it.
    if (MapDrawingThread* view = View())
        view->WakeThread();
}

bool MapControlImpl::IsLatestPositionShown()
{
    MapDrawingThread* view = View();
    if (!active_.load() || !view || !view->IsDrawingThreadEnabled())
        return true;
    if (!view->IsSettled())
        return false;
    latestPositionFrame_ = view->GetLentFrameCount();
    return true;
}

void MapControlImpl::Redraw(bool now)
{
    if (MapDrawingThread* view = View())
        view->Redraw(now);
}

void MapControlImpl::Set3DView(bool on)
{
    if (on == controller_.IsPerspective())
        return;
    controller_.SetPerspective(on);
    // The perspective's distance, lowering and tilt belong to the view settings.
    controller_.SetViewSettings(controller_.GetViewSettings());
}

void MapControlImpl::SetOrientation(int32_t orientation)
{
    controller_.SetOrientation(orientation);
    if (controller_.GetOrientation() == MapDrawingController::kOrientationNorthUp)
        controller_.SetRotation(0.0);
}

void MapControlImpl::SetAutoZoomMode(int32_t mode)
{
    // No frame of its own: every caller asks for one once the view is set, and without the
    // drawing thread a frame here was drawn at once on the caller's thread, of a view about
    // to change.
    controller_.SetZoomMode(mode);
}

void MapControlImpl::SetAutoZoomTable(const ZoomStepTable& table)
{
    controller_.SetZoomTable(table);
}

void MapControlImpl::SetAutoZoomViewParams(const ZoomViewSettings& settings)
{
    controller_.SetViewSettings(settings);
}

void MapControlImpl::SetResolutionLimits(double minimum, double maximum)
{
    controller_.SetResolutionLimits(minimum, maximum);
}

void MapControlImpl::SetViewParameters(const MapDrawingController::ViewParameters& parameters)
{
    controller_.SetViewParameters(parameters);
}

MapDrawingController::ViewParameters MapControlImpl::GetViewParameters() const
{
    return controller_.GetViewParameters();
}

MapViewTransformImpl MapControlImpl::CurrentTransform() const
{
    double scale = controller_.GetResolution();
    const bool perspective = controller_.IsPerspective();
    const ZoomViewSettings settings = controller_.GetViewSettings();
    if (perspective && settings.first > 1)
        scale /= settings.first;
    MapViewTransformImpl view(controller_.GetCentre(), static_cast<float>(scale), controller_.GetWidth(),
                              controller_.GetHeight());
    view.SetRotation(controller_.GetRotation());
    view.SetTilt(perspective ? controller_.GetTilt() : 0);
    return view;
}

MapViewTransformImpl MapControlImpl::LastFrameTransform() const
{
    {
        std::lock_guard<std::mutex> guard(frameViewLock_);
        if (frameView_)
            return *frameView_;
    }
    return CurrentTransform();
}

void MapControlImpl::SetVisibleArea(const GeoRect& area)
{
    const Rect whole{0, 0, controller_.GetWidth(), controller_.GetHeight()};
    ShowAreaOnScreen(area, whole, 1.0);
}

void MapControlImpl::GetVisibleArea(GeoRect& out) const
{
    MapViewTransformImpl view = CurrentTransform();
    const int32_t w = view.GetWidth() * 100;
    const int32_t h = view.GetHeight() * 100;
    const IntPoint corners[] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
    IntRect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const IntPoint& corner : corners) {
        const IntPoint p = view.ScreenToWorld(corner);
        box = {std::min(box.left, p.x), std::min(box.bottom, p.y), std::max(box.right, p.x), std::max(box.top, p.y)};
    }
    out = {Degrees(box.left), Degrees(box.bottom), Degrees(box.right), Degrees(box.top)};
}

void MapControlImpl::SetViewRect(const Rect& rect)
{
    Rect r = rect;
    r.Normalize();
    MapViewTransformImpl view = CurrentTransform();
    const IntPoint corners[] = {
        {r.x1 * 100, r.y1 * 100}, {r.x2 * 100, r.y1 * 100}, {r.x1 * 100, r.y2 * 100}, {r.x2 * 100, r.y2 * 100}};
    IntRect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const IntPoint& corner : corners) {
        const IntPoint p = view.ScreenToWorld(corner);
        box = {std::min(box.left, p.x), std::min(box.bottom, p.y), std::max(box.right, p.x), std::max(box.top, p.y)};
    }
    SetVisibleArea({Degrees(box.left), Degrees(box.bottom), Degrees(box.right), Degrees(box.top)});
}

void MapControlImpl::GetViewRect(Rect& out) const
{
    out = {0, 0, controller_.GetWidth(), controller_.GetHeight()};
}

void MapControlImpl::SetCentre(const GeoPoint& centre)
{
    // As the map view manager's centring asks: the automatic zoom off and the rotation kept
    // (orientation 0), where the area and route views turn the map north up.
    SetAutoZoomMode(0);
    SetOrientation(MapDrawingController::kOrientationKept);
    controller_.SetCentre({MicroDegrees(centre.x), MicroDegrees(centre.y)});
}

void MapControlImpl::SetScale(double resolution)
{
    controller_.SetResolution(resolution);
}

IntPoint& MapControlImpl::GeoToScreen(IntPoint& out, const GeoPoint& position)
{
    MapViewTransformImpl view = LastFrameTransform();
    const IntPoint screen = view.WorldToScreen({MicroDegrees(position.x), MicroDegrees(position.y)});
    out = {static_cast<int32_t>(std::lround(screen.x / 100.0)), static_cast<int32_t>(std::lround(screen.y / 100.0))};
    return out;
}

// The area's box (degrees) fills the screen rectangle, with the margin, in the flat view turned
// north up; the automatic zoom goes off so that the view stays where it was put.
void MapControlImpl::ShowAreaOnScreen(const GeoRect& area, const Rect& screen, double margin)
{
    const GeoRect a = Normalised(area);
    const int32_t width = controller_.GetWidth();
    const int32_t height = controller_.GetHeight();
    Rect s = screen;
    s.Normalize();
    if (s.x2 - s.x1 <= 0 || s.y2 - s.y1 <= 0)
        s = {0, 0, width, height};
    // The area's view is drawn below.
    SetAutoZoomMode(0);
    SetOrientation(MapDrawingController::kOrientationNorthUp);
    const double spanX = (static_cast<double>(a.x2) - a.x1) * 1e6;
    const double spanY = (static_cast<double>(a.y2) - a.y1) * 1e6;
    const int32_t sw = s.x2 - s.x1;
    const int32_t sh = s.y2 - s.y1;
    if (sw > 0 && sh > 0) {
        const double resolution = std::max(spanX * margin / sw, spanY * margin / sh);
        if (resolution > 0.0)
            controller_.SetResolution(resolution); // a point keeps the scale there is
    }
    const double scale = controller_.GetResolution();
    // The box's centre lands on the rectangle's centre: screen y runs down, map y up.
    const double offsetX = (s.x1 + s.x2) / 2.0 - width / 2.0;
    const double offsetY = (s.y1 + s.y2) / 2.0 - height / 2.0;
    const double cx = (static_cast<double>(a.x1) + a.x2) / 2.0 * 1e6 - offsetX * scale;
    const double cy = (static_cast<double>(a.y1) + a.y2) / 2.0 * 1e6 + offsetY * scale;
    controller_.SetCentre({static_cast<int32_t>(std::lround(std::clamp(cx, -2.0e9, 2.0e9))),
                           static_cast<int32_t>(std::lround(std::clamp(cy, -2.0e9, 2.0e9)))});
    Redraw(false);
}

bool MapControlImpl::FitRouteIntoRect(bool wholeRoute, const Rect* rect)
{
    RouteManagerPtr route;
    {
        std::lock_guard<std::mutex> guard(lock_);
        route = route_;
    }
    std::shared_ptr<const RouteDrawSet> drawn = controller_.GetRouteDrawSet();
    bool points = false;
    if (route && drawn)
        for (const auto& leg : drawn->GetLegs())
            for (const RouteDrawShape& shape : leg ? leg->GetShapes() : std::vector<RouteDrawShape>())
                points = points || !shape.points.empty();
    if (!points)
        return false;
    GeoRect box;
    route->GetBoundingRect(box, !wholeRoute);
    if (box.x1 == 0.0f && box.y1 == 0.0f && box.x2 == 0.0f && box.y2 == 0.0f)
        return false;
    const Rect whole{0, 0, controller_.GetWidth(), controller_.GetHeight()};
    ShowAreaOnScreen(box, rect ? *rect : whole, kFitMargin);
    return true;
}

void MapControlImpl::ShowArea(const GeoRect& area, const Rect* inner)
{
    const Rect whole{0, 0, controller_.GetWidth(), controller_.GetHeight()};
    ShowAreaOnScreen(area, inner ? *inner : whole, 1.0);
}

void MapControlImpl::ShowResultItem(TargetPtr item, int32_t mode)
{
    const TargetPtr taken = std::move(item);
    if (!taken) {
        {
            std::lock_guard<std::mutex> guard(lock_);
            highlight_ = RouteDrawListener::kNoObject;
        }
        ApplyToListener();
        return;
    }
    const ResultItemPtr top = taken->GetResultChain(false);
    const int32_t type = top ? top->GetType() : -1;
    if (!top || !ModeAccepts(mode, type))
        return;
    MapDrawer::MapObjectPtr object;
    if (IsHighlightType(type))
        if (ResultItemImpl* element = AsResultItemImpl(top))
            object = element->GetMapObject();
    GeoPoint at;
    bool positioned = taken->GetPosition(at);
    if (!positioned && object) {
        GeoRect box;
        object->GetBoundingRect(box);
        at = {(box.x1 + box.x2) / 2, (box.y1 + box.y2) / 2};
        positioned = true;
    }
    {
        std::lock_guard<std::mutex> guard(lock_);
        highlight_ = object ? static_cast<uint32_t>(object->GetObjectId()) : RouteDrawListener::kNoObject;
    }
    ApplyToListener();
    if (!positioned && !object)
        return;
    SetAutoZoomMode(0);
    SetOrientation(MapDrawingController::kOrientationNorthUp);
    if (positioned)
        controller_.SetCentre({MicroDegrees(at.x), MicroDegrees(at.y)});
}

void MapControlImpl::SetVisiblePoiCategories(bool on, const std::vector<ResultItemPtr>* categories)
{
    std::set<uint32_t> types;
    if (on && categories) {
        for (const ResultItemPtr& item : *categories) {
            if (!item || (item->GetType() != kResultPoiCategory && item->GetType() != kResultPoiSubcategory))
                continue;
            const auto* category = dynamic_cast<const ResultItemKind13*>(AsResultItemImpl(item));
            if (!category)
                continue;
            const MapObjectKey& key = category->GetObjectKey();
            for (int32_t t : key.types)
                if (t >= 0 && t <= kAnyType)
                    types.insert(static_cast<uint32_t>(t));
            if (key.rangeLow != -1 && key.rangeHigh != -1)
                for (int32_t t = std::max(key.rangeLow, 0); t < std::min(key.rangeHigh, kAnyType + 1); ++t)
                    types.insert(static_cast<uint32_t>(t));
        }
    }
    {
        std::lock_guard<std::mutex> guard(lock_);
        poiMode_ = !on ? 1 : categories ? 2 : 0;
        poiTypes_ = std::move(types);
    }
    ApplyToListener();
}

void MapControlImpl::SetStreetNames(bool on)
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        streetNames_ = on;
    }
    ApplyToListener();
}

void MapControlImpl::SetNightMode(bool night)
{
    if (night_.exchange(night) == night)
        return;
    controller_.SetNight(night);
    six::IntfPtr<MapDrawer::IMapDrawer> drawer = Drawer();
    if (drawer && drawer->IsOpen())
        ApplyNight(*drawer, night);
}

// Each level of the map gets its night or day style: the level of a resolution is the first
// whose resolution is at or above it, so each step just past a level's resolution finds the
// next one, and the last level answers again at the end.
void MapControlImpl::ApplyNight(MapDrawer::IMapDrawerCore& drawer, bool night)
{
    float resolution = 0.0f;
    float previous = -1.0f;
    for (int i = 0; i < 64; ++i) {
        six::IntfPtr<IRetrievalEngine> engine;
        float level = 0.0f;
        drawer.GetRetrievalEngine(engine, resolution, &level);
        if (!engine || !(level > previous))
            break;
        drawer.SetNightStyle(level, night);
        previous = level;
        resolution = std::nextafter(level, std::numeric_limits<float>::infinity());
    }
}

bool MapControlImpl::SetMapStyle(const wchar_t* path)
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        style_ = path ? path : L"";
        hasStyle_ = true;
    }
    six::IntfPtr<MapDrawer::IMapDrawer> drawer = Drawer();
    if (!drawer || !drawer->IsOpen())
        return false;
    const bool loaded = drawer->LoadStyleConfiguration(path);
    ApplyNight(*drawer, night_.load());
    return loaded;
}

void MapControlImpl::GetCurrentBitmap(IBitmapContextFPtr& out)
{
    out.Reset();
    if (MapDrawingThread* view = View())
        view->GetCurrentBitmap(out);
}

void MapControlImpl::ReleaseCurrentBitmap()
{
    if (MapDrawingThread* view = View())
        view->ReleaseCurrentBitmap();
}

bool MapControlImpl::IsRouteShown() const
{
    MapDrawingThread* view = View();
    const std::shared_ptr<const RouteDrawSet> route = controller_.GetRouteDrawSet();
    return view && route && view->GetLentFrameRoute() == route;
}

bool MapControlImpl::IsMapSettled() const
{
    MapDrawingThread* view = View();
    return !view || view->IsSettled();
}

uint32_t MapControlImpl::GetFrameCount() const
{
    const MapDrawingThread* view = View();
    return view ? view->GetFrameCount() : 0;
}

uint32_t MapControlImpl::GetLentFrameCount() const
{
    const MapDrawingThread* view = View();
    return view ? view->GetLentFrameCount() : 0;
}

// The interface side.

void MapControlImpl::GetObjectAtPoint(MapDrawer::MapObjectPtr& out, const IntPoint& point)
{
    out.Reset();
    six::IntfPtr<MapDrawer::IMapDrawer> drawer = Drawer();
    if (!drawer || !drawer->IsOpen())
        return;
    MapViewTransformImpl view = LastFrameTransform();
    const IntPoint at = view.ScreenToWorld({point.x * 100, point.y * 100});
    const double scale = view.GetScale();
    const int32_t reach = static_cast<int32_t>(std::lround(kPickRadius * scale));
    const IntRect rect{at.x - reach, at.y - reach, at.x + reach, at.y + reach};
    drawer->FindObject(out, GeoRect::FromMicroDegrees(rect), static_cast<float>(scale), kAnyType);
}

bool MapControlImpl::IsSameObject(const MapDrawer::MapObjectPtr& a, const MapDrawer::MapObjectPtr& b)
{
    return a && b && a->GetObjectId() == b->GetObjectId();
}

void MapControlImpl::SetHighlightedObject(const MapDrawer::MapObjectPtr& object, bool /*flag*/)
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        highlight_ = object ? static_cast<uint32_t>(object->GetObjectId()) : RouteDrawListener::kNoObject;
    }
    ApplyToListener();
}

void MapControlImpl::SetRouteCalculationMode(bool on)
{
    controller_.SetRouteCalculationMode(on);
}

std::unique_ptr<DrawingSurface> MapControlImpl::CreateDrawingObject(int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    auto surface = std::unique_ptr<DrawingSurface>(new (std::nothrow) DrawingSurface(
        width, height, controller_.GetCentre(), static_cast<float>(controller_.GetResolution())));
    if (!surface || !surface->IsValid())
        return nullptr;
    return surface;
}

// The settings the drawing pass reads go to the views' listener and layer.
void MapControlImpl::ApplyToListener()
{
    MapDrawingThread* view = View();
    if (!view)
        return;
    std::vector<std::vector<GeoPoint>> detour;
    uint32_t highlight = RouteDrawListener::kNoObject;
    int32_t poiMode = 0;
    std::set<uint32_t> poiTypes;
    bool streetNames = true;
    {
        std::lock_guard<std::mutex> guard(lock_);
        detour = detour_;
        highlight = highlight_;
        poiMode = poiMode_;
        poiTypes = poiTypes_;
        streetNames = streetNames_;
    }
    RouteDrawListener& listener = view->GetRouteListener();
    listener.SetDetour(std::move(detour));
    listener.SetHighlightedObject(highlight);
    if (poiMode == 0)
        listener.ShowAllPois();
    else
        listener.SetVisiblePoiTypes(poiMode == 2, poiTypes);
    DrawingSurface& surface = view->GetSurface();
    std::lock_guard<std::mutex> frame(surface.GetLock());
    if (StyleHolderPtr holder = surface.GetMapLayer().GetStyleHolder()) {
        StyleHolder::Options& options = holder->GetOptions();
        options.labels = streetNames;
        // The perspective view is tilted past the labels' default limit: names asked for in 3D
        // would never show.
        if (streetNames)
            options.maxLabelTilt = std::max(options.maxLabelTilt, controller_.GetTilt());
    }
}

// The drawing thread.

void MapControlImpl::OnFrameDrawn(const MapDrawingClientEvent& event)
{
    if (!event.surface)
        return;
    {
        std::lock_guard<std::mutex> guard(frameViewLock_);
        frameView_ = std::make_unique<MapViewTransformImpl>(event.surface->GetView());
    }
    void* canvas = event.surface;
    NotifyListeners(overlayList, canvas);
    NotifyListeners(drawingClients, event);
}

void MapControlImpl::OnFrameHandedOver()
{
    NotifyListeners(viewList);
}

six::RefCntPtr<ICoreMapControl> CreateMapControlImpl(const six::IntfPtr<IComponentContext>& context)
{
    return six::RefCntPtr<ICoreMapControl>(new (std::nothrow) MapControlImpl(context));
}
