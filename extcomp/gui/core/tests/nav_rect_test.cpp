/*
 * Checks a rectangle of two corners and a valid flag: building it, normalising it, testing for
 * overlap, intersecting and uniting. Constructor and Set() order the corners and derive the flag
 * from the area, while the other operations mostly trust the flag they find. A rectangle with no
 * area can therefore be valid or invalid, depending on how it came about. Each test runs a table
 * of cases and compares all four corners and the flag.
 */
#include "extcomp/gui/core/nav_rect.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t k1 = 0x10000; // 1.0 in 16.16

// Sets the fields directly, past the ordering and the area check of the constructor. This allows
// states the constructor never makes, such as a valid rectangle of zero width, and lets expected
// values be written without using the code under test.
CNavRect Raw(bool valid, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    CNavRect r;
    r.valid = valid;
    r.x1 = x1;
    r.y1 = y1;
    r.x2 = x2;
    r.y2 = y2;
    return r;
}

TEST(NavRect, ConstructionOrdersCornersAndNeedsArea)
{
    struct Case {
        const char* name;
        int32_t x1, y1, x2, y2;
        CNavRect expected;
    };
    // In the last case the width is 2147483647 + 2147483648 = 4294967295, which as a signed 32-bit
    // difference would wrap to -1. The area check has to compare the corners and not subtract
    // them.
    const Case cases[] = {
        {"ordered", 0, 0, 2 * k1, k1, Raw(true, 0, 0, 2 * k1, k1)},
        {"reversed", 2 * k1, k1, 0, 0, Raw(true, 0, 0, 2 * k1, k1)},
        {"zero width", k1, 0, k1, k1, Raw(false, k1, 0, k1, k1)},
        {"zero height", 0, k1, k1, k1, Raw(false, 0, k1, k1, k1)},
        {"point", 5, 5, 5, 5, Raw(false, 5, 5, 5, 5)},
        {"negative", -k1, -k1, -2 * k1, 0, Raw(true, -2 * k1, -k1, -k1, 0)},
        {"width beyond 32 bits", INT32_MIN, 0, INT32_MAX, 1, Raw(true, INT32_MIN, 0, INT32_MAX, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CNavRect(c.x1, c.y1, c.x2, c.y2), c.expected);
        // Starts out valid with other corners, so Set() must overwrite the flag as well when the
        // new rectangle has no area.
        CNavRect set = Raw(true, 9, 9, 9, 9);
        set.Set(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(set, c.expected);
    }
    EXPECT_EQ(CNavRect(), Raw(false, 0, 0, 0, 0));
}

TEST(NavRect, NormalizeTouchesOnlyReversedRectangles)
{
    struct Case {
        const char* name;
        CNavRect in;
        CNavRect expected;
    };
    // The flag is worked out again only if a pair was swapped. In "reversed, then empty" y goes
    // from 0, -1 to -1, 0, and since x is 3 on both sides the result becomes invalid.
    const Case cases[] = {
        {"reversed x", Raw(false, 3, 0, 1, 2), Raw(true, 1, 0, 3, 2)},
        {"reversed y", Raw(false, 0, 4, 1, 2), Raw(true, 0, 2, 1, 4)},
        {"reversed, then empty", Raw(true, 3, 0, 3, -1), Raw(false, 3, -1, 3, 0)},
        // An ordered rectangle keeps whatever flag it has.
        {"ordered, flagged invalid", Raw(false, 0, 0, 1, 1), Raw(false, 0, 0, 1, 1)},
        {"ordered zero width, flagged valid", Raw(true, 1, 0, 1, 1), Raw(true, 1, 0, 1, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CNavRect r = c.in;
        r.Normalize();
        EXPECT_EQ(r, c.expected);
    }
}

TEST(NavRect, IntersectsCountsTouchingEdges)
{
    const CNavRect a(0, 0, 10, 10);
    struct Case {
        const char* name;
        CNavRect other;
        bool expected;
    };
    // The neighbours that miss lie one unit off the edge: x2 = 0 touches, x2 = -1 does not.
    // "invalid other" has the same corners as a, so the flag alone decides.
    const Case cases[] = {
        {"inside", CNavRect(2, 2, 4, 4), true},
        {"around", CNavRect(-5, -5, 20, 20), true},
        {"overlapping corner", CNavRect(8, 8, 12, 12), true},
        {"left edge shared", CNavRect(-5, 0, 0, 10), true},
        {"right edge shared", CNavRect(10, 0, 15, 10), true},
        {"top edge shared", CNavRect(0, -5, 10, 0), true},
        {"bottom edge shared", CNavRect(0, 10, 10, 15), true},
        {"corner shared", CNavRect(10, 10, 12, 12), true},
        {"left", CNavRect(-5, 0, -1, 10), false},
        {"right", CNavRect(11, 0, 15, 10), false},
        {"above", CNavRect(0, -5, 10, -1), false},
        {"below", CNavRect(0, 11, 10, 15), false},
        {"invalid other", Raw(false, 0, 0, 10, 10), false},
        {"zero width other", CNavRect(5, 0, 5, 10), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(a.Intersects(c.other), c.expected);
        // The answer must not depend on which rectangle is asked.
        EXPECT_EQ(c.other.Intersects(a), c.expected);
    }
    EXPECT_FALSE(Raw(false, 0, 0, 10, 10).Intersects(a));
}

TEST(NavRect, IntersectKeepsZeroWidthResults)
{
    struct Case {
        const char* name;
        CNavRect self, other, expected;
    };
    // Edges 0 to 10 and 10 to 20 meet in x1 = x2 = 10, and the result stays valid, though the
    // constructor would call the same corners invalid. Rectangles that are apart lose flag and
    // corners, while an invalid operand clears only the flag.
    const Case cases[] = {
        {"overlap", CNavRect(0, 0, 10, 10), CNavRect(5, 2, 15, 8), Raw(true, 5, 2, 10, 8)},
        {"inside", CNavRect(0, 0, 10, 10), CNavRect(2, 2, 4, 4), Raw(true, 2, 2, 4, 4)},
        {"shared edge: zero width, still valid", CNavRect(0, 0, 10, 10), CNavRect(10, 0, 20, 10),
         Raw(true, 10, 0, 10, 10)},
        {"shared corner: a point, still valid", CNavRect(0, 0, 10, 10), CNavRect(10, 10, 20, 20),
         Raw(true, 10, 10, 10, 10)},
        {"apart: cleared", CNavRect(0, 0, 10, 10), CNavRect(11, 0, 20, 10), Raw(false, 0, 0, 0, 0)},
        {"invalid self unchanged", Raw(false, 1, 2, 3, 4), CNavRect(0, 0, 10, 10), Raw(false, 1, 2, 3, 4)},
        {"invalid other: invalid, corners kept", CNavRect(0, 0, 10, 10), Raw(false, 2, 2, 4, 4),
         Raw(false, 0, 0, 10, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CNavRect r = c.self;
        r.Intersect(c.other);
        EXPECT_EQ(r, c.expected);
    }
}

TEST(NavRect, UniteSkipsInvalidOperands)
{
    struct Case {
        const char* name;
        CNavRect self, other, expected;
    };
    // The union takes the smaller first corner and the larger second one: (0, 0, 2, 2) with (5,
    // -3, 8, 1) gives (0, -3, 8, 2). An invalid rectangle adds nothing, so the -9 and 9 must not
    // appear in any result.
    const Case cases[] = {
        {"apart", CNavRect(0, 0, 2, 2), CNavRect(5, -3, 8, 1), Raw(true, 0, -3, 8, 2)},
        {"inside", CNavRect(0, 0, 10, 10), CNavRect(2, 2, 4, 4), Raw(true, 0, 0, 10, 10)},
        {"invalid other", CNavRect(0, 0, 2, 2), Raw(false, -9, -9, 9, 9), Raw(true, 0, 0, 2, 2)},
        {"invalid self copies", Raw(false, -9, -9, 9, 9), CNavRect(1, 1, 2, 2), Raw(true, 1, 1, 2, 2)},
        {"both invalid", Raw(false, 1, 1, 1, 1), Raw(false, 5, 5, 5, 5), Raw(false, 1, 1, 1, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CNavRect r = c.self;
        r.Unite(c.other);
        EXPECT_EQ(r, c.expected);
    }
}

} // namespace
