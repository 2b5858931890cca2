/*
 * Converts text between Windows-1252, wide characters, UTF-16LE and UTF-8, and changes case by
 * ranges of code points. The string forms of the code page and case functions apply the
 * single-character form to each element, so their results are as long as their input. The Unicode
 * encoders and decoders may change the length and put U+FFFD where a value cannot be represented.
 * Nothing here keeps state between calls.
 */
#include "platform/text.h"

#include <array>

namespace plat {
namespace {

// Windows-1252 bytes 0x80-0x9F. The five bytes without a character keep their code point.
constexpr std::array<uint16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr uint32_t kReplacement = 0xFFFD;

bool IsSurrogate(uint32_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

// The index counts 16-bit units, so the caller must have 2 * index + 2 bytes. Reading byte by byte
// works at any alignment and on hosts of either byte order.
uint16_t ReadUnit(const uint8_t* data, size_t index)
{
    return static_cast<uint16_t>(data[2 * index] | (data[2 * index + 1] << 8));
}

// Writes the low byte first and drops bits above the sixteenth, so larger characters must be split
// into surrogates before they come here.
void PushUnit(std::vector<uint8_t>& out, uint32_t unit)
{
    out.push_back(static_cast<uint8_t>(unit & 0xFF));
    out.push_back(static_cast<uint8_t>((unit >> 8) & 0xFF));
}

} // namespace

// --- code page ---

wchar_t CodePageToWide(unsigned char c)
{
    // Outside this range a byte equals its code point. Inside it the table decides: byte 0x80
    // gives entry 0, U+20AC.
    if (c >= 0x80 && c <= 0x9F)
        return static_cast<wchar_t>(kCp1252High[c - 0x80]);
    return static_cast<wchar_t>(c);
}

std::wstring CodePageToWide(std::string_view text)
{
    std::wstring out;
    out.reserve(text.size());
    for (char c : text)
        out.push_back(CodePageToWide(static_cast<unsigned char>(c)));
    return out;
}

// Undoes CodePageToWide: the table has no entry twice, so each byte survives the way there and
// back. U+20AC is found at entry 0 and gives 0x80. U+0080 itself is not in the table and becomes
// defaultChar, while U+0081 is there and keeps its value.
char WideToCodePage(wchar_t c, char defaultChar)
{
    const uint32_t u = static_cast<uint32_t>(c);
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return static_cast<char>(u);
    for (size_t i = 0; i < kCp1252High.size(); ++i) {
        if (kCp1252High[i] == u)
            return static_cast<char>(0x80 + i);
    }
    return defaultChar;
}

std::string WideToCodePage(std::wstring_view text, char defaultChar)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text)
        out.push_back(WideToCodePage(c, defaultChar));
    return out;
}

// --- case ---

wchar_t ToUpperWide(wchar_t c)
{
    const uint32_t u = static_cast<uint32_t>(c);
    if (u < 0x80)
        return (u >= 'a' && u <= 'z') ? static_cast<wchar_t>(u - 0x20) : c;
    if (u < 0x100) {
        // The lower-case letters stand 0x20 above their capitals, so 0xE9 gives 0xC9. 0xF7 is the
        // division sign, which sits among the letters without being one.
        if (u >= 0xE0 && u <= 0xFE && u != 0xF7)
            return static_cast<wchar_t>(u - 0x20);
        if (u == 0xFF)
            return static_cast<wchar_t>(0x178);
        return c; // includes micro sign and sharp s, which have no upper case here
    }
    if (u < 0x180) {
        if (u == 0x131)
            return L'I'; // dotless i
        if (u == 0x17F)
            return L'S'; // long s
        // Capitals and small letters alternate in this block, but which of them is even changes
        // between the ranges: 0x101 goes down to 0x100, and 0x13A to 0x139. The characters between
        // the ranges, such as 0x138 and 0x149, have no partner here and stay as they are.
        const bool odd = (u & 1) != 0;
        if ((u >= 0x100 && u <= 0x137) || (u >= 0x14A && u <= 0x177))
            return odd ? static_cast<wchar_t>(u - 1) : c;
        if ((u >= 0x139 && u <= 0x148) || (u >= 0x179 && u <= 0x17E))
            return odd ? c : static_cast<wchar_t>(u - 1);
        return c;
    }
    if (u >= 0x380 && u < 0x400) {
        // Has to come before the range below, which would turn it into 0x3A2, a code point without
        // a character.
        if (u == 0x3C2)
            return static_cast<wchar_t>(0x3A3); // final sigma
        if (u >= 0x3B1 && u <= 0x3C9)
            return static_cast<wchar_t>(u - 0x20);
        if (u == 0x3AC)
            return static_cast<wchar_t>(0x386);
        // The accented vowels do not follow the 0x20 distance and are moved as small runs: 0x3AD
        // to 0x3AF become 0x388 to 0x38A.
        if (u >= 0x3AD && u <= 0x3AF)
            return static_cast<wchar_t>(u - 0x3AD + 0x388);
        if (u == 0x3CC)
            return static_cast<wchar_t>(0x38C);
        if (u >= 0x3CD && u <= 0x3CE)
            return static_cast<wchar_t>(u - 0x3CD + 0x38E);
        return c;
    }
    if (u >= 0x430 && u <= 0x44F)
        return static_cast<wchar_t>(u - 0x20);
    // The second Cyrillic row is 0x50 away from its capitals, so 0x450 gives 0x400.
    if (u >= 0x450 && u <= 0x45F)
        return static_cast<wchar_t>(u - 0x50);
    return c;
}

