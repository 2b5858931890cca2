/*
 * Pins down the meaning of a position record's fields: which values stand for missing data, when
 * the record counts as on the map or as having a position, how the stored hdop is read back, and
 * that copying keeps the whole record.
 */
#include <gtest/gtest.h>

#include "routing/position_info.h"

namespace {

// The validity fields use 0 for valid and -1 for not valid, so they start at -1, whereas onRoad,
// onRoute and deadReckoned are plain flags that start at 0. Altitude needs -5000 because -1 would
// be a possible height.
TEST(PositionInfoTest, FreshRecordHoldsTheMissingValueSentinels)
{
    const PositionInfo p;
    EXPECT_EQ(p.linkNumber, -1);
    EXPECT_EQ(p.linkObject, -1);
    EXPECT_EQ(p.gps.positionValid, -1);
    EXPECT_EQ(p.gps.courseValid, -1);
    EXPECT_EQ(p.gps.speedValid, -1);
    EXPECT_EQ(p.gps.satellites, -1);
    EXPECT_EQ(p.gps.altitude, -5000.0f);
    EXPECT_EQ(p.gps.hdop, -1.0f);
    EXPECT_EQ(p.onRoad, 0);
    EXPECT_EQ(p.onRoute, 0);
    EXPECT_EQ(p.deadReckoned, 0);
    EXPECT_FALSE(p.IsOnMap());
    EXPECT_FALSE(p.gps.HasPosition());
}

TEST(PositionInfoTest, OnTheMapNeedsALinkAndTheRoadFlag)
{
    PositionInfo p;
    p.linkNumber = 7;
    EXPECT_FALSE(p.IsOnMap());
    p.onRoad = 1;
    EXPECT_TRUE(p.IsOnMap());
    p.linkNumber = -1;
    EXPECT_FALSE(p.IsOnMap());
}

// Values of -3 and below carry the receiver's figure as -3 - stored, so -4.5 gives 1.5 and -3
// gives 0. Higher values, including -1 and -2, come back unchanged.
TEST(PositionInfoTest, ReceiverHdopReadsBackTheNoFixCodes)
{
    struct Case {
        float stored, receiver;
    } cases[] = {{-4.5f, 1.5f}, {-3.0f, 0.0f}, {1.5f, 1.5f}, {-1.0f, -1.0f}, {-2.0f, -2.0f}};
    for (const Case& c : cases)
        EXPECT_EQ(ReceiverHdop(c.stored), c.receiver) << c.stored;
}

TEST(PositionInfoTest, ZeroCoordinatesArePositionsUnlessTheSampleSaysNoData)
{
    GpsData fix;
    fix.positionValid = 0;
    fix.hdop = 1.2f;
    EXPECT_TRUE(fix.HasPosition()) << "0 degrees, 0 degrees is a position";
    // The no-data code in hdop overrules positionValid, which still says valid here.
    fix.hdop = GpsData::kHdopNoData;
    EXPECT_TRUE(fix.IsNoDataSample());
    EXPECT_FALSE(fix.HasPosition());
    fix.hdop = 1.2f;
    fix.positionValid = -1;
    EXPECT_FALSE(fix.HasPosition());
}

TEST(PositionInfoTest, CopiesKeepEveryFieldIncludingTheInterpolation)
{
    PositionInfo p;
    p.gps.longitude = 13.5f;
    p.gps.hour = 12;
    p.deadReckoned = 1;
    p.onRoute = 1;
    p.matchedPosition = {1.0f, 2.0f};
    // Each index gets its own value, so an array that is shifted or copied only in part shows up.
    for (int i = 0; i < PositionInfo::kInterpolatedCount; ++i) {
        p.interpolatedPoints[i] = {float(i), float(-i)};
        p.interpolatedCourses[i] = int16_t(10 * i);
        p.interpolatedSpeeds[i] = int16_t(i + 40);
    }
    PositionInfo copy(p);
    PositionInfo assigned;
    assigned = p;
    for (const PositionInfo* q : {&copy, &assigned}) {
        EXPECT_EQ(q->gps.longitude, 13.5f);
        EXPECT_EQ(q->gps.hour, 12);
        EXPECT_EQ(q->deadReckoned, 1);
        EXPECT_EQ(q->onRoute, 1);
        EXPECT_EQ(q->matchedPosition.y, 2.0f);
        for (int i = 0; i < PositionInfo::kInterpolatedCount; ++i) {
            EXPECT_EQ(q->interpolatedPoints[i].x, float(i));
            EXPECT_EQ(q->interpolatedPoints[i].y, float(-i));
            EXPECT_EQ(q->interpolatedCourses[i], 10 * i);
            EXPECT_EQ(q->interpolatedSpeeds[i], i + 40);
        }
    }
}

} // namespace
