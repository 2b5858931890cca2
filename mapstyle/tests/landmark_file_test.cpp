/*
 * Writes landmark models to disk with the lmk writer, loads them back with LandmarkObkectLoader
 * and compares the result. Positions and texture coordinates arrive as 16.16 fixed point, where
 * 0x10000 is 1.0. Two results have to be read together: the return value tells whether the file
 * could be read, and hasPrimitives whether its header was accepted. Damaged files are made by
 * patching or cutting the bytes of a good one, so those tests depend on the exact record layout.
 */
#include "mapstyle/landmarks/landmark_loader.h"

#include <gtest/gtest.h>

#include <string>

#include "base/tests/file_test_root.h"
#include "tools/lmkwriter/lmk_writer.h"

namespace {

class LandmarkFileTest : public FileTestRoot {
protected:
    // Writes the bytes as \Lmk\<name> and reads them back.
    bool Load(const std::vector<uint8_t>& bytes, LandmarkModel& model, int32_t scale = 0x10000, int32_t mode = 0,
              const std::string& name = "t.lmk")
    {
        WriteHost("Lmk/" + name, std::string(bytes.begin(), bytes.end()));
        // The name is widened character by character, so it must be plain ASCII.
        return LandmarkObkectLoader(L"\\Lmk\\" + std::wstring(name.begin(), name.end()), &model, scale, mode);
    }

    // Despite its name the model also holds a four-vertex primitive without texture coordinates.
    // Its two textures, one unnamed and one named, cover both record forms.
    static lmk::Model Triangle()
    {
        lmk::Model m;
        m.primitives.push_back({7, 1, {{1.5f, 2, 3, 1.5f, 0.25f}, {-1, 0, 0, 0, 0}, {0, -0.00001f, 1, 1, 1}}});
        m.primitives.push_back({0, 0, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}});
        m.textures = {{0x1234, "", 5, 6}, {0xF800, "textures/roof.png", 0x11, 0x22}};
        return m;
    }
};

TEST_F(LandmarkFileTest, RoundTripKeepsPrimitivesVerticesAndTextures)
{
    LandmarkModel model;
    ASSERT_TRUE(Load(lmk::WriteLmk(Triangle()), model));
    ASSERT_TRUE(model.hasPrimitives);
    ASSERT_EQ(model.primitives.size(), 2u);
    const LandmarkModelPrimitive& p = model.primitives[0];
    EXPECT_EQ(p.kind, 7);
    EXPECT_EQ(p.textureIndex, 1);
    ASSERT_EQ(p.vertices.size(), 3u);
    // 1.5 * 65536 = 98304, and v is 0.25 * 65536 = 16384. The y of -0.00001 gives about -0.66,
    // which must become 0, not -1.
    EXPECT_EQ(p.vertices[0].x, 98304);
    EXPECT_EQ(p.vertices[0].y, 131072);
    EXPECT_EQ(p.vertices[0].u, 98304);
    EXPECT_EQ(p.vertices[0].v, 16384);
    EXPECT_EQ(p.vertices[1].x, -65536);
    EXPECT_EQ(p.vertices[2].y, 0) << "truncation toward zero";
    EXPECT_EQ(model.primitives[1].vertices.size(), 4u);
    ASSERT_EQ(model.textures.size(), 2u);
    EXPECT_FALSE(model.textures[0].hasName);
    EXPECT_EQ(model.textures[0].colour, 0x1234u);
    EXPECT_EQ(model.textures[0].render1, 5u);
    EXPECT_EQ(model.textures[0].render2, 6u);
    EXPECT_TRUE(model.textures[1].hasName);
    EXPECT_EQ(model.textures[1].name, "textures/roof.png");
    EXPECT_EQ(model.textures[1].render2, 0x22u);
}

TEST_F(LandmarkFileTest, ScaleAppliesToPositionsOnly)
{
    LandmarkModel model;
    ASSERT_TRUE(Load(lmk::WriteLmk(Triangle()), model, 32768));
    // A scale of 32768 is one half: 1.5 * 32768 = 49152, while u keeps its unscaled 98304.
    EXPECT_EQ(model.primitives[0].vertices[0].x, 49152);
    EXPECT_EQ(model.primitives[0].vertices[0].u, 98304);
}

TEST_F(LandmarkFileTest, TextureRecordSizes)
{
    lmk::Model m;
    const size_t empty = lmk::WriteLmk(m).size();
    m.textures = {{1, "", 0, 0}};
    // An unnamed record takes 14 bytes. A name adds its characters and a terminator: 14 + 8 + 1 =
    // 23 for "roof.png".
    EXPECT_EQ(lmk::WriteLmk(m).size() - empty, 14u);
    m.textures = {{1, "roof.png", 0, 0}};
    EXPECT_EQ(lmk::WriteLmk(m).size() - empty, 23u);
}

