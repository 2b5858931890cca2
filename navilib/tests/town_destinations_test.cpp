// Routes from the demo town's parked car to the destinations the destination input hands over:
// house numbers (through the street search's places), points of interest picked on the map,
// crossings, and a stored address whose place is not found again. Each destination goes
// through its target's route point and the route planner, as a guided calculation from the car
// and as a route plan from the car's position, and is checked against a plain Dijkstra over
// the town's roads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>
#include <queue>
#include <string>
#include <vector>

#include "addresssearch/street_geometry.h"
#include "base/tests/fake_component_context.h"
#include "mapdata/map_dataset.h"
#include "mapdata/tests/map_file_fixture.h"
#include "navilib/target.h"
#include "platform/tests/temporary_device_root.h"
#include "poi/place_result_items.h"
#include "routing/position_info.h"
#include "routing/route_planner.h"
#include "tools/mapgen/street_pois.h"
#include "tools/mapgen/town_folder.h"

namespace {

constexpr double kInfinite = std::numeric_limits<double>::infinity();
// The calculation's first guidance, as the onboard server asks it.
constexpr int32_t kFirstGuidance = 1;

class TownContext : public FakeComponentContext {
public:
    TownContext() : FakeComponentContext(true) {}
    void GetRetrievalEngine(six::IntfPtr<IRetrievalEngine>& out) override { out = engine; }
    six::IntfPtr<IRetrievalEngine> engine;
};

// Shortest lengths over the roads as the generator made them: a road is driven from its first
// point to its last, and back unless it is one-way.
class RoadOracle {
public:
    explicit RoadOracle(const mapgen::RoadNetwork& town) : town_(town)
    {
        for (const mapgen::Road& road : town.roads) {
            double length = 0;
            for (size_t i = 1; i < road.points.size(); ++i) {
                const GeoPoint a = MicroDegreesToDegrees(road.points[i - 1]);
                const GeoPoint b = MicroDegreesToDegrees(road.points[i]);
                length += GeoDistance(a.x, a.y, b.x, b.y);
            }
            lengths_.push_back(length);
            from_.push_back(Node(road.points.front()));
            to_.push_back(Node(road.points.back()));
        }
        out_.resize(nodes_.size());
        for (size_t r = 0; r < town.roads.size(); ++r) {
            out_[from_[r]].push_back({to_[r], lengths_[r]});
            if (!town.roads[r].oneWay)
                out_[to_[r]].push_back({from_[r], lengths_[r]});
        }
    }
    // From offset s along road a (metres from its first point) to offset d along road b;
    // infinite when there is no way.
    double Shortest(size_t a, double s, size_t b, double d) const
    {
        std::vector<double> best(nodes_.size(), kInfinite);
        using Item = std::pair<double, size_t>;
        std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
        const auto seed = [&](size_t node, double cost) {
            if (cost < best[node]) {
                best[node] = cost;
                open.push({cost, node});
            }
        };
        seed(to_[a], lengths_[a] - s);
        if (!town_.roads[a].oneWay)
            seed(from_[a], s);
        while (!open.empty()) {
            const auto [cost, node] = open.top();
            open.pop();
            if (cost > best[node])
                continue;
            for (const auto& [next, length] : out_[node])
                seed(next, cost + length);
        }
        double result = best[from_[b]] + d;
        if (!town_.roads[b].oneWay)
            result = std::min(result, best[to_[b]] + lengths_[b] - d);
        // Offsets are whole metres apart at best: a destination within one is where the car is.
        if (a == b && d + 1.0 >= s)
            result = std::min(result, std::max(d - s, 0.0));
        if (a == b && d < s && !town_.roads[a].oneWay)
            result = std::min(result, s - d);
        return result;
    }
    double Length(size_t road) const { return lengths_[road]; }

private:
    size_t Node(const IntPoint& p)
    {
        const auto key = std::make_pair(p.x, p.y);
        const auto found = nodes_.find(key);
        if (found != nodes_.end())
            return found->second;
        const size_t index = nodes_.size();
        nodes_[key] = index;
        return index;
    }

