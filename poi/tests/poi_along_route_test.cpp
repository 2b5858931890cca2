// The search for POIs along a route over the generated town's roads.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/geo.h"
#include "base/tests/wait_until.h"
#include "poi/poi_along_route.h"
#include "poi/poi_along_route_search.h"
#include "poi/tests/town_context.h"
#include "poi/poi_lists.h"
#include "tools/mapgen/road_network.h"
#include "tools/mapgen/street_pois.h"

namespace {

// A route over given items; a hook runs when the cursor leaves an item.
class ItemRoute : public IRouteItemSequence {
public:
    explicit ItemRoute(std::vector<RouteItem> items) : items_(std::move(items)) {}
    bool Next() override
    {
        // The hook gets the index before the step, so the first call passes 0. It also runs when
        // the cursor already stands past the end, with the item count as the index.
        if (onNext)
            onNext(index_);
        if (index_ < items_.size())
            ++index_;
        return IsValid();
    }
    const RouteItem& Current() override { return IsValid() ? items_[index_] : empty_; }
    bool IsValid() override { return index_ < items_.size(); }
    void GetJunctionLinks(std::vector<JunctionLink>&, std::vector<JunctionLink>&) override {}
    bool GetShape(const LinkPoint&, std::vector<GeoPoint>&) override { return false; }
    // The new cursor begins at index 0 and takes over the hook, so a test that sets onNext on this
    // object also reaches the cursors made from it. Clone copies the whole object instead,
    // position and hook included.
    RouteItemSequencePtr CreateFromStart() override
    {
        six::RefCntPtr<ItemRoute> route(new ItemRoute(items_));
        route->onNext = onNext;
        return RouteItemSequencePtr(route);
    }
    RouteItemSequencePtr Clone() override { return RouteItemSequencePtr(new ItemRoute(*this)); }
    bool Prev() override
    {
        if (index_ == 0)
            return false;
        --index_;
        return true;
    }
    int32_t GetCount() override { return static_cast<int32_t>(items_.size()); }
    const RouteItem& PeekNext() override { return index_ + 1 < items_.size() ? items_[index_ + 1] : empty_; }

