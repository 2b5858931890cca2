#include <gtest/gtest.h>

#include <vector>

#include "platform/memory.h"

TEST(Memory, MachineFigureIsCappedAndOverridable)
{
    const uint64_t oldCap = plat::GetAvailableMemoryCap();
    plat::SetAvailableMemoryCap(0);
    const uint64_t real = plat::AvailableMemoryBytes();
    EXPECT_GT(real, 0u);
    plat::SetAvailableMemoryCap(1024 * 1024);
    EXPECT_EQ(plat::AvailableMemoryBytes(), real < 1024 * 1024 ? real : 1024 * 1024);

    // Figures beyond 32 bits pass through unharmed when uncapped.
    plat::SetAvailableMemoryOverride(64ull << 30);
    plat::SetAvailableMemoryCap(0);
    EXPECT_EQ(plat::AvailableMemoryBytes(), 64ull << 30);
    plat::SetAvailableMemoryCap(100ull << 20);
    EXPECT_EQ(plat::AvailableMemoryBytes(), 100ull << 20);
    plat::SetAvailableMemoryOverride(0);
    plat::SetAvailableMemoryCap(oldCap);
}

TEST(Memory, ResidentMemoryOfTheProcessGrowsWithTouchedPages)
{
    const plat::ResidentMemory before = plat::ProcessResidentMemory();
    ASSERT_GT(before.current, 0u);
    EXPECT_GE(before.peak, before.current);
    std::vector<char> block(32u << 20, 1);
    const plat::ResidentMemory after = plat::ProcessResidentMemory();
    EXPECT_GE(after.peak, after.current);
    EXPECT_GE(after.current, before.current + (16u << 20)) << int(block[block.size() / 2]);
}
