/*
 * Checks that a RouteItemSnapshot takes its own copy of a route when it is built: items, junction
 * side links and shapes. A fake route is filled, wrapped in a sequence and handed to the snapshot;
 * then the source is emptied, so whatever the snapshot still answers must be its own. Moves past
 * either end, clones, and null or empty sources are covered too, as is the item key comparison
 * that leaves the values out.
 */
#include <gtest/gtest.h>

#include "addresssearch/route_item_snapshot.h"
#include "routing/tests/fake_route.h"

namespace {

// A route of three items whose second begins at a junction with side links 10 and 11.
class SideLinkRoute : public FakeRouteSequence {
public:
    using FakeRouteSequence::FakeRouteSequence;
    void GetJunctionLinks(std::vector<JunctionLink>& allowed, std::vector<JunctionLink>& others) override
    {
        allowed.clear();
        others.clear();
        // The answer depends on the current position, so a snapshot gets these links only if it
        // asks while standing on item 2.
        if (Current().linkId == 2) {
            allowed.push_back({1.5f, 2.5f, 10, 0, 0, 0});
            others.push_back({1.5f, 2.5f, 11, 0, 0, 0});
        }
    }
};

RouteItem Item(uint32_t link, float x)
{
    RouteItem item = FakeRouteSequence::Item(static_cast<int32_t>(link));
    item.x = x;
    item.y = 2.5f;
    return item;
}

std::shared_ptr<FakeRouteSequence::Route> ThreeItems()
{
    auto route = std::make_shared<FakeRouteSequence::Route>();
    route->items = {Item(1, 1.0f), Item(2, 1.5f), Item(3, 2.0f)};
    // Each shape's x is its link id, so a test can tell from the first point whose shape came
    // back.
    for (int32_t link : {1, 2, 3, 10, 11})
        route->shapes[link] = {{float(link), 0.0f}, {float(link), 1.0f}};
    return route;
}

TEST(RouteItemSnapshot, KeepsItemsSidesAndShapesAfterTheSourceChanges)
{
    auto route = ThreeItems();
    RouteItemSnapshot snapshot(RouteItemSequencePtr(new SideLinkRoute(route, 0)));
    route->items.clear();
    route->shapes.clear();
    ASSERT_EQ(snapshot.GetCount(), 3);
    EXPECT_EQ(snapshot.Current().linkId, 1u);
    EXPECT_EQ(snapshot.PeekNext().linkId, 2u);
    std::vector<JunctionLink> allowed, others;
    snapshot.GetJunctionLinks(allowed, others);
    EXPECT_TRUE(allowed.empty() && others.empty());
    ASSERT_TRUE(snapshot.Next());
    snapshot.GetJunctionLinks(allowed, others);
    ASSERT_EQ(allowed.size(), 1u);
    ASSERT_EQ(others.size(), 1u);
    EXPECT_EQ(others[0].linkId, 11u);

    // Shapes of items and side items, found from any position; values take no part.
    std::vector<GeoPoint> shape;
    for (int32_t link : {1, 3, 10, 11}) {
        // Side links 10 and 11 are looked up at 1.5, the x of the junction where item 2 begins.
        const float x = link == 1 ? 1.0f : link == 3 ? 2.0f : 1.5f;
        ASSERT_TRUE(snapshot.GetShape({{x, 2.5f}, link}, shape)) << link;
        EXPECT_EQ(shape[0].x, float(link));
    }
    // Point and id must both match: link 1 is not at x 9, and no link 4 is at item 1's point.
    EXPECT_FALSE(snapshot.GetShape({{9.0f, 2.5f}, 1}, shape));
    EXPECT_FALSE(snapshot.GetShape({{1.0f, 2.5f}, 4}, shape));

    // Clones share the items: at the same item or at the start.
    ASSERT_TRUE(snapshot.Next());
    RouteItemSequencePtr clone = snapshot.Clone();
    EXPECT_EQ(clone->Current().linkId, 3u);
    // The clone stands on the last item, so peeking gives a default RouteItem.
    EXPECT_EQ(clone->PeekNext().linkId, RouteItem().linkId);
    EXPECT_EQ(snapshot.CreateFromStart()->Current().linkId, 1u);
    EXPECT_FALSE(snapshot.Next());
    ASSERT_TRUE(snapshot.GetShape({{1.0f, 2.5f}, 1}, shape)); // past the end
    EXPECT_EQ(clone->GetCount(), 3);
}

TEST(RouteItemSnapshot, EmptyAndMissingSources)
{
    RouteItemSnapshot none{RouteItemSequencePtr()};
    // A null source counts -1, an empty route 0; both are invalid.
    EXPECT_EQ(none.GetCount(), -1);
    EXPECT_FALSE(none.IsValid());
    std::vector<GeoPoint> shape;
    EXPECT_FALSE(none.GetShape({{0.0f, 0.0f}, 0}, shape));

    RouteItemSnapshot empty(
        RouteItemSequencePtr(new FakeRouteSequence(std::make_shared<FakeRouteSequence::Route>(), 0)));
    EXPECT_EQ(empty.GetCount(), 0);
    EXPECT_FALSE(empty.IsValid());
    EXPECT_EQ(empty.Current().linkId, RouteItem().linkId);

    RouteItemSnapshot three(RouteItemSequencePtr(new FakeRouteSequence(ThreeItems(), 0)));
    // Prev fails on the first item but still steps before it, which is why the following Next
    // lands on link 1 and not on 2.
    EXPECT_FALSE(three.Prev());
    EXPECT_TRUE(three.Next());
    EXPECT_EQ(three.Current().linkId, 1u);
}

TEST(ItemKey, SameItemIgnoresTheValues)
{
    const uint32_t id = 7;
    // b differs from a only in the two values, c only in the point's y.
    const snapshot::ItemKey a({1.0f, 2.0f}, id, 1, 2), b({1.0f, 2.0f}, id, 3, 4), c({1.0f, 2.5f}, id, 1, 2);
    EXPECT_TRUE(a.SameItem(b));
    EXPECT_FALSE(a.SameItem(c));
    EXPECT_EQ(a.spare, 0u);
    EXPECT_EQ(snapshot::EmptyItemKey.id, 0u);
    EXPECT_EQ(snapshot::EmptyItemKey.point.x, 0.0f);
}

} // namespace
