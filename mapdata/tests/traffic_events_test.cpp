/*
 * Drives the traffic event store of a routing data set over a generated town. The helpers pick a
 * two-way road, put link iterators on it in both directions and wrap a one-byte record into an
 * event; the tests then add events, look them up through the iterators and remove them again.
 * Entry counts per level show whether a removal or a failed add left something behind. Removal
 * finds entries by the record's address, so a test has to keep the record it added and pass the
 * same one again.
 */
#include <thread>

#include "mapdata/tests/kwa_dataset_fixture.h"

namespace {

// A two-way road of the town with its id, its start, and iterators on it at both ends.
struct TwoWay {
    // Stays 0 when no road matched.
    uint32_t id = 0;
    GeoPoint start;
};

// ids runs parallel to town.roads. Roads whose two ends share an x are passed over, and skip
// counts suitable roads only, since it is decremented last in the condition: skip 3 returns the
// fourth suitable road.
TwoWay FindTwoWay(const mapgen::RoadNetwork& town, const std::vector<int32_t>& ids, size_t skip = 0)
{
    for (size_t r = 0; r < town.roads.size(); ++r)
        if (!town.roads[r].oneWay && town.roads[r].points.front().x != town.roads[r].points.back().x && skip-- == 0)
            return TwoWay{uint32_t(ids[r]), MicroDegreesToDegrees(town.roads[r].points.front())};
    return {};
}

// Iterator on the link leaving the road's start node (forward) or its end node (reverse).
bool LinkAt(KwaDataset& set, const TwoWay& road, bool reverse, KwaLinkIterator& out)
{
    LinkCandidate c;
    c.queryX = road.start.x;
    c.queryY = road.start.y;
    c.linkId = road.id;
    c.radius = 100;
    if (!set.LocateLink(c))
        return false;
    KwaNodeRef ref;
    // The packed position holds the page in its low half and the offset in its high half:
    // 0x00120003 is page 3, offset 0x12.
    ref.page = uint16_t(c.packedPosition);
    ref.offset = uint16_t(c.packedPosition >> 16);
    auto node = set.GetNode(ref);
    float x = 0, y = 0;
    for (out.ResetSimple(*node, 0, 0); out.IsValid(); out.Next())
        if (out.GetLinkId() == road.id)
            break;
    if (!out.IsValid() || !node->GetPosition(x, y))
        return false;
    // The search by link id may answer with either end of the road. Turning the request round
    // keeps forward meaning "leaving road.start" whichever node came back.
    if (x != road.start.x || y != road.start.y)
        reverse = !reverse; // the node found is the road's end
    if (!reverse)
        return true;
    // The index of the same road as seen from its other node. It is read while the iterator still
    // stands on the near node; after the move it selects the way back.
    const uint32_t back = out.GetReverseIndex();
    node->MoveToTarget(out);
    out.ResetSimple(*node, back, 0);
    return out.IsValid();
}

TrafficEvent EventOn(const TwoWay& road, const std::shared_ptr<const uint8_t[]>& record, uint32_t kind)
{
    TrafficEvent event;
    TrafficLocationItem item;
    item.mapLinkId = road.id;
    item.x = road.start.x;
    item.y = road.start.y;
    // A single item at the road's start, so kind 1 or 2 is meant as seen from that end.
    event.items.push_back(item);
    event.record = record;
    event.kind = kind;
    return event;
}

std::shared_ptr<const uint8_t[]> Byte(uint8_t value)
{
    // The store compares record addresses, not contents: two calls with the same value give two
    // different records.
    std::shared_ptr<uint8_t[]> byte(new uint8_t[1]{value});
    return byte;
}

} // namespace

TEST_F(TownRouting, EventsAreFoundByDirectionKind)
{
    auto set = Open();
    ASSERT_TRUE(set);
    const TwoWay road = FindTwoWay(*town_, files_->roadIds);
    KwaLinkIterator forward, reverse;
    ASSERT_TRUE(LinkAt(*set, road, false, forward));
    ASSERT_TRUE(LinkAt(*set, road, true, reverse));
    struct Case {
        uint32_t kind;
        bool forward[3]; // found asked with kind 0, 1, 2
        bool reverse[3];
    };
    // An event of kind 1 at the road's start is found forward when asked with 1 and in reverse
    // when asked with 2, because the far end is filed with the kind swapped. Asking with 0 finds
    // every kind, and an event of kind 0 answers every question.
    const Case cases[] = {
        {1, {true, true, false}, {true, false, true}},
        {2, {true, false, true}, {true, true, false}},
        {0, {true, true, true}, {true, true, true}},
    };
    const auto record = Byte(20);
    for (const Case& c : cases) {
        const TrafficEvent event = EventOn(road, record, c.kind);
        ASSERT_TRUE(set->AddTrafficEvent(event)) << c.kind;
        for (uint32_t asked = 0; asked < 3; ++asked) {
            EXPECT_EQ(set->GetTrafficAttribute(forward, asked) == record, c.forward[asked]) << c.kind << asked;
            EXPECT_EQ(set->GetTrafficAttribute(reverse, asked) == record, c.reverse[asked]) << c.kind << asked;
        }
        ASSERT_TRUE(set->RemoveTrafficEvent(event));
        // One add files an entry for each direction, so a count of 0 shows that both went.
        EXPECT_EQ(set->GetTrafficEntryCount(0), 0u);
        EXPECT_EQ(set->GetTrafficAttribute(forward, 0), nullptr);
    }
}

