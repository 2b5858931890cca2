#include "mapstyle/landmarks/landmark_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "base/tests/file_test_root.h"
#include "extcomp/ergl/comps/erimg/code/erimg.h"
#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"
#include "extcomp/ergl/comps/ergl/code/ergl_texture.h"
#include "mapstyle/landmarks/landmark_record.h"
#include "mapstyle/landmarks/landmark_texture.h"
#include "mapstyle/testsupport/tilted_view_renderer.h"
#include "mapstyle/tests/painter_fixture.h"
#include "tools/lmkwriter/lmk_writer.h"

namespace {

constexpr int32_t kOne = 0x10000;

LandmarkPolygon Polygon(std::vector<eRGL_Vec3> positions, uint16_t id = 0)
{
    LandmarkPolygon p;
    p.id = id;
    p.positions = std::move(positions);
    p.ComputePlane();
    return p;
}

class LandmarkObjectTest : public FileTestRoot {
protected:
    void SetUp() override
    {
        FileTestRoot::SetUp();
        eRImg_Init(); // the program fills the decoder table at start
    }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        WriteHost(name, std::string(bytes.begin(), bytes.end()));
    }
    static std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }
};

TEST(LandmarkPlaneTest, SideOfAPointAroundThePlane)
{
    const LandmarkPlane ground{{0, 0, kOne}, 0};
    const struct {
        int32_t z;
        int32_t distance;
    } cases[] = {{0, 6}, {6, 6}, {-6, -6}, {7, 7}, {-7, -7}};
    for (const auto& c : cases)
        EXPECT_EQ(LandmarkPlaneDistance(ground, {0, 0, c.z}), c.distance) << c.z;

    // Classification of a triangle lifted by one vertex's height.
    const struct {
        int32_t z;
        int32_t side;
    } lifted[] = {{6, 0}, {-6, 0}, {7, 1}, {-7, -1}};
    for (const auto& c : lifted) {
        LandmarkPolygon t = Polygon({{0, 0, c.z}, {kOne, 0, c.z}, {0, kOne, c.z}});
        std::unique_ptr<LandmarkPolygon> front, back;
        EXPECT_EQ(SplitLandmarkPolygon(t, ground, front, back), c.side) << c.z;
        EXPECT_FALSE(front);
    }
}

TEST(LandmarkShadeTest, TwoLightsWithinTheirLimits)
{
    eRGL_Vec3 l1{};
    eRGL_VecNormalize({-5 * kOne, 0, 50 * kOne}, l1, 0);
    const struct {
        const char* what;
        eRGL_Vec3 normal;
        int32_t intensity;
    } cases[] = {
        {"facing L1", l1, 203}, {"across both", {0, kOne, 0}, 152}, // (0.3 + 0.3) x 255 with 0.3 as 19660 in 16.16
    };
    for (const auto& c : cases)
        EXPECT_EQ(LandmarkShade(c.normal), c.intensity) << c.what;
    for (int32_t angle = 0; angle < 360; angle += 15) {
        const double a = angle * 3.14159265358979 / 180;
        const int32_t k =
            LandmarkShade({static_cast<int32_t>(std::cos(a) * kOne), 0, static_cast<int32_t>(std::sin(a) * kOne)});
        EXPECT_GE(k, 76) << angle;
        EXPECT_LE(k, 203) << angle;
    }
}

TEST(LandmarkBspTest, CrossingQuadrilateralsAreSplit)
{
    LandmarkPolygonList list;
    // A wall in the plane x = 0 and a floor at z = 0 that it crosses.
    list.push_back(std::make_unique<LandmarkPolygon>(
        Polygon({{0, -kOne, -kOne}, {0, kOne, -kOne}, {0, kOne, kOne}, {0, -kOne, kOne}}, 0)));
    list.push_back(std::make_unique<LandmarkPolygon>(
        Polygon({{-kOne, -kOne, 0}, {kOne, -kOne, 0}, {kOne, kOne, 0}, {-kOne, kOne, 0}}, 1)));
    std::unique_ptr<LandmarkBspNode> root;
    InsertLandmarkPolygons(root, list);
    ASSERT_TRUE(root);
    ASSERT_EQ(root->polygons.size(), 1u);
    EXPECT_EQ(root->polygons.front()->id, 0);
    ASSERT_TRUE(root->front && root->back);
    EXPECT_EQ(root->front->polygons.front()->id, 1);
    EXPECT_EQ(root->back->polygons.front()->id, 1);
    EXPECT_EQ(root->front->polygons.front()->positions.size(), 4u);
}

