#include "base/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Utf8, CountsAndConvertsSequences)
{
    struct Case {
        const char* text;
        int32_t count;
        std::wstring wide;
    };
    const Case cases[] = {
        {"abc", 3, L"abc"},
        {"", 0, L""},
        {"\x80"
         "abc",
         0, L""},           // a continuation byte cannot lead
        {"ab\xFF", 0, L""}, // nor can 0xFF, anywhere in the text
        {"\xC3\xA9", 1, L"\u00E9"},
        {"\xE2\x82\xAC!", 2, L"\u20AC!"},
        {"a\xF0\x9F\x98\x80z", 3, L"az"}, // 4-byte sequence counted, not written
        {"\xF8\x88\x80\x80\x80"
         "b",
         2, L"b"}, // 5 bytes
        {"\xFC\x84\x80\x80\x80\x80"
         "c",
         2, L"c"},                // 6 bytes
        {"ab\xE2\x82", 2, L"ab"}, // cut short by the terminator
        {"\xC3", 0, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Utf8CharCount(c.text), c.count);
        // Room for exactly the count, as callers allocate it; ASan catches any write past it.
        std::vector<wchar_t> out(static_cast<size_t>(c.count) + 1, L'#');
        EXPECT_EQ(Utf8ToWide(c.text, out.data()), c.count);
        EXPECT_EQ(std::wstring(out.data()), c.wide);
    }
}

TEST(Utf8, WalkStopsAtTerminatorOfTextEndingInLeadByte)
{
    // The lead byte claims six bytes but only the terminator follows: nothing past the
    // buffer may be read.
    std::vector<char> text = {'x', '\xFC', '\0'};
    EXPECT_EQ(Utf8CharCount(text.data()), 1);
    std::vector<wchar_t> out(2);
    EXPECT_EQ(Utf8ToWide(text.data(), out.data()), 1);
    EXPECT_EQ(std::wstring(out.data()), L"x");
}

TEST(Utf8, NullArgumentsAndWideToBytes)
{
    wchar_t out[2] = {L'#', 0};
    EXPECT_EQ(Utf8CharCount(nullptr), 0);
    EXPECT_EQ(Utf8ToWide(nullptr, out), 0);
    EXPECT_EQ(Utf8ToWide("a", nullptr), 0);
    EXPECT_EQ(out[0], L'#');

    char bytes[4] = {'-', '-', '-', '-'};
    EXPECT_EQ(WideToBytes(L"A\u01E9\u00FF", bytes, 3), 3);
    EXPECT_EQ(std::string(bytes, 4), std::string("A\xE9\xFF-", 4)); // low 8 bits, no terminator
    EXPECT_EQ(WideToBytes(L"A", bytes, 0), 0);
    EXPECT_EQ(WideToBytes(nullptr, bytes, 1), 0);
}

} // namespace
