// The labels a frame places are the map's names: an object without a name (the "no name" id of
// its record, or an id the name file has no text for) places nothing, and the generated town
// shows no text that is not one of its names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "base/tests/file_test_root.h"
#include "mapdata/map_draw_listener.h"
#include "mapdata/name_file.h"
#include "mapstyle/map_drawer_factory.h"
#include "mapstyle/tests/painter_fixture.h"
#include "platform/text.h"
#include "tools/mapgen/map_writer.h"
#include "tools/mapgen/street_pois.h"

namespace {

// Names by id; an id it has no entry for is not found.
class FixedNames : public INameReader {
public:
    explicit FixedNames(std::vector<std::pair<int32_t, std::wstring>> names) : names_(std::move(names)) {}
    bool Open(const std::wstring&) override { return true; }
    bool IsOpen() const override { return true; }
    void Close() override {}
    bool GetName(int32_t id, std::wstring& out) override
    {
        for (const auto& [key, text] : names_)
            if (key == id) {
                out = text;
                return true;
            }
        return false;
    }
    bool GetRouteName(int32_t, std::wstring&) override { return false; }
    bool GetAllNames(int32_t id, std::wstring& out) override { return GetName(id, out); }
    bool GetNameWords(int32_t, std::vector<NameWord>&, bool, bool) override { return false; }
    bool GetRawEntry(int32_t, std::vector<uint8_t>&) override { return false; }

private:
    std::vector<std::pair<int32_t, std::wstring>> names_;
};

std::vector<std::wstring> PlacedTexts(StandInMapLayer& layer)
{
    std::vector<std::wstring> texts;
    for (const MapLabel& label : layer.Context()->Labels().Labels())
        texts.push_back(label.text);
    return texts;
}

TEST(ScreenMapLayerLabelTest, ALabelWithoutNameIsNotOffered)
{
    TestScreen screen(320, 240, {0, 0}, 10.0f);
    StandInMapLayer& layer = screen.Layer();
    FixedNames names({{3, L"Elm Street"}, {4, L""}});
    const IntPoint segment[2] = {{2000, 12000}, {30000, 12000}};
    struct Case {
        int32_t label;
        bool nameFile;
        const wchar_t* text; // null: nothing placed
    };
    const Case cases[] = {
        {-1, false, nullptr},     {-1, true, nullptr}, // the record's "no name"
        {3, true, L"Elm Street"}, {4, true, nullptr},  // a name, an empty one
        {5, true, nullptr},                            // an id the name file does not know
        {7, false, L"7"},                              // no name file: the label's number
    };
    for (const Case& c : cases) {
        layer.SetNameSource(c.nameFile ? &names : nullptr);
        std::vector<std::wstring> expected;
        if (c.text != nullptr)
            expected.push_back(c.text);
        for (int kind = 0; kind < 3; ++kind) {
            layer.Context()->Labels().Clear();
            std::vector<std::wstring> texts = {L"stale"};
            bool blocked = true;
            if (kind == 0)
                layer.AddLineLabel(c.label, segment, 2, 10);
            else if (kind == 1)
                layer.AddRoadLabel(c.label, segment, 2, 1, 10);
            else
                EXPECT_EQ(layer.AddPointLabel(c.label, {16000, 12000}, 0, 10, nullptr, 0, 0xFFFFFF, texts, blocked),
                          c.text != nullptr)
                    << c.label;
            EXPECT_EQ(PlacedTexts(layer), expected) << c.label << " kind " << kind;
            if (kind == 2) {
                EXPECT_EQ(texts, expected) << c.label;
                EXPECT_FALSE(blocked) << c.label;
            }
        }
    }
    layer.SetNameSource(nullptr);
}

// The generated town as the map frame benchmark draws it: labels on, resolution 450, 800 x 480
// centred on the town.
class TownLabelsTest : public FileTestRoot {};

TEST_F(TownLabelsTest, EveryPlacedLabelIsANameOfTheTown)
{
    const mapgen::RoadNetwork network = mapgen::MakeTown(5, 200);
    mapgen::MapFiles files;
    ASSERT_TRUE(mapgen::BuildMapFiles(network, {}, files));
    ASSERT_TRUE(mapgen::WriteMapFolder(files, root_ / "Maps" / "Town"));
    six::RefCntPtr<MapDrawingEngine> engine = CreateMapDataReader(MapFileCache::Create(4096));
    ASSERT_TRUE(engine->Open(L"\\Maps\\Town\\Town.lvl", 0));

    constexpr int32_t kWidth = 800;
    constexpr int32_t kHeight = 480;
    constexpr float kResolution = 450.0f;
    const IntRect b = network.Bounds();
    TestScreen screen(kWidth, kHeight, {(b.left + b.right) / 2, (b.bottom + b.top) / 2},
                      static_cast<float>(b.right - b.left) / (kWidth - 40));
    BitmapRenderer renderer(screen.Screen(), &screen.View(), kResolution);
    six::RefCntPtr<StandInMapLayer> layer(
        new StandInMapLayer(&renderer, &screen.View(), screen.Screen(), kResolution, IntRect{0, kHeight, kWidth, 0}));
    layer->Options().labels = true;
    ASSERT_TRUE(engine->Draw(six::IntfPtr<MapLayer>(layer), kResolution, nullptr));

    // The frame offers the town's unnamed ramps too.
    const auto& offered = layer->Labels();
    EXPECT_TRUE(std::any_of(offered.begin(), offered.end(),
                            [](const StandInMapLayer::Label& label) { return label.label == NameFile::kNoName; }));

    std::set<std::wstring> names;
    for (const mapgen::Street& street : network.streets) {
        names.insert(plat::CodePageToWide(street.name));
        for (const std::string& number : street.roadNumbers)
            names.insert(plat::CodePageToWide(number));
    }
    for (const mapgen::Poi& poi : network.pois)
        names.insert(plat::CodePageToWide(poi.name));
    const std::vector<std::wstring> placed = PlacedTexts(*layer);
    EXPECT_FALSE(placed.empty());
    for (const std::wstring& text : placed) {
        // Neither empty nor a number the town does not have.
        EXPECT_TRUE(names.count(text) == 1) << "\"" << plat::WideToCodePage(text) << "\"";
    }
    layer.Reset();
    engine.Reset();
}

// Hundredths of a pixel from p to the segment a-b.
double SegmentDistance(const IntPoint& p, const IntPoint& a, const IntPoint& b)
{
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double length = dx * dx + dy * dy;
    double t = length > 0.0 ? ((double(p.x) - a.x) * dx + (double(p.y) - a.y) * dy) / length : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y);
}

