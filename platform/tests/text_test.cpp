/*
 * Checks the conversions between wide text and the 8-bit code page, UTF-16LE and UTF-8, together
 * with the case tables. Most checks go both ways, since text that is read and written back must
 * not change. The rest pin down what happens to input that has no counterpart: a replacement
 * character, or a lone surrogate kept as it is.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

namespace {

// Bytes such as 0x81 that have no printable character map to the control code of the same number.
// That keeps the table one to one, so the 256 bytes come back unchanged.
TEST(Text, CodePageTable)
{
    struct Case {
        unsigned char byte;
        wchar_t wide;
    };
    const Case cases[] = {
        {'A', L'A'},    {0x00, 0},      {0x80, 0x20AC}, {0x81, 0x0081}, {0x8A, 0x0160}, {0x8D, 0x008D}, {0x8F, 0x008F},
        {0x90, 0x0090}, {0x92, 0x2019}, {0x9D, 0x009D}, {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::CodePageToWide(c.byte), c.wide) << int(c.byte);
        EXPECT_EQ(static_cast<unsigned char>(plat::WideToCodePage(c.wide)), c.byte) << int(c.byte);
    }
    for (int b = 0; b < 256; ++b) {
        const wchar_t w = plat::CodePageToWide(static_cast<unsigned char>(b));
        EXPECT_EQ(static_cast<unsigned char>(plat::WideToCodePage(w)), b);
    }
    EXPECT_EQ(plat::WideToCodePage(L'\x4E00'), '?');
    EXPECT_EQ(plat::WideToCodePage(L'\x0080', '#'), '#'); // U+0080 has no byte: 0x80 is the euro
    // The length is given, so the view does not depend on a terminating zero.
    EXPECT_EQ(plat::CodePageToWide(std::string_view("\x80 5\xE9", 4)), L"\x20AC 5\xE9");
    EXPECT_EQ(plat::WideToCodePage(std::wstring_view(L"\x20AC\x4E00x")), "\x80?x");
}

// Some capitals have two small forms: 0x131 and i both give I, 0x17F and s both give S, 0x3C2 and
// 0x3C3 both give 0x3A3. Characters without a single capital in the table, such as 0xDF, stay as
// they are.
TEST(Text, UpperCaseTable)
{
    struct Case {
        wchar_t c, upper;
    };
    const Case cases[] = {
        {L'a', L'A'},   {L'z', L'Z'},   {L'A', L'A'},   {L'1', L'1'},   {0xE0, 0xC0},   {0xFE, 0xDE},
        {0xF7, 0xF7},   {0xFF, 0x178},  {0xB5, 0xB5},   {0xDF, 0xDF},   {0x101, 0x100}, {0x131, L'I'},
        {0x130, 0x130}, {0x138, 0x138}, {0x13A, 0x139}, {0x148, 0x147}, {0x149, 0x149}, {0x14B, 0x14A},
        {0x153, 0x152}, {0x177, 0x176}, {0x17A, 0x179}, {0x17E, 0x17D}, {0x17F, L'S'},  {0x3B1, 0x391},
        {0x3C2, 0x3A3}, {0x3C3, 0x3A3}, {0x3C9, 0x3A9}, {0x3AC, 0x386}, {0x3AE, 0x389}, {0x3CC, 0x38C},
        {0x3CE, 0x38F}, {0x430, 0x410}, {0x44F, 0x42F}, {0x451, 0x401}, {0x45F, 0x40F}, {0x4E00, 0x4E00},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::ToUpperWide(c.c), c.upper) << std::hex << int(c.c);
    // Where two small letters share a capital, lowering must pick the ordinary one.
    EXPECT_EQ(plat::ToLowerWide(L'I'), L'i');
    EXPECT_EQ(plat::ToLowerWide(L'S'), L's');
    EXPECT_EQ(plat::ToLowerWide(0x3A3), 0x3C3);
    EXPECT_EQ(plat::ToLowerWide(0x178), 0xFF);
    // ToLower inverts the table wherever it changes a character.
    for (wchar_t c = 0; c < 0x500; ++c) {
        // The way back is checked just from capitals: starting from 0x17F would give S and then s,
        // a different character.
        const wchar_t lower = plat::ToLowerWide(c);
        if (lower != c) {
            EXPECT_EQ(plat::ToUpperWide(lower), c) << std::hex << int(c);
        }
    }
    // The literals are split because a hex escape takes in all hex digits that follow: \xDF and e
    // in one piece would be read as \xDFe.
    EXPECT_EQ(plat::ToUpperWide(std::wstring_view(L"stra\xDF"
                                                  L"e \x3C3\x3C2")),
              L"STRA\xDF"
              L"E \x3A3\x3A3");
    EXPECT_EQ(plat::CompareNoCase(L"\\My Documents", L"\\MY DOCUMENTS"), 0);
    EXPECT_LT(plat::CompareNoCase(L"abc", L"ABD"), 0);
    EXPECT_GT(plat::CompareNoCase(L"abcd", L"ABC"), 0);
}

// U+1F600 is one wide character here but two units: less 0x10000 it leaves 0xF600, whose upper ten
// bits give 0xD83D and lower ten 0xDE00. The five characters thus make six units, or twelve bytes.
// The decoders count units, hence the division by 2.
TEST(Text, Utf16LE)
{
    const std::wstring text = L"A\xE9\x20AC\x1F600z";
    const std::vector<uint8_t> bytes = plat::EncodeUtf16LE(text);
    const std::vector<uint8_t> expected = {0x41, 0, 0xE9, 0, 0xAC, 0x20, 0x3D, 0xD8, 0x00, 0xDE, 0x7A, 0};
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(plat::DecodeUtf16LE(bytes.data(), bytes.size() / 2), text);

    // Lone surrogates survive both ways; a pair cut by the unit count stays a lone high half.
    const std::wstring lone = {wchar_t(0xDC00), L'x', wchar_t(0xD83D)};
    const auto loneBytes = plat::EncodeUtf16LE(lone);
    EXPECT_EQ(plat::DecodeUtf16LE(loneBytes.data(), 3), lone);
    EXPECT_EQ(plat::DecodeUtf16LE(bytes.data(), 4), std::wstring(L"A\xE9\x20AC") + wchar_t(0xD83D));

    const uint8_t z[] = {'h', 0, 'i', 0, 0, 0, 'x', 0};
    // Decoding stops at the zero unit or at the limit, whichever comes first: with a limit of 1
    // the h alone is read.
    EXPECT_EQ(plat::DecodeUtf16LEz(z, 4), L"hi");
    EXPECT_EQ(plat::DecodeUtf16LEz(z, 1), L"h");
    EXPECT_EQ(plat::DecodeUtf16LE(nullptr, 0), L"");

    std::vector<uint8_t> appended = {1};
    plat::AppendUtf16LE(appended, L"a");
    EXPECT_EQ(appended, (std::vector<uint8_t>{1, 'a', 0}));
}

TEST(Text, Utf8)
{
    const std::wstring text = L"Stra\xDF"
                              L"e \x20AC \x1F600";
    const std::string utf8 = plat::WideToUtf8(text);
    EXPECT_EQ(utf8, "Stra\xC3\x9F"
                    "e \xE2\x82\xAC \xF0\x9F\x98\x80");
    EXPECT_EQ(plat::Utf8ToWide(utf8), text);

    struct Case {
        std::string in;
        std::wstring out;
    };
    // A byte that cannot start or continue a character gives one U+FFFD by itself, so 0xED 0xA0
    // 0x80 gives three. A valid start that breaks off, such as 0xE2 0x82, gives one for the whole
    // piece, and the character that cut it is kept.
    const Case malformed[] = {
        {"a\x80"
         "b",
         L"a\xFFFD"
         L"b"},                                            // lone continuation
        {"\xC0\xAF", L"\xFFFD\xFFFD"},                     // overlong
        {"\xED\xA0\x80", L"\xFFFD\xFFFD\xFFFD"},           // encoded surrogate
        {"\xF4\x90\x80\x80", L"\xFFFD\xFFFD\xFFFD\xFFFD"}, // above U+10FFFF
        {"x\xE2\x82", L"x\xFFFD"},                         // cut at the end
        {"\xE2\x82"
         "A",
         L"\xFFFD"
         L"A"}, // cut by a plain character
        {"\xFF", L"\xFFFD"},
    };
    for (const Case& c : malformed)
        EXPECT_EQ(plat::Utf8ToWide(c.in), c.out) << c.in;
    // Characters UTF-8 cannot carry become the replacement.
    EXPECT_EQ(plat::WideToUtf8(std::wstring(1, wchar_t(0xD800))), "\xEF\xBF\xBD");
}

} // namespace
