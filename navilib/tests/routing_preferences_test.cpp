#include <gtest/gtest.h>

#include "navilib/routing_preferences.h"

TEST(RoutingPreferences, ANewBlockHoldsTheComponentsDefaults)
{
    RoutingPreferences preferences;
    const RouteOptions options = preferences.GetRouteOptions();
    RouteOptions expected(1, 1);
    expected.classSpeeds[6] = 35;
    expected.classSpeeds[7] = 25;
    expected.classSpeeds[12] = 30;
    expected.weightMode = 2;
    expected.mixedWeight = 0.1f;
    EXPECT_EQ(options, expected);
    EXPECT_EQ(options.modeWord, 1) << "the mode word keeps the cost model's default";
    EXPECT_EQ(options.perLinkSpeedData, 1);
    EXPECT_EQ(options.completionFlag, 0);
    EXPECT_FLOAT_EQ(preferences.GetRouteTypeWeight().value, 0.1f);
    EXPECT_TRUE(preferences.GetRouteTypeWeight().flag);
    EXPECT_EQ(preferences.GetVehicleType(), 1);
    EXPECT_FALSE(preferences.ArePreferenceFactorsSet());
}

TEST(RoutingPreferences, TheRouteTypeWeightNotifiesOnlyARealChange)
{
    RoutingPreferences preferences;
    EXPECT_FALSE(preferences.SetRouteTypeWeight({0.1f, true})) << "same value and flag";
    EXPECT_TRUE(preferences.SetRouteTypeWeight({0.1f, false})) << "only the flag changed";
    EXPECT_FALSE(preferences.SetRouteTypeWeight({0.1f, false}));
    EXPECT_TRUE(preferences.SetRouteTypeWeight({0.6f, false}));
    EXPECT_FLOAT_EQ(preferences.GetRouteOptions().mixedWeight, 0.6f) << "the value goes into the block";
    EXPECT_FALSE(preferences.GetRouteTypeWeight().flag);
}

TEST(RoutingPreferences, PreferenceFactorsOutsideTheTwentyAreIgnoredAndReadAsZero)
{
    RoutingPreferences preferences;
    struct Case {
        int32_t index;
        float value;
        bool notifies;
        float readBack;
    } cases[] = {
        {20, 3.0f, false, 0.0f},
        {-1, 3.0f, false, 0.0f},
        {0, 1.0f, false, 1.0f}, // already 1.0
        {0, 2.5f, true, 2.5f},
        {19, 0.5f, true, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(preferences.SetPreferenceFactor(c.index, c.value), c.notifies);
        EXPECT_FLOAT_EQ(preferences.GetPreferenceFactor(c.index), c.readBack);
    }
    const RouteOptions options = preferences.GetRouteOptions();
    EXPECT_FLOAT_EQ(options.preferenceMultipliers[0], 2.5f);
    EXPECT_FLOAT_EQ(options.preferenceMultipliers[19], 0.5f);
    EXPECT_FALSE(preferences.ArePreferenceFactorsSet()) << "single factors do not count as the block";
}

TEST(RoutingPreferences, TheFactorBlockIsMarkedSetAndNotifiesWhenItsBytesDiffer)
{
    RoutingPreferences preferences;
    PreferenceFactors same;
    same.valid = 1;
    same.factors.fill(1.0f);
    EXPECT_FALSE(preferences.SetPreferenceFactors(same)) << "the held factors are 1.0 each";
    EXPECT_TRUE(preferences.ArePreferenceFactorsSet());

    PreferenceFactors changed = same;
    changed.factors[18] = 2.0f;
    EXPECT_TRUE(preferences.SetPreferenceFactors(changed));
    const PreferenceFactors back = preferences.GetPreferenceFactors();
    EXPECT_EQ(back.valid, 0) << "handed out with the valid byte clear";
    EXPECT_EQ(back.factors, changed.factors);

    // The bytes are compared: 0.0 and -0.0 are equal floats but differ as stored.
    PreferenceFactors zero = changed;
    zero.factors[3] = 0.0f;
    EXPECT_TRUE(preferences.SetPreferenceFactors(zero));
    zero.factors[3] = -0.0f;
    EXPECT_TRUE(preferences.SetPreferenceFactors(zero));
}

TEST(RoutingPreferences, TheProfileFillsTheSpeedsAndComesBackWithoutNameOrValidFlag)
{
    RoutingPreferences preferences;
    RouteProfile profile;
    profile.name = L"Truck";
    profile.valid = true;
    for (int16_t i = 0; i < 8; ++i) {
        profile.firstSpeeds[i] = static_cast<int16_t>(100 - i);
        profile.secondSpeeds[i] = static_cast<int16_t>(50 - i);
    }
    profile.vehicleType = 9;
    preferences.SetRouteProfile(profile);
    const RouteOptions options = preferences.GetRouteOptions();
    EXPECT_EQ(options.classSpeeds[0], 100);
    EXPECT_EQ(options.classSpeeds[7], 93);
    EXPECT_EQ(options.classSpeeds[8], 50);
    EXPECT_EQ(options.classSpeeds[15], 43);
    EXPECT_EQ(options.transportMode, 9);
    EXPECT_EQ(preferences.GetVehicleType(), 9);

    const RouteProfile back = preferences.GetRouteProfile();
    EXPECT_TRUE(back.name.empty());
    EXPECT_FALSE(back.valid);
    EXPECT_EQ(back.firstSpeeds, profile.firstSpeeds);
    EXPECT_EQ(back.secondSpeeds, profile.secondSpeeds);
    EXPECT_EQ(back.vehicleType, 9);
}

TEST(RoutingPreferences, EveryCalculationSetsTheStrongPreferenceAndTheGuidanceFlag)
{
    RoutingPreferences preferences;
    RouteOptions options = preferences.PrepareForCalculation(false);
    EXPECT_EQ(options.preferenceChoices[18], 0) << "factor 18 at 1.0 is no strong preference";
    EXPECT_EQ(options.perLinkSpeedData, 0) << "planning without guidance";
    EXPECT_EQ(options.modeWord, 1);

    preferences.SetPreferenceFactor(18, 1.5f);
    options = preferences.PrepareForCalculation(true);
    EXPECT_EQ(options.preferenceChoices[18], 1);
    EXPECT_EQ(options.perLinkSpeedData, 1);
    EXPECT_EQ(preferences.GetRouteOptions(), options) << "the block keeps what was handed on";

    preferences.SetPreferenceFactor(18, 1.0f);
    EXPECT_EQ(preferences.PrepareForCalculation(true).preferenceChoices[18], 0) << "exactly 1.0 is not above it";
}
