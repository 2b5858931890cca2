// Frames of the generated town drawn by the map drawing engine's pass.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "mapdata/map_draw_listener.h"
#include "mapdata/map_object.h"
#include "mapstyle/map_drawer_factory.h"
#include "mapstyle/tests/painter_fixture.h"
#include "mapstyle/tests/town_reader_fixture.h"
#include "tools/mapgen/town_folder.h"

namespace {

class RecordingListener : public MapDrawListener {
public:
    uint32_t OnBegin(MapLayer*) override
    {
        calls.push_back("begin");
        return begin;
    }
    uint32_t OnClass(MapLayer*, uint32_t key, int32_t&) override
    {
        calls.push_back("class " + std::to_string(key));
        keys.push_back(key);
        if (key == kClassKeyRoads && onRoads)
            onRoads();
        return kClassWantEnd;
    }
    void OnClassEnd(MapLayer*, uint32_t key) override { calls.push_back("end " + std::to_string(key)); }
    void OnEnd(MapLayer*) override { calls.push_back("frame end"); }
    bool IsCancelled() override { return cancel; }

    uint32_t begin = kBeginWantEnd | kBeginWantClasses;
    bool cancel = false;
    std::function<void()> onRoads;
    std::vector<std::string> calls;
    std::vector<uint32_t> keys;
};

// The reader stays closed: each test opens the map it draws.
class DrawingPassTest : public TownReaderTest {
protected:
    DrawingPassTest() : TownReaderTest(false) {}

