#pragma once
// The texts of the map display settings, read and written in the "C" locale whatever the
// user's: numbers, the schematic colours and the last visible area.
#include <cstdint>
#include <optional>
#include <string>

#include "base/geo.h"

namespace navmgmt {

// A decimal integer as "%d" reads it (leading blanks, then a number; the rest ignored).
std::optional<int32_t> ParseInt(const std::wstring& text);
// A decimal number as "%f" reads it.
std::optional<float> ParseFloat(const std::wstring& text);
// Exactly six characters, two hexadecimal digits each for red, green and blue; the value is
// 0x00BBGGRR.
std::optional<uint32_t> ParseSchematicColour(const std::wstring& text);
// "%f|%f|%f|%f": first corner x, y, second corner x, y.
std::optional<GeoRect> ParseVisibleArea(const std::wstring& text);
std::wstring FormatVisibleArea(const GeoRect& area);
// The style list's name of a style file path: the text between the last "\" and the last
// ".", its first character and each one after an "_" upper case, every "_" a blank.
std::wstring MapStyleDisplayName(const std::wstring& path);

} // namespace navmgmt
