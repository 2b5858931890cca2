#pragma once
// The position records that carry a fix through the navigation library: GpsData as the
// receiver's sentences gave it, PositionInfo with the result of map matching. Plain values,
// copied member by member everywhere; missing values are sentinels that consumers test.
#include <cstdint>

#include "base/geo.h"

struct GpsData {
    float longitude = 0.0f;     // degrees, east positive
    float latitude = 0.0f;      // degrees, north positive
    int16_t positionValid = -1; // 0: both coordinates were read from this fix
    float altitude = -5000.0f;  // metres; -5000: unknown
    int16_t satellites = -1;
    int16_t course = 0; // whole degrees
    int16_t courseValid = -1;
    int16_t speed = 0; // km/h with the default sentence formats
    int16_t speedValid = -1;
    // -2: no receiver data; -1: no HDOP; <= -3: fix quality 0 (see ReceiverHdop); else HDOP.
    float hdop = -1.0f;
    uint32_t fixTime = 0; // seconds since 1970-01-01 00:00 UTC; 0 without a time
    // UTC date and time of the sentence as written (two-digit year); always copied together.
    int16_t year = 0;
    int16_t month = 0;
    int16_t day = 0;
    int16_t hour = 0;
    int16_t minute = 0;
    int16_t second = 0;
    uint32_t receiveTick = 0; // milliseconds
    int16_t fixQuality = 0;   // 0: no fix

    // The empty sample by which a sensor tells that no data arrives: its zero coordinates are
    // no position at 0 degrees, 0 degrees.
    bool IsNoDataSample() const { return hdop == kHdopNoData; }
    // Whether the coordinates are a position read from the receiver (0 is a real coordinate).
    bool HasPosition() const { return positionValid == 0 && !IsNoDataSample(); }

    static constexpr float kHdopNoData = -2.0f;
    static constexpr float kHdopMissing = -1.0f;
    static constexpr float kHdopNoFix = -3.0f;
};

// The HDOP the receiver sent, read back from the hdop word: a fix of quality 0 keeps it
// as -3 - hdop.
inline float ReceiverHdop(float hdop)
{
    return hdop <= GpsData::kHdopNoFix ? GpsData::kHdopNoFix - hdop : hdop;
}

struct PositionInfo {
    static constexpr int kInterpolatedCount = 10;

    GpsData gps;
    // The projection onto the matched segment; the GPS position when not matched.
    GeoPoint matchedPosition;
    // The matched segment's ends in the direction of travel.
    GeoPoint segmentFirst;
    GeoPoint segmentSecond;
    int32_t linkNumber = -1;   // -1: not on a link
    int32_t linkObject = -1;   // map object of the matched link; -1 when not matched
    int16_t matchedCourse = 0; // whole degrees
    int16_t matchedSpeed = 0;  // km/h
    uint8_t onRoad = 0;
    // Positions for the next second of travel; zero until the matcher fills them.
    GeoPoint interpolatedPoints[kInterpolatedCount] = {};
    int16_t interpolatedCourses[kInterpolatedCount] = {};
    int16_t interpolatedSpeeds[kInterpolatedCount] = {};
    uint8_t onRoute = 0;
    int16_t deadReckoned = 0;

    // The position object's test; the server tests linkNumber alone.
    bool IsOnMap() const { return linkNumber != -1 && onRoad != 0; }
};
