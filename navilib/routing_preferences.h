#pragma once
// The routing preferences of the Routing component: the route type weight, the route profile
// and the twenty preference factors that the settings applier hands down, kept in the route
// options block that goes to the route planner before every calculation. The setters answer
// whether the Routing component must notify its SettingsChanged list.
//
// Called from the interface thread while calculations read the block on the calculating
// threads: every operation holds the object's lock.
#include <array>
#include <cstdint>
#include <mutex>
#include <string>

#include "routing/route_options.h"

struct RouteTypeWeight {
    float value = 0.1f;
    // Also decides whether the TMC manager is told that guidance started.
    bool flag = true;
};

// The settings carry both records as texts of fields separated by "|"; empty fields are
// skipped, and the numbers are read the same in every locale.
struct RouteProfile {
    std::wstring name;
    bool valid = false;
    std::array<int16_t, 8> firstSpeeds = {};  // km/h, the open-country road classes
    std::array<int16_t, 8> secondSpeeds = {}; // km/h, the built-up road classes
    int32_t vehicleType = 1;

    // The text "<vehicle type>|<open>|<city>|<name>", parsed; answers valid.
    bool Build(const std::wstring& profileName, int32_t vehicle, const std::wstring& cityText,
               const std::wstring& openText);
    // Vehicle type, eight open-country speeds, eight built-up speeds, then the name (empty when
    // the text ends). Valid only with all sixteen speeds; what was read before a shortfall stays.
    bool Parse(const std::wstring& text);
};

namespace routing_detail {
template <size_t N> constexpr std::array<float, N> Ones()
{
    std::array<float, N> ones{};
    for (float& one : ones)
        one = 1.0f;
    return ones;
}
} // namespace routing_detail

struct PreferenceFactors {
    static constexpr int32_t kCount = 20;
    uint8_t valid = 0;
    std::array<float, kCount> factors = routing_detail::Ones<kCount>();

    // Not valid, every factor 1.0.
    void Reset();
    // The text "<open>|<city>|<special>", parsed; answers valid.
    bool Build(const std::wstring& cityText, const std::wstring& openText, const std::wstring& specialText);
    // Valid once twenty numbers were read; further fields are ignored. With fewer the numbers
    // read are kept, the rest keep their values and the record stays not valid.
    bool Parse(const std::wstring& text);
    // Factor by factor, only when both records are valid.
    void Multiply(const PreferenceFactors& other);
};

class RoutingPreferences {
public:
    // The factor whose value above 1.0 turns the strong preference on.
    static constexpr int32_t kStrongPreferenceFactor = 18;

    RoutingPreferences();
    RoutingPreferences(const RoutingPreferences&) = delete;
    RoutingPreferences& operator=(const RoutingPreferences&) = delete;

    // True (notify SettingsChanged) unless value and flag both equal the held ones.
    bool SetRouteTypeWeight(const RouteTypeWeight& weight);
    RouteTypeWeight GetRouteTypeWeight();
    // The two speed arrays go into the block; the vehicle type is kept. Never notifies.
    void SetRouteProfile(const RouteProfile& profile);
    // Empty name and not valid, whatever profile was set.
    RouteProfile GetRouteProfile();
    // Marks the factors as set; true (notify) when their bytes differ from the held ones.
    bool SetPreferenceFactors(const PreferenceFactors& factors);
    // The valid byte is always 0.
    PreferenceFactors GetPreferenceFactors();
    // An index outside 0 to 19 is ignored; true (notify) only when the value differs.
    bool SetPreferenceFactor(int32_t index, float value);
    // 0 for an index outside 0 to 19.
    float GetPreferenceFactor(int32_t index);
    bool ArePreferenceFactorsSet();
    int32_t GetVehicleType();

    // Before every calculation: sets the strong-preference flag from factor 18 and the
    // guidance flag, and gives the block to hand to the route planner.
    RouteOptions PrepareForCalculation(bool guidance);
    // The block as held.
    RouteOptions GetRouteOptions();

private:
    std::mutex lock_; // everything below
    RouteOptions options_{1, 1};
    RouteTypeWeight weight_;
    int32_t vehicleType_ = 1;
    bool factorsSet_ = false;
};