    // One frame into a fresh screen; the screen's pixels are kept in pixels.
    bool Frame(MapDrawListener* listener, std::vector<uint16_t>* pixels = nullptr,
               std::vector<std::string>* events = nullptr)
    {
        TestScreen screen(320, 240, centre_, scale_);
        six::RefCntPtr<StandInMapLayer> layer(
            new StandInMapLayer(&screen.Renderer(), &screen.View(), screen.Screen(), scale_, IntRect{0, 240, 320, 0}));
        const bool result = engine_->Draw(six::IntfPtr<MapLayer>(layer), 1.0f, listener);
        if (pixels) {
            pixels->clear();
            for (int32_t y = 0; y < 240; ++y)
                for (int32_t x = 0; x < 320; ++x)
                    pixels->push_back(screen.At(x, y));
        }
        if (events)
            *events = layer->Events();
        return result;
    }
};

TEST_F(DrawingPassTest, ListenerIsToldOfFrameAndClasses)
{
    RecordingListener listener;
    EXPECT_FALSE(Frame(&listener)); // not open
    EXPECT_TRUE(listener.calls.empty());

    ASSERT_TRUE(engine_->Open(L"\\Maps\\Town\\Town.lvl", 0));
    std::vector<uint16_t> pixels;
    std::vector<std::string> events;
    ASSERT_TRUE(Frame(&listener, &pixels, &events));
    std::string calls;
    for (const std::string& e : listener.calls)
        calls += e + ";";
    // The town's roads are in draw classes 0 and 1: the roads key follows them, the end key
    // comes after all objects.
    EXPECT_EQ(calls, "begin;class 65536;end 65536;class 65537;end 65537;class 65542;end 65542;class 196863;"
                     "frame end;");
    std::string layerEvents;
    for (const std::string& e : events)
        layerEvents += e + ";";
    // No sky picture is named: the sky is drawn once, after the classes, without one.
    EXPECT_EQ(layerEvents, "day;begin;pass 0 done;pass 1 done;pass 0 done;pass 1 done;sky none;end;");

    // Something of the town was drawn, and the same frame again is the same picture.
    const uint16_t background = pixels.front();
    EXPECT_GT(std::count_if(pixels.begin(), pixels.end(), [&](uint16_t p) { return p != background; }), 100);
    std::vector<uint16_t> again;
    RecordingListener second;
    ASSERT_TRUE(Frame(&second, &again));
    EXPECT_EQ(again, pixels);
    EXPECT_EQ(second.keys, listener.keys);
}

TEST_F(DrawingPassTest, CancelledFramesStopWithoutFurtherCalls)
{
    ASSERT_TRUE(engine_->Open(L"\\Maps\\Town\\Town.lvl", 0));
    RecordingListener atBegin;
    atBegin.begin = MapDrawListener::kBeginCancel | MapDrawListener::kBeginWantEnd;
    EXPECT_TRUE(Frame(&atBegin));
    EXPECT_EQ(atBegin.calls, (std::vector<std::string>{"begin"}));

    RecordingListener midway;
    midway.cancel = true;
    EXPECT_FALSE(Frame(&midway));
    EXPECT_EQ(std::count(midway.calls.begin(), midway.calls.end(), "frame end"), 0);
    EXPECT_EQ(std::count(midway.keys.begin(), midway.keys.end(), MapDrawListener::kClassKeyEnd), 0);

    // Without a listener the frame is drawn.
    EXPECT_TRUE(Frame(nullptr));
}

TEST_F(DrawingPassTest, ShapesAreDrawnOnlyInsideAPass)
{
    ASSERT_TRUE(engine_->Open(L"\\Maps\\Town\\Town.lvl", 0));
    const GeoPoint a = MicroDegreesToDegrees(centre_);
    const std::vector<GeoPoint> shape = {a, {a.x + 0.001f, a.y}, {a.x + 0.001f, a.y + 0.001f}};
    EXPECT_FALSE(engine_->DrawPolyline(shape, 1030));
    RecordingListener listener;
    bool drawn = false;
    listener.onRoads = [&] { drawn = engine_->DrawPolyline(shape, 1030); };
    ASSERT_TRUE(Frame(&listener));
    EXPECT_TRUE(drawn);
}

TEST_F(DrawingPassTest, ObjectsAreHighlightedOnlyInsideAPass)
{
    ASSERT_TRUE(engine_->Open(L"\\Maps\\Town\\Town.lvl", 0));
    MapDrawer::MapObjectPtr road;
    const GeoPoint at = MicroDegreesToDegrees(network_.roads.front().points.front());
    engine_->FindObject(road, {at.x - 0.0002f, at.y - 0.0002f, at.x + 0.0002f, at.y + 0.0002f}, 1.0f, 5000);
    ASSERT_TRUE(road);
    const uint32_t ids[] = {static_cast<uint32_t>(road->GetObjectId())};
    const uint32_t magenta = 0xFF00FF;
    EXPECT_FALSE(engine_->HighlightObjects(ids, 1, static_cast<int32_t>(magenta), 4));

    TestScreen screen(320, 240, centre_, scale_);
    six::RefCntPtr<StandInMapLayer> layer(
        new StandInMapLayer(&screen.Renderer(), &screen.View(), screen.Screen(), scale_, IntRect{0, 240, 320, 0}));
    RecordingListener listener;
    bool none = true;
    bool drawn = false;
    listener.onRoads = [&] {
        none = engine_->HighlightObjects(ids, 0, static_cast<int32_t>(magenta), 4);
        drawn = engine_->HighlightObjects(ids, 1, static_cast<int32_t>(magenta), 4);
    };
    ASSERT_TRUE(engine_->Draw(six::IntfPtr<MapLayer>(layer), 1.0f, &listener));
    EXPECT_FALSE(none);
    EXPECT_TRUE(drawn);
    EXPECT_GT(screen.Count(magenta), 0u);
    // The highlight is the frame's own: the next frame has none.
    TestScreen plain(320, 240, centre_, scale_);
    six::RefCntPtr<StandInMapLayer> plainLayer(
        new StandInMapLayer(&plain.Renderer(), &plain.View(), plain.Screen(), scale_, IntRect{0, 240, 320, 0}));
    ASSERT_TRUE(engine_->Draw(six::IntfPtr<MapLayer>(plainLayer), 1.0f, nullptr));
    EXPECT_EQ(plain.Count(magenta), 0u);
}

} // namespace

