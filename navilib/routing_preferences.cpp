#include "navilib/routing_preferences.h"

#include <cstring>

namespace {

constexpr int32_t kMixedWeighting = 2;

bool InRange(int32_t index) { return index >= 0 && index < PreferenceFactors::kCount; }

} // namespace

RoutingPreferences::RoutingPreferences()
{
    // Two town class speeds and one built-up class speed that the planner's defaults lack.
    options_.classSpeeds[6] = 35;
    options_.classSpeeds[7] = 25;
    options_.classSpeeds[8 + 4] = 30;
    options_.weightMode = kMixedWeighting;
    options_.mixedWeight = weight_.value;
    options_.transportMode = vehicleType_;
}

bool RoutingPreferences::SetRouteTypeWeight(const RouteTypeWeight& weight)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (weight.value == weight_.value && weight.flag == weight_.flag)
        return false;
    weight_ = weight;
    options_.mixedWeight = weight.value;
    return true;
}

RouteTypeWeight RoutingPreferences::GetRouteTypeWeight()
{
    std::lock_guard<std::mutex> guard(lock_);
    return weight_;
}

void RoutingPreferences::SetRouteProfile(const RouteProfile& profile)
{
    std::lock_guard<std::mutex> guard(lock_);
    for (size_t i = 0; i < 8; ++i) {
        // The block keeps the 16-bit values as they come.
        options_.classSpeeds[i] = static_cast<uint16_t>(profile.firstSpeeds[i]);
        options_.classSpeeds[8 + i] = static_cast<uint16_t>(profile.secondSpeeds[i]);
    }
    vehicleType_ = profile.vehicleType;
    options_.transportMode = profile.vehicleType;
}

RouteProfile RoutingPreferences::GetRouteProfile()
{
    std::lock_guard<std::mutex> guard(lock_);
    RouteProfile out;
    for (size_t i = 0; i < 8; ++i) {
        out.firstSpeeds[i] = static_cast<int16_t>(options_.classSpeeds[i]);
        out.secondSpeeds[i] = static_cast<int16_t>(options_.classSpeeds[8 + i]);
    }
    out.vehicleType = vehicleType_;
    return out;
}

bool RoutingPreferences::SetPreferenceFactors(const PreferenceFactors& factors)
{
    std::lock_guard<std::mutex> guard(lock_);
    factorsSet_ = true;
    static_assert(sizeof(options_.preferenceMultipliers) == sizeof(factors.factors));
    // The stored bytes are compared, as the block holds them.
    if (std::memcmp(options_.preferenceMultipliers.data(), factors.factors.data(), sizeof(factors.factors)) == 0)
        return false;
    options_.preferenceMultipliers = factors.factors;
    return true;
}

PreferenceFactors RoutingPreferences::GetPreferenceFactors()
{
    std::lock_guard<std::mutex> guard(lock_);
    PreferenceFactors out;
    out.factors = options_.preferenceMultipliers;
    return out;
}

bool RoutingPreferences::SetPreferenceFactor(int32_t index, float value)
{
    if (!InRange(index))
        return false;
    std::lock_guard<std::mutex> guard(lock_);
    if (!(options_.preferenceMultipliers[index] != value))
        return false;
    options_.preferenceMultipliers[index] = value;
    return true;
}

float RoutingPreferences::GetPreferenceFactor(int32_t index)
{
    if (!InRange(index))
        return 0.0f;
    std::lock_guard<std::mutex> guard(lock_);
    return options_.preferenceMultipliers[index];
}

bool RoutingPreferences::ArePreferenceFactorsSet()
{
    std::lock_guard<std::mutex> guard(lock_);
    return factorsSet_;
}

int32_t RoutingPreferences::GetVehicleType()
{
    std::lock_guard<std::mutex> guard(lock_);
    return vehicleType_;
}

RouteOptions RoutingPreferences::PrepareForCalculation(bool guidance)
{
    std::lock_guard<std::mutex> guard(lock_);
    options_.preferenceChoices[kStrongPreferenceFactor] =
        options_.preferenceMultipliers[kStrongPreferenceFactor] > 1.0f ? 1 : 0;
    options_.perLinkSpeedData = guidance ? 1 : 0;
    return options_;
}

RouteOptions RoutingPreferences::GetRouteOptions()
{
    std::lock_guard<std::mutex> guard(lock_);
    return options_;
}
