#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <queue>
#include <random>
#include <vector>

#include "mapdata/tests/kwa_dataset_fixture.h"
#include "platform/clock.h"
#include "platform/tests/temporary_device_root.h"
#include "routing/route_search_engine.h"

namespace {

TEST(ReverseAttributeWord, SwapsTheSidePairsAndTheDirection)
{
    struct Case {
        uint32_t word;
        uint32_t reversed;
    };
    const Case cases[] = {
        {0x00000000u, 0x08000000u},         // bit 27 inverted
        {1u << 12, 1u << 13 | 0x08000000u}, // first pair
        {1u << 19, 1u << 18 | 0x08000000u}, // last pair of 12-19
        {1u << 20 | 1u << 23, 1u << 21 | 1u << 22 | 0x08000000u},
        {1u << 9, 3u << 9 | 0x08000000u},                 // direction code 1 -> 3
        {3u << 9 | 0x08000000u, 1u << 9},                 // 3 -> 1
        {2u << 9, 2u << 9 | 0x08000000u},                 // 2 stays
        {0x80000001u | 1u << 24, 0x88000001u | 1u << 24}, // other bits stay
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReverseAttributeWord(c.word), c.reversed) << std::hex << c.word;
        EXPECT_EQ(ReverseAttributeWord(ReverseAttributeWord(c.word)), c.word) << std::hex << c.word;
    }
}

TEST(RouteLinkItem, AttributeRecordAndItem)
{
    const AttributeRecord r = MakeAttributeRecord(0x1000 | 0x100 | 0x80 | 0x20 | 5, 2);
    EXPECT_EQ(r.bytes[0], 5);
    EXPECT_EQ(r.bytes[1], 5 | 0xA0);
    EXPECT_EQ(r.bytes[2], 2 | (1 << 3) | (1 << 7));
    const RouteLinkItem item = MakeRouteLinkItem(42, 100.9f, r, {1.5f, 2.5f}, 36.0f);
    EXPECT_EQ(item.linkId, 42u);
    EXPECT_EQ(item.length, 100u);
    EXPECT_EQ(item.time, 10u);
    EXPECT_EQ(item.node.page, 0xFFFF);
}

class RecordingListener final : public RouteProgressListener {
public:
    bool IsCancelled() override { return cancel; }
    void OnProgress(int32_t percent) override { reports.push_back(percent); }
    bool cancel = false;
    std::vector<int32_t> reports;
};

// A plain Dijkstra over level 0 by link length, over (link record, entry slot) states and
// the same turn filter the search uses.
class LevelZeroOracle {
public:
    explicit LevelZeroOracle(RoutingNetwork& net) : net_(net) {}

    // Shortest length (or the cost the function gives each link) from the record to the
    // target record; -1 when unreachable.
    double Shortest(const LinkRef& from, const LinkRef& to,
                    const std::function<double(const AdjacentLinkIterator&)>& linkCost = nullptr)
    {
        using State = std::pair<int32_t, uint32_t>;
        std::map<State, double> best;
        using Item = std::pair<double, std::pair<State, LinkRef>>;
        auto worse = [](const Item& a, const Item& b) { return a.first > b.first; };
        std::priority_queue<Item, std::vector<Item>, decltype(worse)> open(worse);
        RoutingLinkPtr start = net_.GetLink(from);
        RoutingLinkPtr target = net_.GetLink(to);
        if (!start || !target)
            return -1;
        open.push({0.0, {{start->GetLinkIndex(), 31u}, from}});
        RoutingLinkPtr work = net_.GetLink(from);
        while (!open.empty()) {
            const auto [cost, what] = open.top();
            open.pop();
            const auto [state, ref] = what;
            if (best.count(state))
                continue;
            best[state] = cost;
            if (state.first == target->GetLinkIndex())
                return cost;
            if (!work->SetLinkRef(ref))
                continue;
            for (auto it = GetAdjacentLinks(*work, KwaDirection::Leaving, state.second, 2, nullptr);
                 it && it->IsValid(); it->Next()) {
                if (it->GetTurnCode() == 2)
                    continue;
                const State next{it->GetLinkIndex(), it->GetEntrySlot()};
                if (!best.count(next))
                    open.push({cost + (linkCost ? linkCost(*it) : it->GetLength()), {next, it->GetLinkRef()}});
            }
        }
        return -1;
    }

private:
    RoutingNetwork& net_;
};

class RouteSearchOnTown : public TownRouting {
protected:
    void SetUp() override
    {
        TownRouting::SetUp();
        auto data = Open();
        ASSERT_TRUE(data);
        net = std::make_shared<RoutingNetwork>(data);
        engine = CreateRouteSearchEngine();
        ASSERT_TRUE(engine);
        engine->SetNetwork(net);
        RouteCostModel& model = engine->GetCostModel();
        model.weightMode = int32_t(WeightMode::kShortest); // costs follow the lengths the oracle adds up
    }

