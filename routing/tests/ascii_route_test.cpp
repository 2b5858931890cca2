// Small routing cases drawn as maps, each with the route it must give in every cost model.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "mapdata/kwa_dataset.h"
#include "mapdata/map_dataset.h"
#include "mapdata/map_file_cache.h"
#include "platform/tests/temporary_device_root.h"
#include "routing/route_planner.h"
#include "routing/route_search_engine.h"
#include "routing/search_modes.h"
#include "routing/tests/ascii_map.h"
#include "tools/mapgen/town_folder.h"
#include "tools/mapgen/town_links.h"

namespace {

using routingtest::AsciiMap;
using Roads = std::vector<std::string>;

// A street from S to T past a block of four junctions.
const char* const kBlock = R"(
S-A--B-T
  |  |
  C--D)";

struct Case {
    const char* name;
    const char* map;   // drawn as a raw string, its first line break not part of it
    const char* start; // road and the junction on it where the route starts ("SA", 'A')
    char startAt;
    const char* destination; // likewise
    char destinationAt;
    Roads shortest; // the roads driven, without the ends' parts of no length
    Roads fastest;
    // Turns the data bans: from the first road onto the second where they meet.
    std::vector<std::pair<std::string, std::string>> bannedTurns = {};
    int32_t scale = 1;   // of the drawing (AsciiMap::scale)
    bool climbs = false; // the search goes up a level
    // The routes of the two modes that cost by length and skip the turn rules, 9 (one-way
    // streets kept) and 12 (every road both ways); empty: the shortest route.
    Roads lengthOnly = {};
    Roads anyWay = {};
};

const Case kCases[] = {
    {"TwoWayStreetIsDrivenBack", kBlock, "BT", 'B', "SA", 'A', {"AB"}, {"AB"}},
    {"OneWayStreetIsNotDrivenAgainst",
     R"(
S-A->B-T
  |  |
  C--D)",
     "BT",
     'B',
     "SA",
     'A',
     {"BD", "CD", "AC"},
     {"BD", "CD", "AC"},
     {},
     1,
     false,
     {},
     {"AB"}},
    {"OneWayRingIsDrivenRoundItsWay",
     R"(
S-A>B-T
  ^ v
  C<D)",
     "BT",
     'B',
     "SA",
     'A',
     {"BD", "CD", "AC"},
     {"BD", "CD", "AC"},
     {},
     1,
     false,
     {},
     {"AB"}},
    {"OneWayRingLeadsStraightAlongItsWay",
     R"(
S-A>B-T
  ^ v
  C<D)",
     "SA",
     'A',
     "BT",
     'B',
     {"AB"},
     {"AB"}},
    {"RingTakesTheShorterSide",
     R"(
S-A--------B-T
  |        |
  C--------D)",
     "SA",
     'A',
     "BT",
     'B',
     {"AB"},
     {"AB"}},
    // 600 m of street against 160 m of street and 600 m of arterial road.
    {"FastestTakesTheArterialDetour",
     R"(
S-A------------------------------B-T
  |                              |
  |                              |
  C==============================D)",
     "SA",
     'A',
     "BT",
     'B',
     {"AB"},
     {"AC", "CD", "BD"}},
    // Straight on from S to B is banned at A: the route goes round the block.
    {"BannedTurnIsDrivenRound",
     kBlock,
     "SA",
     'S',
     "BT",
     'T',
     {"SA", "AC", "CD", "BD", "BT"},
     {"SA", "AC", "CD", "BD", "BT"},
     {{"SA", "AB"}},
     1,
     false,
     {"SA", "AB", "BT"},
     {"SA", "AB", "BT"}},
    // Straight on from S to B is banned at A, and turning back at C would be shorter than the
    // way round: no turning back at a junction.
    {"BannedTurnIsNotEvadedByTurningBack",
     R"(
S-A--B-T
  |  |
  C  |
  |  |
  E--D)",
     "SA",
     'S',
     "BT",
     'T',
     {"SA", "AC", "CE", "ED", "BD", "BT"},
     {"SA", "AC", "CE", "ED", "BD", "BT"},
     {{"SA", "AB"}},
     1,
     false,
     {"SA", "AB", "BT"},
     {"SA", "AB", "BT"}},
    // A column is 1 km and a row 2 km: 40 km from S to z, far enough to search one level up.
    // The grid of arterials at z holds enough links one level up for the switch to fire
    // before the destination's tree reaches S.
    {"LongRouteClimbsToTheArterialAndBack",
     R"(
a=b=c                                    j=k=l=m=n=o=p
H H H                                    H H H H H H H
d=e=f                                    q=r=s=t=u=w=x
H H H                                    H H H H H H H
g=h=i====================================y-z=A=B=C=D=E
    |                                    H H H H H H H
    S                                    F=G=I=J=K=L=M
                                         H H H H H H H
                                         N=O=P=Q=R=U=V)",
     "iS",
     'S',
     "yz",
     'z',
     {"iS", "iy", "yz"},
     {"iS", "iy", "yz"},
     {},
     50,
     true},
};

