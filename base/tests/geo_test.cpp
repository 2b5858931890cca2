/*
 * Pins the numeric behaviour of the geo helpers: conversion between degrees and integer
 * micro-degrees, rectangle and segment geometry, and distances, bearings and offsets on the earth.
 * Many expectations compare floats exactly, so a change of precision or of the order of operations
 * can fail a test even where the result stays close. Tolerances appear where two formulas are
 * compared or a value is given in rounded decimals. The tests share no state.
 */
#include "base/geo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(GeoTest, DegreesToMicroDegreesRoundsTheStoredFloat)
{
    struct Case {
        float degrees;
        int32_t micro;
    };
    // The float nearest 0.0000015 lies above it, the one nearest 0.0000005 below it.
    const Case cases[] = {
        {0.0000015f, 2}, {-0.0000015f, -2}, {0.0000005f, 0}, {13.4f, 13400000}, {-180.0f, -180000000}, {0.0f, 0},
    };
    for (const Case& c : cases) {
        const IntRect r = DegreesToMicroDegrees({c.degrees, c.degrees, c.degrees, c.degrees});
        EXPECT_EQ(r.left, c.micro) << c.degrees;
        EXPECT_EQ(r.bottom, c.micro) << c.degrees;
        EXPECT_EQ(r.right, c.micro) << c.degrees;
        EXPECT_EQ(r.top, c.micro) << c.degrees;
    }
}

// Damaged map data can hold any float: the conversion saturates instead of overflowing.
TEST(GeoTest, DegreesToMicroDegreesSaturatesNaNAndOutOfRange)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float degrees;
        int32_t micro;
    };
    // Times a million, -8.15e8 degrees is -8.15e14, far below the int32 range, so it clamps to the
    // minimum. 2147 degrees gives 2147000000, still under the maximum of 2147483647, and must come
    // through unclamped. NaN has no nearest end and becomes 0.
    const Case cases[] = {
        {std::nanf(""), 0},
        {inf, std::numeric_limits<int32_t>::max()},
        {-inf, std::numeric_limits<int32_t>::min()},
        {1e30f, std::numeric_limits<int32_t>::max()},
        {-1e30f, std::numeric_limits<int32_t>::min()},
        {-8.15e8f, std::numeric_limits<int32_t>::min()},
        {2147.0f, 2147000000},
    };
    for (const Case& c : cases) {
        const IntRect r = DegreesToMicroDegrees({c.degrees, c.degrees, c.degrees, c.degrees});
        EXPECT_EQ(r.left, c.micro) << c.degrees;
        EXPECT_EQ(r.top, c.micro) << c.degrees;
    }
}

TEST(GeoTest, MicroDegreesConvertThroughDouble)
{
    const GeoPoint p = MicroDegreesToDegrees({13400000, -52500001});
    EXPECT_EQ(p.x, static_cast<float>(13400000 * 1e-6));
    EXPECT_EQ(p.y, static_cast<float>(-52500001 * 1e-6));
    // The integer order left, bottom, right, top maps to x1, y1, x2, y2, so the 4 arrives in y2.
    const GeoRect r = GeoRect::FromMicroDegrees({1, 2, 3, 4});
    EXPECT_EQ(r.x1, static_cast<float>(1e-6));
    EXPECT_EQ(r.y2, static_cast<float>(4 * 1e-6));
    // Below 4 degrees a float keeps every micro-degree.
    const IntRect back = DegreesToMicroDegrees(GeoRect::FromMicroDegrees({-7, 3456789, 0, -3765432}));
    EXPECT_EQ(back.left, -7);
    EXPECT_EQ(back.bottom, 3456789);
    EXPECT_EQ(back.top, -3765432);
}

