/*
 * Turns the settings' texts into speeds and factors and keeps them in one route options block
 * behind a lock. Each Build joins its texts in the order in which its Parse reads them back. The
 * setters write into the block and the getters rebuild records from it, so a profile's name, which
 * is not stored, does not come back. PrepareForCalculation derives two flags from the current
 * state and returns a copy, which later setter calls leave unchanged.
 */
#include "navilib/routing_preferences.h"

#include <charconv>
#include <cstring>
#include <cwctype>
#include <vector>

namespace {

bool InRange(int32_t index)
{
    return index >= 0 && index < PreferenceFactors::kCount;
}

// The fields between "|", empty ones skipped as the settings' tokenizer does.
std::vector<std::wstring> Fields(const std::wstring& text)
{
    std::vector<std::wstring> fields;
    size_t from = 0;
    // "50||70" gives "50" and "70": a skipped field moves the later ones forward, so callers count
    // filled fields, not bars. A text that is empty or ends in a bar adds no last field.
    while (from <= text.size()) {
        size_t bar = text.find(L'|', from);
        if (bar == std::wstring::npos)
            bar = text.size();
        if (bar > from)
            fields.push_back(text.substr(from, bar - from));
        from = bar + 1;
    }
    return fields;
}

// The number at the start of a field after blanks, 0 when there is none; from_chars, so the
// user's locale cannot change what "1.5" means.
template <class T> T LeadingNumber(const std::wstring& field)
{
    std::string ascii;
    size_t at = 0;
    while (at < field.size() && std::iswspace(static_cast<wint_t>(field[at])))
        ++at;
    if (at < field.size() && field[at] == L'+')
        ++at; // from_chars takes no explicit plus
    for (; at < field.size() && field[at] > 0 && field[at] < 0x80; ++at)
        ascii.push_back(static_cast<char>(field[at]));
    T value{};
    // Parsing stops at the first character that cannot belong to the number: "50 km" gives 50, and
    // "1.5" read as an integer gives 1. A number too large for T also ends as 0.
    if (std::from_chars(ascii.data(), ascii.data() + ascii.size(), value).ec != std::errc())
        return T{};
    return value;
}

} // namespace

// The name goes last so that it cannot shift the speeds; of a name holding a bar, only the first
// filled part is kept.
bool RouteProfile::Build(const std::wstring& profileName, int32_t vehicle, const std::wstring& cityText,
                         const std::wstring& openText)
{
    // Built without a fixed buffer: every vehicle type fits, also 100 and more or below -9.
    return Parse(std::to_wstring(vehicle) + L"|" + openText + L"|" + cityText + L"|" + profileName);
}

// Needs 17 filled fields, one vehicle type and two times eight speeds; an 18th becomes the name.
// valid is cleared first, so an early return never leaves an old true behind.
bool RouteProfile::Parse(const std::wstring& text)
{
    valid = false;
    const std::vector<std::wstring> fields = Fields(text);
    size_t next = 0;
    if (next == fields.size())
        return false;
    vehicleType = LeadingNumber<int32_t>(fields[next++]);
    for (int16_t& speed : firstSpeeds) {
        if (next == fields.size())
            return false;
        speed = static_cast<int16_t>(LeadingNumber<int32_t>(fields[next++]));
    }
    for (int16_t& speed : secondSpeeds) {
        if (next == fields.size())
            return false;
        speed = static_cast<int16_t>(LeadingNumber<int32_t>(fields[next++]));
    }
    name = next < fields.size() ? fields[next] : std::wstring();
    valid = true;
    return true;
}

void PreferenceFactors::Reset()
{
    valid = 0;
    factors.fill(1.0f);
}

// The parameters start with the city text but the joined text with the open one; that order
// decides which index a factor gets.
bool PreferenceFactors::Build(const std::wstring& cityText, const std::wstring& openText,
                              const std::wstring& specialText)
{
    return Parse(openText + L"|" + cityText + L"|" + specialText);
}

bool PreferenceFactors::Parse(const std::wstring& text)
{
    valid = 0;
    const std::vector<std::wstring> fields = Fields(text);
    // A field without a number still counts towards the twenty and sets its factor to 0.
    for (size_t i = 0; i < fields.size() && i < factors.size(); ++i)
        factors[i] = LeadingNumber<float>(fields[i]);
    if (fields.size() >= factors.size())
        valid = 1;
    return valid != 0;
}

void PreferenceFactors::Multiply(const PreferenceFactors& other)
{
    // Records from Reset or GetPreferenceFactors have valid at 0 and so change nothing here.
    if (!valid || !other.valid)
        return;
    for (size_t i = 0; i < factors.size(); ++i)
        factors[i] *= other.factors[i];
}

RoutingPreferences::RoutingPreferences()
{
    // Two town class speeds and one built-up class speed that the planner's defaults lack.
    options_.classSpeeds[6] = 35;
    options_.classSpeeds[7] = 25;
    // The built-up classes start at index 8, so this is their class 4.
    options_.classSpeeds[8 + 4] = 30;
    options_.weightMode = int32_t(WeightMode::kMixed);
    // Weight and vehicle type are held twice, in the block and beside it; every setter must update
    // both.
    options_.mixedWeight = weight_.value;
    options_.transportMode = vehicleType_;
}

bool RoutingPreferences::SetRouteTypeWeight(const RouteTypeWeight& weight)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (weight.value == weight_.value && weight.flag == weight_.flag)
        return false;
    weight_ = weight;
    // The flag is kept in weight_ only, so a change of flag alone still answers true with the
    // block unchanged.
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
        // The 16-bit casts undo each other: a speed of -1 enters the block as 65535 and is read
        // back as -1.
        out.firstSpeeds[i] = static_cast<int16_t>(options_.classSpeeds[i]);
        out.secondSpeeds[i] = static_cast<int16_t>(options_.classSpeeds[8 + i]);
    }
    out.vehicleType = vehicleType_;
    return out;
}

bool RoutingPreferences::SetPreferenceFactors(const PreferenceFactors& factors)
{
    std::lock_guard<std::mutex> guard(lock_);
    // Set before the comparison, so handing down the values already held also counts as set.
    factorsSet_ = true;
    static_assert(sizeof(options_.preferenceMultipliers) == sizeof(factors.factors));
    // The stored bytes are compared, as the block holds them.
    // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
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

// Unlike SetPreferenceFactors, this leaves factorsSet_ as it is.
bool RoutingPreferences::SetPreferenceFactor(int32_t index, float value)
{
    // Checked before indexing, as std::array does not check the index itself.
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
    // Derived here, so neither factor setter has to keep it in step: 1.0 gives 0, 1.5 gives 1.
    options_.preferenceChoices[kStrongPreferenceFactor] =
        options_.preferenceMultipliers[kStrongPreferenceFactor] > 1.0f ? 1 : 0;
    options_.perLinkSpeedData = guidance ? 1 : 0;
    return options_;
}

// Both flags are as the last PrepareForCalculation left them; a factor 18 set since then does not
// show in its flag.
RouteOptions RoutingPreferences::GetRouteOptions()
{
    std::lock_guard<std::mutex> guard(lock_);
    return options_;
}
