/*
 * Checks the cost order of the route search and the structures built on it: the heap of open
 * labels, the label pool and the hop counts kept per thread. A cost with its sign set is flagged,
 * and it sorts behind every plain cost. Labels are counted by their users: the heap takes over the
 * caller's reference on a successful push and hands it back on a pop, so the tests release what
 * they pop. Comparing LiveLabelCount before and after shows whether a reference was lost.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "routing/search_label.h"
#include "routing/signed_cost.h"

namespace {

struct CostOrder {
    float x;
    float y;
    bool better;
};

TEST(SignedCost, OrderPutsEveryFlaggedCostAfterEveryPlainOne)
{
    // Plain costs come first, from small to large, then flagged ones by magnitude. InfiniteCost is
    // itself flagged with the largest finite magnitude, so it comes after everything else, even
    // -2000000.
    const CostOrder cases[] = {
        {1000000.0f, -1.0f, true}, // flagged 1 sorts after plain 1,000,000
        {-1.0f, 1000000.0f, false},
        {-3.0f, -5.0f, true}, // nearer to 0 first among flagged
        {-5.0f, -3.0f, false},
        {2.0f, 3.0f, true},
        {3.0f, 3.0f, false}, // equal: neither better
        {-3.0f, -3.0f, false},
        {0.0f, -0.5f, true},
        {-2000000.0f, InfiniteCost(), true},
        {InfiniteCost(), -2000000.0f, false},
        {InfiniteCost(), InfiniteCost(), false},
        {-0.0f, 0.0f, false}, // minus zero is a plain zero
        {0.0f, -0.0f, false},
        {-0.0f, 1e-45f, true},
        {3.0f, -0.0f, false},
    };
    // The open lists compare ranks: they must order as the costs do.
    for (const CostOrder& c : cases) {
        EXPECT_EQ(IsBetter(c.x, c.y), c.better) << c.x << " vs " << c.y;
        // Not worse is the exact opposite of better with the arguments swapped, so equal costs are
        // not worse in both directions.
        EXPECT_EQ(IsNotWorse(c.y, c.x), !c.better) << c.x << " vs " << c.y;
        // The bits of a float read as an unsigned number give this same order, with one exception:
        // minus zero is 0x80000000 and would land behind every plain cost. Its rank must equal
        // that of plain zero.
        EXPECT_EQ(CostRank(c.x) < CostRank(c.y), c.better) << c.x << " vs " << c.y;
    }
}

TEST(SignedCost, SumAddsMagnitudesAndKeepsTheFlag)
{
    // An ordinary sum would give 1 here. The magnitudes add up to 7, and one flagged part is
    // enough to flag the result.
    EXPECT_EQ(AddCost(4.0f, -3.0f), -7.0f);
    EXPECT_EQ(AddCost(-3.0f, 4.0f), -7.0f);
    EXPECT_EQ(AddCost(-3.0f, -4.0f), -7.0f);
    EXPECT_EQ(AddCost(3.0f, 4.0f), 7.0f);
    EXPECT_EQ(std::bit_cast<uint32_t>(InfiniteCost()), 0xFF7FFFFFu);
}

class LabelHeapTest : public testing::Test {
protected:
    // The caller owns the new label until a push succeeds. The key decides the place in the heap,
    // so the tests that change a cost later set both values together.
    SearchLabel* Label(float cost)
    {
        SearchLabel* label = NewLabel();
        label->cost = label->key = cost; // no goal: the key is the cost
        return label;
    }
    std::vector<float> PopAll()
    {
        std::vector<float> out;
        while (!heap.IsEmpty()) {
            SearchLabel* label = heap.PopTop();
            out.push_back(label->cost);
            ReleaseLabel(label);
        }
        return out;
    }
    LabelHeap heap;
};

TEST_F(LabelHeapTest, PopsInSignedCostOrder)
{
    for (float cost : {5.0f, -3.0f, 1.0f, -5.0f, 1000000.0f, 0.0f, 7.0f, -1.0f})
        ASSERT_TRUE(heap.Push(Label(cost)));
    EXPECT_EQ(PopAll(), (std::vector<float>{0.0f, 1.0f, 5.0f, 7.0f, 1000000.0f, -1.0f, -3.0f, -5.0f}));
}

TEST_F(LabelHeapTest, HoldsAtMost4095AndRefusesTheNextKeepingTheCount)
{
    const uint32_t before = LiveLabelCount();
    // The remainder repeats each cost many times, so a full heap is also tested with many ties.
    for (uint32_t i = 0; i < LabelHeap::kCapacity; ++i)
        ASSERT_TRUE(heap.Push(Label(float(i % 97))));
    SearchLabel* refused = Label(0.0f);
    EXPECT_FALSE(heap.Push(refused));
    EXPECT_EQ(heap.GetCount(), LabelHeap::kCapacity);
    // Slots are counted from 1, so 0 means that the label is in no heap. A refused label still
    // belongs to the caller, who has to release it.
    EXPECT_EQ(refused->heapIndex, 0u);
    ReleaseLabel(refused);
    float last = 0.0f;
    for (uint32_t i = 0; i < LabelHeap::kCapacity; ++i) {
        SearchLabel* top = heap.PopTop();
        EXPECT_TRUE(IsNotWorse(last, top->cost));
        last = top->cost;
        ReleaseLabel(top);
    }
    EXPECT_EQ(LiveLabelCount(), before);
}

TEST_F(LabelHeapTest, EqualCostStaysBelowParentAndLeftChildRisesFirst)
{
    SearchLabel* root = Label(1.0f);
    SearchLabel* left = Label(2.0f);
    SearchLabel* right = Label(2.0f);
    SearchLabel* same = Label(1.0f);
    ASSERT_TRUE(heap.Push(root));
    ASSERT_TRUE(heap.Push(left));
    ASSERT_TRUE(heap.Push(right));
    ASSERT_TRUE(heap.Push(same)); // slot 4 under left; climbs past 2.0, stops under the equal root
    EXPECT_EQ(heap.At(1), root);
    EXPECT_EQ(heap.At(2), same);
    EXPECT_EQ(heap.At(4), left);
    EXPECT_EQ(same->heapIndex, 2u);
    ASSERT_TRUE(heap.Push(Label(4.0f)));
    // After this pop same is at the top, left has risen from slot 4 to slot 2, and right has not
    // moved from slot 3.
    EXPECT_EQ(heap.PopTop(), root);
    // under the root the children left (slot 2) and right (slot 3) tie
    EXPECT_EQ(heap.At(2), left);
    EXPECT_EQ(heap.At(3), right);
    EXPECT_EQ(heap.PopTop(), same);
    EXPECT_EQ(heap.At(1), left); // the left one is taken up
    EXPECT_EQ(heap.PopTop(), left);
    EXPECT_EQ(heap.PopTop(), right);
    for (SearchLabel* l : {root, left, right, same})
        ReleaseLabel(l);
}

TEST_F(LabelHeapTest, PromoteMovesAnImprovedLabelUpAndKeepsHeapIndexes)
{
    std::vector<SearchLabel*> labels;
    // Pushed in rising order, the labels stay where they are put, so labels[i] sits in slot i + 1.
    for (float cost : {1.0f, 4.0f, 6.0f, 8.0f, 9.0f, 10.0f})
        labels.push_back(Label(cost)), heap.Push(labels.back());
    SearchLabel* improved = labels[5];
    improved->cost = improved->key = 0.5f;
    heap.Promote(improved->heapIndex);
    EXPECT_EQ(heap.At(1), improved);
    for (uint32_t i = 1; i <= heap.GetCount(); ++i)
        EXPECT_EQ(heap.At(i)->heapIndex, i);
    // a flagged improvement stays behind every plain cost
    labels[4]->cost = labels[4]->key = -0.1f;
    heap.Promote(labels[4]->heapIndex);
    EXPECT_EQ(PopAll(), (std::vector<float>{0.5f, 1.0f, 4.0f, 6.0f, 8.0f, -0.1f}));
}

// A label improved without moving (the root, or one still behind its parent) is ordered by its
// new cost afterwards: by a later push, and when its parent leaves.
TEST_F(LabelHeapTest, ALabelImprovedInPlaceIsOrderedByItsNewCost)
{
    SearchLabel* root = Label(10.0f);
    heap.Push(root);
    heap.Push(Label(20.0f));
    root->cost = root->key = 5.0f;
    heap.Promote(root->heapIndex);
    // If the heap still ordered the root by 10, the 7 would climb above it and be popped first.
    heap.Push(Label(7.0f));
    EXPECT_EQ(PopAll(), (std::vector<float>{5.0f, 7.0f, 20.0f}));

    heap.Push(Label(1.0f));
    SearchLabel* behind = Label(10.0f);
    heap.Push(behind);
    heap.Push(Label(8.0f));
    behind->cost = behind->key = 5.0f;
    heap.Promote(behind->heapIndex);
    // The label stays in slot 2 because 5 is worse than the 1 above it. When that one leaves, 5
    // must win against 8, which the old value of 10 would not.
    EXPECT_EQ(behind->heapIndex, 2u);
    EXPECT_EQ(PopAll(), (std::vector<float>{1.0f, 5.0f, 8.0f}));
}

TEST_F(LabelHeapTest, ClearReleasesHeldLabels)
{
    const uint32_t before = LiveLabelCount();
    for (int i = 0; i < 10; ++i)
        heap.Push(Label(float(i)));
    EXPECT_EQ(LiveLabelCount(), before + 10);
    heap.Clear();
    EXPECT_EQ(heap.GetCount(), 0u);
    EXPECT_EQ(LiveLabelCount(), before);
}

TEST(SearchLabelPool, PoolNumbersFindTheirLabelsAndHoldersReleaseOnce)
{
    const uint32_t before = LiveLabelCount();
    SearchLabel* label = NewLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_NE(label->poolIndex, 0u);
    EXPECT_EQ(LabelAt(label->poolIndex), label);
    // Index 0 belongs to no label and stands for none.
    EXPECT_EQ(LabelAt(0), nullptr);
    {
        LabelHolder first(label);
        LabelHolder second = first;
        // The first holder takes over the reference that NewLabel gave and only the copy adds one,
        // hence 2 and not 3. Both give theirs back at the end of the block, so no explicit release
        // follows.
        EXPECT_EQ(label->useCount.load(), 2);
        EXPECT_EQ(label->owner, label);
    }
    EXPECT_EQ(LiveLabelCount(), before);
    ReleaseLabel(nullptr);
    // Taken on one thread and given back on another, a label is counted live until then.
    SearchLabel* taken = nullptr;
    // The join comes before taken is read, so the other thread has finished writing it.
    std::thread([&] { taken = NewLabel(); }).join();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(LiveLabelCount(), before + 1);
    ReleaseLabel(taken);
    EXPECT_EQ(LiveLabelCount(), before);
}

TEST(LabelHopTable, CountsAreSeenOnlyByTheThreadThatSetThem)
{
    SearchLabel* label = NewLabel();
    EXPECT_EQ(GetLabelHopCount(label), 0);
    SetLabelHopCount(label, 3);
    EXPECT_EQ(GetLabelHopCount(label), 3);
    int32_t other = -1;
    // The second thread uses the same label but finds no count there, and the 9 it stores must not
    // replace the 3 of this thread.
    std::thread([&] {
        other = GetLabelHopCount(label);
        SetLabelHopCount(label, 9);
    }).join();
    EXPECT_EQ(other, 0);
    EXPECT_EQ(GetLabelHopCount(label), 3);
    SetLabelHopCount(label, 0);
    EXPECT_EQ(GetLabelHopCount(label), 0);
    SetLabelHopCount(label, 2);
    ReleaseLabel(label);             // forgets the count
    SearchLabel* again = NewLabel(); // may reuse the same record
    // Had the release kept the count, a reused record would start with the 2 of its former user.
    EXPECT_EQ(GetLabelHopCount(again), 0);
    ReleaseLabel(again);
}

} // namespace
