// The generated town drawn through the map view's frame canvas, flat and in perspective.
#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "mapdata/map_draw_listener.h"
#include "mapstyle/label_placer.h"
#include "mapstyle/map_drawer_factory.h"
#include "mapstyle/testsupport/flat_view_transform.h"
#include "mapstyle/tests/town_reader_fixture.h"
#include "mapview/drawing_surface.h"
#include "mapview/map_layer_impl.h"
#include "mapview/map_renderer_impl.h"
#include "mapview/view_transform.h"
#include "tools/mapgen/town_folder.h"

namespace {

std::vector<uint16_t> Pixels(DrawingSurface& surface)
{
    eRGL_Bitmap* bitmap = surface.GetBitmap()->GetBitmap();
    std::vector<uint16_t> out;
    for (int32_t y = 0; y < surface.GetHeight(); ++y)
        for (int32_t x = 0; x < surface.GetWidth(); ++x) {
            uint16_t v = 0;
            std::memcpy(&v, static_cast<const uint8_t*>(bitmap->pixels) + y * bitmap->pitch + x * 2, 2);
            out.push_back(v);
        }
    return out;
}

class MapFrameTest : public TownReaderTest {
protected:
    bool Frame(DrawingSurface& surface)
    {
        std::lock_guard<std::mutex> hold(surface.GetLock());
        return engine_->Draw(surface.GetLayer(), 1.0f, nullptr);
    }
};

TEST_F(MapFrameTest, FlatFrameMatchesTheStylesFlatDrawing)
{
    DrawingSurface surface(320, 240, centre_, scale_);
    ASSERT_TRUE(surface.IsValid());
    ASSERT_TRUE(Frame(surface));
    const std::vector<uint16_t> frame = Pixels(surface);

    // The reference: the styles' own flat projection over the same kind of picture.
    IBitmapContextFPtr picture = CreateIBitmapContext(320, 240);
    FlatViewTransform flat(centre_, scale_, 320, 240);
    BitmapRenderer renderer(picture->GetSurface(), &flat, scale_);
    six::RefCntPtr<ScreenMapLayer> layer(
        new ScreenMapLayer(&renderer, &flat, picture->GetSurface(), scale_, IntRect{0, 240, 320, 0}));
    ASSERT_TRUE(engine_->Draw(six::IntfPtr<MapLayer>(layer), 1.0f, nullptr));
    DrawingSurface copy(320, 240, centre_, scale_);
    std::memcpy(copy.GetBitmap()->GetBitmap()->pixels, picture->GetBitmap()->pixels, 320u * 240u * 2u);
    const std::vector<uint16_t> reference = Pixels(copy);

    size_t differ = 0;
    size_t drawn = 0;
    for (size_t i = 0; i < frame.size(); ++i) {
        differ += frame[i] != reference[i];
        drawn += frame[i] != frame[0];
    }
    EXPECT_EQ(differ, 0u);
    EXPECT_GT(drawn, 2000u) << "the town's roads are drawn";
}

TEST_F(MapFrameTest, PerspectiveFrameShowsTheFlatMapTilted)
{
    DrawingSurface flat(320, 240, centre_, scale_);
    ASSERT_TRUE(Frame(flat));
    const std::vector<uint16_t> reference = Pixels(flat);

    DrawingSurface tilted(320, 240, centre_, scale_);
    tilted.GetView().SetTilt(50);
    ASSERT_TRUE(tilted.IsPerspective());
    ASSERT_TRUE(Frame(tilted));
    const std::vector<uint16_t> frame = Pixels(tilted);
    const uint16_t background = reference[0];

    // The reference: where the view puts the town's road points, the frame shows a road
    // (a pixel or its neighbours not the background). Points near the horizon are skipped.
    const int32_t horizon = tilted.GetView().GetHorizonY();
    const auto onRoad = [&](const std::vector<uint16_t>& pixels, const IntPoint& at) {
        const int32_t px = at.x / 100;
        const int32_t py = at.y / 100;
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx) {
                const int32_t x = px + dx;
                const int32_t y = py + dy;
                if (x >= 0 && y >= 0 && x < 320 && y < 240 && pixels[y * 320 + x] != background)
                    return true;
            }
        return false;
    };
    size_t points = 0;
    size_t shown = 0;
    size_t shownFlat = 0;
    for (const mapgen::Road& road : network_.roads)
        for (const IntPoint& point : road.points) {
            IntPoint at;
            IntPoint atFlat;
            if (!tilted.WorldToScreen(point, at, 0) || !flat.WorldToScreen(point, atFlat, 0))
                continue;
            if (at.x < 200 || at.x >= 31800 || at.y < (horizon + 20) * 100 || at.y >= 23800 || atFlat.x < 200 ||
                atFlat.x >= 31800 || atFlat.y < 200 || atFlat.y >= 23800)
                continue;
            ++points;
            shown += onRoad(frame, at);
            shownFlat += onRoad(reference, atFlat);
        }
    ASSERT_GT(points, 50u);
    EXPECT_EQ(shownFlat, points);
    EXPECT_GE(shown * 100, points * 98) << shown << " of " << points;
    // Above the horizon the ground is not drawn on: the background fill alone.
    for (int32_t x = 0; x < 320; x += 7)
        EXPECT_EQ(frame[x], background) << x;
    // Behind the town the perspective frame reaches further than the flat one.
    EXPECT_TRUE(tilted.IsVisible({centre_.x, centre_.y + static_cast<int32_t>(scale_ * 150)}));
    EXPECT_FALSE(flat.IsVisible({centre_.x, centre_.y + static_cast<int32_t>(scale_ * 150)}));
}

