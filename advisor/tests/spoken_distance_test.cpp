/*
 * Checks how a distance in metres becomes spoken text in metric and imperial steps, using tables
 * of metres and expected wording. Two tables go through a shared helper that tests the text with
 * and without its unit; the other tests probe the formatter alone and the choice of the nearest
 * step. Many rows sit on both sides of a limit where the step or unit changes, such as 199 and 200
 * m or 1609 and 1610 m.
 */
#include <gtest/gtest.h>

#include "advisor/spoken_distance.h"

namespace {

struct DistanceCase {
    int32_t metres;
    const wchar_t* withUnit;
    const wchar_t* bare;
};

void Check(const DistanceCase* begin, const DistanceCase* end, bool imperial)
{
    for (const DistanceCase* c = begin; c != end; ++c) {
        // The streamed metres tell which row failed, since the whole table shares this one line.
        EXPECT_EQ(SpokenDistanceWithUnit(c->metres, imperial), c->withUnit) << c->metres;
        EXPECT_EQ(SpokenDistanceNumber(c->metres, imperial), c->bare) << c->metres;
    }
}

TEST(SpokenDistance, Metric)
{
    const DistanceCase cases[] = {
        {0, L"0m", L"0"},        {9, L"0m", L"0"},        {150, L"150m", L"150"},  {199, L"190m", L"190"},
        {200, L"200m", L"200"},  {450, L"400m", L"400"},  {999, L"900m", L"900"},  {1000, L"1.0km", L"1"},
        {1999, L"1.0km", L"1"},  {2500, L"2.0km", L"2"},  {9999, L"9.0km", L"9"},  {10000, L"10km", L"10"},
        {10999, L"10km", L"10"}, {12000, L"12km", L"12"}, {25400, L"25km", L"25"},
    };
    Check(std::begin(cases), std::end(cases), false);
}

TEST(SpokenDistance, Imperial)
{
    const DistanceCase cases[] = {
        {100, L"100yd", L"100"},                            // 109.4 yards
        {190, L"200yd", L"200"},                            // 207.8 yards: tens
        {200, L"200yd", L"200"},                            // 218.7 yards: hundreds
        {500, L"500yd", L"500"},  {1000, L"900yd", L"900"}, // capped at 900 yards
        {1609, L"900yd", L"900"}, {1610, L"1.0mls", L"1"},  {7000, L"4.0mls", L"4"},
        {8100, L"5mls", L"5"},    {50000, L"31mls", L"31"},
    };
    Check(std::begin(cases), std::end(cases), true);
}

TEST(SpokenDistance, OneDecimalOnlyWithoutPreRounding)
{
    // The formatting step alone still prints the decimal the entry points round away.
    EXPECT_EQ(FormatSpokenDistance(2500, true, false), L"2.5km");
    EXPECT_EQ(FormatSpokenDistance(2500, false, false), L"2");
    // Steps of 37 m reach uneven distances such as 1037 m; the loop ends before 10000 m because
    // from there the text has no decimal ("10km").
    for (int32_t metres = 1000; metres < 10000; metres += 37)
        EXPECT_NE(SpokenDistanceWithUnit(metres, false).find(L".0km"), std::wstring::npos) << metres;
    // 8046 m is just under five miles (8046.7 m), where the text loses its decimal: 8100 m gives
    // "5mls".
    for (int32_t metres = 1610; metres < 8046; metres += 41) {
        const std::wstring text = SpokenDistanceWithUnit(metres, true);
        EXPECT_TRUE(text.ends_with(L".0mls")) << metres;
    }
}

// The car's own distance is said as the step nearest to it; the formatter alone keeps the step
// below ("200m" at 261 m).
TEST(SpokenDistance, NearestStepOfTheCarsDistance)
{
    struct Case {
        int32_t metres;
        const wchar_t* said;
        bool imperial = false;
    } const cases[] = {
        {0, L"0m"},
        {194, L"190m"},
        {196, L"200m"},
        {249, L"200m"},
        {250, L"300m"}, // half way: the further step
        {261, L"300m"},
        {945, L"900m"},
        {960, L"1.0km"},
        {1499, L"1.0km"},
        {1500, L"2.0km"},
        {9600, L"10km"},
        {12600, L"13km"},
        {2147483647, L"2147483km"},
        {100, L"110yd", true},  // 109.4 yards
        {250, L"300yd", true},  // 273.4 yards
        {1000, L"900yd", true}, // 1093.6 yards: the most said below a mile
        {1300, L"1.0mls", true},
        {2500, L"2.0mls", true}, // 1.55 miles
        {9000, L"6mls", true},   // 5.59 miles
    };
    // The chosen metres go back through the formatter, which rounds down, so 261 m must first
    // become a value that formats as 300 m. For 2147483647 m the nearer kilometre, 2147484, would
    // need more metres than int32_t holds, hence 2147483km.
    for (const Case& c : cases)
        EXPECT_EQ(SpokenDistanceWithUnit(NearestSpokenMetres(c.metres, c.imperial), c.imperial), c.said)
            << c.metres << (c.imperial ? " imperial" : "");
}

} // namespace
