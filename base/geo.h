#pragma once
// Coordinates and the small geodesy functions of the navigation library. Results feed route
// search, map matching, guidance and the map view bit for bit, so every step keeps the width
// (float or double) and the value of pi that the map data was built with.
#include <cstdint>

// Longitude (x) and latitude (y) in degrees.
struct GeoPoint {
    float x = 0.0f;
    float y = 0.0f;
};

// Integer point: micro-degrees in map files, pixels in the view.
struct IntPoint {
    int32_t x = 0;
    int32_t y = 0;
};

// Integer rectangle: micro-degrees in map files, pixels in the view.
struct IntRect {
    int32_t left = 0;
    int32_t bottom = 0;
    int32_t right = 0;
    int32_t top = 0;
};

// Degrees; normally x1 <= x2 and y1 <= y2.
struct GeoRect {
    float x1 = 0.0f;
    float y1 = 0.0f;
    float x2 = 0.0f;
    float y2 = 0.0f;

    static GeoRect FromMicroDegrees(const IntRect& rect);
};

// Metres.
constexpr double kEarthRadius = 6367444.0;
// pi is 3.14159265359 here, not the full-precision value: the map data depends on it.
constexpr double kDegToRad = 3.14159265359 / 180.0;
constexpr float kDegToRadF = static_cast<float>(3.14159265359 / 180.0);
constexpr double kRadToDeg = 180.0 / 3.14159265359;
constexpr float kRadToDegF = 57.295784f;
// Degrees of latitude per metre (360 / (2 pi R)).
constexpr float kMetresToDegreesF = 8.998239e-6f;
// Radians below which sin(x) is taken as x.
constexpr double kSmallAngle = 0.004;

GeoPoint MicroDegreesToDegrees(const IntPoint& point);
// Rounds half away from zero; values beyond the 32-bit range saturate, NaN gives 0.
IntRect DegreesToMicroDegrees(const GeoRect& rect);

bool IsNullFloatRect(const GeoRect& rect);
IntPoint RectCenter(const IntRect& rect);
void ExpandRect(IntRect& rect, const IntPoint& delta);
void InflateRect(GeoRect& rect, const GeoPoint& delta);
// Returns whether the y values were swapped.
bool NormalizeRect(GeoRect& rect);
void ClosestPointOnSegment(const GeoPoint& point, GeoPoint& out, const GeoPoint& a, const GeoPoint& b);
// In the units of the coordinates, squared.
float SquaredPointDistance(const GeoPoint& a, const GeoPoint& b);
// In the units of the coordinates.
float PointDistance(const GeoPoint& a, const GeoPoint& b);
// Distance from p to (x, y) in the units of a view of size sx by sy showing r.
float ScaledPointDistance(const GeoPoint& p, float x, float y, const GeoRect& r, float sx, float sy);

// Angles in radians.
double SinSmallAngle(double x);
double CosFromSin(double x);
// Metres on the sphere; arguments in degrees.
double GeoDistance(double lon1, double lat1, double lon2, double lat2);
double GeoDistanceHalfAngle(double lon1, double lat1, double lon2, double lat2);
// Equirectangular metres, the cosine taken at p's latitude.
double FlatDistance(const GeoPoint& p, float lon, float lat);
// Degrees clockwise from north.
double GeoBearing(const GeoPoint& from, const GeoPoint& to);
// FlatDistance and GeoBearing from one point to many, the cosine of its latitude taken once;
// their results exactly.
class GeoFromPoint {
public:
    explicit GeoFromPoint(const GeoPoint& from);
    double Distance(float lon, float lat) const;
    // To a point at the distance Distance gave for it.
    double Bearing(const GeoPoint& to, double distance) const;

private:
    GeoPoint from_;
    double cosine_;
};

void OffsetPositionByMetres(float lon, float lat, int32_t dx, int32_t dy, float& outLon, float& outLat);
void OffsetPointByMetres(const GeoPoint& point, int32_t dx, int32_t dy, float& outLon, float& outLat);
void OffsetPointByMetresF(const GeoPoint& point, float dx, float dy, GeoPoint& out);
void GeoRectAroundPoint(GeoRect& out, const GeoPoint& point, int32_t metres);
