#pragma once
// Ten positions along the road for the coming second of travel, so that the map moves
// smoothly between fixes: the matched position walked ahead by the expected distance along the
// route, or along the loaded roads in the direction of travel.
#include <cstdint>
#include <vector>

#include "positioning/match_candidate.h"
#include "positioning/segment_set.h"

// A walk's line from its start point, cut at the walked distance.
struct WalkLine {
    std::vector<GeoPoint> points;
    std::vector<double> lengths; // metres from the first point to each point
    int32_t startBearing = 0;
    int32_t endBearing = 0;
};

// False when the pieces end before the distance or a step is shorter than 0.1 mm.
bool WalkPolyline(const GeoPoint& start, const std::vector<LinkSegment>& walked, double distance, WalkLine& out);
// Point i of n spread evenly along the line, with its course turning from the start to the end
// bearing.
void Interpolate(int32_t i, int32_t n, const WalkLine& line, int32_t startBearing, int32_t endBearing, GeoPoint& point,
                 int16_t& course);
// The pieces from the segment on along the loaded roads for distance metres, at each junction
// the one nearest in bearing to the course. False at a dead end.
bool WalkArea(const AreaSegments& area, const LinkSegment& segment, const GeoPoint& point, int32_t course,
              float distance, bool ignoreOneWay, std::vector<LinkSegment>& out);

class PositionInterpolator {
public:
    PositionInterpolator(const AreaSegments& area, RouteSegments& route) : area_(area), route_(route) {}

    // Writes the sub-positions, courses and speeds into the sample's best candidate.
    void Update(MatchSample& sample, bool ignoreOneWay);

private:
    void FillHeld(const MatchCandidate& best);
    void WriteInto(MatchCandidate& best) const;

    const AreaSegments& area_;
    RouteSegments& route_;
    GeoPoint endPoint_;
    int16_t endCourse_ = 0;
    int16_t endSpeed_ = 0;
    bool present_ = false;
    GeoPoint startPoint_;
    int32_t previousSpeed_ = -1;
    int32_t previousEndBearing_ = -1;
    GeoPoint subPositions_[MatchCandidate::kSubPositions] = {};
    int16_t subCourses_[MatchCandidate::kSubPositions] = {};
    int16_t subSpeeds_[MatchCandidate::kSubPositions] = {};
};
