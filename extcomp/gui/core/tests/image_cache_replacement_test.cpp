/*
 * Checks the list that keeps image ids with their sizes and the policies that choose from it which
 * image to give up. The list's total must match its records through adding, moving, removing and
 * use by two threads. A policy is created from a kind number, told of inserts and accesses, and
 * then asked for victims until it answers 0. With 0 as that end mark, the list has to refuse it as
 * an id.
 */
#include "extcomp/gui/core/gui_image_cache_replacement.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "extcomp/gui/core/gui_exception.h"

namespace {

// Drains a policy's victims in order.
std::vector<int32_t> Victims(CGUIImageCacheReplacementPolicy& policy)
{
    std::vector<int32_t> out;
    // Each call has to take its victim out of the list too, or the loop would not end. A policy of
    // kind 0 answers 0 at once and keeps its records.
    for (int32_t id = policy.SelectVictim(); id != 0; id = policy.SelectVictim())
        out.push_back(id);
    return out;
}

} // namespace

TEST(ImageCacheReplacementManager, RefusesIdZeroAndSizeZeroAndKeepsTheTotal)
{
    CGUIImageCacheReplacementManagerImpl list;
    EXPECT_FALSE(list.AddFirst(0, 10));
    EXPECT_FALSE(list.AddFirst(5, 0));
    EXPECT_FALSE(list.AddBySize(0, 10));
    EXPECT_FALSE(list.AddBySize(5, 0));
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.RemoveFromEnd(), 0);

    // Negative ids are valid; just 0 is ruled out.
    EXPECT_TRUE(list.AddFirst(-3, 100));
    EXPECT_TRUE(list.AddFirst(7, 20));
    EXPECT_EQ(list.GetTotalSize(), 120u);
    EXPECT_EQ(list.GetCount(), 2u);
    EXPECT_TRUE(list.Contains(-3));
    list.Remove(-3);
    EXPECT_FALSE(list.Contains(-3));
    EXPECT_EQ(list.GetTotalSize(), 20u);
    EXPECT_EQ(list.RemoveFromEnd(), 7);
    EXPECT_EQ(list.GetTotalSize(), 0u);
    EXPECT_TRUE(list.IsEmpty());
}

TEST(ImageCacheReplacementManager, MoveToFrontOnlyForAnIdBehindTheFront)
{
    CGUIImageCacheReplacementManagerImpl list;
    list.AddFirst(1, 10);
    list.AddFirst(2, 10);              // 2, 1
    EXPECT_FALSE(list.MoveToFront(2)); // already first
    EXPECT_FALSE(list.MoveToFront(9)); // not there
    EXPECT_TRUE(list.MoveToFront(1));  // 1, 2
    EXPECT_EQ(list.RemoveFromEnd(), 2);
    EXPECT_EQ(list.RemoveFromEnd(), 1);
}

TEST(ImageCacheReplacementPolicies, VictimOrderOfEachKind)
{
    struct Case {
        int32_t kind;
        std::vector<std::pair<int32_t, uint32_t>> inserts;
        std::vector<int32_t> accesses;
        std::vector<int32_t> victims;
    };
    const Case cases[] = {
        // Keeps everything: the cache cannot shrink through it.
        {0, {{1, 10}, {2, 20}}, {1}, {}},
        // Largest first; of equal sizes the one added last goes last.
        {1, {{1, 30}, {2, 50}, {3, 10}, {4, 50}, {5, 30}}, {1}, {2, 4, 1, 5, 3}},
        // Oldest first however often an image is drawn.
        {2, {{1, 10}, {2, 10}, {3, 10}}, {1, 1}, {1, 2, 3}},
        // P, Q, R inserted; P drawn: Q is the least recently used.
        {3, {{'P', 10}, {'Q', 10}, {'R', 10}}, {'P'}, {'Q', 'R', 'P'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        auto policy = CGUIImageCacheReplacementPolicy::Create(c.kind);
        ASSERT_NE(policy, nullptr);
        EXPECT_EQ(policy->GetKind(), c.kind);
        uint32_t total = 0;
        for (auto [id, size] : c.inserts) {
            EXPECT_TRUE(policy->OnInsert(id, size));
            total += size;
        }
        EXPECT_EQ(policy->GetManager().GetTotalSize(), total);
        // An access reports true when it changes the order. That needs kind 3 and an id that is
        // not already in front, which is where the last insert sits.
        for (int32_t id : c.accesses)
            EXPECT_EQ(policy->OnAccess(id), c.kind == 3 && id != c.inserts.back().first);
        EXPECT_EQ(Victims(*policy), c.victims);
        // Kind 0 names no victim, so its records and their total stay.
        if (c.kind != 0) {
            EXPECT_EQ(policy->GetManager().GetTotalSize(), 0u);
        }
    }
}

TEST(ImageCacheReplacementPolicies, NumbersOutsideZeroToThreeGiveNoPolicy)
{
    for (int32_t kind : {-1, 4, 7})
        EXPECT_EQ(CGUIImageCacheReplacementPolicy::Create(kind), nullptr) << kind;
}

TEST(ImageCacheReplacementManager, TwoThreadsKeepListAndTotalConsistent)
{
    CGUIImageCacheReplacementManagerImpl list;
    constexpr int kRounds = 2000;
    auto work = [&list](int32_t base) {
        for (int i = 1; i <= kRounds; ++i) {
            // The bases keep the threads' ids apart: 1 to 2000 and 100001 to 102000.
            const int32_t id = base + i;
            if (i % 2 == 0)
                list.AddBySize(id, static_cast<uint32_t>(i));
            else
                list.AddFirst(id, static_cast<uint32_t>(i));
            list.MoveToFront(id);
            if (list.Contains(id))
                list.Remove(id);
            // Every round ends with one record of size 1, so afterwards the total equals the
            // count, 2 * 2000 = 4000.
            list.AddFirst(id, 1);
        }
    };
    std::thread a(work, 0);
    std::thread b(work, 100000);
    a.join();
    b.join();
    EXPECT_EQ(list.GetCount(), 2u * kRounds);
    EXPECT_EQ(list.GetTotalSize(), 2u * kRounds);
    int count = 0;
    // Draining the list compares the records really there with the counters.
    while (list.RemoveFromEnd() != 0)
        ++count;
    EXPECT_EQ(count, 2 * kRounds);
    EXPECT_EQ(list.GetTotalSize(), 0u);
}