    std::function<void(size_t)> onNext;

private:
    std::vector<RouteItem> items_;
    size_t index_ = 0;
    RouteItem empty_;
};

// Every road of the town except the ring, in network order, as one route.
std::vector<RouteItem> TownRouteItems(const mapgen::RoadNetwork& town, const mapgen::MapFiles& files)
{
    std::vector<RouteItem> items;
    // roadIds runs parallel to roads, so both are read with r. Once the ring is skipped, a road's
    // place in the result no longer equals r.
    for (size_t r = 0; r < town.roads.size(); ++r) {
        const mapgen::Road& road = town.roads[r];
        if (road.type == mapgen::kTypeRing)
            continue;
        RouteItem item;
        item.linkId = static_cast<uint32_t>(files.roadIds[r]);
        double length = 0;
        for (const IntPoint& p : road.points) {
            const GeoPoint g{static_cast<float>(p.x / 1e6), static_cast<float>(p.y / 1e6)};
            if (!item.geometry.empty())
                length += GeoDistance(item.geometry.back().x, item.geometry.back().y, g.x, g.y);
            item.geometry.push_back(g);
        }
        item.length = static_cast<uint32_t>(length);
        item.x = item.geometry.front().x;
        item.y = item.geometry.front().y;
        items.push_back(item);
    }
    return items;
}

class PoiAlongRouteTest : public TownTest {
protected:
    std::vector<RouteItem> TownRoute() const { return TownRouteItems(town_, files_); }
    static ResultItemPtr Category(int32_t type)
    {
        six::RefCntPtr<ResultItemKind13> category(new ResultItemKind13(kResultPoiCategory));
        MapObjectKey key;
        key.types = {type};
        key.SetIds(-1, type, 0);
        key.SetName(L"Category " + std::to_wstring(type));
        category->SetObjectKey(key);
        return MakeResultItemPtr(category);
    }
    std::vector<ResultItemPtr> All(POIAlongRouteWorker& worker, const RouteItemSequencePtr& route)
    {
        // Start already stands on the first find, so Current is read before the first Next; a
        // plain while loop over Next would lose that find. A failed Start leaves the result empty.
        std::vector<ResultItemPtr> found;
        if (worker.Start(context_, route, 0))
            do
                found.push_back(worker.Current());
            while (worker.Next());
        return found;
    }
};

TEST_F(PoiAlongRouteTest, EveryPoiOnTheRouteOnceUnderItsCategoryInRouteOrder)
{
    // Five results per category have to cover the town's POIs of that kind: with a sixth fuel
    // station the names found would fall short of the names expected.
    POIAlongRouteWorker worker(
        400, 300, {Category(mapgen::kTypeFuel), Category(mapgen::kTypeRestaurant), Category(mapgen::kTypeParking)}, 5);
    const std::vector<ResultItemPtr> found = All(worker, RouteItemSequencePtr(new ItemRoute(TownRoute())));
    // A multiset keeps duplicates, so a POI reported twice makes the comparison below fail; a set
    // would hide it.
    std::multiset<std::wstring> names;
    for (const ResultItemPtr& item : found) {
        ASSERT_EQ(item->GetType(), kResultPoi);
        names.insert(item->GetName());
        const auto* poi = dynamic_cast<ResultItemKind15*>(item.Get());
        const auto* category = dynamic_cast<ResultItemKind13*>(item->GetNext().Get());
        ASSERT_TRUE(poi && category);
        EXPECT_TRUE(category->GetObjectKey().Contains(poi->GetPoiType()));
        int32_t along = -1;
        EXPECT_TRUE(item->GetPayload()->GetNumber(kValuePoiValue, along));
        EXPECT_GE(along, 0);
    }
    std::multiset<std::wstring> expected;
    for (const mapgen::Poi& poi : town_.pois)
        expected.insert(std::wstring(poi.name.begin(), poi.name.end()));
    EXPECT_EQ(names, expected);
    EXPECT_FALSE(worker.IsValid());
    EXPECT_FALSE(worker.Current());
}

TEST_F(PoiAlongRouteTest, QuotasEndTheSearchAndNoCategoriesSearchNothing)
{
    ASSERT_GE(town_.pois.size(), 3u);
    // Holds each kind that occurs once, so kinds.size() is also the number of categories. With a
    // quota of one each, the search must then give exactly that many finds: three kinds, three
    // results.
    std::set<int16_t> kinds;
    for (const mapgen::Poi& poi : town_.pois)
        kinds.insert(poi.type);
    std::vector<ResultItemPtr> categories;
    for (int16_t kind : kinds)
        categories.push_back(Category(kind));
    POIAlongRouteWorker one(400, 300, categories, 1);
    EXPECT_EQ(All(one, RouteItemSequencePtr(new ItemRoute(TownRoute()))).size(), kinds.size());
    POIAlongRouteWorker none(400, 300, {}, 2);
    EXPECT_TRUE(All(none, RouteItemSequencePtr(new ItemRoute(TownRoute()))).empty());
    // No retrieval engine: nothing.
    POIAlongRouteWorker closed(400, 300, categories, 2);
    six::RefCntPtr<FakeComponentContext> bare(new FakeComponentContext(true));
    EXPECT_FALSE(
        closed.Start(six::IntfPtr<IComponentContext>(bare), RouteItemSequencePtr(new ItemRoute(TownRoute())), 0));
}

TEST_F(PoiAlongRouteTest, CategoryRecordsCountTheirQuota)
{
    POIAlongRouteCategory fuel(context_, Category(mapgen::kTypeFuel), 1);
    std::set<int32_t> types;
    EXPECT_TRUE(fuel.CollectTypeIds(types));
    EXPECT_EQ(types, (std::set<int32_t>{mapgen::kTypeFuel}));
    EXPECT_EQ(fuel.GetKeyIds(mapgen::kTypeParking).id, 0);
    EXPECT_EQ(fuel.GetKeyIds(mapgen::kTypeFuel).id, mapgen::kTypeFuel);
    MapObjectPtr object;
    raw_->dataset->GetObject(object, files_.poiIds[0]);
    ASSERT_TRUE(object);
    // The type is read from the stored object, so the test holds whichever kind the town's first
    // POI is. The next record takes a different type: parking when the object is a fuel station,
    // otherwise fuel.
    const int32_t type = object->GetTypeCode();
    POIAlongRouteCategory other(context_,
                                Category(type == mapgen::kTypeFuel ? mapgen::kTypeParking : mapgen::kTypeFuel), 1);
    EXPECT_FALSE(other.MakeResult(object, type)); // not its type: no quota spent
    EXPECT_FALSE(other.IsExhausted());
    POIAlongRouteCategory own(context_, Category(type), 1);
    EXPECT_TRUE(own.MakeResult(object, type));
    // The one result allowed has been made. From here the record refuses even a matching object
    // and reports that it has no type ids left to collect.
    EXPECT_TRUE(own.IsExhausted());
    EXPECT_FALSE(own.MakeResult(object, type));
    EXPECT_FALSE(own.CollectTypeIds(types));
    // A range: both ends collected, the upper one not matched.
    six::RefCntPtr<ResultItemKind13> ranged(new ResultItemKind13(kResultPoiCategory));
    MapObjectKey key;
    // No types are listed, so the range alone decides what belongs to this category. A sort key of
    // -1 is how GetKeyIds shows below that 12 matched nothing.
    key.rangeLow = 10;
    key.rangeHigh = 12;
    ranged->SetObjectKey(key);
    POIAlongRouteCategory range(context_, MakeResultItemPtr(ranged), 3);
    types.clear();
    EXPECT_TRUE(range.CollectTypeIds(types));
    EXPECT_EQ(types, (std::set<int32_t>{10, 11, 12}));
    EXPECT_EQ(range.GetKeyIds(12).sortKey, -1);
    // Not a category element; a closed context exhausts the record.
    POIAlongRouteCategory city(context_, CreateResultItem(kResultCity, 0), 2);
    EXPECT_FALSE(city.CollectTypeIds(types));
    six::RefCntPtr<FakeComponentContext> closed(new FakeComponentContext(false));
    POIAlongRouteCategory shut(six::IntfPtr<IComponentContext>(closed), Category(type), 2);
    EXPECT_FALSE(shut.MakeResult(object, type));
    EXPECT_TRUE(shut.IsExhausted());
}

// An abort from another thread while the route is read: the step's finds are dropped, the
// search ends, and the abort returns as soon as the step has let go of the route.
TEST_F(PoiAlongRouteTest, AnAbortDuringAStepEndsTheSearch)
{
    POIAlongRouteWorker worker(
        400, 300, {Category(mapgen::kTypeFuel), Category(mapgen::kTypeRestaurant), Category(mapgen::kTypeParking)}, 5);
    six::RefCntPtr<ItemRoute> route(new ItemRoute(TownRoute()));
    std::thread aborter;
    std::atomic<bool> aborted{false};
    route->onNext = [&](size_t index) {
        // Acts on leaving the second item. The joinable test matters if that item is passed again:
        // assigning to a std::thread that is still joinable ends the program.
        if (index != 1 || aborter.joinable())
            return;
        // Abort waits for the running step, so it needs its own thread; called from this hook it
        // would hold up the very step it waits for. The wait below keeps the step inside the route
        // until the abort count has risen, since otherwise Start might finish before the new
        // thread has begun.
        aborter = std::thread([&] {
            worker.Abort();
            aborted = true;
        });
        // The abort is raised while this step still reads the route; it then waits for the step.
        WaitUntil([&] { return worker.AbortCount() != 0; });
    };
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_FALSE(worker.Start(context_, RouteItemSequencePtr(route), 0));
    EXPECT_FALSE(worker.IsValid());
    EXPECT_FALSE(worker.Next());
    // Joining a thread that was never started throws, so the test stops here if the hook did not
    // reach item 1. The join must come before worker and aborted, which the thread refers to, go
    // out of scope.
    ASSERT_TRUE(aborter.joinable());
    aborter.join();
    EXPECT_TRUE(aborted);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(4));
    // A new start searches again.
    route->onNext = nullptr;
    // The old cursor stopped in mid route, so this search takes one from the start.
    // CreateFromStart copies the hook, which is why it is cleared first: after join() the joinable
    // test would let it start a second abort.
    EXPECT_TRUE(worker.Start(context_, route->CreateFromStart(), 0));
}

