// The solid polygon fill: row and column rules, the even-odd rule, clipping, outline growth,
// alpha from the render states.
#include <gtest/gtest.h>

#include <cstring>

#include "extcomp/ergl/comps/ergl/code/ergl_polydraw.h"
#include "extcomp/ergl/comps/ergl/code/tests/ergl_poly_fixture.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

using PolygonFill = ErglPolygons;

struct RectCase {
    const char* name;
    Outline outline;
    int x0, y0, x1, y1; // expected filled rectangle; x1 < x0 for none
};

TEST_F(PolygonFill, RowAndColumnRulesTable)
{
    const double tooLow = 655.0 / 65536, justHighEnough = 656.0 / 65536;
    const RectCase cases[] = {
        {"square", MakeOutline({{0, 0}, {4, 0}, {4, 4}, {0, 4}}), 0, 0, 3, 3},
        {"square half a row lower", MakeOutline({{0, 0.5}, {4, 0.5}, {4, 4.5}, {0, 4.5}}), 0, 1, 3, 4},
        {"anti-clockwise square", MakeOutline({{2, 3}, {2, 7}, {6, 7}, {6, 3}}), 2, 3, 5, 6},
        {"lower than a row centre", MakeOutline({{1, 2.55}, {8, 2.55}, {8, 3.45}, {1, 3.45}}), 0, 0, -1, -1},
        // Column rule: from floor(left + 0.09999) to floor(right + 0.09999 - 0.5).
        {"left edge at 0.9", MakeOutline({{0.9, 1}, {5, 1}, {5, 3}, {0.9, 3}}), 0, 1, 4, 2},
        {"left edge at 0.91", MakeOutline({{0.91, 1}, {5, 1}, {5, 3}, {0.91, 3}}), 1, 1, 4, 2},
        {"right edge at 5.4", MakeOutline({{1, 1}, {5.4, 1}, {5.4, 3}, {1, 3}}), 1, 1, 4, 2},
        {"right edge at 5.41", MakeOutline({{1, 1}, {5.41, 1}, {5.41, 3}, {1, 3}}), 1, 1, 5, 2},
        // A top edge of |dy| = 655/65536 across the row centre is dropped: row 1 starts only
        // where the right edge does.
        {"edge of 655 units dropped", MakeOutline({{2, 1.5 - tooLow / 2}, {10, 1.5 + tooLow / 2}, {10, 6}, {2, 6}}), 2,
         2, 9, 5},
    };
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.name);
        eRGL_Bitmap* b = Make(eRGL_FORMAT_RGB32, 16, 16);
        Fill<uint32_t>(b, 0);
        Draw(b, c.outline, kWhite, 0);
        EXPECT_TRUE(OnlyRect<uint32_t>(b, c.x0, c.y0, c.x1, c.y1, kWhite, 0));
    }

    // 656 units: the edge is kept and bounds row 1 to the left of its crossing at x = 6.
    eRGL_Bitmap* b = Make(eRGL_FORMAT_RGB32, 16, 16);
    Fill<uint32_t>(b, 0);
    Draw(b, MakeOutline({{2, 1.5 - justHighEnough / 2}, {10, 1.5 + justHighEnough / 2}, {10, 6}, {2, 6}}), kWhite, 0);
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(At<uint32_t>(b, x, 1), x >= 2 && x <= 5 ? kWhite : 0u) << x;
    EXPECT_EQ(At<uint32_t>(b, 9, 2), kWhite);
}

