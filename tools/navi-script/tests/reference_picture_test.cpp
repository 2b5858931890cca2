// The tours' reference pictures: a frame kept as PNG reads back as the same frame, and the
// comparison forgives anti-aliasing but not a drawing that moved or covers another.
#include "tools/navi-script/reference_picture.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using naviscript::Frame;

// A grey screen with a dark 10x6 box at (20, 8): a button's frame.
Frame Screen(int32_t boxX = 20, int32_t boxY = 8)
{
    // The box is not clipped to the frame, so boxX must stay within 0 to 54 and boxY within 0 to
    // 26, or the loop writes outside its rows or the vector.
    Frame frame{64, 32, std::vector<uint16_t>(64 * 32, 0xC618)};
    for (int32_t y = boxY; y < boxY + 6; ++y)
        for (int32_t x = boxX; x < boxX + 10; ++x)
            frame.pixels[static_cast<size_t>(y) * 64 + static_cast<size_t>(x)] = 0x2104;
    return frame;
}

class ReferencePicture : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running at the same time out of each other's files.
        // The folder is only cleared here, not created: a test that needs it beforehand makes it
        // itself.
        folder_ = fs::temp_directory_path() / ("reference-picture-" + std::to_string(getpid()));
        fs::remove_all(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    fs::path folder_;
};

TEST_F(ReferencePicture, AFrameWrittenReadsBackUnchangedWithFewOrManyColours)
{
    Frame many{300, 2, {}};
    // The largest value is 599 * 109 = 65291, which still fits 16 bits, so all 600 pixels differ
    // in colour.
    for (uint32_t i = 0; i < 600; ++i)
        many.pixels.push_back(static_cast<uint16_t>(i * 109)); // more than a palette holds
    for (const Frame& frame : {Screen(), many}) {
        std::string error;
        // On the first pass neither folder exists, so the write has to create both; the second
        // pass replaces the first frame's file.
        const fs::path file = folder_ / "stop" / "frame.png";
        ASSERT_TRUE(naviscript::WriteReference(file, frame, error)) << error;
        EXPECT_FALSE(fs::exists(file.string() + ".new"));
        Frame read;
        ASSERT_TRUE(naviscript::ReadReference(file, read, error)) << error;
        EXPECT_EQ(read.width, frame.width);
        EXPECT_EQ(read.height, frame.height);
        EXPECT_EQ(read.pixels, frame.pixels);
    }
}

TEST_F(ReferencePicture, AMissingOrDamagedFileIsRefusedWithItsName)
{
    Frame frame;
    std::string error;
    EXPECT_FALSE(naviscript::ReadReference(folder_ / "none.png", frame, error));
    EXPECT_NE(error.find("none.png"), std::string::npos) << error;
    fs::create_directories(folder_);
    // Just the eight signature bytes: the file starts as a PNG but has no chunk to read a size or
    // pixels from.
    std::ofstream(folder_ / "cut.png", std::ios::binary) << "\x89PNG\r\n\x1a\n";
    EXPECT_FALSE(naviscript::ReadReference(folder_ / "cut.png", frame, error));
}

TEST(ReferenceComparison, ForgivesAntiAliasingButNotAMovedOrCoveringDrawing)
{
    const naviscript::Tolerance tolerance;
    struct Case {
        const char* what;
        Frame shown;
        bool passes;
    };
    Frame shaded = Screen();
    // No channel is at its maximum, so the addition carries nothing into its neighbour: 0xC618
    // becomes 0xCE39.
    for (uint16_t& p : shaded.pixels)
        p = static_cast<uint16_t>(p + 0x0821); // one step on each channel
    Frame edge = Screen();
    edge.pixels[8 * 64 + 30] = 0x2104; // the box's edge a pixel wider on one row
    Frame icon = Screen();
    for (int32_t y = 10; y < 16; ++y)
        for (int32_t x = 26; x < 34; ++x)
            icon.pixels[static_cast<size_t>(y) * 64 + static_cast<size_t>(x)] =
                0xF800; // a red icon over the box's edge
    // Three pixels lower, the box leaves rows 8 to 10 and gains rows 14 to 16, so 60 pixels swap
    // between grey and dark.
    const Case cases[] = {
        {"the same frame", Screen(), true},
        {"one step darker everywhere", shaded, true},
        {"an anti-aliased edge a pixel over", edge, true},
        {"the box drawn 3 pixels lower", Screen(20, 11), false},
        {"an icon over the box", icon, false},
        {"another size", Frame{32, 32, std::vector<uint16_t>(32 * 32, 0xC618)}, false},
    };
    for (const Case& c : cases) {
        const naviscript::Comparison result = naviscript::CompareWithReference(c.shown, Screen(), tolerance);
        EXPECT_EQ(result.Passes(tolerance), c.passes) << c.what << ": " << result.differing;
    }
    const naviscript::Comparison covered = naviscript::CompareWithReference(icon, Screen(), tolerance);
    // The icon is 8 by 6 pixels and matches neither the grey nor the box beneath it, so all 48
    // count. Its last column is 33 and its last row 15: x2 and y2 lie one past the end.
    EXPECT_EQ(covered.differing, 48u);
    EXPECT_EQ(covered.x1, 26);
    EXPECT_EQ(covered.y1, 10);
    EXPECT_EQ(covered.x2, 34);
    EXPECT_EQ(covered.y2, 16);
    // Pixel (28, 12) lies where icon and box overlap; the difference picture keeps the shown
    // frame's red there, not the reference's dark.
    EXPECT_EQ(covered.difference.pixels[12 * 64 + 28], 0xF800);
    EXPECT_NE(covered.difference.pixels[0], Screen().pixels[0]); // the rest dimmed
}

} // namespace