class FixedRoute : public IPoiRouteSource {
public:
    // Hands out the one stored cursor on each call, not a copy, so a caller that needs the start
    // of the route must see to that itself. Without a route both outputs stay untouched; an
    // unusable status still comes with true.
    bool GetRoute(uint32_t& outStatus, RouteItemSequencePtr& cursor) override
    {
        if (!route)
            return false;
        outStatus = status;
        cursor = route;
        return true;
    }
    RouteItemSequencePtr route;
    uint32_t status = kRouteUsable;
};

class Vehicle : public IVehicleOnRoad {
public:
    void GetCurrentPosition(GeoPoint& outPosition, bool& outMatched, uint32_t& outLink) override
    {
        outPosition = position;
        outMatched = matched;
        outLink = link;
    }
    GeoPoint position;
    bool matched = false;
    uint32_t link = 0;
};

TEST(PolylineRest, MeasuresFromTheFootOnTheNearestSegment)
{
    const std::vector<GeoPoint> line = {{8.0f, 50.0f}, {8.001f, 50.0f}, {8.002f, 50.0f}};
    const double segment = GeoDistance(8.0, 50.0, 8.001, 50.0);
    EXPECT_EQ(NearestPolylineSegment({8.0f, 50.0f}, line), 0);
    EXPECT_NEAR(RemainingPolylineLength({8.0f, 50.0f}, line), 2 * segment, 0.5); // from segment 1
    // Segments are numbered by their end point: 8.0015 lies halfway between points 1 and 2 and
    // gives 2. A position on the very first point gives 0, yet its rest is the full line of two
    // segments.
    EXPECT_EQ(NearestPolylineSegment({8.0015f, 50.0001f}, line), 2);
    // Half of the last segment is left beyond the foot. The 0.0001 degree sideways is no part of
    // it, and the tolerance takes up float rounding.
    EXPECT_NEAR(RemainingPolylineLength({8.0015f, 50.0001f}, line), segment / 2, 0.5);
    EXPECT_EQ(NearestPolylineSegment({8.0f, 50.0f}, {{1.0f, 1.0f}}), 0);
    EXPECT_EQ(RemainingPolylineLength({8.0f, 50.0f}, {}), 0.0);
}

