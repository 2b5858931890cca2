/*
 * Checks how a distance in metres becomes a value text and a unit text, for the metric system, for
 * miles with yards and for miles with feet. The fixture sets the unit and language on the core's
 * settings object before the texts are built, and the tests outside it run without a core of their
 * own. Values are cut and never rounded up, and the route list variant is compared with the plain
 * one on the same inputs.
 */
#include "navmgmt/frame/distance_text.h"

#include <gtest/gtest.h>

#include <string>

#include "navmgmt/tests/support/nav_test_kit.h"

namespace {

// The unit system and voice language come from the core's AppFunctionality.
class DistanceTextTest : public ::testing::Test {
protected:
    void Use(int32_t distanceUnit, int32_t language)
    {
        const std::shared_ptr<AppFunctionalityImpl> app = kit.core->GetAppFunctionalityImpl();
        app->SetDistanceUnit(distanceUnit);
        app->SetLanguage(language, -1);
    }
    NavTestKit kit;
};

struct Case {
    int32_t metres;
    const wchar_t* value;
    const wchar_t* unit;
};

TEST_F(DistanceTextTest, Metric)
{
    Use(0, 21); // the language plays no part in kilometres
    // Below a kilometre the last digits are cut: 7 becomes 0, 199 becomes 190 and 999 becomes 900.
    // Kilometres keep one decimal up to 9999 m, which gives 9.9, and none from 10000 m. A distance
    // of 0 is shown in km, not in m.
    const Case cases[] = {
        {0, L"0", L"km"},      {7, L"0", L"m"},       {199, L"190", L"m"},   {200, L"200", L"m"},
        {999, L"900", L"m"},   {1000, L"1", L"km"},   {1001, L"1", L"km"},   {2560, L"2.5", L"km"},
        {2960, L"2.9", L"km"}, {9999, L"9.9", L"km"}, {10000, L"10", L"km"}, {15999, L"15", L"km"},
        {20000, L"20", L"km"},
    };
    for (const Case& c : cases) {
        const DistanceText text(c.metres);
        EXPECT_EQ(text.GetValueText(), c.value) << c.metres;
        EXPECT_EQ(text.GetUnitText(), c.unit) << c.metres;
        EXPECT_EQ(text.GetDistance(), c.metres);
        const RouteListDistanceText listed(c.metres);
        EXPECT_EQ(listed.GetValueText(), c.value) << c.metres;
        EXPECT_EQ(listed.GetUnitText(), c.unit) << c.metres;
    }
}

TEST_F(DistanceTextTest, ImperialWithYards)
{
    Use(1, 1);
    // A mile is 1609.344 m. So 1609 m is still shown in yards, about 1759 cut to 1700, and 1610 m
    // is the first full mile. 16093 m is 9.9997 miles and gives 9.
    const Case cases[] = {
        {100, L"100", L"yd"}, {1609, L"1700", L"yd"}, {1610, L"1", L"mi"},
        {8047, L"5", L"mi"},  {16093, L"9", L"mi"},   {32187, L"20", L"mi"},
    };
    for (const Case& c : cases) {
        const DistanceText text(c.metres);
        EXPECT_EQ(text.GetValueText(), c.value) << c.metres;
        EXPECT_EQ(text.GetUnitText(), c.unit) << c.metres;
        const RouteListDistanceText listed(c.metres);
        EXPECT_EQ(listed.GetValueText(), c.value) << c.metres;
        EXPECT_EQ(listed.GetUnitText(), c.unit) << c.metres;
    }
}

TEST_F(DistanceTextTest, ImperialWithFeetForUsEnglish)
{
    Use(1, kLanguageUsEnglish);
    struct FeetCase {
        int32_t metres;
        const wchar_t* value;
        const wchar_t* unit;
        const wchar_t* listValue;
        const wchar_t* listUnit;
    };
    // The route list changes to miles earlier: 161 m is about 528 feet, shown as 500 ft by the
    // plain text but as 0.1 mi in the list. At 30 m, about 98 feet, both still show 90 ft.
    const FeetCase cases[] = {
        {30, L"90", L"ft", L"90", L"ft"},
        {1500, L"4900", L"ft", L"0.9", L"mi"},
        {1610, L"1", L"mi", L"1", L"mi"},
        {161, L"500", L"ft", L"0.1", L"mi"},
    };
    for (const FeetCase& c : cases) {
        const DistanceText text(c.metres);
        EXPECT_EQ(text.GetValueText(), c.value) << c.metres;
        EXPECT_EQ(text.GetUnitText(), c.unit) << c.metres;
        const RouteListDistanceText listed(c.metres);
        EXPECT_EQ(listed.GetValueText(), c.listValue) << c.metres;
        EXPECT_EQ(listed.GetUnitText(), c.listUnit) << c.metres;
    }
}

TEST(DistanceValueTextTest, FloatValuesAreCutAndOnlyDecimalZerosGo)
{
    struct FloatCase {
        float value;
        int32_t decimals;
        const wchar_t* text;
    };
    // The cut comes before the zeros are dropped: 3.04 with one decimal becomes 3.0 and then 3,
    // while 2.96 becomes 2.9.
    const FloatCase cases[] = {
        {3.04f, 1, L"3"},
        {12.75f, 1, L"12.7"},
        {12.0f, 0, L"12"},
        {3.0f, 1, L"3"},
        {2.5f, 1, L"2.5"},
        {2.96f, 1, L"2.9"},
        {0.0f, 1, L"0"},
        // A whole number keeps its zeros, with or without decimals asked for.
        {20.0f, 0, L"20"},
        {100.0f, 0, L"100"},
        {300.0f, 1, L"300"},
        {10.04f, 1, L"10"},
        {999.7f, 0, L"999"},
    };
    for (const FloatCase& c : cases)
        EXPECT_EQ(DistanceValueText(c.value, c.decimals), c.text) << c.value << " " << c.decimals;
}

TEST(DistanceValueTextTest, UnitTextsAndTheirTable)
{
    const wchar_t* const texts[] = {L"km", L"mi", L"mi", L"m", L"dm", L"cm", L"mm", L"yd", L"ft", L"inch"};
    for (int32_t code = 0; code < 10; ++code)
        EXPECT_EQ(DistanceUnitText(code), texts[code]) << code;
    // A code just outside the table on either side gives an empty text. Inside it, codes 1 and 2
    // share the text "mi".
    EXPECT_EQ(DistanceUnitText(-1), L"");
    EXPECT_EQ(DistanceUnitText(10), L"");
}

TEST(DistanceValueTextTest, WithoutACoreTextsAreMetric)
{
    const DistanceText text(2560);
    EXPECT_EQ(text.GetValueText(), L"2.5");
    EXPECT_EQ(text.GetUnitText(), L"km");
}

} // namespace
