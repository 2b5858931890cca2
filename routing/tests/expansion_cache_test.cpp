#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "routing/expansion_cache.h"

namespace {

LinkRef RecordAt(uint32_t n)
{
    LinkRef ref;
    ref.page = uint16_t(n / 1000);
    ref.offset = uint16_t(n % 1000);
    ref.level = 0;
    return ref;
}

std::vector<ExpandedLink> ListingOf(uint32_t n, size_t count)
{
    std::vector<ExpandedLink> links(count);
    for (size_t k = 0; k < count; ++k)
        links[k].linkIndex = int32_t(n * 8 + k);
    return links;
}

// Listings kept over three times the bound: the room of the kept links never passes the
// bound (a growing vector reached 1.75 times it), what is kept reads back as added, and the
// fresh start forgets the listings from before it.
TEST(ExpansionCache, KeptLinksStayWithinTheirBoundOverFreshStarts)
{
    constexpr size_t kPerListing = 7;
    const size_t bound = ExpansionCache::kMaxLinks * sizeof(ExpandedLink);
    ExpansionCache cache;
    const uint32_t listings = uint32_t(3 * ExpansionCache::kMaxLinks / kPerListing);
    for (uint32_t n = 0; n < listings; ++n) {
        const ExpansionCache::Span span =
            cache.Add(RecordAt(n), KwaDirection::Leaving, 3, 1, ListingOf(n, kPerListing));
        ASSERT_NE(span.links, nullptr) << n;
        ASSERT_LE(cache.GetLinkBytes(), bound) << "after listing " << n;
    }
    const uint32_t last = listings - 1;
    const ExpansionCache::Span kept = cache.Find(RecordAt(last), KwaDirection::Leaving, 3, 1);
    ASSERT_NE(kept.links, nullptr);
    ASSERT_EQ(kept.count, kPerListing);
    for (size_t k = 0; k < kPerListing; ++k)
        EXPECT_EQ(kept.links[k].linkIndex, int32_t(last * 8 + k));
    EXPECT_EQ(cache.Find(RecordAt(0), KwaDirection::Leaving, 3, 1).links, nullptr);

    // A listing longer than the bound, or than a kept count holds, is not kept, and the kept
    // ones stay.
    for (const size_t count : {ExpansionCache::kMaxLinks + 1, size_t(0x10000)}) {
        const ExpansionCache::Span huge =
            cache.Add(RecordAt(listings), KwaDirection::Arriving, 0, 1, ListingOf(listings, count));
        EXPECT_EQ(huge.links, nullptr) << count;
        EXPECT_EQ(cache.Find(RecordAt(listings), KwaDirection::Arriving, 0, 1).links, nullptr) << count;
    }
    // A kept listing starts with no climb facts, and keeps those set.
    ASSERT_NE(kept.climb, nullptr);
    EXPECT_EQ(*kept.climb, 0u);
    *kept.climb = ExpansionCache::kClimbKnown | ExpansionCache::kClimbUpper;
    EXPECT_EQ(*cache.Find(RecordAt(last), KwaDirection::Leaving, 3, 1).climb,
              ExpansionCache::kClimbKnown | ExpansionCache::kClimbUpper);
    EXPECT_NE(cache.Find(RecordAt(last), KwaDirection::Leaving, 3, 1).links, nullptr);
    EXPECT_LE(cache.GetLinkBytes(), bound);
}

// Positions are kept per listing once a search asks for them: unread at first, found again
// with the listing, and gone with it at a fresh start.
TEST(ExpansionCache, PositionsStayWithTheirListing)
{
    ExpansionCache cache;
    EXPECT_EQ(cache.KeepPositions(RecordAt(1), KwaDirection::Leaving, 2, 1), nullptr);
    cache.Add(RecordAt(1), KwaDirection::Leaving, 2, 1, ListingOf(1, 3));
    cache.Add(RecordAt(2), KwaDirection::Leaving, 2, 1, ListingOf(2, 4));
    EXPECT_EQ(cache.Find(RecordAt(1), KwaDirection::Leaving, 2, 1).positions, nullptr);
    GeoPoint* room = cache.KeepPositions(RecordAt(1), KwaDirection::Leaving, 2, 1);
    ASSERT_NE(room, nullptr);
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(std::isnan(room[k].x) && std::isnan(room[k].y)) << k;
    room[2] = {8.5f, 49.25f};
    // Another listing's room does not move what the first holds.
    GeoPoint* other = cache.KeepPositions(RecordAt(2), KwaDirection::Leaving, 2, 1);
    ASSERT_NE(other, nullptr);
    other[0] = {1.0f, 2.0f};
    const ExpansionCache::Span kept = cache.Find(RecordAt(1), KwaDirection::Leaving, 2, 1);
    ASSERT_NE(kept.positions, nullptr);
    EXPECT_EQ(kept.positions[2].x, 8.5f);
    EXPECT_EQ(kept.positions[2].y, 49.25f);
    EXPECT_EQ(cache.KeepPositions(RecordAt(1), KwaDirection::Leaving, 2, 1), kept.positions);
    EXPECT_EQ(cache.Find(RecordAt(2), KwaDirection::Leaving, 2, 1).positions[0].y, 2.0f);
    EXPECT_EQ(cache.Find(RecordAt(1), KwaDirection::Arriving, 2, 1).positions, nullptr);

    // A fresh start: the listing kept again has no positions until asked.
    const uint32_t listings = uint32_t(ExpansionCache::kMaxLinks / 7 + 1);
    for (uint32_t n = 10; n < 10 + listings; ++n)
        cache.Add(RecordAt(n), KwaDirection::Leaving, 2, 1, ListingOf(n, 7));
    EXPECT_EQ(cache.Find(RecordAt(1), KwaDirection::Leaving, 2, 1).links, nullptr);
    cache.Add(RecordAt(1), KwaDirection::Leaving, 2, 1, ListingOf(1, 3));
    EXPECT_EQ(cache.Find(RecordAt(1), KwaDirection::Leaving, 2, 1).positions, nullptr);
    EXPECT_LE(cache.GetLinkBytes(), ExpansionCache::kMaxLinks * (sizeof(ExpandedLink) + sizeof(GeoPoint)));
}

} // namespace
