#include <gtest/gtest.h>

#include <cstring>

#include "extcomp/ergl/comps/ergl/code/ergl_scratch.h"

namespace {

class ErglScratch : public ::testing::Test {
protected:
    void SetUp() override { eRGL_CreateScratchPools(); }
    void TearDown() override { eRGL_FreeScratchPools(); }
};

TEST_F(ErglScratch, GrowsOnlyWhenTooSmallAndDropsOldContents)
{
    auto* first = eRGL_ScratchPointsA.Get<eRGL_Vec2>(10);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(eRGL_ScratchPointsA.Get<eRGL_Vec2>(16), first);
    EXPECT_EQ(eRGL_ScratchPointsA.Capacity(), 16u);

    auto* grown = eRGL_ScratchPointsA.Get<eRGL_Vec2>(17);
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(eRGL_ScratchPointsA.Capacity(), 17u);
    grown[16] = {1, 2}; // the new block holds all 17 (ASan checks the size)
    EXPECT_EQ(eRGL_ScratchPointsA.Get<eRGL_Vec2>(3), grown);
    // The other pools are untouched.
    EXPECT_EQ(eRGL_ScratchPointsB.Capacity(), 16u);
}

TEST_F(ErglScratch, StartCapacitiesAndZeroFill)
{
    const struct {
        eRGL_ScratchPool* pool;
        uint32_t capacity;
    } pools[] = {{&eRGL_ScratchEdges, 16},   {&eRGL_ScratchStarts, 16},  {&eRGL_ScratchAAEdges, 16},
                 {&eRGL_ScratchActives, 16}, {&eRGL_ScratchPointsA, 16}, {&eRGL_ScratchPointsB, 16},
                 {&eRGL_ScratchWords, 256}};
    for (const auto& p : pools)
        EXPECT_EQ(p.pool->Capacity(), p.capacity);

    // Row buckets: every word of a grown block is empty.
    void** words = eRGL_ScratchWords.Get<void*>(300);
    ASSERT_NE(words, nullptr);
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(words[i], nullptr) << i;

    // Anti-aliased edges: the first n 32-bit words of a grown block are zero.
    auto* edges = static_cast<uint32_t*>(eRGL_ScratchAAEdges.Get(40));
    ASSERT_NE(edges, nullptr);
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(edges[i], 0u) << i;
}

TEST_F(ErglScratch, FreeReleasesEveryBlock)
{
    eRGL_FreeScratchPools();
    EXPECT_EQ(eRGL_ScratchEdges.Capacity(), 0u);
    EXPECT_EQ(eRGL_ScratchWords.Capacity(), 0u);
    // A pool without a block still answers a request.
    EXPECT_NE(eRGL_ScratchEdges.Get(4), nullptr);
    EXPECT_EQ(eRGL_ScratchEdges.Capacity(), 4u);
}

} // namespace