TEST(GeoTest, RectanglesHelpers)
{
    // The middle of -3 and 0 is -1.5, which must be cut towards zero to -1, not floored to -2.
    const IntPoint c = RectCenter({-3, -3, 0, 0});
    EXPECT_EQ(c.x, -1);
    EXPECT_EQ(c.y, -1);
    // Adding the two edges would overflow int32. Half the extent added to the low edge does not:
    // 2147483600 + 46 / 2 = 2147483623 for y.
    const IntPoint big = RectCenter({2147483600, 2147483600, 2147483640, 2147483646});
    EXPECT_EQ(big.x, 2147483620);
    EXPECT_EQ(big.y, 2147483623);

    GeoRect r{5, 5, 1, 1};
    EXPECT_TRUE(NormalizeRect(r));
    EXPECT_EQ(r.x1, 1);
    EXPECT_EQ(r.y1, 1);
    EXPECT_EQ(r.x2, 5);
    EXPECT_EQ(r.y2, 5);
    // Only x is in the wrong order here. It is still put right, but the result is false, so false
    // does not mean that the rectangle was left alone.
    GeoRect onlyX{5, 1, 1, 5};
    EXPECT_FALSE(NormalizeRect(onlyX));
    EXPECT_EQ(onlyX.x1, 1);

    IntRect ir{10, 20, 30, 40};
    // The amount goes on each side, not half of it: a width of 20 grows to 22 and a height of 20
    // to 24. InflateRect below does the same with floats.
    ExpandRect(ir, {1, 2});
    EXPECT_EQ(ir.left, 9);
    EXPECT_EQ(ir.bottom, 18);
    EXPECT_EQ(ir.right, 31);
    EXPECT_EQ(ir.top, 42);
    GeoRect gr{1, 2, 3, 4};
    InflateRect(gr, {0.5f, 1});
    EXPECT_EQ(gr.x1, 0.5f);
    EXPECT_EQ(gr.y1, 1);
    EXPECT_EQ(gr.x2, 3.5f);
    EXPECT_EQ(gr.y2, 5);

    EXPECT_TRUE(IsNullFloatRect({}));
    // The null test has no tolerance: a single edge of 1e-30 is enough to make the rectangle
    // count.
    EXPECT_FALSE(IsNullFloatRect({0, 0, 0, 1e-30f}));
}

TEST(GeoTest, ClosestPointOnSegment)
{
    struct Case {
        GeoPoint point, a, b, expected;
    };
    const Case cases[] = {
        {{5, 5}, {1, 1}, {1, 1}, {1, 1}},  // zero length: the start
        {{-1, 0}, {0, 0}, {4, 0}, {0, 0}}, // before the start
        {{9, 3}, {0, 0}, {4, 0}, {4, 0}},  // past the end
        {{1, 3}, {0, 0}, {4, 0}, {1, 0}},  // projection inside
        {{0, 2}, {0, 0}, {2, 2}, {1, 1}},
    };
    for (const Case& c : cases) {
        // The start value lies on none of the segments, so a call that left the output unwritten,
        // for instance at zero length, would show.
        GeoPoint out{-99, -99};
        ClosestPointOnSegment(c.point, out, c.a, c.b);
        EXPECT_EQ(out.x, c.expected.x);
        EXPECT_EQ(out.y, c.expected.y);
    }
    // The differences are 3 and 4, so the square is 9 + 16 = 25 and the root is exactly 5.
    EXPECT_EQ(SquaredPointDistance({1, 2}, {4, 6}), 25.0f);
    EXPECT_EQ(PointDistance({1, 2}, {4, 6}), 5.0f);
    // A 200 x 100 view of a 2 x 1 degree rectangle: 100 units per degree both ways.
    EXPECT_FLOAT_EQ(ScaledPointDistance({0, 0}, 0.03f, 0.04f, {0, 0, 2, 1}, 200, 100), 5.0f);
}

TEST(GeoTest, SmallAngles)
{
    // At 0.003 the angle itself is returned, about 4.5e-9 more than its sine; at 0.004 the real
    // sine is. The switch lies between the two and works on the magnitude, as the negative case
    // shows.
    EXPECT_EQ(SinSmallAngle(0.003), 0.003);
    EXPECT_EQ(SinSmallAngle(-0.003), -0.003);
    EXPECT_EQ(SinSmallAngle(0.004), std::sin(0.004));
    EXPECT_EQ(CosFromSin(0.003), std::sqrt(1 - 0.003 * 0.003));
    // A sine of 3 would put 1 - 9 = -8 under the root. The NaN from that would fail this
    // comparison, so such input has to give a real number.
    EXPECT_GE(CosFromSin(3.0), 0.0);
}

