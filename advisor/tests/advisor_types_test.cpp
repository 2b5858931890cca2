/*
 * Checks the advisor's small value types and helpers without any map or configuration: item flags,
 * the conversion of route records to items, lane data, distances and the counted lock. Route items
 * and junction links both become an ItemKey through ItemKeyOf, and the flag predicates accept
 * either such a key or a bare flag word. The geometry tests use GeoPointDistance to measure the
 * rectangle that QueryRect builds, so an error in the distance shows up there as well.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "advisor/advisor_types.h"

namespace {

TEST(AdvisorItems, NewItemHasNoFlags)
{
    const ItemKey key(GeoPoint{8.5f, 49.0f}, 7, 120, 9);
    EXPECT_EQ(key.flags, 0u);
    EXPECT_FALSE(IsCity(key) || IsRoundAbout(key) || IsPluralJunction(key) || IsPartOfIntersection(key) ||
                 IsPluralJunctionItem(key));
    EXPECT_EQ(GetTwoBitCode(key), 0);
}

TEST(AdvisorItems, FlagPredicates)
{
    EXPECT_TRUE(IsCity(kItemCity));
    EXPECT_TRUE(IsRoundAbout(kItemRoundAbout));
    // The code sits in bits 9 and 10, so 3u << 9 reads back as 3. The next line sets a
    // neighbouring flag as well, which must not leak into the result.
    EXPECT_EQ(GetTwoBitCode(3u << 9), 3);
    EXPECT_EQ(GetTwoBitCode(1u << 9 | kItemSlipRoad), 1);
    EXPECT_TRUE(IsPluralJunctionItem(kItemPluralJunction));
    // A plural junction that is part of an intersection is not a connecting piece.
    EXPECT_TRUE(IsPluralJunction(kItemPluralJunction | kItemPartOfIntersection));
    EXPECT_FALSE(IsPluralJunctionItem(kItemPluralJunction | kItemPartOfIntersection));
}

TEST(AdvisorItems, RouteRecordsReadAsItems)
{
    RouteItem item;
    item.x = 8.25f;
    item.y = 49.5f;
    item.linkId = 1234;
    item.length = 310;
    item.time = 22;
    item.routeFlags = kItemRoundAbout | (2u << 9);
    const ItemKey key = ItemKeyOf(item);
    // 8.25 and 49.5 have exact float values, so plain equality is enough.
    EXPECT_EQ(key.position.x, 8.25f);
    EXPECT_EQ(key.position.y, 49.5f);
    EXPECT_EQ(key.itemId, 1234);
    EXPECT_EQ(key.length, 310);
    EXPECT_EQ(key.duration, 22);
    EXPECT_EQ(key.flags, item.routeFlags);

    // The unsigned marker turns into the signed -1, which is also the id of an empty LaneInfo.
    item.linkId = 0xFFFFFFFFu; // the routing data's "no link"
    EXPECT_EQ(ItemKeyOf(item).itemId, -1);

    // A junction link converts through its own overload, and the resulting item has length 0.
    JunctionLink link;
    link.x = 1.0f;
    link.y = 2.0f;
    link.linkId = 77;
    link.routeFlags = kItemCity;
    const ItemKey branch = ItemKeyOf(link);
    EXPECT_EQ(branch.itemId, 77);
    EXPECT_EQ(branch.length, 0);
    EXPECT_TRUE(IsCity(branch));
}

TEST(AdvisorItems, LaneInfoCopiesItsLanes)
{
    LaneInfo empty;
    EXPECT_EQ(empty.itemId, -1);
    EXPECT_EQ(empty.targetItemId, -1);
    EXPECT_TRUE(empty.lanes.empty());
    // A default entry holds 9, so it differs from one that was explicitly given 0.
    EXPECT_EQ(LaneEntry().value, 9);

    LaneInfo first;
    first.itemId = 5;
    first.lanes = {LaneEntry{0, 1}, LaneEntry{0, 0}};
    // The copy must own its lanes: changing and extending it may not show in the first object.
    LaneInfo copy = first;
    copy.lanes[0].recommended = 0;
    copy.lanes.push_back(LaneEntry{});
    EXPECT_EQ(first.lanes.size(), 2u);
    EXPECT_EQ(first.lanes[0].recommended, 1);
}

TEST(AdvisorGeometry, QueryRectAroundAPoint)
{
    QueryRect rect;
    // A radius of 0 collapses the rectangle to the point, with both corners exactly equal.
    rect.SetAround(GeoPoint{8.0f, 49.0f}, 0);
    EXPECT_FLOAT_EQ(rect.lower.x, 8.0f);
    EXPECT_FLOAT_EQ(rect.lower.y, 49.0f);
    EXPECT_EQ(rect.lower.x, rect.upper.x);
    EXPECT_EQ(rect.lower.y, rect.upper.y);

    // 150 m to each side makes 300 m across. Height and width are measured separately because at
    // latitude 49 a degree of longitude is much shorter than a degree of latitude.
    rect.SetAround(GeoPoint{8.0f, 49.0f}, 150);
    EXPECT_NEAR(GeoPointDistance(GeoPoint{8.0f, rect.lower.y}, GeoPoint{8.0f, rect.upper.y}), 300.0, 1.0);
    EXPECT_NEAR(GeoPointDistance(GeoPoint{rect.lower.x, 49.0f}, GeoPoint{rect.upper.x, 49.0f}), 300.0, 1.0);
}

TEST(AdvisorGeometry, AnglesAndDistances)
{
    EXPECT_NEAR(RadiansToDegrees(3.14159265359f), 180.0, 1e-4);
    EXPECT_NEAR(RadiansToDegrees(-1.5707963f), -90.0, 1e-4);
    // One degree of latitude on the sphere of radius 6367444 m (the cosine law loses a few
    // metres near 0).
    EXPECT_NEAR(GeoPointDistance(GeoPoint{0.0f, 0.0f}, GeoPoint{0.0f, 1.0f}), 111134.9, 5.0);
    EXPECT_DOUBLE_EQ(PointSegmentDistance(GeoPoint{1.0f, 1.0f}, GeoPoint{0.0f, 0.0f}, GeoPoint{2.0f, 0.0f}), 1.0);
    // Beyond an end the nearest point is the end.
    EXPECT_DOUBLE_EQ(PointSegmentDistance(GeoPoint{5.0f, 4.0f}, GeoPoint{0.0f, 0.0f}, GeoPoint{2.0f, 0.0f}), 5.0);
}

TEST(AdvisorLock, GuardCountsAndExcludes)
{
    CountedLock lock;
    int shared = 0;
    {
        CountedLockGuard outer(lock);
        CountedLockGuard inner(lock); // re-entrant on one thread
        EXPECT_EQ(lock.GetCount(), 2);
    }
    EXPECT_EQ(lock.GetCount(), 0);
    auto work = [&] {
        for (int i = 0; i < 10000; ++i) {
            CountedLockGuard guard(lock);
            // A plain int on purpose: if two threads were ever inside the guard together,
            // increments could be lost and the sum would fall short of 20000.
            ++shared;
        }
    };
    std::thread a(work);
    std::thread b(work);
    a.join();
    b.join();
    EXPECT_EQ(shared, 20000);
    EXPECT_EQ(lock.GetCount(), 0);
}

} // namespace
