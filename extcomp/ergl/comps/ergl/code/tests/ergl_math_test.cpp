#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "extcomp/ergl/comps/ergl/code/ergl_math.h"

namespace {

TEST(ErglFixed, ConventionsTruncateAsSpecified)
{
    EXPECT_EQ(eRGL_FixMul(3 * eRGL_ONE, eRGL_ONE / 2), 3 * eRGL_ONE / 2);
    EXPECT_EQ(eRGL_FixMul(-1, 1), -1);           // toward minus infinity
    EXPECT_EQ(eRGL_FixDiv(-1, 3 * eRGL_ONE), 0); // toward zero
    EXPECT_EQ(eRGL_FixDiv(eRGL_ONE, 3 * eRGL_ONE), 21845);
    EXPECT_EQ(eRGL_Reciprocal(0x280000), 1638);
    EXPECT_EQ(eRGL_Reciprocal(-2 * eRGL_ONE), -32768);
    EXPECT_EQ(eRGL_DegToRad(90 * eRGL_ONE), 102870);
    EXPECT_EQ(eRGL_FixToInt(-1), -1);
}

TEST(ErglTrig, TableRowsAndIndexing)
{
    struct Case {
        int32_t angle;
        uint32_t index;
        int32_t sine;
        int32_t cosine;
    } cases[] = {
        {0, 0, 0, 65536},        {102944, 2049, 65535, -50}, // pi/2 lands one step past the quarter
        {50, 0, 0, 65536},       {-50, 0, 0, 65536},         // the quotient truncates toward zero
        {-51, 8191, -50, 65535}, {411775, 5, 251, 65535},    // 2*pi is past the table's own cycle of 411480
        {411480, 0, 0, 65536},   {205887, 4098, -100, -65535},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eRGL_AngleIndex(c.angle), c.index) << c.angle;
        EXPECT_EQ(eRGL_FixSin(c.angle), c.sine) << c.angle;
        EXPECT_EQ(eRGL_FixCos(c.angle), c.cosine) << c.angle;
    }
    // The extremes are exact.
    EXPECT_EQ(SinTable()[2048], 65536);
    EXPECT_EQ(SinTable()[6144], -65536);
    EXPECT_EQ(CosTable()[4096], -65536);
    EXPECT_EQ(SinTable()[4096], 0);
    EXPECT_EQ(CosTable()[2048], 0);
    EXPECT_EQ(CosTable()[6144], 0);
}

TEST(ErglVector, Vec2LengthIsASixteenBitRootWithEightFractionBits)
{
    struct Case {
        int32_t x, y, length;
    } cases[] = {
        {3 * eRGL_ONE, 4 * eRGL_ONE, 5 * eRGL_ONE},
        {-3 * eRGL_ONE, -4 * eRGL_ONE, 5 * eRGL_ONE},
        {1, 0, 0},                   // one unit in the last place
        {eRGL_ONE, eRGL_ONE, 92672}, // sqrt(2) to 8 fraction bits: 362 / 256
        {0, 0, 0},
        {INT32_MIN, INT32_MIN, static_cast<int32_t>(0xB504F300u)}, // no signed overflow
    };
    for (const Case& c : cases)
        EXPECT_EQ(eRGL_Vec2Length(c.x, c.y), c.length) << c.x << "," << c.y;
}

// The length as a root taken bit by bit, the way it is defined.
int32_t BitByBitLength(int32_t x, int32_t y)
{
    const uint64_t ux = static_cast<uint64_t>(x < 0 ? -static_cast<int64_t>(x) : x);
    const uint64_t uy = static_cast<uint64_t>(y < 0 ? -static_cast<int64_t>(y) : y);
    uint64_t r = (ux * ux + uy * uy) >> 16;
    uint64_t root = 0;
    for (int bit = 23; bit >= 0; --bit) {
        const uint64_t b = uint64_t{1} << bit;
        const uint64_t step = (2 * root + b) * b;
        if (r >= step) {
            r -= step;
            root += b;
        }
    }
    return static_cast<int32_t>(static_cast<uint32_t>(root << 8));
}

TEST(ErglVector, Vec2LengthIsTheBitByBitRoot)
{
    std::mt19937 random(224);
    std::uniform_int_distribution<int32_t> any(INT32_MIN, INT32_MAX);
    std::uniform_int_distribution<int32_t> screen(-2000 * eRGL_ONE, 2000 * eRGL_ONE);
    for (int i = 0; i < 200000; ++i) {
        const int32_t x = i % 2 == 0 ? any(random) : screen(random);
        const int32_t y = i % 2 == 0 ? any(random) : screen(random);
        ASSERT_EQ(eRGL_Vec2Length(x, y), BitByBitLength(x, y)) << x << "," << y;
    }
    // Sums just below, at and above a whole square, where a rounded root may be one off:
    // (256 k)^2 >> 16 is k^2.
    for (int64_t k = 1; k < (int64_t{1} << 23); k = k * 3 + 1) {
        const auto x = static_cast<int32_t>(256 * k);
        for (const int32_t dx : {-1, 0, 1})
            ASSERT_EQ(eRGL_Vec2Length(x + dx, 0), BitByBitLength(x + dx, 0)) << x + dx;
    }
    for (const int32_t v : {INT32_MIN, INT32_MIN + 1, INT32_MAX, 0, 1, -1})
        for (const int32_t w : {INT32_MIN, INT32_MAX, 0, 255, -65536})
            EXPECT_EQ(eRGL_Vec2Length(v, w), BitByBitLength(v, w)) << v << "," << w;
}