    // A junction of the town at either end of a road, as a route point on that road.
    RoutePoint Junction(size_t road, bool last) const
    {
        const auto& points = town_->roads[road].points;
        RoutePoint p;
        p.linkStart = MicroDegreesToDegrees(points.front());
        p.position = MicroDegreesToDegrees(last ? points.back() : points.front());
        p.link = files_->roadIds[road];
        p.offset = last ? RoadLength(road) : 0.0f;
        return p;
    }
    // The link length the routing data holds for the road.
    float RoadLength(size_t road) const
    {
        LinkRef a, b;
        uint32_t length = 0;
        EndRecords(road, a, b, &length);
        return float(length);
    }
    // The records at the road's first and last vertex.
    bool EndRecords(size_t road, LinkRef& first, LinkRef& last, uint32_t* length = nullptr) const
    {
        const uint32_t id = uint32_t(files_->roadIds[road]);
        const GeoPoint at = MicroDegreesToDegrees(town_->roads[road].points.front());
        LinkCandidate c;
        c.queryX = at.x;
        c.queryY = at.y;
        c.linkId = id;
        c.radius = 2000;
        if (!net->FindLink(c))
            return false;
        first.page = uint16_t(c.packedPosition);
        first.offset = uint16_t(c.packedPosition >> 16);
        first.level = 0;
        RoutingLinkPtr link = net->GetLink(first);
        for (auto it = link ? GetAdjacentLinks(*link, 0, 0) : AdjacentLinkIteratorPtr(); it && it->IsValid();
             it->Next())
            if (it->GetLinkId() == id) {
                last = it->GetLinkRef();
                if (length)
                    *length = it->GetLength();
                return true;
            }
        return false;
    }
    static std::vector<uint32_t> Ids(const RouteVector& route)
    {
        std::vector<uint32_t> ids;
        for (const RouteLinkItem& item : route.items)
            ids.push_back(item.linkId);
        return ids;
    }

    std::shared_ptr<RoutingNetwork> net;
    RouteSearchEnginePtr engine;
    RouteSearchRequest request;
};

TEST_F(RouteSearchOnTown, RoutesBetweenJunctionsComeCloseToTheShortest)
{
    LevelZeroOracle oracle(*net);
    std::mt19937 random(7);
    std::uniform_int_distribution<size_t> pick(0, town_->roads.size() - 1);
    int found = 0;
    double gapSum = 0, worst = 1;
    for (int pair = 0; pair < 300; ++pair) {
        const size_t startRoad = pick(random), destRoad = pick(random);
        const RoutePoint s = Junction(startRoad, false);
        const RoutePoint d = Junction(destRoad, true);
        if (s == d || startRoad == destRoad) // ends on one link have tests of their own
            continue;
        LinkRef startFirst, startLast, destFirst, destLast;
        if (!EndRecords(startRoad, startFirst, startLast) || !EndRecords(destRoad, destFirst, destLast))
            continue;
        // A one-way start road is driven to its far end first; a one-way destination road is
        // entered at its first junction.
        const bool startOneWay = town_->roads[startRoad].oneWay;
        const bool destOneWay = town_->roads[destRoad].oneWay;
        double shortest = oracle.Shortest(startOneWay ? startLast : startFirst, destOneWay ? destFirst : destLast);
        if (shortest >= 0)
            shortest += (startOneWay ? RoadLength(startRoad) : 0.0) + (destOneWay ? RoadLength(destRoad) : 0.0);
        const int32_t code = engine->Calculate(s, d, request);
        if (shortest < 0) {
            EXPECT_NE(code, kSearchFound) << pair;
            continue;
        }
        ASSERT_EQ(code, kSearchFound) << pair;
        const RouteVector& route = engine->GetRoute(0, 1, 0);
        ASSERT_FALSE(route.items.empty()) << pair;
        const double length = engine->GetLength();
        EXPECT_GE(length + 2.0, shortest) << pair; // never shorter than the optimum (1 m ends)
        const double ratio = shortest > 0 ? length / shortest : 1.0;
        gapSum += ratio;
        worst = std::max(worst, ratio);
        // Within 1% but for the metre that a route end of no length is given.
        EXPECT_LE(length, 1.01 * shortest + 2.0) << pair;
        EXPECT_GT(engine->GetTravelTime(), 0.0f) << pair;
        ++found;
    }
    ASSERT_GT(found, 100);
    std::printf("route length / shortest over %d pairs: mean %.4f, worst %.4f\n", found, gapSum / found, worst);
}

