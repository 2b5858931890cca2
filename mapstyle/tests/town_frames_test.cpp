// Frames of the generated town with its three levels, at several zoom levels by day and by
// night: each frame equals the same frame of a map that holds only the level serving it, and
// shows the colours of that level's style. Overmaps drawn over the map through the map drawer.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <string>
#include <vector>

#include "base/tests/file_test_root.h"
#include "mapdata/map_draw_listener.h"
#include "mapdata/map_drawer_impl.h"
#include "mapdata/map_object.h"
#include "mapstyle/map_drawer_factory.h"
#include "mapstyle/tests/painter_fixture.h"
#include "tools/mapgen/town_folder.h"
#include "tools/mapmeta/map_meta_writer.h"

namespace {

// Widens character by character without decoding a code page, which is right for ASCII names such
// as "Town".
std::wstring Wide(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

// Colours of the town's styles (0x00BBGGRR).
constexpr uint32_t kDayBackground = 0xE0F0F8;
// Day and night values also differ after the conversion to RGB565, which the check for mixed
// colours needs.
constexpr uint32_t kNightBackground = 0x302820;
constexpr uint32_t kDayRing = 0x0080FF;
constexpr uint32_t kNightRing = 0x0050A0;

class TownFramesTest : public FileTestRoot {
protected:
    // Writes the town with all three levels to Maps/Levels and one folder per level, Single0 to
    // Single2, to compare with. Tests open these through device paths such as
    // \Maps\Single1\Town.lvl.
    void SetUp() override
    {
        FileTestRoot::SetUp();
        network_ = mapgen::MakeTown(5, 200);
        mapgen::MapFileOptions options;
        options.generalisedLevels = true;
        ASSERT_TRUE(mapgen::WriteTownFolder(network_, options, root_ / "Maps" / "Levels", files_));
        // One map per level that holds that level alone: the references.
        const std::vector<std::string> datasets = {network_.name, network_.name + "_2", network_.name + "_3"};
        for (size_t k = 0; k < datasets.size(); ++k) {
            // Each folder gets a copy of all the files; just the profile is replaced. It keeps its
            // name, so every folder is opened through Town.lvl.
            mapgen::MapFiles single = files_;
            mapmeta::LevelProfileContent profile;
            mapmeta::ProfileLevel level;
            level.dataset = Wide(datasets[k]);
            // The same value does for all three: a resolution beyond the last level is served by
            // that last level, so a profile with one level serves every resolution.
            level.resolution = 1000;
            level.dayStyle = level.dataset + L"_Day.mpl";
            level.nightStyle = level.dataset + L"_Night.mpl";
            profile.levels.push_back(level);
            single.Set(Wide(network_.name) + L".lvl", mapmeta::LevelProfileText(profile).Bytes());
            ASSERT_TRUE(mapgen::WriteMapFolder(single, root_ / "Maps" / ("Single" + std::to_string(k))));
        }
        const IntRect b = network_.Bounds();
        centre_ = {(b.left + b.right) / 2, (b.bottom + b.top) / 2};
        // Map units per pixel, with the town 300 pixels wide on a screen of 320. A larger factor
        // on it shows the town smaller.
        scale_ = static_cast<float>(b.right - b.left) / 300.0f;
    }

    struct Frame {
        std::vector<uint16_t> pixels;
        std::map<uint16_t, size_t> counts;
        // The most frequent colour. On a tie the lowest value wins, because the map is sorted and
        // only a larger count replaces the leader; a frame without pixels gives 0.
        uint16_t Most() const
        {
            uint16_t most = 0;
            size_t n = 0;
            for (const auto& [colour, count] : counts)
                if (count > n) {
                    most = colour;
                    n = count;
                }
            return most;
        }
    };

    // One frame into the screen; resolution picks the level and is the styles' scale.
    static Frame Draw(MapDrawer::IMapDrawerCore& drawer, TestScreen& screen, float resolution,
                      MapDrawListener* listener = nullptr, six::RefCntPtr<StandInMapLayer>* keep = nullptr,
                      bool labels = true)
    {
        // The layer gets the resolution while the view keeps the scale of its TestScreen, so a
        // test can choose level and zoom independently. The rectangle is fixed, so the screen
        // passed in has to be 320 x 240.
        six::RefCntPtr<StandInMapLayer> layer(new StandInMapLayer(&screen.Renderer(), &screen.View(), screen.Screen(),
                                                                  resolution, IntRect{0, 240, 320, 0}));
        layer->SetLabelsDrawn(labels);
        // Gives the caller a share in the layer to inspect after the frame. The layer was given
        // pointers into the screen, so the TestScreen must outlive it.
        if (keep)
            *keep = layer;
        Frame frame;
        EXPECT_TRUE(drawer.Draw(six::IntfPtr<MapLayer>(layer), resolution, listener));
        // Read row by row: the pixel (x, y) is at index y * 320 + x, which the overmap test relies
        // on.
        for (int32_t y = 0; y < 240; ++y)
            for (int32_t x = 0; x < 320; ++x) {
                frame.pixels.push_back(screen.At(x, y));
                ++frame.counts[screen.At(x, y)];
            }
        return frame;
    }
    static size_t CountOf(const Frame& frame, uint16_t colour)
    {
        // A lookup that adds no entry; a colour the frame does not have counts 0.
        const auto it = frame.counts.find(colour);
        return it == frame.counts.end() ? 0u : it->second;
    }

    mapgen::RoadNetwork network_;
    mapgen::MapFiles files_;
    IntPoint centre_;
    float scale_ = 1.0f;
};

TEST_F(TownFramesTest, StylesAreLookedUpPerLevelDayAndNight)
{
    six::RefCntPtr<MapDrawingEngine> engine = CreateMapDataReader(MapFileCache::Create(1024));
    ASSERT_TRUE(engine->Open(L"\\Maps\\Levels\\Town.lvl", 0));
    struct Case {
        float resolution;
        const wchar_t* dataset;
        float levelResolution;
    };
    // A level's resolution is its inclusive upper limit: 1000 still picks the first level and 1001
    // the second. Beyond the last limit, as with 90000, the last level stays in use.
    const Case cases[] = {
        {0.0f, L"Town", 1000.0f},      {1000.0f, L"Town", 1000.0f},     {1001.0f, L"Town_2", 5000.0f},
        {5000.0f, L"Town_2", 5000.0f}, {12000.0f, L"Town_3", 20000.0f}, {90000.0f, L"Town_3", 20000.0f},
    };
    for (const Case& c : cases) {
        const std::wstring day = engine->GetStyleFile(c.resolution, false);
        const std::wstring night = engine->GetStyleFile(c.resolution, true);
        // The path has folders in front, so only the end of the name is looked for. "Town_Day.mpl"
        // does not occur in "Town_2_Day.mpl", so a wrong level is noticed.
        EXPECT_NE(day.find(std::wstring(c.dataset) + L"_Day.mpl"), std::wstring::npos) << c.resolution;
        EXPECT_NE(night.find(std::wstring(c.dataset) + L"_Night.mpl"), std::wstring::npos) << c.resolution;
        six::IntfPtr<IRetrievalEngine> retrieval;
        float level = 0.0f;
        // Returns the resolution of the level found, not the one asked for: 12000 gives 20000.
        engine->GetRetrievalEngine(retrieval, c.resolution, &level);
        EXPECT_TRUE(retrieval) << c.resolution;
        EXPECT_EQ(level, c.levelResolution) << c.resolution;
    }
}

TEST_F(TownFramesTest, FramesAtEachZoomEqualTheirLevelDrawnAlone)
{
    struct Case {
        float zoom; // of the whole town in view
        float resolution;
        int level;
    };
    // 300 and 450 fall to the first level, 4000 to the second and 16000 to the third. The level
    // number also names the Single folder to compare with. Cases of level 0 have to stay in front,
    // as the street comparison below depends on them.
    const Case cases[] = {{0.5f, 300.0f, 0}, {1.0f, 450.0f, 0}, {2.0f, 4000.0f, 1}, {4.0f, 16000.0f, 2}};
    six::RefCntPtr<MapDrawingEngine> engine = CreateMapDataReader(MapFileCache::Create(1024));
    ASSERT_TRUE(engine->Open(L"\\Maps\\Levels\\Town.lvl", 0));
    // One engine serves all the cases, so the second round also checks the change from day to
    // night on a map already drawn. The reference is opened afresh for every case.
    for (bool night : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(night ? "night" : "day") + " zoom " + std::to_string(c.zoom));
            six::RefCntPtr<MapDrawingEngine> single = CreateMapDataReader(MapFileCache::Create(1024));
            ASSERT_TRUE(single->Open(L"\\Maps\\Single" + std::to_wstring(c.level) + L"\\Town.lvl", 0));
            ASSERT_TRUE(engine->SetNightStyle(c.resolution, night));
            ASSERT_TRUE(single->SetNightStyle(c.resolution, night));
            TestScreen screen(320, 240, centre_, scale_ * c.zoom);
            const Frame frame = Draw(*engine, screen, c.resolution);
            TestScreen alone(320, 240, centre_, scale_ * c.zoom);
            const Frame reference = Draw(*single, alone, c.resolution);
            const uint16_t background = screen.Native(night ? kNightBackground : kDayBackground);
            const uint16_t ring = screen.Native(night ? kNightRing : kDayRing);
            EXPECT_TRUE(frame.pixels == reference.pixels);

            EXPECT_EQ(frame.Most(), background);
            // Ink is every pixel that is not background.
            const size_t ink = frame.pixels.size() - CountOf(frame, background);
            EXPECT_GT(ink, 200u);
            // At zoom 0.5 the screen spans 160 of the 300 pixels that the town's width takes at
            // zoom 1, so the ring may lie outside the view.
            if (c.zoom >= 1.0f && c.level < 2) {
                EXPECT_GT(CountOf(frame, ring), 50u);
            }
            // The same view from the town's own level, with its streets, has more ink.
            if (c.level > 0) {
                // The same scale, but 450 picks level 0. SetNightStyle was already called with 450
                // in this round by an earlier case. With the other style the background would
                // differ and the whole frame would count as ink.
                TestScreen detailed(320, 240, centre_, scale_ * c.zoom);
                const Frame streets = Draw(*engine, detailed, 450.0f);
                EXPECT_GT(streets.pixels.size() - CountOf(streets, background), ink + 1000);
            }
            // Day and night colours never mix.
            EXPECT_EQ(CountOf(frame, screen.Native(night ? kDayBackground : kNightBackground)), 0u);
        }
    }
}

} // namespace

