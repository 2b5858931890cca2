/*
 * Runs the route planner on map files generated for a small town and checks statuses, lengths,
 * link sequences and raised errors. The fixture opens the map data and builds the planner on it;
 * routing data comes in only with the planner's own Open, which a test or a derived fixture must
 * call before it can get a route. Points are projected onto roads first and then passed to a
 * calculation, and Walk reduces a result to its link numbers for comparison. Later fixtures build
 * on this one for avoidances and via points.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/component_error.h"
#include "base/ini_file.h"
#include "mapdata/map_dataset.h"
#include "mapdata/tests/kwa_dataset_fixture.h"
#include "routing/route_planner.h"

namespace {

// Each search code gives a route status and an error number. Code 6 gives status 8, a found route,
// and codes 21 and 22 give the statuses 2 and 3 that a start or destination without points gets.
// Codes 35 and -1 share the pair 1 and 27.
TEST(RoutePlannerTables, SearchCodesGiveStatusAndError)
{
    struct Case {
        int32_t code, status, error;
    };
    const Case cases[] = {{0, 0, 5},    {6, 8, 29},  {10, 7, 9000}, {17, 9, 40},  {18, 10, 39}, {19, 13, 22},
                          {21, 2, 20},  {22, 3, 19}, {23, 15, 1},   {29, 21, 37}, {30, 5, 6},   {33, 11, 25},
                          {34, 12, 24}, {35, 1, 27}, {-1, 1, 27},   {9, 6, 4},    {4, 4, 0}};
    for (const Case& c : cases) {
        const SearchOutcome o = OutcomeOfSearch(c.code);
        EXPECT_EQ(o.status, c.status) << c.code;
        EXPECT_EQ(o.error, c.error) << c.code;
    }
}

// A found route (status 8) is searched again only if comparing is on, reuse is 1, the remaining
// time is known and the new time exceeds it by more than a margin. The margin is 180 at 1000, 240
// at 1800 and 300 at 3600, so 1180 passes and 1181 does not. Statuses 3 and 15 ask for a second
// search without any comparison; 0 and 5 do not.
TEST(RoutePlannerTables, SecondSearchFromPosition)
{
    struct Case {
        int32_t status;
        bool compare;
        uint8_t reuse;
        int32_t remaining, time;
        bool again;
    };
    const Case cases[] = {
        {8, true, 1, 1000, 1200, true},  {8, true, 1, 1000, 1180, false}, {8, true, 1, 1000, 1181, true},
        {8, true, 1, 1800, 2041, true},  {8, true, 1, 1800, 2040, false}, {8, true, 1, 3600, 3901, true},
        {8, true, 1, 3600, 3900, false}, {8, true, 1, -1, 99999, false},  {8, false, 1, 1000, 5000, false},
        {8, true, 0, 1000, 5000, false}, {8, true, 2, 1000, 5000, false}, {3, false, 0, -1, 0, true},
        {0, false, 0, -1, 0, false},     {5, false, 0, -1, 0, false},     {15, false, 0, -1, 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NeedsSecondSearch(c.status, c.compare, c.reuse, c.remaining, c.time), c.again)
            << c.status << " " << c.remaining << " " << c.time;
}

class RoutePlannerOnTown : public TownRouting {
protected:
    // The planner is given the map data at creation, so the data set must be open first. Routing
    // data is left closed here, because one test checks what a planner without it answers.
    void SetUp() override
    {
        TownRouting::SetUp();
        maps = MapDataset::Create(MapFileCache::Create(1024));
        ASSERT_TRUE(maps->Open(L"\\Town\\Town.lvl", 0));
        planner = CreateRoutePlanner(six::IntfPtr<IRetrievalEngine>(maps));
        ASSERT_TRUE(planner);
    }
    // Taken down in the reverse order of SetUp, so the planner goes before the map data it was
    // given.
    void TearDown() override
    {
        planner.reset();
        maps.Reset();
        TownRouting::TearDown();
    }
    // Takes the middle vertex of the road, so the road needs at least one point. Roads and link
    // numbers run in parallel: the same index serves both arrays.
    RoutePointListPtr OnRoad(size_t road) const
    {
        const auto& p = town_->roads[road].points;
        return planner->ProjectPointOnLink(MicroDegreesToDegrees(p[p.size() / 2]), files_->roadIds[road]);
    }
    // An empty sequence gives a point list without points, the input for statuses 2 and 3.
    RoutePointListPtr Nowhere() const { return planner->ProjectLinkSequence({}); }
    // A matched position in the middle of the first road's first segment.
    static PositionInfo OnFirstRoadsFirstSegment()
    {
        const auto& a = town_->roads[0].points;
        PositionInfo position;
        position.linkNumber = files_->roadIds[0];
        position.linkObject = files_->roadIds[0];
        position.segmentFirst = MicroDegreesToDegrees(a[0]);
        position.segmentSecond = MicroDegreesToDegrees(a[1]);
        // The midpoint lies on the segment, so matched position, segment and link agree as they
        // would for a car on the road. The first road needs two vertices for this.
        position.matchedPosition = GeoPoint{(position.segmentFirst.x + position.segmentSecond.x) / 2,
                                            (position.segmentFirst.y + position.segmentSecond.y) / 2};
        position.onRoad = 1;
        return position;
    }
    // The planner reads these settings when it is opened, so a change counts only after the next
    // Open. A failed write ends this helper but not the test that called it.
    static void SetConfig(const wchar_t* key, int32_t value)
    {
        ASSERT_TRUE(IniSetInt(L"General", key, value, RdPath()));
    }
    // GetObject starts a separate walk at the first item, so a reader obtained earlier keeps its
    // place. A result without a route gives an empty list.
    static std::vector<uint32_t> Walk(const RouteResult& r)
    {
        std::vector<uint32_t> ids;
        RouteItemSequencePtr s = r.GetObject();
        for (; s && s->IsValid(); s->Next())
            ids.push_back(s->Current().linkId);
        return ids;
    }

    MapDatasetPtr maps;
    RoutePlannerPtr planner;
};

// The checks have an order that the calls follow: missing routing data (6) comes before a start
// without points (2), and that before a destination without points (3).
TEST_F(RoutePlannerOnTown, CalculatesRoutesAndReportsTheEnds)
{
    EXPECT_EQ(planner->GetVersion(), L"6.2.23");
    EXPECT_EQ(planner->GetText(), L"");
    RouteResult r;
    // Without routing data.
    planner->CalculateRoute(r, OnRoad(0), OnRoad(5), nullptr);
    EXPECT_EQ(r.status, 6);
    ASSERT_TRUE(planner->Open(RdPath()));
    EXPECT_TRUE(planner->IsOpen());
    // A start without points wins over an empty destination.
    planner->CalculateRoute(r, Nowhere(), Nowhere(), nullptr);
    EXPECT_EQ(r.status, 2);
    planner->CalculateRoute(r, OnRoad(0), Nowhere(), nullptr);
    EXPECT_EQ(r.status, 3);

    // A marker error of component 99. If it is still the last one after the calculation, the
    // planner raised nothing.
    RaiseComponentError(99, 1, 0, L"");
    // Start and destination are on different roads, so a whole route has at least two items.
    planner->CalculateRoute(r, OnRoad(0), OnRoad(town_->roads.size() - 1), nullptr);
    ASSERT_EQ(r.status, kRouteStatusUsable);
    EXPECT_GT(r.length, 0);
    EXPECT_GT(r.time, 0);
    EXPECT_GE(Walk(r).size(), 2u);
    // A found route raises no error (it used to leave a severe error 29 behind).
    ASSERT_TRUE(planner->GetLastError());
    EXPECT_EQ(planner->GetLastError()->GetComponent(), 99);

    // Mended: equal ends on a road used to fail with status 5 ("cannot be reached"); the
    // car is at its destination, a route of 1 m.
    planner->CalculateRoute(r, OnRoad(3), OnRoad(3), nullptr);
    EXPECT_EQ(r.status, kRouteStatusUsable);
    EXPECT_EQ(r.length, 1);
    // A search failure raises its error.
    planner->CalculateRoute(r, OnRoad(3), planner->ProjectPointOnLink(GeoPoint{1.0f, 1.0f}, -1), nullptr);
    EXPECT_NE(r.status, kRouteStatusUsable);
    ASSERT_TRUE(GetLastComponentError());
    EXPECT_EQ(GetLastComponentError()->GetComponent(), 13);

    // After Close the planner answers as it did before Open, though the points are valid.
    planner->Close();
    EXPECT_FALSE(planner->IsOpen());
    planner->CalculateRoute(r, OnRoad(0), OnRoad(5), nullptr);
    EXPECT_EQ(r.status, 6);
}

// Points make one leg fewer than their number, so a single point makes none. The first leg fails
// for its start, and the second must still be calculated from its own two points.
TEST_F(RoutePlannerOnTown, LegsAreCalculatedWhateverTheLegBefore)
{
    ASSERT_TRUE(planner->Open(RdPath()));
    std::vector<RouteResult> legs;
    planner->CalculateLegs(legs, {OnRoad(0)}, nullptr);
    EXPECT_TRUE(legs.empty());
    planner->CalculateLegs(legs, {Nowhere(), OnRoad(0), OnRoad(town_->roads.size() - 1)}, nullptr);
    ASSERT_EQ(legs.size(), 2u);
    EXPECT_EQ(legs[0].status, 2);
    EXPECT_EQ(legs[1].status, kRouteStatusUsable);
}

TEST_F(RoutePlannerOnTown, RouteLogOnlyForValueOne)
{
    // With the folder in place, the absence of the log after the first Open can only come from the
    // value 2. Only 1 turns the log on, not just any value other than 0.
    std::filesystem::create_directories(root_ / "Temp");
    const auto log = root_ / "Temp" / "RouteLog.txt";
    SetConfig(L"RecalcWriteLogfile", 2);
    SetConfig(L"Sects", 4);
    ASSERT_TRUE(planner->Open(RdPath()));
    EXPECT_FALSE(std::filesystem::exists(log));
    EXPECT_EQ(planner->GetSects(), 4);
    EXPECT_EQ(planner->GetRecalcWithMessageBox(), 0); // missing keys read as 0
    // Two opens leave a single line in the log, so its text does not grow with each Open.
    SetConfig(L"RecalcWriteLogfile", 1);
    ASSERT_TRUE(planner->Open(RdPath()));
    ASSERT_TRUE(planner->Open(RdPath()));
    std::stringstream text;
    text << std::ifstream(log).rdbuf();
    EXPECT_EQ(text.str(), "Map opened\n");
}

// A result must own its items or share them unchanged: the second calculation reuses the planner's
// last search, while the first result and a reader halfway through it are still in use.
TEST_F(RoutePlannerOnTown, RecalculationLeavesTheRouteReadersWalk)
{
    ASSERT_TRUE(planner->Open(RdPath()));
    const PositionInfo position = OnFirstRoadsFirstSegment();
    RouteResult first, second;
    planner->CalculateFromPosition(first, position, OnRoad(town_->roads.size() - 1), 1, nullptr, -1, 0, 0);
    ASSERT_EQ(first.status, kRouteStatusUsable);
    const std::vector<uint32_t> before = Walk(first);
    RouteItemSequencePtr reader = first.GetObject();
    ASSERT_TRUE(reader->Next());
    planner->CalculateFromPosition(second, position, OnRoad(town_->roads.size() / 2), 1, nullptr, -1, 0, 0);
    ASSERT_EQ(second.status, kRouteStatusUsable);
    // Without a different second route, an unchanged first one would prove nothing.
    EXPECT_NE(Walk(second), before);
    EXPECT_EQ(Walk(first), before);
    EXPECT_EQ(reader->GetCount(), int32_t(before.size()));
    // The reader was moved on once, so it still stands on the second item although the whole route
    // was walked in between.
    EXPECT_EQ(reader->Current().linkId, before[1]);
}

// The first calculation of a guidance is what the route map shows before the drive: it used
// to build only its first 31 items, so a far destination showed a fraction of its length
// and a straight line to the flag until a recalculation half a minute later.
class RoutePlannerOnLargerTown : public RoutePlannerOnTown {
protected:
    // Runs once for the suite and takes the place of the inherited set-up, so the shared town and
    // files are the larger ones before SetUp opens them for a test.
    static void SetUpTestSuite()
    {
        town_ = new mapgen::RoadNetwork(mapgen::MakeTown(3, 3000));
        files_ = new mapgen::MapFiles;
        std::string error;
        ASSERT_TRUE(mapgen::BuildTownFiles(*town_, mapgen::WithRouting(), *files_, &error)) << error;
    }
};

// Both calls get the same position and destination and differ only in the kind of request, so any
// difference in items, length or time comes from the kind.
TEST_F(RoutePlannerOnLargerTown, FirstGuidanceRouteIsWhole)
{
    ASSERT_TRUE(planner->Open(RdPath()));
    const PositionInfo position = OnFirstRoadsFirstSegment();
    constexpr int32_t kOnRequest = 0, kFirstGuidance = 1;
    // The farthest of every 50th road by the route's items.
    RouteResult asked;
    size_t far = 0;
    for (size_t road = 0; road < town_->roads.size(); road += 50) {
        RouteResult r;
        planner->CalculateFromPosition(r, position, OnRoad(road), 0, nullptr, -1, kOnRequest, 0);
        // An empty result has no items, so the first usable route always wins. If no road can be
        // reached, the status check after the loop reports it.
        if (r.status == kRouteStatusUsable && Walk(r).size() > Walk(asked).size()) {
            asked = r;
            far = road;
        }
    }
    RouteResult guided;
    planner->CalculateFromPosition(guided, position, OnRoad(far), 0, nullptr, -1, kFirstGuidance, 0);
    ASSERT_EQ(asked.status, kRouteStatusUsable);
    ASSERT_EQ(guided.status, kRouteStatusUsable);
    // More than 40 items are needed so that a cut at 31 items would show.
    ASSERT_GT(Walk(asked).size(), 40u) << "the town's route is too short to show a cut";
    EXPECT_EQ(Walk(guided), Walk(asked));
    EXPECT_EQ(guided.length, asked.length);
    EXPECT_EQ(guided.time, asked.time);
}

// A car some tens of metres before its destination on its own road, driven either way: the
// route from the car is the stretch between them, however it is asked for. The matched segment
// may be a route item's, cut at the route's start or destination; a car against the road's
// shape on such a segment was taken for one along it, and its route went round the block.
TEST_F(RoutePlannerOnTown, ADestinationAheadOnTheCarsOwnRoadIsReachedAlongIt)
{
    ASSERT_TRUE(planner->Open(RdPath()));
    constexpr int32_t kOnRequest = 0, kFirstGuidance = 1, kBackground = 2;
    // Tells which end of the matched segment is moved: the far end to the point one gap ahead of
    // the car, the near end to 3 m behind the car, or neither.
    enum Cut { kWhole, kAtDestination, kAtStart };
    struct Case {
        double gap = 48; // metres from the car to the destination
        Cut cut = kWhole;
        int32_t kind = kOnRequest;
        uint8_t reuse = 0;
        uint8_t perLinkSpeed = 0;
    };
    // A case names only what differs from the defaults, so the empty one is a gap of 48 m on a
    // whole segment with a plain request.
    const Case cases[] = {
        {},
        {.gap = 2},
        {.gap = 80},
        {.cut = kAtDestination},
        {.gap = 20, .cut = kAtDestination},
        {.gap = 2, .cut = kAtDestination},
        {.cut = kAtStart},
        {.cut = kAtDestination, .kind = kFirstGuidance},
        {.cut = kAtDestination, .reuse = 1},
        {.cut = kAtDestination, .kind = kBackground, .reuse = 1, .perLinkSpeed = 1},
        {.cut = kAtStart, .kind = kBackground, .perLinkSpeed = 1},
    };
    // A few roads each way are enough: every road of the town is alike here.
    size_t tried = 0;
    // The limit is tested per road, and a road can count once for each direction, so tried may end
    // at 9.
    for (size_t road = 0; road < town_->roads.size() && tried < 8; ++road) {
        for (const bool reversed : {false, true}) {
            std::vector<GeoPoint> shape;
            for (const IntPoint& p : town_->roads[road].points)
                shape.push_back(MicroDegreesToDegrees(p));
            if (reversed)
                std::reverse(shape.begin(), shape.end());
            // along[i] is the distance from the start of the driven direction to vertex i. It
            // begins at 0, so the last value is the road's length.
            std::vector<double> along{0};
            for (size_t i = 1; i < shape.size(); ++i)
                along.push_back(along.back() + GeoDistance(shape[i - 1].x, shape[i - 1].y, shape[i].x, shape[i].y));
            // 130 m leaves room for the car at 25 m and the longest gap of 80 m, which ends at 105
            // m. A one-way road is not tried against its direction, where a route along it could
            // not exist.
            if (shape.size() < 2 || along.back() < 130 || (reversed && town_->roads[road].oneWay))
                continue;
            ++tried;
            // The point s metres along the road in the driven direction, and its segment.
            const auto at = [&](double s, size_t* segment = nullptr) {
                // Stops at the first segment whose end is not before s. The bound i + 2 keeps
                // vertex i + 1 in range, so a distance past the end is placed on the line of the
                // last segment. With vertices at 0, 40 and 100 m, s = 48 gives segment 1 and t = 8
                // / 60.
                size_t i = 0;
                while (i + 2 < shape.size() && along[i + 1] < s)
                    ++i;
                if (segment)
                    *segment = i;
                const double t = (s - along[i]) / (along[i + 1] - along[i]);
                const GeoPoint &a = shape[i], &b = shape[i + 1];
                return GeoPoint{float(a.x + t * (b.x - a.x)), float(a.y + t * (b.y - a.y))};
            };
            const int32_t link = files_->roadIds[road];
            const auto matched = [&](double s, const Case& c) {
                size_t segment = 0;
                PositionInfo car;
                car.matchedPosition = at(s, &segment);
                car.gps.longitude = car.matchedPosition.x;
                car.gps.latitude = car.matchedPosition.y;
                // 0 means a valid position here; the default of -1 would make the record one
                // without a position.
                car.gps.positionValid = 0;
                car.gps.hdop = 1.0f;
                // The shape is already turned into the driven direction, so the first end is
                // behind the car and the second ahead, and the course computed from them points
                // the way the car drives. Swapping them would turn the car round.
                car.segmentFirst = c.cut == kAtStart ? at(s - 3) : shape[segment];
                car.segmentSecond = c.cut == kAtDestination ? at(s + c.gap) : shape[segment + 1];
                car.linkNumber = link;
                car.linkObject = link;
                car.onRoad = 1;
                car.matchedCourse = int16_t(GeoBearing(car.segmentFirst, car.segmentSecond));
                return car;
            };
            for (const Case& c : cases) {
                // The cases share one planner, so the option is written for each of them,
                // including the 0 that undoes a case before.
                RouteOptions options = *planner->GetRouteOptions();
                options.perLinkSpeedData = c.perLinkSpeed;
                planner->SetRouteOptions(options);
                // The earlier search starts 20 m farther back, at 5 m, and its near cut another 3
                // m back, at 2 m, which is still on the road.
                const double from = 25;
                const RoutePointListPtr destination = planner->ProjectPointOnLink(at(from + c.gap), link);
                // The search before, from farther back on the road, as the route being driven was.
                RouteResult before, r;
                // Gives the planner a last search to the same destination, so a case with reuse 1
                // has something to reuse.
                planner->CalculateFromPosition(before, matched(from - 20, c), destination, 0, nullptr, -1, kOnRequest,
                                               0);
                planner->CalculateFromPosition(r, matched(from, c), destination, c.reuse, nullptr, -1, c.kind, 0);
                const std::string what = "road " + std::to_string(road) + (reversed ? " against" : " along") + " gap " +
                                         std::to_string(int(c.gap)) + " cut " + std::to_string(c.cut) + " kind " +
                                         std::to_string(c.kind) + " reuse " + std::to_string(c.reuse);
                ASSERT_EQ(r.status, kRouteStatusUsable) << what;
                // The tolerance covers lengths in whole metres and points stored as float degrees.
                EXPECT_NEAR(r.length, c.gap, 3) << what;
                // A single item shows that the route stays on the road. A way round the block
                // would bring in other links.
                EXPECT_EQ(Walk(r), std::vector<uint32_t>{uint32_t(link)}) << what;
            }
        }
    }
    // If no road were long enough, the loops would pass without having tested anything.
    EXPECT_GT(tried, 0u);
}

// Both routes are first calculated alone to have something to compare with. The points are
// projected inside the threads too, so projection and search both run at the same time on one
// planner. Each thread writes its own result, which is read after the joins.
TEST_F(RoutePlannerOnTown, TwoThreadsCalculateAtOnce)
{
    ASSERT_TRUE(planner->Open(RdPath()));
    const size_t n = town_->roads.size();
    RouteResult alone1, alone2;
    planner->CalculateRoute(alone1, OnRoad(0), OnRoad(n - 1), nullptr);
    planner->CalculateRoute(alone2, OnRoad(n / 2), OnRoad(1), nullptr);
    RouteResult r1, r2;
    std::thread t1([&] { planner->CalculateRoute(r1, OnRoad(0), OnRoad(n - 1), nullptr); });
    std::thread t2([&] { planner->CalculateRoute(r2, OnRoad(n / 2), OnRoad(1), nullptr); });
    t1.join();
    t2.join();
    EXPECT_EQ(r1.status, alone1.status);
    EXPECT_EQ(r2.status, alone2.status);
    EXPECT_EQ(Walk(r1), Walk(alone1));
    EXPECT_EQ(Walk(r2), Walk(alone2));
}

} // namespace

namespace {

// Hands out the given link numbers in order. Current does not check the range, so it may be called
// only while IsValid is true; an empty list is invalid from the start.
class Links final : public ILinkNumberIterator {
public:
    explicit Links(std::vector<int32_t> ids) : ids_(std::move(ids)) {}
    bool IsValid() override { return at_ < ids_.size(); }
    int32_t Current() override { return ids_[at_]; }
    void Next() override { ++at_; }

private:
    std::vector<int32_t> ids_;
    size_t at_ = 0;
};

// Reports cancellation from the first time it is asked, so the search stops at its first check.
class Cancelling final : public RouteProgressListener {
public:
    bool IsCancelled() override { return true; }
    void OnProgress(int32_t) override {}
};

// The nearest link stands in the middle of the sequence, so taking simply the first or the last
// destination would fail. Each destination is first routed alone, which shows that the middle one
// is strictly the shortest.
TEST_F(RoutePlannerOnTown, SeveralDestinationsTakeTheNearestByRoute)
{
    ASSERT_TRUE(planner->Open(RdPath()));
    const size_t n = town_->roads.size();
    const int32_t far1 = files_->roadIds[n - 1], near = files_->roadIds[1], far2 = files_->roadIds[n - 2];
    const auto start = [&] { return planner->ProjectLink(files_->roadIds[0]); };
    // Each alone, to know which is nearest.
    std::vector<int32_t> lengths;
    for (int32_t id : {far1, near, far2}) {
        RouteResult r;
        planner->CalculateRoute(r, start(), planner->ProjectLink(id), nullptr);
        ASSERT_EQ(r.status, kRouteStatusUsable);
        lengths.push_back(r.length);
    }
    ASSERT_LT(lengths[1], lengths[0]);
    ASSERT_LT(lengths[1], lengths[2]);
    RouteResult r;
    planner->CalculateRoute(
        r, start(), planner->ProjectLinkSequence(LinkNumberIteratorPtr(new Links({far1, near, far2}))), nullptr);
    ASSERT_EQ(r.status, kRouteStatusUsable);
    std::vector<uint32_t> ids = Walk(r);
    ASSERT_FALSE(ids.empty());
    // The destination link may be the last item or the one before it.
    EXPECT_EQ(ids.back() == uint32_t(near) || ids[ids.size() - 2] == uint32_t(near), true);
    EXPECT_EQ(r.length, lengths[1]);
}

// This is the table's row for search code 0: status 0 with error 5, raised under component 13 like
// other search failures, but with severity 0.
TEST_F(RoutePlannerOnTown, ACancelledSearchIsStatusZeroAndAMildError)
{
    ASSERT_TRUE(planner->Open(RdPath()));
    Cancelling cancel;
    RouteResult r;
    planner->CalculateRoute(r, OnRoad(0), OnRoad(town_->roads.size() - 1), &cancel);
    EXPECT_EQ(r.status, 0);
    ASSERT_TRUE(GetLastComponentError());
    EXPECT_EQ(GetLastComponentError()->GetComponent(), 13);
    EXPECT_EQ(GetLastComponentError()->GetCode(), 5);
    EXPECT_EQ(GetLastComponentError()->GetSeverity(), 0);
}

} // namespace

namespace {

// The direction code takes the top two bits and the link number the lower 30, so link 5 with code
// 2 becomes 0x80000005. The three level words stay at -1 unless a test sets them.
AvoidedLink Avoided(uint32_t link, uint32_t direction)
{
    return AvoidedLink{link | direction << 30, {-1, -1, -1}};
}

class AvoidanceOnTown : public RoutePlannerOnTown {
protected:
    // Opens the routing data for each test, because avoidances are refused while the planner is
    // closed.
    void SetUp() override
    {
        RoutePlannerOnTown::SetUp();
        ASSERT_TRUE(planner->Open(RdPath()));
    }
    // The same trip each time, so two calls differ only by the avoidances in force. An empty list
    // means that no usable route was found.
    std::vector<uint32_t> Route()
    {
        RouteResult r;
        planner->CalculateRoute(r, OnRoad(0), OnRoad(town_->roads.size() - 1), nullptr);
        return r.status == kRouteStatusUsable ? Walk(r) : std::vector<uint32_t>{};
    }
    uint32_t Road(size_t i) const { return files_->roadIds[i]; }
};

// The byte holds half the weight in its low seven bits and the flag in the top bit: 50 flagged
// gives 25 + 0x80 = 0x99. Halves above 127 wrap, so 300 gives 150 - 128 = 22, and a weight of 1
// halves to 0.
TEST_F(AvoidanceOnTown, WeightBecomesTheAvoidanceByte)
{
    struct Case {
        bool flagged;
        uint32_t weight;
        int32_t byte;
    } cases[] = {{false, 2, 0x01}, {true, 50, 0x99}, {false, 300, 22}, {false, 1, 0}, {true, 0, 0x80}};
    for (const Case& c : cases) {
        const std::vector<AvoidedLink> links{Avoided(Road(1), 1)};
        ASSERT_TRUE(c.flagged ? planner->AvoidLinksFlagged(links, c.weight) : planner->AvoidLinks(links, c.weight));
        EXPECT_EQ(planner->GetAvoidanceByte(links), c.byte) << c.weight;
    }
    // Every request for the same links and directions changed the one record.
    EXPECT_EQ(planner->GetAvoidanceCount(), 1u);
}

// A record is found again only by the same links with the same codes in the same order. A repeat
// then changes its weight in place, which is why the byte goes to 10 / 2 = 5 while the count stays
// 1.
TEST_F(AvoidanceOnTown, RecordsMatchByKindPointsAndOrder)
{
    const uint32_t a = Road(1), b = Road(2);
    ASSERT_TRUE(planner->AvoidLinks({Avoided(a, 2)}, 40));
    ASSERT_TRUE(planner->AvoidLinks({Avoided(a, 2)}, 10));
    EXPECT_EQ(planner->GetAvoidanceCount(), 1u);
    EXPECT_EQ(planner->GetAvoidanceByte({Avoided(a, 2)}), 5);
    // Code 1 takes the same first vertex but another kind; code 3 the last vertex.
    ASSERT_TRUE(planner->AvoidLinks({Avoided(a, 1)}, 10));
    ASSERT_TRUE(planner->AvoidLinks({Avoided(a, 3)}, 10));
    EXPECT_EQ(planner->GetAvoidanceCount(), 3u);
    ASSERT_TRUE(planner->AvoidLinks({Avoided(a, 1), Avoided(b, 1)}, 10));
    EXPECT_EQ(planner->GetAvoidanceCount(), 4u);

    // The pair is stored as a then b, so the reversed pair does not match, nor does a link never
    // avoided alone. A restore that finds nothing leaves the count as it was.
    EXPECT_FALSE(planner->RestoreLinks({Avoided(b, 1), Avoided(a, 1)}));
    EXPECT_FALSE(planner->RestoreLinks({Avoided(b, 2)}));
    EXPECT_EQ(planner->GetAvoidanceCount(), 4u);
    EXPECT_TRUE(planner->RestoreLinks({Avoided(a, 1), Avoided(b, 1)}));
    EXPECT_TRUE(planner->RestoreLinks({Avoided(a, 3)}));
    // Codes 2 and 1 of the first road are left after the pair and code 3 are gone.
    EXPECT_EQ(planner->GetAvoidanceCount(), 2u);
    EXPECT_FALSE(planner->RestoreLinks({Avoided(a, 3)}));

    // Links without a map object are left out; none left answers false.
    EXPECT_FALSE(planner->AvoidLinks({Avoided(0x0FFFFFF0u, 2)}, 10));
    EXPECT_FALSE(planner->AvoidLinks({}, 10));
    planner->Close();
    EXPECT_FALSE(planner->AvoidLinks({Avoided(b, 2)}, 10));
    // The record for this link still exists, so the false comes from the closed planner.
    EXPECT_FALSE(planner->RestoreLinks({Avoided(a, 2)}));
}

TEST_F(AvoidanceOnTown, AClosedLinkIsDrivenRoundUntilRestored)
{
    const std::vector<uint32_t> before = Route();
    // With three items or more, the middle one is neither the first nor the last, so closing it
    // leaves both ends of the trip usable.
    ASSERT_GE(before.size(), 3u);
    const uint32_t middle = before[before.size() / 2];
    const std::vector<AvoidedLink> links{Avoided(middle, 2)};
    // Weight 0 closes the link instead of making it dearer, so it must not occur in the new route
    // at all.
    ASSERT_TRUE(planner->AvoidLinks(links, 0));
    std::vector<uint32_t> round = Route();
    ASSERT_FALSE(round.empty());
    EXPECT_EQ(std::count(round.begin(), round.end(), middle), 0);

    // A network opened again still carries the avoidance (it used to be lost on a reopen).
    planner->Close();
    ASSERT_TRUE(planner->Open(RdPath()));
    round = Route();
    ASSERT_FALSE(round.empty());
    EXPECT_EQ(std::count(round.begin(), round.end(), middle), 0);

    EXPECT_TRUE(planner->RestoreLinks(links));
    // Restoring must leave no trace, so the route has to equal the first one item by item.
    EXPECT_EQ(Route(), before);
}

TEST_F(AvoidanceOnTown, ARefusedAvoidanceIsNotKept)
{
    // A level word naming no node: the routing data refuses the record. A repeat answers
    // false again (it used to answer true with nothing applied).
    AvoidedLink bad = Avoided(Road(1), 2);
    // Only the first level word is changed; link and direction are ones that would be accepted
    // otherwise.
    bad.levels[0] = int32_t(0x7FF00000);
    ASSERT_FALSE(planner->AvoidLinks({bad}, 10));
    EXPECT_FALSE(planner->AvoidLinks({bad}, 10));
    EXPECT_EQ(planner->GetAvoidanceCount(), 0u);
}

} // namespace

namespace {

// A via point standing for the circle of the given radius round it.
class AreaPoint final : public IRoutePointList {
public:
    AreaPoint(RoutePointListPtr inner, int32_t radius) : inner_(std::move(inner)), radius_(radius) {}
    int32_t GetKind() const override { return inner_->GetKind(); }
    int32_t GetLink() const override { return inner_->GetLink(); }
    GeoPoint GetPosition() const override { return inner_->GetPosition(); }
    int32_t GetExtra() const override { return radius_; }
    int32_t GetSideForElement(int32_t i, const RouteResult& r) const override
    {
        return inner_->GetSideForElement(i, r);
    }
    int32_t GetSideAt(int32_t i, const std::vector<GeoPoint>& s) const override { return inner_->GetSideAt(i, s); }
    int32_t GetFirstSideForElement(const RouteResult& r) const override { return inner_->GetFirstSideForElement(r); }
    int32_t GetFirstSide(const std::vector<GeoPoint>& s) const override { return inner_->GetFirstSide(s); }
    int32_t GetLastSideForElement(const RouteResult& r) const override { return inner_->GetLastSideForElement(r); }
    int32_t GetLastSide(const std::vector<GeoPoint>& s) const override { return inner_->GetLastSide(s); }
    const RoutePoint* Begin() const override { return inner_->Begin(); }
    const RoutePoint* End() const override { return inner_->End(); }
    int32_t GetCount() const override { return inner_->GetCount(); }

private:
    RoutePointListPtr inner_;
    int32_t radius_;
};

// Keeps each percentage in the order reported and never cancels, so a test can compare the whole
// series.
class Recording final : public RouteProgressListener {
public:
    bool IsCancelled() override { return false; }
    void OnProgress(int32_t percent) override { seen.push_back(percent); }
    std::vector<int32_t> seen;
};

// The join is an end that both shapes have in common. The first four cases cover the pairings of
// first and last points, since either shape may run either way. Shapes without a common end, or an
// empty one, give -1, -1.
TEST(ViaRouteJoin, JoinPointOfTwoShapes)
{
    const GeoPoint p{1, 1}, q{2, 2}, r{3, 3}, s{4, 4};
    struct Case {
        std::vector<GeoPoint> a, b;
        GeoPoint join;
    } cases[] = {
        {{p, q}, {p, r}, p},        {{p, q}, {r, p}, p},    {{p, q}, {q, r}, q},    {{p, q}, {r, q}, q},
        {{p, q}, {r, s}, {-1, -1}}, {{}, {r, s}, {-1, -1}}, {{p, q}, {}, {-1, -1}},
    };
    for (const Case& c : cases) {
        const GeoPoint j = RoutePlanner::FindJoinPoint(c.a, c.b);
        EXPECT_EQ(j.x, c.join.x);
        EXPECT_EQ(j.y, c.join.y);
    }
}

class ViaOnTown : public AvoidanceOnTown {
protected:
    // Unlike OnRoad this picks the vertex, so a test can place two different points on one link.
    // The vertex must exist on that road.
    RoutePointListPtr At(size_t road, size_t vertex) const
    {
        const auto& p = town_->roads[road].points;
        return planner->ProjectPointOnLink(MicroDegreesToDegrees(p[vertex]), files_->roadIds[road]);
    }
    size_t Last() const { return town_->roads.size() - 1; }
};

// A via point on the link of the start or of the last point adds nothing and is dropped, leaving
// the two ends. One on a link of its own stays.
TEST_F(ViaOnTown, PointsOnOneLinkAreMerged)
{
    RoutePointListPtr p1 = OnRoad(0), p3 = OnRoad(Last());
    RoutePointListPtr onFirst = At(0, 0), onLast = At(Last(), 0);
    struct Case {
        std::vector<RoutePointListPtr> in, out;
    } cases[] = {
        {{p1, onLast, p3}, {p1, p3}},
        {{p1, onFirst, p3}, {p1, p3}},
        {{p1, OnRoad(2), p3}, {p1, OnRoad(2), p3}},
        // The last point replaces its predecessor only when one would be left before it.
        {{p1, onFirst}, {p1, onFirst}},
    };
    // Merging edits the list in place, so the case is taken by reference and its input is compared
    // afterwards.
    for (Case& c : cases) {
        RoutePlanner::MergeSameLinkPoints(c.in);
        ASSERT_EQ(c.in.size(), c.out.size());
        // Points are compared by link, because the second road is projected once for each list and
        // gives two separate objects.
        for (size_t i = 0; i < c.in.size(); ++i)
            EXPECT_EQ(c.in[i]->GetLink(), c.out[i]->GetLink());
    }
    // Reduced to two points, the route is the plain one.
    RouteResult via, plain;
    int32_t reached = -1;
    planner->CalculateViaRoute(via, {p1, onLast, p3}, reached, nullptr, 0);
    planner->CalculateRoute(plain, p1, p3, nullptr);
    ASSERT_EQ(via.status, kRouteStatusUsable);
    EXPECT_EQ(Walk(via), Walk(plain));
    EXPECT_EQ(via.length, plain.length);
}

TEST_F(ViaOnTown, RoutePassesTheViaPointsAndReportsProgress)
{
    const std::vector<RoutePointListPtr> points{OnRoad(0), OnRoad(3), OnRoad(Last() / 2), OnRoad(Last())};
    RouteResult r;
    int32_t reached = -1;
    Recording progress;
    planner->CalculateViaRoute(r, points, reached, &progress, 0);
    ASSERT_EQ(r.status, kRouteStatusUsable);
    // Three legs report twice each in steps of 100 / 6 = 16, and the last report is 100 instead of
    // 96.
    EXPECT_EQ(progress.seen, (std::vector<int32_t>{16, 32, 48, 64, 80, 100}));
    // The index of the last leg completed, counted from 0.
    EXPECT_EQ(reached, 2);
    const std::vector<uint32_t> ids = Walk(r);
    EXPECT_EQ(ids.front(), files_->roadIds[0]);
    EXPECT_EQ(ids.back(), files_->roadIds[Last()]);
    // The legs' times; the lengths less what a turn back on a via link drops.
    int32_t legs = 0, times = 0;
    // Each leg is calculated alone on the same points. Times must add up exactly, while lengths
    // may not, because joining drops a stretch driven out and back.
    for (size_t k = 0; k + 1 < points.size(); ++k) {
        RouteResult leg;
        planner->CalculateRoute(leg, points[k], points[k + 1], nullptr);
        legs += leg.length;
        times += leg.time;
    }
    EXPECT_EQ(r.time, times);
    // A via point in the middle of a road is left the way it was reached at least once here.
    EXPECT_LT(r.length, legs);
    EXPECT_GT(r.length, 0);
    EXPECT_EQ(r.start, points.front());
}

// The leg from the second point to the empty one fails, so the result carries that leg's
// destination and status 3, not the trip's last point. Only leg 0 was done, hence reached is 0.
// With a single point there is no leg at all, which gives status 1.
TEST_F(ViaOnTown, AFailingLegEndsWithItsEndsAndTheReachedIndex)
{
    RoutePointListPtr nowhere = Nowhere();
    RouteResult r;
    int32_t reached = -1;
    planner->CalculateViaRoute(r, {OnRoad(0), OnRoad(3), nowhere, OnRoad(Last())}, reached, nullptr, 0);
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.destination, nowhere);
    EXPECT_EQ(reached, 0);
    planner->CalculateViaRoute(r, {OnRoad(0)}, reached, nullptr, 0);
    EXPECT_EQ(r.status, 1);
}

TEST_F(ViaOnTown, AnAreaViaPointIsReplacedByWhereTheRouteCrossesItsCircle)
{
    const RoutePointListPtr middle = OnRoad(Last() / 2);
    // The exact route through the centre is calculated first and serves as the measure for the one
    // through the area.
    const std::vector<RoutePointListPtr> points{OnRoad(0), middle, OnRoad(Last())};
    RouteResult exact, area;
    int32_t reached = -1;
    planner->CalculateViaRoute(exact, points, reached, nullptr, 0);
    ASSERT_EQ(exact.status, kRouteStatusUsable);
    planner->CalculateViaRoute(area, {points[0], RoutePointListPtr(new AreaPoint(middle, 200)), points[2]}, reached,
                               nullptr, 0);
    ASSERT_EQ(area.status, kRouteStatusUsable);
    // The second pass routes through the entry and exit of the circle: every item start it
    // passes lies on a route item, and the route comes within 200 m of the centre.
    const GeoPoint centre = middle->GetPosition();
    // One item starting inside the circle is enough, since the route only has to cross the area
    // and not meet its centre.
    bool near = false;
    RouteItemSequencePtr s = area.GetObject();
    for (; s && s->IsValid(); s->Next())
        near = near || FlatDistance(centre, s->Current().x, s->Current().y) < 200.0;
    EXPECT_TRUE(near);
    // Allows the diameter of the circle, 2 * 200 m, over the exact route, because entry and exit
    // may lie off its way.
    EXPECT_LE(area.length, exact.length + 400);
}

} // namespace
