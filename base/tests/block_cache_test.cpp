/*
 * Drives BlockCache with a fake source that counts loads and outstanding blocks, so hits,
 * evictions and releases show up as numbers. Blocks cost 100 by default, which turns a budget into
 * a block count: 200 holds two. A Get whose result is dropped leaves its block cached but unheld,
 * while a kept BlockPtr pins it. A replaced clock records sleeps without waiting, and a last test
 * reads from several threads at once.
 */
#include "base/block_cache.h"

#include <atomic>
#include <cstring>
#include <random>
#include <thread>
#include <vector>
#include <gtest/gtest.h>

#include "base/component_error.h"
#include "platform/clock.h"

namespace {

// Each block holds its index in its first four bytes.
class FakeSource : public BlockSource {
public:
    // The cost is what the cache counts against its budget; the real allocation is four bytes.
    explicit FakeSource(std::wstring name, uint32_t cost = 100) : name_(std::move(name)), cost_(cost) {}
    const std::wstring& GetName() const override { return name_; }
    uint8_t* LoadBlock(uint32_t index, BlockLoadError& error) override
    {
        // Counted before the failure check, so loads is the number of attempts, failed ones
        // included.
        ++loads;
        if (failuresLeft > 0) {
            --failuresLeft;
            // The error is set only together with a null result. With failure set to None, the
            // caller gets null without a reason, which one case below relies on.
            error = failure;
            return nullptr;
        }
        auto* data = new uint8_t[4];
        std::memcpy(data, &index, 4);
        // Raised here and lowered in ReleaseBlock, so live is the number of blocks not yet handed
        // back; a leak leaves it above zero.
        ++live;
        return data;
    }
    void ReleaseBlock(uint8_t* data, uint32_t) override
    {
        delete[] data;
        --live;
    }
    uint32_t GetBlockCost(uint32_t) const override { return cost_; }

    // The two counters are atomic because the threaded test loads and releases blocks from several
    // readers. The failure settings are plain fields: they are changed only before a
    // single-threaded Get.
    std::atomic<int> loads{0};
    std::atomic<int> live{0};
    int failuresLeft = 0;
    BlockLoadError failure = BlockLoadError::NoMemory;

private:
    std::wstring name_;
    uint32_t cost_;
};

uint32_t IndexOf(const BlockPtr& block)
{
    uint32_t v = 0;
    std::memcpy(&v, block->GetData(), 4);
    return v;
}

class CountingClock : public plat::ITimeSource {
public:
    uint64_t PerformanceCounter() override { return 0; }
    uint64_t PerformanceFrequency() override { return 1000; }
    uint64_t MonotonicMilliseconds() override { return 0; }
    // Adds up the requested time instead of waiting, so the retry cases finish at once and their
    // total can be compared exactly.
    void Sleep(uint32_t ms) override { slept += ms; }
    uint64_t slept = 0;
};

} // namespace

TEST(BlockCache, SameKeyTwiceLoadsOnce)
{
    FakeSource file(L"a.fsr");
    BlockCache cache(1000);
    BlockPtr first = cache.Get(&file, 3);
    ASSERT_TRUE(first);
    const uint64_t bytes = cache.GetBytesInUse();
    cache.Get(&file, 4); // the repeat below must also work when the key is not the head
    BlockPtr second = cache.Get(&file, 3);
    BlockPtr third = cache.Get(&file, 3);
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(first.Get(), third.Get());
    // One load for key 3 and one for key 4; the repeated requests are hits and add no bytes.
    EXPECT_EQ(file.loads, 2);
    EXPECT_EQ(cache.GetBytesInUse(), bytes + 100);
    EXPECT_EQ(IndexOf(third), 3u);
}

