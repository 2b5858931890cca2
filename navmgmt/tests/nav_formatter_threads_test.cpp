/*
 * Runs two pushing threads against one popping thread on a single CNavFormatter. Each handle names
 * its producer and serial number, so the popping side can detect a lost, doubled, reordered or
 * mixed-up entry from the entry alone.
 */
#include "navmgmt/frame/nav_formatter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Two search workers push while the interface thread pops: every entry arrives once, each
// producer's entries in their order, with their own words.
TEST(NavFormatterThreads, TwoProducersAndTheInterfaceThreadPopping)
{
    constexpr uint32_t kPerProducer = 4000;
    CNavFormatter formatter;
    std::atomic<int> running{2};
    const auto produce = [&](uint32_t producer) {
        for (uint32_t i = 1; i <= kPerProducer; ++i) {
            // The producer sits in the top four bits and the serial in the lower 28: producer 2,
            // serial 5 gives 0x20000005.
            const uint32_t handle = producer << 28 | i;
            if (i % 2) {
                formatter.OnResultHandle(i == 1, handle);
            } else {
                FormatterEntryData data;
                for (uint32_t& w : data.words)
                    w = handle;
                formatter.OnResultAdded(false, &data, handle);
            }
        }
        // Counted down after the last push, so at zero every entry is already queued.
        --running;
    };
    std::thread a(produce, 1u);
    std::thread b(produce, 2u);

    // Producers are numbered 1 and 2, so slot 0 is unused; serials start at 1.
    uint32_t next[3] = {0, 1, 1};
    size_t popped = 0;
    const auto drain = [&] {
        uint32_t handle = 0;
        bool first = false;
        FormatterEntryData data;
        while (formatter.PopResult(&handle, &first, &data)) {
            const uint32_t producer = handle >> 28;
            const uint32_t serial = handle & 0x0FFFFFFF;
            // Guards the index into next; on failure it leaves only the lambda.
            ASSERT_TRUE(producer == 1 || producer == 2) << handle;
            EXPECT_EQ(serial, next[producer]);
            next[producer] = serial + 1;
            EXPECT_EQ(first, serial == 1);
            for (uint32_t w : data.words)
                EXPECT_EQ(w, serial % 2 ? 0u : handle);
            ++popped;
        }
    };
    while (running.load() > 0)
        drain();
    a.join();
    b.join();
    // Catches entries pushed after the loop's last empty pop but before the count reached zero.
    drain();
    EXPECT_EQ(popped, 2 * kPerProducer);
    EXPECT_EQ(next[1], kPerProducer + 1);
    EXPECT_EQ(next[2], kPerProducer + 1);
}

} // namespace
