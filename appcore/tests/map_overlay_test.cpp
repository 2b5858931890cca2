/*
 * Draws the vehicle arrow and the lane row onto a 200 by 200 surface and reads single pixels back.
 * Each fake picture gets a colour that encodes its place in its list, so the colour at a point
 * tells which picture landed there. The fixture fills a fake source with settings, picture lists
 * and pictures, and the tests change that source or the vehicle before and between Draw calls.
 * Screen points are in hundredths of a pixel, so 9300 is pixel 93.
 */
#include "appcore/map_overlay.h"

#include <gtest/gtest.h>

#include "appcore/tests/overlay_fakes.h"
#include "base/settings_manager.h"
#include "mapview/view_transform.h"

using namespace overlaytest;

namespace {

// Starts at index + 1 so that picture 0 is not colour 0. With 24 pictures the largest value is
// 0x6318, which stays below the lane colours that begin at 0x8000.
uint16_t ArrowColour(int32_t index)
{
    return static_cast<uint16_t>((index + 1) * 0x0421);
}
uint16_t LaneColour(size_t index)
{
    return static_cast<uint16_t>(0x8000 + index * 0x0101);
}
// Not a multiple of 0x0421, so it cannot be mistaken for one of the 2D arrows.
constexpr uint16_t kArrow3D = 0x7BEF;

const wchar_t* const kLaneKeys2D = L"/Settings/LaneInfoPos/Screen@Res='200x200'/MapView2D/";
const wchar_t* const kLaneKeysNorth = L"/Settings/LaneInfoPos/Screen@Res='200x200'/MapView2D/MapViewNorthed/";
const wchar_t* const kLaneKeys3D = L"/Settings/LaneInfoPos/Screen@Res='200x200'/MapView3D/";

class MapOverlayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        source_ = std::make_shared<FakeSource>();
        SetArrows(24);
        source_->strings[{kSettingsApplication, L"/Settings/PositionArrow/Pictures/Pic3D"}] = L"a3d.png";
        source_->AddPicture(L"a3d.png", 6, 8, kArrow3D);
        // Ends 4 and 6 wide, lanes 8 wide, all 10 high.
        std::vector<std::wstring> lanes;
        // Places 0 and 1 hold the left and right ends. The tests expect a lane of type t at place
        // 2 + t, or 11 + t when it is to be taken, so the types 0 to 8 fill places 2 to 19.
        for (size_t i = 0; i < 20; ++i) {
            lanes.push_back(L"lane" + std::to_wstring(i) + L".png");
            source_->AddPicture(lanes.back(), i == 0 ? 4 : i == 1 ? 6 : 8, 10, LaneColour(i));
        }
        source_->lists[{kSettingsApplication, L"/Settings/LaneInfo/Pic"}] = lanes;
        FillSurface(surface_, kBack);
    }
    // Replaces the whole 2D list, so a later call with a smaller count shortens it even though the
    // pictures added earlier stay in the source.
    void SetArrows(int32_t count)
    {
        std::vector<std::wstring> names;
        for (int32_t i = 0; i < count; ++i) {
            names.push_back(L"a" + std::to_wstring(i) + L".png");
            source_->AddPicture(names.back(), 6, 8, ArrowColour(i));
        }
        source_->lists[{kSettingsApplication, L"/Settings/PositionArrow/Pictures/Pic2D"}] = names;
    }
    // The key is the path with x or y appended, so the path passed in has to end in a slash.
    void SetRow(const wchar_t* keys, int32_t x, int32_t y)
    {
        source_->ints[{kSettingsApplication, std::wstring(keys) + L"x"}] = x;
        source_->ints[{kSettingsApplication, std::wstring(keys) + L"y"}] = y;
    }
    IntPoint VehicleOnScreen(DrawingSurface& surface)
    {
        IntPoint screen;
        EXPECT_TRUE(surface.WorldToScreen(vehicle_.position, screen, 0));
        return screen;
    }

    std::shared_ptr<FakeSource> source_;
    DrawingSurface surface_{200, 200, IntPoint{0, 0}, 1.0f};
    MapVehicle vehicle_{0, 0.0, IntPoint{0, 0}, true};
};