TEST(BlockCache, EvictsLeastRecentlyUsedUnheldBlock)
{
    FakeSource file(L"a.fsr");
    BlockCache cache(200); // two blocks
    cache.Get(&file, 0);
    cache.Get(&file, 1);
    // Pushes out 0, leaving 1 and 2. The hit on 1 below then makes 2 the oldest, which is why
    // loading 0 again evicts 2 and the next request for 1 is still a hit.
    cache.Get(&file, 2);
    EXPECT_EQ(cache.GetBlockCount(), 2u);
    EXPECT_EQ(file.live, 2);
    EXPECT_EQ(cache.GetBytesInUse(), 200u);
    cache.Get(&file, 1); // still cached
    EXPECT_EQ(file.loads, 3);
    cache.Get(&file, 0); // evicts 2, the least recently used
    cache.Get(&file, 1);
    EXPECT_EQ(file.loads, 4);
    cache.Get(&file, 2);
    EXPECT_EQ(file.loads, 5);

    // A held block is skipped: the next unheld one goes instead.
    FakeSource other(L"b.fsr");
    BlockCache small(200);
    BlockPtr held = small.Get(&other, 10);
    small.Get(&other, 11);
    small.Get(&other, 12);
    EXPECT_EQ(small.GetBlockCount(), 2u);
    // Block 10 is the oldest but held, so 11 was evicted for 12. Getting the same pointer back
    // with the load count still at 3 shows that 10 never left the cache.
    EXPECT_EQ(small.Get(&other, 10).Get(), held.Get());
    EXPECT_EQ(other.loads, 3);
}

TEST(BlockCache, HeldBlocksSurviveTrimAllAndOutliveEviction)
{
    FakeSource file(L"Maps\\A.fsr");
    BlockCache cache(1000);
    BlockPtr held = cache.Get(&file, 1);
    cache.Get(&file, 2);
    // False reports that a held block had to stay. The unheld block 2 is gone, and the budget is
    // the same as before.
    EXPECT_FALSE(cache.TrimAll());
    EXPECT_EQ(cache.GetBlockCount(), 1u);
    EXPECT_EQ(cache.GetBudget(), 1000u);
    EXPECT_EQ(file.live, 1);

    // Removed while held: no longer counted, data stays with the reader.
    EXPECT_FALSE(cache.RemoveByName(L"maps\\a.FSR"));
    EXPECT_EQ(cache.GetBlockCount(), 0u);
    EXPECT_EQ(cache.GetBytesInUse(), 0u);
    EXPECT_EQ(file.live, 1);
    EXPECT_EQ(IndexOf(held), 1u);
    // The last holder frees the data, after the cache has already stopped counting it.
    held.Reset();
    EXPECT_EQ(file.live, 0);
    EXPECT_TRUE(cache.TrimAll());
}

TEST(BlockCache, RemoveByNameAndRemoveFile)
{
    FakeSource a(L"a.fsr"), b(L"b.fsr");
    BlockCache cache(1000);
    cache.Get(&a, 0);
    cache.Get(&b, 0);
    cache.Get(&b, 1);
    // A name that matches nothing counts as success and removes nothing.
    EXPECT_TRUE(cache.RemoveByName(L"none.fsr"));
    EXPECT_EQ(cache.GetBlockCount(), 3u);
    EXPECT_EQ(cache.GetBytesInUse(), 300u);
    EXPECT_TRUE(cache.RemoveByName(L"A.FSR"));
    EXPECT_EQ(cache.GetBlockCount(), 2u);
    cache.RemoveFile(&b);
    EXPECT_EQ(cache.GetBlockCount(), 0u);
    EXPECT_EQ(cache.GetBytesInUse(), 0u);
    EXPECT_EQ(a.live + b.live, 0);
}

TEST(BlockCache, BudgetSmallerThanOneBlock)
{
    FakeSource file(L"a.fsr");
    // A block costing 100 is still delivered on a budget of 50. The overrun lasts while it is
    // held: Trim reports false until the reader lets go, then empties the cache.
    BlockCache cache(50);
    BlockPtr held = cache.Get(&file, 0);
    ASSERT_TRUE(held);
    EXPECT_EQ(cache.GetBytesInUse(), 100u);
    EXPECT_FALSE(cache.Trim());
    held.Reset();
    EXPECT_TRUE(cache.Trim());
    EXPECT_EQ(cache.GetBlockCount(), 0u);
}