namespace {

// Records the class keys and highlights an object of the overmap while the overmap draws.
class HighlightingListener : public MapDrawListener {
public:
    // Keeps a reference, so the drawer must outlive the listener. An id of 0 turns highlighting
    // off.
    HighlightingListener(MapDrawer::IMapDrawer& drawer, uint32_t id) : drawer_(drawer), id_(id) {}
    uint32_t OnBegin(MapLayer*) override { return kBeginWantClasses | kBeginWantEnd; }
    uint32_t OnClass(MapLayer*, uint32_t key, int32_t&) override
    {
        // The low byte of the key is compared with the draw class the overmap is written with, so
        // the classes of the map below do not trigger it. Only calls the drawer accepts are
        // counted.
        if (id_ != 0 && (key & 0xFF) == 10 && drawer_.HighlightObjects(&id_, 1, 0xFF00FF, 4))
            ++highlighted;
        return kClassWantEnd;
    }
    int highlighted = 0;

private:
    MapDrawer::IMapDrawer& drawer_;
    uint32_t id_;
};

TEST_F(TownFramesTest, OvermapsAreDrawnOverTheMapThroughTheMapDrawer)
{
    // A small town in draw class 10 over the middle of the generated town.
    mapgen::RoadNetwork small = mapgen::MakeTown(5, 20);
    const IntRect sb = small.Bounds();
    // The distance between the two centres, from bounds taken before the roads are moved. The box
    // further down needs those old bounds plus this shift.
    const IntPoint shift{centre_.x - (sb.left + sb.right) / 2, centre_.y - (sb.bottom + sb.top) / 2};
    // The division and multiplication cut the shift to a multiple of 10 towards zero: 1237 becomes
    // 1230 and -1237 becomes -1230. The roads thus end up to 9 units away from the exact shift.
    for (mapgen::Road& road : small.roads)
        for (IntPoint& p : road.points)
            p = {p.x + shift.x / 10 * 10, p.y + shift.y / 10 * 10};
    for (mapgen::Poi& poi : small.pois) {
        poi.at = {poi.at.x + shift.x / 10 * 10, poi.at.y + shift.y / 10 * 10};
        poi.entryPoints = {poi.at};
    }
    small.pois.clear();
    mapgen::MapFileOptions options;
    // HighlightingListener looks for this same number; change both together.
    options.drawClass = 10;
    mapgen::MapFiles overFiles;
    ASSERT_TRUE(mapgen::WriteTownFolder(small, options, root_ / "Maps" / "Over", overFiles));
    mapgen::MapFiles townFiles;
    ASSERT_TRUE(mapgen::WriteTownFolder(network_, {}, root_ / "Maps" / "Town", townFiles));

    six::RefCntPtr<MapDrawer::IMapDrawer> drawer = CreateMapDrawer(1024);
    ASSERT_TRUE(drawer);
    ASSERT_TRUE(drawer->Open(L"\\Maps\\Town\\Town.lvl", 0));
    // Makes the small town 200 pixels wide, so that the map stays visible around it.
    const float zoom = static_cast<float>(sb.right - sb.left) / 200.0f;
    TestScreen plainScreen(320, 240, centre_, zoom);
    six::RefCntPtr<StandInMapLayer> plainLayer;
    // Without labels: the map's names would make room for the overmap's wherever they meet.
    const Frame plain = Draw(*drawer, plainScreen, 800.0f, nullptr, &plainLayer, false);
    // The first overmap gets the number 0, the value passed to TagObjectId below.
    ASSERT_EQ(drawer->AddOvermap(L"\\Maps\\Over\\Town.lvl"), 0);
    TestScreen overScreen(320, 240, centre_, zoom);
    six::RefCntPtr<StandInMapLayer> overLayer;
    const Frame over = Draw(*drawer, overScreen, 800.0f, nullptr, &overLayer, false);
    // The map's painter and names are the layer's again once the overmaps are drawn.
    EXPECT_EQ(overLayer->GetPainter(), plainLayer->GetPainter());
    EXPECT_EQ(overLayer->GetNameSource(), plainLayer->GetNameSource());
    // Two null sources would also be equal, so this makes the comparison above meaningful.
    EXPECT_NE(overLayer->GetNameSource(), nullptr);
    // The overmap is drawn over the map where it lies, and nowhere else.
    IntRect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const IntPoint& corner :
         {IntPoint{sb.left + shift.x, sb.bottom + shift.y}, IntPoint{sb.right + shift.x, sb.top + shift.y}}) {
        const IntPoint p = overScreen.View().WorldToScreen(corner);
        // Screen positions are in hundredths of a pixel. The 12 pixels around the box leave room
        // for line widths and the rounded shift. Rows grow downwards, so bottom holds the smallest
        // row and top the largest.
        box = {std::min(box.left, p.x / 100 - 12), std::min(box.bottom, p.y / 100 - 12),
               std::max(box.right, p.x / 100 + 12), std::max(box.top, p.y / 100 + 12)};
    }
    size_t inside = 0;
    size_t outside = 0;
    for (int32_t y = 0; y < 240; ++y)
        for (int32_t x = 0; x < 320; ++x) {
            const size_t i = static_cast<size_t>(y) * 320 + static_cast<size_t>(x);
            // Overmap pixels that happen to have the map's colour are not counted, so inside is a
            // lower bound.
            if (over.pixels[i] == plain.pixels[i])
                continue;
            const bool in = x >= box.left && x <= box.right && y >= box.bottom && y <= box.top;
            ++(in ? inside : outside);
        }
    EXPECT_GT(inside, 200u);
    EXPECT_EQ(outside, 0u);

