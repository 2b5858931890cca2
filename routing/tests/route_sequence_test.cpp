/*
 * Checks three layers of route handling: cutting and measuring a polyline, packing attribute bits
 * into one word, and walking a route item by item with RouteItemSequence. Routes come from two
 * sources: a real search engine run over the fixture's town, or an engine that returns a route
 * filled in by hand where a test needs exact items. In both cases the route exists before the
 * sequence is built on it, and the sequence takes road shapes and junction links through the map
 * dataset opened in SetUp. Hand-made routes must also carry their destination, since the last item
 * stores only where it begins.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "mapdata/map_dataset.h"
#include "mapdata/map_object.h"
#include "mapdata/tests/kwa_dataset_fixture.h"
#include "routing/route_sequence.h"

namespace {

// Compares with a tolerance because the points reach the tests by different ways, as vertices of
// the town and as shapes given out by the sequence.
bool Near(const GeoPoint& a, const GeoPoint& b)
{
    return FlatDistance(a, b.x, b.y) < 1.0;
}

TEST(RouteShape, CutsAndRemainingLength)
{
    // Four vertices 0.001 degrees apart on a straight line. The cut at x = 0.0015 falls inside the
    // second segment, so the cut point replaces everything on the dropped side: cutting before it
    // leaves 0.0015, 0.002, 0.003, and cutting after it leaves 0, 0.001, 0.0015.
    const std::vector<GeoPoint> line = {{0.0f, 0.0f}, {0.001f, 0.0f}, {0.002f, 0.0f}, {0.003f, 0.0f}};
    std::vector<GeoPoint> s = line;
    CutShapeBefore({0.0015f, 0.0f}, s);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_FLOAT_EQ(s[0].x, 0.0015f);
    EXPECT_FLOAT_EQ(s[1].x, 0.002f);
    // The cut functions edit the vector in place, so the full line has to be restored before the
    // second cut.
    s = line;
    CutShapeAfter({0.0015f, 0.0f}, s);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_FLOAT_EQ(s[1].x, 0.001f);
    EXPECT_FLOAT_EQ(s[2].x, 0.0015f);
    // Fewer than two vertices: nothing to cut at.
    s = {{1.0f, 1.0f}};
    CutShapeAfter({2.0f, 2.0f}, s);
    CutShapeBefore({2.0f, 2.0f}, s);
    EXPECT_EQ(s.size(), 1u);
    const double whole = GeoDistance(0, 0, 0.003, 0);
    EXPECT_NEAR(RemainingShapeLength(line.front(), line), whole, 0.01);
    // This point lies 0.0001 degrees beside the line. Only the part of the line from x = 0.0015
    // onwards counts, which is half of it; the sideways gap must not be added.
    EXPECT_NEAR(RemainingShapeLength({0.0015f, 0.0001f}, line), whole / 2, 0.05);
    EXPECT_EQ(RemainingShapeLength({0, 0}, {}), 0.0);
}

TEST(RouteShape, AttributeWordsFromTheRecord)
{
    struct Case {
        uint8_t roadClass, flags, street;
        uint32_t mapWord, word;
    };
    // Each row isolates one source field. Bit 3 of the flags goes to bit 0, bit 4 to bit 1, and
    // the top three bits to bits 2 to 4: 0xE0 >> 5 is 7, placed as 7 << 2. Of the street
    // attributes, bits 2 to 5 go to bits 5 to 8, the lowest two to bits 9 and 10, and the top two
    // to bits 28 and 29. Bit 27 of the map word passes through unchanged.
    const Case cases[] = {
        {0, 0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu & ~(0x7FFu | 3u << 28)}, // record bits cleared, others kept
        {0, 1u << 3, 0, 0, 1u << 0},
        {23, 1u << 4, 0, 0, 1u << 1},
        {24, 1u << 4, 0, 0, 0}, // bit 1 only below class 24
        {0, 0xE0, 0, 0, 7u << 2},
        {0, 0, 0x3C, 0, 0xFu << 5},
        {0, 0, 0x03, 0, 3u << 9},
        {0, 0, 0xC0, 1u << 27, 1u << 27 | 3u << 28},
    };
    for (const Case& c : cases) {
        RouteItem item;
        item.roadClass = c.roadClass;
        item.flags = c.flags;
        item.streetAttributes = c.street;
        EXPECT_EQ(ItemAttributeWord(c.mapWord, item), c.word) << int(c.roadClass) << " " << int(c.flags);
    }
    // The two calls together pin down the mask: bits 0, 1, 2, 4, 6, 7, 8, 28 and 29 come from the
    // second argument, and the rest stay as in the first. Bits 9 and 10, the direction code, are
    // therefore not overwritten by a merge.
    EXPECT_EQ(MergeJunctionAttributes(0xFFFFFFFFu, 0), ~(0x1D7u | 3u << 28));
    EXPECT_EQ(MergeJunctionAttributes(0, 0xFFFFFFFFu), 0x1D7u | 3u << 28);
}

// An engine that hands out a route the test gives.
class FixedRouteEngine final : public RouteSearchEngine {
public:
    // The arguments are ignored and a reference to the public member is returned, so a test fills
    // in route before it builds a sequence, and can look at the member afterwards to see whether
    // it was changed.
    const RouteVector& GetRoute(uint32_t, uint32_t, int32_t) override { return route; }
    RouteVector route;
};

class RouteSequenceOnTown : public TownRouting {
protected:
    void SetUp() override
    {
        // The base fixture goes first, because Open and the town data used below come from it. A
        // failed ASSERT in SetUp makes the test body be skipped, so the tests can use data, net
        // and maps without checking them.
        TownRouting::SetUp();
        data = Open();
        ASSERT_TRUE(data);
        net = std::make_shared<RoutingNetwork>(data);
        maps = MapDataset::Create(MapFileCache::Create(1024));
        ASSERT_TRUE(maps->Open(L"\\Town\\Town.lvl", 0));
    }
    void TearDown() override
    {
        // Releases the map dataset before the base fixture is torn down, the reverse of the order
        // in SetUp.
        maps.Reset();
        TownRouting::TearDown();
    }
    six::IntfPtr<IRetrievalEngine> Retrieval() const { return six::IntfPtr<IRetrievalEngine>(maps); }
    // Vertices in the order they are stored, which is the digitised direction; a route may run the
    // other way.
    std::vector<GeoPoint> RoadShape(size_t road) const
    {
        std::vector<GeoPoint> out;
        for (const IntPoint& p : town_->roads[road].points)
            out.push_back(MicroDegreesToDegrees(p));
        return out;
    }
    // The route holds its destination as the raw bytes of two coordinates, x in value1 and y in
    // value2. Copying with memcpy keeps the bit pattern, where an assignment could convert the
    // number.
    static void SetDestination(RouteVector& route, const GeoPoint& d)
    {
        std::memcpy(&route.value1, &d.x, sizeof d.x);
        std::memcpy(&route.value2, &d.y, sizeof d.y);
    }
    // The offset is the straight distance from the first vertex, which equals the distance along
    // the road only up to vertex 1. The tests here pass 1, so each road they use needs at least
    // two points.
    RoutePoint OnRoad(size_t road, size_t vertex) const
    {
        const auto& points = town_->roads[road].points;
        RoutePoint p;
        p.linkStart = MicroDegreesToDegrees(points.front());
        p.position = MicroDegreesToDegrees(points[vertex]);
        p.link = files_->roadIds[road];
        p.offset = float(GeoDistance(p.linkStart.x, p.linkStart.y, p.position.x, p.position.y));
        return p;
    }
    // A road whose shape has at least the number of points.
    size_t RoadWithPoints(size_t count) const
    {
        // One-way roads are passed over because the callers drive the road from its last vertex
        // back to its first. If no road fits, road 0 is returned without a check, so the callers
        // rely on the town having a suitable one.
        for (size_t r = 0; r < town_->roads.size(); ++r)
            if (town_->roads[r].points.size() >= count && !town_->roads[r].oneWay)
                return r;
        return 0;
    }

    six::RefCntPtr<KwaDataset> data;
    std::shared_ptr<RoutingNetwork> net;
    MapDatasetPtr maps;
};

TEST_F(RouteSequenceOnTown, WalksARouteWithShapesInTheDirectionOfTravel)
{
    RouteSearchEnginePtr engine = CreateRouteSearchEngine();
    engine->SetNetwork(net);
    const size_t a = 0, b = town_->roads.size() - 1;
    const RoutePoint s = OnRoad(a, 1), d = OnRoad(b, 1);
    ASSERT_EQ(engine->Calculate(s, d, RouteSearchRequest{}), kSearchFound);
    const size_t count = engine->GetRoute(0xFFFFFFFFu, 1, 0).items.size();
    ASSERT_GE(count, 3u);
    RouteItemSequence route(engine, Retrieval(), 1, false);
    ASSERT_EQ(route.GetCount(), int32_t(count));

    // Past the front: empty item; back into range on Next.
    EXPECT_FALSE(route.Prev());
    EXPECT_EQ(route.Current().linkId, 0u);
    EXPECT_TRUE(route.Current().geometry.empty());
    // Steps from before the front onto item 0, where the loop below has to begin.
    ASSERT_TRUE(route.Next());

    std::vector<JunctionLink> allowed, others;
    route.GetJunctionLinks(allowed, others);
    EXPECT_TRUE(allowed.empty() && others.empty()); // no junction at the route's first item

    std::vector<GeoPoint> previousShape;
    int32_t walked = 0;
    size_t sideLinks = 0;
    // The first item is handled before any call to Next. The loop ends when Next returns false,
    // which leaves the sequence past its last item: Current is then empty, and one Prev leads back
    // to the last item.
    do {
        const RouteItem& item = route.Current();
        ASSERT_FALSE(item.geometry.empty()) << walked;
        // Every shape runs on from where the one before ended.
        if (walked == 0)
            EXPECT_TRUE(Near(item.geometry.front(), s.position));
        else
            EXPECT_TRUE(Near(item.geometry.front(), previousShape.back())) << walked;
        // Side links begin at the junction and their shapes are found by their key.
        route.GetJunctionLinks(allowed, others);
        for (const auto* list : {&allowed, &others})
            for (const JunctionLink& link : *list) {
                std::vector<GeoPoint> shape;
                // A side link is looked up by its own start point together with its id, not by the
                // id alone.
                ASSERT_TRUE(route.GetShape(LinkPoint{GeoPoint{link.x, link.y}, int32_t(link.linkId)}, shape));
                ASSERT_FALSE(shape.empty());
                EXPECT_TRUE(Near(shape.front(), item.geometry.front())) << walked;
                EXPECT_NE(link.linkId, item.linkId);
                ++sideLinks;
            }
        std::vector<GeoPoint> own;
        EXPECT_TRUE(route.GetShape(LinkPoint{GeoPoint{item.x, item.y}, int32_t(item.linkId)}, own));
        // Copied, because it is compared with the next shape after Next has moved Current on.
        previousShape = item.geometry;
        ++walked;
        // walked has already been raised, so it is the index of the item after the current one: on
        // the first item it is 1, and PeekNext must answer items[1]. On the last item there is
        // nothing to peek at, and the link id is 0.
        if (walked < int32_t(count))
            EXPECT_EQ(route.PeekNext().linkId, engine->GetRoute(0, 1, 0).items[size_t(walked)].linkId);
        else
            EXPECT_EQ(route.PeekNext().linkId, 0u);
    } while (route.Next());
    EXPECT_EQ(walked, int32_t(count));
    EXPECT_TRUE(Near(previousShape.back(), d.position));
    // Without this, the checks on side links could pass simply because no junction had any.
    EXPECT_GT(sideLinks, 0u);
    EXPECT_EQ(route.Current().linkId, 0u);
    EXPECT_TRUE(route.Prev());

    // A fresh sequence and a clone see the completed items; the clone keeps the position.
    RouteItemSequencePtr fresh = route.CreateFromStart();
    ASSERT_TRUE(fresh && fresh->IsValid());
    // The new sequence stands on the first item although route stands on its last.
    EXPECT_EQ(fresh->Current().linkId, engine->GetRoute(0, 1, 0).items[0].linkId);
    RouteItemSequencePtr clone = route.Clone();
    EXPECT_EQ(clone->Current().linkId, route.Current().linkId);
}

TEST_F(RouteSequenceOnTown, SideLinkShapesBelongToTheirPosition)
{
    RouteSearchEnginePtr engine = CreateRouteSearchEngine();
    engine->SetNetwork(net);
    ASSERT_EQ(engine->Calculate(OnRoad(0, 1), OnRoad(town_->roads.size() - 1, 1), RouteSearchRequest{}), kSearchFound);
    RouteItemSequence route(engine, Retrieval(), 1, false);
    std::vector<JunctionLink> allowed, others;
    // Calling Next first skips item 0, which has no junction behind it, and the loop stops at the
    // first junction that offers a side link.
    while (route.Next()) {
        route.GetJunctionLinks(allowed, others);
        if (!allowed.empty() || !others.empty())
            break;
    }
    ASSERT_TRUE(route.IsValid());
    // At least one list must hold a link here, since front() on an empty vector is undefined.
    const JunctionLink side = allowed.empty() ? others.front() : allowed.front();
    const LinkPoint key{GeoPoint{side.x, side.y}, int32_t(side.linkId)};
    std::vector<GeoPoint> shape;
    EXPECT_TRUE(route.GetShape(key, shape));
    // Asking again at the same position answers the same lists.
    std::vector<JunctionLink> again, againOthers;
    route.GetJunctionLinks(again, againOthers);
    EXPECT_EQ(again.size(), allowed.size());
    EXPECT_EQ(againOthers.size(), others.size());
    // One item on, the side link of the junction behind is no longer known.
    ASSERT_TRUE(route.Next());
    EXPECT_FALSE(route.GetShape(key, shape));
    // shape still held the points from the successful lookup above, so this shows that a failed
    // lookup clears its output.
    EXPECT_TRUE(shape.empty());
}

TEST_F(RouteSequenceOnTown, OneItemRouteRunsFromStartToDestinationAgainstTheShape)
{
    const size_t road = RoadWithPoints(3);
    const std::vector<GeoPoint> shape = RoadShape(road);
    auto engine = std::make_shared<FixedRouteEngine>();
    engine->SetNetwork(net);
    // The destination lies before the start in the digitised direction.
    const GeoPoint start = shape.back(), destination = shape.front();
    RouteItem item(uint32_t(files_->roadIds[road]), 100.0f, 5, 0, 1, start, 50.0f);
    // With a single item there is no following item to show where travel on the link ends, so the
    // end has to come from the destination stored in the route.
    engine->route.items = {item};
    SetDestination(engine->route, destination);
    RouteItemSequence route(engine, Retrieval(), 1, false);
    const RouteItem& current = route.Current();
    ASSERT_EQ(current.geometry.size(), shape.size());
    EXPECT_TRUE(Near(current.geometry.front(), start));
    EXPECT_TRUE(Near(current.geometry.back(), destination));
    // The direction code sits in bits 9 and 10, so 3 means that both are set.
    EXPECT_EQ((current.routeFlags >> 9) & 3u, 3u); // direction code 1 reversed
}

TEST_F(RouteSequenceOnTown, ReversedItemsSwapTheDirectionCode)
{
    const size_t road = RoadWithPoints(2);
    const std::vector<GeoPoint> shape = RoadShape(road);
    struct Case {
        uint8_t code, reversed;
    };
    // Reversal swaps 1 and 3 and leaves 0 and 2 as they are.
    for (const Case c : {Case{1, 3}, Case{2, 2}, Case{3, 1}, Case{0, 0}}) {
        auto engine = std::make_shared<FixedRouteEngine>();
        // Start item elsewhere, then the road driven from its last vertex.
        RouteItem first(0xFFFFFFFFu, 0.0f, 0, 0, 0, shape.back(), 50.0f);
        RouteItem item(uint32_t(files_->roadIds[road]), 100.0f, 5, 0, c.code, shape.back(), 50.0f);
        RouteItem after(0xFFFFFFFFu, 0.0f, 0, 0, 0, shape.front(), 50.0f);
        // The outer items only give the road its neighbours. It is entered at its last vertex and
        // the next item begins at its first, so it must be driven against its stored shape.
        engine->route.items = {first, item, after};
        SetDestination(engine->route, shape.front());
        RouteItemSequence route(engine, Retrieval(), 1, false);
        ASSERT_TRUE(route.Next());
        EXPECT_TRUE(Near(route.Current().geometry.front(), shape.back()));
        EXPECT_EQ((route.Current().routeFlags >> 9) & 3u, c.reversed) << int(c.code);
        // Checked for all four codes, including 0 and 2, where the code itself does not show the
        // reversal.
        EXPECT_TRUE(route.Current().routeFlags & 1u << 27);
    }
}

TEST_F(RouteSequenceOnTown, SameLinkStartSplitsTheStartLink)
{
    const size_t road = RoadWithPoints(2);
    const std::vector<GeoPoint> shape = RoadShape(road);
    const uint32_t h = uint32_t(RemainingShapeLength(shape.front(), shape));
    // The lengths are unsigned, so h - 30 would wrap round to a huge number on a shorter road.
    ASSERT_GT(h, 30u);
    struct Case {
        uint32_t length, time, aheadTime, backTime;
    };
    // 30 m in 10 s; a first item without length or time gives no time rather than dividing by 0.
    for (const Case c :
         {Case{30, 10, uint32_t((h - 30) / 3.0), uint32_t(h / 3.0)}, Case{0, 10, 0, 0}, Case{30, 0, 0, 0}}) {
        auto engine = std::make_shared<FixedRouteEngine>();
        // From a position on the road back to its first vertex.
        const GeoPoint at = MicroDegreesToDegrees(town_->roads[road].points.back());
        RouteItem first(uint32_t(files_->roadIds[road]), 0.0f, 5, 0, 0, at, 0.0f);
        first.length = c.length;
        first.time = c.time;
        RouteItem second(0xFFFFFFFFu, 10.0f, 5, 0, 0, shape.front(), 50.0f);
        engine->route.items = {first, second};
        SetDestination(engine->route, shape.front());
        RouteItemSequence route(engine, Retrieval(), 1, true);
        ASSERT_TRUE(route.StartAdjusted());
        // The start link now appears twice, once on to its end and once back over its full length,
        // followed by the second item.
        ASSERT_EQ(route.GetCount(), 3);
        // What is subtracted is the length stored in the first item, not a distance measured from
        // its position, so a stored length of 0 leaves the whole of h.
        EXPECT_EQ(route.Current().length, h - c.length);
        EXPECT_EQ(route.Current().time, c.aheadTime);
        EXPECT_EQ(route.Current().x, at.x);
        ASSERT_TRUE(route.Next());
        EXPECT_EQ(route.Current().length, h);
        EXPECT_EQ(route.Current().time, c.backTime);
        EXPECT_TRUE(route.Current().x == shape.back().x && route.Current().y == shape.back().y);
        // The engine's own route is not touched.
        EXPECT_EQ(engine->route.items.size(), 2u);
    }
}

TEST_F(RouteSequenceOnTown, ARecalculationLeavesTheRouteHandedOutAlone)
{
    RouteSearchEnginePtr engine = CreateRouteSearchEngine();
    engine->SetNetwork(net);
    ASSERT_EQ(engine->Calculate(OnRoad(0, 1), OnRoad(town_->roads.size() - 1, 1), RouteSearchRequest{}), kSearchFound);
    // A copy, not a reference, because the engine is about to calculate another route.
    const std::vector<RouteItem> before = engine->GetRoute(0, 1, 0).items;
    RouteItemSequence route(engine, Retrieval(), 1, false);
    ASSERT_TRUE(route.Next());
    ASSERT_EQ(engine->Calculate(OnRoad(town_->roads.size() / 2, 1), OnRoad(1, 1), RouteSearchRequest{}), kSearchFound);
    // The result is dropped on purpose: the engine hands out its new route before the older
    // sequence is checked again.
    engine->GetRoute(0, 1, 0);
    ASSERT_EQ(route.GetCount(), int32_t(before.size()));
    RouteItemSequencePtr fresh = route.CreateFromStart();
    // fresh starts at item 0 and moves in step with i, while route itself stays on its second
    // item.
    for (size_t i = 0; i < before.size(); ++i, fresh->Next())
        EXPECT_EQ(fresh->Current().linkId, before[i].linkId) << i;
}

TEST(RouteSequence, WithoutARouteNothingIsValid)
{
    auto engine = std::make_shared<FixedRouteEngine>();
    // The engine's route has no items, so even with the start adjustment asked for there is no
    // first link to split.
    RouteItemSequence route(engine, {}, 1, true);
    EXPECT_FALSE(route.IsValid());
    EXPECT_EQ(route.GetCount(), 0);
    EXPECT_EQ(route.PeekNext().linkId, 0u);
    // Starts with a point in it, so that the clearing by the failed lookup can be seen.
    std::vector<GeoPoint> shape{{1, 1}};
    EXPECT_FALSE(route.GetShape(LinkPoint{{0, 0}, 1}, shape));
    EXPECT_TRUE(shape.empty());
    // A null engine is accepted and behaves like an empty route.
    RouteItemSequence none(nullptr, {}, 1, false);
    EXPECT_FALSE(none.IsValid());
    EXPECT_FALSE(none.Next());
}

} // namespace
