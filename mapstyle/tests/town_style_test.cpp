// The generated town's own styles drawn through the stand-in renderer.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "mapdata/map_dataset.h"
#include "mapdata/result_set.h"
#include "mapstyle/map_drawer_factory.h"
#include "mapstyle/map_style_painter.h"
#include "mapstyle/tests/painter_fixture.h"
#include "mapstyle/tests/town_reader_fixture.h"
#include "tools/mapgen/town_folder.h"
#include "tools/mplwriter/mpl_writer.h"

namespace {

// Draws the generated town into a small test screen with one of its own style files and checks the
// picture by counting pixels of that style's colours. DrawTown runs one whole frame: it loads a
// painter, queries the index for the town's bounds, draws the objects, finishes those that ask for
// a second pass, then draws the deferred symbols. The first two tests compare the result with the
// styles mplwriter builds and with the events the layer recorded. The last draws nothing and reads
// the loaded day style's visibility table.
class TownStyleTest : public TownReaderTest {
protected:
    // Draws every object of the town in one frame with the style file's painter.
    void DrawTown(TestScreen& screen, const std::wstring& styleFile, size_t& drawn,
                  const std::function<void()>& afterFirstPass = {})
    {
        MapStylePainterPtr painter;
        ASSERT_TRUE(CreateMapStylePainter(painter));
        ASSERT_TRUE(painter->Load(styleFile));
        six::IntfPtr<IRetrievalEngine> engine;
        engine_->GetRetrievalEngine(engine, 0.0f, nullptr);
        auto* dataset = dynamic_cast<MapDataset*>(engine.Get());
        ASSERT_NE(dataset, nullptr);
        ResultSetPtr objects = dataset->GetObjectIndex().Query(network_.Bounds());
        ASSERT_TRUE(objects);

        StandInMapLayer& layer = screen.Layer();
        layer.SetPainter(painter.Get());
        // The file name picks the mode: a path containing Night, such as one ending in
        // Town_Night.mpl, gives night, and any other path gives day.
        layer.SetDayMode(styleFile.find(L"Night") == std::wstring::npos);
        layer.BeginMap();
        drawn = 0;
        // Roads with borders ask for a second pass, drawn after the first as the drawing pass
        // does.
        std::vector<uint32_t> borders;
        for (uint32_t i = 0; i < objects->GetCount(); ++i) {
            const ShapeRecord* record = objects->GetAt(i);
            ASSERT_NE(record, nullptr);
            ShapeObjectView object(*record);
            // A zero result finishes the object and counts it; anything else queues its index for
            // the second pass, so no object is counted twice.
            if (DrawMapObject(&layer, object, 0, 0) == 0)
                ++drawn;
            else
                borders.push_back(i);
        }
        layer.ClassPassDone(0, true);
        if (afterFirstPass)
            afterFirstPass();
        painter->ResetWidthCache();
        for (uint32_t i : borders) {
            // Indexes were queued instead of record pointers, so each record is fetched afresh;
            // VisibleObjectSet also treats a record as valid only until the next call.
            ShapeObjectView object(*objects->GetAt(i));
            if (DrawMapObject(&layer, object, 1, 0) == 0)
                ++drawn;
        }
        layer.ClassPassDone(1, true);
        painter->DrawDeferredSymbols(&layer);
        layer.EndMap();
        // The layer belongs to the caller's screen and outlives the local painter, so the pointer
        // is withdrawn before the painter goes out of scope.
        layer.SetPainter(nullptr);
    }

    TestScreen MakeScreen()
    {
        const IntRect b = network_.Bounds();
        // The longer side fills 150 of the 160 pixels: a span of 3000 gives a scale of 20 and
        // leaves 5 pixels at each end.
        const float span = static_cast<float>(std::max(b.right - b.left, b.top - b.bottom));
        return TestScreen(160, 160, {(b.left + b.right) / 2, (b.bottom + b.top) / 2}, span / 150.0f);
    }
};

TEST_F(TownStyleTest, DayStyleDrawsTheRoadsInTheirClassColours)
{
    TestScreen screen = MakeScreen();
    size_t drawn = 0;
    const mplwriter::Style day = mplwriter::TownDayStyle();
    // The roads' own colours, before the border pass draws over their middles.
    std::map<uint16_t, size_t> roadPixels;
    DrawTown(screen, engine_->GetStyleFile(0.0f, false), drawn, [&] {
        for (const mplwriter::Line& line : day.lines.elements)
            roadPixels[line.id] = screen.Count(line.colour);
    });
    // Equality needs every road and poi to finish in one of the two passes.
    EXPECT_EQ(drawn, network_.roads.size() + network_.pois.size());
    EXPECT_EQ(screen.Layer().Events(), (std::vector<std::string>{"day", "begin", "pass 0 done", "pass 1 done", "end"}));

    EXPECT_GT(screen.Count(day.background), 1000u);
    for (const mplwriter::Line& line : day.lines.elements) {
        // A style line whose class no road of the town has leaves no road pixels to count, so it
        // is passed over.
        const bool used = std::any_of(network_.roads.begin(), network_.roads.end(),
                                      [&](const mapgen::Road& road) { return road.type == line.id; });
        if (used) {
            EXPECT_GT(roadPixels[line.id], 0u) << "road class " << line.id;
        }
    }
}

TEST_F(TownStyleTest, NightStyleIsTheLevelsOtherStyle)
{
    const std::wstring night = engine_->GetStyleFile(0.0f, true);
    EXPECT_NE(night.find(L"Town_Night.mpl"), std::wstring::npos);
    EXPECT_TRUE(engine_->SetNightStyle(0.0f, true));
    TestScreen screen = MakeScreen();
    size_t drawn = 0;
    DrawTown(screen, night, drawn);
    const mplwriter::Style style = mplwriter::TownNightStyle();
    EXPECT_GT(screen.Count(style.background), 1000u);
    EXPECT_EQ(screen.Count(mplwriter::TownDayStyle().background), 0u);
    EXPECT_EQ(screen.Layer().Events().front(), "night");
}

// The largest zoom step of the application's settings is 20000, and an element shows only below
// its limit: the rings and motorways, and the route on them, ended at 20000, so the largest zoom
// showed no road.
TEST_F(TownStyleTest, RingsAndTheRouteShowAtTheLargestZoomStep)
{
    constexpr float kLargestZoomStep = 20000.0f;
    constexpr uint16_t kRing = 1010, kRouteLine = 1900;
    MapStylePainterPtr painter;
    ASSERT_TRUE(CreateMapStylePainter(painter));
    ASSERT_TRUE(painter->Load(engine_->GetStyleFile(0.0f, false)));
    const VisibilityTable& visibility = painter->GetVisibilityTable();
    // The comparison is strict, as in VisibleObjectSet::Fill: a limit of exactly 20000 would still
    // hide the type at this step.
    EXPECT_GT(visibility.maxScaleLimit, kLargestZoomStep);
    for (uint16_t type : {kRing, kRouteLine})
        EXPECT_GT(visibility.Get(type).scaleLimit, kLargestZoomStep) << type;
}

} // namespace
