/*
 * Drives the map matcher with hand-made GPS fixes on a generated town and checks the position
 * record, the history and the settings that result. Most fixes lie on one straight arterial road
 * and are given in metres and seconds, so the speed between two of them can be worked out by hand.
 * That matters because the matcher compares distance and elapsed time with the reported speed. The
 * state carries over from one batch to the next, so the order of the calls within a test is part
 * of what it checks.
 */
#include <gtest/gtest.h>

#include "base/ini_file.h"
#include "positioning/map_matcher.h"
#include "positioning/pos_config_record.h"
#include "positioning/tests/matcher_town.h"

namespace {

constexpr uint32_t kStart = 1797552000; // 2026-12-18 00:00:00 UTC

class Matcher : public MatcherTown {
protected:
    // A good fix metres east and north of the point.
    static GpsData Fix(const GeoPoint& at, float east, float north, int16_t course, int16_t speed, uint32_t second)
    {
        GpsData s;
        GeoPoint p;
        OffsetPointByMetresF(at, east, north, p);
        s.longitude = p.x;
        s.latitude = p.y;
        // Zero marks a field as valid; the test for bad fixes uses -1 for a speed that is not.
        s.positionValid = 0;
        s.course = course;
        s.courseValid = 0;
        s.speed = speed;
        s.speedValid = 0;
        s.hdop = 1.1f;
        s.satellites = 8;
        s.fixTime = kStart + second;
        return s;
    }
    // West to east along the southern arterial road, the first piece's middle at 0 m.
    static GpsData Along(float metres, int16_t speed, uint32_t second)
    {
        // Metres count eastwards from the middle of the piece at index 1, and course 90 is the
        // driving direction.
        return Fix(Middle(Arterial()[1]), metres, 0, 90, speed, second);
    }
    MapMatcherPtr Make(int32_t mode = 0)
    {
        MapMatcherPtr m = CreateMapMatcher(Engine(), mode);
        EXPECT_TRUE(m);
        // Only the source for routing queries is set. A test that needs a route to follow calls
        // SetRoute itself.
        m->SetRouteSource(planner);
        return m;
    }
    static std::vector<MatchSample> History(const MapMatcher& m)
    {
        // First and Next take no position argument, so the history object keeps the place of the
        // walk; a local one is used for it.
        SampleHistory h = m.GetCore()->GetHistory();
        std::vector<MatchSample> out;
        MatchSample s;
        for (bool more = h.First(s); more; more = h.Next(s))
            out.push_back(s);
        return out; // newest first
    }
};

TEST_F(Matcher, MatchesOnlyTheLastFixOfABatch)
{
    MapMatcherPtr m = Make();
    // All three fixes enter the history, but only the newest, at index 0, is matched.
    ASSERT_TRUE(m->ProcessSamples({Along(0, 40, 1), Along(11, 40, 2), Along(22, 40, 3)}));
    const std::vector<MatchSample> h = History(*m);
    ASSERT_EQ(h.size(), 3u);
    EXPECT_EQ(h[0].matched, 1);
    EXPECT_EQ(h[1].matched, 0);
    EXPECT_EQ(h[2].matched, 0);
    const PositionInfo& p = *m->GetPositionRecord();
    EXPECT_EQ(p.linkNumber, LinkOf(Arterial()[1]));
    EXPECT_EQ(p.linkObject, p.linkNumber);
    EXPECT_EQ(p.onRoad, 1);
    EXPECT_EQ(p.matchedCourse, 90);
    // An empty batch is refused.
    EXPECT_FALSE(m->ProcessSamples({}));
    EXPECT_EQ(m->GetVersion(), L"6.1.1");
}

TEST_F(Matcher, RouteOnlyModeDropsTheLastFixWithoutARoute)
{
    MapMatcherPtr m = Make(1);
    EXPECT_FALSE(m->ProcessSamples({Along(0, 40, 1)}));
    EXPECT_EQ(m->GetPositionRecord()->gps.fixTime, 0u) << "a batch of one leaves the position as it was";
    // The fix of second 2 enters the history unmatched; the one of second 3 is the last of the
    // batch and is dropped. That leaves one sample, a record with the time of second 2 and no
    // link.
    EXPECT_FALSE(m->ProcessSamples({Along(11, 40, 2), Along(22, 40, 3)}));
    const PositionInfo& p = *m->GetPositionRecord();
    EXPECT_EQ(p.gps.fixTime, kStart + 2) << "the newest fix that entered the history";
    EXPECT_EQ(p.linkNumber, -1);
    EXPECT_EQ(History(*m).size(), 1u);

    // The same matcher accepts a fix once it has a route that covers the place, so the earlier
    // refusals leave nothing behind that blocks it.
    m->SetRoute(Route(Arterial()[0], Arterial()[5]).GetObject());
    EXPECT_TRUE(m->ProcessSamples({Along(33, 40, 4)}));
    EXPECT_EQ(m->GetPositionRecord()->onRoute, 1);
}

TEST_F(Matcher, FarFromEveryRoadStaysUnmatched)
{
    MapMatcherPtr m = Make();
    // 3 km south of the town: nothing within three times the area.
    ASSERT_TRUE(m->ProcessSamples({Fix(Middle(Arterial()[1]), 0, -3000, 90, 40, 1)}));
    MatchStatus status;
    ASSERT_TRUE(m->GetStatus(status));
    // Finding no road is still a processed batch: one fallback candidate stands in, and the
    // matched position is the raw GPS position.
    ASSERT_EQ(status.candidates.size(), 1u);
    EXPECT_EQ(status.candidates[0].fallback, 100);
    EXPECT_EQ(status.position.linkNumber, -1);
    EXPECT_EQ(status.position.onRoad, 0);
    EXPECT_FALSE(status.position.IsOnMap());
    EXPECT_EQ(status.position.matchedPosition.y, status.position.gps.latitude);
}

TEST_F(Matcher, SpeedChoosesTheWeights)
{
    struct Case {
        int16_t speed;
        bool ignoreOneWay;
        // Expected weights. 9 and 10 lie on either side of the switch from the low-speed to the
        // high-speed set; the third pair is overwritten below.
        float cw, dw;
    } cases[] = {{9, false, 0.20f, 0.50f}, {10, false, 0.35f, 0.35f}, {60, true, 0.20f, 0.50f}};
    MapMatcherPtr m = Make();
    MatchWeights pedestrian;
    pedestrian.cw = 0.1f;
    pedestrian.dw = 0.6f;
    // 0.1 and 0.6 differ from both other sets, so the third case passes only if ignoring one-way
    // streets selects set 2, even at 60 km/h.
    ASSERT_TRUE(m->SetWeights(2, pedestrian));
    cases[2].cw = 0.1f;
    cases[2].dw = 0.6f;
    uint32_t second = 1;
    for (const Case& c : cases) {
        m->SetIgnoreOneWay(c.ignoreOneWay);
        // The active weights depend on the speed of the fix, so it has to be processed before they
        // are read. One metre per second keeps the fixes close together.
        m->ProcessSamples({Along(float(second), c.speed, second)});
        EXPECT_FLOAT_EQ(m->GetCore()->GetActiveWeights().cw, c.cw) << c.speed;
        EXPECT_FLOAT_EQ(m->GetCore()->GetActiveWeights().dw, c.dw) << c.speed;
        ++second;
    }

    MatchWeights w;
    w.cw = 0.5f;
    w.dw = 0.3f;
    w.rw = 0.2f;
    // 0.5 + 0.3 + 0.2 is 1.0 and is accepted; the later 0.5 + 0.5 + 0.1 is 1.1 and is refused.
    EXPECT_TRUE(m->SetWeights(0, w));
    EXPECT_TRUE(m->SetWeights(7, w)) << "an unknown set changes nothing but is no error";
    w.dw = 0.5f;
    w.rw = 0.1f;
    EXPECT_FALSE(m->SetWeights(0, w));
    EXPECT_FLOAT_EQ(m->GetCore()->GetSettings().highSpeedWeights.cw, 0.5f);
}

TEST_F(Matcher, AJumpForgetsTheHistory)
{
    MapMatcherPtr m = Make();
    m->ProcessSamples({Along(0, 50, 1)});
    // 14 m in one second is 50.4 km/h, in line with the reported 50, so the history grows.
    m->ProcessSamples({Along(14, 50, 2)});
    ASSERT_EQ(History(*m).size(), 2u);
    // 200 m in one second at 50 km/h (720 km/h against 50).
    m->ProcessSamples({Along(214, 50, 3)});
    // The fix that jumped is kept as the start of the new history, so one sample remains and not
    // none.
    EXPECT_EQ(History(*m).size(), 1u);
    // The same distance over 15 seconds is 48 km/h: no jump. The matcher used to take every
    // step for one second and reset here too.
    m->ProcessSamples({Along(414, 50, 18)});
    EXPECT_EQ(History(*m).size(), 2u);
}

TEST_F(Matcher, ABadFixRepeatsThePreviousMatch)
{
    MapMatcherPtr m = Make();
    ASSERT_TRUE(m->ProcessSamples({Along(0, 40, 1)}));
    // A copy, because the record behind the pointer changes with the next batch.
    const PositionInfo before = *m->GetPositionRecord();
    struct Case {
        const char* name;
        float hdop;
        int16_t speedValid;
        int16_t speed;
    } cases[] = {{"HDOP 52", 52.0f, 0, 25}, {"no HDOP", -1.0f, 0, 25}, {"speed not valid", 52.0f, -1, 0}};
    uint32_t second = 2;
    for (const Case& c : cases) {
        // 10 m on in a second, nearer a fix than a jump.
        GpsData bad = Fix(Middle(Arterial()[1]), 10, 0, 90, 25, second++);
        bad.hdop = c.hdop;
        bad.speedValid = c.speedValid;
        ASSERT_TRUE(m->ProcessSamples({bad})) << c.name;
        const PositionInfo& p = *m->GetPositionRecord();
        EXPECT_EQ(p.linkNumber, before.linkNumber) << c.name;
        EXPECT_EQ(p.matchedPosition.x, before.matchedPosition.x) << c.name;
        EXPECT_EQ(p.matchedPosition.y, before.matchedPosition.y) << c.name;
        EXPECT_EQ(p.matchedSpeed, c.speed) << c.name;
    }
}

TEST_F(Matcher, StoppedHoldsTheLastMatch)
{
    MapMatcherPtr m = Make();
    m->ProcessSamples({Along(0, 40, 1)});
    const GeoPoint held = m->GetPositionRecord()->matchedPosition;
    // At 2 km/h a shift of 3 m east and 12 m north and a course of 200 must not move the match;
    // only the speed follows the fix.
    m->ProcessSamples({Fix(Middle(Arterial()[1]), 3, 12, 200, 2, 2)});
    EXPECT_EQ(m->GetPositionRecord()->matchedPosition.x, held.x);
    EXPECT_EQ(m->GetPositionRecord()->matchedSpeed, 2);
}

TEST_F(Matcher, DeadReckonsAlongTheRouteWithoutAFix)
{
    const std::vector<size_t> arterial = Arterial();
    const RouteResult route = Route(arterial[0], arterial[8]);
    MapMatcherPtr m = Make();
    m->SetRoute(route.GetObject());
    ASSERT_TRUE(m->ProcessSamples({Along(0, 36, 1)}));
    const GeoPoint from = m->GetPositionRecord()->matchedPosition;
    ASSERT_EQ(m->GetPositionRecord()->onRoute, 1);

    struct Case {
        int32_t gpsMode;
        // Whether the mode carries the vehicle on without a fix. Mode 1 holds the last match
        // instead.
        bool reckoned;
    } cases[] = {{1, false}, {3, true}, {4, true}};
    for (const Case& c : cases) {
        auto config = six::RefCntPtr<PosConfigManager>(CreatePosConfigManager());
        ASSERT_TRUE(m->SetConfiguration(config));
        MapMatcherConfig record;
        record.ignoreOneWay.Set(0);
        record.gpsMode.Set(c.gpsMode);
        // Goes through the manager, not the matcher. The getters below show that the values
        // arrived there.
        ASSERT_TRUE(config->Set(record));
        EXPECT_FALSE(m->GetIgnoreOneWay());
        EXPECT_EQ(m->GetGpsMode(), c.gpsMode);

        // Two seconds without HDOP in a tunnel: 36 km/h carries the vehicle 20 m on.
        GpsData lost = Along(20, 36, 3);
        lost.hdop = -1.0f;
        ASSERT_TRUE(m->ProcessSamples({lost}));
        const PositionInfo& p = *m->GetPositionRecord();
        EXPECT_EQ(p.deadReckoned != 0, c.reckoned) << c.gpsMode;
        if (c.reckoned) {
            EXPECT_NEAR(GeoDistance(from.x, from.y, p.matchedPosition.x, p.matchedPosition.y), 20.0, 1.0) << c.gpsMode;
            EXPECT_EQ(p.onRoute, 1);
            EXPECT_EQ(p.onRoad, 1);
        } else {
            EXPECT_EQ(p.matchedPosition.x, from.x) << "without dead reckoning the match is held";
        }
        m->Reset(); // forgets the route's pieces too
        m->SetRoute(route.GetObject());
        // Puts the matcher back at 0 m and second 1, so that the next case again measures two
        // seconds and 20 m from the same match.
        ASSERT_TRUE(m->ProcessSamples({Along(0, 36, 1)}));
    }
}

TEST_F(Matcher, ConfigurationObjectSetsOneWayAndGpsMode)
{
    MapMatcherPtr m = Make();
    EXPECT_FALSE(m->SetConfiguration({}));
    six::RefCntPtr<PosConfigManager> config(CreatePosConfigManager());
    ASSERT_TRUE(m->SetConfiguration(config));
    MapMatcherConfig record;
    record.ignoreOneWay.Set(1);
    // False means the record was incomplete, not that it was ignored: the one entry present still
    // takes effect.
    EXPECT_FALSE(m->OnSet(record)) << "only one of the two entries was set";
    EXPECT_TRUE(m->GetIgnoreOneWay());
    record.gpsMode.Set(2);
    EXPECT_TRUE(m->OnSet(record));
    EXPECT_EQ(m->GetGpsMode(), 2);

    MapMatcherConfig read;
    // The values were given to the matcher directly, so the manager has to fetch them from it.
    ASSERT_TRUE(config->Get(read));
    EXPECT_EQ(read.ignoreOneWay.Value(), 1);
    EXPECT_EQ(read.gpsMode.Value(), 2);
    MapMatcherConfig other(L"Other MapMatcher");
    EXPECT_FALSE(m->OnGet(other));
    m.Reset(); // the manager outlives the matcher and no longer calls it
    EXPECT_TRUE(config->Get(read));
}

TEST_F(Matcher, ClosingTheMapResetsTheMatcher)
{
    MapMatcherPtr m = Make();
    m->ProcessSamples({Along(0, 40, 1)});
    ASSERT_EQ(History(*m).size(), 1u);
    // The matcher is not called here; closing the map is enough to empty its history.
    maps->Close();
    EXPECT_EQ(History(*m).size(), 0u);
    // A matcher without an engine can be created, but it refuses every batch given here.
    MapMatcherPtr none = CreateMapMatcher({}, 0);
    EXPECT_FALSE(none->ProcessSamples({Along(0, 40, 1)}));
    EXPECT_EQ(none->GetGpsMode(), 1);
}

TEST_F(Matcher, SnapingSectionIsReadOnlyOnRequest)
{
    MapMatcherPtr m = Make();
    EXPECT_EQ(m->GetCore()->GetSettings().areaSize, 200) << "routing data at hand";
    const std::wstring ini = L"\\spgps.ini";
    struct Key {
        const wchar_t* key;
        int32_t value;
    } keys[] = {{L"AreaSize", 5},     {L"MaxTryMapDataLoad", 0}, {L"NumberMapSegmentCheck", 12},
                {L"MinGpsSpeed", -1}, {L"MaxValidGpsHdop", 30},  {L"TunnelAreaSize", 0},
                {L"ReCalcSpeed", 2}};
    for (const Key& k : keys)
        ASSERT_TRUE(IniSetInt(L"Snaping", k.key, k.value, ini));
    m->LoadSettings(ini);
    const MatcherSettings& s = m->GetCore()->GetSettings();
    // A value out of range is replaced by a fixed default, not moved to the nearest limit: 5
    // becomes 400, neither 10 nor the 200 in force before loading.
    EXPECT_EQ(s.areaSize, 400) << "below 10";
    EXPECT_EQ(s.maxTryMapDataLoad, 3);
    EXPECT_EQ(s.numberMapSegmentCheck, 12);
    EXPECT_EQ(s.minGpsSpeed, 3);
    EXPECT_EQ(s.maxValidGpsHdop, 30);
    EXPECT_EQ(s.maxValidGpsHdopForTunnel, 40) << "missing key";
    EXPECT_EQ(s.tunnelAreaSize, 20);
    EXPECT_EQ(s.reCalcSpeed, 0) << "only 1 switches it on";
}

} // namespace
