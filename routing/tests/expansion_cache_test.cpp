#include <gtest/gtest.h>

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

} // namespace