// A part beyond the vertex limit is not made: the polygon stays whole instead of overflowing.
TEST(LandmarkBspTest, SplitNeverMakesPartsBeyondTheVertexLimit)
{
    std::vector<eRGL_Vec3> ring;
    for (int i = 0; i < 64; ++i) {
        const double a = 2 * 3.14159265358979 * i / 64;
        ring.push_back(
            {static_cast<int32_t>(std::cos(a) * 10 * kOne), static_cast<int32_t>(std::sin(a) * 10 * kOne), 0});
    }
    LandmarkPolygon polygon = Polygon(ring);
    // Cuts off the vertex at (10, 0): the other side would get 63 + 2 vertices.
    const LandmarkPlane cut{{kOne, 0, 0}, -(10 * kOne - 600)};
    std::unique_ptr<LandmarkPolygon> front, back;
    EXPECT_EQ(SplitLandmarkPolygon(polygon, cut, front, back), 1);
    EXPECT_FALSE(front);
    EXPECT_FALSE(back);
}

size_t Depth(const LandmarkBspNode* node)
{
    return node ? 1 + std::max(Depth(node->back.get()), Depth(node->front.get())) : 0;
}

// A stair of parallel faces makes a chain: the tree stops growing at its depth limit and keeps
// every face.
TEST_F(LandmarkObjectTest, DeepTreesAreBoundedAndLoseNoFace)
{
    lmk::Model stair;
    for (int i = 0; i < 400; ++i) {
        const float z = static_cast<float>(i);
        stair.primitives.push_back({0, 0, {{0, 0, z}, {1, 0, z}, {1, 1, z}, {0, 1, z}}});
    }
    Write("Lmk/stair.lmk", lmk::WriteLmk(stair));
    LandmarkObject object;
    ASSERT_TRUE(object.Load(nullptr, L"\\Lmk\\stair.lmk", kOne, 1));
    EXPECT_EQ(object.CountPolygons(), 400u);
    EXPECT_LE(Depth(object.GetRoot()), static_cast<size_t>(kMaxLandmarkBspDepth) + 1);
}

TEST_F(LandmarkObjectTest, OneTriangleGivesOneNode)
{
    lmk::Model m;
    m.primitives.push_back({0, 0, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}});
    m.primitives.push_back({0, 0, {{0, 0, 0}, {1, 0, 0}}}); // no face: left out
    Write("Lmk/tri.lmk", lmk::WriteLmk(m));
    LandmarkObject object;
    ASSERT_TRUE(object.Load(nullptr, L"\\Lmk\\tri.lmk", kOne, 1));
    ASSERT_TRUE(object.GetRoot());
    EXPECT_EQ(object.CountPolygons(), 1u);
    EXPECT_FALSE(object.GetRoot()->front || object.GetRoot()->back);

    LandmarkObject empty;
    Write("Lmk/bad.lmk", {'F', 'K', 'M', 'L', 0, 0, 0, 100, 0, 0});
    EXPECT_FALSE(empty.Load(nullptr, L"\\Lmk\\bad.lmk", kOne, 1));
    EXPECT_FALSE(empty.GetRoot());
}

TEST(LandmarkTextureSizeTest, NextPowerOfTwo)
{
    const std::pair<uint32_t, uint32_t> cases[] = {{1, 1}, {2, 2}, {3, 4}, {50, 64}, {64, 64}, {100, 128}, {129, 256}};
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(NextPowerOfTwo(value), expected) << value;
}