class PoiAlongRouteSearchTest : public PoiAlongRouteTest {
protected:
    void SetUp() override
    {
        PoiAlongRouteTest::SetUp();
        ListenerList::Create(recalculation_);
        items_ = TownRoute();
        route_ = std::make_shared<FixedRoute>();
        route_->route = RouteItemSequencePtr(new ItemRoute(items_));
        vehicle_ = std::make_shared<Vehicle>();
    }
    void TearDown() override
    {
        // The search goes first, because it is connected to the listener list that the next line
        // deletes; the town goes last.
        list_.Reset();
        ListenerList::Delete(recalculation_);
        PoiAlongRouteTest::TearDown();
    }
    six::RefCntPtr<POIAlongRouteSearchImpl> MakeList()
    {
        list_ = CreatePOIAlongRouteSearch(
            route_, vehicle_, &recalculation_, 400, 300,
            {Category(mapgen::kTypeFuel), Category(mapgen::kTypeRestaurant), Category(mapgen::kTypeParking)}, 5);
        list_->SetContext(context_);
        return list_;
    }
    std::vector<ResultItemPtr> Run(POIAlongRouteSearchImpl& list)
    {
        std::vector<ResultItemPtr> found;
        ResultItemPtr item;
        for (list.GetFirst(item); item; list.GetNext(item))
            found.push_back(item);
        return found;
    }

    ListenerSlot recalculation_;
    std::vector<RouteItem> items_;
    std::shared_ptr<FixedRoute> route_;
    std::shared_ptr<Vehicle> vehicle_;
    six::RefCntPtr<POIAlongRouteSearchImpl> list_;
};