    const mapgen::RoadNetwork& town_;
    std::map<std::pair<int32_t, int32_t>, size_t> nodes_;
    std::vector<double> lengths_;
    std::vector<size_t> from_, to_;
    std::vector<std::vector<std::pair<size_t, double>>> out_;
};

class DemoTownDestinations : public testing::Test {
protected:
    // The town as the demo root makes it (tools/demoroot): seed 7, 240 segments, twelve
    // street POIs and the house numbers placed along their roads.
    static void SetUpTestSuite()
    {
        town_ = new mapgen::RoadNetwork(mapgen::MakeTown(7, 240));
        mapgen::AddStreetPois(*town_, 12);
        mapgen::PlaceHouseNumbersAlongRoads(*town_);
        files_ = new mapgen::MapFiles;
        std::string error;
        ASSERT_TRUE(mapgen::BuildTownFiles(*town_, mapgen::WithRouting(), *files_, &error)) << error;
    }
    static void TearDownTestSuite()
    {
        delete town_;
        delete files_;
    }
    void SetUp() override
    {
        root_.emplace("destinations");
        std::string error;
        ASSERT_TRUE(mapgen::WriteMapFolder(*files_, root_->Path() / "Town", &error)) << error;
        maps_ = MapDataset::Create(MapFileCache::Create(1024));
        ASSERT_TRUE(maps_->Open(L"\\Town\\Town.lvl", 0));
        context_ = six::RefCntPtr<TownContext>(new TownContext);
        context_->engine = six::IntfPtr<IRetrievalEngine>(maps_);
        planner_ = CreateRoutePlanner(six::IntfPtr<IRetrievalEngine>(maps_));
        ASSERT_TRUE(planner_->Open(L"\\Town\\kwa\\Town.rd"));
        // Shortest routes, whose lengths the oracle's sums bound.
        RouteOptions options = *planner_->GetRouteOptions();
        options.weightMode = int32_t(WeightMode::kShortest);
        planner_->SetRouteOptions(options);
        for (size_t r = 0; r < town_->roads.size(); ++r)
            roadOfLink_[files_->roadIds[r]] = r;
        oracle_.emplace(*town_);
    }
    void TearDown() override
    {
        planner_.reset();
        context_.Reset();
        maps_.Reset();
        root_.reset();
    }

    // The parked car: the middle of the first segment of the street road nearest the town's
    // western edge, heading along it (tools/demoroot's parking place).
    size_t ParkedRoad() const
    {
        size_t best = town_->roads.size();
        const auto key = [](const mapgen::Road& x) {
            return std::make_pair(x.points[0].x + x.points[1].x, x.points[0].y + x.points[1].y);
        };
        for (size_t r = 0; r < town_->roads.size(); ++r) {
            const mapgen::Road& road = town_->roads[r];
            if (road.type == mapgen::kTypeStreet && road.street >= 0 && road.points.size() >= 2 &&
                (best == town_->roads.size() || key(road) < key(town_->roads[best])))
                best = r;
        }
        return best;
    }
    PositionInfo Car() const
    {
        const mapgen::Road& road = town_->roads[ParkedRoad()];
        const GeoPoint a = MicroDegreesToDegrees(road.points[0]), b = MicroDegreesToDegrees(road.points[1]);
        PositionInfo p;
        p.matchedPosition = {(a.x + b.x) / 2, (a.y + b.y) / 2};
        p.gps.longitude = p.matchedPosition.x;
        p.gps.latitude = p.matchedPosition.y;
        p.gps.positionValid = 0;
        p.segmentFirst = a;
        p.segmentSecond = b;
        p.linkNumber = files_->roadIds[ParkedRoad()];
        p.onRoad = 1;
        return p;
    }
    double CarOffset() const
    {
        const mapgen::Road& road = town_->roads[ParkedRoad()];
        const GeoPoint a = MicroDegreesToDegrees(road.points[0]), b = MicroDegreesToDegrees(road.points[1]);
        return GeoDistance(a.x, a.y, (a.x + b.x) / 2, (a.y + b.y) / 2);
    }
    TargetPtr TargetOf(six::RefCntPtr<ResultItemImpl> item)
    {
        TargetPtr target = CreateTarget(six::IntfPtr<IComponentContext>(context_));
        target->SetResultChain(MakeResultItemPtr(item));
        return target;
    }
    RoutePointListPtr PointsOf(const TargetPtr& target) { return AsTarget(target)->GetRoutePoint(planner_.get()); }
    // The road of a route point and its offset from the road's first point.
    bool OnRoad(const RoutePoint& p, size_t& road, double& offset) const
    {
        const auto found = roadOfLink_.find(p.link);
        if (found == roadOfLink_.end())
            return false;
        road = found->second;
        const GeoPoint first = MicroDegreesToDegrees(town_->roads[road].points.front());
        const bool fromFirst = std::fabs(p.linkStart.x - first.x) < 1e-6 && std::fabs(p.linkStart.y - first.y) < 1e-6;
        offset = fromFirst ? p.offset : oracle_->Length(road) - p.offset;
        return true;
    }

