/*
 * Computes the sub-positions, courses and speeds for the second after a matched fix. Update
 * estimates the distance from the speed, has the route or WalkArea collect road pieces that cover
 * it, lets WalkPolyline turn them into a measured line and samples that line with Interpolate.
 * When there is nothing to walk or a walk fails, all slots hold one position instead. The end of
 * the last walk, its start point, the speed and the end bearing are kept between calls, so one
 * object must see the samples in order.
 */
#include "positioning/position_interpolator.h"

#include <cmath>

namespace {

constexpr int32_t kCount = MatchCandidate::kSubPositions;

// Exact comparison without tolerance: road pieces join only where their end coordinates are equal.
bool SamePoint(const GeoPoint& a, const GeoPoint& b)
{
    return a.x == b.x && a.y == b.y;
}

int32_t RoundedBearing(const GeoPoint& from, const GeoPoint& to)
{
    return int32_t(std::lround(GeoBearing(from, to)));
}

} // namespace

// lengths runs parallel to points and on success ends at exactly distance. After a failure out may
// hold part of a line, so the result has to be tested first.
bool WalkPolyline(const GeoPoint& start, const std::vector<LinkSegment>& walked, double distance, WalkLine& out)
{
    out = WalkLine();
    if (walked.empty())
        return false;
    out.points.push_back(start);
    out.lengths.push_back(0.0);
    size_t last = 0;
    bool reached = false;
    for (size_t i = 0; i < walked.size() && !reached; ++i) {
        const GeoPoint& from = out.points.back();
        const GeoPoint& to = walked[i].end;
        const double step = GeoDistance(from.x, from.y, to.x, to.y);
        // A repeated point adds no length and would be a zero divisor below. Skipped pieces do not
        // count for the end bearing either.
        if (step == 0.0)
            continue;
        if (step < 0.0001)
            return false;
        const double before = out.lengths.back();
        last = i;
        if (before + step >= distance) {
            // Cuts the piece at the wanted distance: 12 m walked, a step of 20 m and 18 m wanted
            // give f = (18 - 12) / 20 = 0.3. from refers into out.points, so the new point is
            // worked out before push_back can move the storage.
            const double f = (distance - before) / step;
            out.points.push_back({float(from.x + (to.x - from.x) * f), float(from.y + (to.y - from.y) * f)});
            out.lengths.push_back(distance);
            reached = true;
        } else {
            out.points.push_back(to);
            out.lengths.push_back(before + step);
        }
    }
    if (!reached)
        return false;
    // Taken from the whole first piece, so the place of start on it has no influence.
    out.startBearing = RoundedBearing(walked.front().start, walked.front().end);
    out.endBearing = RoundedBearing(walked[last].start, walked[last].end);
    // Makes the course turn the short way through north: 350 and 10 differ by 340, so 10 becomes
    // 370 and the sweep is 20 degrees. Interpolate folds the values back below 360.
    if (std::abs(out.startBearing - out.endBearing) > 180) {
        if (out.startBearing < 180)
            out.startBearing += 360;
        if (out.endBearing < 180)
            out.endBearing += 360;
    }
    return true;
}

// n must be at least 2, because n - 1 is a divisor, and the line must hold at least its first
// point.
void Interpolate(int32_t i, int32_t n, const WalkLine& line, int32_t startBearing, int32_t endBearing, GeoPoint& point,
                 int16_t& course)
{
    const double along = double(i) / double(n - 1) * line.lengths.back();
    point = line.points.front();
    for (size_t k = 1; k < line.points.size() && along > 0.0; ++k) {
        // The last piece is taken even when rounding puts along slightly past its end.
        if (line.lengths[k] >= along || k + 1 == line.points.size()) {
            const double piece = line.lengths[k] - line.lengths[k - 1];
            const double f = piece > 0.0 ? (along - line.lengths[k - 1]) / piece : 0.0;
            const GeoPoint& a = line.points[k - 1];
            const GeoPoint& b = line.points[k];
            point = {float(a.x + (b.x - a.x) * f), float(a.y + (b.y - a.y) * f)};
            break;
        }
    }
    // From 350 to 370 with n = 10, i = 5 gives 361.1, which is cut to 361 and folded to 1.
    int32_t c = int32_t(startBearing + double(endBearing - startBearing) / double(n - 1) * i);
    c %= 360;
    if (c < 0)
        c += 360;
    course = int16_t(c);
}

