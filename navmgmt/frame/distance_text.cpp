#include "navmgmt/frame/distance_text.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "navmgmt/frame/nav_access.h"

namespace {

constexpr float kKilometresPerMetre = 0.001f;
constexpr float kFeetPerMetre = 3.2808399f;
constexpr float kYardsPerMetre = 1.0936133f;
constexpr float kMilesPerMetre = 0.000621371f;
constexpr int32_t kFeetPerMile = 5280;
constexpr int32_t kYardsPerMile = 1760;

// Below 200 in tens, below one big unit in hundreds, else whole big units.
RoundedDistance RoundSmallUnit(int32_t small, int32_t perBig, int32_t smallUnit, int32_t bigUnit)
{
    if (small == 0)
        return {0, bigUnit};
    if (small < 200)
        return {small / 10 * 10, smallUnit};
    if (small < perBig)
        return {small / 100 * 100, smallUnit};
    return {small / perBig, bigUnit};
}

void SetTexts(const RoundedDistance& d, std::wstring& value, std::wstring& unit)
{
    value = DistanceValueText(d.value);
    unit = DistanceUnitText(d.unit);
}

void SetTexts(const PreciseDistanceValue& d, std::wstring& value, std::wstring& unit)
{
    value = DistanceValueText(d.value, d.decimals);
    unit = DistanceUnitText(d.unit);
}

} // namespace

DistanceUnits CurrentDistanceUnits()
{
    DistanceUnits units;
    if (const std::shared_ptr<AppFunctionalityImpl> app = navmgmt::AppFunctionality()) {
        units.imperial = app->GetDistanceUnit() == 1;
        units.feet = app->GetLanguage() == kLanguageUsEnglish;
    }
    return units;
}

RoundedDistance RoundMetricDistance(int32_t metres)
{
    if (metres == 0)
        return {0, kUnitKilometre};
    if (metres < 200)
        return {metres / 10 * 10, kUnitMetre};
    if (metres < 1000)
        return {metres / 100 * 100, kUnitMetre};
    return {metres / 1000, kUnitKilometre};
}

RoundedDistance RoundFeetDistance(int32_t metres)
{
    const auto feet = static_cast<int32_t>(static_cast<float>(metres) * kFeetPerMetre);
    return RoundSmallUnit(feet, kFeetPerMile, kUnitFoot, kUnitMileOfFeet);
}

RoundedDistance RoundYardDistance(int32_t metres)
{
    const auto yards = static_cast<int32_t>(static_cast<float>(metres) * kYardsPerMetre);
    return RoundSmallUnit(yards, kYardsPerMile, kUnitYard, kUnitMile);
}

PreciseDistanceValue MetricPreciseDistance(float metres)
{
    if (metres < 1000.0f)
        return {metres, kUnitMetre, 0};
    if (metres > 10000.0f)
        return {static_cast<float>(RoundMetricDistance(static_cast<int32_t>(metres)).value), kUnitKilometre, 0};
    return {metres * kKilometresPerMetre, kUnitKilometre, 1};
}

PreciseDistanceValue ImperialPreciseDistance(float metres, bool feet)
{
    if (feet && metres < 304.0f)
        return {metres * kFeetPerMetre, kUnitFoot, 0};
    if (!feet && metres < 731.0f)
        return {metres * kYardsPerMetre, kUnitYard, 0};
    if (metres > 16093.0f) {
        const int32_t whole = static_cast<int32_t>(metres);
        const RoundedDistance miles = feet ? RoundFeetDistance(whole) : RoundYardDistance(whole);
        return {static_cast<float>(miles.value), kUnitMile, 0};
    }
    return {metres * kMilesPerMetre, kUnitMile, 1};
}

std::wstring DistanceValueText(int32_t value)
{
    return std::to_wstring(value);
}

std::wstring DistanceValueText(float value, int32_t decimals)
{
    // Six decimals first, as the device's "%f" gave them, then cut: the cut works on that
    // text, so 0.9999999 reads 1.
    char buffer[64];
    const std::to_chars_result printed =
        std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value), std::chars_format::fixed, 6);
    std::string text(buffer, printed.ec == std::errc() ? printed.ptr : buffer);
    const size_t point = text.find('.');
    if (point != std::string::npos)
        text.resize(decimals >= 1 ? std::min(text.size(), point + 2) : point);
    // Trailing zeros belong to the decimals only: without a point "20" stays 20.
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    return std::wstring(text.begin(), text.end());
}

std::wstring DistanceUnitText(int32_t unit)
{
    static const wchar_t* const kTexts[] = {L"km", L"mi", L"mi", L"m", L"dm", L"cm", L"mm", L"yd", L"ft", L"inch"};
    if (unit < 0 || unit >= static_cast<int32_t>(std::size(kTexts)))
        return {};
    return kTexts[unit];
}

PreciseDistance::PreciseDistance(float metres) : PreciseDistance(metres, CurrentDistanceUnits()) {}

PreciseDistance::PreciseDistance(float metres, DistanceUnits units) : distance_(static_cast<int32_t>(metres))
{
    SetTexts(units.imperial ? ImperialPreciseDistance(metres, units.feet) : MetricPreciseDistance(metres), value_,
             unit_);
}

DistanceText::DistanceText(int32_t metres) : DistanceText(metres, CurrentDistanceUnits()) {}

DistanceText::DistanceText(int32_t metres, DistanceUnits units) : distance_(metres)
{
    if (!units.imperial) {
        if (metres > 1000 && metres < 10000) {
            const PreciseDistance precise(static_cast<float>(metres), units);
            value_ = precise.GetValueText();
            unit_ = precise.GetUnitText();
        } else {
            SetTexts(RoundMetricDistance(metres), value_, unit_);
        }
        return;
    }
    if (metres > 1609 && metres < 16093) {
        const PreciseDistance precise(static_cast<float>(metres), units);
        value_ = precise.GetValueText();
        unit_ = precise.GetUnitText();
    } else {
        SetTexts(units.feet ? RoundFeetDistance(metres) : RoundYardDistance(metres), value_, unit_);
    }
}

RouteListDistanceText::RouteListDistanceText(int32_t metres) : RouteListDistanceText(metres, CurrentDistanceUnits()) {}

RouteListDistanceText::RouteListDistanceText(int32_t metres, DistanceUnits units) : distance_(metres)
{
    if (!units.imperial || !units.feet) {
        const DistanceText text(metres, units);
        value_ = text.GetValueText();
        unit_ = text.GetUnitText();
        return;
    }
    if (metres > 160 && metres < 1609) {
        value_ = DistanceValueText(static_cast<float>(metres) * kMilesPerMetre, 1);
        unit_ = DistanceUnitText(kUnitMile);
    } else {
        SetTexts(RoundFeetDistance(metres), value_, unit_);
    }
}
