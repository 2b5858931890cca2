/*
 * Checks CTextString, a string that holds its text as UTF-8 in a zero-terminated buffer of its
 * own. The construction, conversion, split and search tests walk tables of cases, while the rest
 * change one string step by step, so there the order of the statements matters. Content is
 * compared through Bytes, and the buffer size apart from it through GetCapacity, which counts the
 * terminator. Counts, limits and indexes are in characters; byte offsets and byte lengths differ
 * from them as soon as a character takes more than one byte.
 */
#include "base/text_string.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <string>

namespace {

// Stops at the first zero byte, so spare room in the buffer does not show here. GetData must give
// a real pointer even when the string has no buffer, since std::string cannot be built from null.
std::string Bytes(const CTextString& s)
{
    return std::string(s.GetData());
}

TEST(TextString, ConstructsFromEightBitAndSixteenBitText)
{
    // UTF-16LE: 'A', 0xE000 (private use), a surrogate pair, 0xF900, terminator.
    static const char kUtf16[] = "A\0\x00\xE0\x3D\xD8\x00\xDE\x00\xF9\0";
    // The leading 'x' shifts the 16-bit units by one byte, so a reader may not assume that they
    // are aligned. The written zero and the literal's own zero together form the 16-bit
    // terminator.
    static const char kUnaligned[] = "xA\0\x00\xF9\0";
    // max limits characters, not bytes, and zero or a negative value means no limit: two
    // characters of "h\xC3\xA9llo" are three bytes, so the capacity is 4.
    struct Case {
        const char* text;
        int max;
        int encoding;
        std::string bytes;
        uint32_t capacity;
    };
    // Encoding 7 is none of the named ones and is read as Latin-1, where 0xE9 becomes C3 A9. In
    // the UTF-16 rows 0xE000 and both surrogates are dropped; 'A' and 0xF900 remain as 1 + 3
    // bytes, and the terminator makes the capacity 5.
    const Case cases[] = {
        {"abc", 2, CTextString::kLatin1, "ab", 3},
        {nullptr, 0, CTextString::kLatin1, "", 1},
        {nullptr, 0, CTextString::kUtf16, "", 1},
        {"\xE9", 0, CTextString::kLatin1, "\xC3\xA9", 3},
        {"a\xE9", 0, 7, "a\xC3\xA9", 4},
        {"h\xC3\xA9llo", 2, CTextString::kUtf8, "h\xC3\xA9", 4},
        {"abc", -1, CTextString::kUtf8, "abc", 4},
        {kUtf16, 0, CTextString::kUtf16, "A\xEF\xA4\x80", 5},
        {kUtf16, 1, CTextString::kUtf16, "A", 2},
        {kUnaligned + 1, 0, CTextString::kUtf16, "A\xEF\xA4\x80", 5},
        // The cut walk stops at a sequence cut short by the terminator.
        {"a\xC3", 5, CTextString::kUtf8, "a", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        const CTextString s(c.text, c.max, c.encoding);
        EXPECT_EQ(Bytes(s), c.bytes);
        EXPECT_EQ(s.GetCapacity(), c.capacity);
    }
}

TEST(TextString, ConstructsFromWideUnits)
{
    struct Case {
        const wchar_t* text;
        unsigned max;
        std::string bytes;
    };
    // The second row sits on the edges of the sequence lengths: 0x7F takes one byte, 0x80 and
    // 0x7FF take two, 0x800 takes three.
    const Case cases[] = {
        {L"A\xE000\xD83D\xDE00\xF900", 0, "A\xEF\xA4\x80"},
        {L"\x7F\x80\x7FF\x800", 0, "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80"},
        // One unit per wchar_t: a value beyond 16 bits is no unit and is dropped.
        {L"a\U0001F600b", 0, "ab"},
        {L"\xE9\xE9\xE9", 2, "\xC3\xA9\xC3\xA9"},
        {nullptr, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        const CTextString s(c.text, c.max);
        EXPECT_EQ(Bytes(s), c.bytes);
        EXPECT_EQ(s.GetCapacity(), c.bytes.size() + 1);
        // Starts with a longer text so that leftovers of it would show. AssignWide takes no limit,
        // which is why the row with a limit is left out of the comparison.
        CTextString assigned("something longer");
        assigned.AssignWide(c.text);
        if (c.max == 0) {
            EXPECT_EQ(Bytes(assigned), c.bytes);
        }
    }
}

TEST(TextString, ConvertsOutToWideAndLatin1)
{
    // chars counts the sequences walked, not the units written, so it can exceed the length of
    // both results.
    struct Case {
        const char* utf8;
        std::wstring wide;
        std::string latin1;
        int chars;
    };
    // Literals are split where a hex digit follows an escape: in one piece, "\x80b" would be read
    // as a single escape.
    const Case cases[] = {
        {"", L"", "", 0},
        {"\xC3\xA9", L"\xE9", "\xE9", 1},
        // Above U+00FF: gone from Latin-1 but counted.
        {"a\xE2\x82\xAC"
         "b",
         L"a\x20AC"
         L"b",
         "ab", 3},
        {"\xC4\x80z", L"\x100z", "z", 2},
        // Four-byte sequences give no 16-bit unit but are counted.
        {"\xF0\x9F\x98\x80x", L"x", "x", 2},
        // Malformed: walks stop at a byte that begins no sequence or a cut-short sequence.
        {"a\x80"
         "b",
         L"a", "a", 1},
        {"ab\xE2\x82", L"ab", "ab", 2},
        {"\xFE"
         "a",
         L"", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        CTextString s;
        s.AssignUtf8(c.utf8);
        EXPECT_EQ(s.GetLength(), c.chars);
        // Two bytes for each counted character, without a terminator. For the four-byte sequence
        // followed by 'x' this is 4, although a single unit is written.
        EXPECT_EQ(s.GetWideByteCount(), 2 * c.chars);
        // The caller owns the returned array and must free it with delete[]; the same holds for
        // ToLatin1.
        wchar_t* wide = s.ToWide();
        EXPECT_EQ(std::wstring(wide), c.wide);
        delete[] wide;
        EXPECT_EQ(ToWString(s), c.wide);
        // A null target just counts. The result includes characters that Latin-1 cannot hold: 3
        // for the row that yields "ab".
        EXPECT_EQ(s.CopyToLatin1(nullptr), c.chars);
        char* latin1 = s.ToLatin1();
        EXPECT_EQ(std::string(latin1), c.latin1);
        delete[] latin1;
    }
    // Latin-1 round trip through the string.
    char back[4] = {};
    // The constructor reads its text as Latin-1 by default, so 0xE9 is stored as two bytes and
    // comes back as one.
    EXPECT_EQ(CTextString("\xE9").CopyToLatin1(back), 1);
    EXPECT_EQ(std::string(back), "\xE9");
}

TEST(TextString, FormatsNumbers)
{
    EXPECT_EQ(Bytes(CTextString(int32_t{-5})), "-5");
    EXPECT_EQ(Bytes(CTextString(0)), "0");
    EXPECT_EQ(Bytes(CTextString(7u)), "7");
    // Unsigned values go through the signed 32-bit format, so those above INT32_MAX come out
    // negative.
    EXPECT_EQ(Bytes(CTextString(0xFFFFFFFFu)), "-1");
    EXPECT_EQ(Bytes(CTextString(INT32_MIN)), "-2147483648");
    EXPECT_EQ(Bytes(CTextString(1.5f)), "1.500000");
    EXPECT_EQ(Bytes(CTextString(-0.25f)), "-0.250000");
    // Texts longer than a small fixed buffer.
    for (float v : {1e20f, -FLT_MAX, FLT_MAX}) {
        // FLT_MAX has 39 digits before the point; with the sign, the point and six decimals that
        // is 47 characters, which fits here.
        char expected[64];
        std::snprintf(expected, sizeof expected, "%f", static_cast<double>(v));
        const CTextString s(v);
        EXPECT_EQ(Bytes(s), expected);
        EXPECT_EQ(s.GetCapacity(), s.GetByteLength() + 1u);
    }
    CTextString s("x");
    s.AssignInteger(42);
    EXPECT_EQ(Bytes(s), "42");
    s.AssignFloat(2.0f);
    EXPECT_EQ(Bytes(s), "2.000000");
}

TEST(TextString, SplitsAtCountAndBreakCharacter)
{
    // count is the number of characters that may go to the left part. A brk of 0 cuts right at the
    // count; otherwise the cut comes after a break character within it. offset is the byte
    // position of the cut, so two characters of "\xC3\xA9t\xC3\xA9" give 3.
    struct Case {
        const char* text;
        int count;
        char brk;
        int offset;
        std::string left, right;
    };
    const Case cases[] = {
        {"ab cd", 3, ' ', 3, "ab ", "cd"},
        {"ab cd", 10, ' ', 3, "ab ", "cd"},
        {"abcd", 3, ' ', 0, "", "abcd"},
        {"ab cd", 2, 0, 2, "ab", " cd"},
        {"ab cd", 0, ' ', 0, "", "ab cd"},
        {"", 3, ' ', 0, "", ""},
        {"\xC3\xA9t\xC3\xA9", 2, 0, 3, "\xC3\xA9t", "\xC3\xA9"},
        // Break characters are 8-bit: one of 0x80 or above never matches.
        {"a\xC3\xA9 b", 4, '\xA9', 0, "", "a\xC3\xA9 b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + "/" + std::to_string(c.count));
        CTextString s;
        s.AssignUtf8(c.text);
        // The old text reveals a part that was not written. Without a break the call returns 0 but
        // still fills both: left becomes empty and right gets the whole text.
        CTextString left("old"), right("old");
        EXPECT_EQ(s.Split(c.count, &left, &right, c.brk), c.offset);
        EXPECT_EQ(Bytes(left), c.left);
        EXPECT_EQ(Bytes(right), c.right);
        EXPECT_EQ(s.Split(c.count, nullptr, nullptr, c.brk), c.offset);
    }

    // Malformed text within the count: 0 and no part filled.
    for (const char* bad : {"a\x80 b", "ab\xE2\x82"}) {
        CTextString s;
        s.AssignUtf8(bad);
        CTextString left("old"), right("old");
        // The return value equals that of a text without a break; what tells the two apart is that
        // the parts keep their old text.
        EXPECT_EQ(s.Split(5, &left, &right, ' '), 0);
        EXPECT_EQ(Bytes(left), "old");
        EXPECT_EQ(Bytes(right), "old");
    }

    // Either part may be the string itself.
    CTextString s("ab cd");
    CTextString right;
    // Here writing the left part first would destroy the source of the right one. In the call on t
    // below it is the other way round, so no fixed order of writing serves both.
    EXPECT_EQ(s.Split(3, &s, &right, ' '), 3);
    EXPECT_EQ(Bytes(s), "ab ");
    EXPECT_EQ(Bytes(right), "cd");
    CTextString t("ab cd");
    CTextString left;
    t.Split(3, &left, &t, ' ');
    EXPECT_EQ(Bytes(left), "ab ");
    EXPECT_EQ(Bytes(t), "cd");
}

TEST(TextString, FindsAndPicksCharacters)
{
    struct Case {
        const char* text;
        const char* sub;
        int start;
        int found;
    };
    // Positions are character indexes from the start of the text: 'x' after a two-byte character
    // is at 1, and "bc" sought from 2 is at 4. In the first row a backslash matches at 0 but the
    // 'n' does not, so the search has to resume at 1, not after the partial match. An empty
    // pattern is not found.
    const Case cases[] = {
        {"\\\\n", "\\n", 0, 1}, {"abc", "c", 3, -1},    {"abc", "c", 4, -1},    {"abc", "", 0, -1},
        {"abc", "a", -1, -1},   {"abcabc", "bc", 2, 4}, {"abc", "abcd", 0, -1}, {"\xC3\xA9x", "x", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + "/" + c.sub);
        CTextString text, sub;
        text.AssignUtf8(c.text);
        sub.AssignUtf8(c.sub);
        EXPECT_EQ(text.Find(sub, c.start), c.found);
    }

    CTextString s;
    s.AssignUtf8("a\xC3\xA9"
                 "b");
    CTextString out("old");
    s.GetCharAt(out, 1);
    EXPECT_EQ(Bytes(out), "\xC3\xA9");
    // The text has three characters, so 3 is just past the end. An index out of range empties the
    // target instead of leaving its old text.
    s.GetCharAt(out, 3);
    EXPECT_EQ(Bytes(out), "");
    s.GetCharAt(out, -1);
    EXPECT_EQ(Bytes(out), "");
    s.GetCharAt(s, 2);
    EXPECT_EQ(Bytes(s), "b");
}

TEST(TextString, AppendsComparesAndClears)
{
    CTextString s("ab");
    s += '\0';
    EXPECT_EQ(Bytes(s), "ab");
    EXPECT_EQ(s.GetCapacity(), 3u);

    // A single char is Latin-1 too: it adds two bytes, and the capacity goes from 3 to 5.
    s += '\xE9';
    EXPECT_EQ(Bytes(s), "ab\xC3\xA9");
    EXPECT_EQ(s.GetCapacity(), 5u);
    s += "c";
    s += CTextString("d");
    EXPECT_EQ(Bytes(s), "ab\xC3\xA9"
                        "cd");

    const CTextString sum = CTextString("x") + "\xE9";
    EXPECT_EQ(Bytes(sum), "x\xC3\xA9");
    EXPECT_EQ(sum.GetCapacity(), 4u);
    const CTextString pre = "\xE9" + CTextString("y");
    EXPECT_EQ(Bytes(pre), "\xC3\xA9y");
    EXPECT_EQ(pre.GetCapacity(), 4u);
    EXPECT_EQ((CTextString("p") + CTextString("q")).GetCapacity(), 3u);

    // Appending a string to itself, or its own bytes, while the buffer grows.
    CTextString self("abc");
    // Growth may replace the buffer that the source lies in, so the source bytes must stay
    // readable until they are copied.
    self += self;
    EXPECT_EQ(Bytes(self), "abcabc");
    self += self.GetData() + 3;
    EXPECT_EQ(Bytes(self), "abcabcabc");

    EXPECT_TRUE(CTextString("ab") == CTextString("ab"));
    EXPECT_TRUE(CTextString("ab") != CTextString("abc"));
    EXPECT_TRUE(CTextString("\xE9") != CTextString("e"));

    // Assignment grows but never shrinks; Assign* size the buffer exactly.
    CTextString big("0123456789");
    big = CTextString("ab");
    EXPECT_EQ(Bytes(big), "ab");
    EXPECT_EQ(big.GetCapacity(), 11u);
    big.AssignLatin1("xy");
    EXPECT_EQ(big.GetCapacity(), 3u);
    // The source lies inside the buffer that is being resized, as in the self-append above.
    big.AssignUtf8(big.GetData() + 1);
    EXPECT_EQ(Bytes(big), "y");

    const uint32_t capacity = s.GetCapacity();
    s.Clear();
    EXPECT_EQ(Bytes(s), "");
    EXPECT_EQ(s.GetCapacity(), capacity);
}

TEST(TextString, ReserveKeepsTheBufferTerminated)
{
    CTextString s("hello");
    // The size is in bytes with the terminator included. Passing false drops the content, but the
    // buffer must still read as an empty string.
    s.Reserve(8, false);
    EXPECT_EQ(s.GetCapacity(), 8u);
    EXPECT_EQ(Bytes(s), "");

    s.AssignUtf8("hello");
    // Three bytes leave room for two characters and the terminator.
    s.Reserve(3, true);
    EXPECT_EQ(s.GetCapacity(), 3u);
    EXPECT_EQ(Bytes(s), "he");
    s.Reserve(10, true);
    EXPECT_EQ(Bytes(s), "he");
    // Needs 6 of the 10 bytes, so the buffer stays as it is.
    s += "llo";
    EXPECT_EQ(Bytes(s), "hello");
    EXPECT_EQ(s.GetCapacity(), 10u);

    // A cut inside a sequence leaves a truncated character that the walks do not pass.
    CTextString cut;
    cut.AssignUtf8("\xC3\xA9\xC3\xA9");
    cut.Reserve(4, true);
    EXPECT_EQ(cut.GetByteLength(), 3);
    EXPECT_EQ(cut.GetLength(), 1);
    EXPECT_EQ(ToWString(cut), L"\xE9");
}

TEST(TextString, FreedBufferActsAsEmpty)
{
    CTextString s("abc");
    // Releases the buffer, a state of its own: capacity 0, while an ordinary empty string has 1
    // for the terminator. Each call below has to cope with it.
    s.Reserve(0, true);
    EXPECT_EQ(s.GetCapacity(), 0u);
    EXPECT_STREQ(s.GetData(), "");
    EXPECT_EQ(s.GetLength(), 0);
    EXPECT_EQ(s.GetByteLength(), 0);
    EXPECT_EQ(s.GetWideByteCount(), 0);
    EXPECT_EQ(ToWString(s), L"");
    char* latin1 = s.ToLatin1();
    EXPECT_STREQ(latin1, "");
    delete[] latin1;
    EXPECT_TRUE(s == CTextString());
    EXPECT_EQ(s.Find(CTextString("a"), 0), -1);
    EXPECT_EQ(CTextString("abc").Find(s, 0), -1);
    CTextString left("old"), right("old");
    EXPECT_EQ(s.Split(3, &left, &right, ' '), 0);
    EXPECT_EQ(Bytes(left), "");
    EXPECT_EQ(Bytes(right), "");
    s.GetCharAt(left, 0);
    EXPECT_EQ(Bytes(left), "");
    EXPECT_EQ(Bytes(s + "x"), "x");
    EXPECT_EQ(Bytes(CTextString("y") + s), "y");

    // A copy gets a buffer with a terminator rather than taking over the state without one.
    const CTextString copy(s);
    EXPECT_EQ(copy.GetCapacity(), 1u);
    right = s;
    EXPECT_EQ(Bytes(right), "");

    // Clearing does not allocate; the append after it does, with 2 + 1 bytes.
    s.Clear();
    EXPECT_EQ(s.GetCapacity(), 0u);
    s += "ab";
    EXPECT_EQ(Bytes(s), "ab");
    EXPECT_EQ(s.GetCapacity(), 3u);
}

} // namespace
