// The kit's feeder: a search worker's thread pushes while the interface thread pops under the
// formatter's lock, as a list filler does; every handle arrives once, in order, then the end.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/fillers/tests/support/filler_test_kit.h"

namespace {

TEST(FormatterFeederThreads, EveryHandleArrivesOnceInOrderThenTheEnd)
{
    ScriptedFormatter<int> formatter;
    std::vector<uint32_t> handles;
    for (uint32_t h = 1; h <= 2000; ++h)
        handles.push_back(h);
    FormatterFeeder feeder(formatter, handles);

    std::vector<uint32_t> popped;
    std::vector<bool> firsts;
    for (;;) {
        uint32_t handle = 0;
        bool first = false;
        if (!formatter.PopUnderLock(handle, first))
            continue;
        popped.push_back(handle);
        firsts.push_back(first);
        if (handle == 0)
            break;
    }
    feeder.Join();
    handles.push_back(0);
    EXPECT_EQ(popped, handles);
    EXPECT_TRUE(firsts.front());
    EXPECT_FALSE(firsts.back());
}

} // namespace
