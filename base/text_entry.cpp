#include "base/text_entry.h"

#include <utility>

#include "platform/text.h"

std::wstring_view TrimEntryText(std::wstring_view text)
{
    const size_t first = text.find_first_not_of(L" \t");
    if (first == std::wstring_view::npos)
        return {};
    const size_t last = text.find_last_not_of(L" \t\r\n");
    if (last == std::wstring_view::npos || last < first)
        return {};
    return text.substr(first, last - first + 1);
}

TextEntry::TextEntry(std::wstring key, std::wstring value, bool modified)
    : modified_(modified), key_(std::move(key)), value_(std::move(value))
{}

void TextEntry::Parse(std::wstring_view line)
{
    const size_t equals = line.find(L'=');
    if (equals == std::wstring_view::npos) {
        *this = TextEntry();
        return;
    }
    *this = TextEntry(std::wstring(TrimEntryText(line.substr(0, equals))),
                      std::wstring(TrimEntryText(line.substr(equals + 1))), false);
}

void TextEntry::SetValue(std::wstring value)
{
    value_ = std::move(value);
    id_ = 0;
    modified_ = true;
}

void TextEntry::ToLine(std::wstring& out) const
{
    out.clear();
    if (id_ != 0)
        return;
    out = key_ + L" = " + value_ + L"\n";
}

bool TextEntry::MatchesKey(std::wstring_view key) const
{
    return !key_.empty() && key_.size() == key.size() && plat::CompareNoCase(key_, key) == 0;
}