// Draws a route line (the map view's route style) over every street segment once the roads
// are drawn, as the map view's route listener does.
class RouteOverStreets : public MapDrawListener {
public:
    RouteOverStreets(MapDrawingEngine& engine, const mapgen::RoadNetwork& network) : engine_(engine), network_(network)
    {}
    uint32_t OnBegin(MapLayer*) override { return kBeginWantClasses; }
    uint32_t OnClass(MapLayer*, uint32_t classKey, int32_t&) override
    {
        return classKey == kClassKeyRoads ? kClassWantEnd : 0;
    }
    void OnClassEnd(MapLayer*, uint32_t classKey) override
    {
        if (classKey != kClassKeyRoads)
            return;
        for (const mapgen::Road& road : network_.roads) {
            if (road.type != mapgen::kTypeStreet)
                continue;
            std::vector<GeoPoint> line;
            for (const IntPoint& p : road.points)
                line.push_back(MicroDegreesToDegrees(p));
            drawn += engine_.DrawPolyline(line, kRouteLineStyle) ? 1 : 0;
        }
    }

    static constexpr int32_t kRouteLineStyle = 1900;
    int drawn = 0;

private:
    MapDrawingEngine& engine_;
    const mapgen::RoadNetwork& network_;
};

// The demo root's town with a route line over its streets, drawn at the map screen's scales:
// every street label lies on the street it names. A label's centre is in the middle of the
// segment it was placed along (a line text half its height beside it), far nearer to that
// segment than to any other road.
TEST_F(TownLabelsTest, EveryStreetLabelNamesTheStreetUnderIt)
{
    mapgen::RoadNetwork network = mapgen::MakeTown(7, 240);
    mapgen::AddStreetPois(network, 12);
    mapgen::MapFileOptions options;
    options.overviewMap = true;
    options.generalisedLevels = true;
    mapgen::MapFiles files;
    ASSERT_TRUE(mapgen::BuildMapFiles(network, options, files));
    ASSERT_TRUE(mapgen::WriteMapFolder(files, root_ / "Maps" / "Town"));
    six::RefCntPtr<MapDrawingEngine> engine = CreateMapDataReader(MapFileCache::Create(4096));
    ASSERT_TRUE(engine->Open(L"\\Maps\\Town\\Town.lvl", 0));

    std::set<std::wstring> streetNames;
    for (const mapgen::Street& street : network.streets)
        streetNames.insert(plat::CodePageToWide(street.name));
    const IntRect b = network.Bounds();
    const IntPoint middle{(b.left + b.right) / 2, (b.bottom + b.top) / 2};
    struct View {
        int32_t width, height;
        IntPoint centre;
        float scale; // map units per pixel
    };
    const View views[] = {
        {480, 272, {b.left + 3000, middle.y}, 20.0f}, // the small screen's map, a few blocks
        {800, 480, middle, 20.0f},
        {800, 480, middle, static_cast<float>(b.right - b.left) / 760}, // the whole town
    };
    size_t checked = 0;
    RouteOverStreets route(*engine, network);
    for (const View& v : views) {
        TestScreen screen(v.width, v.height, v.centre, v.scale);
        BitmapRenderer renderer(screen.Screen(), &screen.View(), v.scale);
        six::RefCntPtr<StandInMapLayer> layer(
            new StandInMapLayer(&renderer, &screen.View(), screen.Screen(), v.scale, IntRect{0, v.height, v.width, 0}));
        layer->Options().labels = true;
        ASSERT_TRUE(engine->Draw(six::IntfPtr<MapLayer>(layer), v.scale, &route));
        for (const MapLabel& label : layer->Context()->Labels().Labels()) {
            if (streetNames.count(label.text) == 0)
                continue; // a place or a point of interest
            double nearest = std::numeric_limits<double>::max();
            const mapgen::Road* under = nullptr;
            for (const mapgen::Road& road : network.roads) {
                for (size_t i = 1; i < road.points.size(); ++i) {
                    const double d = SegmentDistance(label.centre, screen.View().WorldToScreen(road.points[i - 1]),
                                                     screen.View().WorldToScreen(road.points[i]));
                    if (d < nearest) {
                        nearest = d;
                        under = &road;
                    }
                }
            }
            ASSERT_NE(under, nullptr);
            const std::string named = plat::WideToCodePage(label.text);
            const std::string street = under->street >= 0 ? network.streets[size_t(under->street)].name : "(no name)";
            EXPECT_EQ(named, street) << "label at pixel " << label.centre.x / 100 << "," << label.centre.y / 100
                                     << " of the " << v.width << "x" << v.height << " view at " << v.scale;
            ++checked;
        }
        layer.Reset();
    }
    EXPECT_GT(checked, 10u);
    EXPECT_GT(route.drawn, 0);
    engine.Reset();
}

} // namespace
