#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "positioning/map_matcher.h"
#include "positioning/tests/matcher_town.h"

namespace {

double Metres(const GeoPoint& a, const GeoPoint& b)
{
    return GeoDistance(a.x, a.y, b.x, b.y);
}

// Metres from the point to the shape.
double ToShape(const GeoPoint& p, const std::vector<GeoPoint>& shape)
{
    double best = 1e9;
    for (size_t i = 1; i < shape.size(); ++i) {
        GeoPoint c;
        ClosestPointOnSegment(p, c, shape[i - 1], shape[i]);
        best = std::min(best, Metres(p, c));
    }
    return best;
}

class MatcherTrace : public MatcherTown {
protected:
    struct Outcome {
        size_t samples = 0;
        size_t onTrueLink = 0;
        size_t onParallel = 0;
        double worstOffset = 0;          // metres from the true position, over the samples on the true link
        int32_t historyCount = 0;        // samples the matcher remembers at the end
        size_t subPositionsOffRoute = 0; // on-route matches whose last sub-position left the route
        // Fixes a few metres past a turn still matched to the link before it: the trace takes a
        // fix a second, so one seldom lies on the turn's node itself.
        size_t turnLag = 0;
    };

    // Feeds the trace with noise (metres: uniform within +-noise each way, plus bias north) in
    // batches, and compares each matched position with the trace's own point.
    Outcome Run(MapMatcher& matcher, const RouteResult& route, const std::vector<GpsData>& trace, float noise,
                float northBias, size_t batch)
    {
        const std::vector<RouteItem> items = Items(route);
        std::mt19937 random(17);
        std::uniform_real_distribution<float> jitter(-noise, noise);
        Outcome o;
        // The first fix alone: the jump test compares it with the last fix any matcher saw.
        for (size_t at = 0, n = 1; at < trace.size(); at += n, n = batch) {
            std::vector<GpsData> samples;
            for (size_t i = at; i < std::min(trace.size(), at + n); ++i) {
                GpsData s = trace[i];
                GeoPoint moved;
                OffsetPointByMetresF({s.longitude, s.latitude}, jitter(random), jitter(random) + northBias, moved);
                s.longitude = moved.x;
                s.latitude = moved.y;
                samples.push_back(s);
            }
            matcher.ProcessSamples(samples);
            o.historyCount = matcher.GetCore()->GetHistory().GetCount();
            const PositionInfo& p = *matcher.GetPositionRecord();
            const GpsData& truth = trace[std::min(trace.size(), at + n) - 1];
            const GeoPoint clean{truth.longitude, truth.latitude};
            ++o.samples;
            if (p.linkNumber == ParallelLink())
                ++o.onParallel;
            for (size_t k = 1; k < items.size(); ++k)
                if (int32_t(items[k - 1].linkId) == p.linkNumber && ToShape(clean, items[k].geometry) < 1.0 &&
                    !items[k].geometry.empty() && Metres(clean, items[k].geometry.front()) < 5.0)
                    ++o.turnLag;
            for (const RouteItem& item : items) {
                if (int32_t(item.linkId) == p.linkNumber && ToShape(clean, item.geometry) < 1.0) {
                    ++o.onTrueLink;
                    o.worstOffset = std::max(o.worstOffset, Metres(p.matchedPosition, clean));
                    if (p.onRoute != 0) {
                        // Noise carries the last fixes past the route's end, and the match with them.
                        double off = 1e9, matchedOff = 1e9;
                        for (const RouteItem& other : items) {
                            off = std::min(off, ToShape(p.interpolatedPoints[9], other.geometry));
                            matchedOff = std::min(matchedOff, ToShape(p.matchedPosition, other.geometry));
                        }
                        if (off > matchedOff + 1.0)
                            ++o.subPositionsOffRoute;
                    }
                    break;
                }
            }
        }
        return o;
    }
};

TEST_F(MatcherTrace, FollowsANoisyRouteBesideAParallelStreet)
{
    const std::vector<size_t> arterial = Arterial();
    const RouteResult route = Route(arterial[0], arterial[9]);
    ASSERT_EQ(route.status, kRouteStatusUsable);
    const std::vector<GpsData> trace = Trace(route);
    ASSERT_GT(trace.size(), 50u);

    // Fixes drawn 16 m towards the street 25 m away: nearer to it than to the road driven.
    struct Case {
        const char* name;
        bool route;
        bool routeSource;
    } cases[] = {
        {"the route's bonus", true, true},
        {"the paths tracked through the routing network", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapMatcherPtr matcher = CreateMapMatcher(Engine(), 0);
        ASSERT_TRUE(matcher);
        if (c.routeSource)
            matcher->SetRouteSource(planner);
        if (c.route)
            matcher->SetRoute(route.GetObject());
        const Outcome o = Run(*matcher, route, trace, 5.0f, 16.0f, 1);
        EXPECT_EQ(o.onTrueLink, o.samples);
        EXPECT_EQ(o.onParallel, 0u);
        EXPECT_LE(o.worstOffset, 5.5) << "along the road only the noise remains";
        EXPECT_EQ(o.subPositionsOffRoute, 0u);
    }

    // Without either, course and distance alone take the nearer street: the trace is a real test.
    MapMatcherPtr plain = CreateMapMatcher(Engine(), 0);
    EXPECT_GT(Run(*plain, route, trace, 5.0f, 16.0f, 1).onParallel, 10u);
}

TEST_F(MatcherTrace, FollowsRoutesThroughTurns)
{
    const std::vector<size_t> arterial = Arterial();
    for (const size_t to : {size_t(40), town_->roads.size() - 30}) {
        const RouteResult route = Route(arterial[1], to);
        ASSERT_EQ(route.status, kRouteStatusUsable);
        ASSERT_GE(Items(route).size(), 3u);
        const std::vector<GpsData> trace = Trace(route);
        MapMatcherPtr matcher = CreateMapMatcher(Engine(), 0);
        matcher->SetRouteSource(planner);
        matcher->SetRoute(route.GetObject());
        const Outcome o = Run(*matcher, route, trace, 5.0f, 0.0f, 1);
        EXPECT_EQ(o.onTrueLink + o.turnLag, o.samples) << to;
        EXPECT_LE(o.turnLag, 4u) << to;
        EXPECT_LE(o.worstOffset, 5.5) << to;
        EXPECT_EQ(o.subPositionsOffRoute, 0u) << to;
    }
}

// The positioning thread hands the matcher every fix that came in while it was busy. The jump
// test used to take the distance since the previous batch for one second of travel, so five
// fixes at 36 km/h (50 m, "180 km/h") emptied the history and the tracked paths every time.
TEST_F(MatcherTrace, FixesInBatchesAreNoJump)
{
    const std::vector<size_t> arterial = Arterial();
    const RouteResult route = Route(arterial[0], arterial[9]);
    ASSERT_EQ(route.status, kRouteStatusUsable);
    const std::vector<GpsData> trace = Trace(route);
    MapMatcherPtr matcher = CreateMapMatcher(Engine(), 0);
    matcher->SetRouteSource(planner);
    const Outcome o = Run(*matcher, route, trace, 5.0f, 9.0f, 5);
    ASSERT_LT(trace.size(), size_t(SampleHistory::kCapacity));
    EXPECT_EQ(o.historyCount, int32_t(trace.size())) << "nothing was forgotten";
    EXPECT_EQ(o.onTrueLink, o.samples);
}

} // namespace
