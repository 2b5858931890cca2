/*
 * Pins down the value semantics of two plain structs. A route result holds counted pointers to a
 * sequence and to both ends, so the tests follow the use counts through copying, assignment and
 * destruction, and compare raw pointers to show that the objects are shared, not cloned. The
 * settings struct holds numbers only and is checked for zero defaults and for equality after a
 * copy.
 */
#include <gtest/gtest.h>

#include "routing/link_projection.h"
#include "routing/route_result.h"
#include "routing/tests/fake_route.h"

namespace {

RoutePointListPtr PointList(float x)
{
    // The returned pointer is the sole owner, so the use counts below start at 1. The projection
    // gets a null engine, and only x tells one list from another.
    return RoutePointListPtr(new LinkProjection(six::IntfPtr<IRetrievalEngine>(), GeoPoint{x, 1.0f}, -1));
}

TEST(RouteResultTest, NoRouteResultHoldsNothing)
{
    const RouteResult result(kRouteStatusNone);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.length, 0);
    EXPECT_EQ(result.time, 0);
    EXPECT_FALSE(result.route);
    EXPECT_FALSE(result.start);
    EXPECT_FALSE(result.GetDestination());
    EXPECT_FALSE(result.GetObject());
    EXPECT_EQ(RouteResult().status, kRouteStatusNone);
}

TEST(RouteResultTest, CopiesShareTheRouteAndBothEnds)
{
    auto route = std::make_shared<FakeRouteSequence::Route>();
    route->items = {FakeRouteSequence::Item(3), FakeRouteSequence::Item(4)};
    RouteResult result(kRouteStatusUsable);
    result.route = RouteItemSequencePtr(new FakeRouteSequence(route, 1));
    result.start = PointList(1.0f);
    result.destination = PointList(2.0f);
    result.length = 1200;
    result.time = 95;
    {
        // The inner scope ends this copy's life: the counts go from 1 to 2 inside it and must be
        // back at 1 after it.
        const RouteResult copy(result);
        EXPECT_EQ(copy.status, 8);
        EXPECT_EQ(copy.length, 1200);
        EXPECT_EQ(copy.time, 95);
        EXPECT_EQ(copy.route.Get(), result.route.Get());
        EXPECT_EQ(result.route.UseCount(), 2);
        EXPECT_EQ(result.start.UseCount(), 2);
        EXPECT_EQ(copy.GetDestination().Get(), result.destination.Get());
    }
    EXPECT_EQ(result.route.UseCount(), 1);
    EXPECT_EQ(result.destination.UseCount(), 1);

    RouteResult other(kRouteStatusNone);
    other = result;
    EXPECT_EQ(other.status, 8);
    EXPECT_EQ(result.start.UseCount(), 2);
    // Assignment must also release what the target held: the start drops from 2 references to 1.
    // The status 5 is kept as given.
    other = RouteResult(5);
    EXPECT_EQ(other.status, 5);
    EXPECT_FALSE(other.route);
    EXPECT_EQ(result.start.UseCount(), 1);
}

TEST(RouteResultTest, AssigningToItselfKeepsTheReferences)
{
    RouteResult result(kRouteStatusUsable);
    result.destination = PointList(2.0f);
    IRoutePointList* held = result.destination.Get();
    RouteResult& same = result;
    // Here the target holds the only reference. An assignment that released it before taking the
    // source's would destroy the list and leave `held` dangling.
    result = same;
    EXPECT_EQ(result.destination.Get(), held);
    EXPECT_EQ(result.destination.UseCount(), 1);
}

TEST(RouteResultTest, GetObjectHandsOutAFreshSequenceAtTheFirstItem)
{
    auto route = std::make_shared<FakeRouteSequence::Route>();
    route->items = {FakeRouteSequence::Item(3), FakeRouteSequence::Item(4)};
    RouteResult result(kRouteStatusUsable);
    result.route = RouteItemSequencePtr(new FakeRouteSequence(route, 1));
    RouteItemSequencePtr items = result.GetObject();
    ASSERT_TRUE(items);
    // The result's own sequence was built with 1, yet the one handed out stands at link 3, the
    // first item, so reading it does not depend on the stored sequence's position.
    EXPECT_NE(items.Get(), result.route.Get());
    EXPECT_EQ(items->Current().linkId, 3u);
    EXPECT_EQ(route->created, 1);
}

TEST(GuidanceSettingsTest, StartsAllZeroAndCopiesWhole)
{
    // A const object without an initialiser compiles only if the type itself provides its
    // defaults.
    const GuidanceSettings zero;
    EXPECT_EQ(zero, GuidanceSettings{});
    EXPECT_EQ(zero.purpose, 0);
    EXPECT_EQ(zero.textToSpeech, 0u);
    GuidanceSettings s;
    // Each value is non-zero, so a field that the copy left at its default would differ from the
    // source.
    s.purpose = 3;
    s.sentenceColumn = 2;
    s.distanceColumn = 5;
    s.fseVariant = 1;
    s.pedestrian = 1;
    s.destinationCheck = 1;
    s.textToSpeech = 0x101;
    s.streetNameOptions = 12;
    const GuidanceSettings copy = s;
    EXPECT_EQ(copy, s);
    EXPECT_EQ(copy.streetNameOptions, 12u);
}

} // namespace
