/*
 * Checks the drawing and loading of overview maps without a screen. Each test builds a small file
 * in memory, sometimes damages single bytes, writes it under the test root and opens it through a
 * map file cache made anew for that test. Drawing then goes to a renderer that only records its
 * fills, so colours, their order and some corner points can be compared. Most tests start from the
 * same nine-cell grid, whose numbers the expected values are worked out from.
 */
#include "mapstyle/overview_map.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/tests/file_test_root.h"
#include "mapstyle/testsupport/flat_view_transform.h"
#include "mapstyle/bitmap_renderer.h"
#include "tools/ovmwriter/ovm_writer.h"

namespace {

using ovmwriter::Node;
using ovmwriter::OverviewFile;

// Records fills instead of drawing them.
class FillRecorder : public BitmapRenderer {
public:
    explicit FillRecorder(MapViewTransform* view) : BitmapRenderer(nullptr, view, 1.0f) {}
    struct Fill {
        uint32_t colour;
        std::vector<IntPoint> points;
        uint32_t flags;
        // True for fills given in screen points, false for those in map points. The tests tell the
        // background from the cells by this.
        bool screen;
    };
    bool SetFillColour(uint32_t colour) override
    {
        // Kept until the next call, because the fill calls carry no colour of their own; each
        // recorded fill takes the colour set last.
        colour_ = colour;
        return true;
    }
    bool FillPolygon(const IntPoint* p, int32_t n, uint32_t flags) override
    {
        // The points are copied, so the record does not depend on the caller's buffer after the
        // call.
        fills.push_back({colour_, {p, p + n}, flags, true});
        return true;
    }
    bool FillMapPolygon(const IntPoint* p, int32_t n, uint32_t flags) override
    {
        fills.push_back({colour_, {p, p + n}, flags, false});
        return true;
    }
    int32_t GetHorizonY() override { return horizon; }
    bool IsPerspective() override { return perspective; }
    // Colours of the map polygons in drawing order. Screen fills are left out, so the background
    // never counts here.
    std::vector<uint32_t> MapColours() const
    {
        std::vector<uint32_t> out;
        for (const Fill& f : fills)
            if (!f.screen)
                out.push_back(f.colour);
        return out;
    }

