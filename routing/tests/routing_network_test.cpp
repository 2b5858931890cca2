/*
 * Checks the view of the road data that the route search works on, first over a hand-made graph of
 * two levels and then over a generated town. In this view a routing link stands for a node record
 * of the data set, and its adjacent links are the road links leaving that node. The town tests
 * walk the records of a level and compare each answer with that of the data set underneath. Others
 * locate a road by position and id, and use the iterator standing on it for costs, avoidance and
 * route completion. The last ones cover zone switching and junction nodes.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "mapdata/tests/kwa_dataset_fixture.h"
#include "mapdata/tests/kwa_test_graph.h"
#include "routing/cost_model.h"
#include "routing/routing_network.h"
#include "routing/search_modes.h"
#include "routing/signed_cost.h"
#include "routing/zone_switcher.h"

namespace {

// SameLink looks at page and offset alone, while the order goes by page, offset, level and then
// linkIndex. Two references can therefore be the same link for the search and still be ordered one
// before the other, so an ordered container may hold both.
TEST(LinkRef, SearchEqualityAndOrder)
{
    const auto ref = [](uint16_t page, uint16_t offset, int32_t word, uint16_t level) {
        LinkRef r;
        r.page = page;
        r.offset = offset;
        r.linkIndex = word;
        r.level = level;
        return r;
    };
    EXPECT_TRUE(SameLink(ref(1, 2, 3, 0), ref(1, 2, -1, 3)));
    EXPECT_FALSE(SameLink(ref(1, 2, 3, 0), ref(1, 3, 3, 0)));
    EXPECT_FALSE(ref(1, 2, 3, 0) == ref(1, 2, -1, 3)); // the data set's own equality differs
    struct Case {
        LinkRef a;
        LinkRef b;
    };
    const Case ordered[] = {
        {ref(1, 9, 9, 9), ref(2, 0, 0, 0)},           {ref(1, 1, 9, 9), ref(1, 2, 0, 0)},
        {ref(1, 1, 9, 0), ref(1, 1, 0, 1)},           {ref(1, 1, 5, 1), ref(1, 1, -1, 1)}, // the word compares unsigned
        {ref(0x7FFF, 0, 0, 0), ref(0x8000, 0, 0, 0)},
    };
    LinkRefLess less;
    for (const Case& c : ordered) {
        EXPECT_TRUE(less(c.a, c.b));
        // The reverse comparison must fail as well, or the relation would not be a strict order.
        EXPECT_FALSE(less(c.b, c.a));
    }
    // Mode 12 has a code of its own, mode 5 keeps its number and mode 13 answers 0.
    EXPECT_EQ(VehicleCodeForMode(12), 15u);
    EXPECT_EQ(VehicleCodeForMode(5), 5u);
    EXPECT_EQ(VehicleCodeForMode(13), 0u);
}

// Level 0: 0 - 1 - 2 with node 1 also on level 1 (node 0 there); link 101 is optimized.
struct TwoLevels {
    TestGraph graph;
    std::unique_ptr<RoutingNetwork> network;

    // Each road is entered twice, once at each end, with the same id and the other end as target.
    // Returns false as soon as a level cannot be built or added, and then network stays null, so
    // callers assert the result first.
    bool Build()
    {
        kwawriter::Graph upper;
        kwawriter::Node u0, u1;
        u0.links.push_back({1, 10, kwawriter::LinkAttributes(2, 2, 0), 500});
        u1.links.push_back({0, 10, kwawriter::LinkAttributes(2, 2, 0), 500});
        upper.nodes = {u0, u1};
        kwawriter::Level upperLevel;
        // The upper level is built first because the lower one needs the position of its node 0
        // for the cross-reference in n1.
        if (!kwawriter::Build(upper, upperLevel))
            return false;
        kwawriter::Graph lower;
        kwawriter::Node n0, n1, n2;
        n0.links.push_back({1, 10, kwawriter::LinkAttributes(2, 5, 0), 100});
        n1.links.push_back({0, 10, kwawriter::LinkAttributes(2, 5, 0), 100});
        n1.links.push_back({2, 10, kwawriter::LinkAttributes(2, 5, 0), 160});
        n2.links.push_back({1, 10, kwawriter::LinkAttributes(2, 5, 1), 160});
        n1.upperNode = upperLevel.positions[0];
        lower.nodes = {n0, n1, n2};
        // The order of the calls numbers the levels: the lower graph becomes level 0, the upper
        // one level 1.
        if (!graph.Add(lower) || !graph.Add(upper))
            return false;
        // The road ids of level 0 lie on either side of this start: 100 is below 150 and stays an
        // ordinary link, 160 is above it and counts as optimized.
        graph.level->SetOptimizationStart(150);
        network = std::make_unique<RoutingNetwork>(graph.graph);
        return true;
    }
};

TEST(RoutingNetwork, UpperLinksOnAHandMadeGraph)
{
    TwoLevels two;
    ASSERT_TRUE(two.Build());
    RoutingNetwork& net = *two.network;
    EXPECT_EQ(net.GetLevelCount(), 2);
    // What is counted here is node records: the upper graph has two nodes joined by a single road.
    // A level that does not exist counts 0.
    EXPECT_EQ(net.GetLinkCount(1), 2u);
    EXPECT_EQ(net.GetLinkCount(2), 0u);
    RoutingLinkPtr middle = net.GetLink(two.graph.Ref(1));
    ASSERT_TRUE(middle);
    EXPECT_EQ(middle->GetLinkIndex(), 1);
    // The kind of a routing link is the number of road links at its node: node 1 has one to node 0
    // and one to node 2.
    EXPECT_EQ(middle->GetKind(), 2u);
    RoutingLinkPtr upper = net.GetUpperLink(*middle);
    ASSERT_TRUE(upper);
    EXPECT_EQ(upper->GetLinkRef().level, 1);
    EXPECT_EQ(upper->GetLinkIndex(), 0);
    EXPECT_TRUE(middle->IsValid());                                 // the handle asked about stays usable
    EXPECT_FALSE(net.GetUpperLink(*net.GetLink(two.graph.Ref(0)))); // no counterpart
    EXPECT_FALSE(net.GetUpperLink(*upper));                         // top level
    LinkRef beyond = two.graph.Ref(0);
    // Page and offset are still valid here; only the level does not exist, and that must give an
    // empty handle.
    beyond.level = 2;
    EXPECT_FALSE(net.GetLink(beyond));
}

TEST(RoutingNetwork, OptimizedLinksLieOutsideTheLevel)
{
    TwoLevels two;
    ASSERT_TRUE(two.Build());
    RoutingLinkPtr middle = two.network->GetLink(two.graph.Ref(1));
    AdjacentLinkIteratorPtr links = GetAdjacentLinks(*middle, 0, 0);
    ASSERT_TRUE(links);
    // Collected by id, so that the comparison does not depend on the order in which the iterator
    // gives the links.
    std::map<uint32_t, bool> outside;
    for (; links->IsValid(); links->Next())
        outside[links->GetLinkId()] = links->IsOutsideLevel();
    EXPECT_EQ(outside, (std::map<uint32_t, bool>{{100, false}, {160, true}}));
    // the data-set-only operations answer empty over bare levels
    EXPECT_FALSE(two.network->IsSameRoad(100, 160));
    // An id is the same road as itself even where there is no data set to ask.
    EXPECT_TRUE(two.network->IsSameRoad(160, 160));
    LinkCandidate candidate;
    EXPECT_FALSE(two.network->FindLink(candidate));
    EXPECT_FALSE(two.network->GetFormatFlag());
}

class TownNetwork : public TownRouting {
protected:
    std::shared_ptr<RoutingNetwork> OpenNetwork()
    {
        auto data = Open();
        return data ? std::make_shared<RoutingNetwork>(data) : nullptr;
    }
    // Every node record of the level, in file order.
    static std::vector<LinkRef> Walk(KwaDataset& data, uint16_t level)
    {
        std::vector<LinkRef> out;
        GeoRect rect = data.GetLevelRect(level);
        // Widened by one unit on each side, so that nodes lying exactly on the edge of the level
        // are not lost.
        InflateRect(rect, {1.0f, 1.0f});
        for (auto nodes = data.GetNodesInArea(rect, level); nodes && nodes->IsValid(); nodes->Next())
            out.push_back(nodes->GetRef());
        return out;
    }
};

// Reads the same records along two paths, through the network and through the data set, and
// demands equal answers. The paired getters show which data set value each search name stands for:
// the kind is the link count, the entry slot is the reverse index, and the turn code is the start
// access. A change to one side only makes the matching line fail.
TEST_F(TownNetwork, EveryAnswerOfTheDataSetReadsBackThroughTheSearchView)
{
    auto net = OpenNetwork();
    ASSERT_TRUE(net);
    KwaDataset& data = *net->GetData();
    ASSERT_EQ(net->GetLevelCount(), data.GetLevelCount());
    EXPECT_EQ(net->GetFormatFlag(), data.IsAmericasOrAustralia());
    for (uint16_t level = 0; level < net->GetLevelCount(); ++level) {
        const std::vector<LinkRef> refs = Walk(data, level);
        ASSERT_FALSE(refs.empty());
        // the node count the link indexes run over
        EXPECT_EQ(net->GetLinkCount(level), refs.size()) << level;
        std::set<int32_t> ids;
        for (const LinkRef& ref : refs) {
            RoutingLinkPtr link = net->GetLink(ref);
            auto node = data.GetNode(ref);
            ASSERT_TRUE(link && node);
            EXPECT_EQ(link->GetLinkRef(), node->GetRef());
            EXPECT_EQ(link->GetLinkIndex(), node->GetId());
            // The cast turns a negative index into a very large number, so this one comparison
            // checks both ends of the range.
            EXPECT_LT(uint32_t(link->GetLinkIndex()), net->GetLinkCount(level));
            ids.insert(link->GetLinkIndex());
            EXPECT_EQ(link->GetKind(), node->GetLinkCount());
            EXPECT_EQ(link->HasRestrictions(), node->HasExtension());
            EXPECT_EQ(link->IsLevelChangeBarrier(), node->HasTurnBans());
            EXPECT_EQ(link->GetManoeuvres().has_value(), node->GetExtension().has_value());
            float x = 0, y = 0;
            node->GetPosition(x, y);
            EXPECT_EQ(link->GetPosition().x, x);
            EXPECT_EQ(link->GetPosition().y, y);
            for (uint32_t mode : {0u, 1u, 2u, 12u}) {
                // Two pairs of iterators are compared: the simple walk, and the one filtered by
                // direction and entry link. Here kKwaNoEntryLink means that the node is not being
                // entered from any particular link.
                AdjacentLinkIteratorPtr view = GetAdjacentLinks(*link, 0, mode);
                auto own = data.CreateSimpleLinkIterator(*node, 0, mode);
                AdjacentLinkIteratorPtr filtered =
                    GetAdjacentLinks(*link, KwaDirection::Leaving, kKwaNoEntryLink, mode, nullptr);
                auto ownFiltered =
                    data.CreateLinkIterator(*node, KwaDirection::Leaving, kKwaNoEntryLink, mode, nullptr);
                ASSERT_TRUE(view && own && filtered && ownFiltered);
                for (auto [a, b] : {std::pair{view.Get(), own.Get()}, std::pair{filtered.Get(), ownFiltered.Get()}}) {
                    // The data set's iterator leads. The view must stay valid as long as it does,
                    // and the check after the loop makes sure that the view ends at the same link
                    // and not later.
                    for (; b->IsValid(); b->Next(), a->Next()) {
                        ASSERT_TRUE(a->IsValid());
                        EXPECT_EQ(a->GetLength(), b->GetLength());
                        EXPECT_EQ(a->GetClass(), b->GetClassFlags());
                        EXPECT_EQ(a->GetLinkId(), b->GetLinkId());
                        EXPECT_EQ(a->GetDirectionCode(), b->GetAccess());
                        EXPECT_EQ(a->GetAttributes(), b->GetRouteFlags());
                        EXPECT_EQ(a->GetLinkRef(), b->GetTargetRef());
                        EXPECT_EQ(a->GetEntrySlot(), b->GetReverseIndex());
                        EXPECT_EQ(a->GetLinkIndex(), b->GetTargetId());
                        EXPECT_EQ(a->IsOutsideLevel(), b->IsOptimized());
                        EXPECT_EQ(a->GetTurnCode(), b->GetStartAccess());
                        EXPECT_EQ(a->GetJunctionFlag(), b->MayDependOnHistory());
                    }
                    EXPECT_FALSE(a->IsValid());
                }
                // restarting gives the same walk again
                view->Restart(*link, 0, mode);
                // Both iterators stand at their end now, so a restart that kept the old position
                // would show up. Either may be empty for a mode, hence the check before the ids
                // are read.
                own->ResetSimple(*node, 0, mode);
                EXPECT_EQ(view->IsValid(), own->IsValid());
                if (own->IsValid()) {
                    EXPECT_EQ(view->GetLinkId(), own->GetLinkId());
                }
            }
            // Sixteen pairs are asked at every node, whatever its number of links, so both sides
            // must also agree on slots the node does not use.
            for (uint32_t in = 0; in < 4; ++in)
                for (uint32_t out = 0; out < 4; ++out)
                    EXPECT_EQ(link->IsTurnRestricted(in, out), node->IsTurnBanned(in, out));
        }
        // Together with the range check above this makes the indexes dense: with 3 records they
        // can only be 0, 1 and 2. An array of GetLinkCount entries can therefore be indexed by
        // them directly.
        EXPECT_EQ(ids.size(), refs.size()) << "link indexes are unique on level " << level;
    }
}

TEST_F(TownNetwork, OpeningTakesOnlyRoutingDescriptionsAndMaps)
{
    EXPECT_TRUE(OpenRoutingNetwork(RdPath(), {}));
    // These fail for different reasons: no extension, an extension in mixed case, a foreign
    // extension, and a proper extension on a file that does not exist.
    for (const wchar_t* path :
         {L"\\Town\\kwa\\Town", L"\\Town\\kwa\\Town.Rd", L"\\Town\\kwa\\Town.txt", L"\\Town\\kwa\\Missing.rd"})
        EXPECT_FALSE(OpenRoutingNetwork(path, {})) << std::string(path, path + wcslen(path));
}

// A two-way road of the town and the iterator leaving its start node along it.
struct RoadLink {
    uint32_t id = 0;
    GeoPoint start;
    RoutingLinkPtr node;
    AdjacentLinkIteratorPtr link;
};

// Tries the two-way roads in turn until one can be found from its own start point. On success
// out.link is left standing on the road, ready for its getters. On failure out may hold remains of
// the last attempt, so it counts only when the result is true.
bool FindRoadLink(RoutingNetwork& net, const mapgen::RoadNetwork& town, const std::vector<int32_t>& ids, RoadLink& out)
{
    for (size_t r = 0; r < town.roads.size(); ++r) {
        if (town.roads[r].oneWay)
            continue;
        out.id = uint32_t(ids[r]);
        // The generator keeps its points in whole micro-degrees, while the network is asked in
        // degrees.
        out.start = MicroDegreesToDegrees(town.roads[r].points.front());
        LinkCandidate c;
        c.queryX = out.start.x;
        c.queryY = out.start.y;
        c.linkId = out.id;
        c.radius = 100;
        // The search may settle on another road near the same point; such a road is skipped,
        // because the tests need the id and the iterator to belong together.
        if (!net.FindLink(c) || c.foundLinkId != out.id)
            continue;
        LinkRef ref;
        // The position packs two 16-bit halves, page low and offset high: 0x00120003 means page 3,
        // offset 0x12.
        ref.page = uint16_t(c.packedPosition);
        ref.offset = uint16_t(c.packedPosition >> 16);
        ref.level = c.foundLevel;
        out.node = net.GetLink(ref);
        if (!out.node)
            continue;
        for (out.link = GetAdjacentLinks(*out.node, 0, 0); out.link->IsValid(); out.link->Next())
            if (out.link->GetLinkId() == out.id)
                return true;
    }
    return false;
}

// Follows one shared byte from the avoidance to the cost: no byte at first, then a worse cost,
// then a closed link, and nothing again after removal. The order matters, since each step builds
// on the state the one before it left in the network.
TEST_F(TownNetwork, AvoidanceByteReachesTheLinkCost)
{
    auto net = OpenNetwork();
    ASSERT_TRUE(net);
    RoadLink road;
    ASSERT_TRUE(FindRoadLink(*net, *town_, files_->roadIds, road));
    EXPECT_TRUE(net->IsSameRoad(road.id, road.id));
    RouteCostModel model;
    LinkCostContext context{&model, net.get(), true};
    const float before = GetLinkCost(context, *road.link, 1);
    EXPECT_FALSE(context.SpeedByte(*road.link, 1));

    LinkAvoidance avoidance;
    TrafficLocationItem item;
    item.mapLinkId = road.id;
    item.x = road.start.x;
    item.y = road.start.y;
    avoidance.items.push_back(item);
    std::shared_ptr<uint8_t[]> byte(new uint8_t[1]{0x85});
    avoidance.record = byte;
    ASSERT_TRUE(net->AddLinkAvoidance(avoidance));
    std::shared_ptr<const uint8_t[]> found;
    // Which of the two directions gets the byte depends on how the road is stored, so both are
    // asked and one is enough. The later checks then use a direction that has it.
    for (uint32_t direction : {1u, 2u})
        if (auto b = net->GetLinkSpeedByte(*road.link, direction))
            found = b;
    ASSERT_TRUE(found);
    EXPECT_EQ(found[0], 0x85);
    const uint32_t direction = net->GetLinkSpeedByte(*road.link, 1) ? 1 : 2;
    const float slowed = GetLinkCost(context, *road.link, direction);
    EXPECT_TRUE(IsBetter(before, slowed));
    LinkCostContext off{&model, net.get(), false};
    EXPECT_EQ(GetLinkCost(off, *road.link, direction), before); // per-link speed data off
    byte[0] = 0x00;                                             // the attached byte is shared, not copied
    EXPECT_TRUE(IsLinkClosed(context, *road.link, direction));
    ASSERT_TRUE(net->RemoveLinkAvoidance(avoidance));
    EXPECT_FALSE(net->GetLinkSpeedByte(*road.link, direction));
}

// A progress object that asks to stop at the first question, so that the cancelled path is reached
// without any timing.
class Cancelled final : public RouteProgress {
public:
    bool IsCancelled() override { return true; }
    void SetPercent(uint32_t) override {}
};

TEST_F(TownNetwork, CompleteRouteAnswersTheRoutesStatus)
{
    auto net = OpenNetwork();
    ASSERT_TRUE(net);
    RoadLink road;
    ASSERT_TRUE(FindRoadLink(*net, *town_, files_->roadIds, road));
    // Builds a new list for each call, so that the cancelled run does not start from what the
    // first run left in its list.
    const auto input = [&] {
        RouteItemList route;
        route.items.emplace_back(road.id, float(road.link->GetLength()), uint8_t(RoadClassOf(road.link->GetClass())), 0,
                                 0, road.start, 50.0f);
        return route;
    };
    RouteItemList route = input();
    EXPECT_EQ(net->CompleteRoute(route, nullptr, 0, false, false, true), kRouteUsable);
    ASSERT_FALSE(route.items.empty());
    EXPECT_EQ(route.items[0].linkId, road.id);
    RouteItemList cancelled = input();
    Cancelled cancel;
    // A cancelled completion answers 0, which differs from the usable status above; a null
    // progress object simply means that nobody can cancel.
    EXPECT_EQ(net->CompleteRoute(cancelled, &cancel, 0, false, false, true), 0u);
}

TEST_F(TownNetwork, ZoneFilesOfTheTownAllowTheLevel2ElementsAroundStartAndDestination)
{
    // Small pages, so that the joined level 2 spreads over several elements.
    mapgen::RoutingOptions options;
    options.pageSize = 256;
    mapgen::MapFiles files;
    std::string error;
    ASSERT_TRUE(mapgen::WriteTownFolder(*town_, mapgen::WithRouting(options), root_ / "Small", files, &error)) << error;
    const std::wstring rd = L"\\Small\\kwa\\Town.rd";
    auto dataset = OpenKwaDataset(rd, links_);
    ASSERT_TRUE(dataset);
    auto net = std::make_shared<RoutingNetwork>(dataset);
    CZoneSwitcher zones;
    ASSERT_TRUE(zones.Open(rd)) << zones.GetError();
    KwaDataset& data = *net->GetData();
    const GeoRect rect = data.GetLevelRect(2);
    const std::vector<LinkRef> refs = Walk(data, 2);
    // from near the south-west corner to near the north-east corner, and along the west edge
    // (the level's elements are columns of index cells, each from south to north)
    const float dx = (rect.x2 - rect.x1) * 0.1f;
    const float dy = (rect.y2 - rect.y1) * 0.1f;
    struct Trip {
        GeoPoint from;
        GeoPoint to;
    };
    const Trip trips[] = {
        {{rect.x1 + dx, rect.y1 + dy}, {rect.x2 - dx, rect.y2 - dy}},
        {{rect.x1 + dx, rect.y1 + dy}, {rect.x1 + dx, rect.y2 - dy}},
    };
    std::vector<size_t> refused;
    for (const Trip& trip : trips) {
        // Each call replaces the zones of the trip before. If they added up, the second trip would
        // still be allowed everything that the first one opened.
        zones.FindZones(trip.from.x, trip.from.y, trip.to.x, trip.to.y);
        ASSERT_TRUE(zones.IsRestrictionActive());
        size_t allowed = 0;
        for (const LinkRef& ref : refs) {
            // The box around both ends, widened by the margin. For a level from 0 to 10 the margin
            // is 1: the diagonal trip runs from 1 to 9 and its box covers 0 to 10, while the trip
            // along the west edge covers only 0 to 2 in x.
            const GeoPoint at = net->GetLink(ref)->GetPosition();
            const bool nearTrip =
                at.x >= std::min(trip.from.x, trip.to.x) - dx && at.x <= std::max(trip.from.x, trip.to.x) + dx &&
                at.y >= std::min(trip.from.y, trip.to.y) - dy && at.y <= std::max(trip.from.y, trip.to.y) + dy;
            // Permission is given by page, so nodes on the same page are allowed or refused
            // together, although the count is by node.
            if (zones.IsSwitchAllowed(ref.page))
                ++allowed;
            else
                EXPECT_FALSE(nearTrip) << "a level-2 element on the way is refused";
        }
        EXPECT_GT(allowed, 0u);
        refused.push_back(refs.size() - allowed);
    }
    std::set<uint32_t> pages;
    for (const LinkRef& ref : refs)
        pages.insert(ref.page);
    // On a single page the answer would be all or nothing, and the check for a partly refused
    // level below could not work.
    ASSERT_GT(pages.size(), 2u) << "level 2 must spread over several elements";
    EXPECT_EQ(refused[0], 0u); // corner to corner crosses every zone
    EXPECT_GT(refused[1], 0u); // along the west edge the east is left out
}

} // namespace

TEST_F(TownNetwork, JunctionsOfLevel0ListTheirLinksWithOneWayValues)
{
    auto net = OpenNetwork();
    ASSERT_TRUE(net);
    size_t oneWay = 0;
    // Keeps the last one-way street of the town. The index would stay 0 if there were none, so the
    // town has to contain one.
    for (size_t r = 0; r < town_->roads.size(); ++r)
        if (town_->roads[r].oneWay && town_->roads[r].type == mapgen::kTypeStreet)
            oneWay = r;
    const mapgen::Road& road = town_->roads[oneWay];
    const uint32_t id = uint32_t(files_->roadIds[oneWay]);
    // The street may be driven from its first point to its last. Seen from the first point its
    // value is 1, seen from the last it cannot be entered.
    struct Case {
        IntPoint at;
        uint32_t oneWay; // the road's value seen from that end
    } cases[] = {{road.points.front(), 1}, {road.points.back(), RoutingNode::kNotEnterable}};
    for (const Case& c : cases) {
        const GeoPoint at = MicroDegreesToDegrees(c.at);
        RoutingNodePtr node = net->FindNode(at, id, 5.0f);
        ASSERT_TRUE(node);
        EXPECT_EQ(node->GetPosition().x, at.x);
        EXPECT_EQ(node->GetPosition().y, at.y);
        ASSERT_GE(node->GetLinkCount(), 2u);
        bool found = false;
        for (uint32_t i = 0; i < node->GetLinkCount(); ++i)
            if (node->GetLink(i).linkId == id) {
                found = true;
                EXPECT_EQ(node->GetLink(i).oneWay, c.oneWay);
            }
        EXPECT_TRUE(found);
        // Asking one past the last link is allowed and answers an entry whose id has every bit
        // set.
        EXPECT_EQ(node->GetLink(node->GetLinkCount()).linkId, 0xFFFFFFFFu);
    }
    // The town translates map links by table: the nearer end answers wherever the point is.
    const IntPoint& a = road.points.front();
    const IntPoint& b = road.points.back();
    // The point lies on the line through both ends, four road lengths beyond a. With a at 0 and b
    // at 10 it is at -40, which is 40 from a and 50 from b, so a must answer despite the distance.
    const GeoPoint far = MicroDegreesToDegrees({a.x + 4 * (a.x - b.x), a.y + 4 * (a.y - b.y)});
    ASSERT_TRUE(net->FindNode(far, id, 5.0f));
    EXPECT_EQ(net->FindNode(far, id, 5.0f)->GetPosition().x, MicroDegreesToDegrees(road.points.front()).x);
    EXPECT_FALSE(net->FindNode(far, 0x7FFFFFF0u, 5.0f)) << "no such link";
}