class AsciiRoute : public testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        std::string error;
        map_.scale = GetParam().scale;
        ASSERT_TRUE(map_.Parse(GetParam().map, &error)) << error;
        for (const auto& [from, to] : GetParam().bannedTurns) {
            const int32_t a = map_.Road(from[0], from[1]), b = map_.Road(to[0], to[1]);
            ASSERT_TRUE(a >= 0 && b >= 0) << from << " " << to;
            map_.network.turnBans.push_back({size_t(a), size_t(b)});
        }
        root_.emplace("asciiroute");
        ASSERT_TRUE(
            mapgen::WriteTownFolder(map_.network, mapgen::WithRouting(), root_->Path() / "Town", files_, &error))
            << error;
        links_ = std::make_shared<mapgen::TownLinks>();
        for (size_t r = 0; r < map_.network.roads.size(); ++r)
            links_->roads[uint32_t(files_.roadIds[r])] = &map_.network.roads[r];
        auto data = OpenKwaDataset(L"\\Town\\kwa\\Town.rd", links_);
        ASSERT_TRUE(data);
        net_ = std::make_shared<RoutingNetwork>(data);
        engine_ = CreateRouteSearchEngine();
        engine_->SetNetwork(net_);
    }

    // A route point at the junction on the road, the offset counted from the road's first point.
    RoutePoint At(const char* road, char junction)
    {
        const int32_t r = map_.Road(road[0], road[1]);
        EXPECT_GE(r, 0) << road;
        if (r < 0)
            return {};
        const mapgen::Road& drawn = map_.network.roads[size_t(r)];
        RoutePoint p;
        p.link = files_.roadIds[size_t(r)];
        p.linkStart = MicroDegreesToDegrees(drawn.points.front());
        p.position = MicroDegreesToDegrees(map_.junctions.at(junction));
        p.offset = 0;
        const IntPoint at = map_.junctions.at(junction);
        if (at.x == drawn.points.back().x && at.y == drawn.points.back().y) {
            LinkCandidate c;
            c.queryX = p.linkStart.x;
            c.queryY = p.linkStart.y;
            c.linkId = uint32_t(p.link);
            c.radius = 2000;
            EXPECT_TRUE(net_->FindLink(c)) << road;
            LinkRef ref;
            ref.page = uint16_t(c.packedPosition);
            ref.offset = uint16_t(c.packedPosition >> 16);
            ref.level = 0;
            RoutingLinkPtr link = net_->GetLink(ref);
            for (auto it = link ? GetAdjacentLinks(*link, 0, 0) : AdjacentLinkIteratorPtr(); it && it->IsValid();
                 it->Next())
                if (it->GetLinkId() == uint32_t(p.link))
                    p.offset = float(it->GetLength());
        }
        return p;
    }

    // The roads of the route by their letters, leaving out the ends' parts of no length.
    Roads Driven(const RouteVector& route) const
    {
        Roads out;
        for (const RouteLinkItem& item : route.items) {
            if (item.length <= 1)
                continue;
            std::string name = "?";
            for (const auto& [letters, r] : map_.roads)
                if (uint32_t(files_.roadIds[r]) == item.linkId)
                    name = letters;
            if (out.empty() || out.back() != name)
                out.push_back(name);
        }
        return out;
    }

    AsciiMap map_;
    std::optional<TemporaryDeviceRoot> root_;
    mapgen::MapFiles files_;
    std::shared_ptr<mapgen::TownLinks> links_;
    std::shared_ptr<RoutingNetwork> net_;
    RouteSearchEnginePtr engine_;
};

