/*
 * Exercises a doubly linked list that corrects its registered iterators whenever it changes. A
 * safe iterator registers itself with its list; when its node is erased it holds no node but keeps
 * its place between the neighbours, so a step in either direction still lands correctly. The
 * helpers turn the content and the iterator positions into vectors and short strings, which the
 * tests compare after each change. Later tests cover indexed access, iterators that outlive their
 * list, a damaged registry and the release of held values.
 */
#include "extcomp/gui/core/gui_list.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "extcomp/gui/core/tests/support/trace_recorder.h"

namespace {

using IntList = CGUIList<int>;
using SafeIt = CGUIListSafeIterator<int>;

void Fill(IntList& list, std::initializer_list<int> values)
{
    for (int v : values)
        list.PushBack(v);
}

std::vector<int> Forward(const IntList& list)
{
    // A plain iterator is enough here because the list does not change during the walk.
    std::vector<int> out;
    for (auto it = list.GetFirst(); it.IsValid(); ++it)
        out.push_back(*it);
    return out;
}

std::vector<int> Backward(const IntList& list)
{
    // Follows the links in the other direction, so a wrong back link shows up even when Forward is
    // right.
    std::vector<int> out;
    for (auto it = list.GetLast(); it.IsValid(); --it)
        out.push_back(*it);
    return out;
}

std::string Value(const SafeIt& it)
{
    // The node is tested rather than IsValid(), which can be true for an iterator without a node;
    // dereferencing that one would throw.
    return it.GetNode() ? std::to_string(*it) : "-";
}

// "current >after a step forward <after a step back"
std::string Describe(const SafeIt& it)
{
    // The steps are taken on copies, so the iterator under test keeps its position. An iterator
    // whose node 3 was erased between 2 and 4 reads "- >4 <2".
    SafeIt forward = it;
    SafeIt back = it;
    ++forward;
    --back;
    return Value(it) + " >" + Value(forward) + " <" + Value(back);
}

// One change applied to the list 1 to 5, with the content and the three iterator descriptions
// expected afterwards.
struct ChangeCase {
    const char* name;
    std::function<void(IntList&)> change;
    std::vector<int> content;
    const char* before; // iterator on 2
    const char* on;     // iterator on 3
    const char* after;  // iterator on 4
};

TEST(GuiList, ChangesCorrectRegisteredIteratorsAroundTheChangedNode)
{
    const ChangeCase cases[] = {
        {"unchanged", [](IntList&) {}, {1, 2, 3, 4, 5}, "2 >3 <1", "3 >4 <2", "4 >5 <3"},
        {"erase", [](IntList& l) { EXPECT_TRUE(l.Remove(3)); }, {1, 2, 4, 5}, "2 >4 <1", "- >4 <2", "4 >5 <2"},
        {"insert after",
         [](IntList& l) { EXPECT_TRUE(l.InsertAfter(9, l.Find(3))); },
         {1, 2, 3, 9, 4, 5},
         "2 >3 <1",
         "3 >9 <2",
         "4 >5 <9"},
        {"insert before",
         [](IntList& l) { EXPECT_TRUE(l.InsertBefore(9, l.Find(3))); },
         {1, 2, 9, 3, 4, 5},
         "2 >9 <1",
         "3 >4 <9",
         "4 >5 <3"},
        // Values move, nodes stay: the iterators keep their places and see the other value.
        {"swap",
         [](IntList& l) { EXPECT_TRUE(l.SwapValues(l.Find(2), l.Find(4))); },
         {1, 4, 3, 2, 5},
         "4 >3 <1",
         "3 >2 <4",
         "2 >5 <3"},
        {"clear", [](IntList& l) { l.Clear(); }, {}, "- >- <-", "- >- <-", "- >- <-"},
        {"ends",
         [](IntList& l) {
             // Additions at the ends touch no neighbour of 2, 3 or 4, so all three descriptions
             // stay as they were.
             l.PushFront(0);
             l.PushBack(6);
         },
         {0, 1, 2, 3, 4, 5, 6},
         "2 >3 <1",
         "3 >4 <2",
         "4 >5 <3"},
        {"erase twice",
         [](IntList& l) {
             // The second removal widens the gap left by the first: its right neighbour becomes 5,
             // and the iterators from 3 and 4 end up in the same place between 2 and 5.
             l.Remove(3);
             l.Remove(4);
         },
         {1, 2, 5},
         "2 >5 <1",
         "- >5 <2",
         "- >5 <2"},
        {"erase, then insert beside the gap",
         [](IntList& l) {
             // The 9 goes in on the far side of 2, outside the gap between 2 and 4, so the
             // iterator from 3 still has no node.
             l.Remove(3);
             l.InsertBefore(9, l.Find(2));
         },
         {1, 9, 2, 4, 5},
         "2 >4 <9",
         "- >4 <2",
         "4 >5 <2"},
        {"erase neighbours",
         [](IntList& l) {
             // The iterator on 3 keeps its node while both its neighbours change, to 1 and 5.
             l.Remove(2);
             l.Remove(4);
         },
         {1, 3, 5},
         "- >3 <1",
         "3 >5 <1",
         "- >5 <3"},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        IntList list;
        Fill(list, {1, 2, 3, 4, 5});
        // The iterators must be registered before the change, since the list corrects only those
        // it knows at that time.
        SafeIt before(list, list.Find(2));
        SafeIt on(list, list.Find(3));
        SafeIt after(list, list.Find(4));
        c.change(list);
        EXPECT_EQ(Forward(list), c.content);
        std::vector<int> reversed(c.content.rbegin(), c.content.rend());
        EXPECT_EQ(Backward(list), reversed);
        EXPECT_EQ(list.GetCount(), c.content.size());
        EXPECT_EQ(Describe(before), c.before);
        EXPECT_EQ(Describe(on), c.on);
        EXPECT_EQ(Describe(after), c.after);
    }
}

TEST(GuiList, WalkSurvivesErasingItsCurrentElement)
{
    struct Case {
        const char* name;
        std::function<bool(int)> erase;
        std::vector<int> left;
    };
    const Case cases[] = {
        {"even", [](int v) { return v % 2 == 0; }, {1, 3, 5}},
        {"odd, first and last among them", [](int v) { return v % 2 == 1; }, {2, 4}},
        {"all", [](int) { return true; }, {}},
        {"none", [](int) { return false; }, {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IntList list;
        Fill(list, {1, 2, 3, 4, 5});
        std::vector<int> visited;
        for (SafeIt it(list); it.IsValid(); ++it) {
            visited.push_back(*it);
            if (c.erase(*it)) {
                // Erasing leaves the iterator in the gap, so the loop's own ++ moves to the
                // successor and no element is skipped or seen twice.
                EXPECT_TRUE(list.EraseAt(it));
            }
        }
        EXPECT_EQ(visited, (std::vector<int>{1, 2, 3, 4, 5}));
        EXPECT_EQ(Forward(list), c.left);
    }
}

TEST(GuiList, WalkSurvivesRemovalsOfOtherElementsFromBothEnds)
{
    IntList list;
    Fill(list, {1, 2, 3, 4, 5, 6});
    std::vector<int> visited;
    // Backwards; each visit removes the element ahead of the walk and itself by value.
    for (SafeIt it(list, list.GetLast()); it.IsValid(); --it) {
        // The value is copied first because the iterator can no longer be dereferenced once its
        // node is removed. Visiting 6 removes 5 and 6, so the next step back lands on 4, then on
        // 2.
        const int v = *it;
        visited.push_back(v);
        list.Remove(v - 1);
        list.Remove(v);
    }
    EXPECT_EQ(visited, (std::vector<int>{6, 4, 2}));
    EXPECT_TRUE(list.IsEmpty());
}

TEST(GuiList, ErasedFirstNodeLeavesTheIteratorValidBeforeItsSuccessor)
{
    IntList list;
    Fill(list, {1, 2, 3, 4});
    SafeIt first(list);
    SafeIt inner(list, list.Find(3));
    list.EraseAt(first);
    list.Remove(3);
    // Being valid does not mean there is a value here: the erased first node leaves the iterator
    // in front of 2, and GetNode() tells the difference.
    EXPECT_TRUE(first.IsValid());
    EXPECT_EQ(first.GetNode(), nullptr);
    EXPECT_THROW(*first, int);
    EXPECT_FALSE(inner.IsValid()) << "an erased inner node leaves neighbours on both sides";
    ++first;
    ++inner;
    EXPECT_EQ(*first, 2);
    EXPECT_EQ(*inner, 4);
}

TEST(GuiList, InsertIntoTheGapOfAnErasedNodeMovesTheIteratorOntoIt)
{
    IntList list;
    Fill(list, {1, 2, 3});
    SafeIt it(list, list.Find(2));
    list.EraseAt(it);
    // Inserting after 1 fills the very gap in which the iterator waits, so it takes over the new
    // node.
    list.InsertAfter(7, list.Find(1));
    ASSERT_TRUE(it.GetNode());
    EXPECT_EQ(*it, 7);
    ++it;
    EXPECT_EQ(*it, 3);
}

TEST(GuiList, FailedOperationsChangeNothing)
{
    IntList list;
    EXPECT_FALSE(list.Erase(list.GetFirst()));
    EXPECT_FALSE(list.Remove(1));
    Fill(list, {1, 2});
    IntList other;
    Fill(other, {1});
    // This iterator stands on an equal value, so the refusal depends on the list it belongs to and
    // not on the value.
    SafeIt foreign(other);
    EXPECT_FALSE(list.EraseAt(foreign)) << "an iterator of another list";
    EXPECT_FALSE(list.Remove(3));
    EXPECT_FALSE(list.InsertAfter(3, CGUIListIterator<int>()));
    EXPECT_FALSE(list.InsertBefore(3, CGUIListIterator<int>()));
    EXPECT_FALSE(list.SwapValues(list.GetFirst(), CGUIListIterator<int>()));
    EXPECT_FALSE(list.Contains(3));
    EXPECT_EQ(Forward(list), (std::vector<int>{1, 2}));
    EXPECT_EQ(Forward(other), (std::vector<int>{1}));
    EXPECT_THROW(*CGUIListIterator<int>(), int);
}

TEST(GuiList, FindReturnsTheFirstOccurrence)
{
    IntList list;
    Fill(list, {4, 5, 4});
    EXPECT_EQ(list.Find(4), list.GetFirst());
    // Removal by value takes out only the first match; the second 4 stays.
    EXPECT_TRUE(list.Remove(4));
    EXPECT_EQ(Forward(list), (std::vector<int>{5, 4}));
}

TEST(GuiList, IndexAccessFollowsChangesInEveryOrder)
{
    IntList list;
    for (int i = 0; i < 10; ++i)
        list.PushBack(i * 10);
    // Mixes steps forward and back with jumps between the ends, so each lookup starts from a
    // different previous position.
    const uint32_t order[] = {0, 1, 2, 9, 8, 5, 3, 7, 0, 9, 4};
    for (uint32_t index : order) {
        ASSERT_NE(list.GetAt(index), nullptr) << index;
        EXPECT_EQ(*list.GetAt(index), static_cast<int>(index * 10));
    }
    EXPECT_EQ(list.GetAt(10), nullptr);
    // Puts the cursor on index 5, value 50. Without 40, index 5 holds 60; with -10 in front, it
    // holds 50 again.
    list.GetAt(5);
    list.Remove(40); // before the cursor
    EXPECT_EQ(*list.GetAt(5), 60);
    list.PushFront(-10);
    EXPECT_EQ(*list.GetAt(5), 50);
    list.Clear();
    EXPECT_EQ(list.GetAt(0), nullptr);
}

TEST(GuiList, ManyIteratorsGrowTheRegistry)
{
    IntList list;
    Fill(list, {1, 2, 3});
    // The list stores the addresses of its iterators, so each one is allocated separately: growing
    // or erasing in the vector moves only the pointers.
    std::vector<std::unique_ptr<SafeIt>> its;
    for (int i = 0; i < 12; ++i)
        its.push_back(std::make_unique<SafeIt>(list, list.Find(2)));
    its.erase(its.begin() + 3, its.begin() + 7); // unregisters from the middle of the array
    list.Remove(2);
    for (auto& it : its) {
        EXPECT_TRUE(it->IsRegistered());
        EXPECT_EQ(it->GetNode(), nullptr);
        // Steps the iterator itself, not the unique_ptr, out of the gap left by 2.
        ++*it;
        EXPECT_EQ(**it, 3);
    }
}

TEST(GuiList, IteratorsOutliveTheirList)
{
    auto list = std::make_unique<IntList>();
    Fill(*list, {1, 2});
    SafeIt it(*list);
    SafeIt copy = it;
    // Destroying the list unregisters its iterators, so their own destructors have no list left to
    // turn to.
    list.reset();
    EXPECT_FALSE(it.IsRegistered());
    EXPECT_FALSE(copy.IsRegistered());
    EXPECT_FALSE(it.IsValid());
    // Assigning a position on a live list registers there again.
    IntList other;
    Fill(other, {7});
    it = SafeIt(other);
    EXPECT_TRUE(it.IsRegistered());
    other.Clear();
    EXPECT_FALSE(it.IsValid());
}

TEST(GuiList, BrokenRegistryIsReportedNotThrown)
{
    TraceRecorder trace;
    // Declared outside the block so that it outlives the list and can be checked after the list's
    // destructor has run.
    SafeIt it;
    {
        IntList list;
        Fill(list, {1});
        list.RegisterIterator(&it);
        list.RegisterIterator(&it); // in the array twice
        list.UnregisterIterator(&it);
        // One entry is left, but the iterator no longer counts as registered.
        EXPECT_NO_THROW(list.UnregisterIterator(&it));
        // Two registrations and one removal leave an entry in the array whose iterator is no
        // longer flagged. The destructor reports it by trace; an exception leaving a destructor
        // would by default end the program.
        list.RegisterIterator(&it);
        list.RegisterIterator(&it);
        list.UnregisterIterator(&it);
    } // the destructor meets the stale entry
    ASSERT_EQ(trace.texts.size(), 2u);
    EXPECT_EQ(trace.texts[0], "ERROR: CGUIList::UnregisterIterator: The iterator is not flagged as registered.\n");
    EXPECT_EQ(trace.texts[1], "ERROR: CGUIList::~CGUIList: An iterator in the list is not registered.\n");
    EXPECT_FALSE(it.IsRegistered());
}

TEST(GuiList, HoldsValuesWithOwnership)
{
    CGUIList<std::shared_ptr<int>> list;
    auto value = std::make_shared<int>(5);
    list.PushBack(value);
    list.PushBack(value);
    // One reference is held by value and one by each of the two nodes; a node gives up its own
    // when it is removed.
    EXPECT_EQ(value.use_count(), 3);
    list.Remove(value);
    EXPECT_EQ(value.use_count(), 2);
    list.Clear();
    EXPECT_EQ(value.use_count(), 1);
}

} // namespace
