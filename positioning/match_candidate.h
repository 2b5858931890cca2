#pragma once
// The map matcher's road pieces and candidates: a straight piece of a road, a candidate
// position on one, the sample with its candidates, the weights that score candidates, and the
// small geometry the matcher measures with.
#include <cstdint>
#include <vector>

#include "base/geo.h"
#include "routing/position_info.h"

// One straight piece of a road.
struct LinkSegment {
    int32_t link = -1;
    GeoPoint start;
    GeoPoint end;
    // Bits 9 and 10 of the road's attribute word: 1 only from start to end, 3 only from end to
    // start, other values both ways.
    int32_t directionCode = 0;
    uint16_t index = 0; // 1-based position of the piece along its road

    // Swaps the ends, and with them the one-way codes 1 and 3.
    void Reverse();
    // Same link and the same two ends, in either order.
    bool SameAs(const LinkSegment& other) const;
};

struct MatchCandidate {
    static constexpr int kSubPositions = PositionInfo::kInterpolatedCount;

    GeoPoint matched;
    GeoPoint segmentStart;
    GeoPoint segmentEnd;
    int32_t link = -1;
    int32_t link2 = -1;     // the link number when set
    int16_t course = 0;     // degrees
    int16_t speed = 0;      // km/h
    uint8_t onLink = 1;     // 0: the raw GPS position
    float distance = -1.0f; // metres from the GPS position; -1: not measured
    int32_t onRoute = 0;
    float score = 0.0f;
    int32_t fallback = 0; // 100: stands in because nothing else was found
    int32_t deadReckoned = 0;
    LinkSegment segment;
    GeoPoint subPositions[kSubPositions] = {};
    int16_t subCourses[kSubPositions] = {};
    int16_t subSpeeds[kSubPositions] = {};

    // The raw GPS position of the sample.
    static MatchCandidate Unmatched(const GpsData& sample);
};

struct MatchSample {
    GpsData gps;
    std::vector<MatchCandidate> candidates; // best first
    int32_t matched = 0;
    int32_t word = -1;
    int32_t deadReckoned = 0;
    float deadReckoningDistance = 0.0f; // metres

    const MatchCandidate* Best() const { return candidates.empty() ? nullptr : &candidates.front(); }
    // Matched, with a best candidate on a link.
    bool HasLinkedBest() const { return matched != 0 && Best() && Best()->link != -1; }
};

// rate(x) = 1 + slope * x, clamped to 0..1.
class LinearWeight {
public:
    explicit constexpr LinearWeight(float slope) : slope_(slope) {}
    float Rate(float x) const;

private:
    float slope_;
};

// Per degree of course difference: 90 degrees or more rate 0.
const LinearWeight& CourseRating();
// Per metre: 80 m or more rate 0.
const LinearWeight& DistanceRating();

struct MatchWeights {
    float cw = 0.35f; // course
    float dw = 0.35f; // distance
    float rw = 0.30f; // on the route
    const LinearWeight* courseRating = &CourseRating();
    const LinearWeight* distanceRating = &DistanceRating();
};

// |a - b| folded into 0..180.
int32_t AngleDifference(int32_t a, int32_t b);
// Whole degrees from start to end; directed: the driving direction the piece allows (see the
// source), with one-way codes taken into account unless ignored.
int32_t SegmentBearing(const LinkSegment& segment, bool directed, bool ignoreOneWay);
// Both coordinates within one degree of 0: a sample without position.
bool HasNoPosition(const GpsData& sample);

// Every metre distance of the matcher is measured in the plane of the last loaded area: the
// area's rectangle in degrees stands for its side length in metres. One matcher runs at a
// time, so the area is kept process-wide.
void SetAreaSizeInForce(int32_t metres);
int32_t GetAreaSizeInForce();
void SetLoadedArea(const GeoRect& rect, float sideMetres);
float AreaDistance(const GeoPoint& a, const GeoPoint& b);
// The distance to the segment's closest point, which goes to closest when given.
float SegmentDistance(const GeoPoint& point, const LinkSegment& segment, GeoPoint* closest = nullptr);
