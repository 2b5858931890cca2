/*
 * Drives the route calculation drawer over a blank 100 x 100 map copy and checks the picture pixel
 * by pixel. A test hands the drawer the bitmap, the leg and its endpoints, sets a progress value,
 * and then fetches the drawn picture to read single RGB565 values. Another test passes a plan
 * through the shared navigation session and checks where the map control is centred afterwards.
 * The drawers borrow the fixture's one map control.
 */
#include "appcore/route_calculation_drawer.h"

#include <gtest/gtest.h>

#include "appcore/nav_session_state.h"
#include "appcore/tests/overlay_fakes.h"
#include "navilib/map_control_impl.h"
#include "navilib/route_manager.h"

using namespace overlaytest;

namespace {

// RGB565 of 0x0CBBF2 (progress) and 0x007CFF (line), colours as 0x00BBGGRR.
constexpr uint16_t kProgress = 0xF5C1, kLine = 0xFBE0;

uint16_t PictureAt(RouteCalculationDrawer& drawer, int32_t x, int32_t y)
{
    IBitmapContextFPtr picture;
    drawer.GetCurrentBitmap(picture);
    eRGL_Bitmap* bitmap = picture->GetBitmap();
    auto* pixels = static_cast<uint16_t*>(bitmap->Lock());
    // The pitch counts bytes and a pixel takes two, so it is halved to step by rows. The value is
    // copied before the bitmap is unlocked and handed back.
    const uint16_t value = pixels[y * (bitmap->pitch / 2) + x];
    bitmap->Unlock(0, 0, 0, 0);
    drawer.ReleaseCurrentBitmap();
    return value;
}

class RouteCalculationDrawerTest : public ::testing::Test {
protected:
    // A leg from screen point (80, 50) to (20, 50) of a 100 x 100 map copy.
    void Start(CRouteCalculationDrawer& drawer)
    {
        std::unique_ptr<DrawingSurface> view = control_.CreateDrawingObject(100, 100);
        ASSERT_TRUE(view);
        // Screen points are given in hundredths of a pixel, so 2000, 5000 is pixel (20, 50).
        const GeoPoint end = MicroDegreesToDegrees(view->ScreenToWorld(IntPoint{2000, 5000}));
        const GeoPoint start = MicroDegreesToDegrees(view->ScreenToWorld(IntPoint{8000, 5000}));
        IBitmapContextFPtr copy = CreateIBitmapContext(100, 100);
        eRGL_Bitmap* bitmap = copy->GetBitmap();
        bitmap->Lock();
        // A uniform background lets a test recognise untouched pixels by comparing with kBack.
        bitmap->Clear(kBack);
        bitmap->Unlock(0, 0, 0, 0);
        drawer.SetCurrentBitmap(copy);
        drawer.SetLegCount(1);
        drawer.SetCurrentLeg(1);
        drawer.SetLegEndpoints(MakeTarget(1, start), MakeTarget(1, end));
    }

    MapControlImpl control_{six::IntfPtr<IComponentContext>()};
};

// The segment grows from the leg's end (M) toward its start: x = 20 + 60 x progress / 100.
TEST_F(RouteCalculationDrawerTest, ProgressSegmentCoversItsShareOfTheLine)
{
    struct Case {
        int32_t progress;
        int32_t coveredTo; // pixel x up to which the segment reaches; 0: nothing drawn
    } cases[] = {{0, 0}, {50, 50}, {100, 80}};
    for (const Case& c : cases) {
        // The empty deleter keeps the shared pointer from destroying the control, which is a
        // member of the fixture.
        CRouteCalculationDrawer drawer(std::shared_ptr<MapControlImpl>(&control_, [](MapControlImpl*) {}), nullptr,
                                       nullptr);
        Start(drawer);
        drawer.SetProgress(c.progress);
        if (c.coveredTo == 0) {
            EXPECT_EQ(PictureAt(drawer, 50, 50), kBack) << "progress 0 draws nothing";
            continue;
        }
        EXPECT_EQ(PictureAt(drawer, 24, 50), kProgress) << c.progress;
        // At progress 50 the segment ends at x = 20 + 60 x 50 / 100 = 50, so pixel 46 has the
        // progress colour and pixel 56 the line colour. The margins of 4 and 6 keep the samples
        // off the edge itself. At 100 the segment fills the line, and no remainder is left to
        // check.
        EXPECT_EQ(PictureAt(drawer, c.coveredTo - 4, 50), kProgress) << c.progress;
        if (c.coveredTo < 80)
            EXPECT_EQ(PictureAt(drawer, c.coveredTo + 6, 50), kLine) << c.progress;
        EXPECT_EQ(PictureAt(drawer, 50, 40), kBack) << "away from the line";
    }
}

TEST_F(RouteCalculationDrawerTest, WithoutTheLegsEndNothingIsDrawn)
{
    CRouteCalculationDrawer drawer(std::shared_ptr<MapControlImpl>(&control_, [](MapControlImpl*) {}), nullptr,
                                   nullptr);
    Start(drawer);
    // Replaces the endpoints set by Start with a null end. Progress 100 would otherwise cover the
    // sampled pixel.
    drawer.SetLegEndpoints(MakeTarget(1, GeoPoint{0.0, 0.0}), TargetPtr());
    drawer.SetProgress(100);
    EXPECT_EQ(PictureAt(drawer, 50, 50), kBack);
}

// Before a calculation the map is put where the plan lies: the frame drawn after it shows the
// route's streets. A plan without positions leaves the map where it is.
TEST_F(RouteCalculationDrawerTest, PreparingTheViewCentresTheMapOnThePlan)
{
    CNavSessionState::Create();
    const std::shared_ptr<CNavSessionState> session = CNavSessionState::Instance();
    const GeoPoint start{13.40f, 52.50f}, end{13.41f, 52.505f};
    struct Case {
        bool positions;
        // For the plan with positions this is the midpoint of its two targets, about (13.405,
        // 52.5025).
        GeoPoint centre;
    } cases[] = {{true, {(start.x + end.x) / 2, (start.y + end.y) / 2}}, {false, {1.0f, 2.0f}}};
    for (const Case& c : cases) {
        auto plan = std::make_shared<RouteManagerImpl>(six::IntfPtr<IComponentContext>());
        plan->Insert(MakeTarget(1, start, 2, c.positions), -1);
        plan->Insert(MakeTarget(1, end, 2, c.positions), -1);
        // The drawer gets no plan directly; it is set in the session before PrepareView runs.
        session->SetRouteManager(plan);
        // Moves the map away from the plan in each case, so the centre left by the first case
        // cannot decide the second.
        control_.SetCentre(GeoPoint{1.0f, 2.0f});
        CRouteCalculationDrawer drawer(std::shared_ptr<MapControlImpl>(&control_, [](MapControlImpl*) {}), nullptr,
                                       nullptr);
        drawer.PrepareView();
        GeoRect shown;
        control_.GetVisibleArea(shown);
        // The tolerance leaves room for float rounding, as neighbouring floats near 52 lie about
        // 4e-6 apart.
        EXPECT_NEAR((shown.x1 + shown.x2) / 2, c.centre.x, 1e-5) << c.positions;
        EXPECT_NEAR((shown.y1 + shown.y2) / 2, c.centre.y, 1e-5) << c.positions;
    }
    // Takes the plan out of the session before the session itself is released.
    session->SetRouteManager(nullptr);
    CNavSessionState::Release();
}

} // namespace
