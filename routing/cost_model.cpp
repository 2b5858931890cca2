/*
 * Turns road classes, attribute bits, user preferences and speed bytes into speeds, and those
 * speeds into costs. BuildSpeedTable flattens the class speeds and attribute factors into
 * speedTable, which GetClassSpeed and GetSegmentSpeed read, so it must run again after either
 * changes. LinkCost and PartLinkCost pass the resulting speed through WeightedCost. GetLinkCost
 * gathers its input from a link iterator and puts the IsAvoided verdict into the sign, leaving the
 * cost itself in the magnitude.
 */
#include "routing/cost_model.h"

#include <algorithm>
#include <cmath>

#include "routing/search_modes.h"
#include "routing/signed_cost.h"

namespace {

// Indexed by road class and not in falling order: class 7 has 30, class 8 has 90.
constexpr float kClassSpeeds[16] = {120, 100, 95, 85, 75, 65, 40, 30, 90, 45, 35, 30, 25, 20, 15, 10};
// w / 30 is w times 1/30 rounded to float.
constexpr float kOneThirtieth = 0.033333335f;

// The classes that attribute bit 10 slows down while allClasses is off.
bool BitTenForClass(uint32_t c)
{
    return c == 0 || c == 1 || c == 2 || c == 8 || c == 9 || c == 10;
}

} // namespace

void RouteCostModel::SetDefaults()
{
    version = kVersion;
    // kClassSpeeds ends at class 15, so classes 16 to 31 start at 10.
    for (uint32_t c = 0; c < 32; ++c)
        classSpeeds[c] = c < 16 ? kClassSpeeds[c] : 10.0f;
    unused1[0] = unused1[1] = 0;
    weightMode = int32_t(WeightMode::kFastest);
    carried = {0.3f, 0.7f, 0.3f, 0.0f};
    mixedWeight = 0.3f;
    routeType = 1;
    attributeFactors = {0.75f, 0.6f, 0.75f, 0.75f, 0.6f, 1.0f, 1.0f};
    unused2.fill(10.0f);
    unused3 = 60;
    transportMode = 1;
    modeWord = 1;
    preferenceChoices.fill(0);
    // Indexed by a preference choice: 0 is neutral, and 4 brings the speed to zero.
    preferenceFactors = {1.0f, 1.3f, 0.25f, 0.05f, 0.0f, 0.5f};
    allClasses = false;
    preferenceMultipliers.fill(1.0f);
    // Has to come last, as it reads classSpeeds, attributeFactors and allClasses set above.
    BuildSpeedTable(*this);
}

float RouteCostModel::GetDistanceWeight() const
{
    const bool shortest = IsWeighting(weightMode, WeightMode::kShortest);
    return shortest ? 1.0f : IsWeighting(weightMode, WeightMode::kMixed) ? mixedWeight : 0.0f;
}

float RouteCostModel::Choice(uint32_t n) const
{
    const int32_t choice = preferenceChoices[n];
    return choice >= 0 && choice < int32_t(preferenceFactors.size()) ? preferenceFactors[size_t(choice)] : 1.0f;
}

void BuildSpeedTable(RouteCostModel& model)
{
    for (uint32_t i = 0; i < RouteCostModel::kSpeedTableSize; ++i) {
        const uint32_t c = RoadClassOf(i);
        const int32_t s = int32_t(model.classSpeeds[c]);
        // Indexes up to 63 have none of the bits 6 to 12 set, so they hold the bare class speed,
        // without the floor of 1 applied below.
        if (i <= 63) {
            model.speedTable[i] = int16_t(s);
            continue;
        }
        float f = 1.0f;
        for (uint32_t bit = 6; bit <= 12; ++bit) {
            if ((i & (1u << bit)) == 0)
                continue;
            if (bit == 10 && !model.allClasses && !BitTenForClass(c))
                continue;
            // The smallest factor wins; factors are not multiplied together. Class 0 with bits 6
            // and 7 gets 120 * 0.6 = 72, not 120 * 0.75 * 0.6 = 54.
            const float a = model.attributeFactors[bit - 6];
            if (f > a)
                f = a;
        }
        // The cast cuts the fraction off: class 3 with bit 8 gives 85 * 0.75 = 63.75, stored as
        // 63.
        const int32_t entry = int32_t(float(s) * f);
        model.speedTable[i] = int16_t(entry > 0 ? entry : 1);
    }
}

