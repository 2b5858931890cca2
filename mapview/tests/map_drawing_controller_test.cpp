#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "mapview/map_drawing_controller.h"
#include "mapview/view_transform.h"

namespace {

// Speeds 100, 50 and 0 (the first entry the fastest); interpolation 8 .. 2, steps 9, 5, 1.
ZoomStepTable Table()
{
    ZoomStepTable table;
    table.Parse({L"100-8-40-1-0-9", L"50-5-40-1-0-5", L"0-2-40-1-0-1"});
    return table;
}

struct ZoomCase {
    const char* what;
    bool interpolated;
    double current;
    int32_t speed;
    bool changed;
    double after;
};

const ZoomCase kZoomCases[] = {
    {"the step whose speed is at or below", false, 1.0, 70, true, 5.0},
    {"a speed equal to a step's", false, 1.0, 50, true, 5.0},
    {"above the fastest step", false, 1.0, 130, true, 9.0},
    {"the slowest step at 0", false, 9.0, 0, true, 1.0},
    {"below every step: no step", false, 3.0, -5, false, 3.0},
    {"a step within 0.0001 is not applied", false, 5.00005, 60, false, 5.00005},
    {"a step just beyond 0.0001 is", false, 5.0002, 60, true, 5.0},
    {"interpolated between first and last", true, 1.0, 50, true, 5.0},
    {"interpolated above the fastest is clamped", true, 1.0, 200, true, 8.0},
    {"interpolated below the slowest is clamped", true, 7.0, -20, true, 2.0},
    {"within 5 % is not applied", true, 5.2, 50, false, 5.2},
    {"beyond 5 % is", true, 5.3, 50, true, 5.0},
};

TEST(MapDrawingControllerZoom, StepsAndInterpolation)
{
    for (const ZoomCase& c : kZoomCases) {
        SCOPED_TRACE(c.what);
        MapDrawingController controller;
        controller.SetZoomTable(Table());
        controller.SetInterpolatedZoom(c.interpolated);
        controller.SetResolution(c.current);
        EXPECT_EQ(controller.AutoZoom(c.speed), c.changed);
        EXPECT_DOUBLE_EQ(controller.GetResolution(), c.after);
    }
}

TEST(MapDrawingControllerZoom, ResolutionLimitsHoldForTheAutoZoom)
{
    MapDrawingController controller;
    controller.SetZoomTable(Table());
    controller.SetResolutionLimits(2.0, 6.0);
    controller.SetResolution(4.0);
    EXPECT_TRUE(controller.AutoZoom(120));
    EXPECT_DOUBLE_EQ(controller.GetResolution(), 6.0);
    EXPECT_TRUE(controller.AutoZoom(0));
    EXPECT_DOUBLE_EQ(controller.GetResolution(), 2.0);
}

TEST(MapDrawingControllerZoom, AStepsViewSettingsReachThePerspectiveView)
{
    MapDrawingController controller;
    ZoomStepTable table;
    table.Parse({L"100-1.5-45-2-30-3.25", L"0-1-20-1-0-1"});
    controller.SetZoomTable(table);
    controller.AutoZoom(110);
    EXPECT_EQ(controller.GetViewSettings(), (ZoomViewSettings{2, 30, 45}));
    EXPECT_EQ(controller.GetTilt(), 45);
    controller.AutoZoom(10);
    EXPECT_EQ(controller.GetTilt(), 20);
    // Settings given directly apply at once; a tilt of 0 keeps the one there is.
    controller.SetViewSettings({0, 0, 0});
    EXPECT_EQ(controller.GetTilt(), 20);
}

TEST(MapDrawingControllerZoom, AnEmptyTableSwitchesTheAutoZoomOff)
{
    MapDrawingController controller;
    controller.SetZoomMode(2);
    controller.SetZoomTable(Table());
    EXPECT_TRUE(controller.IsBehaviourOn(MapDrawingController::kBehaviourAutoZoom));
    controller.SetZoomTable(ZoomStepTable());
    EXPECT_FALSE(controller.IsBehaviourOn(MapDrawingController::kBehaviourAutoZoom));
}

struct ModeCase {
    int32_t mode;
    int32_t stored;
    bool behaviour[3]; // 1, 2, 3 after the call, starting from 1 and 3 on, 2 off
};

const ModeCase kModeCases[] = {
    {0, 0, {false, false, true}}, {1, 1, {false, true, false}},
    {2, 2, {true, true, false}},  {7, 0, {true, false, true}}, // stored as 0, behaviours untouched
    {-1, 0, {true, false, true}},
};

TEST(MapDrawingControllerBehaviours, ZoomModesSwitchBehavioursOneToThree)
{
    for (const ModeCase& c : kModeCases) {
        SCOPED_TRACE(c.mode);
        MapDrawingController controller;
        controller.SetBehaviour(1, true);
        controller.SetBehaviour(2, false);
        controller.SetBehaviour(3, true);
        controller.SetZoomMode(1); // a stored mode the call must replace
        controller.SetBehaviour(1, true);
        controller.SetBehaviour(2, false);
        controller.SetBehaviour(3, true);
        controller.SetZoomMode(c.mode);
        EXPECT_EQ(controller.GetZoomMode(), c.stored);
        for (int32_t b = 1; b <= 3; ++b)
            EXPECT_EQ(controller.IsBehaviourOn(b), c.behaviour[b - 1]) << "behaviour " << b;
    }
}

PositionInfo At(float lon, float lat, int16_t course, int16_t speed)
{
    PositionInfo p;
    p.matchedPosition = {lon, lat};
    p.matchedCourse = course;
    p.matchedSpeed = speed;
    return p;
}

TEST(MapDrawingControllerView, AFollowingViewPutsTheVehicleAtItsArrowOffset)
{
    MapDrawingController controller;
    ASSERT_TRUE(controller.Create(800, 480));
    controller.SetResolution(2.0);
    controller.SetZoomMode(1);
    controller.SetOrientation(MapDrawingController::kOrientationTravel);
    MapDrawingController::ViewParameters parameters;
    parameters.arrowOffsetX = 30.0f;
    parameters.arrowOffsetY = 120.0f;
    controller.SetViewParameters(parameters);
    controller.SetPosition(At(8.5f, 48.5f, 90, 50));

    MapViewTransformImpl view({0, 0}, 1.0f, 800, 480);
    MapVehicle vehicle;
    EXPECT_DOUBLE_EQ(controller.ApplyView(view, vehicle), 2.0);
    ASSERT_TRUE(vehicle.valid);
    EXPECT_EQ(vehicle.course, 90);
    EXPECT_DOUBLE_EQ(vehicle.viewRotation, 270.0); // heading east turns the map left
    const IntPoint screen = view.WorldToScreen(vehicle.position);
    EXPECT_NEAR(screen.x, (400 + 30) * 100, 100);
    EXPECT_NEAR(screen.y, (240 + 120) * 100, 100);
    // Straight ahead (east) lies up the screen.
    const IntPoint ahead = view.WorldToScreen({vehicle.position.x + 1000, vehicle.position.y});
    EXPECT_NEAR(ahead.x, screen.x, 100);
    EXPECT_LT(ahead.y, screen.y);

    // The kept view (mode 0) neither follows nor zooms; north up resets the rotation.
    controller.SetZoomMode(0);
    controller.SetOrientation(MapDrawingController::kOrientationNorthUp);
    controller.SetCentre({1, 2});
    controller.SetPosition(At(9.0f, 49.0f, 180, 120));
    controller.ApplyView(view, vehicle);
    EXPECT_EQ(view.GetCentre().x, 1);
    EXPECT_EQ(view.GetCentre().y, 2);
    EXPECT_EQ(view.GetRotation(), 0.0);
    // Orientation 0 keeps what it was given; others store 0.
    controller.SetOrientation(5);
    EXPECT_EQ(controller.GetOrientation(), MapDrawingController::kOrientationKept);
    controller.SetRotation(33.0);
    controller.ApplyView(view, vehicle);
    EXPECT_EQ(view.GetRotation(), 33.0);
}

namespace {

// A fix with ten sub-positions eastwards, turning a degree at each.
PositionInfo WithSubPositions()
{
    PositionInfo p = At(8.5f, 48.5f, 90, 50);
    for (int i = 0; i < PositionInfo::kInterpolatedCount; ++i) {
        p.interpolatedPoints[i] = {8.5f + 0.0001f * float(i), 48.5f};
        p.interpolatedCourses[i] = static_cast<int16_t>(90 + i);
    }
    return p;
}

} // namespace

// Between two fixes the car moves along the matcher's ten sub-positions, one each ninth of a
// second, and a frame is due at each; it used to stand at the fix for the whole second.
TEST(MapDrawingControllerView, TheVehicleMovesAlongTheSubPositionsBetweenFixes)
{
    MapDrawingController controller;
    ASSERT_TRUE(controller.Create(800, 480));
    uint64_t now = 5000;
    controller.SetClock([&now] { return now; });
    const PositionInfo p = WithSubPositions();
    controller.SetPosition(p);
    MapViewTransformImpl view({0, 0}, 1.0f, 800, 480);
    MapVehicle vehicle;
    struct Case {
        uint64_t elapsed;
        int step;       // the sub-position shown
        int32_t nextMs; // until the next one, -1 once the last shows
    };
    for (const Case& c :
         {Case{0, 0, 111}, Case{110, 0, 1}, Case{400, 3, 44}, Case{998, 8, 1}, Case{999, 9, -1}, Case{5000, 9, -1}}) {
        now = 5000 + c.elapsed;
        controller.ApplyView(view, vehicle);
        EXPECT_EQ(vehicle.position.x, std::lround(p.interpolatedPoints[c.step].x * 1e6)) << c.elapsed;
        EXPECT_EQ(vehicle.course, 90 + c.step) << c.elapsed;
        EXPECT_EQ(controller.NextSubPositionMs(), c.nextMs) << c.elapsed;
    }
    // Ended (the drive's arrival): the car shows at the fix itself, and no frame is due.
    now = 5400;
    controller.SetPosition(p);
    now = 5700;
    controller.EndSubPositions();
    controller.ApplyView(view, vehicle);
    EXPECT_EQ(vehicle.position.x, 8500000);
    EXPECT_EQ(vehicle.course, 90);
    EXPECT_EQ(controller.NextSubPositionMs(), -1);
    // A fix without sub-positions (all zero) shows its matched point and asks for no frame.
    now = 9000;
    controller.SetPosition(At(9.0f, 49.0f, 180, 0));
    controller.ApplyView(view, vehicle);
    EXPECT_EQ(vehicle.position.x, 9000000);
    EXPECT_EQ(controller.NextSubPositionMs(), -1);
}

// The simulation at 8x sends a fix each eighth of a second: the ten sub-positions are shown
// within that time, the last as the next fix comes. Shown a ninth of a second apart, the car
// showed the fix, one step, then jumped to the next fix.
TEST(MapDrawingControllerView, TheSubPositionsSpanTheTimeBetweenTheLastTwoFixes)
{
    struct Case {
        uint64_t interval; // from the fix before
        uint64_t elapsed;  // since the latest fix
        int step;
        int32_t nextMs;
    };
    for (const Case& c : {Case{125, 0, 0, 13}, Case{125, 64, 4, 1}, Case{125, 116, 8, 1}, Case{125, 117, 9, -1},
                          Case{1000, 400, 3, 44}, Case{3000, 400, 3, 44}, Case{20, 50, 4, 5}}) {
        MapDrawingController controller;
        ASSERT_TRUE(controller.Create(800, 480));
        uint64_t now = 5000;
        controller.SetClock([&now] { return now; });
        const PositionInfo p = WithSubPositions();
        controller.SetPosition(p);
        now += c.interval;
        controller.SetPosition(p);
        now += c.elapsed;
        MapViewTransformImpl view({0, 0}, 1.0f, 800, 480);
        MapVehicle vehicle;
        controller.ApplyView(view, vehicle);
        EXPECT_EQ(vehicle.course, 90 + c.step) << c.interval << " " << c.elapsed;
        EXPECT_EQ(controller.NextSubPositionMs(), c.nextMs) << c.interval << " " << c.elapsed;
    }
}

TEST(MapDrawingControllerView, ThePerspectiveViewTakesItsSettings)
{
    MapDrawingController controller;
    ASSERT_TRUE(controller.Create(800, 480));
    controller.SetResolution(4.0);
    controller.SetPerspective(true);
    controller.SetViewSettings({2, 50, 60});
    controller.SetZoomMode(1);
    controller.SetPosition(At(8.5f, 48.5f, 0, 0));
    MapViewTransformImpl view({0, 0}, 1.0f, 800, 480);
    MapVehicle vehicle;
    EXPECT_DOUBLE_EQ(controller.ApplyView(view, vehicle), 2.0);
    EXPECT_EQ(view.GetTilt(), 60);
    // Half of half the height below the centre on the flat picture.
    EXPECT_NEAR(view.WorldToFlat(vehicle.position).y, (240 + 120) * 100, 100);
    controller.SetPerspective(false);
    controller.ApplyView(view, vehicle);
    EXPECT_EQ(view.GetTilt(), 0);
    EXPECT_FLOAT_EQ(view.GetScale(), 4.0f);
}

} // namespace
