#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/memory.h"

namespace {

class StillClock final : public plat::ITimeSource {
public:
    uint64_t ms = 5000;
    uint64_t PerformanceCounter() override { return ms; }
    uint64_t PerformanceFrequency() override { return 1000; }
    uint64_t MonotonicMilliseconds() override { return ms; }
    void Sleep(uint32_t milliseconds) override { ms += milliseconds; }
};

// The machine's figure as the reader double gives it, and how often it was read.
std::atomic<uint64_t> g_figure{0};
std::atomic<int> g_reads{0};
uint64_t ReadFigure()
{
    ++g_reads;
    return g_figure.load();
}

} // namespace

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

TEST(Memory, MachineFigureIsReadAgainOnlyAfterASecond)
{
    StillClock clock;
    plat::ITimeSource* const oldClock = plat::SetTimeSource(&clock);
    const uint64_t oldCap = plat::GetAvailableMemoryCap();
    plat::SetAvailableMemoryCap(0);
    g_reads = 0;
    g_figure = 300ull << 20;
    plat::SetMemoryFigureReader(&ReadFigure);

    EXPECT_EQ(plat::AvailableMemoryBytes(), 300ull << 20);
    g_figure = 200ull << 20;
    clock.ms += 999;
    EXPECT_EQ(plat::AvailableMemoryBytes(), 300ull << 20);
    EXPECT_EQ(g_reads.load(), 1);
    clock.ms += 1;
    EXPECT_EQ(plat::AvailableMemoryBytes(), 200ull << 20);
    EXPECT_EQ(g_reads.load(), 2);
    // The cap applies to a kept figure as to a fresh one.
    plat::SetAvailableMemoryCap(100ull << 20);
    EXPECT_EQ(plat::AvailableMemoryBytes(), 100ull << 20);
    EXPECT_EQ(g_reads.load(), 2);

    // A failed reading is not kept.
    clock.ms += 1000;
    g_figure = 0;
    EXPECT_EQ(plat::AvailableMemoryBytes(), 0u);
    g_figure = 50ull << 20;
    EXPECT_EQ(plat::AvailableMemoryBytes(), 50ull << 20);
    EXPECT_EQ(g_reads.load(), 4);

    // The override is not a reading; a new reader reads at once.
    plat::SetAvailableMemoryOverride(70ull << 20);
    EXPECT_EQ(plat::AvailableMemoryBytes(), 70ull << 20);
    plat::SetAvailableMemoryOverride(0);
    EXPECT_EQ(g_reads.load(), 4);
    plat::SetMemoryFigureReader(nullptr);
    plat::SetAvailableMemoryCap(0);
    EXPECT_GT(plat::AvailableMemoryBytes(), 0u);
    EXPECT_EQ(g_reads.load(), 4);

    plat::SetAvailableMemoryCap(oldCap);
    plat::SetTimeSource(oldClock);
}

TEST(Memory, ResidentMemoryOfTheProcessGrowsWithTouchedPages)
{
    const plat::ResidentMemory before = plat::ProcessResidentMemory();
    ASSERT_GT(before.current, 0u);
    EXPECT_GE(before.peak, before.current);
    std::vector<char> block(32u << 20);
    // Each page written through volatile: an optimised build may otherwise write the block
    // after the figure was read, or not at all.
    for (size_t i = 0; i < block.size(); i += 4096)
        *static_cast<volatile char*>(&block[i]) = 1;
    const plat::ResidentMemory after = plat::ProcessResidentMemory();
    EXPECT_GE(after.peak, after.current);
    EXPECT_GE(after.current, before.current + (16u << 20));
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#if defined(__has_feature)
#if !__has_feature(address_sanitizer) && !__has_feature(thread_sanitizer)
#define NAV_PLAIN_MALLOC 1
#endif
#else
#define NAV_PLAIN_MALLOC 1
#endif
#endif

// Threads that allocate at once all use the one heap (the library's report lists heap 0 only);
// without the setting each got a heap of its own. A fresh process of its own, so that no
// thread of another test made a heap before. The sanitizers bring their own allocator.
TEST(Memory, ThreadsAllocateFromTheOneHeap)
{
#ifndef NAV_PLAIN_MALLOC
    GTEST_SKIP() << "the sanitizer's allocator";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const bool set = plat::UseOneAllocatorHeap();
            std::atomic<int> ready{0};
            std::vector<std::thread> threads;
            for (int t = 0; t < 4; ++t)
                threads.emplace_back([&ready] {
                    ++ready;
                    while (ready.load() < 4) {
                    }
                    std::vector<std::unique_ptr<char[]>> blocks;
                    for (int i = 0; i < 1000; ++i)
                        blocks.emplace_back(new char[200]);
                });
            for (std::thread& thread : threads)
                thread.join();
            char* report = nullptr;
            size_t size = 0;
            FILE* out = open_memstream(&report, &size);
            malloc_info(0, out);
            std::fclose(out);
            const bool oneHeap = std::string(report, size).find("<heap nr=\"1\"") == std::string::npos;
            std::free(report);
            std::exit(set && oneHeap ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
#endif
}

// Freed blocks below the heap's top stay resident until handed back; the heap's top is held
// by a block still in use, so the library cannot shrink the heap by itself. A fresh process,
// so that the heap holds nothing of other tests.
TEST(Memory, FreedHeapPagesGoBackToTheSystem)
{
#ifndef NAV_PLAIN_MALLOC
    GTEST_SKIP() << "the sanitizer's allocator";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::vector<char*> blocks;
            for (int i = 0; i < 2048; ++i) {
                char* block = static_cast<char*>(std::malloc(16u << 10));
                for (size_t k = 0; k < (16u << 10); k += 4096)
                    static_cast<volatile char*>(block)[k] = 1;
                blocks.push_back(block);
            }
            char* top = static_cast<char*>(std::malloc(64));
            *static_cast<volatile char*>(top) = 1;
            for (char* block : blocks)
                std::free(block);
            const uint64_t kept = plat::ProcessResidentMemory().current;
            plat::GiveBackFreeMemory();
            const uint64_t after = plat::ProcessResidentMemory().current;
            std::free(top);
            std::exit(after + (16u << 20) <= kept ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
#endif
}
