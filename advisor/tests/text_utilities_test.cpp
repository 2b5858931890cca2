/*
 * Pins down the text conversions with literal inputs and expected results. Tables cover number
 * reading and the voice and text language pairs, while single checks cover saturation, code page
 * reading and lower casing. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "advisor/text_utilities.h"

namespace {

TEST(TextUtilities, NumbersFromText)
{
    struct Case {
        const wchar_t* text;
        int32_t asInt;
        float asIntFloat;
        float asFloat;
    };
    // In "1e2x" the integer reader stops at the e and gives 1, while the float reader takes the
    // exponent and gives 100. In "- 5" the blank after the sign ends the number, so the result is
    // 0.
    const Case cases[] = {
        {L"42km", 42, 42.0f, 42.0f}, {L"abc", 0, 0.0f, 0.0f},     {L" -17", -17, -17.0f, -17.0f},
        {L"\t+8", 8, 8.0f, 8.0f},    {L"12.5", 12, 12.0f, 12.5f}, {L"-0.75", 0, 0.0f, -0.75f},
        {L"1e2x", 1, 1.0f, 100.0f},  {L"", 0, 0.0f, 0.0f},        {L"- 5", 0, 0.0f, 0.0f},
        {L"inf", 0, 0.0f, 0.0f}, // decimal numbers only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "text " << testing::PrintToString(std::wstring(c.text)));
        EXPECT_EQ(StringToInt(c.text), c.asInt);
        EXPECT_EQ(StringToIntAsFloat(c.text), c.asIntFloat);
        EXPECT_FLOAT_EQ(StringToFloat(c.text), c.asFloat);
    }
}

TEST(TextUtilities, IntegersBeyondThirtyTwoBitsSaturate)
{
    EXPECT_EQ(StringToInt(L"99999999999"), INT32_MAX);
    EXPECT_EQ(StringToInt(L"-99999999999"), INT32_MIN);
    EXPECT_EQ(StringToInt(L"-2147483648"), INT32_MIN);
}

TEST(TextUtilities, NarrowTextIsReadInTheCodePageUpToItsZero)
{
    // The literal is split because \xDF would otherwise take the following e as another hex digit.
    // The length 11 carries the embedded zero and "rest" into the call.
    EXPECT_EQ(NarrowToWide(std::string("Stra\xDF"
                                       "e\0rest",
                                       11)),
              L"Stra\u00DFe");
    EXPECT_EQ(NarrowToWide("\x80"), L"\u20AC"); // Windows-1252 euro sign
}

TEST(TextUtilities, LowerCaseOfTheTableAndTheRest)
{
    std::wstring text = L"\u00C0\u00C4\u00D1\u00DC\u00DAB\u00C5\u0141\u00DF1";
    EXPECT_EQ(ToLowerText(text), 10u);
    EXPECT_EQ(text, L"\u00E0\u00E4\u00F1\u00FC\u00FAb\u00E5\u0142\u00DF1");
}

TEST(TextUtilities, VoiceLanguageAcceptsItsTextLanguages)
{
    struct Case {
        int32_t voice;
        int32_t text;
        bool accepted;
    };
    // Code 0 fills an empty slot, so voice 3 refuses both 0 and 100.
    const Case cases[] = {
        {1, 121, true},  {1, 21, true},  {1, 2, false},  {0, 2, true},   {0, 102, true},  {8, 101, true},
        {15, 165, true}, {15, 7, true},  {20, 4, false}, {20, 0, false}, {21, 103, true}, {19, 129, true},
        {18, 32, true},  {-1, 2, false}, {22, 2, false}, {3, 0, false},  {3, 100, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VoiceLanguageAcceptsTextLanguage(c.voice, c.text), c.accepted) << c.voice << " " << c.text;
}

} // namespace
