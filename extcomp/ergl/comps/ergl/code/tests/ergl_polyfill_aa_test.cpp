// The anti-aliased polygon fill: its sample and coverage tables, edge pixels, runs between
// edges, shared pixels, alpha, the vertex limits and the row buckets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "extcomp/ergl/comps/ergl/code/ergl_blend.h"
#include "extcomp/ergl/comps/ergl/code/ergl_polyfill_aa.h"
#include "extcomp/ergl/comps/ergl/code/ergl_scratch.h"
#include "extcomp/ergl/comps/ergl/code/tests/ergl_poly_fixture.h"

namespace {

using AAFill = ErglPolygons;

struct Sample {
    double x, y;
};

// Each of the 30 bits has a height of its own, at odd sixtieths of a pixel. Bit 7 has bit / 5 = 1
// and bit % 5 = 2, so y = (0.5 + 1 + 12) / 30 = 0.45.
Sample SampleAt(int bit)
{
    return {(2.5 + 5 * (bit / 5) - bit % 5) / 30.0, (0.5 + bit / 5 + 6 * (bit % 5)) / 30.0};
}

TEST_F(AAFill, RowMasksHoldTheSamplesBelowEachSixteenth)
{
    // Row mask k keeps the samples with y above k / 16, so mask 0 holds all 30 and mask 8 the
    // lower 15.
    for (int k = 0; k < 16; ++k)
        for (int bit = 0; bit < 30; ++bit) {
            const double y = SampleAt(bit).y;
            // This happens twice: bit 6 lies at 7.5 / 30 = 4 / 16 and bit 23 at 22.5 / 30 = 12 /
            // 16. There the comparison would hang on floating-point rounding.
            if (std::fabs(y - k / 16.0) < 1e-9)
                continue; // on the line
            EXPECT_EQ((eRGL_AARowMasks[k] >> bit) & 1, y > k / 16.0 ? 1u : 0u) << k << " " << bit;
        }
    EXPECT_EQ(PopCount30(0), 0u);
    EXPECT_EQ(PopCount30(eRGL_AA_FULL_MASK), 30u);
    EXPECT_EQ(PopCount30(0x15555555), 15u);
}

TEST_F(AAFill, TablesReproduceTheDeviceRows)
{
    const auto& masks = eRGL_AAMaskTable();
    const auto& coverage = eRGL_AACoverageTable();
    // One table row has 32 positions. Those up to fullUpTo hold all samples, those from emptyFrom
    // on hold none, and the listed ones have exact masks; positions in between are not checked
    // here.
    struct Row {
        int octant;
        int fullUpTo;
        std::vector<std::pair<int, uint32_t>> given;
        int emptyFrom;
    };
    // Octant 0, class 0: a nearly horizontal edge running to the left; octants 1 and 3,
    // class 0: nearly vertical edges.
    const Row rows[] = {
        {0,
         6,
         {{7, 0x3ffffffe}, {8, 0x3ffffbde}, {9, 0x3fef7bde}, {10, 0x3def7bde}, {24, 0x21080000}, {25, 0x20000000}},
         26},
        {1,
         5,
         {{6, 0x3fffffe7}, {7, 0x3fffffe3}, {8, 0x3fffffe0}, {9, 0x3ffffce0}, {23, 0x0e000000}, {24, 0x02000000}},
         25},
        {3,
         5,
         {{6, 0x3fffffe7}, {7, 0x3fffffe3}, {8, 0x3fffffe0}, {9, 0x3ffffce0}, {23, 0x0e000000}, {24, 0x02000000}},
         25},
    };
    for (const Row& row : rows) {
        // An octant takes 512 entries, 16 classes of 32 positions, so this is its class 0.
        const int base = row.octant * 512;
        for (int p = 0; p <= row.fullUpTo; ++p)
            EXPECT_EQ(masks[base + p], eRGL_AA_FULL_MASK) << row.octant << " " << p;
        for (const auto& [p, mask] : row.given)
            EXPECT_EQ(masks[base + p], mask) << row.octant << " " << p;
        for (int p = row.emptyFrom; p < 32; ++p)
            EXPECT_EQ(masks[base + p], 0u) << row.octant << " " << p;
    }
    const uint8_t coverageRow[32] = {255, 255, 255, 255, 255, 255, 239, 239, 223, 207, 191, 175, 175, 159, 143, 127,
                                     111, 111, 95,  79,  63,  47,  47,  31,  15,  0,   0,   0,   0,   0,   0,   0};
    // Coverage falls in steps of 16 and reaches 0 at position 25, where the mask of the same row
    // still holds one sample.
    for (int p = 0; p < 32; ++p)
        EXPECT_EQ(coverage[p], coverageRow[p]) << p;
}

// Share of the unit pixel on the entry's side of its line, by fine sampling.
double TrueArea(int octant, int cls, int position)
{
    // The edge's unit normal has the components s and c. Odd octants give the larger one to x,
    // even octants to y, and octants 2 and 3 flip the sign of y.
    const double s = cls / 20.0, c = std::sqrt(1 - s * s), sign = octant >= 2 ? 1 : -1;
    const double ux = octant % 2 == 1 ? -c : -s, uy = octant % 2 == 1 ? sign * s : sign * c;
    // Position 16 puts the line through the pixel centre and each step moves it by 1/20 pixel. For
    // octant 0, class 0, position 6 is half a pixel before the centre (all covered) and 26 half a
    // pixel past it (nothing covered).
    const double t = (position - 16) / 20.0;
    int in = 0;
    for (int i = 0; i < 64; ++i)
        for (int j = 0; j < 64; ++j)
            in += t < -(ux * ((i + 0.5) / 64 - 0.5) + uy * ((j + 0.5) / 64 - 0.5)) ? 1 : 0;
    return in / 4096.0;
}

TEST_F(AAFill, EveryTableEntryFollowsTheLine)
{
    const auto& masks = eRGL_AAMaskTable();
    const auto& coverage = eRGL_AACoverageTable();
    // Class 14 means s = 0.7, just short of the diagonal at 0.707. Class 15 would lie beyond it,
    // so that row is left out of the comparison.
    for (int octant = 0; octant < 4; ++octant)
        for (int cls = 0; cls < 15; ++cls) {
            const int base = octant * 512 + cls * 32;
            for (int p = 0; p < 32; ++p) {
                const int i = base + p;
                if (p <= 3) {
                    EXPECT_EQ(masks[i], eRGL_AA_FULL_MASK);
                }
                if (p >= 28) {
                    EXPECT_EQ(masks[i], 0u);
                }
                // No corner is further than 0.707 from the centre. Position 1 is at -0.75, so the
                // pixel is whole whatever the direction of the edge.
                if (p <= 1) {
                    EXPECT_EQ(coverage[i], 255);
                }
                if (p >= 29) {
                    EXPECT_EQ(coverage[i], 0);
                }
                if (p > 0) {
                    // A bit set here but not at the previous position would mean that a sample
                    // comes back while the line moves on.
                    EXPECT_EQ(masks[i] & ~masks[i - 1], 0u) << "masks only lose samples along a row";
                    EXPECT_LE(coverage[i], coverage[i - 1]);
                }
                const double area = 255 * TrueArea(octant, cls, p);
                EXPECT_NEAR(coverage[i], area, 24) << octant << " " << cls << " " << p;
                // One sample is worth 8.5 of 255, so the limit of 40 allows an error of fewer than
                // five samples.
                EXPECT_NEAR(PopCount30(masks[i]) * 255 / 30.0, area, 40) << octant << " " << cls << " " << p;
            }
        }
}

TEST_F(AAFill, RectangleEdgesAndRun)
{
    eRGL_Bitmap* b = Make(eRGL_FORMAT_RGB565_DEVICE, 32, 16);
    const uint16_t background = 0x1234;
    Fill<uint16_t>(b, background);
    Draw(b, MakeOutline({{10, 2}, {20, 2}, {20, 12}, {10, 12}}), 0xFFFF, eRGL_DRAW_ANTIALIAS);
    // Rows 4 to 9 stay clear of the horizontal edges at 2 and 12, so only the vertical edges and
    // the run between them matter.
    for (int y = 4; y < 10; ++y) {
        EXPECT_EQ(At<uint16_t>(b, 9, y), background);
        // An edge exactly on the pixel's left border is position 16 - 10 = 6, whose coverage is
        // 239 and not 255. The first column is therefore blended although the outline covers all
        // of it.
        EXPECT_EQ(At<uint16_t>(b, 10, y), eRGL_RGB565::BlendPixel(background, 0xFFFF, 239)) << y;
        for (int x = 11; x <= 19; ++x)
            EXPECT_EQ(At<uint16_t>(b, x, y), 0xFFFF) << x << "," << y;
        EXPECT_EQ(At<uint16_t>(b, 20, y), background) << "mirrored position 26 covers nothing";
    }
    for (int x = 0; x < 32; ++x) {
        EXPECT_EQ(At<uint16_t>(b, x, 1), background);
        EXPECT_EQ(At<uint16_t>(b, x, 12), background) << "the row of the bottom edge stays empty";
    }
}

TEST_F(AAFill, AlphaScalesTheCoverage)
{
    eRGL_Bitmap* b = Make(eRGL_FORMAT_RGB32, 16, 16);
    const Outline rect = MakeOutline({{2, 2}, {12, 2}, {12, 8}, {2, 8}});
    Fill<uint32_t>(b, 0);
    Draw(b, rect, 0xFFFFFF, eRGL_DRAW_ANTIALIAS);
    EXPECT_EQ(At<uint32_t>(b, 5, 2), 0xFFFFFFu) << "edge pixel of coverage 255 is stored";

    States().SetInt(eRGL_RS_ALPHA, 128);
    States().SetBool(eRGL_RS_ALPHA_ENABLE, 1);
    // The background has to be reset, since blending over the white of the first draw would hide
    // the alpha.
    Fill<uint32_t>(b, 0);
    Draw(b, rect, 0xFFFFFF, eRGL_DRAW_ANTIALIAS | eRGL_DRAW_RENDERSTATES);
    // The edge pixel ends one below the run: its coverage of 255 scaled by 128 / 256 is 127.5, cut
    // to 127, while the run uses the alpha of 128 directly.
    EXPECT_EQ(At<uint32_t>(b, 5, 2), eRGL_RGB32::BlendPixel(0, 0xFFFFFF, 127));
    EXPECT_EQ(At<uint32_t>(b, 5, 5), eRGL_RGB32::BlendPixel(0, 0xFFFFFF, 128));
}

TEST_F(AAFill, EdgesSharingAPixelCountTheirSamples)
{
    // Both sides of a 0.3 pixel wide strip cross column 5; nine samples lie between them.
    eRGL_Bitmap* b = Make(eRGL_FORMAT_RGB565_DEVICE, 16, 16);
    Fill<uint16_t>(b, 0);
    Draw(b, MakeOutline({{5.3, 2}, {5.6, 2}, {5.6, 12}, {5.3, 12}}), 0xFFFF, eRGL_DRAW_ANTIALIAS);
    // 0.3 of the 30 samples is 9, and 9 * 255 / 30 = 76.5 is held as 76. With two edges in one
    // pixel the alpha comes from this count table, not from the coverage of either edge.
    const uint32_t expected = eRGL_AAAlphaFromCount[9];
    EXPECT_EQ(expected, 76u);
    for (int y = 3; y < 11; ++y) {
        EXPECT_EQ(At<uint16_t>(b, 5, y), eRGL_RGB565::BlendPixel(0, 0xFFFF, expected)) << y;
        EXPECT_EQ(At<uint16_t>(b, 4, y), 0);
        EXPECT_EQ(At<uint16_t>(b, 6, y), 0);
    }
}

TEST_F(AAFill, CoverageFollowsTheArea)
{
    eRGL_Bitmap* b = Make(eRGL_FORMAT_RGB32, 120, 120);
    const Outline shapes[] = {MakeStar(60, 60, 50, 50, 20), MakeStar(60, 60, 55, 20, 7),
                              MakeOutline({{3.3, 7.7}, {110.2, 30.1}, {40.6, 115.9}}),
                              MakeOutline({{10, 10.25}, {100.5, 10.25}, {100.5, 90}, {10, 90}})};
    for (const Outline& shape : shapes) {
        Fill<uint32_t>(b, 0);
        Draw(b, shape, 0xFFFFFF, eRGL_DRAW_ANTIALIAS);
        // White on black makes each pixel's blue byte its coverage, so the sum is the drawn area
        // in pixels.
        double covered = 0;
        for (uint32_t y = 0; y < 120; ++y)
            for (uint32_t x = 0; x < 120; ++x)
                covered += (At<uint32_t>(b, x, y) & 0xFF) / 255.0;
        // Errors arise only in edge pixels, so the tolerance grows with the perimeter. The first
        // shape has an area of about 7822 and a perimeter of about 314, which allows 15.7.
        EXPECT_NEAR(covered, OutlineArea(shape), 0.05 * OutlinePerimeter(shape));
    }
}

TEST_F(AAFill, VertexLimits)
{
    // A vertex on the clip's right edge + 1.0 is moved to + 0.99.
    eRGL_Bitmap* b = Make(eRGL_FORMAT_RGB32, 16, 16);
    std::vector<eRGL_AAEdge> edges(3);
    // A bitmap of 16 rows gets 18 buckets, two more than its rows, and they must start out null.
    std::vector<eRGL_AAEdge*> buckets(18, nullptr);
    const Outline triangle = MakeOutline({{2, 2}, {16, 9}, {3, 14}});
    int32_t first = 0, last = 0;
    ASSERT_TRUE(BuildAAEdges(15, 15, edges.data(), triangle.data(), 8, buckets.data(), first, last, 3));
    EXPECT_EQ(first, 2);
    // Not the lowest row of the outline, which reaches 14: the edges have their upper ends on rows
    // 2, 9 and 2, and 9 is the last row on which one starts.
    EXPECT_EQ(last, 9);
    // Computed in float as 1047920.64 and truncated. The vertex at 16.0 thereby falls into column
    // 15, the last one inside the clip.
    const int32_t moved = static_cast<int32_t>((15.0f + 0.99f) * 65536.0f);
    EXPECT_EQ(moved, 1047920);
    EXPECT_TRUE(std::any_of(edges.begin(), edges.end(), [&](const eRGL_AAEdge& e) { return e.lowerX == moved; }));
    for (const eRGL_AAEdge& e : edges) {
        EXPECT_LE(e.lastColumn, 15);
        EXPECT_LE(e.firstColumn, e.lastColumn);
    }

    // A negative x under the no-clip promise draws nothing.
    Fill<uint32_t>(b, 0);
    Draw(b, MakeOutline({{-0.5, 2}, {10, 2}, {10, 9}}), 0xFFFFFF, eRGL_DRAW_ANTIALIAS | eRGL_DRAW_NOCLIP);
    // All 16 x 16 pixels are still background.
    EXPECT_EQ(CountEqual<uint32_t>(b, 0), 256);
    // Clipped, the same outline is drawn.
    Draw(b, MakeOutline({{-0.5, 2}, {10, 2}, {10, 9}}), 0xFFFFFF, eRGL_DRAW_ANTIALIAS);
    EXPECT_LT(CountEqual<uint32_t>(b, 0), 256);
}

TEST_F(AAFill, TinyEdgesStayInsideTheTables)
{
    // An edge of 300 x 300 units has a rounded length of 1/256 pixel: its normal is far
    // longer than 1.25 and its class would pass the tables' last.
    const eRGL_Vec2 outline[] = {{Fix(4), Fix(4)}, {Fix(4) + 300, Fix(4) + 300}, {Fix(9), Fix(12)}, {Fix(2), Fix(10)}};
    std::vector<eRGL_AAEdge> edges(4);
    std::vector<eRGL_AAEdge*> buckets(18, nullptr);
    int32_t first = 0, last = 0;
    ASSERT_TRUE(BuildAAEdges(15, 15, edges.data(), outline, 8, buckets.data(), first, last, 4));
    // The length rounds to 256 units, so the normal's components are 300 / 256 = 1.17. At 20
    // classes per unit that would be class 23, while an octant has rows for 0 to 15.
    for (const eRGL_AAEdge& e : edges) {
        EXPECT_GE(e.tableBase, 0);
        // The base is the start of a 32-entry row, so its last entry must still lie within the 4 *
        // 512 = 2048 entries.
        EXPECT_LE(e.tableBase + 31, 2047);
        EXPECT_EQ(e.tableBase % 512 / 32 <= 15, true);
    }
    eRGL_Bitmap* b = Make(eRGL_FORMAT_RGB565_DEVICE, 16, 16);
    Fill<uint16_t>(b, 0);
    b->DrawPolygon(const_cast<eRGL_Vec2*>(outline), 4, 0xFFFF, eRGL_DRAW_ANTIALIAS);
    // Well inside the outline, this pixel shows that the tiny edge does not upset the run between
    // the long ones.
    EXPECT_EQ(At<uint16_t>(b, 5, 8), 0xFFFF);
}

TEST_F(AAFill, RowBucketsAreEmptyAfterEveryFill)
{
    eRGL_Bitmap* fresh = Make(eRGL_FORMAT_RGB32, 32, 32);
    eRGL_Bitmap* after = Make(eRGL_FORMAT_RGB32, 32, 32);
    const Outline star = MakeStar(15.2, 16.1, 14, 6, 5);
    // The reference is drawn first, before any of the awkward fills below can leave something
    // behind.
    Fill<uint32_t>(fresh, 0);
    Draw(fresh, star, 0xFFFFFF, eRGL_DRAW_ANTIALIAS);

    Fill<uint32_t>(after, 0);
    // Fails after its first edges reached their buckets (last vertex below the bitmap).
    Draw(after, MakeOutline({{3, 5}, {20, 9}, {12, 20}, {30, 40}}), 0xFFFFFF, eRGL_DRAW_ANTIALIAS | eRGL_DRAW_NOCLIP);
    // Starts below the clip's last row.
    after->SetClipRect(0, 0, 31, 20);
    // With the clip ending at row 20, an outline starting at 21 has no row to draw, and the fill
    // must still leave its buckets empty.
    Draw(after, MakeOutline({{3, 21}, {20, 21}, {12, 21.5}}), 0xFFFFFF, eRGL_DRAW_ANTIALIAS | eRGL_DRAW_NOCLIP);
    // Runs past the clip's last row.
    Draw(after, MakeOutline({{3, 18}, {20, 18}, {12, 21}}), 0xFFFFFF, eRGL_DRAW_ANTIALIAS);
    // The full clip is restored and the background cleared, so that only leftover buckets could
    // make the second star differ.
    after->SetClipRect(0, 0, 31, 31);
    Fill<uint32_t>(after, 0);
    Draw(after, star, 0xFFFFFF, eRGL_DRAW_ANTIALIAS);

    // The buckets live in scratch memory that later fills use again, so a pointer left there would
    // bring a stale edge into the next polygon. The 34 are the 32 rows plus two.
    auto* buckets = eRGL_ScratchWords.Get<eRGL_AAEdge*>(34);
    EXPECT_TRUE(std::all_of(buckets, buckets + 34, [](eRGL_AAEdge* e) { return e == nullptr; }));
    for (uint32_t y = 0; y < 32; ++y)
        for (uint32_t x = 0; x < 32; ++x)
            ASSERT_EQ(At<uint32_t>(after, x, y), At<uint32_t>(fresh, x, y)) << x << "," << y;
}

TEST_F(AAFill, BothFormatsShareTheCoverage)
{
    eRGL_Bitmap* b32 = Make(eRGL_FORMAT_RGB32, 48, 48);
    eRGL_Bitmap* b16 = Make(eRGL_FORMAT_RGB565_DEVICE, 48, 48);
    Fill<uint32_t>(b32, 0);
    Fill<uint16_t>(b16, 0);
    // The fractional centre makes the edges cross pixels at many different offsets.
    const Outline star = MakeStar(22.7, 24.2, 21, 8, 6);
    Draw(b32, star, 0xFFFFFF, eRGL_DRAW_ANTIALIAS);
    Draw(b16, star, 0xFFFF, eRGL_DRAW_ANTIALIAS);
    for (uint32_t y = 0; y < 48; ++y)
        for (uint32_t x = 0; x < 48; ++x) {
            // One step of the 5-bit blue is 255 / 31 = 8.2, so the tolerance of 12 is about one
            // and a half steps.
            const uint32_t p32 = At<uint32_t>(b32, x, y);
            // The blue byte of each is the coverage in its format's precision.
            ASSERT_NEAR(static_cast<double>(p32 & 0xFF), (At<uint16_t>(b16, x, y) & 0x1F) * 255 / 31.0, 12)
                << x << "," << y;
        }
}

} // namespace
