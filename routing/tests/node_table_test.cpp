/*
 * Checks the table that turns a node index into a search entry, the sizing of such tables by route
 * type, and the cursor that walks a search backwards. Entries come in blocks of 512, taken on
 * first access from a pool the tables share and counted against a budget set by Init; a request
 * that cannot be met yields a dummy entry. The cursor follows the slot stored in an entry to the
 * node before it, which is how manoeuvre rules learn the way a vehicle came. Tests on pool usage
 * compare the count before and after, so their tables must be cleared or destroyed by then.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "mapdata/tests/kwa_test_graph.h"
#include "routing/node_table.h"

namespace {

// The slot sits above three low flag bits, so a fresh entry reads 31 << 3 = 248, and slot 31 means
// that no link led here.
TEST(SearchNodeTable, FreshEntriesHoldSlot31AndNoValue)
{
    SearchNodeTable table;
    table.Init(8, 1000);
    NodeEntry* entry = table.GetEntry(999);
    ASSERT_FALSE(IsDummyEntry(entry));
    EXPECT_EQ(entry->flags, 248);
    EXPECT_EQ(entry->GetEntrySlot(), 31u);
    EXPECT_EQ(entry->value, 0u);
    EXPECT_EQ(entry->GetLabel(), nullptr);
    EXPECT_EQ(table.GetEntry(999), entry);
    // Indexes 512 and 999 both lie in block 1, so their entries are 487 apart in one array. The
    // subtraction relies on that shared block.
    EXPECT_EQ(table.GetEntry(512), entry - (999 - 512));
}

TEST(SearchNodeTable, IndexBeyondTheBlockIndexIsDummyWithoutCountingABlock)
{
    struct Case {
        uint32_t linkCount;
        uint32_t index;
        bool dummy;
    };
    const Case cases[] = {
        {1000, 1023, false},                     // at or above the link count but inside the last block
        {1000, 1024, true},                      // ((1000 >> 9) + 1) * 512
        {1000, 5000, true},  {512, 1023, false}, // (512 >> 9) + 1 = 2 blocks
        {0, 0, true},                            // no index at all
    };
    for (const Case& c : cases) {
        SearchNodeTable table;
        // Size 400 gives a budget of 400 / 4 = 100 blocks, so a dummy here comes from the index
        // and not from a spent budget.
        table.Init(400, c.linkCount);
        EXPECT_EQ(IsDummyEntry(table.GetEntry(c.index)), c.dummy) << c.linkCount << " " << c.index;
        // An index past the last block is turned away before a block is requested, so the count
        // stays 0.
        if (c.dummy) {
            EXPECT_EQ(table.GetBlocksRequested(), 0) << c.linkCount << " " << c.index;
        }
    }
}

// Indexes 0 and 600 take blocks 0 and 1, which spends the budget of 10 / 4 = 2. Index 10 finds
// block 0 present and costs nothing; 1200 and 1300 both need block 2 and are refused one after the
// other, giving 2 + 2 = 4 requests but only 2 blocks in use.
TEST(SearchNodeTable, BudgetSpentGivesDummyAndGivesBlocksBack)
{
    const uint32_t before = BlockPoolInUse();
    SearchNodeTable table;
    table.Init(10, 100000); // budget 2
    EXPECT_EQ(table.GetBudget(), 2);
    EXPECT_FALSE(IsDummyEntry(table.GetEntry(0)));
    EXPECT_FALSE(IsDummyEntry(table.GetEntry(600)));
    EXPECT_FALSE(IsDummyEntry(table.GetEntry(10)));
    EXPECT_TRUE(IsDummyEntry(table.GetEntry(1200)));
    EXPECT_TRUE(IsDummyEntry(table.GetEntry(1300)));
    EXPECT_EQ(table.GetBlocksRequested(), 4); // refused requests still count
    EXPECT_EQ(BlockPoolInUse(), before + 2);

    SearchNodeTable other;
    // Moving hands over the blocks, the link count and the budget, so pool usage does not change
    // and the source answers with dummies until it is initialised again.
    table.MoveTo(other);
    EXPECT_EQ(table.GetIndexLength(), 0u);
    EXPECT_EQ(table.GetLinkCount(), 0u);
    EXPECT_EQ(table.GetBudget(), 0);
    EXPECT_TRUE(IsDummyEntry(table.GetEntry(0)));
    EXPECT_EQ(other.GetLinkCount(), 100000u);
    EXPECT_FALSE(IsDummyEntry(other.GetEntry(600)));
    EXPECT_EQ(BlockPoolInUse(), before + 2);
    // Clear returns the blocks and resets the request count but keeps the budget, so the table can
    // be filled again without Init.
    other.Clear();
    EXPECT_EQ(other.GetBudget(), 2);
    EXPECT_EQ(other.GetBlocksRequested(), 0);
    EXPECT_EQ(BlockPoolInUse(), before);

    table.Init(0, 10); // size 0: one block
    EXPECT_EQ(table.GetBudget(), 1);
}

// The entry does not own its label: storing a cost replaces the label number, so the caller keeps
// the pointer and releases the label itself.
TEST(SearchNodeTable, EntryValueHoldsALabelNumberOrASettledCost)
{
    SearchNodeTable table;
    table.Init(4, 10);
    NodeEntry* entry = table.GetEntry(3);
    SearchLabel* label = NewLabel();
    entry->SetLabel(label);
    EXPECT_EQ(entry->GetLabel(), label);
    entry->SetSettledCost(-12.5f);
    EXPECT_EQ(entry->GetSettledCost(), -12.5f);
    entry->SetEntrySlot(5);
    // Slot and flags share one byte: 5 << 3 = 40 plus the direction bit. Setting a bit must leave
    // the slot as it was.
    entry->flags |= NodeEntry::kForward;
    EXPECT_EQ(entry->GetEntrySlot(), 5u);
    EXPECT_EQ(entry->flags & 7, NodeEntry::kForward);
    ReleaseLabel(label);
}

// Levels of many links without records: the tables only need the counts.
struct CountsOnly {
    // Each count becomes one level with no page bytes, in level order. The network is made last,
    // from the complete graph.
    explicit CountsOnly(const std::vector<uint32_t>& counts)
    {
        for (uint32_t count : counts)
            graph.Add(std::make_unique<kwawriter::PageLevel>(std::vector<uint8_t>{}, 4096, 0)).SetCrossings(count);
        network = std::make_shared<RoutingNetwork>(graph);
    }
    kwawriter::PageGraph graph;
    std::shared_ptr<RoutingNetwork> network;
};

// The highest level a route type uses gets a size that fits its link count / 64, at most 4096:
// 64000 / 64 = 1000 for type 3, 200 / 64 = 3 for type 4, while 1000000 / 64 is capped for type 1.
// Lower levels have set sizes, and levels above get 0.
TEST(SizeNodeTables, SizesPerRouteType)
{
    struct Case {
        uint32_t routeType;
        std::array<uint32_t, 4> sizes;
    };
    const std::vector<uint32_t> counts = {1000000, 300000, 64000, 200};
    const Case cases[] = {
        {1, {4096, 0, 0, 0}},
        {2, {384, 4096, 0, 0}},
        {3, {384, 512, 1000, 0}},
        {4, {384, 512, 768, 3}},
    };
    for (const Case& c : cases) {
        CountsOnly net(counts);
        SearchLevels levels(net.network);
        levels.SizeNodeTables(c.routeType);
        EXPECT_EQ(levels.sizes, c.sizes) << c.routeType;
        for (uint32_t l = 0; l < 4; ++l) {
            // The budget is a quarter of the size but at least 1, so sizes 3 and 0 both still give
            // one block.
            EXPECT_EQ(levels.tables[l].GetBudget(), std::max<uint32_t>(c.sizes[l] / 4, 1)) << c.routeType << " " << l;
            EXPECT_NE(levels.cursors[l], nullptr);
        }
    }
}

// Size 384 gives level 0 a budget of 96 blocks, far fewer than its 4000000 links would fill, so
// block 96 is refused. Level 1 gets 4096 / 4 = 1024 blocks, exactly what 524287 links need:
// (524287 >> 9) + 1.
TEST(SizeNodeTables, RouteType2SpreadsOnLevel0OnlyOver96Blocks)
{
    CountsOnly net({4000000, 524287});
    SearchLevels levels(net.network);
    levels.SizeNodeTables(2);
    for (uint32_t b = 0; b < 96; ++b)
        ASSERT_FALSE(IsDummyEntry(levels.tables[0].GetEntry(b * 512)));
    EXPECT_TRUE(IsDummyEntry(levels.tables[0].GetEntry(96 * 512)));
    for (uint32_t i = 0; i < 524287; i += 512)
        ASSERT_FALSE(IsDummyEntry(levels.tables[1].GetEntry(i))) << i;
    // a level not in the data set keeps no table
    EXPECT_TRUE(IsDummyEntry(levels.tables[3].GetEntry(0)));
}

TEST(SizeNodeTables, EmptiesTheOpenLists)
{
    CountsOnly net({1000});
    SearchLevels levels(net.network);
    SearchLabel* label = NewLabel();
    // Heap 2 is used although the network has one level: emptying covers heaps of levels that the
    // data set lacks.
    levels.heaps[2].Push(label);
    levels.SizeNodeTables(0);
    EXPECT_TRUE(levels.heaps[2].IsEmpty());
    EXPECT_EQ(levels.cursors[0], nullptr); // route type 0 does nothing more
}

// 0 - 1 - 2, each link both ways.
kwawriter::Graph Chain()
{
    kwawriter::Graph g;
    kwawriter::Node n0, n1, n2;
    // The third number of LinkAttributes is the index of the opposite link at the target node, and
    // both directions share a link number. Node 2 gives 1 because node 1 lists the way to node 2
    // second.
    n0.links.push_back({1, 10, kwawriter::LinkAttributes(2, 5, 0), 100});
    n1.links.push_back({0, 10, kwawriter::LinkAttributes(2, 5, 0), 100});
    n1.links.push_back({2, 10, kwawriter::LinkAttributes(2, 5, 0), 101});
    n2.links.push_back({1, 10, kwawriter::LinkAttributes(2, 5, 1), 101});
    g.nodes = {n0, n1, n2};
    return g;
}

TEST(NodeTableCursor, StepsBackAlongTheSlotsItWasReachedFrom)
{
    TestGraph graph;
    ASSERT_TRUE(graph.Add(Chain()));
    auto network = std::make_shared<RoutingNetwork>(graph.graph);
    SearchNodeTable table;
    table.Init(4, 3);
    // A slot counts the links of the entry's own node: link 0 of node 2 leads back to node 1, and
    // link 0 of node 1 to node 0. Node 0 keeps slot 31 and ends the chain.
    table.GetEntry(2)->SetEntrySlot(0); // reached from node 1 through its link 0
    table.GetEntry(1)->SetEntrySlot(0); // from node 0
    NodeTableCursor cursor(network, table);
    EXPECT_FALSE(cursor.IsValid()); // not placed

    KwaManoeuvreHistory& history = cursor;
    cursor.Place(graph.Ref(2));
    EXPECT_TRUE(history.IsValid());
    EXPECT_EQ(history.GetEntrySlot(), 0u);
    history.StepBack();
    EXPECT_TRUE(SameLink(cursor.GetLink()->GetLinkRef(), graph.Ref(1)));
    EXPECT_TRUE(history.IsValid());
    history.StepBack();
    EXPECT_TRUE(SameLink(cursor.GetLink()->GetLinkRef(), graph.Ref(0)));
    EXPECT_EQ(history.GetEntrySlot(), 31u);
    EXPECT_FALSE(history.IsValid()); // a seed: nothing before it
    // Seek returns to the node given to Place, however many steps back were taken.
    history.Seek();
    EXPECT_TRUE(SameLink(cursor.GetLink()->GetLinkRef(), graph.Ref(2)));
    EXPECT_EQ(history.GetEntrySlot(), 0u);
    history.GetMap().emplace(KwaNodeKey{1, 2}, std::vector<uint16_t>{3});
    EXPECT_EQ(cursor.GetMap().size(), 1u);
}

} // namespace

namespace {

// Centre 0 with links 0 to 3 to nodes 1 to 4; node 1 also leads to node 5. A manoeuvre item
// at the centre bars exit 2 for a vehicle that came from node 5 through node 1.
kwawriter::Graph Junction()
{
    kwawriter::Graph g;
    g.nodes.resize(6);
    for (uint32_t l = 0; l < 4; ++l) {
        g.nodes[0].links.push_back({l + 1, 10, kwawriter::LinkAttributes(2, 5, 0), 100 + l});
        g.nodes[l + 1].links.push_back({0, 10, kwawriter::LinkAttributes(2, 5, l), 100 + l});
    }
    g.nodes[1].links.push_back({5, 10, kwawriter::LinkAttributes(2, 5, 0), 110});
    g.nodes[5].links.push_back({1, 10, kwawriter::LinkAttributes(2, 5, 1), 110});
    kwawriter::Extension ext;
    // The three numbers are the exit at the centre, the slot entered by, and the slot at the node
    // before: exit 2, from node 1, which was reached through its link 1 from node 5.
    ext.manoeuvres = {{0, {2, 0, 1}}};
    g.nodes[0].extension = ext;
    return g;
}

// Exit 0 is missing from each list because the vehicle entered through it. Only the slot at node 1
// varies, so the differing exits come from what the iterator reads through the cursor.
TEST(NodeTableCursor, GivesTheLinkIteratorTheSearchsWayBack)
{
    TestGraph graph;
    ASSERT_TRUE(graph.Add(Junction()));
    auto network = std::make_shared<RoutingNetwork>(graph.graph);
    struct Case {
        const char* name;
        uint32_t slotAtNode1;
        std::vector<uint32_t> exits;
    };
    const Case cases[] = {
        {"came from node 5: exit 2 barred", 1, {1, 3}},
        {"came back from the centre: allowed", 0, {1, 2, 3}},
        {"node 1 a seed: allowed", NodeEntry::kNoSlot, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SearchNodeTable table;
        table.Init(4, 6);
        table.GetEntry(0)->SetEntrySlot(0);
        table.GetEntry(1)->SetEntrySlot(c.slotAtNode1);
        NodeTableCursor cursor(network, table);
        cursor.Place(graph.Ref(0));
        RoutingLinkPtr centre = network->GetLink(graph.Ref(0));
        AdjacentLinkIteratorPtr links = GetAdjacentLinks(*centre, KwaDirection::Leaving, 0, 2, &cursor);
        ASSERT_TRUE(links);
        std::vector<uint32_t> exits;
        for (; links->IsValid(); links->Next())
            exits.push_back(links->GetLinkId() - 100);
        EXPECT_EQ(exits, c.exits) << c.name;
        // The iterator steps the cursor back to test the manoeuvre and must leave it where it was
        // placed.
        EXPECT_TRUE(SameLink(cursor.GetLink()->GetLinkRef(), graph.Ref(0))) << c.name; // rewound
    }
}

} // namespace

namespace {

// Four threads of 20 rounds take 16 blocks a round. Size 64 gives a budget of exactly 16, so a
// dummy would mean the shared pool failed and not the budget. Each table returns its blocks at the
// end of its round, and the final count is read only after the joins.
TEST(BlockPool, TablesOnSeveralThreadsShareIt)
{
    const uint32_t before = BlockPoolInUse();
    const auto work = [] {
        for (int round = 0; round < 20; ++round) {
            SearchNodeTable table;
            table.Init(64, 100000);
            for (uint32_t b = 0; b < 16; ++b) {
                NodeEntry* entry = table.GetEntry(b * 512 + 7);
                ASSERT_FALSE(IsDummyEntry(entry));
                SearchLabel* label = NewLabel();
                entry->SetLabel(label);
                ASSERT_EQ(entry->GetLabel(), label);
                ReleaseLabel(label);
            }
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(work);
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(BlockPoolInUse(), before);
}

} // namespace