// The goal's bound counts the fastest speed any link can have: with arterial roads faster than
// every default class, routes in the fastest model stay within the search's margin of what a
// plain Dijkstra finds (a bound from the default classes alone leaves several beyond it).
TEST_F(RouteSearchOnTown, TheGoalBoundHoldsWithRoadsFasterThanEveryDefaultClass)
{
    RouteCostModel& model = engine->GetCostModel();
    model.weightMode = int32_t(WeightMode::kFastest);
    model.classSpeeds[4] = 250.0f; // the town's arterial roads
    BuildSpeedTable(model);
    const RouteCostModel costs = model;
    const LinkCostContext context{&costs, net.get(), false};
    const auto linkCost = [&](const AdjacentLinkIterator& it) {
        return double(std::fabs(GetLinkCost(context, it, 1)));
    };
    // The cost of each link by id, to cost the engine's route alike (end items by their share).
    std::map<uint32_t, std::pair<double, double>> costOfLink; // cost, length
    GeoRect rect = Open()->GetLevelRect(0);
    InflateRect(rect, {1.0f, 1.0f});
    auto data = net->GetData();
    for (auto nodes = data->GetNodesInArea(rect, 0); nodes && nodes->IsValid(); nodes->Next())
        if (RoutingLinkPtr link = net->GetLink(nodes->GetRef()))
            for (auto it = GetAdjacentLinks(*link, KwaDirection::Leaving, 31, 2, nullptr); it && it->IsValid();
                 it->Next())
                costOfLink[it->GetLinkId()] = {linkCost(*it), double(it->GetLength())};
    LevelZeroOracle oracle(*net);
    std::mt19937 random(31);
    std::uniform_int_distribution<size_t> pick(0, town_->roads.size() - 1);
    int found = 0;
    for (int pair = 0; pair < 400 && found < 40; ++pair) {
        const size_t a = pick(random), b = pick(random);
        if (a == b || town_->roads[a].oneWay || town_->roads[b].oneWay)
            continue;
        LinkRef startFirst, startLast, destFirst, destLast;
        if (!EndRecords(a, startFirst, startLast) || !EndRecords(b, destFirst, destLast))
            continue;
        const double best = oracle.Shortest(startFirst, destLast, linkCost);
        if (best <= 0 || engine->Calculate(Junction(a, false), Junction(b, true), request) != kSearchFound)
            continue;
        double cost = 0;
        for (const RouteLinkItem& item : engine->GetRoute(0, 1, 1).items) {
            const auto known = costOfLink.find(item.linkId);
            if (known != costOfLink.end() && known->second.second > 0)
                cost += known->second.first * std::min(1.0, double(item.length) / known->second.second);
        }
        EXPECT_LE(cost, best * 1.03 + 0.01) << pair; // the search is held within 1.027 of the optimum
        ++found;
    }
    EXPECT_GT(found, 20);
}

TEST_F(RouteSearchOnTown, TheSameRequestGivesTheSameRouteTwice)
{
    const RoutePoint s = Junction(3, false);
    const RoutePoint d = Junction(town_->roads.size() / 2, true);
    ASSERT_EQ(engine->Calculate(s, d, request), kSearchFound);
    const std::vector<uint32_t> first = Ids(engine->GetRoute(0, 1, 0));
    const float length = engine->GetLength();
    auto other = CreateRouteSearchEngine();
    other->SetNetwork(net);
    other->SetCostModel(engine->GetCostModel());
    for (RouteSearchEngine* e : {engine.get(), other.get()}) {
        ASSERT_EQ(e->Calculate(s, d, request), kSearchFound);
        EXPECT_EQ(Ids(e->GetRoute(0, 1, 0)), first);
        EXPECT_EQ(e->GetLength(), length);
        EXPECT_EQ(e->GetStoppingFactor(), 1.2f);
    }
}

// The links a search decodes are kept on the network for the next search: routes found from
// kept links equal those read afresh from the data, in both cost models.
TEST_F(RouteSearchOnTown, RoutesFromKeptLinksEqualRoutesReadAfresh)
{
    std::mt19937 random(29);
    std::uniform_int_distribution<size_t> pick(0, town_->roads.size() - 1);
    std::vector<std::pair<RoutePoint, RoutePoint>> pairs;
    while (pairs.size() < 30) {
        const size_t a = pick(random), b = pick(random);
        if (a != b)
            pairs.push_back({Junction(a, false), Junction(b, true)});
    }
    for (WeightMode mode : {WeightMode::kShortest, WeightMode::kFastest}) {
        SCOPED_TRACE("weight mode " + std::to_string(int32_t(mode)));
        engine->GetCostModel().weightMode = int32_t(mode);
        const auto route = [&](RouteSearchEngine& e, const std::pair<RoutePoint, RoutePoint>& p) {
            const int32_t code = e.Calculate(p.first, p.second, request);
            return std::make_pair(code, code == kSearchFound ? Ids(e.GetRoute(0, 1, 1)) : std::vector<uint32_t>());
        };
        std::vector<std::pair<int32_t, std::vector<uint32_t>>> afresh;
        for (const auto& p : pairs) {
            auto fresh = CreateRouteSearchEngine();
            fresh->SetNetwork(std::make_shared<RoutingNetwork>(Open()));
            fresh->SetCostModel(engine->GetCostModel());
            afresh.push_back(route(*fresh, p));
        }
        for (int pass = 0; pass < 2; ++pass)
            for (size_t i = 0; i < pairs.size(); ++i)
                EXPECT_EQ(route(*engine, pairs[i]), afresh[i]) << "pair " << i << " pass " << pass;
    }
    EXPECT_GT(engine->GetDecodedBytes(), 0u);
}