float GetClassSpeed(const RouteCostModel& model, uint32_t k, bool withPreferences)
{
    // The mask keeps 13 bits, exactly the 8192 entries of the table.
    float v = float(model.speedTable[k & 0x1FFF]);
    // The floor of 10 comes before the preferences, so these can still take the speed below 10 or
    // to zero.
    if (!IsMode(model.transportMode, TransportMode::kLengthAnyClass) && v <= 10.0f)
        v = 10.0f;
    if (!withPreferences)
        return v;
    const uint32_t c = RoadClassOf(k);
    const auto& m = model.preferenceMultipliers;
    // The order of these tests decides which preference counts when several bits are set: class 16
    // first, then bit 5, bit 11, bit 12 and last the plain class.
    if (c == 16)
        return v * model.Choice(16) * m[16];
    const uint32_t low = k & 15;
    const float g = model.Choice(low) * m[low];
    // With bit 5 the stricter of the class preference and choice 17 applies, not their product.
    if (k & 0x20)
        return v * std::min(g, model.Choice(17) * m[17]);
    if ((k & 0x800) && model.preferenceChoices[18] == 1)
        return v * (model.preferenceFactors[1] * m[18] * g);
    if (k & 0x1000)
        return v * (model.Choice(19) * m[19] * g);
    if (c < 16)
        return v * g;
    // Classes from 17 up borrow the choice of their low four bits, class 17 that of class 1,
    // without a multiplier.
    return v * model.Choice(low);
}

bool IsAvoided(uint32_t roadClass, int32_t mode, const RouteCostModel& model)
{
    // In the modes that cost by length the test is turned round: each class but kTop is avoided.
    if (CostsByLength(mode))
        return !IsClass(roadClass, RoadClass::kTop);
    return IsClass(roadClass, RoadClass::kFerry) || IsClass(roadClass, RoadClass::kFerryAlias) ||
           (IsClass(roadClass, RoadClass::kTop) && model.preferenceChoices[18] == 1);
}

int32_t CollapsedMode(int32_t mode)
{
    return ListsAsShared(mode) ? int32_t(TransportMode::kShared) : mode;
}

float GetSegmentSpeed(const RouteCostModel& model, uint32_t record)
{
    const uint32_t c = RoadClassOf(record);
    // Classes 16 to 23 ignore the attribute bits. The others keep bits 8 to 12 only, so bits 5 to
    // 7 of the record never reach the table index.
    if ((record & 0x10) && c < 24)
        return float(model.speedTable[c]);
    return float(model.speedTable[c | (record & 0x1F00)]);
}

float WeightedCost(float w, float speed, float length)
{
    // The speed must not be zero; LinkCost and PartLinkCost return before this for a zero speed.
    // With w 0.3, speed 100 and 1000 m: (0.7 / 100 + 0.3 / 30) * 1000 = 17.
    const float bracket = (1.0f - w) / speed + w * kOneThirtieth;
    return bracket * length;
}