    // An object of the overmap is highlighted by the overmap's own pass.
    ASSERT_FALSE(overFiles.roadIds.empty());
    // The tag ties the road's id to the overmap, as the plain id alone does not say which map it
    // belongs to.
    const uint32_t tagged = MapDrawer::TagObjectId(static_cast<uint32_t>(overFiles.roadIds.front()), 0);
    HighlightingListener listener(*drawer, tagged);
    TestScreen markedScreen(320, 240, centre_, zoom);
    const Frame marked = Draw(*drawer, markedScreen, 800.0f, &listener);
    // At least one, since more than one class key can end in the same low byte.
    EXPECT_GE(listener.highlighted, 1);
    EXPECT_GT(CountOf(marked, markedScreen.Native(0xFF00FF)), 0u);
    // The frame without a listener has none of this colour, so the pixels found above come from
    // the highlight.
    EXPECT_EQ(CountOf(over, markedScreen.Native(0xFF00FF)), 0u);

    // Without the overmap the drawer draws the plain map again.
    drawer->RemoveAllOvermaps();
    // Drawn without labels like the first frame, as the two are compared pixel by pixel.
    TestScreen againScreen(320, 240, centre_, zoom);
    const Frame again = Draw(*drawer, againScreen, 800.0f, nullptr, nullptr, false);
    EXPECT_TRUE(again.pixels == plain.pixels);
}

} // namespace