TEST_F(RouteSearchOnTown, EndsThatCannotBeUsedGiveTheirCodes)
{
    const RoutePoint s = Junction(0, false);
    RoutePoint offLinks = s;
    offLinks.link = -1;
    EXPECT_EQ(engine->Calculate(offLinks, offLinks, request), kSearchSamePoints);
    RoutePoint nowhere = s;
    nowhere.link = 0x7FFFFFF0; // no road of the data
    EXPECT_EQ(engine->Calculate(nowhere, Junction(5, true), request), kSearchNoStartRoad);
    EXPECT_FALSE(engine->IsTreeValid());
    EXPECT_EQ(engine->GetLength(), -1.0f);
    EXPECT_EQ(engine->GetTravelTime(), -1.0f);
    EXPECT_EQ(engine->Calculate(Junction(5, true), nowhere, request), kSearchNoDestinationRoad);
    EXPECT_TRUE(engine->GetRoute(0, 1, 0).items.empty());
}

// Mended: equal ends on a link were refused as equal points ("cannot be reached"), though a
// car standing at its destination has reached it; a destination just behind it on a one-way
// road is reached round the block.
TEST_F(RouteSearchOnTown, EndsOnOneLinkGiveTheRouteAlongOrRound)
{
    size_t oneWay = 0, twoWay = 0;
    while (oneWay < town_->roads.size() && !town_->roads[oneWay].oneWay)
        ++oneWay;
    while (twoWay < town_->roads.size() && town_->roads[twoWay].oneWay)
        ++twoWay;
    ASSERT_LT(oneWay, town_->roads.size());
    ASSERT_LT(twoWay, town_->roads.size());
    struct Case {
        size_t road;
        float from, to;          // fractions of the road's length
        float shortest, longest; // the route's length in road lengths, 0 for 1 m
    };
    const Case cases[] = {
        {twoWay, 0.5f, 0.5f, 0, 0},           {oneWay, 0.5f, 0.5f, 0, 0},
        {twoWay, 0.25f, 0.75f, 0.45f, 0.55f}, {twoWay, 0.75f, 0.25f, 0.45f, 0.55f},
        {oneWay, 0.25f, 0.75f, 0.45f, 0.55f}, {oneWay, 0.75f, 0.25f, 1.5f, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "road " << c.road << " from " << c.from << " to " << c.to);
        const float length = RoadLength(c.road);
        RoutePoint s = Junction(c.road, false);
        RoutePoint d = s;
        s.offset = length * c.from;
        d.offset = length * c.to;
        const GeoPoint a = MicroDegreesToDegrees(town_->roads[c.road].points.front());
        const GeoPoint b = MicroDegreesToDegrees(town_->roads[c.road].points.back());
        s.position = {a.x + (b.x - a.x) * c.from, a.y + (b.y - a.y) * c.from};
        d.position = {a.x + (b.x - a.x) * c.to, a.y + (b.y - a.y) * c.to};
        ASSERT_EQ(engine->Calculate(s, d, request), kSearchFound);
        ASSERT_FALSE(engine->GetRoute(0, 1, 0).items.empty());
        if (c.longest == 0) {
            EXPECT_EQ(engine->GetRoute(0, 1, 0).items.size(), 1u);
            EXPECT_EQ(engine->GetLength(), 1.0f);
        } else {
            EXPECT_GE(engine->GetLength(), length * c.shortest);
            EXPECT_LE(engine->GetLength(), length * c.longest);
        }
    }
}

TEST_F(RouteSearchOnTown, AOneWayStartLeavesOnlyAlongTheRoad)
{
    // Found from its last vertex, a one-way road can only be left backwards along the
    // listing: forward only then leaves no seed.
    size_t road = 0;
    while (road < town_->roads.size() && !town_->roads[road].oneWay)
        ++road;
    ASSERT_LT(road, town_->roads.size());
    RoutePoint s = Junction(road, false);
    s.linkStart = MicroDegreesToDegrees(town_->roads[road].points.back());
    s.position = s.linkStart;
    const RoutePoint d = Junction((road + town_->roads.size() / 2) % town_->roads.size(), true);
    EXPECT_EQ(engine->Calculate(s, d, request), kSearchFound);
    request.forwardOnly = true;
    EXPECT_EQ(engine->Calculate(s, d, request), kSearchStartLinkUnlisted);
    // From its first vertex the road is left along its direction.
    EXPECT_EQ(engine->Calculate(Junction(road, false), d, request), kSearchFound);
}