TEST_P(AsciiRoute, GivesItsRouteInEveryCostModel)
{
    const Case& c = GetParam();
    for (WeightMode mode : {WeightMode::kShortest, WeightMode::kFastest, WeightMode::kMixed}) {
        SCOPED_TRACE("weight mode " + std::to_string(int32_t(mode)));
        RouteCostModel model;
        model.weightMode = int32_t(mode);
        engine_->SetCostModel(model);
        RouteSearchRequest request;
        ASSERT_EQ(engine_->Calculate(At(c.start, c.startAt), At(c.destination, c.destinationAt), request),
                  kSearchFound);
        EXPECT_EQ(engine_->GetLevelCount() > 0, c.climbs);
        const Roads driven = Driven(engine_->GetRoute(0, 1, 0));
        if (mode == WeightMode::kShortest)
            EXPECT_EQ(driven, c.shortest);
        else if (mode == WeightMode::kFastest)
            EXPECT_EQ(driven, c.fastest);
        else
            EXPECT_TRUE(driven == c.shortest || driven == c.fastest);
    }
    for (const auto& [mode, route] :
         {std::pair{TransportMode::kLengthOnly, &c.lengthOnly}, std::pair{TransportMode::kLengthAnyClass, &c.anyWay}}) {
        SCOPED_TRACE("transport mode " + std::to_string(int32_t(mode)));
        RouteCostModel model;
        model.transportMode = int32_t(mode);
        engine_->SetCostModel(model);
        RouteSearchRequest request;
        ASSERT_EQ(engine_->Calculate(At(c.start, c.startAt), At(c.destination, c.destinationAt), request),
                  kSearchFound);
        EXPECT_EQ(Driven(engine_->GetRoute(0, 1, 0)), route->empty() ? c.shortest : *route);
    }
}

INSTANTIATE_TEST_SUITE_P(Maps, AsciiRoute, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Cases the route planner calculates: a road avoided or a via point on the way, each with the
// route it must give in every cost model. Route points lie in the middle of their roads.
struct PlannedCase {
    const char* name;
    const char* map; // drawn as a raw string, its first line break not part of it
    const char* start;
    const char* destination;
    Roads route;
    std::vector<std::string> avoided = {};
    std::vector<std::string> via = {};
    // When set, the destination is this junction, projected onto the nearest road there.
    char crossing = 0;
};

const PlannedCase kPlannedCases[] = {
    {"AvoidedStreetIsDrivenRound", kBlock, "SA", "BT", {"SA", "AC", "CD", "BD", "BT"}, {"AB"}},
    {"ViaPointLeadsRoundTheBlock", kBlock, "SA", "BT", {"SA", "AC", "CD", "BD", "BT"}, {}, {"CD"}},
    {"WithoutViaPointTheStreetLeadsStraight", kBlock, "SA", "BT", {"SA", "AB", "BT"}},
    // The crossing X lies on the one-way street from A as well: it is reached from B at once,
    // not by driving round the block into the one-way street.
    {"CrossingIsReachedFromTheStreetThatArrivesFirst",
     R"(
A->X--B-S
|     |
C-----D)",
     "BS",
     "",
     {"BS", "XB"},
     {},
     {},
     'X'},
};

