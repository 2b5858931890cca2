#include "advisor/spoken_distance.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cwchar>

namespace {

// Metric distances of 1 to 10 km are said in whole kilometres.
int32_t PreRound(int32_t metres, bool imperial)
{
    if (!imperial && metres >= 1000 && metres <= 10000)
        return metres / 1000 * 1000;
    return metres;
}

// One decimal with a "." whatever the locale.
std::wstring OneDecimal(double value, const wchar_t* unit)
{
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
    if (error != std::errc())
        return {};
    return std::wstring(buffer, end) + unit;
}

template <typename... Args> std::wstring Print(const wchar_t* format, Args... args)
{
    wchar_t buffer[32];
    const int n = std::swprintf(buffer, sizeof buffer / sizeof buffer[0], format, args...);
    return n < 0 ? std::wstring() : std::wstring(buffer, static_cast<size_t>(n));
}

} // namespace

std::wstring FormatSpokenDistance(int32_t metres, bool withUnit, bool imperial)
{
    const int32_t d = metres;
    if (!imperial) {
        if (d < 200)
            return Print(withUnit ? L"%dm" : L"%d", d / 10 * 10);
        if (d < 1000)
            return Print(withUnit ? L"%dm" : L"%d", d / 100 * 100);
        if (d < 10000)
            return withUnit ? OneDecimal(static_cast<double>(d) * 0.001, L"km") : Print(L"%d", d / 1000);
        return Print(withUnit ? L"%dkm" : L"%d", d / 1000);
    }
    const float miles = static_cast<float>(d) * 0.0006214f;
    if (miles < 1.0f) {
        float yards = static_cast<float>(d) * 1.0936f;
        if (yards > 900.0f)
            yards = 900.0f;
        int32_t value = static_cast<int32_t>(yards * 0.1f) * 10;
        if (value > 200)
            value = static_cast<int32_t>(yards * 0.01f) * 100;
        return Print(withUnit ? L"%dyd" : L"%d", value);
    }
    const int32_t whole = static_cast<int32_t>(miles);
    if (miles < 5.0f)
        return withUnit ? OneDecimal(static_cast<double>(whole), L"mls") : Print(L"%d", whole);
    return Print(withUnit ? L"%dmls" : L"%d", whole);
}

std::wstring SpokenDistanceWithUnit(int32_t metres, bool imperial)
{
    return FormatSpokenDistance(PreRound(metres, imperial), true, imperial);
}

std::wstring SpokenDistanceNumber(int32_t metres, bool imperial)
{
    return FormatSpokenDistance(PreRound(metres, imperial), false, imperial);
}

int32_t NearestSpokenMetres(int32_t metres, bool imperial)
{
    if (metres <= 0)
        return metres;
    if (!imperial) {
        // Tens below 200 m, hundreds below 1 km, then kilometres; in 64 bits near the top.
        const int64_t step = metres < 195 ? 10 : metres < 950 ? 100 : 1000;
        const int64_t nearest = (static_cast<int64_t>(metres) + step / 2) / step * step;
        return static_cast<int32_t>(std::min<int64_t>(nearest, INT32_MAX / 1000 * 1000));
    }
    // Tens of yards, hundreds up to the 900 yards said below a mile, then whole miles; the
    // step back in metres and a metre beyond, so that the formatter's floor keeps it.
    constexpr double kYard = 0.9144, kMile = 1609.344;
    const double yards = metres / kYard;
    double said;
    if (yards < 195.0)
        said = std::round(yards / 10.0) * 10.0 * kYard;
    else if (yards < (900.0 + 1760.0) / 2.0)
        said = std::min(std::round(yards / 100.0) * 100.0, 900.0) * kYard;
    else
        said = std::max(1.0, std::round(metres / kMile)) * kMile;
    return static_cast<int32_t>(std::min(std::ceil(said) + 1.0, static_cast<double>(INT32_MAX)));
}