TEST_F(RouteSearchOnTown, ProgressGoesUpAndACancelStopsTheSearch)
{
    RecordingListener listener;
    engine->SetProgressListener(&listener);
    const RoutePoint s = Junction(1, false);
    const RoutePoint d = Junction(town_->roads.size() - 1, true);
    ASSERT_EQ(engine->Calculate(s, d, request), kSearchFound);
    ASSERT_FALSE(listener.reports.empty());
    EXPECT_EQ(listener.reports.front(), 1);
    EXPECT_EQ(listener.reports.back(), std::min(engine->GetSearchShare(), 100));
    for (int32_t p : listener.reports) {
        EXPECT_GE(p, 0);
        EXPECT_LE(p, 100);
    }
    listener.cancel = true;
    EXPECT_EQ(engine->Calculate(s, d, request), kSearchCancelled);
    EXPECT_FALSE(engine->IsTreeValid());
}

TEST_F(RouteSearchOnTown, StartAndDestinationOnOneLinkGiveOneItem)
{
    // A two-way road of the town, with the destination ahead of the start on it.
    for (size_t r = 0; r < town_->roads.size(); ++r) {
        const auto& road = town_->roads[r];
        if (road.oneWay || road.points.size() != 2)
            continue;
        const GeoPoint a = MicroDegreesToDegrees(road.points[0]);
        const GeoPoint b = MicroDegreesToDegrees(road.points[1]);
        const float length = float(FlatDistance(a, b.x, b.y));
        if (length < 60)
            continue;
        const auto at = [&](float offset) {
            RoutePoint p;
            const float t = offset / length;
            p.position = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
            p.linkStart = a;
            p.link = files_->roadIds[r];
            p.offset = offset;
            return p;
        };
        const RoutePoint s = at(10), d = at(40);
        const int32_t code = engine->Calculate(s, d, request);
        if (code != kSearchFound)
            continue;
        const RouteVector& route = engine->GetRoute(0, 1, 0);
        ASSERT_EQ(route.items.size(), 1u);
        EXPECT_EQ(route.items[0].linkId, uint32_t(s.link));
        EXPECT_EQ(route.items[0].length, 30u);
        EXPECT_EQ(engine->GetLength(), 30.0f);
        return;
    }
    FAIL() << "no usable two-way road";
}

TEST_F(RouteSearchOnTown, ItemsDrivenAgainstTheirShapeGetTheReversedFlagWord)
{
    // The data set reverses an inner item's flag word with the engine's reversal when the
    // shape runs against the travel direction: bit 27 (clear in the town's words) turns on.
    request.completion2 = true; // the data set fills shapes and flag words
    int along = 0, against = 0;
    for (size_t road = 0; road < town_->roads.size() && (along == 0 || against == 0); road += 37) {
        const RoutePoint s = Junction(road, false);
        const RoutePoint d = Junction((road * 7 + 11) % town_->roads.size(), true);
        if (s == d || engine->Calculate(s, d, request) != kSearchFound)
            continue;
        const RouteVector& route = engine->GetRoute(0, 1, 1);
        ASSERT_EQ(route.status, kRouteUsable);
        for (size_t i = 1; i + 1 < route.items.size(); ++i) {
            const RouteLinkItem& item = route.items[i];
            const auto own = links_->roads.find(item.linkId);
            if (own == links_->roads.end() || item.geometry.size() < 2)
                continue;
            const GeoPoint first = MicroDegreesToDegrees(own->second->points.front());
            const bool reversed = !(item.geometry.front().x == first.x && item.geometry.front().y == first.y);
            EXPECT_EQ((item.routeFlags >> 27) & 1u, reversed ? 1u : 0u) << item.linkId;
            ++(reversed ? against : along);
        }
    }
    EXPECT_GT(along, 0);
    EXPECT_GT(against, 0);
    engine->GetRoute(0, 1, 4); // the reset type drops the tree
    EXPECT_FALSE(engine->IsTreeValid());
    EXPECT_EQ(engine->GetTravelTime(), -1.0f);
}

} // namespace

