/*
 * Checks that CNavFormatter is a first-in, first-out queue between a search and the interface. The
 * OnResult calls append entries of a handle, a first flag and eight words, and PopResult takes the
 * oldest or returns false. Handle 0 is queued like any other and closes a result set.
 */
#include "navmgmt/frame/nav_formatter.h"

#include <gtest/gtest.h>

namespace {

// Gives words that tell their seed: Words(3) is 301 to 308, Words(9) is 901 to 908.
FormatterEntryData Words(uint32_t seed)
{
    FormatterEntryData data;
    for (uint32_t i = 0; i < 8; ++i)
        data.words[i] = seed * 100 + i + 1;
    return data;
}

TEST(NavFormatter, EntriesPopInTheOrderTheyCameWithTheirFirstFlagsAndWords)
{
    CNavFormatter formatter;
    uint32_t handle = 55;
    bool first = true;
    FormatterEntryData data = Words(9);
    // Popping from an empty queue must leave all three outputs as they were preset.
    EXPECT_FALSE(formatter.PopResult(&handle, &first, &data));
    EXPECT_EQ(handle, 55u);
    EXPECT_TRUE(first);
    EXPECT_EQ(data.words[0], 901u);

    formatter.OnResultHandle(true, 7);
    const FormatterEntryData added = Words(3);
    formatter.OnResultAdded(false, &added, 9);
    formatter.OnResultNotStored(&added); // no handle: nothing to show, nothing queued
    formatter.OnResultAdded(false, nullptr, 11);
    formatter.OnResultHandle(false, 0);

    struct Expected {
        uint32_t handle;
        bool first;
        uint32_t seed; // 0: eight zero words
    };
    // The first row expects zeros although data still holds Words(9), so a pop must overwrite
    // words even for an entry that came without any.
    const Expected expected[] = {{7, true, 0}, {9, false, 3}, {11, false, 0}, {0, false, 0}};
    for (const Expected& e : expected) {
        ASSERT_TRUE(formatter.PopResult(&handle, &first, &data));
        EXPECT_EQ(handle, e.handle);
        EXPECT_EQ(first, e.first) << e.handle;
        const FormatterEntryData want = e.seed ? Words(e.seed) : FormatterEntryData{};
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(data.words[i], want.words[i]) << e.handle << " word " << i;
    }
    // The words may be left out of the call.
    EXPECT_FALSE(formatter.PopResult(&handle, &first));
}

TEST(NavFormatter, AnEmptyResultSetIsOneEndEntryMarkedFirst)
{
    CNavFormatter formatter;
    formatter.OnResultHandle(true, 0);
    uint32_t handle = 1;
    bool first = false;
    ASSERT_TRUE(formatter.PopResult(&handle, &first));
    EXPECT_EQ(handle, 0u);
    EXPECT_TRUE(first);
    EXPECT_FALSE(formatter.PopResult(&handle, &first));
}

} // namespace
