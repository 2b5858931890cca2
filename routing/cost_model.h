#pragma once
// What a link costs the route search: a weighted mix of driving time and length, from a speed
// per road class, factors for road attributes and user preferences, the transport mode and
// the per-link speed bytes of the routing data. Costs are metre-hours per kilometre (length /
// speed); negative costs flag avoided links (signed costs).
#include <array>
#include <cstdint>
#include <optional>

#include "routing/route_options.h"
#include "routing/routing_network.h"

struct RouteCostModel {
    static constexpr uint32_t kVersion = 0x15061999u;
    static constexpr uint32_t kSpeedTableSize = 8192;

    uint32_t version = kVersion;
    std::array<float, 32> classSpeeds = {};
    uint32_t unused1[2] = {};
    int32_t weightMode = int32_t(WeightMode::kFastest);
    std::array<float, 4> carried = {};
    float mixedWeight = 0.3f;
    int32_t routeType = 1;
    std::array<float, 7> attributeFactors = {}; // attribute bits 6 to 12
    std::array<float, 32> unused2 = {};
    std::array<int16_t, kSpeedTableSize> speedTable = {};
    uint32_t unused3 = 60;
    int32_t transportMode = 1;
    int32_t modeWord = 1;
    // 0-15 road classes 0-15, 16 class 16, 17 attribute bit 5, 18 bit 11, 19 bit 12.
    std::array<int32_t, 20> preferenceChoices = {};
    std::array<float, 6> preferenceFactors = {};
    bool allClasses = false; // the factor of attribute bit 10 applies to every class
    std::array<float, 20> preferenceMultipliers = {};

    RouteCostModel() { SetDefaults(); }
    void SetDefaults();
    // 1.0 shortest, the mixed weight when mixed, 0.0 fastest.
    float GetDistanceWeight() const;
    bool operator==(const RouteCostModel&) const = default;

    // The preference factor that choice n selects; 1.0 (no preference) for a choice outside
    // the six factors, which would otherwise read past them.
    float Choice(uint32_t n) const;
};

void BuildSpeedTable(RouteCostModel& model);
float GetClassSpeed(const RouteCostModel& model, uint32_t classWord, bool withPreferences);
bool IsAvoided(uint32_t roadClass, int32_t mode, const RouteCostModel& model);
// The transport mode the avoidance test of a link cost uses.
int32_t CollapsedMode(int32_t mode);
// Speed of a route item's attribute record (class in bits 0-4, attribute bits 8-12).
float GetSegmentSpeed(const RouteCostModel& model, uint32_t attributeRecord);

// The cost's bracket ((1 - w) / v + w / 30) * length, in single precision.
float WeightedCost(float w, float speed, float length);

// What a link's cost depends on besides the model.
struct LinkCostInput {
    uint32_t classWord = 0;
    float length = 0;                 // metres
    std::optional<uint8_t> speedByte; // the per-link speed byte, when enabled and present
    // The current link has restrictions and the data reports a restricted manoeuvre into it.
    bool restrictedManoeuvre = false;
    // Mixed weighting, backward search, current link with a predecessor: its class word.
    std::optional<uint32_t> predecessorClass;
};

// The magnitude of a link's cost in the expansion; InfiniteCost when unusable.
float LinkCost(const RouteCostModel& model, const LinkCostInput& link);
// Speed of a link in seeding and route items: the class speed with preferences when the
// per-link speed applies, capped or scaled by the byte.
float LinkSpeed(const RouteCostModel& model, uint32_t classWord, std::optional<uint8_t> speedByte,
                bool usePerLinkSpeed);
bool LinkClosed(const RouteCostModel& model, uint32_t classWord, std::optional<uint8_t> speedByte);
// Cost of a part of a link at a route end or seed: negated when the class is avoided.
float PartLinkCost(const RouteCostModel& model, uint32_t classWord, std::optional<uint8_t> speedByte,
                   bool usePerLinkSpeed, float partLength);
// The search's bound over a straight-line distance.
float SearchBound(const RouteCostModel& model, float distance);

// The engine's view for links read through the routing data.
struct LinkCostContext {
    const RouteCostModel* model = nullptr;
    RoutingNetwork* network = nullptr;
    bool perLinkSpeed = false;
    // The per-link speed byte of the link in the direction (1 or 2), when enabled.
    std::optional<uint8_t> SpeedByte(const AdjacentLinkIterator& link, uint32_t direction) const;
};

float GetLinkSpeed(const LinkCostContext& context, const AdjacentLinkIterator& link, uint32_t direction,
                   bool usePerLinkSpeed);
bool IsLinkClosed(const LinkCostContext& context, const AdjacentLinkIterator& link, uint32_t direction);
// Signed: the magnitude of LinkCost, flagged when the link's class is avoided.
float GetLinkCost(const LinkCostContext& context, const AdjacentLinkIterator& link, uint32_t direction,
                  bool restrictedManoeuvre = false, std::optional<uint32_t> predecessorClass = std::nullopt);

void CostModelFromOptions(RouteCostModel& out, const RouteOptions& options);
void OptionsFromCostModel(RouteOptions& out, const RouteCostModel& model);
