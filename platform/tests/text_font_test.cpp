/*
 * Checks how fonts are built from a LogicalFont record and how their text is measured and drawn
 * into pixels. Font() fills a record, TextFont turns it into a font, and the drawing tests collect
 * the dots passed to a callback in a Box, so they compare extents and bounds instead of stored
 * pictures. The cache test goes further and holds cached drawing, uncached drawing and the joined
 * coverage bitmap against one another, dot for dot. The faces come from the host, so the DejaVu
 * fonts have to be installed there.
 */
#include "platform/text_font.h"

#include <gtest/gtest.h>

#include <climits>
#include <tuple>
#include <utility>
#include <vector>

namespace plat {
namespace {

// Escapement is in tenths of a degree, so 900 is a quarter turn. Orientation gets the same value,
// which turns the letters together with their line.
LogicalFont Font(int32_t height, const std::wstring& face = L"DejaVu Sans", int32_t escapement = 0)
{
    LogicalFont font;
    font.height = height;
    font.weight = 400;
    font.escapement = font.orientation = escapement;
    font.SetFace(face);
    return font;
}

// Bounds of the dots drawn, with right and bottom inclusive: a width is right - left + 1. The
// edges start inside out so that the first Add sets all four. With no dots they stay so, and right
// - left would overflow, hence the checks for drawn dots before the edges are used.
struct Box {
    int32_t left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    int32_t count = 0;
    void Add(int32_t x, int32_t y)
    {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
        ++count;
    }
};

// The layout is fixed: five 32-bit numbers put the weight at byte 16, and the face starts at byte
// 28 with 32 units of two bytes, 28 + 64 = 92. The weight 400 is 0x190, so its low byte is 0x90.
TEST(LogicalFont, RecordIsNinetyTwoBytesWithTheFaceInUtf16)
{
    LogicalFont font = Font(-13, L"Tahoma");
    const auto bytes = font.Bytes();
    ASSERT_EQ(bytes.size(), 92u);
    EXPECT_EQ(bytes[0], 0xF3); // -13 little-endian
    EXPECT_EQ(bytes[3], 0xFF);
    EXPECT_EQ(bytes[16], 0x90); // 400
    EXPECT_EQ(bytes[28], 'T');
    EXPECT_EQ(bytes[29], 0);
    EXPECT_EQ(bytes[30], 'a');
    EXPECT_EQ(font.Face(), L"Tahoma");

    LogicalFont other = font;
    EXPECT_TRUE(other == font);
    // Quality alone must tell two records apart, in equality and in the ordering: unequal records
    // that compared as neither less nor greater would count as one key in an ordered container.
    other.quality = 5;
    EXPECT_FALSE(other == font);
    EXPECT_TRUE(font < other || other < font);
}

// The face field has 32 units and the last is kept for the zero, so 31 of the 40 letters remain.
TEST(LogicalFont, LongFacesAreCutAndTerminated)
{
    LogicalFont font;
    font.SetFace(std::wstring(40, L'x'));
    EXPECT_EQ(font.Face().size(), 31u);
    EXPECT_EQ(font.faceName[31], 0);
}

TEST(TextFont, DeviceFacesMapToTheFallbackFamily)
{
    EXPECT_EQ(MapFaceName(L"Microsoft Sans Serif"), "DejaVu Sans");
    EXPECT_EQ(MapFaceName(L""), "DejaVu Sans");
    EXPECT_EQ(MapFaceName(L"DejaVu Serif"), "DejaVu Serif");
    // A mapped name must also open: the file found shows that the mapping is used by Create and
    // not just by MapFaceName.
    auto font = TextFont::Create(Font(-13, L"Microsoft Sans Serif"));
    ASSERT_NE(font, nullptr);
    EXPECT_NE(font->File().find("DejaVuSans"), std::string::npos);
}

// Create returns null for a face it cannot find, which lets a caller tell that case apart;
// CreateFallback takes the same record and still gives a font that measures text.
TEST(TextFont, UnknownFaceIsRefusedAndTheFallbackExists)
{
    EXPECT_EQ(TextFont::Create(Font(-13, L"No Such Face At All")), nullptr);
    auto fallback = TextFont::CreateFallback(Font(-13, L"No Such Face At All"));
    ASSERT_NE(fallback, nullptr);
    EXPECT_GT(fallback->Measure(L"abc").cx, 0);
}

TEST(TextFont, HeightRules)
{
    const auto cell = [](int32_t height) { return TextFont::Create(Font(height))->Measure(L"Hg").cy; };
    // Negative: the character height, so the cell is taller than it.
    EXPECT_GT(cell(-20), 20);
    // Positive: the cell height itself.
    EXPECT_NEAR(cell(20), 20, 1);
    // 0: the default character height.
    EXPECT_EQ(cell(0), cell(-kDefaultCharacterHeight));
    EXPECT_GT(cell(-26), cell(-13));
}

// The extent belongs to the text along its own line, so a quarter turn must not swap cx and cy.
// Empty text has no width.
TEST(TextFont, ExtentsAreMeasuredUnrotated)
{
    auto flat = TextFont::Create(Font(-13));
    auto turned = TextFont::Create(Font(-13, L"DejaVu Sans", 900));
    const TextExtent a = flat->Measure(L"Hello");
    const TextExtent b = turned->Measure(L"Hello");
    EXPECT_EQ(a.cx, b.cx);
    EXPECT_EQ(a.cy, b.cy);
    EXPECT_GT(a.cx, a.cy);
    EXPECT_EQ(flat->Measure(L"").cx, 0);
}

TEST(TextFont, TextLiesInItsCellBelowAndRightOfTheReferencePoint)
{
    auto font = TextFont::Create(Font(-13));
    const TextExtent extent = font->Measure(L"HHHH");
    Box box;
    font->Render(L"HHHH", 100, 50, [&](int32_t x, int32_t y, uint8_t) { box.Add(x, y); });
    ASSERT_GT(box.count, 0);
    // Dots arrive in the caller's coordinates, with the reference point (100, 50) already added.
    // The far limits admit the cell's edge itself, one pixel past its last column or row.
    EXPECT_GE(box.left, 100);
    EXPECT_LE(box.right, 100 + extent.cx);
    EXPECT_GE(box.top, 50);
    EXPECT_LE(box.bottom, 50 + extent.cy);
    EXPECT_GT(box.right - box.left, box.bottom - box.top);
}

TEST(TextFont, EscapementTurnsCounterClockwiseAboutTheReferencePoint)
{
    // 90 degrees: the text runs up the screen from the reference point and its cell lies to
    // the right of it.
    auto font = TextFont::Create(Font(-13, L"DejaVu Sans", 900));
    Box box;
    font->Render(L"HHHH", 100, 100, [&](int32_t x, int32_t y, uint8_t) { box.Add(x, y); });
    ASSERT_GT(box.count, 0);
    // Since y grows downwards, text running up from y = 100 has its lowest dot near 100. The one
    // pixel of slack here and on the left side is for rounding in the turn.
    EXPECT_LE(box.bottom, 101);
    EXPECT_GE(box.left, 99);
    EXPECT_GT(box.bottom - box.top, box.right - box.left);
}

TEST(TextFont, CachedGlyphsAndTextCoverageGiveWhatFreeTypeRenders)
{
    // Vectors of these are compared as sequences, so cached drawing must deliver the same dots in
    // the same order, not just the same picture.
    struct Dot {
        int32_t x, y;
        uint8_t coverage;
        bool operator==(const Dot& o) const { return x == o.x && y == o.y && coverage == o.coverage; }
    };
    const std::wstring texts[] = {L"Hauptstra\u00DFe 12", L"Quay Lane", L"iiiWWW..,,", L"\u0100\u4E2D?"};
    // Positions on both sides of the origin, so whole pixels below zero move bitmaps too.
    const std::pair<int32_t, int32_t> places[] = {{100, 50}, {-7, -3}, {0, 0}, {311, 477}};
    // Flat text, right angles, slanted angles on both sides and a negative one: -200 turns 20
    // degrees the other way.
    for (int32_t escapement : {0, 450, 900, 1340, 2700, 3580, -200}) {
        for (int32_t height : {-13, -9, 17}) {
            auto font = TextFont::Create(Font(height, L"DejaVu Sans", escapement));
            ASSERT_NE(font, nullptr);
            // Twice: the first pass fills the cache, the second draws from it.
            for (int pass = 0; pass < 2; ++pass)
                for (const std::wstring& text : texts)
                    for (const auto& [x, y] : places) {
                        std::vector<Dot> cached, direct;
                        font->Render(text, x, y, [&](int32_t px, int32_t py, uint8_t c) {
                            cached.push_back({px, py, c});
                        });
                        font->RenderUncached(text, x, y, [&](int32_t px, int32_t py, uint8_t c) {
                            direct.push_back({px, py, c});
                        });
                        // Without this, two empty results would pass as equal, and the Box below
                        // would have no valid edges to size the bitmap from.
                        ASSERT_FALSE(direct.empty());
                        ASSERT_TRUE(cached == direct) << "escapement " << escapement << ", height " << height << ", at "
                                                      << x << "," << y << ", pass " << pass;
                        // The same dots as one bitmap, the larger coverage where glyphs overlap.
                        Box box;
                        for (const Dot& d : direct)
                            box.Add(d.x, d.y);
                        const auto w = static_cast<uint32_t>(box.right - box.left + 1);
                        const auto h = static_cast<uint32_t>(box.bottom - box.top + 1);
                        std::vector<uint8_t> expected(static_cast<size_t>(w) * h, 0);
                        for (const Dot& d : direct) {
                            // Rows follow one another without padding, w values each, with the
                            // box's top left corner as index 0. A dot at (left + 2, top + 1) lands
                            // at w + 2.
                            uint8_t& v = expected[static_cast<size_t>(d.y - box.top) * w + (d.x - box.left)];
                            v = std::max(v, d.coverage);
                        }
                        TextCoverage coverage;
                        ASSERT_TRUE(font->RenderCoverage(text, x, y, coverage));
                        EXPECT_EQ(coverage.left, box.left);
                        EXPECT_EQ(coverage.top, box.top);
                        EXPECT_EQ(coverage.width, w);
                        EXPECT_EQ(coverage.height, h);
                        ASSERT_TRUE(coverage.values == expected)
                            << "escapement " << escapement << ", at " << x << "," << y;
                    }
        }
    }
}

TEST(TextFont, TextWithoutInkHasNoCoverage)
{
    auto font = TextFont::Create(Font(-13));
    TextCoverage coverage;
    // A leftover value, to prove that a call returning false clears the result instead of leaving
    // the old bitmap's size behind.
    coverage.width = 5;
    EXPECT_FALSE(font->RenderCoverage(L"   ", 10, 10, coverage));
    EXPECT_EQ(coverage.width, 0u);
    EXPECT_TRUE(coverage.values.empty());
    // Spaces around a letter do not stop it from being drawn; the result is false just when no dot
    // at all comes out.
    EXPECT_TRUE(font->RenderCoverage(L" x ", 10, 10, coverage));
    EXPECT_FALSE(font->RenderCoverage(L"", 10, 10, coverage));
}

TEST(TextFont, FontsOfOneFaceAndSizeShareTheirGlyphsAndStayApart)
{
    // A second font of the same face and size, turned differently, draws its own turn.
    auto flat = TextFont::Create(Font(-13));
    auto turned = TextFont::Create(Font(-13, L"DejaVu Sans", 900));
    auto again = TextFont::Create(Font(-13));
    Box a, b, c;
    flat->Render(L"HHHH", 100, 100, [&](int32_t x, int32_t y, uint8_t) { a.Add(x, y); });
    turned->Render(L"HHHH", 100, 100, [&](int32_t x, int32_t y, uint8_t) { b.Add(x, y); });
    again->Render(L"HHHH", 100, 100, [&](int32_t x, int32_t y, uint8_t) { c.Add(x, y); });
    EXPECT_GT(a.right - a.left, a.bottom - a.top);
    EXPECT_GT(b.bottom - b.top, b.right - b.left);
    EXPECT_EQ(std::tie(a.left, a.top, a.right, a.bottom, a.count), std::tie(c.left, c.top, c.right, c.bottom, c.count));
    // Dropping one font must leave the other's measurements as they were, even if the two hold
    // glyphs in common.
    flat.reset();
    EXPECT_EQ(again->Measure(L"HHHH").cx, TextFont::Create(Font(-13))->Measure(L"HHHH").cx);
}

} // namespace
} // namespace plat
