#pragma once
// Field escaping for the "|"-separated text forms that user files keep (result chains, target
// lines). Such a text that holds a "|", "[" or "]" inside a name is written with the marker
// in front and those characters (and the escape character itself) as "%7C", "%5B", "%5D" and
// "%25", and line ends, which would split a stored line, as "%0A" and "%0D"; the fields then
// split at the separators as before and are unescaped one by one. Texts without the marker
// (every old text begins with "[") are read exactly as they always were.
#include <string>
#include <string_view>

namespace escaped_fields {

constexpr wchar_t kMarker = L'%';

// Holds a character that would end or split a field.
bool NeedsEscape(std::wstring_view field);
std::wstring Escape(std::wstring_view field);
// Only the sequences above are decoded; any other "%" stays as it is.
std::wstring Unescape(std::wstring_view field);
// Whether a whole text is in the marked form; if so, the marker is skipped.
bool TakeMarker(std::wstring_view& text);

} // namespace escaped_fields
