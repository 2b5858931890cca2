// The route, its detour and a highlighted road drawn by the map frame over the generated town.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "mapdata/map_object.h"
#include "mapstyle/label_placer.h"
#include "mapstyle/tests/town_reader_fixture.h"
#include "mapview/drawing_thread.h"
#include "mapview/map_layer_impl.h"
#include "mapview/map_drawing_controller.h"
#include "mapview/route_draw_listener.h"
#include "mapview/route_draw_set.h"
#include "mapview/view_transform.h"
#include "tools/routes/held_route.h"

namespace {

constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 240;
// The town's day style colours of the route and the detour (tools/mplwriter), 0x00BBGGRR.
constexpr uint32_t kRouteDay = 0xD04010;
constexpr uint32_t kDetourDay = 0x20A020;

GeoPoint Degrees(const IntPoint& p)
{
    return {static_cast<float>(p.x * 1e-6), static_cast<float>(p.y * 1e-6)};
}

// The town's roads along one grid line through the middle, joined end to end: horizontal
// (same y) or vertical (same x).
std::vector<IntPoint> GridLine(const mapgen::RoadNetwork& town, const IntPoint& centre, bool horizontal)
{
    const auto along = [&](const IntPoint& p) { return horizontal ? p.x : p.y; };
    const auto across = [&](const IntPoint& p) { return horizontal ? p.y : p.x; };
    std::map<int32_t, std::vector<std::pair<int32_t, int32_t>>> lines;
    for (const mapgen::Road& road : town.roads)
        if (road.points.size() == 2 && across(road.points[0]) == across(road.points[1]))
            lines[across(road.points[0])].push_back(std::minmax(along(road.points[0]), along(road.points[1])));
    int32_t best = 0;
    size_t longest = 0;
    for (auto& [line, pieces] : lines) {
        if (pieces.size() > longest ||
            (pieces.size() == longest && std::abs(line - across(centre)) < std::abs(best - across(centre)))) {
            best = line;
            longest = pieces.size();
        }
    }
    std::vector<std::pair<int32_t, int32_t>> pieces = lines[best];
    std::sort(pieces.begin(), pieces.end());
    std::vector<IntPoint> points;
    for (const auto& [from, to] : pieces) {
        if (!points.empty() && along(points.back()) != from)
            break; // joined pieces only
        if (points.empty())
            points.push_back(horizontal ? IntPoint{from, best} : IntPoint{best, from});
        points.push_back(horizontal ? IntPoint{to, best} : IntPoint{best, to});
    }
    return points;
}

class RouteDrawingTest : public TownReaderTest {
protected:
    void SetUp() override
    {
        TownReaderTest::SetUp();
        thread_ = std::make_unique<MapDrawingThread>(controller_, *engine_);
        ASSERT_TRUE(thread_->Create(kWidth, kHeight));
        controller_.SetCentre(centre_);
        controller_.SetResolution(scale_ / 2);
        route_ = GridLine(network_, centre_, true);
        ASSERT_GE(route_.size(), 4u);
    }
    void TearDown() override
    {
        thread_.reset();
        TownReaderTest::TearDown();
    }

    static std::shared_ptr<const RouteDrawSet> RouteOf(const std::vector<IntPoint>& points)
    {
        std::vector<RouteItem> items;
        for (size_t i = 1; i < points.size(); ++i)
            items.push_back(Item(static_cast<uint32_t>(i), 100, {Degrees(points[i - 1]), Degrees(points[i])}));
        return std::make_shared<RouteDrawSet>(std::vector<RouteResult>{Leg(items)}, true);
    }

    // Draws a frame at once and reads it.
    std::vector<uint16_t> Frame()
    {
        thread_->Redraw(true);
        IBitmapContextFPtr frame;
        thread_->GetCurrentBitmap(frame);
        std::vector<uint16_t> pixels;
        if (frame) {
            const eRGL_Bitmap* bitmap = frame->GetBitmap();
            for (int32_t y = 0; y < kHeight; ++y)
                for (int32_t x = 0; x < kWidth; ++x) {
                    uint16_t v = 0;
                    std::memcpy(&v, static_cast<const uint8_t*>(bitmap->pixels) + y * bitmap->pitch + x * 2, 2);
                    pixels.push_back(v);
                }
        }
        frame.Reset();
        thread_->ReleaseCurrentBitmap();
        return pixels;
    }

    uint16_t Native(uint32_t bgr)
    {
        return static_cast<uint16_t>(thread_->GetSurface().GetBitmap()->GetSurface()->MakeColor(
            bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF));
    }

    // Points a quarter, half and three quarters along each piece of the shape, on the screen.
    std::vector<IntPoint> Samples(const std::vector<IntPoint>& shape)
    {
        std::vector<IntPoint> out;
        // Points near the horizon of a perspective view shrink to less than the line's width.
        const int32_t horizon = thread_->GetSurface().GetView().GetHorizonY();
        const int32_t top = std::max(2, horizon + 30) * 100;
        for (size_t i = 1; i < shape.size(); ++i)
            for (int32_t q = 1; q < 4; ++q) {
                const IntPoint world{shape[i - 1].x + (shape[i].x - shape[i - 1].x) * q / 4,
                                     shape[i - 1].y + (shape[i].y - shape[i - 1].y) * q / 4};
                IntPoint at;
                if (thread_->GetSurface().WorldToScreen(world, at, 0) && at.x >= 200 && at.y >= top &&
                    at.x < (kWidth - 2) * 100 && at.y < (kHeight - 2) * 100)
                    out.push_back({at.x / 100, at.y / 100});
            }
        return out;
    }

