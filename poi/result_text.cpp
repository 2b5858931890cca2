/*
 * Writes and reads the fields of the bracketed text form and rebuilds a result chain from it. The
 * readers work as a cursor: each takes a pointer to a separator and returns the next one, so calls
 * are chained until null. ParseResultChain cuts the text into one piece per bracketed type and
 * leaves the fields of each piece to the element it creates. Malformed input ends the parse, and
 * the elements linked so far are still returned.
 */
#include "poi/result_text.h"

#include <charconv>
#include <cmath>
#include <cwchar>

#include "base/escaped_fields.h"
#include "platform/text.h"

const wchar_t* ExtractDelimitedText(const wchar_t* text, std::wstring& out, wchar_t open, wchar_t close)
{
    // Cleared before the text is read, so text must not point into out.
    out.clear();
    if (!text || !text[0] || !text[1])
        return nullptr;
    const wchar_t* p = text - 1; // just before the first character
    if (open != 0) {
        p = std::wcschr(text, open);
        if (!p)
            return nullptr;
    }
    const wchar_t* q = std::wcschr(p + 1, close);
    if (!q) {
        out.assign(p + 1);
        return nullptr;
    }
    out.assign(p + 1, q);
    return q;
}

const wchar_t* NextField(const wchar_t* p, std::wstring& out)
{
    out.clear();
    if (!p || *p != kFieldSeparator)
        return nullptr;
    // From "|a|b" the first call gives "a" and a pointer to "|b", the second gives "b" and null.
    // Null therefore also follows a good last field.
    const wchar_t* end = std::wcschr(p + 1, kFieldSeparator);
    if (!end) {
        out.assign(p + 1);
        return nullptr;
    }
    out.assign(p + 1, end);
    return end;
}

void AppendTextField(std::wstring& out, const std::wstring& text, bool escaped)
{
    out += kFieldSeparator;
    out += escaped ? escaped_fields::Escape(text) : text;
}

void AppendNumberField(std::wstring& out, int32_t number)
{
    out += kFieldSeparator;
    out += std::to_wstring(number);
}

bool RepeatsText(const wchar_t* part, const wchar_t* other)
{
    if (!part || !other || !*part)
        return false;
    return plat::ToUpperWide(part) == plat::ToUpperWide(other);
}

std::wstring FormatCoordinate(float value)
{
    // Too small for huge values: 1e20 needs 21 digits, the point and five decimals, 27 characters,
    // so the conversion fails and the zero text is returned.
    char buffer[24];
    auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value), std::chars_format::fixed, 5);
    if (error != std::errc())
        return L"0.00000";
    return std::wstring(buffer, end);
}

void AppendPositionFields(std::wstring& out, float longitude, float latitude)
{
    out += kFieldSeparator;
    out += FormatCoordinate(longitude);
    out += kFieldSeparator;
    out += FormatCoordinate(latitude);
}

namespace {

// A plain decimal conversion of the field's leading number (the rest ignored).
bool ParseDecimal(const std::wstring& field, double& out)
{
    if (field.empty() || field.size() > 64)
        return false;
    std::string narrow;
    for (wchar_t c : field) {
        if (c > 0x7F)
            break;
        narrow += static_cast<char>(c);
    }
    size_t start = narrow.find_first_not_of(" \t");
    if (start == std::string::npos)
        return false;
    // from_chars accepts neither leading blanks nor a plus sign, so both are stepped over: "
    // +8.5x" gives 8.5.
    if (narrow[start] == '+')
        ++start;
    auto [end, error] = std::from_chars(narrow.data() + start, narrow.data() + narrow.size(), out);
    return error == std::errc() && end != narrow.data() + start;
}

} // namespace

const wchar_t* ReadNumberField(const wchar_t* p, int32_t& number, bool& ok)
{
    std::wstring field;
    const wchar_t* next = NextField(p, field);
    // Tested on p itself, since a null result does not tell a missing field from the last one.
    // When ok is false, number keeps its old value.
    ok = p && *p == kFieldSeparator && !field.empty();
    if (!ok)
        return nullptr;
    number = static_cast<int32_t>(std::wcstol(field.c_str(), nullptr, 10));
    return next;
}

const wchar_t* ReadPositionFields(const wchar_t* p, float& longitude, float& latitude, bool& ok, bool& valid)
{
    longitude = latitude = 0.0f;
    ok = valid = false;
    std::wstring lonField, latField;
    const wchar_t* next = NextField(p, lonField);
    // A null here means no separator follows the longitude, so there is no latitude to read.
    if (!next || lonField.empty())
        return nullptr;
    next = NextField(next, latField);
    if (latField.empty())
        return nullptr;
    ok = true;
    double lon = 0, lat = 0;
    // The finite test is needed because from_chars also accepts "nan" and "inf". For "|200|10" ok
    // is true, valid is false and both coordinates stay 0.
    if (ParseDecimal(lonField, lon) && ParseDecimal(latField, lat) && std::isfinite(lon) && std::isfinite(lat) &&
        std::fabs(lon) <= 180.0 && std::fabs(lat) <= 90.0) {
        longitude = static_cast<float>(lon);
        latitude = static_cast<float>(lat);
        valid = true;
    }
    return next;
}

ResultItemPtr ParseResultChain(const six::IntfPtr<IComponentContext>& dataSource, const std::wstring& text,
                               int32_t reserved)
{
    std::wstring_view view(text);
    const bool escaped = escaped_fields::TakeMarker(view);
    // The C string searches below need a terminated text, and their pointers refer to this copy,
    // so it must outlive the loop.
    const std::wstring body(view);
    ResultItemPtr top;
    ResultItemImpl* last = nullptr;
    const wchar_t* at = body.c_str();
    while (at) {
        std::wstring typeText;
        const wchar_t* close = ExtractDelimitedText(at, typeText, L'[', L']');
        if (!close || typeText.empty())
            break;
        // What a wide integer conversion accepts; anything out of range is a bad type.
        const long type = std::wcstol(typeText.c_str(), nullptr, 10);
        if (type < 0 || type >= kResultTypeCount)
            break;
        // Any "[" ends the element's fields, which is why a name holding one has to be written
        // escaped.
        const wchar_t* nextOpen = std::wcschr(close + 1, L'[');
        const std::wstring fields = nextOpen ? std::wstring(close + 1, nextOpen) : std::wstring(close + 1);
        if (fields.empty())
            break;
        ResultItemPtr item = CreateResultItem(static_cast<int32_t>(type), reserved);
        ResultItemImpl* impl = AsResultItemImpl(item);
        if (!impl)
            break;
        impl->SetFilter(dataSource);
        impl->ReadText(fields.c_str(), escaped);
        if (last) {
            last->SetNext(item);
            if (last->GetNext().Get() != item.Get())
                break; // not lower than its predecessor: dropped with what follows
        } else {
            top = item;
        }
        last = impl;
        at = nextOpen;
    }
    return top;
}