namespace {

// A town large enough for routes over the upper levels, written and opened once.
class RouteSearchOnLargeTown : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        town_ = new mapgen::RoadNetwork(mapgen::MakeTown(5, 30000));
        files_ = new mapgen::MapFiles;
        // The suite's device root, from its first test to its last.
        deviceRoot_ = new TemporaryDeviceRoot("largetown");
        std::string error;
        ASSERT_TRUE(
            mapgen::WriteTownFolder(*town_, mapgen::WithRouting(), deviceRoot_->Path() / "Town", *files_, &error))
            << error;
    }
    static void TearDownTestSuite()
    {
        delete deviceRoot_;
        deviceRoot_ = nullptr;
        delete town_;
        delete files_;
    }
    void SetUp() override
    {
        links_ = std::make_shared<TownLinks>();
        for (size_t r = 0; r < town_->roads.size(); ++r)
            links_->roads[uint32_t(files_->roadIds[r])] = &town_->roads[r];
        auto data = OpenKwaDataset(L"\\Town\\kwa\\Town.rd", links_);
        ASSERT_TRUE(data);
        net = std::make_shared<RoutingNetwork>(data);
        ASSERT_GT(net->GetLevelCount(), 1);
        engine = CreateRouteSearchEngine();
        engine->SetNetwork(net);
        engine->GetCostModel().weightMode = int32_t(WeightMode::kShortest);
    }
    RoutePoint Junction(size_t road, bool last) const
    {
        const auto& points = town_->roads[road].points;
        RoutePoint p;
        p.linkStart = MicroDegreesToDegrees(points.front());
        p.position = MicroDegreesToDegrees(last ? points.back() : points.front());
        p.link = files_->roadIds[road];
        p.offset = 0;
        if (last) {
            LinkRef a, b;
            uint32_t length = 0;
            EndRecords(road, a, b, &length);
            p.offset = float(length);
        }
        return p;
    }
    bool EndRecords(size_t road, LinkRef& first, LinkRef& last, uint32_t* length = nullptr) const
    {
        const uint32_t id = uint32_t(files_->roadIds[road]);
        const GeoPoint at = MicroDegreesToDegrees(town_->roads[road].points.front());
        LinkCandidate c;
        c.queryX = at.x;
        c.queryY = at.y;
        c.linkId = id;
        c.radius = 2000;
        if (!net->FindLink(c))
            return false;
        first.page = uint16_t(c.packedPosition);
        first.offset = uint16_t(c.packedPosition >> 16);
        first.level = 0;
        RoutingLinkPtr link = net->GetLink(first);
        for (auto it = link ? GetAdjacentLinks(*link, 0, 0) : AdjacentLinkIteratorPtr(); it && it->IsValid();
             it->Next())
            if (it->GetLinkId() == id) {
                last = it->GetLinkRef();
                if (length)
                    *length = it->GetLength();
                return true;
            }
        return false;
    }

    static inline mapgen::RoadNetwork* town_ = nullptr;
    static inline mapgen::MapFiles* files_ = nullptr;
    static inline TemporaryDeviceRoot* deviceRoot_ = nullptr;
    std::shared_ptr<TownLinks> links_;
    std::shared_ptr<RoutingNetwork> net;
    RouteSearchEnginePtr engine;
    RouteSearchRequest request;
};

TEST_F(RouteSearchOnLargeTown, LongRoutesClimbAndComeCloseToTheShortest)
{
    LevelZeroOracle oracle(*net);
    std::mt19937 random(11);
    std::uniform_int_distribution<size_t> pick(0, town_->roads.size() - 1);
    std::map<int32_t, int> codes;
    int found = 0, tried = 0, climbed = 0;
    double ratioSum = 0, worst = 1;
    while (tried < 12) {
        const size_t a = pick(random), b = pick(random);
        const RoutePoint s = Junction(a, false), d = Junction(b, true);
        if (FlatDistance(s.position, d.position.x, d.position.y) < 10000)
            continue;
        ++tried;
        const int32_t code = engine->Calculate(s, d, request);
        ++codes[code];
        if (code != kSearchFound)
            continue;
        climbed += engine->GetLevelCount() > 0 ? 1 : 0;
        LinkRef from, unused, to;
        ASSERT_TRUE(EndRecords(a, from, unused) && EndRecords(b, unused, to));
        const double shortest = oracle.Shortest(from, to);
        const RouteVector& route = engine->GetRoute(0, 1, 1);
        ASSERT_FALSE(route.items.empty());
        for (const RouteLinkItem& item : route.items)
            EXPECT_GT(item.length, 0u) << item.linkId; // upper links expand into all their roads
        const double length = engine->GetLength();
        const double ratio = length / shortest;
        EXPECT_GE(length + 2.0, shortest);
        ratioSum += ratio;
        worst = std::max(worst, ratio);
        ++found;
    }
    for (auto [code, count] : codes)
        std::printf("code %d: %d\n", code, count);
    std::printf("large town: route length / shortest over %d routes (%d over level 1): mean %.4f, worst %.4f\n", found,
                climbed, found ? ratioSum / found : 0.0, worst);
    EXPECT_EQ(found, tried);
    EXPECT_GT(climbed, 0); // the others retried with level count 0 (start near the destination tree)
    EXPECT_LE(worst, 1.3);
}