std::wstring ToUpperWide(std::wstring_view text)
{
    std::wstring out(text);
    for (wchar_t& c : out)
        c = ToUpperWide(c);
    return out;
}

// Not a full inverse of ToUpperWide: several small letters share a capital. Final sigma goes up to
// 0x3A3, which comes back as the ordinary sigma 0x3C3, and dotless i comes back as a plain i.
wchar_t ToLowerWide(wchar_t c)
{
    const uint32_t u = static_cast<uint32_t>(c);
    if (u < 0x80)
        return (u >= 'A' && u <= 'Z') ? static_cast<wchar_t>(u + 0x20) : c;
    if (u < 0x100)
        return (u >= 0xC0 && u <= 0xDE && u != 0xD7) ? static_cast<wchar_t>(u + 0x20) : c;
    if (u < 0x180) {
        if (u == 0x178)
            return static_cast<wchar_t>(0xFF);
        if (u == 0x130)
            return c; // its lower case is the plain i, whose upper case is I
        const bool odd = (u & 1) != 0;
        if ((u >= 0x100 && u <= 0x137) || (u >= 0x14A && u <= 0x177))
            return odd ? c : static_cast<wchar_t>(u + 1);
        if ((u >= 0x139 && u <= 0x148) || (u >= 0x179 && u <= 0x17E))
            return odd ? static_cast<wchar_t>(u + 1) : c;
        return c;
    }
    if (u >= 0x380 && u < 0x400) {
        if (u >= 0x391 && u <= 0x3A9 && u != 0x3A2)
            return static_cast<wchar_t>(u + 0x20);
        if (u == 0x386)
            return static_cast<wchar_t>(0x3AC);
        if (u >= 0x388 && u <= 0x38A)
            return static_cast<wchar_t>(u - 0x388 + 0x3AD);
        if (u == 0x38C)
            return static_cast<wchar_t>(0x3CC);
        if (u >= 0x38E && u <= 0x38F)
            return static_cast<wchar_t>(u - 0x38E + 0x3CD);
        return c;
    }
    if (u >= 0x410 && u <= 0x42F)
        return static_cast<wchar_t>(u + 0x20);
    if (u >= 0x400 && u <= 0x40F)
        return static_cast<wchar_t>(u + 0x50);
    return c;
}

