/*
 * Orders language codes by their localised names and picks the voice that best matches an earlier
 * one in another language. The sort swaps codes for names, sorts, and swaps back, both ways
 * through kLanguageNames, so a language missing from that table keeps its code text throughout.
 * The voice search makes one pass and keeps the best fallback seen so far. Both read numbers with
 * DecimalOf, which answers 0 for text that is no number.
 */
#include "appcore/language_order.h"

#include <algorithm>
#include <array>
#include <cwctype>

#include "appcore/settings_category.h"

namespace {

struct LanguageName {
    int32_t code;
    int32_t textId;
};

// In the order the names are searched when a name is turned back into its code.
constexpr std::array<LanguageName, 21> kLanguageNames = {{
    {1, 616},  {2, 617},  {3, 618},  {4, 619},  {5, 620},  {6, 621},  {7, 622},
    {8, 623},  {9, 624},  {10, 625}, {11, 626}, {12, 627}, {20, 628}, {21, 629},
    {23, 630}, {24, 631}, {26, 632}, {29, 633}, {32, 634}, {22, 778}, {67, 779},
}};

// Decimal, as the device's text-to-number call reads it: leading blanks, a sign and the
// digits that follow; anything else reads 0.
int32_t DecimalOf(const std::wstring& text)
{
    size_t i = 0;
    while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
        negative = text[i++] == L'-';
    int64_t value = 0;
    // Capping at 2^31 in every round keeps the product far inside int64_t however many digits
    // follow, yet leaves room for INT32_MIN. So "99999999999" reads 2147483647 and " -12x" reads
    // -12.
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - L'0'), int64_t{1} << 31);
    value = negative ? -value : value;
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

const std::wstring* Find(const XmlStringMap& voice, const wchar_t* key)
{
    auto it = voice.find(key);
    return it == voice.end() ? nullptr : &it->second;
}

std::wstring ValueOf(const XmlStringMap& voice, const wchar_t* key)
{
    const std::wstring* value = Find(voice, key);
    return value ? *value : std::wstring();
}

} // namespace

void SortLanguageCodesByName(const SettingsCategory& category, std::vector<std::wstring>& codes)
{
    std::array<std::wstring, kLanguageNames.size()> names;
    for (size_t i = 0; i < kLanguageNames.size(); ++i)
        names[i] = category.GetLocalisedText(kLanguageNames[i].textId);

    std::vector<std::wstring> sorted = codes;
    for (std::wstring& entry : sorted) {
        const int32_t code = DecimalOf(entry);
        for (size_t i = 0; i < kLanguageNames.size(); ++i)
            if (kLanguageNames[i].code == code) {
                entry = names[i];
                break;
            }
    }
    // Our wide strings hold UTF-16 units, so this is the UTF-16 order.
    std::stable_sort(sorted.begin(), sorted.end());
    for (size_t position = 0; position < sorted.size(); ++position) {
        codes[position] = sorted[position];
        // The first table entry of that name wins. With "B" for code 1 and "A" for code 2, {"1",
        // "2"} becomes {"B", "A"}, sorts to {"A", "B"} and returns as {"2", "1"}.
        for (size_t i = 0; i < kLanguageNames.size(); ++i)
            if (names[i] == sorted[position]) {
                codes[position] = std::to_wstring(kLanguageNames[i].code);
                break;
            }
    }
}

int32_t FindVoicePosition(const std::vector<XmlStringMap>& voices, int32_t reference, int32_t language)
{
    const bool haveReference = reference >= 1 && static_cast<size_t>(reference) <= voices.size();
    const XmlStringMap empty;
    const XmlStringMap& chosen = haveReference ? voices[static_cast<size_t>(reference) - 1] : empty;
    // A pointer tells a missing display name from an empty one: without a name to compare, no
    // voice may match on it.
    const std::wstring* displayName = Find(chosen, L"DisplayName");
    const std::wstring speakerType = ValueOf(chosen, L"SpeakerType");

    int32_t fallback = 1;
    bool sameTypeSeen = false;
    for (size_t i = 0; i < voices.size(); ++i) {
        const XmlStringMap& voice = voices[i];
        if (DecimalOf(ValueOf(voice, L"Language")) != language)
            continue;
        const int32_t position = static_cast<int32_t>(i + 1);
        if (displayName && ValueOf(voice, L"DisplayName") == *displayName)
            return position;
        if (ValueOf(voice, L"Name") != L"standard")
            continue;
        const bool sameType = haveReference && ValueOf(voice, L"SpeakerType") == speakerType;
        // With reference type B and standard voices of types A, B and C at 2, 4 and 5, fallback
        // goes to 2, then 4, and stays 4: once the type has matched, only another match may
        // replace it.
        if (sameType || !sameTypeSeen)
            fallback = position;
        sameTypeSeen = sameTypeSeen || sameType;
    }
    return fallback;
}
