// The map control made by the core over the generated town: the route in its frames, the
// map-change bracket under a running drawing thread, the view operations and the lists the
// frames notify.
#include "navilib/map_control_impl.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "mapdata/tests/kwa_dataset_fixture.h"
#include "mapview/drawing_surface.h"
#include "mapview/route_draw_listener.h"
#include "navilib/navilib_core_impl.h"
#include "navilib/routing_impl.h"
#include "navilib/target.h"
#include "navilib/tests/matched_position.h"
#include "navilib/tests/town_database.h"
#include "poi/place_result_items.h"
#include "positioning/positioning_system.h"

namespace {

using namespace std::chrono_literals;

constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 240;
// The town's day colour of the route line (tools/mplwriter), 0x00BBGGRR.
constexpr uint32_t kRouteDay = 0xD04010;

template <class Condition> bool Eventually(Condition condition)
{
    for (int i = 0; i < 600; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(5ms);
    }
    return condition();
}

// Stands in for the POI warner: counts the frames the core's wire hands it.
struct CountingWarner : ICorePoiWarner {
    ~CountingWarner() override { DisconnectAll(); }
    bool IsActive() override { return false; }
    void SetActive(bool) override {}
    void SetMapControl(const six::RefCntPtr<ICoreMapControl>&) override {}
    void OnDrawMap(void* canvas) override
    {
        std::lock_guard<std::mutex> guard(lock);
        canvases.push_back(canvas);
        threads.push_back(std::this_thread::get_id());
    }
    void OnPosition(const PositionInfo*) override {}
    void OnRoute(const RouteResult*, bool) override {}
    void OnAdvice(const AdviceIteratorPtr&) override {}

    std::mutex lock;
    std::vector<void*> canvases;
    std::vector<std::thread::id> threads;
};

// The server's positioning with a position the test sets: none on the map until then.
class HeldPositioning : public PositioningSystem {
public:
    using PositioningSystem::PositioningSystem;
    bool GetPosition(PositionInfo& out) override
    {
        std::lock_guard<std::mutex> guard(lock);
        out = held;
        return true;
    }
    void Hold(const PositionInfo& position)
    {
        std::lock_guard<std::mutex> guard(lock);
        held = position;
    }

private:
    std::mutex lock;
    PositionInfo held;
};

class MapControlOnTown : public TownRouting {
protected:
    void SetUp() override
    {
        TownRouting::SetUp();
        LayOutTownDatabaseFolder(root_);
        std::filesystem::create_directories(root_ / "Nav");
        std::ofstream(root_ / "Nav" / "NaviLib.ini") << "[DB]\r\nFileName=\\Town\r\n";
        NaviLibCoreSetup setup;
        setup.baseFolder = L"\\Nav\\";
        setup.serverParts.createPositioningSystem = [this](six::IntfPtr<IRetrievalEngine> engine,
                                                           const std::wstring& ini) {
            positioning = six::RefCntPtr<HeldPositioning>(new HeldPositioning(std::move(engine), ini));
            return PositioningSystemPtr(positioning);
        };
        setup.factories.createVoice = [](int32_t) { return six::RefCntPtr<IVoice>(); };
        setup.factories.createPoiWarner = [this](const CoreContext&) {
            warner = six::RefCntPtr<CountingWarner>(new CountingWarner);
            return six::RefCntPtr<ICorePoiWarner>(warner);
        };
        core = CreateNaviLibCoreImpl(std::move(setup));
        ASSERT_TRUE(core && core->Open());
        control = core->GetWholeMapControl(true);
        ASSERT_TRUE(control);
        ASSERT_TRUE(control->Create(kWidth, kHeight, nullptr));
        control->SetActive(true);
    }
    void TearDown() override
    {
        control.reset();
        if (core)
            core->Close();
        core.Reset();
        warner.Reset();
        positioning.Reset();
        TownRouting::TearDown();
    }

