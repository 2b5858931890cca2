/*
 * Gives the matcher its measuring tools: course and distance ratings, angles between courses, the
 * bearing of a road piece and distances in metres. Metre distances depend on shared state:
 * SetLoadedArea stores a rectangle in degrees with its side in metres, and AreaDistance scales by
 * it from then on. SegmentDistance builds on AreaDistance, so the stored area governs both. One
 * mutex guards that state.
 */
#include "positioning/match_candidate.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <utility>

void LinkSegment::Reverse()
{
    std::swap(start, end);
    if (directionCode == 1)
        directionCode = 3;
    else if (directionCode == 3)
        directionCode = 1;
}

namespace {

bool SamePoint(const GeoPoint& a, const GeoPoint& b)
{
    return a.x == b.x && a.y == b.y;
}

} // namespace

bool LinkSegment::SameAs(const LinkSegment& other) const
{
    if (link != other.link)
        return false;
    return (SamePoint(start, other.start) && SamePoint(end, other.end)) ||
           (SamePoint(start, other.end) && SamePoint(end, other.start));
}

MatchCandidate MatchCandidate::Unmatched(const GpsData& sample)
{
    MatchCandidate c;
    c.matched = {sample.longitude, sample.latitude};
    c.course = sample.course;
    c.speed = sample.speed;
    c.onLink = 0;
    return c;
}

float LinearWeight::Rate(float x) const
{
    // With the course slope, 45 degrees rate 0.5; with the distance slope, 20 m rate 0.75. The
    // clamp keeps values past the zero point from turning into negative ratings.
    const float r = 1.0f + slope_ * x;
    return r < 0.0f ? 0.0f : r > 1.0f ? 1.0f : r;
}

const LinearWeight& CourseRating()
{
    static const LinearWeight rating(-0.011111111f);
    return rating;
}

const LinearWeight& DistanceRating()
{
    static const LinearWeight rating(-0.0125f);
    return rating;
}

int32_t AngleDifference(int32_t a, int32_t b)
{
    // 350 and 10 differ by 340, which folds to 20, the shorter way round.
    int32_t d = std::abs(a - b) % 360;
    return d > 180 ? 360 - d : d;
}

int32_t SegmentBearing(const LinkSegment& segment, bool directed, bool ignoreOneWay)
{
    int32_t b = int32_t(GeoBearing(segment.start, segment.end));
    if (!directed)
        return b;
    // A piece due north reads 360 here, not 0.
    if (segment.end.x == segment.start.x)
        return segment.end.y > segment.start.y ? 360 : 180;
    const bool oneWayBack = !ignoreOneWay && segment.directionCode == 3;
    // The sign of the x step picks the half circle. A westward piece with b = 90 becomes 270, and
    // one open only from end to start turns back to 90.
    if (segment.end.x < segment.start.x) {
        if (b < 180)
            b += 180;
        if (oneWayBack && b >= 181)
            b -= 180;
    } else {
        if (b > 180)
            b -= 180;
        if (oneWayBack && b <= 179)
            b += 180;
    }
    return b;
}

bool HasNoPosition(const GpsData& sample)
{
    return int32_t(sample.longitude) % 360 == 0 && int32_t(sample.latitude) % 90 == 0;
}

namespace {

struct LoadedArea {
    std::mutex lock; // guards the fields below
    int32_t sizeInForce = 400;
    GeoRect rect;
    float side = 0.0f;
};

LoadedArea& Area()
{
    // Built on the first call, so the state exists whichever function asks for it first.
    static LoadedArea area;
    return area;
}

} // namespace

void SetAreaSizeInForce(int32_t metres)
{
    std::lock_guard<std::mutex> guard(Area().lock);
    Area().sizeInForce = metres;
}

int32_t GetAreaSizeInForce()
{
    std::lock_guard<std::mutex> guard(Area().lock);
    return Area().sizeInForce;
}

void SetLoadedArea(const GeoRect& rect, float sideMetres)
{
    std::lock_guard<std::mutex> guard(Area().lock);
    Area().rect = rect;
    Area().side = sideMetres;
}

float AreaDistance(const GeoPoint& a, const GeoPoint& b)
{
    GeoRect rect;
    float side = 0.0f;
    {
        // Rectangle and side are copied under one lock, so they belong to the same load, and the
        // measuring runs without the lock.
        std::lock_guard<std::mutex> guard(Area().lock);
        rect = Area().rect;
        side = Area().side;
    }
    // Before the first load there is no plane to measure in: the sphere stands in rather
    // than a division by an empty rectangle.
    if (rect.x2 == rect.x1 || rect.y2 == rect.y1 || side <= 0.0f)
        return float(GeoDistance(a.x, a.y, b.x, b.y));
    return ScaledPointDistance(a, b.x, b.y, rect, side, side);
}

float SegmentDistance(const GeoPoint& point, const LinkSegment& segment, GeoPoint* closest)
{
    GeoPoint c;
    ClosestPointOnSegment(point, c, segment.start, segment.end);
    if (closest)
        *closest = c;
    return AreaDistance(point, c);
}