TEST_F(LandmarkFileTest, TextureModes)
{
    const std::vector<uint8_t> bytes = lmk::WriteLmk(Triangle());
    LandmarkModel none;
    // Filled beforehand, so the test can tell a mode that empties the list from one that never
    // touches it.
    none.textures.resize(3);
    ASSERT_TRUE(Load(bytes, none, 0x10000, 1));
    EXPECT_TRUE(none.textures.empty());
    EXPECT_EQ(none.primitives.size(), 2u);

    LandmarkModel kept;
    kept.textures.resize(3);
    ASSERT_TRUE(Load(bytes, kept, 0x10000, 2));
    EXPECT_EQ(kept.textures.size(), 3u) << "other modes leave the texture fields alone";

    // Without a table on disk, mode 1 still reads the file.
    lmk::Model bare = Triangle();
    bare.withTextureTable = false;
    LandmarkModel model;
    EXPECT_TRUE(Load(lmk::WriteLmk(bare), model, 0x10000, 1));
    EXPECT_TRUE(model.hasPrimitives);
}

TEST_F(LandmarkFileTest, WrongMagicOrVersionGivesNoPrimitives)
{
    lmk::Model m = Triangle();
    for (const auto& [magic, version] : {std::pair<uint32_t, uint32_t>{0x464B4D4C, 100}, {lmk::kMagic, 99}}) {
        m.magic = magic;
        m.version = version;
        LandmarkModel model;
        // A header that does not match is not a failure: the load returns true and only
        // hasPrimitives stays false, so callers must check both.
        EXPECT_TRUE(Load(lmk::WriteLmk(m), model)) << std::hex << magic << " " << std::dec << version;
        EXPECT_FALSE(model.hasPrimitives);
        EXPECT_TRUE(model.primitives.empty());
    }
}

TEST_F(LandmarkFileTest, NoPrimitivesIsAValidFile)
{
    LandmarkModel model;
    ASSERT_TRUE(Load(lmk::WriteLmk({}), model));
    // An accepted file without primitives still sets hasPrimitives, which sets it apart from a
    // file with a wrong header.
    EXPECT_TRUE(model.hasPrimitives);
    EXPECT_TRUE(model.primitives.empty());
}

TEST_F(LandmarkFileTest, MissingFileFailsAndLeavesTheModel)
{
    LandmarkModel model;
    model.textures.resize(1);
    EXPECT_FALSE(LandmarkObkectLoader(L"\\Lmk\\none.lmk", &model, 0x10000, 0));
    EXPECT_EQ(model.textures.size(), 1u);
    // With the file missing, a null model is tolerated and the call just returns false.
    EXPECT_FALSE(LandmarkObkectLoader(L"\\Lmk\\none.lmk", nullptr, 0x10000, 0));
}

// Counts that promise more than the file holds are refused instead of read past the end.
TEST_F(LandmarkFileTest, DamagedFilesAreRefused)
{
    const std::vector<uint8_t> good = lmk::WriteLmk(Triangle());
    // Overwrites a 16-bit field, high byte first, in a copy of the good file.
    auto patched = [&good](size_t offset, uint16_t value) {
        std::vector<uint8_t> b = good;
        b[offset] = static_cast<uint8_t>(value >> 8);
        b[offset + 1] = static_cast<uint8_t>(value);
        return b;
    };
    // Finds the texture table from the end of the file: 2 bytes of count, 14 for the unnamed
    // record, and 32 for the named one (14 + 17 characters + terminator).
    const size_t textureTable = good.size() - (2 + 14 + 32);
    // The primitive count sits at offset 8 and the first primitive's vertex count at 14. Cutting
    // at 9 bytes splits the primitive count, and cutting at 30 ends among the first primitive's
    // vertices. The name length lies 4 bytes into the second texture record, past the table's
    // count and the 14-byte first record.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"primitive count", patched(8, 0xFFFF)},
        {"vertex count", patched(14, 0x7FFF)},
        {"texture count", patched(textureTable, 0xFFFF)},
        {"name length", patched(textureTable + 2 + 14 + 4, 0xFFF0)},
        {"cut in a vertex", std::vector<uint8_t>(good.begin(), good.begin() + 30)},
        {"cut in the table", std::vector<uint8_t>(good.begin(), good.end() - 3)},
        {"cut in the header", std::vector<uint8_t>(good.begin(), good.begin() + 9)},
    };
    for (const Case& c : cases) {
        LandmarkModel model;
        EXPECT_FALSE(Load(c.bytes, model)) << c.what;
        EXPECT_FALSE(model.hasPrimitives) << c.what;
        // Nothing is half loaded: even when only the texture table is damaged, the intact
        // primitives before it are not handed out.
        EXPECT_TRUE(model.primitives.empty()) << c.what;
    }
}

TEST_F(LandmarkFileTest, NameEndsAtItsTerminatorOrLineEnd)
{
    // A name field of 9 bytes holding "ab\r" and padding: the rest of the field is skipped, so
    // the render values after it are still read in place.
    lmk::Model m;
    m.textures = {{1, "ab\rxxxxx", 0x77, 0x88}};
    LandmarkModel model;
    ASSERT_TRUE(Load(lmk::WriteLmk(m), model));
    ASSERT_EQ(model.textures.size(), 1u);
    // Reading stops at the carriage return, so the five x characters never reach the name.
    EXPECT_EQ(model.textures[0].name, "ab");
    EXPECT_EQ(model.textures[0].render1, 0x77u);
    EXPECT_EQ(model.textures[0].render2, 0x88u);
}

} // namespace