// Course and view rotation are added, and the expected places fit (sum + 8) / 15 rounded down,
// with the sum wrapped into 0 to 359. Course 6 gives 14 / 15 = 0 and course 7 gives 15 / 15 = 1;
// 352 wraps round to 0. The fraction counts only after adding: 5 + 2.9 gives 15.9 / 15 = 1.
// Negative sums wrap too: -9 becomes 351, which gives 23.
TEST_F(MapOverlayTest, ArrowPictureFollowsCourseAndViewRotation)
{
    struct Case {
        int32_t course;
        double rotation;
        int32_t index;
    } cases[] = {
        {0, 0.0, 0},    {6, 0.0, 0},   {7, 0.0, 1},   {21, 0.0, 1},  {22, 0.0, 2},    {337, 0.0, 23},
        {351, 0.0, 23}, {352, 0.0, 0}, {359, 0.0, 0}, {4, 2.9, 0},   {5, 2.9, 1},     {10, -20.7, 23},
        {0, -359.0, 0}, {0, -7.5, 0},  {0, -8.0, 0},  {0, -9.0, 23}, {100, 260.0, 0}, {0, 720.0, 0},
    };
    CMapOverlay overlay(source_);
    overlay.SetLaneInfoShown(false);
    for (const Case& c : cases) {
        vehicle_.course = c.course;
        vehicle_.viewRotation = c.rotation;
        EXPECT_TRUE(overlay.Draw(surface_, vehicle_)) << c.course << " + " << c.rotation;
        EXPECT_EQ(PixelAt(surface_, VehicleOnScreen(surface_)), ArrowColour(c.index))
            << c.course << " + " << c.rotation;
    }
}

TEST_F(MapOverlayTest, PerspectiveViewDrawsTheOne3DArrow)
{
    surface_.GetView().SetTilt(30);
    ASSERT_TRUE(surface_.IsPerspective());
    FillSurface(surface_, kBack);
    CMapOverlay overlay(source_);
    overlay.SetLaneInfoShown(false);
    // In the flat view this course would pick place 6, so finding the 3D colour shows that the
    // course does not choose the picture here.
    vehicle_.course = 90;
    EXPECT_TRUE(overlay.Draw(surface_, vehicle_));
    EXPECT_EQ(PixelAt(surface_, VehicleOnScreen(surface_)), kArrow3D);
}

TEST_F(MapOverlayTest, AnIndexBeyondThe2DPicturesDrawsNoArrowAndNoLaneRow)
{
    // Leaves places 0 to 22, so place 23 for course 345 has no picture.
    SetArrows(23);
    SetRow(kLaneKeys2D, 100, 150);
    source_->hasLanes = true;
    source_->lanes = {RoutingLane{0, false}};
    CMapOverlay overlay(source_);
    vehicle_.course = 345; // index 23
    EXPECT_FALSE(overlay.Draw(surface_, vehicle_));
    EXPECT_EQ(PixelAt(surface_, VehicleOnScreen(surface_)), kBack);
    // Left end centre: 100 - (8 / 2 + 1 + 4) + 2.
    EXPECT_EQ(PixelAt(surface_, IntPoint{9300, 15500}), kBack);
    // The same overlay and surface now draw both arrow and row, which shows that only the missing
    // arrow picture held the lane row back.
    vehicle_.course = 0;
    EXPECT_TRUE(overlay.Draw(surface_, vehicle_));
    EXPECT_EQ(PixelAt(surface_, IntPoint{9300, 15500}), LaneColour(0));
}

TEST_F(MapOverlayTest, DisabledDrawsNothingButKeepsTheVehicleForRedraw)
{
    CMapOverlay overlay(source_);
    overlay.SetLaneInfoShown(false);
    EXPECT_FALSE(overlay.Redraw(surface_)) << "no vehicle yet";
    // Draw still answers true while disabled, so its result does not tell whether pixels changed.
    // Redraw ignores the switch and uses the vehicle of that last Draw: course 15 gives (15 + 8) /
    // 15 = 1.
    overlay.Disable();
    vehicle_.course = 15;
    EXPECT_TRUE(overlay.Draw(surface_, vehicle_));
    EXPECT_EQ(PixelAt(surface_, VehicleOnScreen(surface_)), kBack);
    EXPECT_TRUE(overlay.Redraw(surface_));
    EXPECT_EQ(PixelAt(surface_, VehicleOnScreen(surface_)), ArrowColour(1));
    overlay.Enable();
    vehicle_.course = 30;
    EXPECT_TRUE(overlay.Draw(surface_, vehicle_));
    EXPECT_EQ(PixelAt(surface_, VehicleOnScreen(surface_)), ArrowColour(2));
}

