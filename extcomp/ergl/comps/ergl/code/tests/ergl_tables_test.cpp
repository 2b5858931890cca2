/*
 * Checks the lookup tables filled by three builder functions, then a few constant vectors and
 * matrices. The fixture rebuilds the tables before each test, so the table tests can run in any
 * order, while the constants need no set-up. The constants are 16.16 fixed point, so 65536 is 1.0.
 */
#include <gtest/gtest.h>

#include "extcomp/ergl/comps/ergl/code/ergl_math.h"

namespace {

class ErglTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        eRGL_BuildFilterTable();
        eRGL_BuildGammaTable(144179);
        eRGL_BuildAAAlphaFromCount();
    }
};

TEST_F(ErglTables, FilterTableGivenRows)
{
    const std::pair<int, int> rows[] = {{0, 255}, {16, 198}, {32, 93}, {48, 26}, {64, 4}};
    for (const auto& [i, v] : rows)
        EXPECT_EQ(FilterTable[i], v) << i;
    // Starts at 1 because each entry is compared with the one before it; equal neighbours are
    // allowed, a rise is not.
    for (int i = 1; i < 65; ++i)
        EXPECT_LE(FilterTable[i], FilterTable[i - 1]) << i;
}

TEST_F(ErglTables, GammaTableGivenRows)
{
    const std::pair<int, int> rows[] = {{0, 21}, {1, 28}, {2, 34},   {3, 39},    {4, 43},   {5, 46},
                                        {6, 50}, {7, 53}, {63, 136}, {127, 187}, {191, 225}};
    for (const auto& [i, v] : rows)
        EXPECT_EQ(GammaTable[i], v) << i;
    EXPECT_LT(GammaTable[251], 255);
    for (int i = 252; i < 256; ++i)
        EXPECT_EQ(GammaTable[i], 255) << i;
}

TEST_F(ErglTables, AlphaFromCountScalesThirtySamplesToAByte)
{
    const int head[] = {0, 8, 17, 25};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(eRGL_AAAlphaFromCount[i], head[i]);
    EXPECT_EQ(eRGL_AAAlphaFromCount[29], 246);
    EXPECT_EQ(eRGL_AAAlphaFromCount[30], 255);
    // Integer division drops the fraction: 29 * 255 / 30 is 246.5 and gives 246, so only a full
    // count of 30 reaches 255.
    for (int n = 0; n <= 30; ++n)
        EXPECT_EQ(eRGL_AAAlphaFromCount[n], n * 255 / 30) << n;
}

TEST(ErglConstants, VectorsAndMatrices)
{
    EXPECT_EQ(eRGL_Vec2UnitY.y, 65536);
    EXPECT_EQ(eRGL_Vec3UnitZ.z, 65536);
    EXPECT_EQ(eRGL_Mat2Identity.m[1][1], 65536);
    EXPECT_EQ(eRGL_Mat2Identity.m[0][1], 0);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(eRGL_Mat3Identity.m[i][j], i == j ? 65536 : 0);
            EXPECT_EQ(eRGL_Mat3Zero.m[i][j], 0);
        }
}

} // namespace