TEST_F(LandmarkObjectTest, TexturesAreLoadedBesideTheModelInPowerOfTwoSizes)
{
    TestScreen screen(64, 64, {0, 0}, 1.0f);
    auto picture = [](uint32_t w, uint32_t h) { return lmk::WriteBmp24(w, h, std::vector<uint32_t>(w * h, 0xFF0000)); };
    Write("Maps/Lmk/a.bmp", picture(64, 32));
    Write("Maps/Lmk/b.bmp", picture(100, 50));
    Write("Maps/Lmk/c.bmp", picture(1, 1));
    Write("Maps/Lmk/roof.bmp", picture(8, 8));
    lmk::Model m = lmk::MakeBox(1, 1, 1);
    m.textures = {
        {0x11, "textures\\a.bmp", 1, 2}, // only the part after the last separator counts
        {0x22, "other/b.bmp", 3, 4},
        {0x33, "c.bmp", 5, 6},        // a bare name is looked for beside the model
        {0x44, "", 7, 8},             // no picture: colour and values kept
        {0x55, "missing.bmp", 9, 10}, // not found: an empty entry
        {0x66, "x/roof.bmp", 0, 0},
    };
    Write("Maps/Lmk/box.lmk", lmk::WriteLmk(m));
    LandmarkObject object;
    ASSERT_TRUE(object.Load(screen.Screen(), L"\\Maps\\Lmk\\box.lmk", kOne, 0));
    const LandmarkTextureTable* table = object.GetTextures();
    ASSERT_TRUE(table);
    ASSERT_EQ(table->GetCount(), 6);
    const struct {
        uint32_t width, height, colour, render1;
    } expected[] = {{64, 32, 0x11, 1}, {128, 64, 0x22, 3}, {1, 1, 0x33, 5},
                    {0, 0, 0x44, 7},   {0, 0, 0, 0},       {8, 8, 0x66, 0}};
    for (uint32_t i = 0; i < 6; ++i) {
        const LandmarkTextureEntry* e = table->Get(i);
        EXPECT_EQ(e->colour, expected[i].colour) << i;
        EXPECT_EQ(e->render1, expected[i].render1) << i;
        if (expected[i].width == 0) {
            EXPECT_EQ(e->texture, nullptr) << i;
            continue;
        }
        ASSERT_NE(e->texture, nullptr) << i;
        EXPECT_EQ(e->texture->GetBitmap(0)->width, expected[i].width) << i;
        EXPECT_EQ(e->texture->GetBitmap(0)->height, expected[i].height) << i;
    }
    EXPECT_EQ(table->Get(6), nullptr);

    // A model path without a folder gives no texture step.
    Write("box.lmk", lmk::WriteLmk(m));
    LandmarkObject bare;
    EXPECT_FALSE(bare.Load(screen.Screen(), L"box.lmk", kOne, 0));
}

// A tower seen straight ahead: only its near wall faces the eye. The test projects that wall
// itself (the target's default 90 degree projection: x by half the width over the depth, y by
// half the height) and computes its two-light shade of the grey default colour.
class LandmarkDrawingTest : public LandmarkObjectTest {
protected:
    static constexpr int32_t kWidth = 80;
    static constexpr int32_t kHeight = 60;

    struct Box {
        int32_t left, top, right, bottom;
    };
    // The tower of 10 x 10 x 30 with its foot 10 pixels below the centre: eye distance 40 (the
    // focal length), near wall 5 closer.
    static Box NearWall()
    {
        const double z = 40.0 - 5.0;
        const double halfW = kWidth / 2.0, halfH = kHeight / 2.0;
        return {static_cast<int32_t>(std::lround(halfW - 5 * halfW / z)),
                static_cast<int32_t>(std::lround(halfH + (10 - 30) * halfH / z)),
                static_cast<int32_t>(std::lround(halfW + 5 * halfW / z)),
                static_cast<int32_t>(std::lround(halfH + 10 * halfH / z))};
    }

    void Draw(TestScreen& screen, int32_t mode, const std::string& lmkName)
    {
        TiltedViewRenderer view(screen.Screen(), &screen.View(), 1.0f, 0);
        LandmarkRecord record(false);
        record.modelPath = L"\\Lmk\\" + Wide(lmkName);
        record.position = {0, -10}; // 10 pixels below the centre at scale 1
        ASSERT_TRUE(record.Prepare(view, mode));
        EXPECT_FALSE(record.Draw(view, mode)); // a drawn model answers false
    }

    // Pixels inside the box shrunk by one are drawn, pixels outside it grown by one are not.
    static void ExpectOnlyInside(TestScreen& screen, const Box& box, const std::function<void(uint16_t)>& inside)
    {
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x) {
                if (x > box.left && x < box.right && y > box.top && y < box.bottom) {
                    inside(screen.At(x, y));
                } else if (x < box.left - 1 || x > box.right + 1 || y < box.top - 1 || y > box.bottom + 1) {
                    ASSERT_EQ(screen.At(x, y), 0) << x << "," << y;
                }
            }
    }
};