float LinkCost(const RouteCostModel& model, const LinkCostInput& link)
{
    const uint32_t c = RoadClassOf(link.classWord);
    // The two length modes return here, before weights, preferences and speed bytes play a part.
    // With kLengthOnly, 100 m cost 200 on class 4 and 300 on other classes but 0, which is
    // unusable.
    if (IsMode(model.transportMode, TransportMode::kLengthAnyClass))
        return c == 0 ? InfiniteCost() : link.length;
    if (IsMode(model.transportMode, TransportMode::kLengthOnly))
        return c == 0 ? InfiniteCost() : c == 4 ? link.length * 2.0f : link.length * 3.0f;
    const float w = model.GetDistanceWeight();
    float v = GetClassSpeed(model, link.classWord, true);
    const int32_t m = model.transportMode;
    // Speed 1 makes the manoeuvre very dear but not impossible, even where the preferences gave
    // zero.
    if (!IgnoresRestrictedManoeuvres(m) && link.restrictedManoeuvre)
        v = 1.0f;
    // Replaces whatever was found so far, so a ferry with a zero preference stays usable: at w 0,
    // 100 m cost 100 / 0.5 = 200.
    if (IsClass(c, RoadClass::kFerry))
        v = 0.5f;
    else if (v == 0.0f)
        return InfiniteCost();
    if (link.speedByte) {
        // The low seven bits count in steps of two. With the top bit set they are a speed that
        // replaces v (0x9E gives 60); otherwise they are a percentage of v (25 gives 50%). Zero
        // makes the link unusable.
        const float q = float(*link.speedByte & 127) * 2.0f;
        if (q == 0.0f)
            return InfiniteCost();
        v = (*link.speedByte & 0x80) ? q : q * v * 0.01f;
    }
    const float cost = WeightedCost(w, v, link.length);
    const uint32_t governing = link.predecessorClass && IsWeighting(model.weightMode, WeightMode::kMixed)
                                   ? *link.predecessorClass
                                   : link.classWord;
    // The whole class word is compared, so a bit from 4 up rules the surcharge out. It shrinks
    // with the distance weight: 0.2 at w 0, 0.14 at 0.3, none at 1.
    if (governing < 16)
        return float(double(cost) + double(1.0f - w) * 0.2);
    return cost;
}

float LinkSpeed(const RouteCostModel& model, uint32_t classWord, std::optional<uint8_t> speedByte, bool usePerLinkSpeed)
{
    // usePerLinkSpeed also switches the preferences on; without it the speed byte is ignored.
    const float v = GetClassSpeed(model, classWord, usePerLinkSpeed);
    if (!usePerLinkSpeed || !speedByte)
        return v;
    const float q = float(*speedByte & 127) * 2.0f;
    // Unlike in LinkCost, a speed with the top bit set is only a cap: 0xB2 stands for 100, which
    // lowers 120 but leaves 80 alone.
    if (*speedByte & 0x80)
        return v > q ? q : v;
    return q * v * 0.01f;
}

bool LinkClosed(const RouteCostModel& model, uint32_t classWord, std::optional<uint8_t> speedByte)
{
    // A link ruled out by preference is not reported as closed; only the speed byte can close it.
    if (GetClassSpeed(model, classWord, true) == 0.0f)
        return false;
    return speedByte && (*speedByte & 127) == 0;
}

float PartLinkCost(const RouteCostModel& model, uint32_t classWord, std::optional<uint8_t> speedByte,
                   bool usePerLinkSpeed, float partLength)
{
    const float v = LinkSpeed(model, classWord, speedByte, usePerLinkSpeed);
    if (v == 0.0f)
        return 0.0f;
    // A part shorter than 1 m is costed as 1 m, so the cost stays above zero and its negation
    // still shows as negative.
    const float cost = WeightedCost(model.GetDistanceWeight(), v, std::max(partLength, 1.0f));
    return IsAvoided(RoadClassOf(classWord), CollapsedMode(model.transportMode), model) ? -cost : cost;
}

float SearchBound(const RouteCostModel& model, float distance)
{
    // Uses the class 2 speed with preferences. With the defaults that is 95 at w 0, so 9500 m give
    // 100 * 1.25 = 125.
    const float u = GetClassSpeed(model, 2, true);
    return WeightedCost(model.GetDistanceWeight(), u, distance) * 1.25f;
}