    std::vector<Fill> fills;
    // Both must be set before Draw, which asks for them through the overrides above.
    bool perspective = false;
    int32_t horizon = 0;

private:
    uint32_t colour_ = 0;
};

// A square of side 10 with (x, y) as its first vertex, so a test can recognise a recorded polygon
// by points[0].
Node Square(int32_t x, int32_t y, int16_t colour, std::vector<Node> children = {})
{
    Node n;
    n.vertices = {{x, y}, {x + 10, y}, {x + 10, y + 10}, {x, y + 10}};
    n.colorIndex = colour;
    n.children = std::move(children);
    return n;
}

// 0..1000 square, cells of 500: 3 x 3 cells, each a square of colour 1 + cell index % 3.
OverviewFile Grid()
{
    // A span of 1000 over cells of 500 gives three columns, not two, since the coordinate 1000
    // itself falls in column 2. Cell 7, for example, is column 1 of row 2: its square starts at
    // (500, 1000) and has colour 2, 0x00FF00. Colour 0 is used by no cell, only by the background.
    OverviewFile f;
    f.xMax = 1000;
    f.yMax = 1000;
    f.cellWidth = 500;
    f.cellHeight = 500;
    f.colours = {0x102030, 0x0000FF, 0x00FF00, 0xFF0000};
    for (int16_t i = 0; i < 9; ++i)
        f.cells.push_back(Square((i % 3) * 500, (i / 3) * 500, static_cast<int16_t>(1 + i % 3)));
    return f;
}

std::string Text(const ovmwriter::Bytes& b)
{
    return std::string(b.begin(), b.end());
}

// Overwrites four bytes in place, lowest byte first, so 0x22112001 becomes 01 20 11 22. The file
// keeps its length and every other offset stays valid; at + 3 must lie within b.
void PutWord(ovmwriter::Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

class OverviewMapTest : public FileTestRoot {
protected:
    void SetUp() override
    {
        FileTestRoot::SetUp();
        cache_ = MapFileCache::Create(256);
    }
    void TearDown() override
    {
        cache_.Reset();
        FileTestRoot::TearDown();
    }
    // Writes the file first and then opens it, turning a name such as Maps/ovm0.ovl into
    // \Maps\ovm0.ovl. A refused file gives a null pointer, which is what the damage tests look
    // for.
    OverviewMapPtr OpenFile(const ovmwriter::Bytes& bytes, const std::string& name = "Maps/ovm0.ovl")
    {
        WriteHost(name, Text(bytes));
        OverviewMapPtr map(new OverviewMap(cache_));
        std::wstring path = L"\\" + std::wstring(name.begin(), name.end());
        for (wchar_t& c : path)
            if (c == L'/')
                c = L'\\';
        if (!map->Open(path, false))
            return {};
        return map;
    }
    MapFileCachePtr cache_;
    // Shows the whole grid: 200 x 200 pixels of 10 units around the middle.
    FlatViewTransform wholeView_{{500, 500}, 10.0f, 200, 200};
};

TEST_F(OverviewMapTest, DrawsBackgroundThenTheCellsInView)
{
    OverviewMapPtr map = OpenFile(ovmwriter::BuildOverviewFile(Grid()));
    ASSERT_TRUE(map);
    FillRecorder renderer(&wholeView_);
    map->Draw(renderer, {0, 200, 200, 0}, &wholeView_, false);
    ASSERT_FALSE(renderer.fills.empty());
    const auto& background = renderer.fills.front();
    EXPECT_TRUE(background.screen);
    EXPECT_EQ(background.colour, 0x102030u);
    EXPECT_EQ(background.flags, 3u);
    ASSERT_EQ(background.points.size(), 4u);
    EXPECT_EQ(background.points[0].x, 0);
    // Screen points are in hundredths of a pixel: 200 pixels give 20000.
    EXPECT_EQ(background.points[2].x, 20000);
    EXPECT_EQ(background.points[2].y, 20000);
    // Rows from the north down, columns west to east.
    EXPECT_EQ(renderer.MapColours(), (std::vector<uint32_t>{0x0000FF, 0x00FF00, 0xFF0000, 0x0000FF, 0x00FF00, 0xFF0000,
                                                            0x0000FF, 0x00FF00, 0xFF0000}));
    // Every row has the same three colours, so only the position proves the row order. fills[0] is
    // the background; fills[1] is cell 6, the western cell of the northern row.
    EXPECT_EQ(renderer.fills[1].points[0].x, 0);
    EXPECT_EQ(renderer.fills[1].points[0].y, 1000);

    // A view of the south-west corner visits that cell only; night picks the darkened table.
    FlatViewTransform corner({100, 100}, 1.0f, 100, 100);
    FillRecorder small(&corner);
    map->Draw(small, {0, 0, 100, 100}, &corner, true);
    EXPECT_EQ(small.fills.front().colour, OverviewMap::Darken(0x102030));
    // The view spans 50 to 150, yet the square at 0 to 10 is filled: what is drawn is chosen by
    // cell, not by polygon.
    EXPECT_EQ(small.MapColours(), (std::vector<uint32_t>{OverviewMap::Darken(0x0000FF)}));

    // Away from the bounds only the background is filled.
    FlatViewTransform away({50000, 50000}, 1.0f, 100, 100);
    FillRecorder none(&away);
    map->Draw(none, {0, 0, 100, 100}, &away, false);
    EXPECT_EQ(none.fills.size(), 1u);
}

TEST_F(OverviewMapTest, PerspectiveBackgroundStartsAtTheHorizon)
{
    OverviewMapPtr map = OpenFile(ovmwriter::BuildOverviewFile(Grid()));
    ASSERT_TRUE(map);
    FillRecorder renderer(&wholeView_);
    renderer.perspective = true;
    renderer.horizon = 40;
    map->Draw(renderer, {0, 200, 200, 0}, &wholeView_, false);
    EXPECT_EQ(renderer.fills.front().points[0].y, 4000);
}

TEST_F(OverviewMapTest, NodesOfOneVertexOrForeignColourDrawNothingButTheirChildren)
{
    OverviewFile f = Grid();
    Node single;
    single.vertices = {{5, 5}};
    single.colorIndex = 1;
    // Colour 99 lies outside the table of four, so that square is skipped, but its child of colour
    // 2 is still drawn. The sibling of colour 3 follows, which makes the order depth first.
    single.children = {Square(20, 20, 99, {Square(40, 40, 2)}), Square(60, 60, 3)};
    f.cells[0] = single;
    OverviewMapPtr map = OpenFile(ovmwriter::BuildOverviewFile(f));
    ASSERT_TRUE(map);
    FlatViewTransform corner({100, 100}, 1.0f, 100, 100);
    FillRecorder renderer(&corner);
    map->Draw(renderer, {0, 0, 100, 100}, &corner, false);
    EXPECT_EQ(renderer.MapColours(), (std::vector<uint32_t>{0x00FF00, 0xFF0000}));
    EXPECT_EQ(renderer.fills.back().points[0].x, 60);
}

TEST_F(OverviewMapTest, DarkensAndTakesColoursFromColorsIni)
{
    EXPECT_EQ(OverviewMap::Darken(0xFFFFFF), 0x7F7F7Fu);
    // Each channel is halved and rounded down, so 0x01 becomes 0. The top byte is dropped, as the
    // next value shows.
    EXPECT_EQ(OverviewMap::Darken(0x010101), 0u);
    EXPECT_EQ(OverviewMap::Darken(0xFF808080), 0x404040u);

    // Must match the colours in Grid(), as the expected tables are built from it.
    const std::vector<uint32_t> file = {0x102030, 0x0000FF, 0x00FF00, 0xFF0000};
    std::vector<uint32_t> darkened;
    for (uint32_t c : file)
        darkened.push_back(OverviewMap::Darken(c));
    struct Case {
        const char* name;
        std::vector<uint32_t> day, night;
        std::vector<uint32_t> wantDay, wantNight;
    };
    // The ini values replace colours by index, and the rest stay as they were. Night starts from
    // the darkened file colours, not from the replaced day ones: in the second case day 0 becomes
    // 0x111111 while night 0 is still Darken(0x102030). In the last case the fifth day value has
    // no place in a table of four.
    const Case cases[] = {
        {"no file", {}, {}, file, darkened},
        {"day 0 and 1", {0x111111, 0x222222}, {}, {0x111111, 0x222222, 0x00FF00, 0xFF0000}, darkened},
        {"night only is ignored", {}, {0x333333}, file, darkened},
        {"both, extra keys unread", {1, 2, 3, 4, 5}, {7}, {1, 2, 3, 4}, {7, darkened[1], darkened[2], darkened[3]}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case keeps one case's Colors.ini from being found by the next. The ini
        // has to be there before the map is opened.
        const std::string folder = "Maps/c" + std::to_string(n++) + "/";
        if (!c.day.empty() || !c.night.empty())
            WriteHost(folder + "Colors.ini", Text(ovmwriter::ColorsIni(c.day, c.night)));
        OverviewMapPtr map = OpenFile(ovmwriter::BuildOverviewFile(Grid()), folder + "ovm.ovl");
        ASSERT_TRUE(map);
        EXPECT_EQ(map->GetDayColors(), c.wantDay);
        EXPECT_EQ(map->GetNightColors(), c.wantNight);
    }
}

TEST_F(OverviewMapTest, DamagedHeadersAreRefused)
{
    struct Case {
        const char* name;
        size_t word;
        uint32_t value;
    };
    // Words: 0 magic, 5 cell width, 6 cell height, 7 max vertices, 8 cell count, 18 colour count.
    const Case cases[] = {
        {"magic", 0, 0x22112001},
        {"cell width 0", 5, 0},
        {"negative cell height", 6, 0xFFFFFFFF},
        {"negative max vertices", 7, 0x80000000},
        {"max vertices beyond file", 7, 0x7FFFFFFF},
        {"cell count off the grid", 8, 8},
        {"negative cell count", 8, 0xFFFFFFF7},
        {"no colours", 18, 0},
        {"colour count beyond file", 18, 0x7FFFFFFF},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ovmwriter::Bytes bytes = ovmwriter::BuildOverviewFile(Grid());
        PutWord(bytes, ovmwriter::HeaderWord(c.word), c.value);
        EXPECT_FALSE(OpenFile(bytes, "Maps/bad" + std::to_string(n++) + ".ovl"));
    }
    EXPECT_FALSE(OpenFile({}, "Maps/empty.ovl"));
    // Opened directly, because OpenFile would create the file first.
    OverviewMapPtr missing(new OverviewMap(cache_));
    EXPECT_FALSE(missing->Open(L"\\Maps\\none.ovl", false));
}

TEST_F(OverviewMapTest, DamagedCellsStopAloneWithinTheFile)
{
    OverviewFile f = Grid();
    // A chain of nested nodes far deeper than any real file.
    Node deep = Square(0, 0, 1);
    // Gives 201 levels with the innermost square. This must stay above kMaxNodeDepth, or the count
    // expected below no longer holds.
    for (int i = 0; i < 200; ++i)
        deep = Square(0, 0, 1, {deep});
    f.cells[0] = deep;
    ovmwriter::Bytes bytes = ovmwriter::BuildOverviewFile(f);
    // The cell offsets start at header word 9, so the nine cells take words 9 to 17.
    PutWord(bytes, ovmwriter::HeaderWord(9 + 1), 0x7FFFFFF8); // cell 1 points past the file
    // Cell 2 claims more vertices than the largest polygon.
    uint32_t cell2 = 0;
    // The offset counts from the start of the file, so it can index bytes directly. It is read in
    // the machine's byte order, which has to be little-endian to match the file.
    std::memcpy(&cell2, &bytes[ovmwriter::HeaderWord(9 + 2)], 4);
    bytes[cell2] = 0x40;
    OverviewMapPtr map = OpenFile(bytes);
    ASSERT_TRUE(map);
    FillRecorder renderer(&wholeView_);
    map->Draw(renderer, {0, 200, 200, 0}, &wholeView_, false);
    const std::vector<uint32_t> colours = renderer.MapColours();
    // The six cells of the upper rows are whole; the deep chain draws down to its limit.
    EXPECT_EQ(colours.size(), 6u + OverviewMap::kMaxNodeDepth + 1u);
}

TEST_F(OverviewMapTest, CancelStopsEveryTenthPolygon)
{
    OverviewMapPtr map = OpenFile(ovmwriter::BuildOverviewFile(Grid()));
    ASSERT_TRUE(map);
    FillRecorder renderer(&wholeView_);
    int asked = 0;
    map->Draw(renderer, {0, 200, 200, 0}, &wholeView_, false, [&] {
        ++asked;
        return true;
    });
    // Nine polygons: the poll comes only at the tenth.
    EXPECT_EQ(renderer.MapColours().size(), 9u);
    // The same map has to be drawn again: its polygon count carries over from the first Draw, so
    // the first polygon here is the tenth. The recorder is reused too, so nine colours in total
    // means this pass added none.
    map->Draw(renderer, {0, 200, 200, 0}, &wholeView_, false, [&] {
        ++asked;
        return true;
    });
    // The tenth polygon is read, the poll says stop: nothing more is filled.
    EXPECT_EQ(renderer.MapColours().size(), 9u);
    EXPECT_EQ(asked, 2); // the poll, then the cell loop
}

TEST_F(OverviewMapTest, ListDrawsTheLargestResolutionBelowTheRequest)
{
    OverviewFile fine = Grid();
    // The background colour marks the file, so the first fill shows which of the two was drawn.
    fine.colours[0] = 0x000001;
    OverviewFile coarse = Grid();
    coarse.colours[0] = 0x000002;
    WriteHost("Maps/fine.ovl", Text(ovmwriter::BuildOverviewFile(fine)));
    WriteHost("Maps/coarse.ovl", Text(ovmwriter::BuildOverviewFile(coarse)));
    OverviewMapList list(cache_);
    EXPECT_TRUE(list.Add(L"\\Maps\\fine.ovl", 100, false));
    EXPECT_TRUE(list.Add(L"\\Maps\\coarse.ovl", 400, false));
    EXPECT_FALSE(list.Add(L"\\Maps\\none.ovl", 800, false));
    EXPECT_EQ(list.GetCount(), 2u);
    struct Case {
        float resolution;
        size_t drawn;
        uint32_t background;
    };
    // The resolution must be strictly above an entry's own: 100 draws nothing, 101 to 400 the
    // first entry, 401 the second. The result is 0 for none, otherwise the entry's place counted
    // from 1.
    for (const Case& c : {Case{50, 0, 0}, Case{100, 0, 0}, Case{101, 1, 1}, Case{400, 1, 1}, Case{401, 2, 2}}) {
        SCOPED_TRACE(c.resolution);
        FillRecorder renderer(&wholeView_);
        EXPECT_EQ(list.Draw(renderer, {0, 200, 200, 0}, c.resolution, &wholeView_, false), c.drawn);
        // With no entry below the request not even a background is filled.
        if (c.drawn != 0)
            EXPECT_EQ(renderer.fills.front().colour, c.background);
        else
            EXPECT_TRUE(renderer.fills.empty());
    }
}

} // namespace
