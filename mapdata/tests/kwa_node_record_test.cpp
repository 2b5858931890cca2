#include "mapdata/kwa_node_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "mapdata/routing_types.h"
#include "base/component_error.h"
#include "mapdata/tests/kwa_test_graph.h"

namespace {

using kwawriter::LinkAttributes;

TEST(KwaNodeRecord, SequenceItemsKeepEveryLinkIndexInItsNibble)
{
    // Items of every length, with indices 8 to 14 where the long tails lie.
    kwawriter::Extension ext;
    for (uint32_t length = 1; length <= 15; ++length) {
        kwawriter::SequenceItem item;
        item.vehicleClass = length % 16;
        for (uint32_t k = 0; k < length; ++k)
            item.links.push_back(uint8_t((k * 5 + length) % 7 + 8));
        (length <= 7 ? ext.exits : ext.manoeuvres).push_back(item);
    }
    kwawriter::Graph g = Star(std::vector<uint16_t>(15, LinkAttributes(2, 5)));
    g.nodes[0].extension = ext;
    TestGraph t;
    ASSERT_TRUE(t.Add(g));
    auto node = t.Node(0);
    ASSERT_TRUE(node && node->IsValid());
    const std::optional<KwaNodeExtension> extension = node->GetExtension();
    ASSERT_TRUE(extension);
    std::vector<const std::vector<kwawriter::SequenceItem>*> lists = {&ext.exits, &ext.manoeuvres};
    std::vector<KwaSequenceList::Iterator> iterators = {extension->GetExitList(), extension->GetManoeuvreList()};
    for (size_t n = 0; n < 2; ++n) {
        size_t seen = 0;
        for (KwaSequenceList::Iterator it = iterators[n]; it.IsValid(); it.Next(), ++seen) {
            ASSERT_LT(seen, lists[n]->size());
            const kwawriter::SequenceItem& want = (*lists[n])[seen];
            const KwaSequenceItem item = it.Current();
            EXPECT_EQ(item.GetVehicleClass(), want.vehicleClass);
            ASSERT_EQ(item.GetLength(), want.links.size());
            for (uint32_t k = 0; k < want.links.size(); ++k)
                EXPECT_EQ(item.GetLink(k), want.links[k]) << "length " << want.links.size() << " index " << k;
            EXPECT_EQ(item.GetLink(uint32_t(want.links.size())), 15u);
        }
        EXPECT_EQ(seen, lists[n]->size());
    }
}

TEST(KwaNodeRecord, ManoeuvreItemsApplyByVehicleClass)
{
    struct Case {
        uint32_t itemClass;
        uint32_t mode;
        bool applies;
    };
    const Case cases[] = {{0, 2, true},   {2, 2, true},    {3, 2, false},  {15, 12, true},
                          {15, 1, true},  {15, 4, true},   {15, 11, true}, {15, 2, false},
                          {15, 6, false}, {12, 12, false}, {0, 0, true},   {5, 0, false}};
    for (const Case& c : cases) {
        uint8_t item[4] = {0, 0, 0, 0};
        KwaWrite16(item, uint16_t((c.itemClass << 4) | (2 << 8)));
        EXPECT_EQ(KwaSequenceItem(item).AppliesTo(c.mode), c.applies) << c.itemClass << "/" << c.mode;
    }
}

TEST(KwaNodeRecord, AccessListsCountTheirLastHalfwordOnlyWhenConditional)
{
    kwawriter::Extension ext;
    ext.startAccess = {{1, 1, 2, 0, true}, {2, 3, 4, 5, true}, {3, 2, 6, 0, true}};
    ext.vehicleAccess = {{1, 1, 2, 0, true}, {2, 3, 4, 0, false}};
    kwawriter::Graph g = Star(std::vector<uint16_t>(4, LinkAttributes(2, 5)));
    g.nodes[0].extension = ext;
    TestGraph t;
    ASSERT_TRUE(t.Add(g));
    auto node = t.Node(0);
    const KwaNodeRecord& record = node->Record();
    EXPECT_EQ(record.GetStartAccessList().GetCount(), 3u);   // padding halfword left out
    EXPECT_EQ(record.GetVehicleAccessList().GetCount(), 3u); // unconditional last item needs padding
    EXPECT_EQ(record.GetVehicleAccessList().At(1).GetLink(), 2u);

    // The item with a second class is visited once per class.
    std::vector<uint32_t> classes;
    for (KwaAccessList::Iterator it = node->GetExtension()->GetStartAccessList(); it.IsValid(); it.Next())
        classes.push_back(it.GetLink() * 100 + it.GetVehicleClass());
    EXPECT_EQ(classes, (std::vector<uint32_t>{102, 204, 205, 306}));
}

TEST(KwaNodeRecord, PartsOutsideThePageAreRefused)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // One link (8 bytes) and its id, then what the header announces.
    auto record = [](uint8_t flags, std::vector<uint8_t> tail) {
        std::vector<uint8_t> r(12 + tail.size(), 0);
        r[0] = 1;
        r[3] = flags;
        std::copy(tail.begin(), tail.end(), r.begin() + 12);
        return r;
    };
    const Case cases[] = {
        {"link ids past the page", {1, 0, 0, 0x03, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"lists longer than the block", record(0x81, {2, 0x10, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        // exit list of one word whose first item needs two
        {"item longer than its list", record(0x81, {1, 0x10, 0, 0, 0x01, 0x06, 0, 0, 0, 0, 0, 0})},
        // exit list of one word announcing two items
        {"more items than the list holds", record(0x81, {1, 0x10, 0, 0, 0x02, 0x02, 0, 0, 0, 0, 0, 0})},
        {"turn-ban table past the page", record(0x21, {7, 0, 0, 0, 0, 0, 0, 0})},
    };
    for (const Case& c : cases) {
        ClearComponentError();
        KwaNodeRecord parsed;
        EXPECT_FALSE(parsed.Parse(c.bytes.data(), uint32_t(c.bytes.size()))) << c.name;
        EXPECT_FALSE(parsed.IsValid()) << c.name;
        ASSERT_NE(GetLastComponentError(), nullptr) << c.name;
        EXPECT_EQ(GetLastComponentError()->GetCode(), kKwaErrorDamagedData) << c.name;
    }
    // The same shapes told the truth parse.
    const std::vector<uint8_t> good = record(0x81, {1, 0x10, 0, 0, 0x01, 0x02, 0, 0, 0, 0, 0, 0});
    KwaNodeRecord parsed;
    ASSERT_TRUE(parsed.Parse(good.data(), uint32_t(good.size())));
    EXPECT_EQ(parsed.GetExitList().GetCount(), 1u);
    EXPECT_EQ(parsed.GetSize(), good.size());
}

TEST(KwaNodeRecord, TurnBansNeverNameLinkFifteen)
{
    kwawriter::Graph g = Star(std::vector<uint16_t>(15, LinkAttributes(2, 5)));
    g.nodes[0].turnBans = {{3, 15}, {15, 3}, {3, 4}, {7, 2}};
    TestGraph t;
    ASSERT_TRUE(t.Add(g));
    auto node = t.Node(0);
    ASSERT_TRUE(node->HasTurnBans());
    struct Case {
        uint32_t entry, exit;
        bool banned;
    };
    const Case cases[] = {{3, 15, false}, {15, 3, false}, {3, 4, true},   {4, 3, false},
                          {7, 2, true},   {5, 5, true},   {15, 15, true}, {31, 2, false}};
    for (const Case& c : cases)
        EXPECT_EQ(node->IsTurnBanned(c.entry, c.exit), c.banned) << c.entry << "->" << c.exit;
}

TEST(KwaNodeAccessor, WalksTheLevelAndMovesBetweenNodesAndLevels)
{
    // Thirty nodes over small pages; node i upward to node i of the second level.
    kwawriter::Graph g;
    g.pageSize = 128;
    g.firstId = 40;
    for (uint32_t i = 0; i < 30; ++i) {
        kwawriter::Node node;
        for (uint32_t l = 0; l <= i % 3; ++l)
            node.links.push_back({(i + l + 1) % 30, 1, LinkAttributes(2, 5), i});
        g.nodes.push_back(node);
    }
    kwawriter::Graph upper = g;
    upper.firstId = 900;
    TestGraph t;
    ASSERT_TRUE(t.Add(upper)); // level 0 is written first: fill in the upper words after
    kwawriter::Level upperLevel = t.written;
    for (uint32_t i = 0; i < 30; ++i)
        if (i % 2 == 0)
            g.nodes[i].upperNode = upperLevel.positions[i];
    TestGraph lower;
    ASSERT_TRUE(lower.Add(g));
    lower.graph.Add(std::make_unique<kwawriter::PageLevel>(upperLevel, 128));
    ASSERT_GT(lower.written.pageCount, 3u);

    auto node = lower.Node(0);
    ASSERT_TRUE(node && node->IsValid());
    std::vector<int32_t> ids;
    for (; node->IsValid(); node->Next())
        ids.push_back(node->GetId());
    ASSERT_EQ(ids.size(), 30u);
    for (int32_t i = 0; i < 30; ++i)
        EXPECT_EQ(ids[i], 40 + i);
    EXPECT_EQ(node->GetId(), -1);
    EXPECT_EQ(node->GetLinkCount(), 0u);

    ASSERT_TRUE(node->MoveTo(lower.Ref(7)));
    EXPECT_EQ(node->GetId(), 47);
    EXPECT_EQ(node->GetRef(), lower.Ref(7));
    EXPECT_EQ(node->GetLinkCount(), 2u);
    EXPECT_TRUE(node->HasLinks());
    EXPECT_FALSE(node->HasExtension());
    EXPECT_FALSE(node->GetExtension());

    // Following a link reaches its target.
    KwaLinkIterator it;
    it.ResetSimple(*node, 1, 2);
    EXPECT_EQ(it.GetTargetId(), 49);
    ASSERT_TRUE(node->MoveToTarget(it));
    EXPECT_EQ(node->GetId(), 49);

    // Up a level and back; no upper word, no upper node.
    auto up = KwaGetUpperNode(lower.graph, lower.Node(4));
    ASSERT_TRUE(up && up->IsValid());
    EXPECT_EQ(up->GetId(), 904);
    EXPECT_EQ(up->GetLevelNumber(), 1);
    EXPECT_FALSE(KwaGetUpperNode(lower.graph, lower.Node(5)));
    ASSERT_TRUE(up->MoveTo(lower.Ref(3)));
    EXPECT_EQ(up->GetId(), 43);

    // Behind the level's end, on a level that does not exist, on a page that is missing.
    KwaNodeRef behind = lower.Ref(29);
    behind.offset = KwaPositionOffset(lower.written.endPosition);
    EXPECT_FALSE(KwaGetNode(lower.graph, behind)->IsValid());
    KwaNodeRef noLevel = lower.Ref(0);
    noLevel.level = 2;
    EXPECT_FALSE(KwaGetNode(lower.graph, noLevel));
    EXPECT_FALSE(node->MoveTo(noLevel));

    // Positions come from the level.
    lower.level->SetPosition(lower.written.positions[3], 7.5f, 50.25f);
    float x = 0, y = 0;
    ASSERT_TRUE(lower.Node(3)->GetPosition(x, y));
    EXPECT_EQ(x, 7.5f);
    EXPECT_EQ(y, 50.25f);
    EXPECT_FALSE(lower.Node(3)->GetNodeCoordRecord());
}

} // namespace
