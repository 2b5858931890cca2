/*
 * Bounds the work of the pass that feeds a route to RouteItemWalker and CSignpostCollector. A
 * wrapper around the route's sequence adds up the steps of itself and its copies in one shared
 * counter, and the test compares that sum with a multiple of the road count.
 */
#include <gtest/gtest.h>

#include <memory>

#include "advisor/route_item_walker.h"
#include "advisor/signpost_collector.h"
#include "advisor/tests/described_map_fixture.h"

namespace {

// A sequence over another that counts every step of itself and of its clones.
class CountingSequence : public IRouteItemSequence {
public:
    CountingSequence(RouteItemSequencePtr inner, std::shared_ptr<int64_t> steps)
        : inner_(std::move(inner)), steps_(std::move(steps))
    {}
    // The step is counted before it is tried, so one that fails at the route's end counts too.
    bool Next() override { return ++*steps_, inner_->Next(); }
    const RouteItem& Current() override { return inner_->Current(); }
    bool IsValid() override { return inner_->IsValid(); }
    void GetJunctionLinks(std::vector<JunctionLink>& a, std::vector<JunctionLink>& o) override
    {
        inner_->GetJunctionLinks(a, o);
    }
    bool GetShape(const LinkPoint& key, std::vector<GeoPoint>& out) override { return inner_->GetShape(key, out); }
    RouteItemSequencePtr CreateFromStart() override
    {
        // The copy is wrapped again with the same counter; handing out the inner copy would let
        // its steps go uncounted.
        return RouteItemSequencePtr(new CountingSequence(inner_->CreateFromStart(), steps_));
    }
    RouteItemSequencePtr Clone() override
    {
        return RouteItemSequencePtr(new CountingSequence(inner_->Clone(), steps_));
    }
    bool Prev() override { return ++*steps_, inner_->Prev(); }
    int32_t GetCount() override { return inner_->GetCount(); }
    const RouteItem& PeekNext() override { return inner_->PeekNext(); }

private:
    RouteItemSequencePtr inner_;
    std::shared_ptr<int64_t> steps_;
};

using PrePassWalk = DescribedMapTest;

TEST_F(PrePassWalk, WalksTheRouteOnceNotOncePerRecord)
{
    // Every road has a lane record and a sign towards the next one.
    const int kRoads = 200;
    std::string text;
    std::string route = "route";
    for (int r = 0; r < kRoads; ++r) {
        text +=
            "road R" + std::to_string(r) + " " + std::to_string(r * 50) + ",0 " + std::to_string(r * 50 + 50) + ",0\n";
        route += " R" + std::to_string(r);
    }
    // The last road has no successor, so 200 roads give 199 lane records and 199 signs.
    for (int r = 0; r + 1 < kRoads; ++r) {
        std::string pair = "R";
        pair += std::to_string(r) + " R" + std::to_string(r + 1);
        text += "lane " + pair + " lanes=1/1\n";
        text += "sign " + pair + " routes=A" + std::to_string(r) + "\n";
    }
    Load(text + route + "\n");

    const auto steps = std::make_shared<int64_t>(0);
    RouteItemWalker walker;
    CSignpostCollector collector;
    walker.Reset();
    collector.Clear();
    for (RouteItemSequencePtr at(new CountingSequence(map.MakeRoute(), steps)); at->IsValid(); at->Next()) {
        walker.CollectJunction(Engine(), *at);
        collector.InsertSignpost(Engine(), *at);
    }
    EXPECT_EQ(walker.GetLaneItems().size(), size_t(kRoads - 1));
    EXPECT_EQ(collector.GetBranchSignposts().size(), size_t(kRoads - 1));
    // The offering walk, and one walk to the end for each of the two: not one per record.
    EXPECT_LE(*steps, 4 * kRoads);
}

} // namespace
