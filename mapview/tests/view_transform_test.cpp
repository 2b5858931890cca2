#include "mapview/view_transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <random>

#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "mapstyle/bitmap_context.h"

#include "mapview/map_renderer_impl.h"
#include "mapview/screen_rect.h"

namespace {

constexpr IntPoint kCentre{10000000, 50000000};

TEST(ViewTransform, MapAndScreenRoundTripFlatAndTilted)
{
    struct Case {
        int32_t tilt;
        double rotation;
    };
    const Case cases[] = {{0, 0.0}, {0, 37.5}, {30, 0.0}, {55, -120.0}, {70, 200.0}};
    for (const Case& c : cases) {
        MapViewTransformImpl view(kCentre, 10.0f, 320, 240);
        view.SetTilt(c.tilt);
        view.SetRotation(c.rotation);
        // Every point below the horizon comes back within one map unit of a pixel's hundredth.
        const int32_t top = view.GetHorizonY() + 20;
        for (int32_t y = top; y <= 240; y += 37) {
            for (int32_t x = 0; x <= 320; x += 53) {
                const IntPoint screen{x * 100, y * 100};
                const IntPoint map = view.ScreenToWorld(screen);
                const IntPoint back = view.WorldToScreen(map);
                EXPECT_NEAR(back.x, screen.x, 30) << c.tilt << " " << x << "," << y;
                EXPECT_NEAR(back.y, screen.y, 30) << c.tilt << " " << x << "," << y;
            }
        }
        // The centre stays in the middle of the screen whatever the tilt and rotation.
        const IntPoint middle = view.WorldToScreen(kCentre);
        EXPECT_EQ(middle.x, 16000);
        EXPECT_EQ(middle.y, 12000);
    }
}

TEST(ViewTransform, FlatViewIsNorthUpAtItsScale)
{
    MapViewTransformImpl view(kCentre, 10.0f, 320, 240);
    const IntPoint east = view.WorldToScreen({kCentre.x + 1000, kCentre.y});
    const IntPoint north = view.WorldToScreen({kCentre.x, kCentre.y + 1000});
    EXPECT_EQ(east.x, 16000 + 10000);
    EXPECT_EQ(north.y, 12000 - 10000);
    EXPECT_EQ(view.GetHorizonY(), 0);
    EXPECT_EQ(view.DistanceForScale(100), 0);
    // A quarter turn puts north where east was.
    view.SetRotation(90.0);
    const IntPoint turned = view.WorldToScreen({kCentre.x, kCentre.y + 1000});
    EXPECT_EQ(turned.x, 26000);
    EXPECT_EQ(turned.y, 12000);
}

TEST(ViewTransform, TheFlatPointRoundsAsDividingByTheScaleDoes)
{
    struct Case {
        float scale;
        double rotation = 0.0;
        int32_t width = 800;
        int32_t height = 480;
    };
    // Whole, odd and extreme scales; at 200 map units a pixel every unit is half a
    // hundredth, so the sweep meets the rounding's edge at every other point.
    const Case cases[] = {{10.0f},       {7.3f, 37.5},   {0.37f},          {123.456f, -120.0, 480, 272},
                          {200.0f},      {200.0f, 90.0}, {3000.0f, 200.0}, {1.0e6f},
                          {0.001f, 15.0}};
    std::mt19937 random(224);
    for (const Case& c : cases) {
        MapViewTransformImpl view(kCentre, c.scale, c.width, c.height);
        view.SetRotation(c.rotation);
        // The flat point as defined: divided by the scale, turned, rounded half away from
        // zero to hundredths, clamped far off the screen.
        const double turn = c.rotation * std::numbers::pi / 180.0;
        const auto hundredths = [](double pixels) {
            return static_cast<int32_t>(std::lround(std::clamp(pixels * 100.0, -2.0e9, 2.0e9)));
        };
        const auto same = [&](const IntPoint& map) {
            const double fx = (static_cast<double>(map.x) - kCentre.x) / c.scale;
            const double fy = -(static_cast<double>(map.y) - kCentre.y) / c.scale;
            const IntPoint flat = view.WorldToFlat(map);
            EXPECT_EQ(flat.x, hundredths(fx * std::cos(turn) - fy * std::sin(turn) + c.width / 2.0))
                << c.scale << " " << map.x << "," << map.y;
            EXPECT_EQ(flat.y, hundredths(fx * std::sin(turn) + fy * std::cos(turn) + c.height / 2.0))
                << c.scale << " " << map.x << "," << map.y;
        };
        // Around the screen, a few screens off it, and far beyond (the hundredths clamp).
        const double reach = static_cast<double>(c.scale) * c.width;
        for (const double spread : {reach, 10 * reach, 1.0e9}) {
            const auto range = static_cast<int32_t>(std::min(spread, 1.0e9));
            std::uniform_int_distribution<int32_t> offset(-range, range);
            for (int i = 0; i < 20000; ++i)
                same({kCentre.x + offset(random), kCentre.y + offset(random)});
        }
        for (int32_t d = -3000; d <= 3000; ++d)
            same({kCentre.x + d, kCentre.y - 7 * d});
    }
}

TEST(ViewTransform, PerspectiveShrinksTheDistanceAndHidesWhatLiesBehind)
{
    MapViewTransformImpl view(kCentre, 10.0f, 320, 240);
    view.SetTilt(60);
    // Horizon: centre row - focal / tan(tilt) = 120 - 160 / tan 60 = 27.6.
    EXPECT_EQ(view.GetHorizonY(), 27);
    const IntPoint nearer = view.WorldToScreen({kCentre.x, kCentre.y - 500});
    const IntPoint farther = view.WorldToScreen({kCentre.x, kCentre.y + 500});
    EXPECT_GT(nearer.y - 12000, 12000 - farther.y); // the far half is squeezed
    // Far away along the view the points approach the horizon from below.
    const IntPoint far = view.WorldToScreen({kCentre.x, kCentre.y + 1000000});
    EXPECT_GT(far.y, 2700);
    EXPECT_LT(far.y, 3000);
    // Behind the eye nothing is shown; a segment from there is cut at the near distance.
    const IntPoint behind{kCentre.x, kCentre.y - 1000000};
    EXPECT_FALSE(view.IsInFront(behind));
    IntPoint a;
    IntPoint b;
    EXPECT_FALSE(view.ClipSegment(behind, {behind.x + 10, behind.y}, a, b, 0));
    ASSERT_TRUE(view.ClipSegment(behind, kCentre, a, b, 0));
    EXPECT_EQ(b.y, 12000);
    EXPECT_GT(a.y, 24000); // cut below the screen's bottom
    // Bit 0: the points are screen points already.
    ASSERT_TRUE(view.ClipSegment({100, 200}, {300, 400}, a, b, 1));
    EXPECT_EQ(a.x, 100);
    EXPECT_EQ(b.y, 400);
    // Coarser objects show farther up the screen.
    const int32_t fine = view.DistanceForScale(12);
    const int32_t coarse = view.DistanceForScale(30);
    EXPECT_GT(fine, coarse);
    EXPECT_GE(coarse, view.GetHorizonY());
    EXPECT_EQ(view.DistanceForScale(10), 120); // the flat scale holds at the centre row
}

TEST(ViewTransform, RendererKeepsFlatPointsForLandmarksAndTellsThePerspective)
{
    MapViewTransformImpl view(kCentre, 10.0f, 320, 240);
    MapRendererImpl renderer(nullptr, &view);
    EXPECT_FALSE(renderer.IsPerspective());
    EXPECT_EQ(renderer.GetViewMatrix(), nullptr);
    view.SetTilt(45);
    EXPECT_TRUE(renderer.IsPerspective());
    ASSERT_NE(renderer.GetViewMatrix(), nullptr);
    EXPECT_EQ(renderer.GetViewMatrix()[0], 65536);
    EXPECT_NEAR(renderer.GetViewMatrix()[5], 46341, 1); // sin 45 in 16.16
    const IntPoint north{kCentre.x, kCentre.y + 1000};
    IntPoint flat;
    IntPoint projected;
    ASSERT_TRUE(renderer.MapToScreen(north, flat, CMapRenderer::kScreenPoints));
    ASSERT_TRUE(renderer.MapToScreen(north, projected, 0));
    EXPECT_EQ(flat.y, 2000);
    EXPECT_GT(projected.y, flat.y);
    EXPECT_FALSE(renderer.MapToScreen({kCentre.x, kCentre.y - 10000000}, projected, 0));
    view.SetScale(25.0f);
    EXPECT_EQ(renderer.GetScale(), 25.0f);
}

TEST(ViewTransform, RectNormalizeAndRoundPointToInt)
{
    Rect r{10, 20, 5, 2};
    r.Normalize();
    EXPECT_EQ(r.x1, 5);
    EXPECT_EQ(r.y1, 2);
    EXPECT_EQ(r.x2, 10);
    EXPECT_EQ(r.y2, 20);
    const IntPoint p = RoundPointToInt({150, -150});
    EXPECT_EQ(p.x, 2);
    EXPECT_EQ(p.y, -2);
    EXPECT_EQ(RoundPointToInt({49, -49}).x, 0);
}

} // namespace