// A load that never succeeds ends with an empty block and an error, within bounds.
TEST(BlockCache, FailedLoadsAreBounded)
{
    struct Case {
        const char* what;
        int failures;
        BlockLoadError kind;
        bool gotBlock;
        int loads;
        uint64_t slept;
        int32_t errorCode;
    };
    // Lack of memory is retried up to 200 attempts, with 1000 ms of sleep in total; two failures
    // are made good without sleeping. The other failures end after one attempt.
    const Case cases[] = {
        {"no memory twice, then loaded", 2, BlockLoadError::NoMemory, true, 3, 0, 0},
        {"no memory 150 times, then loaded", 150, BlockLoadError::NoMemory, true, 151, 1000, 0},
        {"never memory", 1000000, BlockLoadError::NoMemory, false, 200, 1000, kBlockCacheErrorNoMemory},
        {"damaged page", 1000000, BlockLoadError::Failed, false, 1, 0, kBlockCacheErrorLoad},
        {"null without reason", 1000000, BlockLoadError::None, false, 1, 0, kBlockCacheErrorLoad},
    };
    CountingClock clock;
    plat::ITimeSource* previous = plat::SetTimeSource(&clock);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clock.slept = 0;
        // The error record outlives a case, so one left by the previous case would make a
        // successful load look failed.
        ClearComponentError();
        FakeSource other(L"other.fsr");
        FakeSource file(L"a.fsr");
        BlockCache cache(1000);
        cache.Get(&other, 0); // unheld: the retries trim it away
        file.failuresLeft = c.failures;
        file.failure = c.kind;
        BlockPtr block = cache.Get(&file, 7);
        EXPECT_EQ(static_cast<bool>(block), c.gotBlock);
        EXPECT_EQ(file.loads, c.loads);
        EXPECT_EQ(clock.slept, c.slept);
        const ComponentError* error = GetLastComponentError();
        if (c.errorCode == 0) {
            EXPECT_EQ(error, nullptr);
            EXPECT_EQ(IndexOf(block), 7u);
        } else {
            ASSERT_NE(error, nullptr);
            EXPECT_EQ(error->GetComponent(), kComponentMapDatabase);
            EXPECT_EQ(error->GetCode(), c.errorCode);
            // Retrying for memory trims the unheld block of the other source, leaving 0. A damaged
            // page frees nothing, so that block remains.
            EXPECT_EQ(cache.GetBlockCount(), c.kind == BlockLoadError::NoMemory ? 0u : 1u);
        }
    }
    // clock is a local, so the previous source must be back in place before the test returns.
    plat::SetTimeSource(previous);
}

TEST(BlockCache, ReadersOnSeveralThreads)
{
    FakeSource file(L"a.fsr");
    BlockCache cache(800); // 8 of 32 blocks
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&, t] {
            // Seeding with the thread number gives the readers different but repeatable sequences.
            std::mt19937 random(t);
            std::vector<BlockPtr> held;
            for (int i = 0; i < 4000; ++i) {
                const uint32_t index = random() % 32;
                BlockPtr block = cache.Get(&file, index);
                if (!block || IndexOf(block) != index)
                    ++wrong;
                held.push_back(block);
                // Each reader keeps its last three blocks, so four readers can pin up to 12
                // between requests, more than the 8 the budget allows. The cache must then run
                // over budget without taking data from a reader.
                if (held.size() > 3)
                    held.erase(held.begin());
            }
        });
    }
    for (auto& r : readers)
        r.join();
    EXPECT_EQ(wrong, 0);
    // The readers' blocks went away with their threads, so trimming can reach the budget again.
    EXPECT_TRUE(cache.Trim());
    EXPECT_EQ(cache.GetBytesInUse(), cache.GetBlockCount() * 100);
    EXPECT_TRUE(cache.TrimAll());
    EXPECT_EQ(file.live, 0);
}
