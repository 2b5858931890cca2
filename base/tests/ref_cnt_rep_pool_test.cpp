/*
 * Checks the pool that supplies count cells to pooled pointers, first on its own and then through
 * the pointers. The pool gives out one first cell, then cells from blocks that grow in size up to
 * a table limit, and it drops its blocks once the last cell is back. The pointer tests use pools
 * kept per object type, which outlive a single test, so each test has to leave its pool empty.
 * They also share a destructor counter that each one zeroes at its start.
 */
#include "base/ref_cnt_rep_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(RefCntRepPoolTest, LastFreeResetsAndNextAllocationStartsFresh)
{
    RefCntRepPool pool;
    std::vector<RefCntCell*> cells;
    // The second round runs on the pool that the first one emptied and must see the same cells and
    // block counts as a new pool would give.
    for (int round = 0; round < 2; ++round) {
        // The first cell, then a block of 9 cells; a tenth allocation needs a second block.
        for (int i = 0; i < 9; ++i)
            cells.push_back(pool.Allocate());
        EXPECT_EQ(cells[0], pool.FirstCell());
        EXPECT_EQ(pool.BlockCount(), 1);
        // cells[1] is the start of the first block, and a fresh block is given out in address
        // order, so cells[2] is one past it and cells[8] seven past it.
        for (int i = 2; i < 9; ++i)
            EXPECT_EQ(cells[i], cells[1] + (i - 1));
        cells.push_back(pool.Allocate());
        EXPECT_EQ(pool.BlockCount(), 2);
        EXPECT_EQ(pool.CellsInUse(), 10);

        for (RefCntCell* cell : cells)
            pool.Free(cell);
        cells.clear();
        EXPECT_EQ(pool.CellsInUse(), 0);
        EXPECT_EQ(pool.BlockCount(), 0);
    }
}

TEST(RefCntRepPoolTest, FullBlockTableRefusesAndRecovers)
{
    RefCntRepPool pool(2);
    std::vector<RefCntCell*> cells;
    // First cell + 9 + 18 cells fit in two blocks.
    for (int i = 0; i < 28; ++i) {
        cells.push_back(pool.Allocate());
        ASSERT_NE(cells.back(), nullptr) << i;
    }
    // The 29th request finds the table of two blocks full. It gets null and leaves the block count
    // and the cells already given out as they were.
    EXPECT_EQ(pool.Allocate(), nullptr);
    EXPECT_EQ(pool.BlockCount(), 2);
    // A returned cell is handed out again.
    pool.Free(cells.back());
    cells.back() = pool.Allocate();
    ASSERT_NE(cells.back(), nullptr);
    for (RefCntCell* cell : cells)
        pool.Free(cell);
    EXPECT_EQ(pool.BlockCount(), 0);
    // Once the last cell is back, the pool starts over from its first cell, even though it refused
    // a request earlier.
    EXPECT_EQ(pool.Allocate(), pool.FirstCell());
}

std::atomic<int> g_destroyed{0};
struct Model {
    virtual ~Model() { ++g_destroyed; }
};
struct DerivedModel : Model {};

TEST(PooledRefCntPtrTest, ConcurrentReleasesDestroyEachObjectOnceAndEmptyThePool)
{
    g_destroyed = 0;
    RefCntRepPool& pool = RefCntRepPool::Of<Model>();
    constexpr int kObjects = 50;
    std::vector<RefCntPtr<Model>> objects;
    for (int i = 0; i < kObjects; ++i)
        objects.emplace_back(new Model);
    // Cells follow objects and not pointers: copying the vector for the threads below raises
    // counts but takes no more cells.
    EXPECT_EQ(pool.CellsInUse(), kObjects);

    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([copies = objects]() mutable {
            for (int i = 0; i < 100; ++i) {
                RefCntPtr<Model> local(copies[i % copies.size()]);
                RefCntPtr<Model> fresh(new Model); // cells allocated and freed concurrently
            }
            copies.clear();
        });
    }
    // The main thread lets go while the workers may still be copying and releasing, so the last
    // owner of an object can be on either side. In total 50 shared and 6 * 100 fresh objects must
    // go, 650 in all.
    objects.clear();
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(g_destroyed, kObjects + 6 * 100);
    EXPECT_EQ(pool.CellsInUse(), 0);
    EXPECT_EQ(pool.BlockCount(), 0);
}

TEST(PooledRefCntPtrTest, BaseCopyReturnsCellToTheObjectsPool)
{
    g_destroyed = 0;
    RefCntPtr<Model> base;
    {
        RefCntPtr<DerivedModel> derived(new DerivedModel);
        // The object was created through the derived pointer, so its cell belongs to the pool of
        // DerivedModel. The base pointer shares that cell and, as last owner, must return it there
        // and not to the pool of Model.
        base = RefCntPtr<Model>(derived);
        EXPECT_EQ(base.UseCount(), 2);
        const RefCntPtr<Model>& same = base;
        base = same;
        EXPECT_EQ(base.UseCount(), 2);
    }
    EXPECT_EQ(RefCntRepPool::Of<DerivedModel>().CellsInUse(), 1);
    base.Reset();
    EXPECT_EQ(g_destroyed, 1);
    EXPECT_EQ(RefCntRepPool::Of<DerivedModel>().CellsInUse(), 0);
    base.Reset(); // empty: nothing
}

} // namespace
