#pragma once
// How routes are to be calculated, as the rest of the system states it: class speeds,
// preference choices and multipliers per road class, the time/distance weighting, the
// transport mode and two request flags. Copied whole; nothing is validated or clamped.
#include <array>
#include <cstdint>

// How a link's cost mixes driving time and length; stored and handed on as the int32_t it is.
enum class WeightMode : int32_t {
    kShortest = 0, // length alone
    kFastest = 1,  // driving time alone
    kMixed = 2     // the mixed weight of length, the rest time
};

constexpr bool IsWeighting(int32_t mode, WeightMode named)
{
    return mode == int32_t(named);
}

struct RouteOptions {
    std::array<uint16_t, 16> classSpeeds = {}; // km/h; 0 keeps the cost model's speed
    std::array<float, 20> preferenceMultipliers;
    std::array<int32_t, 20> preferenceChoices = {};
    int32_t weightMode;
    float preferenceFactor5 = 0.25f;
    std::array<float, 4> carried = {0.3f, 0.7f, 0.0f, 0.0f};
    float mixedWeight = 0.3f;
    int32_t transportMode;
    // Left unset by the system's constructor; the cost model's default.
    int32_t modeWord = 1;
    uint8_t perLinkSpeedData = 1; // non-zero lets the search use the per-link speed bytes
    uint8_t completionFlag = 0;

    RouteOptions(int32_t weight, int32_t transport) : weightMode(weight), transportMode(transport)
    {
        preferenceMultipliers.fill(1.0f);
    }
    bool operator==(const RouteOptions&) const = default;
};
