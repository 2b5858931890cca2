/*
 * Turns micro-degree integers into float degrees and back, adjusts rectangles, and works out
 * distances, bearings and offsets on a sphere of kEarthRadius. The two GeoDistance forms reach the
 * great-circle angle by different formulas and share ArcMetres. FlatDistance and GeoBearing go
 * through GeoFromPoint, which holds one start point and the cosine of its latitude. The offset
 * functions run the flat calculation backwards, from metres to degrees.
 */
#include "base/geo.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

float MicroToDegrees(int32_t v)
{
    // The product is formed in double and rounded to float once; 13500000 gives 13.5.
    return static_cast<float>(static_cast<double>(v) * 1e-6);
}

int32_t DegreesToMicro(float v)
{
    // Saturates: a NaN or a value beyond the 32-bit range (only damaged data has them)
    // must not reach the conversion, whose result would be undefined.
    if (std::isnan(v))
        return 0;
    double d = static_cast<double>(v) * 1e6;
    // The cast below cuts toward zero, so half a unit is added on the side of the sign: 2.7
    // becomes 3.2 and then 3, -2.7 becomes -3.2 and then -3.
    d += v < 0 ? -0.5 : 0.5;
    if (d >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (d <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(d);
}

double ClampUnit(double c)
{
    // Rounding can lift the cosine of two equal points just above 1, for which acos and asin give
    // NaN.
    return std::clamp(c, -1.0, 1.0);
}

double ArcMetres(double c)
{
    const double metres = std::acos(ClampUnit(c)) * kEarthRadius;
    return metres < 0 ? 0.0 : metres;
}

// Longitude after moving dx metres east at latitude r (radians, single precision).
float OffsetLongitude(float lon, float r, double dx)
{
    const float lonRad = lon * kDegToRadF;
    // A degree of longitude shrinks with the cosine of the latitude, so dx is divided by it: at
    // latitude 60 the same dx moves twice as many degrees as at the equator.
    return static_cast<float>((dx / (std::cos(static_cast<double>(r)) * kEarthRadius) + lonRad) * kRadToDeg);
}

} // namespace

GeoRect GeoRect::FromMicroDegrees(const IntRect& rect)
{
    return {MicroToDegrees(rect.left), MicroToDegrees(rect.bottom), MicroToDegrees(rect.right),
            MicroToDegrees(rect.top)};
}

GeoPoint MicroDegreesToDegrees(const IntPoint& point)
{
    return {MicroToDegrees(point.x), MicroToDegrees(point.y)};
}

IntRect DegreesToMicroDegrees(const GeoRect& rect)
{
    return {DegreesToMicro(rect.x1), DegreesToMicro(rect.y1), DegreesToMicro(rect.x2), DegreesToMicro(rect.y2)};
}

bool IsNullFloatRect(const GeoRect& rect)
{
    return rect.x1 == 0 && rect.y1 == 0 && rect.x2 == 0 && rect.y2 == 0;
}

IntPoint RectCenter(const IntRect& rect)
{
    // 64-bit sums: pixel rectangles near the integer limits must not overflow.
    return {static_cast<int32_t>((static_cast<int64_t>(rect.left) + rect.right) / 2),
            static_cast<int32_t>((static_cast<int64_t>(rect.bottom) + rect.top) / 2)};
}

void ExpandRect(IntRect& rect, const IntPoint& delta)
{
    // Each side moves by delta, so the width grows by twice delta.x; a negative delta shrinks the
    // rectangle.
    rect.left -= delta.x;
    rect.right += delta.x;
    rect.bottom -= delta.y;
    rect.top += delta.y;
}

void InflateRect(GeoRect& rect, const GeoPoint& delta)
{
    rect.x1 -= delta.x;
    rect.x2 += delta.x;
    rect.y1 -= delta.y;
    rect.y2 += delta.y;
}

bool NormalizeRect(GeoRect& rect)
{
    // The axes are put in order independently, and a swap of x alone is not reported: {5, 1, 2, 3}
    // becomes {2, 1, 5, 3} and gives false.
    if (rect.x1 > rect.x2)
        std::swap(rect.x1, rect.x2);
    if (rect.y1 > rect.y2) {
        std::swap(rect.y1, rect.y2);
        return true;
    }
    return false;
}

// Projects the point on the line through a and b and limits the result to the segment. With a (0,
// 0), b (4, 0) and point (1, 3), len2 is 16 and dot is 4, so t is 0.25 and out is (1, 0).
void ClosestPointOnSegment(const GeoPoint& point, GeoPoint& out, const GeoPoint& a, const GeoPoint& b)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float ex = point.x - a.x;
    const float ey = point.y - a.y;
    const float len2 = dx * dx + dy * dy;
    const float dot = ex * dx + ey * dy;
    // A segment of no length must leave here, before the division by len2.
    if (len2 == 0 || dot < 0) {
        out = a;
        return;
    }
    if (dot > len2) {
        out = b;
        return;
    }
    const float t = dot / len2;
    out = {a.x + dx * t, a.y + dy * t};
}