    // The guided calculation from the car and the plan from the car's position to the
    // destination: each finds a route exactly when the oracle has a way, no shorter than it
    // (the ends are whole metres) and within the search's tolerance of it.
    // With a flag (where the map shows the destination), both routes end there.
    void ExpectRoutes(const RoutePointListPtr& destination, const std::string& what,
                      std::optional<GeoPoint> flag = std::nullopt)
    {
        SCOPED_TRACE(what);
        ASSERT_TRUE(destination && destination->GetCount() >= 1);
        // A destination of several points (a POI's entries) is reached at the nearest.
        size_t road = 0;
        double offset = 0, shortest = kInfinite;
        for (const RoutePoint* p = destination->Begin(); p != destination->End(); ++p) {
            ASSERT_TRUE(OnRoad(*p, road, offset)) << "not on a road: " << p->link;
            shortest = std::min(shortest, oracle_->Shortest(ParkedRoad(), CarOffset(), road, offset));
        }
        RouteResult guided;
        planner_->CalculateFromPosition(guided, Car(), destination, 0, nullptr, -1, kFirstGuidance, 0);
        TargetPtr here = CreateTarget(six::IntfPtr<IComponentContext>(context_));
        const GeoPoint at = Car().matchedPosition;
        here->SetKind(kTargetCurrentPosition, &at);
        RouteResult plan;
        planner_->CalculateRoute(plan, PointsOf(here), destination, nullptr);
        for (const RouteResult* result : {&guided, &plan}) {
            const char* kind = result == &guided ? "guided" : "plan";
            if (shortest == kInfinite) {
                EXPECT_NE(result->status, kRouteStatusUsable) << kind;
                continue;
            }
            ASSERT_EQ(result->status, kRouteStatusUsable) << kind << " to road " << road << " at " << offset;
            EXPECT_GE(result->length + 3.0, shortest) << kind;
            EXPECT_LE(result->length, shortest * 1.5 + 3.0) << kind;
            EXPECT_GE(result->length, 1) << kind;
            GeoPoint end;
            if (flag && RouteEnd(*result, end))
                EXPECT_LT(GeoDistance(end.x, end.y, flag->x, flag->y), 2.0)
                    << kind << " ends at " << end.x << "," << end.y << ", its flag at " << flag->x << "," << flag->y;
        }
        ++checked_;
    }

    // The last point of a route's drawn shape, as a walk of its items gives it.
    static bool RouteEnd(const RouteResult& route, GeoPoint& out)
    {
        RouteItemSequencePtr walk = route.GetObject();
        bool found = false;
        for (; walk && walk->IsValid(); walk->Next())
            if (!walk->Current().geometry.empty()) {
                out = walk->Current().geometry.back();
                found = true;
            }
        return found;
    }

