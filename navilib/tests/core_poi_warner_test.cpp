// The core's POI warner takes the route's links from the advices the onboard server hands out.
#include <gtest/gtest.h>

#include "advisor/advisor.h"
#include "advisor/advice_list.h"
#include "navilib/core_poi_warner.h"
#include "routing/tests/fake_route.h"

namespace {

TEST(CorePoiWarnerTest, AnAdvicesLinksAreThoseAtItsJunction)
{
    EXPECT_FALSE(AdviceRouteLinks(AdviceIteratorPtr()));
    EXPECT_FALSE(AdviceRouteLinks(AdviceIteratorPtr(new AdviceIterator(AdviceList(), nullptr, 0, false))));
    RouteItemSequencePtr links = FakeRouteSequence::Over(std::vector<RouteItem>(2));
    Advice advice;
    advice.base.junctionIterator = links;
    AdviceList list;
    list.AddAdvice(advice);
    EXPECT_EQ(AdviceRouteLinks(AdviceIteratorPtr(new AdviceIterator(list, nullptr, 0, false))).Get(), links.Get());
}

} // namespace