// Orders by the code points of the upper-case forms, not by a language's alphabet. When one text
// is the start of the other, the shorter comes first: "ab" against "ABC" gives -1.
int CompareNoCase(std::wstring_view a, std::wstring_view b)
{
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        const uint32_t ua = static_cast<uint32_t>(ToUpperWide(a[i]));
        const uint32_t ub = static_cast<uint32_t>(ToUpperWide(b[i]));
        if (ua != ub)
            return ua < ub ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

// --- UTF-16LE ---

void AppendUtf16LE(std::vector<uint8_t>& out, std::wstring_view text)
{
    for (wchar_t c : text) {
        uint32_t u = static_cast<uint32_t>(c);
        if (u > 0x10FFFF)
            u = kReplacement;
        if (u > 0xFFFF) {
            // U+1F600 leaves 0xF600 here. Its upper ten bits, 0x3D, give 0xD83D, and its lower
            // ten, 0x200, give 0xDE00.
            u -= 0x10000;
            PushUnit(out, 0xD800 + (u >> 10));
            PushUnit(out, 0xDC00 + (u & 0x3FF));
        } else {
            PushUnit(out, u); // lone surrogates go out as they are, as they came in
        }
    }
}

std::vector<uint8_t> EncodeUtf16LE(std::wstring_view text)
{
    std::vector<uint8_t> out;
    // Enough when no character needs a surrogate pair; otherwise the vector grows. No terminating
    // zero is written.
    out.reserve(text.size() * 2);
    AppendUtf16LE(out, text);
    return out;
}

// The length is in 16-bit units, so data must hold twice as many bytes. Null gives an empty text.
std::wstring DecodeUtf16LE(const uint8_t* data, size_t units)
{
    std::wstring out;
    if (!data)
        return out;
    out.reserve(units);
    for (size_t i = 0; i < units; ++i) {
        const uint32_t unit = ReadUnit(data, i);
        // The check on i + 1 keeps the look ahead inside the input; a high surrogate in the last
        // place is kept alone.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units) {
            const uint32_t next = ReadUnit(data, i + 1);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                // Puts the two ten-bit halves together again: 0xD83D and 0xDE00 give 0x10000 +
                // 0xF400 + 0x200 = 0x1F600.
                out.push_back(static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00)));
                ++i;
                continue;
            }
        }
        out.push_back(static_cast<wchar_t>(unit));
    }
    return out;
}

std::wstring DecodeUtf16LEz(const uint8_t* data, size_t maxUnits)
{
    if (!data)
        return std::wstring();
    size_t units = 0;
    // The limit is tested before the unit is read, so a text that fills its field without a
    // terminator is not read past.
    while (units < maxUnits && ReadUnit(data, units) != 0)
        ++units;
    return DecodeUtf16LE(data, units);
}

// --- UTF-8 ---

std::string WideToUtf8(std::wstring_view text)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        uint32_t u = static_cast<uint32_t>(c);
        // UTF-8 has no form for surrogates, so a lone one kept by DecodeUtf16LE is replaced here.
        if (u > 0x10FFFF || IsSurrogate(u))
            u = kReplacement;
        if (u < 0x80) {
            out.push_back(static_cast<char>(u));
        } else if (u < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (u >> 6)));
            out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        } else if (u < 0x10000) {
            // U+20AC splits into 2, 0x02 and 0x2C, which gives the bytes E2 82 AC.
            out.push_back(static_cast<char>(0xE0 | (u >> 12)));
            out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (u >> 18)));
            out.push_back(static_cast<char>(0x80 | ((u >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        }
    }
    return out;
}

std::wstring Utf8ToWide(std::string_view text)
{
    std::wstring out;
    out.reserve(text.size());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const uint8_t b0 = static_cast<uint8_t>(text[i]);
        if (b0 < 0x80) {
            out.push_back(static_cast<wchar_t>(b0));
            ++i;
            continue;
        }
        size_t length = 0;
        uint32_t value = 0;
        uint8_t low = 0x80, high = 0xBF; // allowed range of the second byte
        // 0xC0 and 0xC1 could only start overlong forms. They fall to the last branch, as stray
        // continuation bytes do.
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            length = 2;
            value = b0 & 0x1F;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            length = 3;
            value = b0 & 0x0F;
            if (b0 == 0xE0)
                low = 0xA0; // no overlong forms
            if (b0 == 0xED)
                high = 0x9F; // no surrogates
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            length = 4;
            value = b0 & 0x07;
            if (b0 == 0xF0)
                low = 0x90;
            if (b0 == 0xF4)
                high = 0x8F; // nothing above U+10FFFF
        } else {
            out.push_back(static_cast<wchar_t>(kReplacement));
            ++i;
            continue;
        }
        // A broken sequence becomes one replacement for its valid start; the byte that
        // broke it is read again as the start of the next character.
        size_t used = 1;
        // For E2 82 41 the loop stops at 41 with two bytes used. One U+FFFD goes out and 41 is
        // then read as the letter A. An input that ends early leaves the loop the same way.
        while (used < length && i + used < n) {
            const uint8_t b = static_cast<uint8_t>(text[i + used]);
            const uint8_t lo = used == 1 ? low : 0x80;
            const uint8_t hi = used == 1 ? high : 0xBF;
            if (b < lo || b > hi)
                break;
            value = (value << 6) | (b & 0x3F);
            ++used;
        }
        out.push_back(static_cast<wchar_t>(used == length ? value : kReplacement));
        // At least one byte has been used by now, so the outer loop moves on even over broken
        // input.
        i += used;
    }
    return out;
}

} // namespace plat
