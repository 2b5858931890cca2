/*
 * Feeds a RouteTracker hand-made matched positions and checks what its progress and off-route
 * lists tell. RouteOver turns bare link numbers into a usable route and At makes a position on a
 * link. The Tracker fixture connects one TrackLog to both lists before a test body runs, so the
 * log keeps the order of the two kinds of event. Expectations are read straight after OnPosition
 * returns, so the tracker has to notify within that call.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "navilib/route_tracker.h"
#include "routing/tests/fake_route.h"

using namespace Onboard;

namespace {

// A link number given twice becomes two separate items, which the turn-back test relies on.
RouteResult RouteOver(const std::vector<uint32_t>& links)
{
    std::vector<RouteItem> items;
    for (uint32_t link : links) {
        RouteItem item;
        item.linkId = link;
        item.time = 10;
        items.push_back(item);
    }
    RouteResult route(kRouteStatusUsable);
    route.route = FakeRouteSequence::Over(std::move(items));
    return route;
}

// Any non-empty list stands for the destination.
class OnePoint : public IRoutePointList {
public:
    int32_t GetKind() const override { return 0; }
    int32_t GetLink() const override { return -1; }
    GeoPoint GetPosition() const override { return {}; }
    int32_t GetExtra() const override { return 0; }
    int32_t GetSideForElement(int32_t, const RouteResult&) const override { return 0; }
    int32_t GetSideAt(int32_t, const std::vector<GeoPoint>&) const override { return 0; }
    int32_t GetFirstSideForElement(const RouteResult&) const override { return 0; }
    int32_t GetFirstSide(const std::vector<GeoPoint>&) const override { return 0; }
    int32_t GetLastSideForElement(const RouteResult&) const override { return 0; }
    int32_t GetLastSide(const std::vector<GeoPoint>&) const override { return 0; }
    const RoutePoint* Begin() const override { return points_; }
    const RoutePoint* End() const override { return points_ + 1; }
    int32_t GetCount() const override { return 1; }

private:
    // The second element is the end sentinel that End() points at, so a walk sees exactly one
    // point.
    RoutePoint points_[2] = {RoutePoint{}, RoutePoint::EndSentinel()};
};

// What the tracker told, in order: "p<link of the vehicle's item>" or "off".
class TrackLog : public ListenerTarget {
public:
    ~TrackLog() { DisconnectAll(); }
    void OnProgress(const RouteProgressEvent& e)
    {
        // The number after the slash is the length of the whole sequence, not what is left: on 10,
        // 11, 12, 13 a vehicle on 12 logs "p12/4".
        events.push_back("p" + std::to_string(e.items->Current().linkId) + "/" + std::to_string(e.items->GetCount()));
        remaining.push_back(0);
        // Walks a clone so that the event's own sequence stays at the vehicle's item. That item
        // counts too: on 12 of the same route the result is 2.
        for (RouteItemSequencePtr walk = e.items->Clone(); walk->IsValid(); walk->Next())
            ++remaining.back();
    }
    void OnOff(const PositionInfo*) { events.push_back("off"); }
    std::vector<std::string> events;
    std::vector<int> remaining;
};

// The y coordinate is fixed, so a test has to change x to make a new matched position on the same
// link.
PositionInfo At(int32_t link, float x, int16_t course, bool onRoute = true)
{
    PositionInfo p;
    p.linkNumber = link;
    p.matchedPosition = {x, 50.0f};
    p.matchedCourse = course;
    p.onRoute = onRoute ? 1 : 0;
    return p;
}

class Tracker : public testing::Test {
protected:
    void SetUp() override
    {
        ConnectListener(tracker.ProgressList(), &log, &TrackLog::OnProgress);
        ConnectListener(tracker.OffRouteList(), &log, &TrackLog::OnOff);
    }
    // Declared before the log and so destroyed after it: the log's destructor disconnects while
    // the tracker still exists.
    RouteTracker tracker;
    TrackLog log;
};

TEST_F(Tracker, FollowsTheVehicleAndReportsLeavingTheRoute)
{
    tracker.SetRoute(RouteOver({10, 11, 12, 13}));
    tracker.OnPosition(At(10, 1.0f, 90));
    tracker.OnPosition(At(12, 2.0f, 90));
    // Not on a link, or the same matched position again: nothing.
    tracker.OnPosition(At(-1, 3.0f, 90));
    tracker.OnPosition(At(12, 2.0f, 90));
    // Behind the vehicle's item, off the route's links, or flagged off the route by the matcher.
    tracker.OnPosition(At(11, 4.0f, 90));
    tracker.OnPosition(At(99, 5.0f, 90));
    tracker.OnPosition(At(13, 6.0f, 90, false));
    // Off-route reports do not drop the route: 13 lies ahead of 12, the last item found, so
    // progress resumes.
    tracker.OnPosition(At(13, 7.0f, 90));
    EXPECT_EQ(log.events, (std::vector<std::string>{"p10/4", "p12/4", "off", "off", "off", "p13/4"}));
    EXPECT_EQ(log.remaining, (std::vector<int>{4, 2, 1}));
    // The remaining items begin at the vehicle's item.
    RouteItemSequencePtr items = tracker.GetRouteItems();
    ASSERT_TRUE(items);
    EXPECT_EQ(items->Current().linkId, 13u);
}

TEST_F(Tracker, ATurnBackOnALinkTheRoutePassesTwiceFindsItsLaterItem)
{
    // Out along 11 to the dead end 12 and back along 11.
    tracker.SetRoute(RouteOver({10, 11, 12, 11, 14}));
    tracker.OnPosition(At(11, 1.0f, 90));
    tracker.OnPosition(At(11, 1.5f, 100)); // a bend: still the first pass
    // The course jumps from 100 to 270, a difference of 170, so the second 11 is taken and two
    // items remain: 11 and 14.
    tracker.OnPosition(At(11, 1.2f, 270)); // turned back
    tracker.OnPosition(At(14, 0.5f, 270));
    EXPECT_EQ(log.remaining, (std::vector<int>{4, 4, 2, 1}));
    // Turning back on a link the route passes once leaves the route.
    tracker.SetRoute(RouteOver({20, 21}));
    tracker.OnPosition(At(21, 1.0f, 0));
    tracker.OnPosition(At(21, 1.1f, 180));
    EXPECT_EQ(log.events.back(), "off");
    // The difference is taken the short way through north: 20, not 340.
    EXPECT_EQ(CourseDifference(350, 10), 20);
    EXPECT_EQ(CourseDifference(0, 180), 180);
}

TEST_F(Tracker, WithoutItemsOnlyARouteWithADestinationReportsOffRoute)
{
    tracker.OnPosition(At(10, 1.0f, 0));
    EXPECT_TRUE(log.events.empty());
    EXPECT_FALSE(tracker.GetRouteItems());
    RouteResult failed(3);
    failed.destination = RoutePointListPtr(new OnePoint);
    tracker.SetRoute(failed);
    tracker.OnPosition(At(10, 2.0f, 0));
    tracker.OnPosition(At(11, 3.0f, 0));
    // Two new positions give two events; off-route is repeated, not told once.
    EXPECT_EQ(log.events, (std::vector<std::string>{"off", "off"}));
}

} // namespace
