#pragma once
// The info text of a point of interest (text 7 of its result element's values) in its two
// forms: the contact form, "|"-separated tokens of which "phone=", "www=" and "fax=" carry the
// contact data; and the section form, "~"-closed records "name=value" grouped by records
// "section=<name>". Only closed records count: a last record without its "~" is never read.
#include <cstdint>
#include <string>

#include "poi/result_item.h"

constexpr wchar_t kInfoRecordSeparator = L'~';

struct PoiContactData {
    std::wstring phone;
    std::wstring www;
    std::wstring fax;
};

// Empty for a null element or one without the text.
std::wstring GetPoiInfoText(const ResultItemPtr& element);

namespace navmgmt {
// The element's name; empty for a null element or one without a name.
std::wstring NameOf(const ResultItemPtr& element);
} // namespace navmgmt
// The contact form's values; of several tokens with one prefix the first counts.
PoiContactData ReadPoiContactData(const std::wstring& infoText);
// The section form's value of key in section: the first closed record of that name after the
// section's record and before the next section; the default when there is none.
void BuildResultTextList(std::wstring& out, const ResultItemPtr& element, const std::wstring& section,
                         const std::wstring& key, const std::wstring& defaultValue,
                         wchar_t separator = kInfoRecordSeparator);
// The ExtPoi id: section "ExtPoi", key "ID", read as a decimal number after an optional sign;
// no digits give 0, and more digits than an int holds saturate.
int32_t ReadExtPoiId(const ResultItemPtr& element);
// The decimal reading ReadExtPoiId applies to the value text.
int32_t ReadSaturatedDecimal(const std::wstring& text);