    static inline mapgen::RoadNetwork* town_ = nullptr;
    static inline mapgen::MapFiles* files_ = nullptr;
    std::optional<TemporaryDeviceRoot> root_;
    MapDatasetPtr maps_;
    six::RefCntPtr<TownContext> context_;
    RoutePlannerPtr planner_;
    std::map<int32_t, size_t> roadOfLink_;
    std::optional<RoadOracle> oracle_;
    int checked_ = 0;
};

std::wstring Wide(const std::string& s)
{
    return std::wstring(s.begin(), s.end());
}

// The numbers of a side's range worth trying: both ends and the middle, in the side's parity.
std::vector<uint32_t> SampleNumbers(const mapgen::HouseNumberRange& side)
{
    if (side.scheme == 0 || side.first == 0)
        return {};
    const uint32_t low = std::min(side.first, side.last), high = std::max(side.first, side.last);
    uint32_t middle = (low + high) / 2;
    if (side.scheme != 4 && side.scheme != 14 && (middle - low) % 2 != 0)
        ++middle;
    return {low, middle, high};
}

// Mended: numbers on the car's own road were "cannot be reached" (their place is the road's
// middle point, which lies where the car stands), numbers on the next road had a route of no
// length, and two numbers of one road could not be planned one after the other.
TEST_F(DemoTownDestinations, EveryHouseNumberOfTheCarsTownIsReached)
{
    MapDatasetGeometrySource source(maps_.Get());
    StreetGeometrySearch search(&source);
    const int32_t city = town_->roads[ParkedRoad()].city;
    for (size_t s = 0; s < town_->streets.size(); ++s) {
        std::vector<uint32_t> ids;
        std::vector<uint32_t> numbers;
        for (size_t r = 0; r < town_->roads.size(); ++r) {
            const mapgen::Road& road = town_->roads[r];
            if (road.street != int32_t(s))
                continue;
            ids.push_back(uint32_t(files_->roadIds[r]));
            if (road.city != city)
                continue;
            for (const mapgen::HouseNumberRange* side : {&road.left, &road.right})
                for (uint32_t n : SampleNumbers(*side))
                    numbers.push_back(n);
        }
        const std::wstring name = Wide(town_->streets[s].name);
        std::vector<RoutePointListPtr> onRoad;
        for (uint32_t n : numbers) {
            const std::wstring text = std::to_wstring(n);
            HouseNumber number;
            number.Parse(text.c_str());
            for (const MapPlaceResultPtr& place : search.FindHouseNumberPlaces(ids, number, true, name, 5000)) {
                six::RefCntPtr<ResultItemKind17> item(new ResultItemKind17);
                item->SetHit(text, name, place->GetPoint(), place);
                RoutePointListPtr points = PointsOf(TargetOf(item));
                ExpectRoutes(points, town_->streets[s].name + " " + std::to_string(n), place->GetPoint());
                ASSERT_TRUE(points);
                EXPECT_EQ(uint32_t(points->Begin()->link), place->GetObjectNumber()) << "onto the number's road";
                onRoad.push_back(points);
            }
        }
        // A plan from one number to the next of the same street, as "120 to 150".
        for (size_t i = 1; i < onRoad.size(); ++i) {
            RouteResult leg;
            planner_->CalculateRoute(leg, onRoad[i - 1], onRoad[i], nullptr);
            size_t a = 0, b = 0;
            double sa = 0, sb = 0;
            ASSERT_TRUE(OnRoad(*onRoad[i - 1]->Begin(), a, sa) && OnRoad(*onRoad[i]->Begin(), b, sb));
            const double shortest = oracle_->Shortest(a, sa, b, sb);
            EXPECT_EQ(leg.status == kRouteStatusUsable, shortest != kInfinite)
                << town_->streets[s].name << " leg " << i;
            if (leg.status == kRouteStatusUsable)
                EXPECT_GE(leg.length + 3.0, shortest) << town_->streets[s].name << " leg " << i;
        }
    }
    EXPECT_GT(checked_, 50);
}

// Mended: every number of the car's road lay at one point, so numbers 1 to 20 were all where
// the car stands ("Route 0 m"). They now lie along the road in the order of their range, and
// the number just ahead of the car is a short route to its place.
TEST_F(DemoTownDestinations, TheNumbersOfTheCarsRoadLieAlongItAndTheNextOneIsJustAhead)
{
    MapDatasetGeometrySource source(maps_.Get());
    StreetGeometrySearch search(&source);
    const size_t parked = ParkedRoad();
    const mapgen::Road& road = town_->roads[parked];
    const GeoPoint first = MicroDegreesToDegrees(road.points.front());
    double nearestAhead = kInfinite;
    RoutePointListPtr nextOne;
    for (const mapgen::HouseNumberRange* side : {&road.left, &road.right}) {
        ASSERT_NE(side->scheme, 0);
        const int32_t step = side->first <= side->last ? 2 : -2;
        double previous = -1;
        for (int64_t n = side->first; n != int64_t(side->last) + step; n += step) {
            const std::wstring text = std::to_wstring(n);
            HouseNumber number;
            number.Parse(text.c_str());
            const std::vector<MapPlaceResultPtr> places =
                search.FindHouseNumberPlaces({uint32_t(files_->roadIds[parked])}, number, false, L"", 5000);
            ASSERT_EQ(places.size(), 1u) << n;
            const GeoPoint at = places[0]->GetPoint();
            const double offset = GeoDistance(first.x, first.y, at.x, at.y);
            SCOPED_TRACE(n);
            // Along the road's direction, each number a few metres past the one before.
            EXPECT_GT(offset, previous + 5.0);
            EXPECT_LT(offset, oracle_->Length(parked));
            previous = offset;
            if (offset > CarOffset() + 1.0 && offset < nearestAhead) {
                nearestAhead = offset;
                six::RefCntPtr<ResultItemKind17> item(new ResultItemKind17);
                item->SetHit(text, L"", at, places[0]);
                nextOne = PointsOf(TargetOf(item));
            }
        }
    }
    ASSERT_TRUE(nextOne);
    RouteResult guided;
    planner_->CalculateFromPosition(guided, Car(), nextOne, 0, nullptr, -1, kFirstGuidance, 0);
    ASSERT_EQ(guided.status, kRouteStatusUsable);
    EXPECT_NEAR(guided.length, nearestAhead - CarOffset(), 3.0);
    EXPECT_LT(guided.length, oracle_->Length(parked) / 4);
}

// Mended: a POI picked on the map ("Show on map", "Go here") had no route point at all (the
// route "could not be calculated"); the one beside the car's road was "cannot be reached".
TEST_F(DemoTownDestinations, EveryPoiPickedOnTheMapIsReachedAtItsEntry)
{
    for (size_t i = 0; i < town_->pois.size(); ++i) {
        MapObjectPtr object;
        maps_->GetObject(object, files_->poiIds[i]);
        ASSERT_TRUE(object);
        // What the map's picked object becomes: the object with its middle as position.
        six::RefCntPtr<ResultItemImpl> item(new ResultItemImpl(kResultObject));
        item->SetName(Wide(town_->pois[i].name).c_str());
        item->SetMapObject(object);
        const GeoPoint at = MicroDegreesToDegrees(town_->pois[i].at);
        item->Values().SetPoint(ResultAttributePosition, at.x, at.y);
        ExpectRoutes(PointsOf(TargetOf(item)), town_->pois[i].name);
    }
}

// Mended: a route to a crossing ended in the middle of the last link, half a block short of
// the crossing's flag; the drive there announced its arrival that far away.
TEST_F(DemoTownDestinations, EveryCrossingIsReached)
{
    std::map<std::pair<int32_t, int32_t>, int> meetings;
    for (const mapgen::Road& road : town_->roads)
        for (const IntPoint& p : {road.points.front(), road.points.back()})
            ++meetings[{p.x, p.y}];
    for (const auto& [at, count] : meetings) {
        if (count < 3)
            continue;
        six::RefCntPtr<ResultItemKind11> item(new ResultItemKind11);
        const GeoPoint point = MicroDegreesToDegrees(IntPoint{at.first, at.second});
        item->SetPosition(point.x, point.y);
        ExpectRoutes(PointsOf(TargetOf(item)), "crossing " + std::to_string(at.first) + "," + std::to_string(at.second),
                     point);
    }
    EXPECT_GT(checked_, 10);
}

// Mended: an address whose place is not found again (a stored destination read back) kept
// only its position, the road's middle point; at a junction the nearest road there was often
// the crossing street's, so the route led to another street.
TEST_F(DemoTownDestinations, AnAddressWithoutItsPlaceStaysOnItsStreet)
{
    int tried = 0;
    for (size_t s = 0; s < town_->streets.size() && tried < 40; ++s) {
        std::vector<uint32_t> ids;
        for (size_t r = 0; r < town_->roads.size(); ++r)
            if (town_->roads[r].street == int32_t(s))
                ids.push_back(uint32_t(files_->roadIds[r]));
        for (size_t r = 0; r < town_->roads.size(); ++r) {
            const mapgen::Road& road = town_->roads[r];
            if (road.street != int32_t(s) || road.left.scheme == 0)
                continue;
            six::RefCntPtr<ResultItemKind9> street(new ResultItemKind9);
            street->SetName(Wide(town_->streets[s].name).c_str());
            street->SetObjectIds(ids);
            six::RefCntPtr<ResultItemKind16> number(new ResultItemKind16);
            number->SetName(std::to_wstring(road.left.first).c_str());
            number->SetNext(MakeResultItemPtr(street));
            six::RefCntPtr<ResultItemKind17> item(new ResultItemKind17);
            const GeoPoint place = MicroDegreesToDegrees(road.points[road.points.size() / 2]);
            item->SetHit(std::to_wstring(road.left.first), L"", place, MapPlaceResultPtr());
            item->SetNext(MakeResultItemPtr(number));
            RoutePointListPtr points = PointsOf(TargetOf(item));
            ASSERT_TRUE(points && points->GetCount() >= 1);
            size_t on = 0;
            double offset = 0;
            ASSERT_TRUE(OnRoad(*points->Begin(), on, offset));
            EXPECT_EQ(town_->roads[on].street, int32_t(s)) << town_->streets[s].name << " road " << r;
            ExpectRoutes(points, town_->streets[s].name + " without its place");
            ++tried;
        }
    }
    EXPECT_GT(tried, 10);
}

} // namespace