float SquaredPointDistance(const GeoPoint& a, const GeoPoint& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

float PointDistance(const GeoPoint& a, const GeoPoint& b)
{
    return std::sqrt(SquaredPointDistance(a, b));
}

float ScaledPointDistance(const GeoPoint& p, float x, float y, const GeoRect& r, float sx, float sy)
{
    // The difference is taken as a share of r's width and scaled to the view: 0.5 of a width of 2
    // in a view 400 wide is 100. r needs a width and height other than zero.
    const float a = (x - p.x) * sx / (r.x2 - r.x1);
    const float b = (y - p.y) * sy / (r.y2 - r.y1);
    const double da = a;
    const double db = b;
    return static_cast<float>(std::sqrt(da * da + db * db));
}

double SinSmallAngle(double x)
{
    return std::fabs(x) < kSmallAngle ? x : std::sin(x);
}

double CosFromSin(double x)
{
    // The root has no sign, so this is the cosine only for angles within 90 degrees of zero.
    const double s = SinSmallAngle(x);
    return std::sqrt(1.0 - s * s);
}

double GeoDistance(double lon1, double lat1, double lon2, double lat2)
{
    const double phi1 = lat1 * kDegToRad;
    const double phi2 = lat2 * kDegToRad;
    const double dLon = lon2 * kDegToRad - lon1 * kDegToRad;
    // The longitude difference needs no wrapping, as the cosine repeats: 179 to -179 is -358
    // degrees and counts as 2.
    const double c = std::cos(phi1) * std::cos(phi2) * std::cos(dLon) + std::sin(phi1) * std::sin(phi2);
    return ArcMetres(c);
}

double GeoDistanceHalfAngle(double lon1, double lat1, double lon2, double lat2)
{
    const double m = CosFromSin((lon2 - lon1) * kDegToRad);
    const double t = std::cos((lat1 + lat2) * kDegToRad);
    const double w = CosFromSin((lat2 - lat1) * kDegToRad);
    // (w + t) / 2 is the product of the two latitude cosines and (w - t) / 2 that of the sines, so
    // c is the cosine GeoDistance computes, up to rounding.
    const double c = ((w + t) * m + w - t) * 0.5;
    return ArcMetres(c);
}

GeoFromPoint::GeoFromPoint(const GeoPoint& from)
    : from_(from), cosine_(std::cos(static_cast<double>(from.y * kDegToRadF)))
{}

double GeoFromPoint::Distance(float lon, float lat) const
{
    // The differences are taken in float and only then widened; widening first would change the
    // low bits of the result.
    const double dx = static_cast<double>(lon - from_.x) * kDegToRad * cosine_ * kEarthRadius;
    const double dy = static_cast<double>(lat - from_.y) * kDegToRad * kEarthRadius;
    return std::sqrt(dy * dy + dx * dx);
}

double FlatDistance(const GeoPoint& p, float lon, float lat)
{
    return GeoFromPoint(p).Distance(lon, lat);
}

double GeoBearing(const GeoPoint& from, const GeoPoint& to)
{
    const GeoFromPoint at(from);
    return at.Bearing(to, at.Distance(to.x, to.y));
}

double GeoFromPoint::Bearing(const GeoPoint& to, double dist) const
{
    const GeoPoint& from = from_;
    // Equal points have no direction and would divide by zero below.
    if (dist == 0)
        return 0.0;
    const float dLat = to.y - from.y;
    // The latitude step stays single precision against a double distance, so due north
    // comes out at about 0.0071 degrees, as everywhere else in the system.
    const double s = ClampUnit(static_cast<double>(std::fabs(dLat * kDegToRadF)) / dist * kEarthRadius);
    // g is the angle away from the east-west line, 0 to 90, and the signs of the steps choose the
    // quadrant: with g 30, north-east gives 60, south-east 120, south-west 240 and north-west 300.
    const double g = std::asin(s) * kRadToDeg;
    const bool east = !(to.x - from.x < 0);
    const bool south = dLat < 0;
    if (east)
        return south ? 90.0 + g : 90.0 - g;
    return south ? 270.0 - g : 270.0 + g;
}

void OffsetPositionByMetres(float lon, float lat, int32_t dx, int32_t dy, float& outLon, float& outLat)
{
    const float r = lat * kDegToRadF;
    outLon = OffsetLongitude(lon, r, static_cast<double>(dx));
    // The latitude goes to radians and back here, while OffsetPointByMetres adds to it directly;
    // the last bits can differ, so neither can stand in for the other.
    outLat = static_cast<float>(dy) * kMetresToDegreesF + r * kRadToDegF;
}

void OffsetPointByMetres(const GeoPoint& point, int32_t dx, int32_t dy, float& outLon, float& outLat)
{
    const float r = point.y * kDegToRadF;
    outLon = OffsetLongitude(point.x, r, static_cast<double>(dx));
    outLat = static_cast<float>(dy) * kMetresToDegreesF + point.y;
}

void OffsetPointByMetresF(const GeoPoint& point, float dx, float dy, GeoPoint& out)
{
    const float r = point.y * kDegToRadF;
    const float lon = OffsetLongitude(point.x, r, static_cast<double>(dx));
    out = {lon, dy * kMetresToDegreesF + point.y};
}

void GeoRectAroundPoint(GeoRect& out, const GeoPoint& point, int32_t metres)
{
    // Both corners use the cosine at the point's own latitude, so the point lies midway between
    // them, up to rounding.
    OffsetPointByMetres(point, -metres, -metres, out.x1, out.y1);
    OffsetPointByMetres(point, metres, metres, out.x2, out.y2);
}
