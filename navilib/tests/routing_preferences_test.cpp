/*
 * Checks the route options block held by RoutingPreferences and the bar-separated texts read by
 * RouteProfile and PreferenceFactors. The RoutingPreferences tests write through a setter and then
 * read the outcome back through getters, often also from the RouteOptions block, where the
 * setter's bool tells whether the held value changed. The text tests feed records with too few,
 * enough or surplus fields to Parse and Build and compare the values with the valid flag. Each
 * test builds its own objects, so the tests do not depend on each other's order.
 */
#include <gtest/gtest.h>

#include "navilib/routing_preferences.h"

TEST(RoutingPreferences, ANewBlockHoldsTheComponentsDefaults)
{
    RoutingPreferences preferences;
    const RouteOptions options = preferences.GetRouteOptions();
    // Starts from the constructed options and lists the fields where the component departs from
    // them. The whole blocks are compared, so a new default in the component needs a line here
    // too.
    RouteOptions expected(1, 1);
    expected.classSpeeds[6] = 35;
    expected.classSpeeds[7] = 25;
    expected.classSpeeds[12] = 30;
    expected.weightMode = int32_t(WeightMode::kMixed);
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
    // Each call is judged against the value left by the one before it, so the order of these lines
    // matters. The first repeats the initial pair of 0.1 and true.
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
    // The rows run in order on one object. Index 0 must be written with 1.0 before 2.5, because
    // only then is the first write no change. Valid indexes run from 0 to 19, so 20 is the first
    // one past the end.
    struct Case {
        int32_t index;
        float value;
        bool notifies;
        float readBack;
    } cases[] = {
        {20, 3.0f, false, 0.0f}, {-1, 3.0f, false, 0.0f}, {0, 1.0f, false, 1.0f}, // already 1.0
        {0, 2.5f, true, 2.5f},   {19, 0.5f, true, 0.5f},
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
    // The result and the set mark are independent: equal factors give false here, yet the block
    // counts as set afterwards.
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
    // Only the sign bit differs from the 0.0 stored just before, so a comparison of floats would
    // return false here.
    zero.factors[3] = -0.0f;
    EXPECT_TRUE(preferences.SetPreferenceFactors(zero));
}

TEST(RoutingPreferences, TheProfileFillsTheSpeedsAndComesBackWithoutNameOrValidFlag)
{
    RoutingPreferences preferences;
    RouteProfile profile;
    profile.name = L"Truck";
    profile.valid = true;
    // Every speed is distinct, 100 down to 93 and 50 down to 43, so swapped or shifted halves show
    // up. The first eight land in classSpeeds 0 to 7, the second eight in 8 to 15.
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
    // A caller that needs the name has to keep it, since the profile read back does not carry it.
    EXPECT_TRUE(back.name.empty());
    EXPECT_FALSE(back.valid);
    EXPECT_EQ(back.firstSpeeds, profile.firstSpeeds);
    EXPECT_EQ(back.secondSpeeds, profile.secondSpeeds);
    EXPECT_EQ(back.vehicleType, 9);
}

TEST(RoutingPreferences, EveryCalculationSetsTheStrongPreferenceAndTheGuidanceFlag)
{
    RoutingPreferences preferences;
    // The flag starts at 1 in a new block, so the 0 expected below shows that the call clears it.
    RouteOptions options = preferences.PrepareForCalculation(false);
    EXPECT_EQ(options.preferenceChoices[18], 0) << "factor 18 at 1.0 is no strong preference";
    EXPECT_EQ(options.perLinkSpeedData, 0) << "planning without guidance";
    EXPECT_EQ(options.modeWord, 1);

    preferences.SetPreferenceFactor(18, 1.5f);
    options = preferences.PrepareForCalculation(true);
    EXPECT_EQ(options.preferenceChoices[18], 1);
    EXPECT_EQ(options.perLinkSpeedData, 1);
    EXPECT_EQ(preferences.GetRouteOptions(), options) << "the block keeps what was handed on";

    // The choice was 1 after the previous calculation. Getting 0 now shows that it is worked out
    // anew each time and does not stick.
    preferences.SetPreferenceFactor(18, 1.0f);
    EXPECT_EQ(preferences.PrepareForCalculation(true).preferenceChoices[18], 0) << "exactly 1.0 is not above it";
}

namespace {

// Joins count consecutive numbers with bars and puts none at either end: Numbers(40, 3) gives
// 40|41|42, and a count of 0 gives an empty text.
std::wstring Numbers(int first, int count)
{
    std::wstring text;
    for (int i = 0; i < count; ++i)
        text += (i ? L"|" : L"") + std::to_wstring(first + i);
    return text;
}

} // namespace

TEST(RouteProfileText, FieldsReadInOrderAndValidOnlyWithAllSixteenSpeeds)
{
    const std::wstring open = Numbers(100, 8);
    const std::wstring city = Numbers(40, 8);
    // A record is the vehicle type, eight open-country speeds, eight built-up speeds and an
    // optional name. The vehicle type is taken even from a text that turns out invalid, and reads
    // 1 when there is no field.
    struct Case {
        const char* what;
        std::wstring text;
        bool valid;
        int32_t vehicle;
        std::wstring name;
    } cases[] = {
        {"seven open-country speeds", L"3|" + Numbers(100, 7), false, 3, L""},
        {"seven built-up speeds", L"3|" + open + L"|" + Numbers(40, 7), false, 3, L""},
        {"all speeds and nothing more", L"3|" + open + L"|" + city, true, 3, L""},
        {"a trailing bar", L"3|" + open + L"|" + city + L"|", true, 3, L""},
        {"a name", L"3|" + open + L"|" + city + L"|Truck", true, 3, L"Truck"},
        {"empty fields are skipped", L"|3||" + open + L"||" + city + L"||Van|", true, 3, L"Van"},
        {"nothing at all", L"", false, 1, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RouteProfile profile;
        // The preset name tells a cleared name from an untouched one: a valid text without a name
        // must empty it.
        profile.name = L"before";
        EXPECT_EQ(profile.Parse(c.text), c.valid);
        EXPECT_EQ(profile.valid, c.valid);
        EXPECT_EQ(profile.vehicleType, c.vehicle);
        if (c.valid) {
            EXPECT_EQ(profile.name, c.name);
            EXPECT_EQ(profile.firstSpeeds[0], 100);
            EXPECT_EQ(profile.firstSpeeds[7], 107);
            EXPECT_EQ(profile.secondSpeeds[0], 40);
            EXPECT_EQ(profile.secondSpeeds[7], 47);
        } else {
            EXPECT_EQ(profile.name, L"before") << "an invalid text leaves the name";
        }
    }
}

TEST(RouteProfileText, EveryVehicleTypeIsBuiltAndParsedBack)
{
    // Three characters and a bar filled the old fixed buffer: 100 and -10 did not fit.
    for (int32_t vehicle : {1, 99, 100, 12345, -9, -10, -2147483647 - 1}) {
        SCOPED_TRACE(vehicle);
        RouteProfile profile;
        // Build takes the built-up text before the open-country one, the reverse of the record's
        // order. Hence 30 to 37 end up in secondSpeeds and 90 to 97 in firstSpeeds.
        ASSERT_TRUE(profile.Build(L"Bus", vehicle, Numbers(30, 8), Numbers(90, 8)));
        EXPECT_EQ(profile.vehicleType, vehicle);
        EXPECT_EQ(profile.firstSpeeds[0], 90) << "the open-country text comes first";
        EXPECT_EQ(profile.secondSpeeds[7], 37);
        EXPECT_EQ(profile.name, L"Bus");
    }
    RouteProfile noName;
    EXPECT_TRUE(noName.Build(L"", 2, Numbers(30, 8), Numbers(90, 8)));
    EXPECT_TRUE(noName.name.empty());
}

TEST(PreferenceFactorText, TwentyNumbersMakeAValidRecord)
{
    PreferenceFactors fresh;
    EXPECT_EQ(fresh.valid, 0);
    for (float f : fresh.factors)
        EXPECT_FLOAT_EQ(f, 1.0f) << "a new record holds 1.0 each";

    struct Case {
        const char* what;
        std::wstring text;
        bool valid;
        int read; // factors taken from the text, numbered 1, 2, ...
    } cases[] = {
        {"twenty-one numbers", Numbers(1, 21), true, 20},
        {"twenty numbers", Numbers(1, 20), true, 20},
        {"nineteen numbers", Numbers(1, 19), false, 19},
        {"empty fields are skipped", L"||" + Numbers(1, 10) + L"||" + Numbers(11, 10) + L"|", true, 20},
        {"nothing", L"", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PreferenceFactors factors;
        // Both members are spoiled first, so that the checks below prove Reset restores them.
        factors.valid = 1;
        factors.factors.fill(7.0f);
        factors.Reset();
        EXPECT_EQ(factors.valid, 0);
        EXPECT_EQ(factors.Parse(c.text), c.valid);
        EXPECT_EQ(factors.valid != 0, c.valid);
        // A short text still changes the record: nineteen numbers fill factors 0 to 18 and leave
        // factor 19 at 1.0, although Parse returns false. A twenty-first number is ignored.
        for (int i = 0; i < PreferenceFactors::kCount; ++i)
            EXPECT_FLOAT_EQ(factors.factors[i], i < c.read ? float(i + 1) : 1.0f) << i;
    }
}

TEST(PreferenceFactorText, DecimalsBuildOrderAndMultiplication)
{
    PreferenceFactors factors;
    factors.Reset();
    // Open first, then city, then special.
    ASSERT_TRUE(factors.Build(L"0.25|" + Numbers(1, 8), L"1.5|+2|x", Numbers(1, 9)));
    // The city fields come first in the record: three of them fill factors 0 to 2, the nine open
    // ones 3 to 11, and the special ones start at 12. Factor 19 is therefore the eighth special
    // number, and the ninth is dropped.
    EXPECT_FLOAT_EQ(factors.factors[0], 1.5f) << "a point is the decimal sign in every locale";
    EXPECT_FLOAT_EQ(factors.factors[1], 2.0f);
    EXPECT_FLOAT_EQ(factors.factors[2], 0.0f) << "a field without a number reads 0";
    EXPECT_FLOAT_EQ(factors.factors[3], 0.25f);
    EXPECT_FLOAT_EQ(factors.factors[19], 8.0f);

    PreferenceFactors doubled;
    doubled.Reset();
    doubled.factors.fill(2.0f);
    // Copied before doubled is marked valid below, so this record keeps the 0 that Reset left.
    PreferenceFactors invalid = doubled;
    const auto before = factors.factors;
    factors.Multiply(invalid);
    EXPECT_EQ(factors.factors, before) << "the other record is not valid";
    // Factor 0 would become 2.0 times 1.5, or 3.0, if the multiplication took place.
    invalid.Multiply(factors);
    EXPECT_FLOAT_EQ(invalid.factors[0], 2.0f) << "this record is not valid";

    doubled.valid = 1;
    // With both records valid, each factor is multiplied by its counterpart: 1.5, 0.25 and 8 are
    // doubled.
    factors.Multiply(doubled);
    EXPECT_FLOAT_EQ(factors.factors[0], 3.0f);
    EXPECT_FLOAT_EQ(factors.factors[3], 0.5f);
    EXPECT_FLOAT_EQ(factors.factors[19], 16.0f);
}
