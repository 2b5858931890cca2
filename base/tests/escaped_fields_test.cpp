/*
 * Pins down how escaped_fields stores separators, line ends and the percent sign as % and two hex
 * digits, and how a leading % marks a text as escaped.
 */
#include <gtest/gtest.h>

#include "base/escaped_fields.h"

TEST(EscapedFields, SeparatorsRoundTripAndOtherTextStaysAsItIs)
{
    // The percent sign is escaped as well: plain %7C becomes %257C, so text that looks like a code
    // survives the round trip.
    struct Case {
        const wchar_t* plain;
        const wchar_t* escaped;
    } cases[] = {
        {L"", L""},         {L"Main Street", L"Main Street"},
        {L"A|B", L"A%7CB"}, {L"[x]", L"%5Bx%5D"},
        {L"50%", L"50%25"}, {L"%7C", L"%257C"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(escaped_fields::Escape(c.plain), c.escaped) << c.plain;
        EXPECT_EQ(escaped_fields::Unescape(c.escaped), c.plain) << c.escaped;
    }
    EXPECT_EQ(escaped_fields::Unescape(L"%7c%5b%5d"), L"|[]");
    EXPECT_EQ(escaped_fields::Unescape(L"100% %4 %"), L"100% %4 %") << "unknown sequences stay";
    EXPECT_TRUE(escaped_fields::NeedsEscape(L"a]"));
    EXPECT_FALSE(escaped_fields::NeedsEscape(L"50%")) << "a plain text may hold the escape character";
    // A line end would split the stored line.
    EXPECT_TRUE(escaped_fields::NeedsEscape(L"a\nb"));
    EXPECT_EQ(escaped_fields::Escape(L"a\r\nb"), L"a%0D%0Ab");
    EXPECT_EQ(escaped_fields::Unescape(L"a%0D%0ab"), L"a\r\nb");
}

TEST(EscapedFields, OnlyTheMarkedFormIsTakenAsEscaped)
{
    // Only the leading % is taken off the view; an unmarked text must come back whole, brackets
    // included.
    std::wstring_view marked = L"%[10]|x";
    EXPECT_TRUE(escaped_fields::TakeMarker(marked));
    EXPECT_EQ(marked, L"[10]|x");
    std::wstring_view old = L"[10]|x";
    EXPECT_FALSE(escaped_fields::TakeMarker(old));
    EXPECT_EQ(old, L"[10]|x");
}
