#include <gtest/gtest.h>

#include <cstring>

#include "advisor/route_item_walker.h"
#include "advisor/tests/described_map_fixture.h"

namespace {

// A lane connectivity record as the map's table holds it.
LaneConnectivityPtr Record(int16_t span, uint16_t entry, uint16_t exit, const std::string& links, int32_t to = 7)
{
    std::vector<uint8_t> bytes(LaneConnectivity::kHeaderSize, 0);
    const auto put16 = [&bytes](size_t at, uint16_t v) {
        bytes[at] = uint8_t(v);
        bytes[at + 1] = uint8_t(v >> 8);
    };
    put16(4, uint16_t(to));
    put16(6, uint16_t(uint32_t(to) >> 16));
    put16(8, uint16_t(span));
    put16(10, 9);
    put16(12, 9);
    put16(14, entry);
    put16(16, exit);
    bytes.resize(LaneConnectivity::kTextOffset);
    const std::string text = "|LAC|" + links;
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
    LaneConnectivityPtr record(new LaneConnectivity(bytes.data(), bytes.size()));
    EXPECT_TRUE(record->IsValid()) << links;
    return record;
}

LaneInfo Lanes(std::initializer_list<int> recommended, int32_t item = 1, int32_t target = 2)
{
    LaneInfo info;
    info.itemId = item;
    info.targetItemId = target;
    for (int r : recommended)
        info.lanes.push_back({0, uint8_t(r)});
    return info;
}

std::vector<int> Recommended(const LaneInfo& info)
{
    std::vector<int> out;
    for (const LaneEntry& lane : info.lanes)
        out.push_back(lane.recommended);
    return out;
}

TEST(LaneOffsets, RecordsShiftTheirLanes)
{
    struct Case {
        uint16_t entry;
        uint16_t exit;
        const char* links;
        LaneOffsets expected;
    };
    const Case cases[] = {
        {0b11, 0b11, "1/1;2/2", {0, 0, 0, 0}},       // simple: lane j onto lane j
        {0b11, 0b111, "1/1;2/2;2/3", {0, 0, 1, 0}},  // the right lane splits
        {0b111, 0b11, "2/1;3/2", {1, 0, 0, 0}},      // the left lane ends
        {0b111, 0b11, "1/1;2/2", {0, 0, 0, 0}},      // the right lane ends
        {0b1, 0b11, "1/1;1/2", {0, 0, 0, 1}},        // one lane opens into two
        {0b11, 0b1110, "1/2;2/3;2/4", {0, 0, 1, 1}}, // a lane added on the left
        {0b1, 0b1100, "1/1;1/3", {0, 0, 1, 1}},
        {0b111, 0b110, "1/2;2/3;3/3", {1, 0, 0, 0}},
        {0b1111, 0b11, "1/1;2/1;3/1;4/2", {0, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        const LaneOffsets o = RouteItemWalker::GetLaneOffsets(*Record(2, c.entry, c.exit, c.links));
        EXPECT_EQ(o.lead, c.expected.lead) << c.links;
        EXPECT_EQ(o.trim, c.expected.trim) << c.links;
        EXPECT_EQ(o.split, c.expected.split) << c.links;
        EXPECT_EQ(o.first, c.expected.first) << c.links;
    }
    EXPECT_TRUE(RouteItemWalker::IsSimpleLaneRecord(*Record(2, 0b11, 0b11, "1/1;2/2")));
    EXPECT_FALSE(RouteItemWalker::IsSimpleLaneRecord(*Record(2, 0b111, 0b11, "1/1;2/2")));
}

TEST(MatchLanes, NarrowsToLanesLeadingOnToRecommendedOnes)
{
    // The left lane ends: lane 2 leads to lane 1, lane 3 to lane 2.
    const LaneConnectivityPtr upstream = Record(2, 0b111, 0b11, "2/1;3/2");
    const LaneConnectivityPtr downstream = Record(2, 0b11, 0b1, "1/1");
    const LaneInfo matched = RouteItemWalker::MatchLanes(Lanes({0, 1, 1}), *upstream, Lanes({1, 0}, 5, 6), *downstream);
    EXPECT_EQ(Recommended(matched), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(matched.itemId, 1);
    EXPECT_EQ(matched.targetItemId, 2);

    // Simple record: lane j against downstream lane j; a lane beyond the downstream ones
    // is not recommended.
    const LaneConnectivityPtr simple = Record(2, 0b111, 0b111, "1/1;2/2;3/3");
    const LaneConnectivityPtr three = Record(2, 0b111, 0b1, "1/1");
    EXPECT_EQ(Recommended(RouteItemWalker::MatchLanes(Lanes({1, 1, 1}), *simple, Lanes({0, 1}), *three)),
              (std::vector<int>{0, 1, 0}));

    // Exit lanes of the upstream record and entry lanes of the next differ: nothing.
    EXPECT_TRUE(
        RouteItemWalker::MatchLanes(Lanes({1, 1}), *upstream, Lanes({1}), *Record(2, 0b1, 0b1, "1/1")).lanes.empty());
}

class RouteItemWalkerTest : public DescribedMapTest {
protected:
    // The pre-pass: every item in route order.
    void Collect()
    {
        walker.Reset();
        for (RouteItemSequencePtr at = map.MakeRoute(); at->IsValid(); at->Next())
            walker.CollectJunction(Engine(), *at);
    }
    LaneInfo Query(int32_t index) { return walker.GetLaneInfo(*At(index)); }

    RouteItemWalker walker;
};

// Four straight roads in a row.
const char* const kRoads = R"(
road A 0,0 100,0
road B 100,0 200,0
road C 200,0 300,0
road D 300,0 400,0
road X 100,0 100,100
)";

TEST_F(RouteItemWalkerTest, EmptyWithoutCollectedRecords)
{
    Load(std::string(kRoads) + "route A B C D\n");
    Collect();
    RouteItemSequencePtr at = At(1);
    const LaneInfo lanes = walker.GetLaneInfo(*at);
    EXPECT_EQ(lanes.itemId, -1);
    EXPECT_EQ(lanes.targetItemId, -1);
    EXPECT_TRUE(lanes.lanes.empty());
    EXPECT_EQ(CurrentItemKey(*at).itemId, Link("B")); // the iterator did not move
    EXPECT_EQ(walker.GetSecondLaneItem(), -1);
}

TEST_F(RouteItemWalkerTest, KeepsRecordsWhoseTargetLiesAhead)
{
    Load(std::string(kRoads) + R"(
lane A C span=3 lanes=2/2 links=1/1;2/2
lane C B lanes=1/1        # behind C on the route
lane B X lanes=1/1        # not on the route
route A B C D
)");
    Collect();
    EXPECT_EQ(walker.GetLaneItems(), std::vector<int32_t>{Link("A")});
    EXPECT_EQ(walker.GetCollected().size(), 1u);
    EXPECT_TRUE(walker.GetAmbiguous().empty());
}

TEST_F(RouteItemWalkerTest, TwoMatchingRecordsStayAmbiguousUntilReset)
{
    // At the U-turn A comes again with only B ahead; it was ambiguous before and stays so.
    Load(std::string(kRoads) + R"(
lane A B lanes=1/1
lane A C lanes=1/1
route A B C C~ B~ A~ B
)");
    Collect();
    EXPECT_TRUE(walker.GetCollected().empty());
    EXPECT_EQ(walker.GetAmbiguous().count(Link("A")), 1u);
    EXPECT_TRUE(walker.GetLaneItems().empty());
}

TEST_F(RouteItemWalkerTest, ChainOfRecordsNarrowsTheLanes)
{
    // Two lanes on A, B and C; only the right one of C leads on to D.
    Load(std::string(kRoads) + R"(
lane A C span=3 lanes=2/2 links=1/1;2/2
lane C D span=2 lanes=2/1 links=2/1
route A B C D
)");
    Collect();
    EXPECT_EQ(walker.GetLaneItems(), (std::vector<int32_t>{Link("A"), Link("C")}));
    EXPECT_EQ(walker.GetSecondLaneItem(), Link("C"));
    const LaneInfo atA = Query(0);
    EXPECT_EQ(atA.itemId, Link("A"));
    EXPECT_EQ(atA.targetItemId, Link("C"));
    EXPECT_EQ(Recommended(atA), (std::vector<int>{0, 1}));
    // The same junction again and the item after it: the cached result.
    const LaneInfo again = Query(0);
    EXPECT_EQ(Recommended(again), Recommended(atA));
    EXPECT_EQ(Query(1).itemId, Link("A"));
    // At C the next record of the chain.
    const LaneInfo atC = Query(2);
    EXPECT_EQ(atC.itemId, Link("C"));
    EXPECT_EQ(atC.targetItemId, Link("D"));
    EXPECT_EQ(Recommended(atC), (std::vector<int>{0, 1}));
    EXPECT_FALSE(walker.NeedsRefresh());
}

TEST_F(RouteItemWalkerTest, DifferentLaneCountsCarryTheDownstreamLanesOver)
{
    Load(std::string(kRoads) + R"(
lane A C span=3 lanes=1/1 links=1/1
lane C D span=2 lanes=2/1 links=2/1
route A B C D
)");
    Collect();
    const LaneInfo atA = Query(0);
    EXPECT_EQ(atA.itemId, Link("A"));
    EXPECT_EQ(atA.targetItemId, Link("D"));
    EXPECT_EQ(Recommended(atA), (std::vector<int>{0, 1}));
}

TEST_F(RouteItemWalkerTest, OneLaneGivesNoAdviceAndPointsToTheNextLaneItem)
{
    Load(std::string(kRoads) + R"(
lane A B lanes=1/1 links=1/1
lane C D lanes=2/1 links=2/1
route A B C D
)");
    Collect();
    const LaneInfo atA = Query(0);
    EXPECT_TRUE(atA.lanes.empty());
    EXPECT_EQ(atA.itemId, Link("C"));
    EXPECT_EQ(atA.targetItemId, -1);
}

TEST_F(RouteItemWalkerTest, SpanPastTheRoutesEndEnds)
{
    // The first record's span reaches four items past the end; the walk forward once went
    // on forever there. Now it stops at the end and the target has no record.
    Load(std::string(kRoads) + R"(
lane A C span=9 lanes=2/2 links=1/1;2/2
lane C D span=2 lanes=2/1 links=2/1
route A B C D
)");
    Collect();
    const LaneInfo atA = Query(0);
    EXPECT_EQ(atA.itemId, -1);
    EXPECT_TRUE(atA.lanes.empty());
    EXPECT_TRUE(walker.NeedsRefresh());
    EXPECT_EQ(walker.GetChainItem(), -1);
    Collect();
    EXPECT_FALSE(walker.NeedsRefresh());
}

TEST_F(RouteItemWalkerTest, ChainThatComesBackIsCut)
{
    Load(std::string(kRoads) + R"(
lane A B lanes=1/1
lane B A lanes=1/1
route A B A~ D
)");
    Collect();
    ASSERT_EQ(walker.GetLaneItems(), (std::vector<int32_t>{Link("A"), Link("B")}));
    const LaneInfo lanes = walker.ComputeLanes(*At(0));
    EXPECT_TRUE(lanes.lanes.empty());
    EXPECT_EQ(walker.GetCollected().count(Link("A")), 0u);
    EXPECT_EQ(walker.GetLaneItems(), std::vector<int32_t>{Link("B")});
}

} // namespace
