#pragma once
// Distance texts: a distance in metres as a value text and a unit text in the unit system the
// user chose (kilometres and metres, or miles with feet for US English voices and yards for
// every other language). The unit system and voice language are asked of AppFunctionality on
// every call; without a core the texts are metric. Values are cut, not rounded: 2.96 km
// reads 2.9.
#include <cstdint>
#include <string>

// Unit codes of DistanceUnitText.
enum DistanceUnit : int32_t {
    kUnitKilometre = 0,
    kUnitMile = 1,
    kUnitMileOfFeet = 2, // whole miles of the feet rounding, "mi" too
    kUnitMetre = 3,
    kUnitDecimetre = 4,
    kUnitCentimetre = 5,
    kUnitMillimetre = 6,
    kUnitYard = 7,
    kUnitFoot = 8,
    kUnitInch = 9,
};

// The voice language whose imperial sub-unit is the foot.
constexpr int32_t kLanguageUsEnglish = 21;

struct DistanceUnits {
    bool imperial = false;
    bool feet = false; // imperial sub-unit: feet, else yards
};
// The user's choice, asked of AppFunctionality now.
DistanceUnits CurrentDistanceUnits();

struct RoundedDistance {
    int32_t value = 0;
    int32_t unit = kUnitKilometre;
};
struct PreciseDistanceValue {
    float value = 0.0f;
    int32_t unit = kUnitMetre;
    int32_t decimals = 0; // 0 or 1
};

RoundedDistance RoundMetricDistance(int32_t metres);
RoundedDistance RoundFeetDistance(int32_t metres);
RoundedDistance RoundYardDistance(int32_t metres);
PreciseDistanceValue MetricPreciseDistance(float metres);
PreciseDistanceValue ImperialPreciseDistance(float metres, bool feet);

std::wstring DistanceValueText(int32_t value);
// The value cut to the decimals (0 or 1); trailing zeros after the point and a point left
// bare go, a whole number keeps its zeros.
std::wstring DistanceValueText(float value, int32_t decimals);
// Empty for a code outside the table.
std::wstring DistanceUnitText(int32_t unit);

// The three text classes: the distance and the two texts a dialog shows, value and unit, which
// a caller joins with one blank.
class PreciseDistance {
public:
    explicit PreciseDistance(float metres);
    PreciseDistance(float metres, DistanceUnits units);
    int32_t GetDistance() const { return distance_; }
    const std::wstring& GetValueText() const { return value_; }
    const std::wstring& GetUnitText() const { return unit_; }

private:
    int32_t distance_;
    std::wstring value_;
    std::wstring unit_;
};

class DistanceText {
public:
    explicit DistanceText(int32_t metres);
    DistanceText(int32_t metres, DistanceUnits units);
    int32_t GetDistance() const { return distance_; }
    const std::wstring& GetValueText() const { return value_; }
    const std::wstring& GetUnitText() const { return unit_; }

private:
    int32_t distance_;
    std::wstring value_;
    std::wstring unit_;
};

// The route list's rule: with feet, a distance between 160 m and a mile reads in tenths of a
// mile, and from a mile on in whole miles.
class RouteListDistanceText {
public:
    explicit RouteListDistanceText(int32_t metres);
    RouteListDistanceText(int32_t metres, DistanceUnits units);
    int32_t GetDistance() const { return distance_; }
    const std::wstring& GetValueText() const { return value_; }
    const std::wstring& GetUnitText() const { return unit_; }

private:
    int32_t distance_;
    std::wstring value_;
    std::wstring unit_;
};
