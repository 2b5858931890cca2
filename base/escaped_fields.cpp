/*
 * Encodes and decodes the characters that would break a separated text, using one table for both
 * directions. A writer asks NeedsEscape to choose the marked form; a reader calls TakeMarker on
 * the whole text, splits it and then calls Unescape on each field.
 */
#include "base/escaped_fields.h"

namespace escaped_fields {

namespace {

struct Code {
    wchar_t plain;
    const wchar_t* escaped;
};
constexpr Code kCodes[] = {{L'%', L"%25"}, {L'|', L"%7C"},  {L'[', L"%5B"},
                           {L']', L"%5D"}, {L'\n', L"%0A"}, {L'\r', L"%0D"}};

} // namespace

// A "%" alone does not ask for the marked form, because unmarked text is not decoded. Escape still
// encodes it, as marked text is.
bool NeedsEscape(std::wstring_view field)
{
    return field.find_first_of(L"|[]\r\n") != std::wstring_view::npos;
}

std::wstring Escape(std::wstring_view field)
{
    std::wstring out;
    out.reserve(field.size());
    for (wchar_t c : field) {
        const Code* code = nullptr;
        for (const Code& candidate : kCodes) {
            if (candidate.plain == c)
                code = &candidate;
        }
        if (code)
            out += code->escaped;
        else
            out += c;
    }
    return out;
}

std::wstring Unescape(std::wstring_view field)
{
    std::wstring out;
    out.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        // Needs three characters from here on: in "a%7" the "%" has too few after it and is
        // copied.
        if (field[i] == kMarker && i + 3 <= field.size()) {
            const std::wstring_view sequence = field.substr(i, 3);
            const Code* code = nullptr;
            for (const Code& candidate : kCodes) {
                // Either case of the hex letters.
                std::wstring_view escaped(candidate.escaped);
                bool same = true;
                for (size_t k = 0; k < 3; ++k) {
                    wchar_t a = sequence[k], b = escaped[k];
                    if (a >= L'a' && a <= L'z')
                        a = static_cast<wchar_t>(a - L'a' + L'A');
                    same = same && a == b;
                }
                if (same)
                    code = &candidate;
            }
            if (code) {
                out += code->plain;
                // With the loop's own step this passes all three characters, so decoded output is
                // not decoded again: "%257C" gives "%7C" and not "|".
                i += 2;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

bool TakeMarker(std::wstring_view& text)
{
    if (text.empty() || text.front() != kMarker)
        return false;
    text.remove_prefix(1);
    return true;
}

} // namespace escaped_fields