TEST_F(PoiAlongRouteSearchTest, FromTheRouteStartOrAfterTheVehiclesLink)
{
    six::RefCntPtr<POIAlongRouteSearchImpl> list = MakeList();
    EXPECT_TRUE(list->CanSearch());
    // Not matched to a link: from the start of the route.
    EXPECT_EQ(Run(*list).size(), town_.pois.size());
    EXPECT_EQ(recalculation_.list->ConnectorCount(), 1u);
    EXPECT_EQ(Run(*list).size(), town_.pois.size());
    EXPECT_EQ(recalculation_.list->ConnectorCount(), 1u); // registered once

    // On the last link: nothing of the route is left ahead.
    vehicle_->matched = true;
    vehicle_->link = items_.back().linkId;
    vehicle_->position = items_.back().geometry.front();
    // Empty although the vehicle stands at the beginning of that link: the search takes up the
    // route after the vehicle's link, so POIs along the link itself are not offered.
    EXPECT_TRUE(Run(*list).empty());
    // On a link the route does not use: nothing.
    vehicle_->link = 0xFFFFFFF0u;
    EXPECT_TRUE(Run(*list).empty());
    // On a link in the middle: only what lies after it, counted from the vehicle.
    const RouteItem& middle = items_[items_.size() / 2];
    vehicle_->link = middle.linkId;
    // Standing on the link's first point leaves its whole length ahead, so each find lies at least
    // that far on. A length of 120 accepts values from 119, which allows for fractions cut off.
    vehicle_->position = middle.geometry.front();
    for (const ResultItemPtr& item : Run(*list)) {
        int32_t along = -1;
        ASSERT_TRUE(item->GetPayload()->GetNumber(kValuePoiValue, along));
        EXPECT_GE(along, static_cast<int32_t>(middle.length) - 1);
    }

    // No usable route.
    route_->status = 0;
    EXPECT_FALSE(list->CanSearch());
    EXPECT_TRUE(Run(*list).empty());
    route_->route.Reset();
    EXPECT_FALSE(list->CanSearch());
}

