#include "advisor/text_utilities.h"

#include <charconv>
#include <cwctype>
#include <limits>
#include <string>

#include "platform/text.h"

namespace {

bool IsBlank(wchar_t c)
{
    return c == L' ' || (c >= L'\t' && c <= L'\r');
}

} // namespace

int32_t StringToInt(std::wstring_view text)
{
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
        negative = text[i++] == L'-';
    int64_t value = 0;
    constexpr int64_t kLimit = int64_t(std::numeric_limits<int32_t>::max()) + 1;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        value = value * 10 + (text[i] - L'0');
        if (value > kLimit)
            value = kLimit;
    }
    if (negative)
        return static_cast<int32_t>(-value);
    return static_cast<int32_t>(value >= kLimit ? kLimit - 1 : value);
}

float StringToIntAsFloat(std::wstring_view text)
{
    return static_cast<float>(StringToInt(text));
}

float StringToFloat(std::wstring_view text)
{
    const std::string narrow = plat::WideToCodePage(text);
    size_t i = 0;
    while (i < narrow.size() && (narrow[i] == ' ' || (narrow[i] >= '\t' && narrow[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < narrow.size() && (narrow[i] == '+' || narrow[i] == '-'))
        negative = narrow[i++] == '-';
    // Only decimal numbers: no "inf", "nan" or hexadecimal forms, and never a second sign.
    if (i >= narrow.size() || !((narrow[i] >= '0' && narrow[i] <= '9') || narrow[i] == '.'))
        return 0.0f;
    double value = 0.0;
    const char* begin = narrow.data() + i;
    const auto result = std::from_chars(begin, narrow.data() + narrow.size(), value, std::chars_format::general);
    if (result.ec == std::errc::invalid_argument)
        return 0.0f;
    if (result.ec == std::errc::result_out_of_range)
        value = std::numeric_limits<double>::infinity();
    return static_cast<float>(negative ? -value : value);
}

std::wstring NarrowToWide(std::string_view text)
{
    const size_t end = text.find('\0');
    return plat::CodePageToWide(text.substr(0, end));
}

size_t ToLowerText(std::wstring& text)
{
    // The accented capitals of the device's languages map 32 codes up whatever the run-time
    // library knows; everything else goes through the fixed wide table.
    static constexpr wchar_t kCapitals[] = {192, 193, 194, 196, 200, 201, 202, 204, 205, 206,
                                            209, 210, 211, 212, 214, 217, 218, 219, 220};
    for (wchar_t& c : text) {
        bool mapped = false;
        for (wchar_t capital : kCapitals) {
            if (c == capital) {
                c = static_cast<wchar_t>(c + 32);
                mapped = true;
                break;
            }
        }
        if (!mapped)
            c = plat::ToLowerWide(c);
    }
    return text.size();
}

bool VoiceLanguageAcceptsTextLanguage(int32_t voiceLanguage, int32_t textLanguage)
{
    // Base codes per voice language number; each is accepted as code and code + 100.
    struct Accepted {
        int32_t codes[2];
    };
    static constexpr Accepted kTable[] = {
        {{2, 0}},  // german
        {{1, 21}}, // english
        {{4, 22}}, // spanish
        {{3, 0}},  // french
        {{5, 0}},  // italian
        {{6, 26}}, // dutch
        {{9, 0}},  // danish
        {{8, 0}},  // swedish
        {{1, 21}}, // usenglish
        {{20, 0}}, // greek
        {{4, 22}}, // usspanish
        {{23, 0}}, // turkish
        {{12, 0}}, // czech
        {{10, 0}}, // finnish
        {{11, 0}}, // norwegian
        {{7, 65}}, // portuguese
        {{6, 26}}, // flemish
        {{24, 0}}, // polish
        {{32, 0}}, // hungarian
        {{29, 0}}, // russian
        {{0, 0}},  // brazilian: none
        {{3, 0}},  // canadianfr
    };
    if (voiceLanguage < 0 || voiceLanguage >= int32_t(std::size(kTable)))
        return false;
    for (int32_t code : kTable[voiceLanguage].codes) {
        if (code != 0 && (textLanguage == code || textLanguage == code + 100))
            return true;
    }
    return false;
}