TEST_F(PolygonFill, EvenOddOnSelfIntersectingOutlines)
{
    eRGL_Bitmap* b = Make(eRGL_FORMAT_RGB32, 16, 16);
    Fill<uint32_t>(b, 0);
    Draw(b, MakeOutline({{0, 0}, {8, 8}, {8, 0}, {0, 8}}), kWhite, 0); // bow-tie crossing at (4, 4)
    EXPECT_EQ(At<uint32_t>(b, 1, 4), kWhite);
    EXPECT_EQ(At<uint32_t>(b, 6, 4), kWhite);
    EXPECT_EQ(At<uint32_t>(b, 4, 1), 0u);
    EXPECT_EQ(At<uint32_t>(b, 4, 6), 0u);

    // Two squares in one outline: their overlap is covered twice and stays empty.
    Fill<uint32_t>(b, 0);
    Draw(b, MakeOutline({{0, 0}, {8, 0}, {8, 8}, {0, 8}, {0, 0}, {4, 4}, {12, 4}, {12, 12}, {4, 12}, {4, 4}}), kWhite,
         0);
    EXPECT_EQ(At<uint32_t>(b, 2, 2), kWhite);
    EXPECT_EQ(At<uint32_t>(b, 10, 10), kWhite);
    EXPECT_EQ(At<uint32_t>(b, 6, 6), 0u);
    EXPECT_EQ(CountEqual<uint32_t>(b, kWhite), 2 * (64 - 16));
}

TEST_F(PolygonFill, ClipRectangleBoundsEveryPixel)
{
    eRGL_Bitmap* b = Make(eRGL_FORMAT_RGB565_DEVICE, 16, 16);
    b->SetClipRect(2, 3, 9, 12);
    Fill<uint16_t>(b, 0);
    Draw(b, MakeOutline({{-20, -20}, {60, -20}, {-20, 60}}), 0xFFFF, 0);
    EXPECT_TRUE(OnlyRect<uint16_t>(b, 2, 3, 9, 12, 0xFFFF, 0));

    Fill<uint16_t>(b, 0);
    Draw(b, MakeOutline({{10.5, 0}, {15, 0}, {15, 2}}), 0xFFFF, 0); // wholly outside the clip
    Draw(b, MakeOutline({{-5, -5}, {1, -5}, {1, 1}}), 0xFFFF, 0);   // outside the bitmap
    EXPECT_EQ(CountEqual<uint16_t>(b, 0), 256);
}

// A concave outline whose clipped form has more than twice its vertices: each clipper pass
// takes buffers for its own input, and the fill inside the window matches the unclipped one.
TEST_F(PolygonFill, ConcaveOutlineGainingVerticesInTheClipper)
{
    const Outline outline = MakeOutline({{20, 12}, {-6, 18}, {18, -4}, {3, 20}, {19, -8}, {15, 9}, {23, 23}, {-7, -6}});
    eRGL_SetClipWindow(0, 0, 16 << 16, 16 << 16, 6);
    uint32_t clippedCount = 0;
    ASSERT_NE(eRGL_ClipPolygon(outline.data(), 8, 8, clippedCount), nullptr);
    EXPECT_GT(clippedCount, 2u * 8u);

    // The same outline 16 pixels further in, unclipped on a larger bitmap.
    Outline shifted = outline;
    for (eRGL_Vec2& p : shifted) {
        p.x += 16 << 16;
        p.y += 16 << 16;
    }
    eRGL_Bitmap* whole = Make(eRGL_FORMAT_RGB32, 48, 48);
    eRGL_Bitmap* clipped = Make(eRGL_FORMAT_RGB32, 48, 48);
    Fill<uint32_t>(whole, 0);
    Fill<uint32_t>(clipped, 0);
    Draw(whole, shifted, kWhite, 0);
    clipped->SetClipRect(16, 16, 31, 31);
    Draw(clipped, shifted, kWhite, 0);
    // Spans cut at the window keep only their part inside, and a span needs more than half a
    // pixel: the window's border pixels may differ.
    int inside = 0;
    for (uint32_t y = 0; y < 48; ++y)
        for (uint32_t x = 0; x < 48; ++x) {
            const bool window = x >= 16 && x < 32 && y >= 16 && y < 32;
            const bool border = window && (x == 16 || x == 31 || y == 16 || y == 31);
            if (!border) {
                EXPECT_EQ(At<uint32_t>(clipped, x, y), window ? At<uint32_t>(whole, x, y) : 0u) << x << "," << y;
            }
            inside += window && At<uint32_t>(clipped, x, y) == kWhite ? 1 : 0;
        }
    EXPECT_GT(inside, 100);
}

