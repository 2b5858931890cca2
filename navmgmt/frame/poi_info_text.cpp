/*
 * Reads values out of a POI's result element and its info text. Contact tokens are parsed here,
 * while the section form is left to GetResultAttribute; ReadExtPoiId chains that lookup with the
 * saturating number reader. Missing elements, texts or digits give empty strings or 0, not errors.
 */
#include "navmgmt/frame/poi_info_text.h"

#include <algorithm>
#include <limits>

std::wstring GetPoiInfoText(const ResultItemPtr& element)
{
    std::wstring text;
    if (element) {
        if (const six::IntfPtr<IResultValues> values = element->GetPayload())
            values->GetText(ResultAttributeExtended, text);
    }
    return text;
}

PoiContactData ReadPoiContactData(const std::wstring& infoText)
{
    PoiContactData data;
    bool phone = false;
    bool www = false;
    bool fax = false;
    // The token must start with the prefix exactly, without leading blanks. The seen flag, not an
    // empty output, marks a value as taken: "phone=|phone=123" leaves the phone empty.
    const auto take = [](const std::wstring& token, const wchar_t* prefix, bool& seen, std::wstring& out) {
        const std::wstring p(prefix);
        if (seen || token.compare(0, p.size(), p) != 0)
            return;
        out = token.substr(p.size());
        seen = true;
    };
    size_t pos = 0;
    // For "phone=12|www=a", 14 characters long, the tokens start at 0 and 9; the last one ends at
    // 14, so pos becomes 15 and the loop stops.
    while (pos <= infoText.size()) {
        size_t end = infoText.find(L'|', pos);
        if (end == std::wstring::npos)
            end = infoText.size();
        const std::wstring token = infoText.substr(pos, end - pos);
        take(token, L"phone=", phone, data.phone);
        take(token, L"www=", www, data.www);
        take(token, L"fax=", fax, data.fax);
        pos = end + 1;
    }
    return data;
}

void BuildResultTextList(std::wstring& out, const ResultItemPtr& element, const std::wstring& section,
                         const std::wstring& key, const std::wstring& defaultValue, wchar_t separator)
{
    out = GetResultAttribute(element, section, key, defaultValue, separator, true);
}

int32_t ReadSaturatedDecimal(const std::wstring& text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t'))
        ++i;
    bool negative = false;
    // One sign at most is consumed: "+-5" stops at the minus and gives 0.
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
        negative = text[i++] == L'-';
    // Accumulated toward the sign's side so that the minimum is reachable; an id of many
    // digits stops at the limit instead of wrapping.
    int64_t value = 0;
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        const int64_t digit = text[i] - L'0';
        // Clamping at each step keeps the 64-bit value small enough never to overflow.
        // "2147483648" is cut to 2147483647, while "-2147483648" is reached exactly.
        value = negative ? std::max(kMin, value * 10 - digit) : std::min(kMax, value * 10 + digit);
    }
    return static_cast<int32_t>(value);
}

int32_t ReadExtPoiId(const ResultItemPtr& element)
{
    std::wstring value;
    // The default "0" makes a missing record read as id 0, the same as a value without digits.
    BuildResultTextList(value, element, L"ExtPoi", L"ID", L"0");
    return ReadSaturatedDecimal(value);
}

namespace navmgmt {

std::wstring NameOf(const ResultItemPtr& element)
{
    const wchar_t* name = element ? element->GetName() : nullptr;
    return name ? name : L"";
}

} // namespace navmgmt