TEST_F(TownRouting, SlowestEventWinsUntilRemoved)
{
    auto set = Open();
    ASSERT_TRUE(set);
    const TwoWay road = FindTwoWay(*town_, files_->roadIds);
    KwaLinkIterator forward;
    ASSERT_TRUE(LinkAt(*set, road, false, forward));
    const auto fast = Byte(30), slow = Byte(10);
    ASSERT_TRUE(set->AddTrafficEvent(EventOn(road, fast, 0)));
    ASSERT_TRUE(set->AddTrafficEvent(EventOn(road, slow, 0)));
    EXPECT_EQ(set->GetTrafficAttribute(forward, 0), slow);
    // A newly built event is enough here, as the record pointer is what identifies the entry among
    // those on the same link.
    ASSERT_TRUE(set->RemoveTrafficEvent(EventOn(road, slow, 0)));
    EXPECT_EQ(set->GetTrafficAttribute(forward, 0), fast);
}

TEST_F(TownRouting, FailedEventLeavesNothingBehind)
{
    auto set = Open();
    ASSERT_TRUE(set);
    const TwoWay road = FindTwoWay(*town_, files_->roadIds);
    KwaLinkIterator forward;
    ASSERT_TRUE(LinkAt(*set, road, false, forward));
    const auto record = Byte(0);
    TrafficEvent event = EventOn(road, record, 1);
    // placed after the good item (farther from 0, 0), on no road of the graph
    TrafficLocationItem bad;
    bad.mapLinkId = 1;
    bad.x = road.start.x + 1;
    bad.y = road.start.y + 1;
    event.items.push_back(bad);
    // The good item is filed first and the second one then fails, so the add has to take back
    // entries it already made.
    EXPECT_FALSE(set->AddTrafficEvent(event));
    for (uint16_t level = 0; level < 3; ++level)
        EXPECT_EQ(set->GetTrafficEntryCount(level), 0u) << level;
    EXPECT_EQ(set->GetTrafficAttribute(forward, 0), nullptr);

    // A record without items is refused too.
    TrafficEvent empty;
    empty.record = record;
    EXPECT_FALSE(set->AddTrafficEvent(empty));
}

TEST_F(TownRouting, PassableNodesAndLinks)
{
    auto set = Open();
    ASSERT_TRUE(set);
    const TwoWay road = FindTwoWay(*town_, files_->roadIds, 3);
    PassableQuery query;
    // first is both the point to search from and the answer. With linkId left alone the call looks
    // for a node, not a link.
    query.first = road.start;
    ASSERT_TRUE(set->IsPassable(query));
    EXPECT_EQ(query.first.x, road.start.x);
    EXPECT_EQ(query.second.y, road.start.y);

    // close every road at that node
    KwaLinkIterator link;
    ASSERT_TRUE(LinkAt(*set, road, false, link));
    LinkCandidate c;
    c.queryX = road.start.x;
    c.queryY = road.start.y;
    c.linkId = road.id;
    c.radius = 100;
    ASSERT_TRUE(set->LocateLink(c));
    KwaNodeRef ref;
    ref.page = uint16_t(c.packedPosition);
    ref.offset = uint16_t(c.packedPosition >> 16);
    auto node = set->GetNode(ref);
    const auto closed = Byte(0);
    std::vector<uint32_t> ids;
    // Gathers the ids of all links at the node first; the events are added in a second pass.
    for (link.ResetSimple(*node, 0, 0); link.IsValid(); link.Next())
        ids.push_back(link.GetLinkId());
    for (uint32_t id : ids) {
        // Keeps the node's position and changes only the link, so each event is placed from this
        // node.
        TwoWay at = road;
        at.id = id;
        ASSERT_TRUE(set->AddTrafficEvent(EventOn(at, closed, 0))) << id;
    }
    // A new query, because the earlier call wrote its answer into the old one.
    query = PassableQuery{};
    query.first = road.start;
    ASSERT_TRUE(set->IsPassable(query));
    // With every link at speed 0 the node no longer counts as open, and the search settles on
    // another one.
    EXPECT_FALSE(query.first.x == road.start.x && query.first.y == road.start.y);

    // For a link, second holds the point to search around.
    PassableQuery onLink;
    onLink.second = road.start;
    onLink.linkId = road.id;
    EXPECT_FALSE(set->IsPassable(onLink));
    set->RemoveTrafficEvent(EventOn(road, closed, 0));
    EXPECT_TRUE(set->IsPassable(onLink));

    PassableQuery far;
    // Five degrees off is far beyond the widest search radius of 4500, so no node is found and
    // both points come back as kKwaNoCoordinate.
    far.first = GeoPoint{road.start.x + 5, road.start.y + 5};
    EXPECT_FALSE(set->IsPassable(far));
    EXPECT_EQ(far.first.x, kKwaNoCoordinate);
    EXPECT_EQ(far.second.y, kKwaNoCoordinate);
}