TEST(ErglVector, Vec3LengthAndNormalisation)
{
    EXPECT_EQ(eRGL_Vec3Length(3 * eRGL_ONE, 0, 4 * eRGL_ONE), 5 * eRGL_ONE);
    EXPECT_EQ(eRGL_Vec3Length(0, 0, 0), 0);
    // Too long for 16.16: saturates instead of an undefined conversion.
    EXPECT_EQ(eRGL_Vec3Length(INT32_MAX, INT32_MAX, INT32_MAX), INT32_MAX);

    eRGL_Vec3 out{};
    EXPECT_EQ(&eRGL_VecNormalize({0, 0, 0}, out, 0), &out);
    EXPECT_EQ(out.x, eRGL_ONE);
    EXPECT_EQ(out.y, 0);
    EXPECT_EQ(out.z, 0);
    eRGL_VecNormalize({0, 3 * eRGL_ONE, 4 * eRGL_ONE}, out, 0);
    EXPECT_EQ(out.x, 0);
    EXPECT_EQ(out.y, 39321); // 3 * 13107 (reciprocal of 5.0)
    EXPECT_EQ(out.z, 52428);
    eRGL_VecNormalize({0, 3 * eRGL_ONE, 4 * eRGL_ONE}, out, 5 * eRGL_ONE); // not above the minimum
    EXPECT_EQ(out.x, eRGL_ONE);

    eRGL_Vec2 out2{};
    eRGL_Vec2Normalize({3 * eRGL_ONE, -4 * eRGL_ONE}, out2, 0);
    EXPECT_EQ(out2.x, 39321);
    EXPECT_EQ(out2.y, -52428);
    eRGL_Vec2Normalize({1, 0}, out2, 0);
    EXPECT_EQ(out2.x, eRGL_ONE);
    EXPECT_EQ(out2.y, 0);
}

TEST(ErglMatrix, MultiplyAndTransposeMayAlias)
{
    eRGL_Mat3 a{{{1 * eRGL_ONE, 2 * eRGL_ONE, 3 * eRGL_ONE},
                 {4 * eRGL_ONE, 5 * eRGL_ONE, 6 * eRGL_ONE},
                 {7 * eRGL_ONE, 8 * eRGL_ONE, 9 * eRGL_ONE}}};
    eRGL_Mat3 b = a;
    eRGL_Mat3Multiply(b, b, b); // in place: a x a
    const int32_t expected[3][3] = {{30, 36, 42}, {66, 81, 96}, {102, 126, 150}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(b.m[i][j], expected[i][j] * eRGL_ONE);

    eRGL_Mat3Transpose(a, a);
    EXPECT_EQ(a.m[0][1], 4 * eRGL_ONE);
    EXPECT_EQ(a.m[1][0], 2 * eRGL_ONE);
    EXPECT_EQ(a.m[2][0], 3 * eRGL_ONE);

    // Each product truncates separately: three products of -1 ulp sum to -3.
    const eRGL_Mat3 small{{{1, 1, 1}, {0, 0, 0}, {0, 0, 0}}};
    const eRGL_Mat3 neg{{{-1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}}};
    eRGL_Mat3 r;
    eRGL_Mat3Multiply(small, r, neg);
    EXPECT_EQ(r.m[0][0], -3);
}

TEST(ErglMatrix, RotationsFromTheTable)
{
    eRGL_Mat3 m;
    eRGL_Mat3FromAngles(m, 0, 0, 0);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(m.m[i][j], eRGL_Mat3Identity.m[i][j]);

    // About Z by pi/2: the table gives c = -50, s = 65535.
    eRGL_Mat3FromAxisAngle(m, eRGL_Vec3UnitZ, 102944);
    const int32_t expected[3][3] = {{-50, -65535, 0}, {65535, -50, 0}, {0, 0, 65536}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(m.m[i][j], expected[i][j]) << i << j;

    // The same rotation as Rz alone.
    eRGL_Mat3 z;
    eRGL_Mat3FromAngles(z, 0, 0, 102944);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(z.m[i][j], expected[i][j]) << i << j;

    // X by 205887 (about pi): c = -65535, s = -100; t*x*x + c = fixmul(65536, 131071) - 65535.
    eRGL_Mat3FromAxisAngle(m, eRGL_Vec3UnitX, 205887);
    EXPECT_EQ(m.m[0][0], 65536);
    EXPECT_EQ(m.m[1][1], -65535);
    EXPECT_EQ(m.m[1][2], 100);
    EXPECT_EQ(m.m[2][1], -100);
}

} // namespace