    static GeoPoint Degrees(const IntPoint& p) { return {float(p.x * 1e-6), float(p.y * 1e-6)}; }
    GeoPoint Middle(size_t road) const
    {
        const auto& points = town_->roads[road].points;
        const GeoPoint a = Degrees(points[0]), b = Degrees(points[1]);
        return {(a.x + b.x) / 2, (a.y + b.y) / 2};
    }
    TargetPtr At(GeoPoint at)
    {
        six::RefCntPtr<CoordinateResultItem> item(new CoordinateResultItem);
        item->SetFilter(core->GetContext());
        item->SetPosition(at.x, at.y);
        TargetPtr target = CreateTarget(core->GetContext());
        target->SetResultChain(MakeResultItemPtr(item));
        return target;
    }
    // A calculated route from the first road to the last.
    RouteManagerPtr Route()
    {
        RouteManagerPtr points = core->CreateRouteManager();
        points->Insert(At(Middle(0)), 0);
        points->Insert(At(Middle(town_->roads.size() - 1)), 1);
        auto* routing = dynamic_cast<IRouting*>(core->GetRouting(true).Get());
        EXPECT_TRUE(routing);
        if (routing)
            EXPECT_EQ(routing->CalculateRoute(points, nullptr, nullptr, false, false), kRouteStatusUsable);
        return points;
    }
    // Pixels of the colour in a frame drawn at once.
    int CountFramePixels(uint32_t bgr)
    {
        control->Redraw(true);
        return CountShownPixels(bgr);
    }
    // Pixels of the colour in the frame last drawn.
    int CountShownPixels(uint32_t bgr)
    {
        IBitmapContextFPtr frame;
        control->GetCurrentBitmap(frame);
        int count = 0;
        if (frame) {
            const eRGL_Bitmap* bitmap = frame->GetBitmap();
            const uint32_t native = frame->GetSurface()->MakeColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
            for (int32_t y = 0; y < kHeight; ++y)
                for (int32_t x = 0; x < kWidth; ++x) {
                    uint16_t v = 0;
                    std::memcpy(&v, static_cast<const uint8_t*>(bitmap->pixels) + y * bitmap->pitch + x * 2, 2);
                    count += v == native ? 1 : 0;
                }
        }
        frame.Reset();
        control->ReleaseCurrentBitmap();
        return count;
    }