TEST_F(TownRouting, StoreIsSafeToChangeWhileRead)
{
    auto set = Open();
    ASSERT_TRUE(set);
    const TwoWay a = FindTwoWay(*town_, files_->roadIds, 0), b = FindTwoWay(*town_, files_->roadIds, 5);
    KwaLinkIterator forward;
    ASSERT_TRUE(LinkAt(*set, a, false, forward));
    std::atomic<bool> stop{false};
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    // Each writer copies its road, as the loop variable is gone before the thread ends, and makes
    // a record of its own, so neither can remove the other's entries.
    for (const TwoWay& road : {a, b})
        threads.emplace_back([&, road] {
            const auto record = Byte(7);
            for (int i = 0; i < 200; ++i)
                if (!set->AddTrafficEvent(EventOn(road, record, 1)) ||
                    !set->RemoveTrafficEvent(EventOn(road, record, 1)))
                    ++failures;
        });
    threads.emplace_back([&] {
        while (!stop)
            set->GetTrafficAttribute(forward, 0);
    });
    threads[0].join();
    threads[1].join();
    // The reader runs until stop is set. Setting it after both writers are joined keeps reads
    // going during all their changes; joining the reader before that would never return.
    stop = true;
    threads[2].join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(set->GetTrafficEntryCount(0), 0u);
}

TEST_F(TownRouting, UpperLevelsHoldOnlyTheirRoadTypes)
{
    auto set = Open();
    ASSERT_TRUE(set);
    // roads that no optimized link holds, placed on levels 1 and 2 by their type codes
    auto plainRoad = [&](int16_t type) {
        // Without optimized links, an upper level has only the road's type code to decide by,
        // which is the branch under test.
        for (size_t r = 0; r < town_->roads.size(); ++r)
            if (town_->roads[r].type == type && set->GetOptimizedLinks(uint32_t(files_->roadIds[r])).empty())
                return TwoWay{uint32_t(files_->roadIds[r]), MicroDegreesToDegrees(town_->roads[r].points.front())};
        return TwoWay{};
    };
    const auto record = Byte(10);
    struct Case {
        int16_t type;
        uint32_t reported; // type code the map reports; 0: the road's own
        bool level1, level2;
    };
    const Case cases[] = {
        {mapgen::kTypeRamp, 0, true, false},       // 1040 belongs on level 1, not on level 2
        {mapgen::kTypeArterial, 0, true, true},    // 1030 on both
        {mapgen::kTypeRoundabout, 0, true, false}, // 1050
        {mapgen::kTypeStreet, 0, false, false},    // 1070 on neither
        {mapgen::kTypeArterial, 1010, true, true}, {mapgen::kTypeArterial, 77, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " reported as " << c.reported);
        const TwoWay road = plainRoad(c.type);
        ASSERT_NE(road.id, 0u);
        // The override has to stay in place until the removal below: removal picks the levels by
        // the same type code, and a different one would skip the level that holds the entries.
        links_->typeOverride = c.reported;
        ASSERT_TRUE(set->AddTrafficEvent(EventOn(road, record, 0)));
        EXPECT_EQ(set->GetTrafficEntryCount(1) > 0, c.level1);
        EXPECT_EQ(set->GetTrafficEntryCount(2) > 0, c.level2);
        ASSERT_TRUE(set->RemoveTrafficEvent(EventOn(road, record, 0)));
        for (uint16_t level = 0; level < 3; ++level)
            EXPECT_EQ(set->GetTrafficEntryCount(level), 0u) << level;
    }
}
