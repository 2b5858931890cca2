/*
 * Checks the arithmetic under the map matcher without a map: angles and ratings, the scoring of a
 * single candidate, and the ring of remembered samples. The inputs are small enough to work out
 * each expected score by hand. Scoring combines a course rating and a distance rating by weights,
 * adds a share for being on the route, and then applies limits. The history queries work on
 * samples that hold one candidate each.
 */
#include <gtest/gtest.h>

#include "positioning/map_matcher_core.h"
#include "positioning/match_candidate.h"
#include "positioning/sample_history.h"

namespace {

constexpr GeoPoint kOrigin{13.4f, 52.5f};

GeoPoint Moved(const GeoPoint& p, float east, float north)
{
    GeoPoint q;
    OffsetPointByMetresF(p, east, north, q);
    return q;
}

// Direction code 2 is two-way, 3 is one-way against the digitising. Link and index are the same
// for each piece, so pieces differ only in their ends and code.
LinkSegment Piece(const GeoPoint& a, const GeoPoint& b, int32_t code = 2)
{
    LinkSegment s;
    s.link = 7;
    s.start = a;
    s.end = b;
    s.directionCode = code;
    s.index = 1;
    return s;
}

TEST(MatchGeometry, AnglesFoldAndRatingsClamp)
{
    // The plain difference is 340; above 180 it is folded to 360 - 340 = 20.
    EXPECT_EQ(AngleDifference(350, 10), 20);
    EXPECT_EQ(AngleDifference(10, 350), 20);
    EXPECT_EQ(AngleDifference(0, 180), 180);
    EXPECT_EQ(AngleDifference(90, 300), 150);
    EXPECT_FLOAT_EQ(CourseRating().Rate(0), 1.0f);
    EXPECT_FLOAT_EQ(CourseRating().Rate(90), 0.0f);
    EXPECT_FLOAT_EQ(CourseRating().Rate(135), 0.0f);
    // The rating falls evenly from 1 at 0 m to 0 at 80 m, so 40 m gives 0.5; results outside 0 to
    // 1 are cut off.
    EXPECT_FLOAT_EQ(DistanceRating().Rate(40), 0.5f);
    EXPECT_FLOAT_EQ(DistanceRating().Rate(81), 0.0f);
    EXPECT_FLOAT_EQ(DistanceRating().Rate(-5), 1.0f);
}

TEST(MatchGeometry, DirectedBearingFollowsTheDigitisingAndOneWayCode)
{
    const GeoPoint east = Moved(kOrigin, 100, 10);
    struct Case {
        const char* name;
        LinkSegment segment;
        bool ignoreOneWay;
        int32_t low, high;
    } cases[] = {
        {"two-way digitised west to east", Piece(kOrigin, east), false, 0, 180},
        {"two-way digitised east to west", Piece(east, kOrigin), false, 180, 359},
        {"one-way against the digitising, east to west", Piece(east, kOrigin, 3), false, 0, 179},
        {"one-way against the digitising, west to east", Piece(kOrigin, east, 3), false, 180, 359},
        {"one-way ignored", Piece(east, kOrigin, 3), true, 180, 359},
    };
    for (const Case& c : cases) {
        // For example, the line from east to west bears about 264 degrees. With code 3 it is
        // driven the other way, about 84, unless one-way streets are ignored.
        const int32_t b = SegmentBearing(c.segment, true, c.ignoreOneWay);
        EXPECT_GE(b, c.low) << c.name;
        EXPECT_LE(b, c.high) << c.name;
    }
    // Due north comes out as 360, not 0.
    EXPECT_EQ(SegmentBearing(Piece(kOrigin, {kOrigin.x, kOrigin.y + 0.001f}), true, false), 360);
    EXPECT_EQ(SegmentBearing(Piece({kOrigin.x, kOrigin.y + 0.001f}, kOrigin), true, false), 180);

    LinkSegment s = Piece(kOrigin, east, 1);
    s.Reverse();
    EXPECT_EQ(s.directionCode, 3);
    // The codes are 3 and 2 here, so SameAs must not compare them.
    EXPECT_TRUE(s.SameAs(Piece(kOrigin, east)));
}

TEST(MatchGeometry, NoPositionNearZeroZero)
{
    GpsData s;
    EXPECT_TRUE(HasNoPosition(s));
    s.longitude = 0.9f;
    s.latitude = -0.5f;
    EXPECT_TRUE(HasNoPosition(s));
    s.longitude = 13.4f;
    // The latitude is still -0.5: one coordinate away from zero is enough for a position.
    EXPECT_FALSE(HasNoPosition(s));
}

TEST(MatchScoring, TypesScoreAndAccept)
{
    GpsData sample;
    sample.course = 9;
    MatchCandidate c;
    c.link = 3;
    c.course = 0;
    c.distance = 10.0f;
    const MatchWeights high;
    // The worked example: on the route, 10 m away, 9 degrees off.
    ASSERT_TRUE(ScoreCandidate(kCandidateOnRoute, sample, c, high, 70));
    // Course 1 - 9/90 = 0.9 and distance 1 - 10/80 = 0.875, each times 0.35, give 0.62125; being
    // on the route adds 0.3.
    EXPECT_NEAR(c.score, 0.92125f, 1e-5f);
    ASSERT_TRUE(ScoreCandidate(kCandidateOnRoad, sample, c, high, 70));
    EXPECT_NEAR(c.score, 0.62125f, 1e-5f);

    // 81 m rates 0 for distance, and the limit of 70 m refuses it anyway.
    c.distance = 81.0f;
    // With the course matching exactly, the score would be 0.35 + 0 + 0.3 = 0.65, so only the
    // distance limit can refuse it.
    c.course = 9;
    EXPECT_FALSE(ScoreCandidate(kCandidateOnRoute, sample, c, high, 70));
    // A score of 0.3 or less is refused.
    c.distance = 60.0f;
    // 90 degrees off rates 0 and 60 m rates 0.25, so the score is 0.0875, although 60 m is within
    // the limit.
    c.course = 99;
    EXPECT_FALSE(ScoreCandidate(kCandidateOnRoad, sample, c, high, 70));
    // Without a link nothing scores.
    c.link = -1;
    c.distance = 0.0f;
    c.course = 9;
    EXPECT_FALSE(ScoreCandidate(kCandidateOnRoad, sample, c, high, 70));
    EXPECT_EQ(c.score, 0.0f);

    c.score = 0.7f;
    // The link is still -1: held and unmatched candidates are accepted without one.
    EXPECT_TRUE(ScoreCandidate(kCandidateHeld, sample, c, high, 70));
    EXPECT_EQ(c.score, 0.7f) << "held candidates keep their score";
    EXPECT_TRUE(ScoreCandidate(kCandidateUnmatched, sample, c, high, 70));
    EXPECT_EQ(c.score, 0.0f);
    EXPECT_FALSE(ScoreCandidate(kCandidateNone, sample, c, high, 70));
}

MatchSample Sample(int32_t matched, int16_t speed, int16_t course = 0)
{
    MatchSample s;
    s.matched = matched;
    s.gps.course = course;
    MatchCandidate c;
    c.link = 5;
    // The speed is set on the candidate and not in gps, so the speed limits in the queries below
    // act on the candidate's value.
    c.speed = speed;
    c.distance = 10.0f;
    s.candidates.push_back(c);
    return s;
}

TEST(SampleHistoryRing, KeepsTheNewestHundred)
{
    SampleHistory history;
    MatchSample out;
    EXPECT_FALSE(history.First(out));
    // Makes 101 pushes, one more than the ring holds. The speed serves as a serial number, so the
    // sample with speed 0 is the one lost.
    for (int16_t i = 0; i <= 100; ++i) {
        MatchSample s = Sample(1, i);
        history.Push(s);
    }
    EXPECT_EQ(history.GetCount(), 100);
    ASSERT_TRUE(history.First(out));
    EXPECT_EQ(out.Best()->speed, 100);
    int32_t seen = 1;
    int16_t last = out.Best()->speed;
    while (history.Next(out)) {
        EXPECT_EQ(out.Best()->speed, last - 1);
        last = out.Best()->speed;
        ++seen;
    }
    EXPECT_EQ(seen, 100);
    EXPECT_EQ(last, 1) << "the first push was overwritten";
}

TEST(SampleHistoryRing, QueriesSkipUnmatchedSamples)
{
    SampleHistory history;
    history.Push(Sample(1, 2, 10));
    history.Push(Sample(0, 80, 20)); // never matched: its speed does not count
    EXPECT_FALSE(history.HadSpeedAbove(3));
    history.Push(Sample(1, 30, 40));
    EXPECT_TRUE(history.HadSpeedAbove(3));

    MatchSample out;
    ASSERT_TRUE(history.LastMatched(out));
    EXPECT_EQ(out.Best()->speed, 30);
    MatchSample reckoned = Sample(1, 50);
    reckoned.deadReckoned = 1;
    history.Push(reckoned);
    ASSERT_TRUE(history.LastMatched(out));
    EXPECT_EQ(out.Best()->speed, 30) << "a dead-reckoned sample is no last match";

    // Courses of the matched samples faster than 3 km/h, newest first, up to the unmatched one.
    history.Clear();
    history.Push(Sample(1, 20, 10));
    history.Push(Sample(1, 20, 14));
    history.Push(Sample(1, 2, 90)); // too slow
    history.Push(Sample(1, 20, 20));
    int32_t sum = 0;
    EXPECT_EQ(history.CourseChange(3, sum), 20);
    // The slow sample with course 90 is skipped without ending the walk, so 20 is compared with 14
    // and then 14 with 10.
    EXPECT_EQ(sum, 6 + 4);
    history.Push(Sample(0, 20, 50));
    sum = 0;
    EXPECT_EQ(history.CourseChange(3, sum), 0);

    // The limit is inclusive: each sample lies exactly 10 m away.
    EXPECT_TRUE(history.AllWithin(3, 10.0f));
    EXPECT_FALSE(history.AllWithin(3, 9.0f));
}

} // namespace