// Cancelled frames end without their end: the next frame on the same layer is a frame of its
// own (background filled, the old labels dropped, its labels drawn), not a nested pass.
TEST_F(MapFrameTest, FrameAfterACancelledOneIsWhole)
{
    struct Cancelling : MapDrawListener {
        uint32_t OnBegin(MapLayer*) override { return atBegin ? kBeginCancel : 0; }
        bool IsCancelled() override { return !atBegin; }
        bool atBegin = true;
    };
    DrawingSurface fresh(320, 240, centre_, scale_);
    ASSERT_TRUE(Frame(fresh));
    const std::vector<uint16_t> reference = Pixels(fresh);

    for (const bool atBegin : {true, false}) {
        DrawingSurface surface(320, 240, centre_, scale_);
        Cancelling cancel;
        cancel.atBegin = atBegin;
        {
            std::lock_guard<std::mutex> hold(surface.GetLock());
            EXPECT_EQ(engine_->Draw(surface.GetLayer(), 1.0f, &cancel), atBegin);
        }
        ASSERT_TRUE(Frame(surface));
        EXPECT_EQ(Pixels(surface), reference) << (atBegin ? "at begin" : "midway");
    }
}

// The frame's labels lie wholly inside it (a street name was cut at the left edge) and keep off
// the box its layer keeps free (the car's arrow).
TEST_F(MapFrameTest, LabelsLieInsideTheFrameAndOffTheKeptFreeBox)
{
    DrawingSurface surface(320, 240, centre_, scale_);
    ASSERT_TRUE(Frame(surface));
    ASSERT_NE(surface.GetMapLayer().Context(), nullptr);
    const LabelPlacer& labels = surface.GetMapLayer().Context()->Labels();
    ASSERT_GT(labels.GetLabelCount(), 3u);
    for (const MapLabel& label : labels.Labels()) {
        const LabelBox& box = label.outerBox;
        EXPECT_TRUE(box.left >= 0 && box.top >= 0 && box.right <= 32000 && box.bottom <= 24000)
            << std::string(label.text.begin(), label.text.end()) << " " << box.left << "," << box.top << " "
            << box.right << "," << box.bottom;
    }
    const auto meet = [](const LabelBox& a, const LabelBox& b) {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    };
    // A place a label took, kept free: the next frame puts none there.
    const LabelBox taken = labels.Labels().front().outerBox;
    surface.GetMapLayer().SetLabelFreeBox(taken);
    ASSERT_TRUE(Frame(surface));
    ASSERT_GT(labels.GetLabelCount(), 0u);
    for (const MapLabel& label : labels.Labels())
        EXPECT_FALSE(meet(label.outerBox, taken)) << std::string(label.text.begin(), label.text.end());
}

} // namespace
