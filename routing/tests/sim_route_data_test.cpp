/*
 * Checks that the holder hands out whole data sets and takes a new one only under a new
 * identifier. The first test goes step by step on one thread; the second polls from a reader
 * thread while the main thread sets 2000 sets.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "routing/sim_route_data.h"

namespace {

TEST(SimRouteDataHolder, SetGetAndValidity)
{
    SimRouteDataHolder holder;
    SimRouteData out;
    EXPECT_FALSE(holder.Get(out));
    EXPECT_EQ(out.identifier, -1);
    EXPECT_EQ(out.second, -1);

    // Identifier 5 without entries: copied out, but not valid.
    EXPECT_TRUE(holder.Set({5, 2, {}}));
    EXPECT_FALSE(holder.Get(out));
    EXPECT_EQ(out.identifier, 5);
    EXPECT_EQ(out.second, 2);
    // The same identifier is not taken, whatever its entries.
    EXPECT_FALSE(holder.Set({5, 3, {1, 2}}));
    EXPECT_FALSE(holder.IsValid());
    EXPECT_TRUE(holder.Set({6, 3, {1, 2}}));
    EXPECT_TRUE(holder.Get(out));
    EXPECT_EQ(out.entries, (std::vector<uint64_t>{1, 2}));
    EXPECT_TRUE(holder.IsValid());
}

TEST(SimRouteDataHolder, ConsumersReadWhileTheWorkerSets)
{
    SimRouteDataHolder holder;
    std::atomic<bool> done{false};
    std::thread reader([&] {
        SimRouteData out;
        while (!done) {
            if (holder.Get(out)) {
                // The entry count follows from the identifier, so a copy mixed from two sets would
                // show: identifier 4 needs 2 entries.
                EXPECT_EQ(out.entries.size(), size_t(out.identifier % 3 + 1));
            }
            holder.IsValid();
        }
    });
    for (int32_t i = 0; i < 2000; ++i)
        holder.Set({i, i, std::vector<uint64_t>(size_t(i % 3 + 1), uint64_t(i))});
    // Ends the reader's loop; join would wait forever otherwise.
    done = true;
    reader.join();
}

} // namespace