namespace {

TEST(ViewTransform, PolygonReachingBehindTheEyeKeepsOnlyItsFrontPart)
{
    IBitmapContextFPtr picture = CreateIBitmapContext(320, 240);
    ASSERT_TRUE(picture);
    MapViewTransformImpl view(kCentre, 10.0f, 320, 240);
    view.SetTilt(60);
    MapRendererImpl renderer(picture->GetSurface(), &view);
    // A field from far behind the eye to a little ahead of the centre, across the whole view.
    const IntPoint field[4] = {{kCentre.x - 100000, kCentre.y - 10000000},
                               {kCentre.x + 100000, kCentre.y - 10000000},
                               {kCentre.x + 100000, kCentre.y + 500},
                               {kCentre.x - 100000, kCentre.y + 500}};
    std::vector<IntPoint> screen;
    view.ProjectPolygon(field, 4, screen);
    ASSERT_GE(screen.size(), 4u);
    for (const IntPoint& p : screen)
        EXPECT_GT(p.y, 12000 - 5000) << "nothing mirrored above the centre";
    ASSERT_TRUE(renderer.SetFillColour(0x0000FF));
    ASSERT_TRUE(renderer.FillMapPolygon(field, 4, 0));
    eRGL_Bitmap* bitmap = picture->GetBitmap();
    const auto at = [bitmap](int32_t x, int32_t y) {
        uint16_t v = 0;
        std::memcpy(&v, static_cast<const uint8_t*>(bitmap->pixels) + y * bitmap->pitch + x * 2, 2);
        return v;
    };
    EXPECT_NE(at(160, 230), 0) << "the ground under the eye is filled";
    EXPECT_NE(at(160, 125), 0);
    EXPECT_EQ(at(160, 40), 0) << "beyond the field's far edge";
    EXPECT_EQ(at(160, 5), 0);
    // Wholly behind the eye: nothing.
    const IntPoint behind[3] = {
        {kCentre.x, kCentre.y - 10000000}, {kCentre.x + 10, kCentre.y - 10000000}, {kCentre.x, kCentre.y - 9999000}};
    view.ProjectPolygon(behind, 3, screen);
    EXPECT_TRUE(screen.empty());
}

} // namespace