    // Of the samples, those with the colour on the pixel or a neighbour.
    static size_t Coloured(const std::vector<uint16_t>& pixels, const std::vector<IntPoint>& samples, uint16_t colour)
    {
        size_t n = 0;
        for (const IntPoint& s : samples) {
            bool found = false;
            for (int32_t dy = -1; dy <= 1; ++dy)
                for (int32_t dx = -1; dx <= 1; ++dx)
                    found = found || pixels[(s.y + dy) * kWidth + s.x + dx] == colour;
            n += found;
        }
        return n;
    }

    MapDrawingController controller_;
    std::unique_ptr<MapDrawingThread> thread_;
    std::vector<IntPoint> route_;
};

// In perspective beyond the labels' tilt no label lies over the roads: every point along the
// route shows its colour. Flat, the road names are drawn over the route as over the roads:
// every point no label covers shows it.
TEST_F(RouteDrawingTest, RouteIsDrawnInItsStyleColourAlongItsShape)
{
    const uint16_t colour = Native(kRouteDay);
    for (const bool perspective : {true, false}) {
        SCOPED_TRACE(perspective ? "perspective" : "flat");
        controller_.SetPerspective(perspective);
        controller_.SetRouteDrawSet(nullptr);
        const std::vector<uint16_t> plain = Frame();
        controller_.SetRouteDrawSet(RouteOf(route_));
        const std::vector<uint16_t> drawn = Frame();
        const std::vector<IntPoint> samples = Samples(route_);
        ASSERT_GE(samples.size(), 6u);
        EXPECT_EQ(Coloured(plain, samples, colour), 0u);
        if (perspective) {
            EXPECT_EQ(Coloured(drawn, samples, colour), samples.size());
            continue;
        }
        std::vector<IntPoint> uncovered;
        const std::vector<MapLabel>& labels = thread_->GetSurface().GetMapLayer().Context()->Labels().Labels();
        for (const IntPoint& at : samples)
            if (std::none_of(labels.begin(), labels.end(), [&](const MapLabel& label) {
                    // In the label's own axes (its text runs along (cos, -sin) on the screen);
                    // the halo reaches a pixel past the box, the neighbour test another.
                    const double dx = at.x * 100.0 - label.centre.x, dy = at.y * 100.0 - label.centre.y;
                    const double along = dx * std::cos(label.angle) - dy * std::sin(label.angle);
                    const double across = dx * std::sin(label.angle) + dy * std::cos(label.angle);
                    return std::fabs(along) <= label.width / 2.0 + 300 && std::fabs(across) <= label.height / 2.0 + 300;
                }))
                uncovered.push_back(at);
        ASSERT_GE(uncovered.size(), 3u);
        EXPECT_EQ(Coloured(drawn, uncovered, colour), uncovered.size());
    }
}
// The detour lies under the route, the highlighted road over both; the frames of a route
// calculation show none of them.
TEST_F(RouteDrawingTest, DetourAndHighlightAreDrawnAndLeftOutWhileCalculating)
{
    controller_.SetPerspective(true);
    const std::vector<IntPoint> detour = GridLine(network_, centre_, false);
    ASSERT_GE(detour.size(), 4u);
    std::vector<GeoPoint> section;
    for (const IntPoint& p : detour)
        section.push_back(Degrees(p));
    // The road of the route's middle piece.
    const size_t middle = route_.size() / 2;
    const std::vector<IntPoint> piece = {route_[middle - 1], route_[middle]};
    const GeoPoint at = Degrees({(piece[0].x + piece[1].x) / 2, (piece[0].y + piece[1].y) / 2});
    MapDrawer::MapObjectPtr road;
    engine_->FindObject(road, {at.x - 0.00005f, at.y - 0.00005f, at.x + 0.00005f, at.y + 0.00005f}, 1.0f, 5000);
    ASSERT_TRUE(road);

    controller_.SetRouteDrawSet(RouteOf(route_));
    thread_->GetRouteListener().SetDetour({section});
    thread_->GetRouteListener().SetHighlightedObject(static_cast<uint32_t>(road->GetObjectId()));
    const std::vector<uint16_t> drawn = Frame();
    const std::vector<IntPoint> onDetour = Samples(detour);
    const std::vector<IntPoint> onRoad = Samples(piece);
    ASSERT_GE(onDetour.size(), 6u);
    ASSERT_EQ(onRoad.size(), 3u);
    EXPECT_EQ(Coloured(drawn, onDetour, Native(kDetourDay)), onDetour.size());
    EXPECT_EQ(Coloured(drawn, onRoad, Native(kHighlightDayColour)), onRoad.size());

    controller_.SetRouteCalculationMode(true);
    const std::vector<uint16_t> calculating = Frame();
    const std::vector<IntPoint> onRoute = Samples(route_);
    for (const uint32_t colour : {kRouteDay, kDetourDay, kHighlightDayColour}) {
        EXPECT_EQ(Coloured(calculating, onRoute, Native(colour)), 0u) << std::hex << colour;
        EXPECT_EQ(Coloured(calculating, onDetour, Native(colour)), 0u) << std::hex << colour;
    }
}

} // namespace