TEST_F(PolygonFill, ConvexClipAddsAtMostFourVertices)
{
    eRGL_SetClipWindow(0, 0, 10 << 16, 10 << 16, 6);
    const Outline triangle = MakeOutline({{-2, 5}, {16, -4}, {6, 16}});
    uint32_t n = 0;
    const eRGL_Vec2* clipped = eRGL_ClipPolygon(triangle.data(), 3, 8, n);
    ASSERT_NE(clipped, nullptr);
    EXPECT_EQ(n, 7u);
    for (uint32_t i = 0; i < n; ++i) {
        EXPECT_GE(clipped[i].x, 0);
        EXPECT_LE(clipped[i].x, 10 << 16);
        EXPECT_GE(clipped[i].y, 0);
        EXPECT_LE(clipped[i].y, 10 << 16);
    }
    EXPECT_EQ(eRGL_ClipPolygon(triangle.data(), 2, 8, n), nullptr);
    EXPECT_EQ(n, 0u);
}

// Spans of the even-odd rule over the row centres of rows 0 to rows - 1.
int SpanCount(const Outline& outline, int rows)
{
    int spans = 0;
    for (int r = 0; r < rows; ++r) {
        const double y = r + 0.5;
        int crossings = 0;
        for (size_t i = 0; i < outline.size(); ++i) {
            const double a = outline[i].y / 65536.0, b = outline[(i + 1) % outline.size()].y / 65536.0;
            crossings += (a < y && y <= b) || (b < y && y <= a) ? 1 : 0;
        }
        spans += crossings / 2;
    }
    return spans;
}

TEST_F(PolygonFill, CoverageFollowsTheArea)
{
    eRGL_Bitmap* b = Make(eRGL_FORMAT_RGB565_DEVICE, 120, 120);
    const Outline shapes[] = {MakeStar(60, 60, 50, 50, 20), MakeStar(60, 60, 55, 20, 7),
                              MakeOutline({{3.3, 7.7}, {110.2, 30.1}, {40.6, 115.9}})};
    for (const Outline& shape : shapes) {
        Fill<uint16_t>(b, 0);
        Draw(b, shape, 0xFFFF, 0);
        // Column c is lit when the left end < c + 0.9 and the right end >= c + 0.4: a span
        // lights half a pixel more than its length.
        const double lit = CountEqual<uint16_t>(b, 0xFFFF);
        EXPECT_NEAR(lit, OutlineArea(shape) + 0.5 * SpanCount(shape, 120), 0.05 * OutlinePerimeter(shape));
    }
}

TEST_F(PolygonFill, AlphaOnlyWithRenderStates)
{
    eRGL_Bitmap* b = Make(eRGL_FORMAT_RGB565_DEVICE, 8, 8);
    States().SetInt(eRGL_RS_ALPHA, 128);
    States().SetBool(eRGL_RS_ALPHA_ENABLE, 1);
    const Outline square = MakeOutline({{0, 0}, {4, 0}, {4, 4}, {0, 4}});

    Fill<uint16_t>(b, 0);
    Draw(b, square, 0xFFFF, 0);
    EXPECT_EQ(At<uint16_t>(b, 1, 1), 0xFFFF);

    Fill<uint16_t>(b, 0);
    Draw(b, square, 0xFFFF, eRGL_DRAW_RENDERSTATES);
    EXPECT_EQ(At<uint16_t>(b, 1, 1), eRGL_RGB565::BlendPixel(0, 0xFFFF, 128));

    States().SetInt(eRGL_RS_ALPHA, 255);
    Fill<uint16_t>(b, 0);
    Draw(b, square, 0xFFFF, eRGL_DRAW_RENDERSTATES);
    EXPECT_EQ(At<uint16_t>(b, 1, 1), 0xFFFF);

    // The RGB32 blend stops short of the colour; 255 stores it.
    eRGL_Bitmap* b32 = Make(eRGL_FORMAT_RGB32, 8, 8);
    Fill<uint32_t>(b32, 0);
    Draw(b32, square, 0x123456, eRGL_DRAW_RENDERSTATES);
    EXPECT_EQ(At<uint32_t>(b32, 1, 1), 0x123456u);
}