// Ends 4 and 6 wide, lanes 8, two lanes: the row starts 13 pixels left of its position and
// half the end's height (5) below it; the left end's centre lies 2 further right.
TEST_F(MapOverlayTest, LaneRowLaysOutFromTheRightEndOfTheListWithTakenLanesMarked)
{
    SetRow(kLaneKeys2D, 100, 150);
    source_->hasLanes = true;
    source_->lanes = {RoutingLane{0, false}, RoutingLane{1, true}};
    CMapOverlay overlay(source_);
    EXPECT_TRUE(overlay.Draw(surface_, vehicle_));
    const int32_t y = 15500;
    // The row starts at 100 - 13 = 87. The left end covers 87 to 91, the two lanes 91 to 99 and 99
    // to 107, and the right end 107 to 113, which puts the centres at 89, 95, 103 and 110.
    EXPECT_EQ(PixelAt(surface_, IntPoint{8900, y}), LaneColour(0)) << "left end";
    EXPECT_EQ(PixelAt(surface_, IntPoint{9500, y}), LaneColour(12)) << "the last lane, type 1 to be taken";
    EXPECT_EQ(PixelAt(surface_, IntPoint{10300, y}), LaneColour(2)) << "the first lane, type 0";
    EXPECT_EQ(PixelAt(surface_, IntPoint{11000, y}), LaneColour(1)) << "right end";
    EXPECT_EQ(PixelAt(surface_, IntPoint{8900, y}, -3), kBack) << "nothing left of the row";
    EXPECT_EQ(PixelAt(surface_, IntPoint{11000, y}, 4), kBack) << "nothing right of the row";
}

TEST_F(MapOverlayTest, LaneRowPositionPerViewWithAndWithoutItsKeys)
{
    source_->hasLanes = true;
    source_->lanes = {RoutingLane{0, false}, RoutingLane{0, false}};
    struct Case {
        const char* what;
        bool perspective;
        int32_t orientation; // 0: no setting, default 2
        bool keys;
    } cases[] = {
        {"2D", false, 0, true},
        {"2D north-up", false, 1, true},
        {"2D heading-up", false, 3, true},
        {"perspective", true, 1, true},
        {"2D without keys", false, 2, false},
        {"perspective without keys", true, 2, false},
    };
    for (const Case& c : cases) {
        // Settings of the previous case would otherwise remain and supply keys to the cases that
        // must run without them.
        source_->ints.clear();
        if (c.keys) {
            SetRow(kLaneKeys2D, 100, 150);
            SetRow(kLaneKeysNorth, 60, 40);
            SetRow(kLaneKeys3D, 140, 170);
        }
        if (c.orientation != 0)
            source_->ints[{kSettingsUser, L"/Settings/Map/Orientation"}] = c.orientation;
        DrawingSurface surface(200, 200, IntPoint{0, 0}, 1.0f);
        if (c.perspective)
            surface.GetView().SetTilt(30);
        FillSurface(surface, kBack);
        // A new overlay for each case, because an overlay keeps its lane layout and would not look
        // up changed position keys.
        CMapOverlay overlay(source_);
        EXPECT_TRUE(overlay.Draw(surface, vehicle_)) << c.what;
        IntPoint row;
        if (c.keys) {
            const int32_t pos[][2] = {{60, 40}, {100, 150}, {140, 170}};
            // Perspective wins over orientation: the perspective case with keys also has
            // orientation 1 and still expects the 3D position.
            const int32_t* p = c.perspective ? pos[2] : c.orientation == 1 ? pos[0] : pos[1];
            row = IntPoint{p[0] * 100, p[1] * 100};
        } else {
            row = VehicleOnScreen(surface);
            row.y += c.perspective ? 300 : 8 / 4 * 100; // a quarter of the arrow's height
        }
        // Two lanes again: 13 pixels left to the start of the row, then 2 right and 5 down to the
        // centre of the left end. Six pixels further right lies the centre of the leftmost lane.
        const IntPoint leftEnd{row.x - 1300 + 200, row.y + 500};
        EXPECT_EQ(PixelAt(surface, leftEnd), LaneColour(0)) << c.what;
        EXPECT_EQ(PixelAt(surface, leftEnd, 6), LaneColour(2)) << c.what;
    }
}