namespace {

struct ProbeObject {
    char kind;
    uint8_t drawClass;
    uint16_t type;
    std::vector<IntPoint> points;
};

// Which of the objects, tested in order, is the last one accepted (-1 none).
int Winner(const std::vector<ProbeObject>& objects, int32_t typeLimit = 5000)
{
    VisibilityTable visibility;
    visibility.defaultEntry.scaleLimit = 100.0f;
    ObjectProbe probe({-1000, -1000, 1000, 1000}, visibility, 1.0f, typeLimit);
    int winner = -1;
    for (size_t i = 0; i < objects.size(); ++i) {
        ObjectAttributes a;
        a.flags = 0;
        a.typeLetter = static_cast<uint8_t>(objects[i].kind);
        a.attribute = objects[i].drawClass;
        a.typeCode = objects[i].type;
        std::vector<IntPoint> points = objects[i].points;
        ShapeRecord record;
        record.attributes = &a;
        record.points = points.data();
        record.pointCount = static_cast<int16_t>(points.size());
        record.rect = {-1000, -1000, 1000, 1000};
        if (probe.Test(record))
            winner = static_cast<int>(i);
        record.attributes = nullptr;
        record.points = nullptr;
    }
    return winner;
}

// A box taken for spanning pixels is never one the projection shrinks to one screen point,
// and every box of more than three pixels is taken: the frame projects only the others.
TEST(SpansPixelsTest, ABoxTakenForSpanningPixelsNeverProjectsToOnePoint)
{
    std::mt19937 random(224);
    for (const float scale : {1.0f, 7.3f, 200.0f, 1000.0f, 0.37f}) {
        const IntPoint centre{10000000, 50000000};
        FlatViewTransform view(centre, scale, 320, 240);
        // Boxes around the screen's corner, where the cell about pixel 0 is two pixels wide,
        // and around its middle; squares are the tightest case of the bound.
        std::uniform_real_distribution<double> corner(-6.0, 6.0);
        std::uniform_real_distribution<double> side(0.0, 6.0);
        size_t taken = 0;
        for (int i = 0; i < 40000; ++i) {
            const double x = (i % 2 == 0 ? -160.0 : 0.0) + corner(random);
            const double y = (i % 2 == 0 ? 120.0 : 0.0) + corner(random);
            const double w = side(random);
            const double h = i % 3 == 0 ? w : side(random);
            const auto at = [&](double px, double py) {
                return IntPoint{static_cast<int32_t>(std::lround(centre.x + px * scale)),
                                static_cast<int32_t>(std::lround(centre.y + py * scale))};
            };
            const IntPoint lo = at(x, y);
            const IntPoint hi = at(x + w, y + h);
            const IntRect box{lo.x, lo.y, hi.x, hi.y};
            const double pixels = std::hypot(hi.x - lo.x, hi.y - lo.y) / scale;
            const bool spans = MapDrawingEngine::SpansPixels(box, scale);
            EXPECT_EQ(spans, pixels > 3.0) << scale << ": " << pixels;
            if (!spans)
                continue;
            ++taken;
            IntPoint a;
            IntPoint b;
            if (view.ClipSegment(lo, hi, a, b, 0))
                EXPECT_FALSE(a.x / 100 == b.x / 100 && a.y / 100 == b.y / 100)
                    << scale << ": " << x << "," << y << " " << w << "x" << h;
        }
        EXPECT_GT(taken, 10000u) << scale;
    }
    // Without a scale nothing is taken, nor a box of a million pixels.
    EXPECT_FALSE(MapDrawingEngine::SpansPixels({0, 0, 1000, 1000}, 0.0));
    EXPECT_TRUE(MapDrawingEngine::SpansPixels({0, 0, 1000, 1000}, 10.0));
    EXPECT_FALSE(MapDrawingEngine::SpansPixels({0, 0, 2000000000, 0}, 1.0));
}

TEST(ObjectProbeTest, PicksNearestPreferringPointsAndHigherClasses)
{
    // Distances are squared map units / 100: lines at y = 30 and 31 lie at 9 and 10.
    const ProbeObject nearLine{'l', 2, 1030, {{-900, 100}, {900, 100}}};
    const ProbeObject farPoint{'t', 1, 11, {{0, 300}}};
    struct Case {
        const char* name;
        std::vector<ProbeObject> objects;
        int32_t typeLimit;
        int winner;
    };
    const Case cases[] = {
        {"point first keeps lines out", {farPoint, nearLine}, 5000, 0},
        {"nearer point replaces a line", {nearLine, {'t', 1, 11, {{0, 50}}}}, 5000, 1},
        {"farther point does not", {nearLine, farPoint}, 5000, 0},
        {"within the margin the higher class wins",
         {{'l', 2, 1030, {{-900, 30}, {900, 30}}}, {'l', 3, 1030, {{-900, 31}, {900, 31}}}},
         5000,
         1},
        {"within the margin a lower class does not",
         {{'l', 3, 1030, {{-900, 30}, {900, 30}}}, {'l', 2, 1030, {{-900, 31}, {900, 31}}}},
         5000,
         0},
        {"beyond the margin the nearer wins",
         {{'l', 3, 1030, {{-900, 30}, {900, 30}}}, {'l', 2, 1030, {{-900, 20}, {900, 20}}}},
         5000,
         1},
        {"type limit 0", {nearLine, farPoint}, 0, -1},
        {"first point nearer than every segment", {{'l', 1, 1030, {{0, 10}, {0, 900}, {900, 900}}}}, 5000, 0},
        // Squared differences of far-apart map coordinates do not fit 32 bits.
        {"far coordinates", {{'t', 1, 11, {{0, 900}}}, {'t', 1, 11, {{0, 60000}}}}, 5000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Winner(c.objects, c.typeLimit), c.winner);
    }
    EXPECT_EQ(ObjectProbe::SquaredDistance({-2000000000, 0}, {2000000000, 0}), 16000000000000000000ull);
    EXPECT_EQ(ObjectProbe::SquaredDistance({-2000000000, -2000000000}, {2000000000, 2000000000}), UINT64_MAX);
    const IntPoint onSegment = ObjectProbe::NearestOnSegment({5, 7}, {0, 0}, {10, 0});
    EXPECT_EQ(onSegment.x, 5);
    EXPECT_EQ(onSegment.y, 0);
}

TEST_F(DrawingPassTest, FindsTheObjectAtAPosition)
{
    MapDrawer::MapObjectPtr found;
    const GeoPoint at = MicroDegreesToDegrees(network_.roads.front().points.front());
    const GeoRect around{at.x - 0.0002f, at.y - 0.0002f, at.x + 0.0002f, at.y + 0.0002f};
    engine_->FindObject(found, around, 1.0f, 5000);
    EXPECT_FALSE(found); // not open
    ASSERT_TRUE(engine_->Open(L"\\Maps\\Town\\Town.lvl", 0));
    engine_->FindObject(found, around, 1.0f, 5000);
    EXPECT_TRUE(found);
    engine_->FindObject(found, around, 1.0f, 0);
    EXPECT_FALSE(found);
    engine_->FindObject(found, {50.0f, 50.0f, 50.001f, 50.001f}, 1.0f, 5000);
    EXPECT_FALSE(found);
}

} // namespace