TEST_F(PolygonFill, GrowthMovesTheOutlineOutwards)
{
    constexpr double kDiagonal = 0.70710678;
    const Outline orders[] = {MakeOutline({{4, 4}, {8, 4}, {8, 8}, {4, 8}}),
                              MakeOutline({{4, 4}, {4, 8}, {8, 8}, {8, 4}})};
    for (const Outline& order : orders) {
        Outline grown = order;
        eRGL_GrowOutline(grown.data(), 8, 4, 0);
        for (int i = 0; i < 3; ++i) {
            // Along the diagonal, away from the centre (6, 6).
            const double sx = order[i].x > Fix(6) ? 1 : -1, sy = order[i].y > Fix(6) ? 1 : -1;
            EXPECT_NEAR((grown[i].x - order[i].x) / 65536.0, sx * kDiagonal, 0.002) << i;
            EXPECT_NEAR((grown[i].y - order[i].y) / 65536.0, sy * kDiagonal, 0.002) << i;
        }
        // The last corner moves along the closing edge's normal only.
        const double dx = (grown[3].x - order[3].x) / 65536.0, dy = (grown[3].y - order[3].y) / 65536.0;
        EXPECT_NEAR(std::fabs(dx) + std::fabs(dy), 1.0, 0.002);
        EXPECT_TRUE(dx == 0 || dy == 0);
    }

    // Drawn with the flag: the square of 4 x 4 pixels becomes 6 x 6 less the missing corner
    // growth.
    eRGL_Bitmap* b = Make(eRGL_FORMAT_RGB32, 16, 16);
    Fill<uint32_t>(b, 0);
    Outline square = orders[0];
    Draw(b, square, kWhite, 0);
    EXPECT_EQ(CountEqual<uint32_t>(b, kWhite), 16);
    Fill<uint32_t>(b, 0);
    square = orders[0];
    b->DrawPolygon(square.data(), 4, kWhite, eRGL_POLY_GROW);
    EXPECT_NEAR((orders[0][0].x - square[0].x) / 65536.0, kDiagonal, 0.002) << "moved in place";
    EXPECT_EQ(At<uint32_t>(b, 3, 5), kWhite);
    EXPECT_EQ(At<uint32_t>(b, 8, 5), kWhite);
    // The bottom edge now runs from (8.7, 8.7) to (3, 8), crossing row 8's centre at x = 6.3.
    EXPECT_EQ(At<uint32_t>(b, 7, 8), kWhite);
    EXPECT_EQ(At<uint32_t>(b, 5, 8), 0u);

    // The side flags override the winding.
    Outline right = orders[0], left = orders[0];
    eRGL_GrowOutline(right.data(), 8, 4, eRGL_POLY_GROW_RIGHT);
    eRGL_GrowOutline(left.data(), 8, 4, eRGL_POLY_GROW_LEFT);
    EXPECT_NEAR((orders[0][1].x - right[1].x) / 65536.0, kDiagonal, 0.002); // inwards
    EXPECT_NEAR((left[1].x - orders[0][1].x) / 65536.0, kDiagonal, 0.002);
}