TEST_F(RouteSearchOnLargeTown, RoutesUnderTenKilometresAreTheShortest)
{
    // Searched on level 0 alone (over level 1, a fifth of those from 5 km came out more
    // than 1% longer), stopping only when no meeting left can be better; an end road that
    // is one-way is driven its way, as the search drives it.
    LevelZeroOracle oracle(*net);
    std::mt19937 random(17);
    std::uniform_int_distribution<size_t> pick(0, town_->roads.size() - 1);
    int found = 0;
    for (int i = 0; i < 20000 && found < 30; ++i) {
        const size_t a = pick(random), b = pick(random);
        const RoutePoint s = Junction(a, false), d = Junction(b, true);
        const double distance = FlatDistance(s.position, d.position.x, d.position.y);
        if (a == b || distance < 5000 || distance > 10000)
            continue;
        LinkRef startFirst, startLast, destFirst, destLast;
        ASSERT_TRUE(EndRecords(a, startFirst, startLast) && EndRecords(b, destFirst, destLast));
        const bool startOneWay = town_->roads[a].oneWay, destOneWay = town_->roads[b].oneWay;
        double shortest = oracle.Shortest(startOneWay ? startLast : startFirst, destOneWay ? destFirst : destLast);
        if (shortest < 0)
            continue;
        uint32_t startLength = 0, destLength = 0;
        EndRecords(a, startFirst, startLast, &startLength);
        EndRecords(b, destFirst, destLast, &destLength);
        shortest += (startOneWay ? startLength : 0) + (destOneWay ? destLength : 0);
        ASSERT_EQ(engine->Calculate(s, d, request), kSearchFound) << i;
        EXPECT_FALSE(engine->GetRoute(0, 1, 1).items.empty());
        EXPECT_GE(engine->GetLength() + 2.0, shortest) << i;
        EXPECT_LE(engine->GetLength(), 1.01 * shortest + 2.0) << i; // a metre at an end of no length
        ++found;
    }
    EXPECT_GT(found, 20);
}

TEST_F(RouteSearchOnLargeTown, RoutesJustOverTheSingleLevelDistanceStayNearTheShortest)
{
    // Just over 10 km the level rule asks for level 1 (a backward search that reaches the
    // start on level 0 first makes the calculation again with level count 0): either way
    // the route is found and comes close to the shortest.
    LevelZeroOracle oracle(*net);
    std::mt19937 random(3);
    std::uniform_int_distribution<size_t> pick(0, town_->roads.size() - 1);
    int found = 0;
    for (int i = 0; i < 1000 && found < 4; ++i) {
        const size_t a = pick(random), b = pick(random);
        const RoutePoint s = Junction(a, false), d = Junction(b, true);
        const double distance = FlatDistance(s.position, d.position.x, d.position.y);
        if (distance < 10000 || distance > 11000)
            continue;
        ASSERT_EQ(engine->Calculate(s, d, request), kSearchFound);
        ++found;
        LinkRef from, unused, to;
        ASSERT_TRUE(EndRecords(a, from, unused) && EndRecords(b, unused, to));
        EXPECT_FALSE(engine->GetRoute(0, 1, 1).items.empty());
        const double shortest = oracle.Shortest(from, to);
        EXPECT_GE(engine->GetLength() + 2.0, shortest);
        EXPECT_LE(engine->GetLength(), 1.05 * shortest);
    }
    EXPECT_GT(found, 0);
}

// A clock that moves 20 ms at every reading, so that rate limits and the time after a
// meeting depend on the work done and not on the machine.
class SteppingClock final : public plat::ITimeSource {
public:
    uint64_t PerformanceCounter() override { return MonotonicMilliseconds(); }
    uint64_t PerformanceFrequency() override { return 1000; }
    uint64_t MonotonicMilliseconds() override
    {
        ++reads;
        return now += 20;
    }
    void Sleep(uint32_t ms) override { now += ms; }
    uint64_t now = 1000;
    uint64_t reads = 0;
};

struct ClockScope {
    explicit ClockScope(plat::ITimeSource* clock) : previous(plat::SetTimeSource(clock)) {}
    ~ClockScope() { plat::SetTimeSource(previous); }
    plat::ITimeSource* previous;
};

class RouteSearchOnLargeTownWithClock : public RouteSearchOnLargeTown {
protected:
    // A pair of junctions at least 10 km apart that the engine routes over level 1.
    bool FindClimbingPair(RoutePoint& s, RoutePoint& d, size_t& startRoad)
    {
        std::mt19937 random(23);
        std::uniform_int_distribution<size_t> pick(0, town_->roads.size() - 1);
        for (int i = 0; i < 200; ++i) {
            const size_t a = pick(random), b = pick(random);
            s = Junction(a, false);
            d = Junction(b, true);
            const double distance = FlatDistance(s.position, d.position.x, d.position.y);
            if (distance < 10000 || distance > 12000)
                continue;
            auto probe = CreateRouteSearchEngine();
            probe->SetNetwork(net);
            probe->SetCostModel(engine->GetCostModel());
            if (probe->Calculate(s, d, request) == kSearchFound && probe->GetLevelCount() > 0) {
                startRoad = a;
                return true;
            }
        }
        return false;
    }
    static std::vector<uint32_t> Ids(const RouteVector& route)
    {
        std::vector<uint32_t> ids;
        for (const RouteLinkItem& item : route.items)
            ids.push_back(item.linkId);
        return ids;
    }
    SteppingClock clock;
};