// A recalculation announced while GetFirst walks the route to the vehicle: the walk ends, the
// announcement returns only after it, and the list answers nothing.
TEST_F(PoiAlongRouteSearchTest, ARecalculationDuringTheWalkEndsIt)
{
    six::RefCntPtr<POIAlongRouteSearchImpl> list = MakeList();
    ResultItemPtr item;
    list->GetFirst(item); // registers
    ASSERT_TRUE(item);
    vehicle_->matched = true;
    // The walk to the next-to-last link passes item 2, where the hook strikes; the route needs
    // five items or more for that to happen before the link is reached.
    vehicle_->link = items_[items_.size() - 2].linkId;
    vehicle_->position = items_[items_.size() - 2].geometry.front();
    // Told of the announcement just before the list, whose GetFirst connects it again last.
    struct Herald : ListenerTarget {
        ~Herald() { DisconnectAll(); }
        void OnAnnounced(uint32_t) { announced = true; }
        std::atomic<bool> announced{false};
    } herald;
    // The first GetFirst put the list ahead of this connection. The GetFirst under test connects
    // it anew, which moves it behind herald, so a set flag means that the list is the next to be
    // told.
    ConnectListener(recalculation_, &herald, &Herald::OnAnnounced);
    std::thread announcer;
    auto* route = static_cast<ItemRoute*>(route_->route.Get());
    route->onNext = [&](size_t index) {
        if (index != 2 || announcer.joinable())
            return;
        // Notifying blocks until the list's walk has ended, so it cannot run on the thread that
        // walks.
        announcer = std::thread([&] { NotifyListeners(recalculation_, uint32_t(0)); });
        // The announcement has reached the list's turn, however late its thread started.
        WaitUntil([&] { return herald.announced.load(); });
        // The flag shows only that herald was told; the pause gives the announcement time to enter
        // the list's own handler before the walk goes on.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    };
    list->GetFirst(item);
    EXPECT_FALSE(item);
    ASSERT_TRUE(announcer.joinable());
    announcer.join();
    list->GetNext(item);
    EXPECT_FALSE(item);
    // The next search runs again.
    route->onNext = nullptr;
    // Searches from the route's start again. The hook had to go first: with the announcer joined,
    // it would start another thread that nothing joins.
    vehicle_->matched = false;
    list->GetFirst(item);
    EXPECT_TRUE(item);
}

// The town with POIs beside many of its streets.
class StreetPoiTownTest : public TownTest {
protected:
    // The 12 here and the 15 POIs asserted in the first test belong together: a change to one
    // needs a change to the other.
    void ShapeTown(mapgen::RoadNetwork& town) override { mapgen::AddStreetPois(town, 12); }
    static ResultItemPtr Category(int32_t type)
    {
        six::RefCntPtr<ResultItemKind13> category(new ResultItemKind13(kResultPoiCategory));
        MapObjectKey key;
        key.types = {type};
        key.SetIds(-1, type, 0);
        category->SetObjectKey(key);
        return MakeResultItemPtr(category);
    }
};

TEST_F(StreetPoiTownTest, AlongTheRouteEveryPoiOnceAndInRouteOrder)
{
    ASSERT_EQ(town_.pois.size(), 15u);
    POIAlongRouteWorker worker(
        400, 300, {Category(mapgen::kTypeFuel), Category(mapgen::kTypeRestaurant), Category(mapgen::kTypeParking)}, 10);
    std::multiset<std::wstring> names;
    int32_t last = -1;
    if (worker.Start(context_, RouteItemSequencePtr(new ItemRoute(TownRouteItems(town_, files_))), 0)) {
        do {
            names.insert(worker.Current()->GetName());
            int32_t along = -1;
            ASSERT_TRUE(worker.Current()->GetPayload()->GetNumber(kValuePoiValue, along));
            // Batches follow the route; within one the finds are in route order, and a find
            // off to the side of one batch's end may lie a corridor beyond the next's start.
            EXPECT_GE(along, last - 300);
            // Keeps the farthest value, not the latest, so small steps back cannot add up: after
            // 1000, a find at 750 passes and one at 500 fails, 700 being the limit. The 300 is the
            // worker's second argument and changes with it.
            last = std::max(last, along);
        } while (worker.Next());
    }
    std::multiset<std::wstring> expected;
    for (const mapgen::Poi& poi : town_.pois)
        expected.insert(std::wstring(poi.name.begin(), poi.name.end()));
    EXPECT_EQ(names, expected);

    // Two categories with two results each: four, however long the route.
    POIAlongRouteWorker two(400, 300, {Category(mapgen::kTypeFuel), Category(mapgen::kTypeParking)}, 2);
    size_t count = 0;
    if (two.Start(context_, RouteItemSequencePtr(new ItemRoute(TownRouteItems(town_, files_))), 0))
        do
            ++count;
        while (two.Next());
    EXPECT_EQ(count, 4u);
}

TEST_F(StreetPoiTownTest, AroundAPositionNearestFirst)
{
    const mapgen::Poi& first = town_.pois[5];
    const GeoPoint centre{static_cast<float>(first.at.x / 1e6), static_cast<float>(first.at.y / 1e6)};
    ResultListH list({}, L"", 4, centre, 0, 100000);
    list.SetContext(context_);
    std::vector<double> distances;
    ResultItemPtr item;
    for (list.GetFirst(item); item; list.GetNext(item)) {
        const GeoPoint at = dynamic_cast<ResultItemKind15*>(item.Get())->GetPosition();
        distances.push_back(GeoDistance(centre.x, centre.y, at.x, at.y));
    }
    ASSERT_EQ(distances.size(), town_.pois.size());
    // The distances are measured anew from the positions, so the check does not rest on the list's
    // own figures. The slack of 1.0 accepts near ties: 57.4 followed by 56.9 passes, followed by
    // 55 it fails.
    for (size_t i = 1; i < distances.size(); ++i)
        EXPECT_LE(distances[i - 1], distances[i] + 1.0) << i;
    EXPECT_LT(distances[0], 30.0);
}

} // namespace