namespace {

TEST_F(DrawingPassTest, StylesSwitchWhileFramesAreDrawnAndObjectsFound)
{
    ASSERT_TRUE(engine_->Open(L"\\Maps\\Town\\Town.lvl", 0));
    const GeoPoint at = MicroDegreesToDegrees(network_.roads.front().points.front());
    const GeoRect around{at.x - 0.0002f, at.y - 0.0002f, at.x + 0.0002f, at.y + 0.0002f};
    std::atomic<bool> done{false};
    std::atomic<int> failedFrames{0};
    std::atomic<int> missed{0};
    std::thread switcher([&] {
        for (int i = 0; !done; ++i) {
            engine_->SetNightStyle(1.0f, i % 2 == 1);
            engine_->LoadStyleConfiguration(nullptr);
        }
    });
    std::thread finder([&] {
        while (!done) {
            MapDrawer::MapObjectPtr found;
            engine_->FindObject(found, around, 1.0f, 5000);
            if (!found)
                ++missed;
        }
    });
    for (int frame = 0; frame < 12; ++frame)
        if (!Frame(nullptr))
            ++failedFrames;
    done = true;
    switcher.join();
    finder.join();
    EXPECT_EQ(failedFrames.load(), 0);
    EXPECT_EQ(missed.load(), 0);
}

} // namespace