    six::RefCntPtr<NaviLibCoreImpl> core;
    six::RefCntPtr<CountingWarner> warner;
    six::RefCntPtr<HeldPositioning> positioning;
    std::shared_ptr<MapControlImpl> control;
};

TEST_F(MapControlOnTown, TheCoreMakesTheControlAndItsFramesShowTheRouteInItsStyleColour)
{
    EXPECT_EQ(core->GetMapControlImpl(false).Get(), static_cast<ICoreMapControl*>(control.get()));
    RouteManagerPtr route = Route();
    control->SetRoute(route);
    ASSERT_TRUE(control->FitRouteIntoRect(true, nullptr));
    const int routePixels = CountFramePixels(kRouteDay);
    EXPECT_GT(routePixels, 100);

    // Guidance ending removes the drawn route; a route update brings the held one back.
    control->OnGuidanceState(false);
    EXPECT_EQ(CountFramePixels(kRouteDay), 0);
    control->OnRouteUpdated();
    EXPECT_EQ(CountFramePixels(kRouteDay), routePixels);
    // While inactive the update is not taken; activation catches up.
    control->OnGuidanceState(false);
    control->SetActive(false);
    control->OnRouteUpdated();
    EXPECT_EQ(CountFramePixels(kRouteDay), 0);
    control->SetActive(true);
    EXPECT_EQ(CountFramePixels(kRouteDay), routePixels);

    control->ClearRoute();
    EXPECT_EQ(CountFramePixels(kRouteDay), 0);
}

TEST_F(MapControlOnTown, FitRouteIntoRectWithAndWithoutARectangleAndWithoutARoute)
{
    EXPECT_FALSE(control->FitRouteIntoRect(true, nullptr));
    RouteManagerPtr route = Route();
    control->SetRoute(route);
    GeoRect box;
    route->GetBoundingRect(box, false);

    struct Case {
        const char* name;
        bool withRect;
        Rect rect;
    };
    const Case cases[] = {
        {"whole view", false, {}},
        {"left half", true, {0, 0, kWidth / 2, kHeight}},
        {"bottom right corner", true, {200, 150, 310, 230}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        control->SetAutoZoomMode(2);
        ASSERT_TRUE(control->FitRouteIntoRect(true, c.withRect ? &c.rect : nullptr));
        EXPECT_EQ(control->GetAutoZoomMode(), 0);
        EXPECT_EQ(control->GetOrientation(), MapDrawingController::kOrientationNorthUp);
        control->Redraw(true);
        const Rect into = c.withRect ? c.rect : Rect{0, 0, kWidth, kHeight};
        IntPoint low, high;
        control->GeoToScreen(low, {box.x1, box.y1});
        control->GeoToScreen(high, {box.x2, box.y2});
        // Inside the rectangle, the margin left on the tighter side.
        EXPECT_GE(low.x, into.x1);
        EXPECT_LE(high.x, into.x2);
        EXPECT_GE(high.y, into.y1);
        EXPECT_LE(low.y, into.y2);
        const double used =
            std::max(double(high.x - low.x) / (into.x2 - into.x1), double(low.y - high.y) / (into.y2 - into.y1));
        EXPECT_NEAR(used, 1.0 / MapControlImpl::kFitMargin, 0.02);
    }
    control->ClearRoute();
    EXPECT_FALSE(control->FitRouteIntoRect(true, nullptr));
}

// The view fitted to the route is the one drawn: the frame drawn while the auto zoom was
// switched off showed the view before the fit, and the route map's first frame was empty.
TEST_F(MapControlOnTown, FittingTheRouteDrawsTheFittedView)
{
    RouteManagerPtr route = Route();
    control->SetRoute(route);
    control->SetVisibleArea({1.0f, 1.0f, 1.01f, 1.01f}); // far from the town
    EXPECT_EQ(CountFramePixels(kRouteDay), 0);
    ASSERT_TRUE(control->FitRouteIntoRect(true, nullptr));
    EXPECT_GT(CountShownPixels(kRouteDay), 100);
    control->ClearRoute();
}

TEST_F(MapControlOnTown, VisibleAreaAndViewRectRoundTrips)
{
    const GeoRect area{Middle(0).x, Middle(0).y, Middle(0).x + 0.004f, Middle(0).y + 0.002f};
    control->SetAutoZoomMode(2);
    control->SetOrientation(2);
    control->SetVisibleArea(area);
    EXPECT_EQ(control->GetAutoZoomMode(), 0);
    EXPECT_EQ(control->GetOrientation(), MapDrawingController::kOrientationNorthUp);
    GeoRect shown;
    control->GetVisibleArea(shown);
    // The same centre; the wider side fills the view, the other has room to spare.
    EXPECT_NEAR((shown.x1 + shown.x2) / 2, (area.x1 + area.x2) / 2, 1e-5);
    EXPECT_NEAR((shown.y1 + shown.y2) / 2, (area.y1 + area.y2) / 2, 1e-5);
    EXPECT_NEAR(shown.x2 - shown.x1, area.x2 - area.x1, 1e-5);
    EXPECT_GE(shown.y2 - shown.y1, area.y2 - area.y1 - 1e-5);

    // The top left quarter of the view fills the view: half the size, centred a quarter in.
    control->SetViewRect({kWidth / 2, kHeight / 2, 0, 0});
    GeoRect quarter;
    control->GetVisibleArea(quarter);
    EXPECT_NEAR(quarter.x2 - quarter.x1, (shown.x2 - shown.x1) / 2, 1e-5);
    EXPECT_NEAR(quarter.y2 - quarter.y1, (shown.y2 - shown.y1) / 2, 1e-5);
    EXPECT_NEAR((quarter.x1 + quarter.x2) / 2, shown.x1 + (shown.x2 - shown.x1) / 4, 1e-5);
    EXPECT_NEAR((quarter.y1 + quarter.y2) / 2, shown.y2 - (shown.y2 - shown.y1) / 4, 1e-5);
    Rect view;
    control->GetViewRect(view);
    EXPECT_EQ(view.x2, kWidth);
    EXPECT_EQ(view.y2, kHeight);
}

TEST_F(MapControlOnTown, ShowResultItemByModeAndElementType)
{
    six::IntfPtr<MapDrawer::IMapDrawer> drawer = core->GetMapFunctionalityImpl()->GetMapDrawer();
    ASSERT_TRUE(drawer);
    MapDrawer::MapObjectPtr road;
    drawer->GetObject(road, uint32_t(files_->roadIds[0]));
    ASSERT_TRUE(road);
    const GeoPoint at = Middle(1);
    const auto target = [&](int32_t type) {
        six::RefCntPtr<ResultItemImpl> element(new ResultItemImpl(type));
        element->Values().SetPoint(ResultAttributePosition, at.x, at.y);
        element->SetMapObject(road);
        TargetPtr t = CreateTarget(core->GetContext());
        t->SetResultChain(MakeResultItemPtr(element));
        return t;
    };
    const uint32_t none = RouteDrawListener::kNoObject;
    const uint32_t id = uint32_t(road->GetObjectId());
    struct Case {
        int32_t mode;
        int32_t type;
        bool shown;
        bool highlighted;
    };
    const Case cases[] = {
        {6, kResultCity, true, true},         {6, kResultObject, true, true},    {6, kResultStreet, true, true},
        {6, kResultCrossing, true, true},     {6, kResultPoi, true, true},       {6, kResultHouseNumber, true, true},
        {6, kResultAddressPoint, true, true}, {6, kResultPosition, true, false}, {6, kResultFullPostcode, true, false},
        {1, kResultCity, true, true},         {1, kResultStreet, false, false},  {2, kResultObject, true, true},
        {2, kResultPoi, false, false},        {3, kResultCrossing, true, true},  {4, kResultHouseNumber, true, true},
        {4, kResultAddressPoint, true, true}, {4, kResultCity, false, false},    {5, kResultPoi, true, true},
        {5, kResultStreet, false, false},     {0, kResultPoi, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " type " << c.type);
        control->ShowResultItem(TargetPtr(), 0);
        control->SetAutoZoomMode(2);
        control->SetCentre(Middle(0));
        control->SetAutoZoomMode(2);
        EXPECT_EQ(control->GetHighlightedObjectId(), none);
        TargetPtr item = target(c.type);
        control->ShowResultItem(std::move(item), c.mode);
        EXPECT_FALSE(item); // NOLINT(bugprone-use-after-move): taken over
        EXPECT_EQ(control->GetHighlightedObjectId(), c.highlighted ? id : none);
        EXPECT_EQ(control->GetAutoZoomMode(), c.shown ? 0 : 2);
        const IntPoint centre = control->GetController().GetCentre();
        const GeoPoint expected = c.shown ? at : Middle(0);
        EXPECT_NEAR(centre.x * 1e-6, expected.x, 2e-6);
        EXPECT_NEAR(centre.y * 1e-6, expected.y, 2e-6);
        if (c.shown)
            EXPECT_EQ(control->GetOrientation(), MapDrawingController::kOrientationNorthUp);
    }
}

TEST_F(MapControlOnTown, LandmarkFileAndNightModeReachTheDrawer)
{
    six::IntfPtr<MapDrawer::IMapDrawer> drawer = core->GetMapFunctionalityImpl()->GetMapDrawer();
    ASSERT_TRUE(drawer);
    // No list in the folder and no archive of that name: nothing loaded, nothing broken.
    control->SetLandmarkFile(L"\\Town\\maps\\Landmarks.ini");
    EXPECT_FALSE(drawer->HasLandmarks());
    control->SetLandmarkFile(L"@");
    EXPECT_FALSE(drawer->HasLandmarks());

    EXPECT_FALSE(control->IsNightDisplay());
    const int dayRoute = [&] {
        control->SetRoute(Route());
        control->FitRouteIntoRect(true, nullptr);
        return CountFramePixels(kRouteDay);
    }();
    EXPECT_GT(dayRoute, 0);
    control->SetNightMode(true);
    EXPECT_TRUE(control->IsNightDisplay());
    EXPECT_TRUE(control->GetController().IsNight());
    // The night style draws the route in its night colour.
    EXPECT_EQ(CountFramePixels(kRouteDay), 0);
    control->SetNightMode(false);
    EXPECT_EQ(CountFramePixels(kRouteDay), dayRoute);
}

// The threaded cases.
// The map opens with the car where the receiver last put it: positions come while the map is
// not shown and are dropped, and a parked car's next one may come after the route's frame.
TEST_F(MapControlOnTown, ActivationTakesTheLastPositionTheMapDidNotSee)
{
    ASSERT_TRUE(positioning);
    const auto& points = town_->roads[0].points;
    const std::vector<GeoPoint> shape = {Degrees(points[0]), Degrees(points[1])};
    PositionInfo shown;
    control->SetActive(false);
    positioning->Hold(PositionInfo());
    control->SetActive(true);
    EXPECT_FALSE(control->GetController().GetPosition(shown)) << "a position off the map is none";

    control->SetActive(false);
    const PositionInfo parked = OnShape(shape, 0, 0.3f, 0);
    control->OnPosition(&parked); // while inactive: dropped
    EXPECT_FALSE(control->GetController().GetPosition(shown));
    positioning->Hold(parked);
    control->SetActive(true);
    ASSERT_TRUE(control->GetController().GetPosition(shown));
    EXPECT_EQ(shown.matchedPosition.x, parked.matchedPosition.x);
    EXPECT_EQ(shown.matchedPosition.y, parked.matchedPosition.y);
}

class MapControlThreads : public MapControlOnTown {};

// Counts the control's list events and the threads they come on.
struct FrameLists : ListenerTarget {
    ~FrameLists() { DisconnectAll(); }
    void OnClient(const MapDrawingClientEvent& event)
    {
        std::lock_guard<std::mutex> guard(lock);
        clients.push_back(event.surface);
        EXPECT_EQ(event.first, 0);
        EXPECT_EQ(event.second, 0);
        threads.push_back(std::this_thread::get_id());
    }
    void OnView()
    {
        std::lock_guard<std::mutex> guard(lock);
        ++views;
        threads.push_back(std::this_thread::get_id());
    }
    size_t Views()
    {
        std::lock_guard<std::mutex> guard(lock);
        return views;
    }

    std::mutex lock;
    std::vector<DrawingSurface*> clients;
    size_t views = 0;
    std::vector<std::thread::id> threads;
};

// Setting the zoom mode draws no frame: without the drawing thread one was drawn at once on
// the caller's thread (the interface's, at every switch of the map's view mode), of a view
// its caller was about to change and draw anyway.
TEST_F(MapControlOnTown, SettingTheZoomModeOrCentreDrawsNoFrame)
{
    FrameLists lists;
    ConnectListener(control->drawingClients, &lists, &FrameLists::OnClient);
    for (int32_t mode : {2, 1, 0, 2}) {
        SCOPED_TRACE(mode);
        control->SetAutoZoomMode(mode);
        EXPECT_EQ(control->GetAutoZoomMode(), mode);
    }
    control->SetCentre(Middle(0));
    EXPECT_EQ(control->GetAutoZoomMode(), 0);
    {
        std::lock_guard<std::mutex> guard(lists.lock);
        EXPECT_TRUE(lists.clients.empty());
    }
    control->Redraw(false); // without the thread: at once
    std::lock_guard<std::mutex> guard(lists.lock);
    EXPECT_EQ(lists.clients.size(), 1u);
}

TEST_F(MapControlThreads, OverlayClientAndViewListsAreToldOncePerFrameOnTheDrawingThread)
{
    ASSERT_TRUE(core->GetPOIWarner(true)); // the core wires it to the overlay list
    FrameLists lists;
    ConnectListener(control->drawingClients, &lists, &FrameLists::OnClient);
    ConnectListener(control->viewList, &lists, &FrameLists::OnView);
    control->EnableDrawingThread(true);
    for (int i = 0; i < 4; ++i) {
        control->Redraw(false);
        std::this_thread::sleep_for(20ms);
    }
    ASSERT_TRUE(Eventually([&] { return lists.Views() >= 3; }));
    control->EnableDrawingThread(false);

    std::lock_guard<std::mutex> guard(lists.lock);
    std::lock_guard<std::mutex> warned(warner->lock);
    EXPECT_EQ(warner->canvases.size(), lists.clients.size());
    EXPECT_EQ(lists.views, lists.clients.size()); // no frame was lent: each was handed over
    for (size_t i = 0; i < lists.clients.size() && i < warner->canvases.size(); ++i)
        EXPECT_EQ(warner->canvases[i], static_cast<void*>(lists.clients[i]));
    ASSERT_FALSE(lists.threads.empty());
    for (std::thread::id id : lists.threads) {
        EXPECT_NE(id, std::this_thread::get_id());
        EXPECT_EQ(id, lists.threads.front());
    }
    for (std::thread::id id : warner->threads)
        EXPECT_EQ(id, lists.threads.front());
}

// Each matched position is a frame of the running thread, without a Redraw: the car moves and
// the view follows.
TEST_F(MapControlThreads, EachMatchedPositionWakesTheDrawingThread)
{
    FrameLists lists;
    ConnectListener(control->viewList, &lists, &FrameLists::OnView);
    const auto& points = town_->roads[0].points;
    const std::vector<GeoPoint> shape = {Degrees(points[0]), Degrees(points[1])};
    // Without the thread the first position draws once (the car on the route map), later ones not.
    PositionInfo position = OnShape(shape, 0, 0.1f, 0);
    control->OnPosition(&position);
    EXPECT_EQ(lists.Views(), 1u) << "the first position's frame";
    position = OnShape(shape, 0, 0.15f, 0);
    control->OnPosition(&position);
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(lists.Views(), 1u) << "no thread, no further frame";

    control->EnableDrawingThread(true);
    ASSERT_TRUE(Eventually([&] { return lists.Views() >= 1; })); // the thread's first frame
    for (int i = 2; i <= 4; ++i) {
        const size_t before = lists.Views();
        position = OnShape(shape, 0, 0.2f * float(i), 0);
        control->OnPosition(&position);
        EXPECT_TRUE(Eventually([&] { return lists.Views() > before; })) << "position " << i;
    }
    // A position that shows as the last did (a parked car, once a second) draws nothing: the
    // next moving one is the only frame after the frames before it.
    ASSERT_TRUE(Eventually([&] { return lists.Views() >= 4; }));
    const size_t settled = lists.Views();
    for (int i = 0; i < 3; ++i)
        control->OnPosition(&position);
    position = OnShape(shape, 0, 0.95f, 0);
    control->OnPosition(&position);
    ASSERT_TRUE(Eventually([&] { return lists.Views() > settled; }));
    EXPECT_EQ(lists.Views(), settled + 1);
    control->EnableDrawingThread(false);
}

TEST_F(MapControlThreads, TheMapChangeBracketWhileTheThreadDraws)
{
    control->SetRoute(Route());
    ASSERT_TRUE(control->FitRouteIntoRect(true, nullptr));
    FrameLists lists;
    ConnectListener(control->viewList, &lists, &FrameLists::OnView);
    control->EnableDrawingThread(true);
    std::atomic<bool> done{false};
    std::thread waker([&] {
        while (!done.load()) {
            control->Redraw(false);
            std::this_thread::sleep_for(1ms);
        }
    });
    ASSERT_TRUE(Eventually([&] { return lists.Views() >= 2; }));

    // The map goes while frames are wanted: the bracket clears the route and suspends the
    // drawing, and no frame reads the closing map.
    MapFunctionality& maps = *core->GetMapFunctionalityImpl();
    maps.UnloadMap();
    EXPECT_FALSE(control->GetController().GetRouteDrawSet());
    EXPECT_TRUE(control->GetController().IsSuspended());
    // A frame drawn just before the bracket may still be handed over and told; none after it.
    std::this_thread::sleep_for(200ms);
    const size_t suspended = lists.Views();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(lists.Views(), suspended);

    ASSERT_EQ(maps.SelectMap(L"\\Town"), 0);
    EXPECT_FALSE(control->GetController().IsSuspended());
    EXPECT_TRUE(Eventually([&] { return lists.Views() > suspended + 2; }));
    done = true;
    waker.join();
    control->EnableDrawingThread(false);
}

} // namespace