// Flat drawing: mode 1, and mode 0 when neither of the first two textures has a picture (the
// polygons' own colours are shaded then).
TEST_F(LandmarkDrawingTest, FlatTowerMatchesItsProjectedNearWall)
{
    const struct {
        const char* what;
        int32_t mode;
        std::vector<lmk::Texture> textures;
        uint32_t base; // RGB565; 0: the default grey
    } cases[] = {
        {"mode 1", 1, {}, 0},
        {"mode 1 loads no textures: grey", 1, {{0xF800, "", 0, 0}}, 0},
        {"mode 0 without pictures", 0, {{0xF800, "", 0, 0}, {0x07E0, "", 0, 0}}, 0xF800},
    };
    for (const auto& c : cases) {
        TestScreen screen(kWidth, kHeight, {0, 0}, 1.0f);
        lmk::Model tower = lmk::MakeBox(10, 10, 30);
        tower.textures = c.textures;
        tower.withTextureTable = !c.textures.empty();
        Write("Lmk/tower.lmk", lmk::WriteLmk(tower));
        Draw(screen, c.mode, "tower.lmk");
        // The wall's normal is across both lights' planes: 0.3 + 0.3 of full intensity.
        const uint32_t base = c.base ? c.base : screen.Screen()->ColorFromRGB(0x777777);
        const uint32_t k = 152;
        const auto shade = static_cast<uint16_t>(((((base >> 11) & 31) * k) >> 8) << 11 |
                                                 ((((base >> 5) & 63) * k) >> 8) << 5 | (((base & 31) * k) >> 8));
        size_t drawn = 0;
        ExpectOnlyInside(screen, NearWall(), [&](uint16_t pixel) {
            EXPECT_EQ(pixel, shade) << c.what;
            ++drawn;
        });
        EXPECT_GT(drawn, 200u) << c.what;
    }
}

TEST_F(LandmarkDrawingTest, TexturedTowerShowsItsPictureOnTheNearWall)
{
    eRImg_Init();
    TestScreen screen(kWidth, kHeight, {0, 0}, 1.0f);
    // Red above, blue below: the wall's top edge has v = 0, its foot v = 1.
    std::vector<uint32_t> pixels(16 * 16, 0xFF0000);
    std::fill(pixels.begin() + 8 * 16, pixels.end(), 0x0000FF);
    Write("Lmk/wall.bmp", lmk::WriteBmp24(16, 16, pixels));
    lmk::Model tower = lmk::MakeBox(10, 10, 30);
    tower.textures = {{0x07E0, "wall.bmp", 0, 0}, {0x07E0, "", 0, 0}};
    Write("Lmk/tower.lmk", lmk::WriteLmk(tower));
    Draw(screen, 0, "tower.lmk");
    const uint16_t red = static_cast<uint16_t>(screen.Screen()->ColorFromRGB(0xFF0000));
    const uint16_t blue = static_cast<uint16_t>(screen.Screen()->ColorFromRGB(0x0000FF));
    const Box wall = NearWall();
    const int32_t middle = (wall.top + wall.bottom) / 2;
    ExpectOnlyInside(screen, wall, [](uint16_t pixel) { EXPECT_NE(pixel, 0); });
    EXPECT_EQ(screen.At(kWidth / 2, wall.top + 3), red);
    EXPECT_EQ(screen.At(kWidth / 2, wall.bottom - 3), blue);
    EXPECT_EQ(screen.At(kWidth / 2, middle - 3), red);
    EXPECT_EQ(screen.At(kWidth / 2, middle + 3), blue);
}

TEST_F(LandmarkDrawingTest, EyeBehindTheOnlyFaceDrawsNothing)
{
    TestScreen screen(kWidth, kHeight, {0, 0}, 1.0f);
    lmk::Model wall = lmk::MakeBox(10, 10, 30);
    wall.primitives = {wall.primitives[0]}; // the far wall, facing away from the eye
    Write("Lmk/wall.lmk", lmk::WriteLmk(wall));
    Draw(screen, 1, "wall.lmk");
    ExpectOnlyInside(screen, {kWidth, kHeight, -1, -1}, [](uint16_t) {});
}

} // namespace