TEST_F(RouteSearchOnLargeTownWithClock, TheSameRequestGivesTheSameRouteOnEveryEngine)
{
    ClockScope scope(&clock);
    RoutePoint s, d;
    size_t road = 0;
    ASSERT_TRUE(FindClimbingPair(s, d, road));
    ASSERT_EQ(engine->Calculate(s, d, request), kSearchFound);
    const std::vector<uint32_t> first = Ids(engine->GetRoute(0, 1, 1));
    ASSERT_FALSE(first.empty());
    ASSERT_GT(engine->GetLevelCount(), 0u);
    // The runs after the first judge the links they climb from by what the first learnt of
    // them: they settle the very same links.
    const size_t settled = engine->GetSettledCount();
    auto fresh = CreateRouteSearchEngine();
    fresh->SetNetwork(net);
    fresh->SetCostModel(engine->GetCostModel());
    for (RouteSearchEngine* e : {engine.get(), engine.get(), fresh.get()}) {
        ASSERT_EQ(e->Calculate(s, d, request), kSearchFound);
        EXPECT_EQ(e->GetSettledCount(), settled);
        EXPECT_EQ(Ids(e->GetRoute(0, 1, 1)), first);
        EXPECT_EQ(e->GetStoppingFactor(), 1.2f); // whatever the last run set it to, it starts over
    }
}

TEST_F(RouteSearchOnLargeTownWithClock, ASecondRouteToTheSameDestinationReusesTheTree)
{
    ClockScope scope(&clock);
    RoutePoint s, d;
    size_t road = 0;
    ASSERT_TRUE(FindClimbingPair(s, d, road));
    RecordingListener listener;
    request.reuseAllowed = true;
    // A start a little further along: the other end of the start road.
    const RoutePoint moved = Junction(road, true);
    const auto run = [&](RouteSearchEngine& e, bool first) {
        e.SetProgressListener(&listener);
        if (first) {
            EXPECT_EQ(e.Calculate(s, d, request), kSearchFound);
            EXPECT_FALSE(e.GetRoute(0, 1, 1).items.empty());
        }
        listener.reports.clear();
        const uint64_t before = clock.reads;
        EXPECT_EQ(e.Calculate(moved, d, request), kSearchFound);
        EXPECT_FALSE(e.GetRoute(0, 1, 1).items.empty());
        EXPECT_GT(e.GetLength(), 0.0f);
        return clock.reads - before;
    };
    const uint64_t reused = run(*engine, true);
    ASSERT_GE(listener.reports.size(), 2u);
    EXPECT_EQ(listener.reports[0], 1);
    EXPECT_LE(listener.reports[1], engine->GetSearchShare()); // the saved percentage comes next
    auto fresh = CreateRouteSearchEngine();
    fresh->SetNetwork(net);
    fresh->SetCostModel(engine->GetCostModel());
    const uint64_t rebuilt = run(*fresh, false);
    EXPECT_LT(reused, rebuilt); // the backward search was skipped
    // A different cost model does not reuse the tree.
    engine->GetCostModel().weightMode = int32_t(WeightMode::kFastest);
    const uint64_t before = clock.reads;
    EXPECT_EQ(engine->Calculate(moved, d, request), kSearchFound);
    EXPECT_GT(clock.reads - before, reused);
}

// Mended: a second request that assembles (type 1, or type 0 after a kind that leaves the
// route vector empty) walked the search again after assembly had cleared its level maps and
// start candidates, and handed out a broken route.
TEST_F(RouteSearchOnLargeTownWithClock, ALaterRouteRequestHandsOutTheAssembledRoute)
{
    ClockScope scope(&clock);
    RoutePoint s, d;
    size_t road = 0;
    ASSERT_TRUE(FindClimbingPair(s, d, road));
    // Over the levels, and on level 0 alone to a destination a few kilometres away.
    RoutePoint close;
    for (size_t r = 0; r < town_->roads.size(); ++r) {
        close = Junction(r, true);
        const double distance = FlatDistance(s.position, close.position.x, close.position.y);
        if (distance > 2000 && distance < 5000)
            break;
    }
    for (const RoutePoint& to : {d, close}) {
        request.kind = 1;
        ASSERT_EQ(engine->Calculate(s, to, request), kSearchFound);
        const std::vector<uint32_t> first = Ids(engine->GetRoute(0, 1, 1));
        const float length = engine->GetLength();
        ASSERT_GT(first.size(), 2u);
        EXPECT_EQ(Ids(engine->GetRoute(0, 1, 1)), first);
        EXPECT_EQ(Ids(engine->GetRoute(0, 1, 0)), first);
        EXPECT_EQ(engine->GetLength(), length);
        // Kind 2 keeps its route in the buffer for type 6; a type 0 between leaves it whole.
        request.kind = 2;
        ASSERT_EQ(engine->Calculate(s, to, request), kSearchFound);
        engine->GetRoute(0, 1, 5);
        const std::vector<uint32_t> kept = Ids(engine->GetRoute(0, 1, 6));
        ASSERT_EQ(engine->Calculate(s, to, request), kSearchFound);
        engine->GetRoute(0, 1, 5);
        engine->GetRoute(0, 1, 0);
        EXPECT_EQ(Ids(engine->GetRoute(0, 1, 6)), kept);
        EXPECT_FALSE(kept.empty());
    }
}

} // namespace
