// The core's POI warner takes the route's links from the advices the onboard server hands out.
#include <gtest/gtest.h>

#include "advisor/advisor.h"
#include "advisor/advice_list.h"
#include "navilib/core_poi_warner.h"

namespace {

class TwoLinks : public IRouteItemSequence {
public:
    bool Next() override { return ++index_ < 2; }
    const RouteItem& Current() override { return items_[index_ < 2 ? index_ : 0]; }
    bool IsValid() override { return index_ < 2; }
    void GetJunctionLinks(std::vector<JunctionLink>&, std::vector<JunctionLink>&) override {}
    bool GetShape(const LinkPoint&, std::vector<GeoPoint>&) override { return false; }
    RouteItemSequencePtr CreateFromStart() override { return RouteItemSequencePtr(new TwoLinks); }
    RouteItemSequencePtr Clone() override { return RouteItemSequencePtr(new TwoLinks(*this)); }
    bool Prev() override
    {
        if (index_ == 0)
            return false;
        --index_;
        return true;
    }
    int32_t GetCount() override { return 2; }
    const RouteItem& PeekNext() override { return items_[1]; }

private:
    RouteItem items_[2];
    int index_ = 0;
};

TEST(CorePoiWarnerTest, AnAdvicesLinksAreThoseAtItsJunction)
{
    EXPECT_FALSE(AdviceRouteLinks(AdviceIteratorPtr()));
    EXPECT_FALSE(AdviceRouteLinks(AdviceIteratorPtr(new AdviceIterator(AdviceList(), nullptr, 0, false))));
    RouteItemSequencePtr links(new TwoLinks);
    Advice advice;
    advice.base.junctionIterator = links;
    AdviceList list;
    list.AddAdvice(advice);
    EXPECT_EQ(AdviceRouteLinks(AdviceIteratorPtr(new AdviceIterator(list, nullptr, 0, false))).Get(), links.Get());
}

} // namespace