TEST_F(PolygonFill, WindingOfBothStrides)
{
    const Outline clockwise = MakeOutline({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    const Outline anticlockwise = MakeOutline({{0, 0}, {0, 4}, {4, 4}, {4, 0}});
    EXPECT_FALSE(eRGL_HasNegativeArea(4, clockwise.data()));
    EXPECT_TRUE(eRGL_HasNegativeArea(4, anticlockwise.data()));
    EXPECT_FALSE(eRGL_HasNegativeArea(2, anticlockwise.data()));
    const eRGL_Vec3 anticlockwise3[] = {{0, 0, 7}, {0, 4 << 16, 7}, {4 << 16, 4 << 16, 7}, {4 << 16, 0, 7}};
    EXPECT_TRUE(eRGL_HasNegativeArea(4, anticlockwise3));

    // Stride 12 from the strided entry: the third word is skipped, also by the growth.
    eRGL_Vec3 grown[4];
    std::memcpy(grown, anticlockwise3, sizeof grown);
    eRGL_Bitmap* b = Make(eRGL_FORMAT_RGB32, 16, 16);
    Fill<uint32_t>(b, 0);
    b->DrawPolygonStrided(grown, 4, 12, eRGL_POLY_GROW, kWhite);
    EXPECT_EQ(grown[2].z, 7);
    EXPECT_GT(grown[2].x, 4 << 16);
    EXPECT_EQ(At<uint32_t>(b, 4, 3), kWhite);
    EXPECT_EQ(At<uint32_t>(b, 0, 4), kWhite);
}

TEST_F(PolygonFill, BrokenNoClipPromiseStaysInsideTheBitmap)
{
    eRGL_Bitmap* b = Make(eRGL_FORMAT_RGB565_DEVICE, 8, 8);
    b->SetClipRect(2, 2, 5, 5);
    Fill<uint16_t>(b, 0);
    // Inside the memory: drawn as given, past the clip rectangle.
    Draw(b, MakeOutline({{0, 0}, {8, 0}, {8, 1}, {0, 1}}), 0xFFFF, eRGL_DRAW_NOCLIP);
    EXPECT_EQ(CountEqual<uint16_t>(b, 0xFFFF), 8);
    // Beyond the memory: cut at its edges (the sanitizer sees any stray write).
    Fill<uint16_t>(b, 0);
    Draw(b, MakeOutline({{-30, -30}, {40, -30}, {40, 40}, {-30, 40}}), 0xFFFF, eRGL_DRAW_NOCLIP);
    EXPECT_EQ(CountEqual<uint16_t>(b, 0xFFFF), 64);
}

TEST_F(PolygonFill, BothFormatsCoverTheSamePixels)
{
    eRGL_Bitmap* b32 = Make(eRGL_FORMAT_RGB32, 64, 64);
    eRGL_Bitmap* b16 = Make(eRGL_FORMAT_RGB565_DEVICE, 64, 64);
    Fill<uint32_t>(b32, 0);
    Fill<uint16_t>(b16, 0);
    const Outline star = MakeStar(30.3, 33.1, 40, 12, 9);
    Draw(b32, star, kWhite, 0);
    Draw(b16, star, 0xFFFF, 0);
    for (uint32_t y = 0; y < 64; ++y)
        for (uint32_t x = 0; x < 64; ++x)
            ASSERT_EQ(At<uint32_t>(b32, x, y) != 0, At<uint16_t>(b16, x, y) != 0) << x << "," << y;
}

TEST_F(PolygonFill, TooFewVerticesDrawNothing)
{
    eRGL_Bitmap* b = Make(eRGL_FORMAT_RGB32, 8, 8);
    Fill<uint32_t>(b, 0);
    Outline line = MakeOutline({{0, 0}, {6, 6}});
    Draw(b, line, kWhite, 0);
    Draw(b, line, kWhite, eRGL_DRAW_NOCLIP);
    b->DrawPolygon(nullptr, 3, kWhite, 0);
    b->DrawPolygonStrided(line.data(), 2, 4, 0, kWhite); // stride below one vertex
    EXPECT_EQ(CountEqual<uint32_t>(b, 0u), 64);
}

} // namespace