TEST(GeoTest, Distances)
{
    // Coinciding points must give exactly zero; a small residue or a NaN would both fail.
    EXPECT_EQ(GeoDistance(13.4, 52.5, 13.4, 52.5), 0.0);
    EXPECT_EQ(GeoDistanceHalfAngle(13.4, 52.5, 13.4, 52.5), 0.0);
    EXPECT_NEAR(GeoDistance(10, 50, 10, 51), 111132.86, 0.01);
    EXPECT_NEAR(GeoDistanceHalfAngle(10, 50, 10, 51), 111132.86, 0.01);
    // Half way round the equator is half a great circle, the radius times pi.
    EXPECT_NEAR(GeoDistance(0, 0, 180, 0), kEarthRadius * 3.14159265359, 1.0);
    // Nearby points: both laws agree within the precision the first one keeps.
    EXPECT_NEAR(GeoDistanceHalfAngle(13.4, 52.5, 13.401, 52.5005), GeoDistance(13.4, 52.5, 13.401, 52.5005), 0.5);
    EXPECT_NEAR(FlatDistance({10, 50}, 10, 51), 111132.86, 0.01);
    EXPECT_EQ(FlatDistance({10, 50}, 10, 50), 0.0);
}

TEST(GeoTest, BearingKeepsItsSinglePrecisionLatitudeStep)
{
    struct Case {
        GeoPoint to;
        double expected;
        double tolerance;
    };
    const GeoPoint from{10, 50};
    // Due north expects 0.0071316 rather than 0, and due south 180 minus that, 179.9928684. East,
    // west and the point itself are exact. The diagonals mirror one another: 32.73 + 180 = 212.73
    // and 360 - 32.73 = 327.27.
    const Case cases[] = {
        {{11, 50}, 90.0, 0.0}, {{9, 50}, 270.0, 0.0},  {{10, 51}, 0.0071316, 1e-6}, {{10, 49}, 179.9928684, 1e-6},
        {{10, 50}, 0.0, 0.0},  {{11, 51}, 32.73, 0.1}, {{9, 49}, 212.73, 0.1},      {{9, 51}, 327.27, 0.1},
    };
    const GeoFromPoint many(from); // one point to many gives the same, to the bit
    for (const Case& c : cases) {
        const double bearing = GeoBearing(from, c.to);
        if (c.tolerance == 0)
            EXPECT_EQ(bearing, c.expected) << c.to.x << "," << c.to.y;
        else
            EXPECT_NEAR(bearing, c.expected, c.tolerance) << c.to.x << "," << c.to.y;
        // Bearing takes the distance to the same target as an argument, so Distance has to run
        // first.
        const double distance = many.Distance(c.to.x, c.to.y);
        EXPECT_EQ(distance, FlatDistance(from, c.to.x, c.to.y));
        EXPECT_EQ(many.Bearing(c.to, distance), bearing);
    }
}

TEST(GeoTest, OffsetsByMetres)
{
    const GeoPoint p{13.4f, 52.5f};
    float lon = 0, lat = 0;
    OffsetPointByMetres(p, 0, 1000, lon, lat);
    // One metre north is 8.998239e-6 degrees, so 1000 m add about 0.009. The expectation repeats
    // the float arithmetic, because the comparison is exact.
    EXPECT_EQ(lat, 1000.0f * 8.998239e-6f + 52.5f);
    EXPECT_NEAR(lon, 13.4f, 1e-5);
    OffsetPointByMetres(p, 1000, 0, lon, lat);
    EXPECT_EQ(lat, 52.5f);
    // The eastward step depends on the latitude, so it is checked by measuring back: 1000 m within
    // half a metre.
    EXPECT_NEAR(FlatDistance(p, lon, lat), 1000.0, 0.5);

    float lon2 = 0, lat2 = 0;
    OffsetPositionByMetres(13.4f, 52.5f, 1000, 0, lon2, lat2);
    // The other two offset functions must reach the same longitude to the bit, not just a close
    // one.
    EXPECT_EQ(lon2, lon);
    EXPECT_NEAR(lat2, 52.5f, 1e-5);

    GeoPoint out;
    OffsetPointByMetresF(p, 1000.0f, 0.0f, out);
    EXPECT_EQ(out.x, lon);

    GeoRect r;
    // The 500 m are a half extent: each edge lies that far from the point, so the rectangle spans
    // 1000 m.
    GeoRectAroundPoint(r, p, 500);
    EXPECT_LT(r.x1, p.x);
    EXPECT_GT(r.x2, p.x);
    EXPECT_EQ(r.y1, -500.0f * 8.998239e-6f + 52.5f);
    EXPECT_EQ(r.y2, 500.0f * 8.998239e-6f + 52.5f);
    EXPECT_NEAR(FlatDistance(p, r.x2, p.y), 500.0, 0.5);
}

} // namespace
