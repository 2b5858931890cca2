// Frames of the generated town drawn by the map drawing engine's pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/tests/file_test_root.h"
#include "mapdata/map_draw_listener.h"
#include "mapstyle/map_drawer_factory.h"
#include "mapstyle/tests/painter_fixture.h"
#include "tools/mapgen/map_writer.h"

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

class DrawingPassTest : public FileTestRoot {
protected:
    void SetUp() override
    {
        FileTestRoot::SetUp();
        network_ = mapgen::MakeTown(5, 200);
        mapgen::MapFiles files;
        ASSERT_TRUE(mapgen::BuildMapFiles(network_, {}, files));
        ASSERT_TRUE(mapgen::WriteMapFolder(files, root_ / "Maps" / "Town"));
        engine_ = CreateMapDataReader(MapFileCache::Create(1024));
        ASSERT_TRUE(engine_);
        const IntRect b = network_.Bounds();
        centre_ = {(b.left + b.right) / 2, (b.bottom + b.top) / 2};
        scale_ = static_cast<float>(b.right - b.left) / 300.0f;
    }
    void TearDown() override
    {
        engine_.Reset();
        FileTestRoot::TearDown();
    }
    // One frame into a fresh screen; the screen's pixels are kept in pixels.
    bool Frame(MapDrawListener* listener, std::vector<uint16_t>* pixels = nullptr,
               std::vector<std::string>* events = nullptr)
    {
        TestScreen screen(320, 240, centre_, scale_);
        six::RefCntPtr<StandInMapLayer> layer(new StandInMapLayer(&screen.Renderer(), &screen.View(),
                                                                  screen.Screen(), scale_, IntRect{0, 240, 320, 0}));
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

    mapgen::RoadNetwork network_;
    six::RefCntPtr<MapDrawingEngine> engine_;
    IntPoint centre_;
    float scale_ = 1.0f;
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

} // namespace
