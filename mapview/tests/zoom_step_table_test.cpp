/*
 * Checks how texts of six values joined by hyphens become zoom steps, and what the table answers
 * at its ends. The same cases run under the current locale and under one with a decimal comma,
 * since the reading must not depend on it.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "mapview/zoom_step_table.h"

namespace {

// When kept is false the text must yield no step, and the remaining fields are not looked at.
struct ParseCase {
    const wchar_t* text;
    bool kept;
    int16_t speed;
    double interpolation;
    ZoomViewSettings view;
    double step;
};

// The view's values stand in another order than in the text: 45-2-30 is expected as {2, 30, 45}.
const ParseCase kParseCases[] = {
    {L"100-1.5-45-2-30-3.25", true, 100, 1.5, {2, 30, 45}, 3.25},
    {L"0-0.25-0-0-0-7", true, 0, 0.25, {0, 0, 0}, 7.0},
    {L"100-1.5-45-2-30", false, 0, 0, {}, 0},      // five values
    {L"100-1,5-45-2-30-3.25", false, 0, 0, {}, 0}, // a comma is no decimal point here
    {L"", false, 0, 0, {}, 0},
    {L"fast-1.5-45-2-30-3.25", false, 0, 0, {}, 0},
};

// Parses each case alone and checks what it yields.
void CheckCases()
{
    for (const ParseCase& c : kParseCases) {
        // Narrows the text character by character, which is enough as the cases are plain ASCII.
        SCOPED_TRACE(testing::Message() << std::string(c.text, c.text + std::wcslen(c.text)));
        ZoomStepTable table;
        table.Parse({c.text});
        // A failure here leaves this function but not the calling test, so the locale is still put
        // back.
        ASSERT_EQ(table.GetSteps().size(), c.kept ? 1u : 0u);
        if (!c.kept)
            continue;
        const ZoomStep& s = table.GetSteps()[0];
        EXPECT_EQ(s.GetSpeed(), c.speed);
        EXPECT_DOUBLE_EQ(s.GetInterpolationResolution(), c.interpolation);
        EXPECT_EQ(s.GetViewSettings(), c.view);
        EXPECT_DOUBLE_EQ(s.GetStepResolution(), c.step);
        // Not part of the text; it is 1 for any step kept here.
        EXPECT_DOUBLE_EQ(s.GetConstructionResolution(), 1.0);
    }
}

TEST(ZoomStepTable, TextsGiveTheirSixValuesOrAreSkipped)
{
    CheckCases();
}

TEST(ZoomStepTable, ACommaDecimalLocaleReadsTheSame)
{
    // Copied into a string because a later setlocale call may overwrite the returned buffer.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    bool switched = false;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
        if (std::setlocale(LC_NUMERIC, name)) {
            switched = true;
            break;
        }
    if (!switched)
        GTEST_SKIP() << "no comma-decimal locale installed";
    CheckCases();
    std::setlocale(LC_NUMERIC, before.c_str());
}

TEST(ZoomStepTable, FirstAndLastValuesAndTheEmptyTable)
{
    ZoomStepTable table;
    // The bad text is dropped and the others keep their order. True picks a step's sixth value and
    // false its second: 6 and 4 for the first step, 1.5 and 1 for the last.
    table.Parse({L"120-4-40-1-0-6", L"bad", L"50-2-40-1-0-3", L"0-1-40-1-0-1.5"});
    ASSERT_EQ(table.GetSteps().size(), 3u);
    EXPECT_DOUBLE_EQ(table.FirstValue(true), 6.0);
    EXPECT_DOUBLE_EQ(table.FirstValue(false), 4.0);
    EXPECT_DOUBLE_EQ(table.LastValue(true), 1.5);
    EXPECT_DOUBLE_EQ(table.LastValue(false), 1.0);

    // Parsing replaces the earlier steps, so an empty list empties the table and its end values
    // become 0.
    table.Parse({});
    EXPECT_TRUE(table.IsEmpty());
    EXPECT_EQ(table.FirstValue(true), 0.0);
    EXPECT_EQ(table.FirstValue(false), 0.0);
    EXPECT_EQ(table.LastValue(true), 0.0);
    EXPECT_EQ(table.LastValue(false), 0.0);
}

} // namespace