// Each junction is judged by the given course, not by the bearing of the piece before. At a dead
// end out keeps the pieces found so far.
bool WalkArea(const AreaSegments& area, const LinkSegment& segment, const GeoPoint& point, int32_t course,
              float distance, bool ignoreOneWay, std::vector<LinkSegment>& out)
{
    out.clear();
    float walked = AreaDistance(point, segment.end);
    out.push_back(segment);
    const std::vector<LinkSegment>& all = area.GetSegments();
    while (walked < distance) {
        const LinkSegment current = out.back();
        const LinkSegment* best = nullptr;
        LinkSegment bestOriented;
        int32_t bestDifference = 361;
        for (const LinkSegment& s : all) {
            if (s.SameAs(current))
                continue;
            // A copy is turned to start at the junction, so the direction test and the bearing
            // below refer to the way it would be driven.
            LinkSegment oriented = s;
            if (SamePoint(s.end, current.end))
                oriented.Reverse();
            else if (!SamePoint(s.start, current.end))
                continue;
            if (oriented.directionCode == 3 && !ignoreOneWay)
                continue;
            const int32_t difference = AngleDifference(SegmentBearing(oriented, false, false), course);
            // Strictly less, so of equally good pieces the first in the list wins.
            if (difference < bestDifference) {
                bestDifference = difference;
                best = &s;
                bestOriented = oriented;
            }
        }
        if (!best)
            return false;
        out.push_back(bestOriented);
        walked += AreaDistance(bestOriented.start, bestOriented.end);
    }
    return true;
}

// Gives every slot the same values: the end of the last walk while present_ is set, else the
// candidate's own. Callers choose between them by when they clear present_.
void PositionInterpolator::FillHeld(const MatchCandidate& best)
{
    for (int32_t i = 0; i < kCount; ++i) {
        subPositions_[i] = present_ ? endPoint_ : best.matched;
        subCourses_[i] = present_ ? endCourse_ : best.course;
        subSpeeds_[i] = present_ ? endSpeed_ : best.speed;
    }
}

void PositionInterpolator::WriteInto(MatchCandidate& best) const
{
    for (int32_t i = 0; i < kCount; ++i) {
        best.subPositions[i] = subPositions_[i];
        best.subCourses[i] = subCourses_[i];
        best.subSpeeds[i] = subSpeeds_[i];
    }
}

void PositionInterpolator::Update(MatchSample& sample, bool ignoreOneWay)
{
    if (sample.candidates.empty())
        return;
    MatchCandidate& best = sample.candidates.front();
    const int32_t b = best.speed;
    // -1 marks the first sample; using its own speed as the previous one makes the change zero.
    if (previousSpeed_ == -1)
        previousSpeed_ = b;
    // 50 followed by 60 gives 60 + 5 = 65 and about 18.06 metres. 40 followed by 10 gives 10 - 15
    // = -5, which the test below treats as standing still.
    const int32_t previous = previousSpeed_;
    // The distance of the coming second with the change of speed carried on.
    const float expected = float(b + (b - previous) / 2) * 0.2777778f;
    const bool samePoint = SamePoint(best.matched, startPoint_);
    if (expected <= 0.0f || best.link == -1 || samePoint) {
        if (samePoint) {
            FillHeld(best); // a present interpolation holds its end point
            present_ = false;
        } else {
            // Cleared before the fill, so the candidate's own position is used and not an old end
            // point.
            present_ = false;
            FillHeld(best);
        }
        startPoint_ = best.matched;
        previousSpeed_ = b;
        WriteInto(best);
        return;
    }

    std::vector<LinkSegment> walked;
    bool uTurn = false;
    const bool ok = best.onRoute != 0
                        ? route_.WalkRoute(best.segment, best.matched, expected, walked, uTurn)
                        : WalkArea(area_, best.segment, best.matched, best.course, expected, ignoreOneWay, walked);
    WalkLine line;
    if (!ok || walked.empty() || uTurn || !WalkPolyline(best.matched, walked, expected, line)) {
        // A present interpolation is held at its end once; a second failure in a row falls back to
        // the matched position.
        FillHeld(best);
        present_ = false;
        WriteInto(best);
        return;
    }
    int32_t s = line.startBearing;
    const int32_t t = line.endBearing;
    // A walk that ends in the same bearing as the last one gets a constant course.
    if (t == previousEndBearing_)
        s = t;
    for (int32_t i = 0; i < kCount; ++i) {
        // From 50 to 60, i = 5 gives 5 + 0.5 + 50 = 55.5, stored as 55; the added 0.5 turns the
        // cut into rounding.
        subSpeeds_[i] = int16_t(int32_t(i * (b - previous) * 0.1 + 0.5 + previous));
        Interpolate(i, kCount, line, s, t, subPositions_[i], subCourses_[i]);
    }
    endPoint_ = subPositions_[kCount - 1];
    endCourse_ = subCourses_[kCount - 1];
    endSpeed_ = subSpeeds_[kCount - 1];
    present_ = true;
    startPoint_ = best.matched;
    previousSpeed_ = b;
    previousEndBearing_ = t;
    WriteInto(best);
}
