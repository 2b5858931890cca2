/*
 * Checks how a "key=value" line is split, trimmed, written back and matched by key. Only the first
 * equals sign divides the line.
 */
#include "base/text_entry.h"

#include <gtest/gtest.h>

namespace {

TEST(TextEntry, ParsesKeyAndValue)
{
    struct Case {
        const wchar_t* line;
        const wchar_t* key;
        const wchar_t* value;
    };
    const Case cases[] = {
        {L"no equals sign", L"", L""},
        {L"=value only", L"", L"value only"},
        {L" \tmy key  =  a value \t\r\n", L"my key", L"a value"},
        {L"url=a=b", L"url", L"a=b"},
        {L"key=", L"key", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Starts with old texts and the modified flag set, so the checks show that Parse replaces
        // both texts and clears the flag, even for a line without an equals sign.
        TextEntry entry(L"old", L"old", true);
        entry.Parse(c.line);
        EXPECT_EQ(entry.GetKey(), c.key);
        EXPECT_EQ(entry.GetValue(), c.value);
        EXPECT_FALSE(entry.IsModified());
        EXPECT_EQ(entry.GetId(), 0);
    }
}

TEST(TextEntry, WritesBackAndMatchesKeys)
{
    TextEntry entry;
    entry.Parse(L"  Size=12 \r\n");
    std::wstring line;
    entry.ToLine(line);
    // The spacing and line end are those of ToLine, not of the parsed line.
    EXPECT_EQ(line, L"Size = 12\n");
    entry.SetValue(L"13");
    EXPECT_TRUE(entry.IsModified());
    EXPECT_EQ(entry.GetValue(), L"13");

    EXPECT_TRUE(entry.MatchesKey(L"SIZE"));
    EXPECT_FALSE(entry.MatchesKey(L"Siz"));
    EXPECT_FALSE(entry.MatchesKey(L"Sizes"));
    // An empty key matches nothing, not even an empty name.
    EXPECT_FALSE(TextEntry(L"", L"x").MatchesKey(L""));
}

} // namespace
