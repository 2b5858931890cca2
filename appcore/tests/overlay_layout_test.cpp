#include <gtest/gtest.h>

#include <limits>

#include "appcore/overlay_layout.h"

namespace {

TEST(OverlayLayout, ArrowIndexPerHeadingWithNegativeAndOverlongSums)
{
    struct Case {
        int32_t course;
        double rotation;
        int32_t index;
    };
    const Case cases[] = {
        {0, 0.0, 0},
        {6, 0.0, 0},
        {7, 0.0, 1},
        {21, 0.0, 1},
        {22, 0.0, 2},
        {337, 0.0, 23},
        {351, 0.0, 23},
        {352, 0.0, 0},
        {359, 0.0, 0},
        {180, 0.0, 12},
        // The rotation is truncated, then added.
        {0, 6.9, 0},
        {0, 7.9, 1},
        {300, 51.9, 23},
        {300, 52.0, 0},
        // Negative sums count back from 360 instead of giving a negative index.
        {0, -1.0, 0},
        {0, -8.0, 0},
        {0, -9.0, 23},
        {10, -30.0, 23},
        {-90, 0.0, 18},
        {0, -0.9, 0},
        {0, -359.0, 0},
        {0, -352.0, 1},
        // Sums of more than a turn.
        {359, 359.0, 0},
        {720, 15.0, 1},
        {0, std::numeric_limits<double>::infinity(), 0},
        {std::numeric_limits<int32_t>::min(), -1e12, 21},
    };
    for (const Case& c : cases) {
        const int32_t got = ArrowPictureIndex(c.course, c.rotation);
        EXPECT_EQ(got, c.index) << c.course << " + " << c.rotation;
    }
}

} // namespace