TEST_F(MapOverlayTest, LaneLayoutIsKeptUntilAnInputChanges)
{
    SetRow(kLaneKeys2D, 100, 150);
    SetRow(kLaneKeysNorth, 60, 40);
    source_->hasLanes = true;
    source_->lanes = {RoutingLane{0, false}, RoutingLane{0, false}};
    CMapOverlay overlay(source_);
    overlay.Draw(surface_, vehicle_);
    // Changing a position key alone does not trigger a new layout, so the row is still expected at
    // 100, 150. Only the orientation change below makes the overlay read positions again, and then
    // the north-up keys give 60 - 13 + 2 = 49 and 40 + 5 = 45.
    SetRow(kLaneKeys2D, 50, 50);
    FillSurface(surface_, kBack);
    overlay.Draw(surface_, vehicle_);
    EXPECT_EQ(PixelAt(surface_, IntPoint{8900, 15500}), LaneColour(0)) << "the cached layout";
    source_->ints[{kSettingsUser, L"/Settings/Map/Orientation"}] = 1;
    FillSurface(surface_, kBack);
    overlay.Draw(surface_, vehicle_);
    EXPECT_EQ(PixelAt(surface_, IntPoint{4900, 4500}), LaneColour(0)) << "a new orientation lays out again";
    EXPECT_EQ(PixelAt(surface_, IntPoint{8900, 15500}), kBack);
}

TEST_F(MapOverlayTest, LaneRowStopsAtTypeNineAndDrawsNothingWithoutLanesOrSwitch)
{
    SetRow(kLaneKeys2D, 100, 150);
    source_->hasLanes = true;
    // Three lanes: the row starts 17 pixels left of 100, left end centre 85.
    source_->lanes = {RoutingLane{1, false}, RoutingLane{9, false}, RoutingLane{2, false}};
    CMapOverlay overlay(source_);
    // Lanes are drawn from the end of the list, so type 2 appears first, at place 4. Type 9 then
    // ends the row: neither the lane listed before it nor the right end is drawn, and Draw answers
    // false.
    EXPECT_FALSE(overlay.Draw(surface_, vehicle_));
    const int32_t y = 15500;
    EXPECT_EQ(PixelAt(surface_, IntPoint{8500, y}), LaneColour(0)) << "left end";
    EXPECT_EQ(PixelAt(surface_, IntPoint{9100, y}), LaneColour(4)) << "the lane after type 9 in the list";
    EXPECT_EQ(PixelAt(surface_, IntPoint{9900, y}), kBack) << "type 9 itself";
    EXPECT_EQ(PixelAt(surface_, IntPoint{10700, y}), kBack) << "the lane before it";
    EXPECT_EQ(PixelAt(surface_, IntPoint{11400, y}), kBack) << "right end";

    source_->lanes = {RoutingLane{0, false}};
    for (int pass = 0; pass < 2; ++pass) {
        FillSurface(surface_, kBack);
        // Each pass turns off one condition alone. The second pass sets hasLanes back to true so
        // that only the switch can suppress the row, while the arrow must appear in both.
        if (pass == 0)
            source_->hasLanes = false;
        else
            overlay.SetLaneInfoShown(false), source_->hasLanes = true;
        overlay.Draw(surface_, vehicle_);
        EXPECT_EQ(PixelAt(surface_, VehicleOnScreen(surface_)), ArrowColour(0)) << pass;
        EXPECT_EQ(PixelAt(surface_, IntPoint{9300, y}), kBack) << pass;
    }
}

} // namespace