namespace {

TEST_F(DrawingPassTest, OverviewMapIsTheBackgroundAtSmallScales)
{
    mapgen::MapFileOptions options;
    options.overviewMap = true;
    mapgen::MapFiles files;
    ASSERT_TRUE(mapgen::WriteTownFolder(network_, options, root_ / "Maps" / "Over", files));
    ASSERT_TRUE(engine_->Open(L"\\Maps\\Over\\Town.lvl", 0));
    ASSERT_EQ(engine_->GetOverviewMaps().GetCount(), 1u);

    TestScreen screen(320, 240, centre_, scale_ * 4);
    six::RefCntPtr<StandInMapLayer> layer(
        new StandInMapLayer(&screen.Renderer(), &screen.View(), screen.Screen(), scale_, IntRect{0, 240, 320, 0}));
    // Day: the background colour of "Colors.ini" around the town, the town's colour in the middle.
    ASSERT_TRUE(engine_->Draw(six::IntfPtr<MapLayer>(layer), 5000.0f, nullptr));
    EXPECT_EQ(screen.At(1, 1), screen.Native(0xD8E8F0));
    EXPECT_GT(screen.Count(0xB0C0D0), 0u);
    // Below the overview level's resolution the map draws its own background.
    TestScreen detail(320, 240, centre_, scale_ * 4);
    six::RefCntPtr<StandInMapLayer> detailLayer(
        new StandInMapLayer(&detail.Renderer(), &detail.View(), detail.Screen(), scale_, IntRect{0, 240, 320, 0}));
    ASSERT_TRUE(engine_->Draw(six::IntfPtr<MapLayer>(detailLayer), 1000.0f, nullptr));
    EXPECT_EQ(detail.Count(0xB0C0D0), 0u);

    // Night: colour 0 from the night table of "Colors.ini", the town's the darkened file colour.
    ASSERT_TRUE(engine_->SetNightStyle(5000.0f, true));
    TestScreen night(320, 240, centre_, scale_ * 4);
    six::RefCntPtr<StandInMapLayer> nightLayer(
        new StandInMapLayer(&night.Renderer(), &night.View(), night.Screen(), scale_, IntRect{0, 240, 320, 0}));
    ASSERT_TRUE(engine_->Draw(six::IntfPtr<MapLayer>(nightLayer), 5000.0f, nullptr));
    EXPECT_EQ(night.At(1, 1), night.Native(0x302820));
    EXPECT_GT(night.Count(OverviewMap::Darken(0x606060)), 0u);
}

} // namespace