std::optional<uint8_t> LinkCostContext::SpeedByte(const AdjacentLinkIterator& link, uint32_t direction) const
{
    if (!perLinkSpeed || !network)
        return std::nullopt;
    const auto byte = network->GetLinkSpeedByte(link, direction);
    if (!byte)
        return std::nullopt;
    return byte[0];
}

float GetLinkSpeed(const LinkCostContext& context, const AdjacentLinkIterator& link, uint32_t direction,
                   bool usePerLinkSpeed)
{
    return LinkSpeed(*context.model, link.GetClass(),
                     usePerLinkSpeed ? context.SpeedByte(link, direction) : std::nullopt, usePerLinkSpeed);
}

bool IsLinkClosed(const LinkCostContext& context, const AdjacentLinkIterator& link, uint32_t direction)
{
    return LinkClosed(*context.model, link.GetClass(), context.SpeedByte(link, direction));
}

float GetLinkCost(const LinkCostContext& context, const AdjacentLinkIterator& link, uint32_t direction,
                  bool restrictedManoeuvre, std::optional<uint32_t> predecessorClass)
{
    LinkCostInput input;
    input.classWord = link.GetClass();
    input.length = float(link.GetLength());
    input.speedByte = context.SpeedByte(link, direction);
    input.restrictedManoeuvre = restrictedManoeuvre;
    input.predecessorClass = predecessorClass;
    // The sign is taken off first so that FlagCost alone decides it.
    const float magnitude = std::fabs(LinkCost(*context.model, input));
    const RouteCostModel& model = *context.model;
    return FlagCost(magnitude, IsAvoided(RoadClassOf(input.classWord), CollapsedMode(model.transportMode), model));
}

void CostModelFromOptions(RouteCostModel& out, const RouteOptions& options)
{
    RouteCostModel model;
    for (uint32_t i = 0; i < 16; ++i) {
        model.preferenceChoices[i] = options.preferenceChoices[i];
        // A speed of 0 in the options means the default of the class stays.
        if (options.classSpeeds[i] > 0)
            model.classSpeeds[i] = float(options.classSpeeds[i]);
    }
    model.weightMode = options.weightMode;
    model.transportMode = options.transportMode;
    model.modeWord = options.modeWord;
    model.preferenceFactors[5] = options.preferenceFactor5;
    for (uint32_t i = 16; i < 20; ++i)
        model.preferenceChoices[i] = options.preferenceChoices[i];
    const float w = options.mixedWeight;
    model.mixedWeight = w;
    model.carried = {w, 1.0f - w, 0.0f, 0.0f};
    model.carried = options.carried;
    // The constructor built the table from the default speeds; this brings it in line with those
    // taken from the options.
    BuildSpeedTable(model);
    out = model;
}

void OptionsFromCostModel(RouteOptions& out, const RouteCostModel& model)
{
    RouteOptions options(1, 1);
    options.weightMode = model.weightMode;
    options.transportMode = model.transportMode;
    options.modeWord = model.modeWord;
    options.preferenceFactor5 = model.preferenceFactors[5];
    for (uint32_t i = 0; i < 16; ++i) {
        options.preferenceChoices[i] = int32_t(model.Choice(i));
        // the constructed options keep 0 (the model's speed) for every class
        if (options.classSpeeds[i] > 0)
            options.classSpeeds[i] = uint16_t(uint32_t(model.classSpeeds[i]));
    }
    for (uint32_t i = 16; i < 20; ++i)
        options.preferenceChoices[i] = model.preferenceChoices[i];
    options.carried[0] = model.carried[0];
    options.carried[1] = model.carried[1];
    // These two take the factors picked by choices 18 and 19, not the model's carried values: with
    // the defaults both become 1.
    options.carried[2] = model.Choice(18);
    options.carried[3] = model.Choice(19);
    options.mixedWeight = model.mixedWeight;
    out = options;
}
