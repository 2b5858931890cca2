/*
 * Tests the glyph table, text measuring and text drawing against fixed widths and pen positions.
 * The fixture takes the library instance before each test and releases it afterwards, because
 * glyph lookup fails without one; the last test stays outside the fixture to check exactly that.
 */
#include <gtest/gtest.h>

#include "extcomp/ergl/comps/ergl/code/ergl.h"
#include "extcomp/ergl/comps/ergl/code/ergl_font.h"
#include "extcomp/ergl/comps/ergl/code/tests/ergl_test_bitmap.h"

namespace {

class ErglText : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(eRGL_GetInstance(), nullptr); }
    void TearDown() override { eRGL_ReleaseInstance(); }
};

TEST_F(ErglText, GlyphTableHoldsTheFormatsWidths)
{
    const uint8_t* pixels = nullptr;
    // Only a write by the failed lookup can turn the -1 into the 0 expected below.
    int32_t w = -1, h = -1;
    EXPECT_FALSE(eRGL_GetGlyph(' ', &pixels, &w, &h));
    EXPECT_EQ(w, 0);
    EXPECT_EQ(pixels, nullptr);
    // 'A' has a glyph, so it is the null output pointer that makes this lookup fail.
    EXPECT_FALSE(eRGL_GetGlyph('A', nullptr, &w, &h));

    const std::pair<int, int> widths[] = {{'!', 2}, {'/', 8},  {'0', 7},  {'1', 4}, {'A', 7}, {'I', 2},
                                          {'M', 9}, {'W', 11}, {'w', 10}, {'~', 6}, {228, 6}, {196, 7},
                                          {220, 7}, {200, 0},  {127, 0},  {0, 0}};
    // A width of 0 in the table marks a character without a glyph; the height is still reported as
    // 8 for it.
    for (const auto& [c, width] : widths) {
        EXPECT_EQ(eRGL_GetGlyph(c, &pixels, &w, &h), width != 0) << c;
        EXPECT_EQ(w, width) << c;
        EXPECT_EQ(h, 8);
    }
    // Signed characters reach the Latin-1 glyphs.
    EXPECT_TRUE(eRGL_GetGlyph(static_cast<char>(0xFC), &pixels, &w, &h));

    // Every glyph lies inside the 583 x 8 block, in order, with pixels 0 or 255.
    const uint8_t* first = nullptr;
    ASSERT_TRUE(eRGL_GetGlyph('!', &first, &w, &h));
    int32_t total = 0;
    for (int c = 0; c < 256; ++c) {
        if (!eRGL_GetGlyph(c, &pixels, &w, &h))
            continue;
        total += w;
        bool ink = false;
        // A glyph takes w * 8 bytes, one per pixel. At least one must be set, so a blank glyph
        // fails.
        for (int i = 0; i < w * 8; ++i) {
            ASSERT_TRUE(pixels[i] == 0 || pixels[i] == 255);
            ink = ink || pixels[i] == 255;
        }
        EXPECT_TRUE(ink) << c;
        EXPECT_LE(pixels + w * 8, first + 583 * 8);
    }
    // Catches a wrong width even when the glyph's pixels stay inside the block.
    EXPECT_EQ(total, 583);
    const uint8_t* umlautU = nullptr;
    ASSERT_TRUE(eRGL_GetGlyph(220, &umlautU, &w, &h));
    EXPECT_EQ(umlautU + 7 * 8, first + 583 * 8); // the last glyph ends the block
}

TEST_F(ErglText, MeasureText)
{
    // The width is that of the widest line, counted from x, with one column of gap after each
    // glyph. The height is 9 plus 10 for each newline: "AB", newline, "A" gives 8 + 8 = 16 by 19.
    struct Case {
        const char* text;
        int32_t x;
        int32_t width;
        int32_t height;
    } cases[] = {
        {"", 0, 0, 9},      {"A\nB", 0, 8, 19},   {"\tA", 10, 62, 9}, // pen to 64, then 72
        {"A B", 0, 20, 9},                                            // 8 + 4 + 8
        {"\xC8", 0, 0, 9},                                            // no glyph: no advance here
        {"\r\rI", 5, 3, 9}, {"AB\nA", 3, 16, 19},
    };
    TestBitmap bitmap(100, 50);
    for (const Case& c : cases) {
        int32_t w = -1, h = -1;
        // The 123 is a starting y that must not show up in the height.
        bitmap.MeasureText(c.text, c.x, 123, w, h);
        EXPECT_EQ(w, c.width) << c.text;
        EXPECT_EQ(h, c.height) << c.text;
    }
}

TEST_F(ErglText, DrawTextWalksThePenAndConvertsTheColour)
{
    TestBitmap bitmap(100, 50);
    bitmap.DrawText("a\xC8 b\tc\nd\re", 10, 20, 0x123456);
    // Ten characters make six calls: space, tab, newline and carriage return never reach DrawChar.
    // Stopping here on a mismatch keeps the loop below from indexing past the list.
    ASSERT_EQ(bitmap.calls.size(), 6u);
    const TestBitmap::CharCall expected[] = {
        {'a', 10, 20, 0}, {static_cast<char>(0xC8), 17, 20, 0}, // a width-6 glyph and its gap
        {'b', 22, 20, 0},                                       // the glyphless byte advanced 1
        {'c', 64, 20, 0},                                       // tab to the next multiple of 64
        {'d', 10, 30, 0}, {'e', 17, 30, 0},
    };
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(bitmap.calls[i].character, expected[i].character) << i;
        EXPECT_EQ(bitmap.calls[i].x, expected[i].x) << i;
        EXPECT_EQ(bitmap.calls[i].y, expected[i].y) << i;
        EXPECT_EQ(bitmap.calls[i].colour, bitmap.MakeColor(0x12, 0x34, 0x56));
    }
}

TEST(ErglTextNoFont, BaseCharacterDrawsNothingAndNoGlyphWithoutInstance)
{
    const uint8_t* pixels = nullptr;
    int32_t w = 0, h = 0;
    EXPECT_FALSE(eRGL_GetGlyph('A', &pixels, &w, &h));
    // Sends DrawChar back to the base class, whose version the recording override would otherwise
    // hide.
    struct Plain : TestBitmap {
        using TestBitmap::TestBitmap;
        int32_t DrawChar(char c, int32_t x, int32_t y, uint32_t colour) override
        {
            return eRGL_Bitmap::DrawChar(c, x, y, colour);
        }
    } bitmap(10, 10);
    EXPECT_EQ(bitmap.DrawChar('A', 0, 0, 1), 0);
}

} // namespace