namespace {

// Debug overlays: the connection marks of the attribute flags and the house numbers, each
// drawn only when the layer's options switch it on.
class DebugOverlayTest : public DrawingPassTest {
protected:
    void SetUp() override
    {
        DrawingPassTest::SetUp();
        // The first road meets others at its first point; the second is drawn whole. Both go
        // unnamed: label boxes, drawn over the frame at its end, would hide the marks.
        network_.roads[0].flags |= 0x8000;
        network_.roads[1].flags |= 0x40000000;
        network_.roads[0].street = network_.roads[1].street = -1;
        mapgen::MapFiles files;
        ASSERT_TRUE(mapgen::WriteTownFolder(network_, {}, root_ / "Maps" / "Marked", files));
        ASSERT_TRUE(engine_->Open(L"\\Maps\\Marked\\Town.lvl", 0));
    }
    // One frame at the scale, with the options set by the caller.
    template <typename SetOptions>
    std::unique_ptr<TestScreen> Frame(const IntPoint& centre, float scale, SetOptions set)
    {
        auto screen = std::make_unique<TestScreen>(320, 240, centre, scale);
        six::RefCntPtr<StandInMapLayer> layer(new StandInMapLayer(&screen->Renderer(), &screen->View(),
                                                                  screen->Screen(), scale, IntRect{0, 240, 320, 0}));
        set(layer->Options());
        EXPECT_TRUE(engine_->Draw(six::IntfPtr<MapLayer>(layer), 1.0f, nullptr));
        return screen;
    }
    static std::vector<uint16_t> Pixels(const TestScreen& screen)
    {
        std::vector<uint16_t> out;
        for (int32_t y = 0; y < 240; ++y)
            for (int32_t x = 0; x < 320; ++x)
                out.push_back(screen.At(x, y));
        return out;
    }
};

TEST_F(DebugOverlayTest, ConnectionsAreMarkedInTheirGroupsColoursWhenSwitchedOn)
{
    const uint32_t ends = 0xFF00FF;  // magenta
    const uint32_t whole = 0x00FFFF; // yellow
    // Over the first road, whose start and the second road lie in the frame.
    const IntPoint a = network_.roads[0].points.front();
    const IntPoint b = network_.roads[0].points.back();
    const IntPoint centre{(a.x + b.x) / 2, (a.y + b.y) / 2};
    const float scale = 15.0f;
    const auto off = Frame(centre, scale, [](StyleHolder::Options&) {});
    EXPECT_EQ(off->Count(ends), 0u);
    EXPECT_EQ(off->Count(whole), 0u);

    const auto on = Frame(centre, scale, [&](StyleHolder::Options& o) {
        o.debugColours[0] = static_cast<int32_t>(ends);
        o.debugColours[2] = static_cast<int32_t>(whole);
    });
    EXPECT_GT(on->Count(ends), 0u);
    EXPECT_GT(on->Count(whole), 0u);
    // The circle around the meeting point at the first road's start.
    IntPoint at;
    ASSERT_TRUE(on->Renderer().MapToScreen(network_.roads[0].points[0], at, 0));
    const IntPoint pixel = RoundPointToInt(at);
    ASSERT_TRUE(pixel.x >= 0 && pixel.x < 320 && pixel.y >= 10 && pixel.y < 230);
    EXPECT_EQ(on->At(pixel.x, pixel.y - 6), on->Native(ends));
    EXPECT_EQ(on->At(pixel.x, pixel.y + 6), on->Native(ends));

    // No object carries the bits of the second group, nor is any drawn at scale 16 and above.
    const auto otherGroup =
        Frame(centre, scale, [&](StyleHolder::Options& o) { o.debugColours[1] = static_cast<int32_t>(ends); });
    EXPECT_EQ(otherGroup->Count(ends), 0u);
    const auto far = Frame(centre, 16.0f, [&](StyleHolder::Options& o) {
        o.debugColours[0] = static_cast<int32_t>(ends);
        o.debugColours[2] = static_cast<int32_t>(whole);
    });
    EXPECT_EQ(Pixels(*far), Pixels(*Frame(centre, 16.0f, [](StyleHolder::Options&) {})));
}

TEST_F(DebugOverlayTest, HouseNumbersArePrintedOnlyWhenSwitchedOnAndClose)
{
    // Near the start of a numbered street, where its first numbers are printed.
    const mapgen::Road& road = network_.roads[0];
    ASSERT_NE(road.left.first, 0u);
    const IntPoint a = road.points[0];
    const IntPoint b = road.points[1];
    const IntPoint near{a.x + (b.x - a.x) * 3 / 10, a.y + (b.y - a.y) * 3 / 10};
    const auto off = Frame(near, 0.5f, [](StyleHolder::Options&) {});
    const auto on = Frame(near, 0.5f, [](StyleHolder::Options& o) { o.houseNumbers = true; });
    EXPECT_GT(on->Count(0x000000), off->Count(0x000000) + 10);
    EXPECT_NE(Pixels(*on), Pixels(*off));
    // At scale 1 and above nothing is printed.
    const auto wideOff = Frame(near, 1.0f, [](StyleHolder::Options&) {});
    const auto wideOn = Frame(near, 1.0f, [](StyleHolder::Options& o) { o.houseNumbers = true; });
    EXPECT_EQ(Pixels(*wideOn), Pixels(*wideOff));
}

} // namespace