class AsciiPlannedRoute : public testing::TestWithParam<PlannedCase> {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(map_.Parse(GetParam().map, &error)) << error;
        root_.emplace("asciiplanned");
        ASSERT_TRUE(
            mapgen::WriteTownFolder(map_.network, mapgen::WithRouting(), root_->Path() / "Town", files_, &error))
            << error;
        maps_ = MapDataset::Create(MapFileCache::Create(1024));
        ASSERT_TRUE(maps_->Open(L"\\Town\\Town.lvl", 0));
        planner_ = CreateRoutePlanner(six::IntfPtr<IRetrievalEngine>(maps_));
        ASSERT_TRUE(planner_ && planner_->Open(L"\\Town\\kwa\\Town.rd"));
    }
    void TearDown() override
    {
        planner_.reset();
        maps_.Reset();
    }
    uint32_t IdOf(const std::string& road) const
    {
        const int32_t r = map_.Road(road[0], road[1]);
        EXPECT_GE(r, 0) << road;
        return r < 0 ? 0 : uint32_t(files_.roadIds[size_t(r)]);
    }
    // A point in the middle of the road.
    RoutePointListPtr Middle(const std::string& road) const
    {
        const mapgen::Road& drawn = map_.network.roads[size_t(std::max(map_.Road(road[0], road[1]), 0))];
        const GeoPoint a = MicroDegreesToDegrees(drawn.points.front()), b = MicroDegreesToDegrees(drawn.points.back());
        return planner_->ProjectPointOnLink({(a.x + b.x) / 2, (a.y + b.y) / 2}, int32_t(IdOf(road)));
    }
    Roads Driven(const RouteResult& r) const
    {
        Roads out;
        for (RouteItemSequencePtr s = r.GetObject(); s && s->IsValid(); s->Next()) {
            std::string name = "?";
            for (const auto& [letters, road] : map_.roads)
                if (uint32_t(files_.roadIds[road]) == s->Current().linkId)
                    name = letters;
            if (name != "?" && (out.empty() || out.back() != name))
                out.push_back(name);
        }
        return out;
    }

    AsciiMap map_;
    std::optional<TemporaryDeviceRoot> root_;
    mapgen::MapFiles files_;
    MapDatasetPtr maps_;
    RoutePlannerPtr planner_;
};

TEST_P(AsciiPlannedRoute, GivesItsRouteInEveryCostModel)
{
    const PlannedCase& c = GetParam();
    std::vector<AvoidedLink> avoided;
    for (const std::string& road : c.avoided)
        avoided.push_back(AvoidedLink{IdOf(road) | 2u << 30, {-1, -1, -1}}); // both ways
    if (!avoided.empty())
        ASSERT_TRUE(planner_->AvoidLinks(avoided, 0)); // closed
    for (WeightMode mode : {WeightMode::kShortest, WeightMode::kFastest, WeightMode::kMixed}) {
        SCOPED_TRACE("weight mode " + std::to_string(int32_t(mode)));
        planner_->GetRouteOptions()->weightMode = int32_t(mode);
        std::vector<RoutePointListPtr> points{Middle(c.start)};
        for (const std::string& road : c.via)
            points.push_back(Middle(road));
        if (c.crossing)
            points.push_back(planner_->ProjectPointOnLink(MicroDegreesToDegrees(map_.junctions.at(c.crossing)), -1));
        else
            points.push_back(Middle(c.destination));
        RouteResult r;
        int32_t reached = 0;
        if (c.via.empty())
            planner_->CalculateRoute(r, points.front(), points.back(), nullptr);
        else
            planner_->CalculateViaRoute(r, points, reached, nullptr, 0);
        ASSERT_EQ(r.status, kRouteStatusUsable);
        EXPECT_EQ(Driven(r), c.route);
    }
}

INSTANTIATE_TEST_SUITE_P(Maps, AsciiPlannedRoute, testing::ValuesIn(kPlannedCases),
                         [](const testing::TestParamInfo<PlannedCase>& info) { return std::string(info.param.name); });

TEST(AsciiMap, ARoadEndingAtNoJunctionIsRefused)
{
    AsciiMap map;
    std::string error;
    EXPECT_FALSE(map.Parse("A---", &error));
    EXPECT_NE(error.find("A"), std::string::npos);
    ASSERT_TRUE(map.Parse(R"(
A->B
|
C)",
                          &error))
        << error;
    ASSERT_GE(map.Road('A', 'B'), 0);
    EXPECT_TRUE(map.network.roads[size_t(map.Road('A', 'B'))].oneWay);
    EXPECT_FALSE(map.network.roads[size_t(map.Road('A', 'C'))].oneWay);
}

} // namespace
