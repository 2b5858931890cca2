/*
 * Converts settings texts to values and back without using the user's locale. The parsers first
 * narrow the wide text to ASCII, then read numbers through a shared cursor that moves past each
 * number it accepts. A text that cannot be read gives an empty optional rather than a default, so
 * the caller chooses the fallback. The visible area is written with the separator its parser
 * expects, so the two must change together.
 */
#include "navmgmt/map/map_settings_text.h"

#include <charconv>
#include <cstdio>

#include "platform/text.h"

namespace navmgmt {

namespace {

// The settings texts are ASCII: anything wider cannot be part of a number.
std::string Ascii(const std::wstring& wide)
{
    // Exactly one character is written for each wide one, so lengths and offsets checked on the
    // wide text also hold for the result. The '?' ends a number wherever it stands.
    std::string text;
    text.reserve(wide.size());
    for (wchar_t c : wide)
        text.push_back(c >= 0 && c < 0x80 ? static_cast<char>(c) : '?');
    return text;
}

// Reads as scanf's numbers do: blanks skipped, an explicit plus taken.
template <class T> std::optional<T> Number(const char*& at, const char* end)
{
    while (at != end && (*at == ' ' || *at == '\t' || *at == '\n' || *at == '\r'))
        ++at;
    const char* from = at;
    // The plus is stepped over by hand because std::from_chars does not accept one; it does read a
    // minus.
    if (from != end && *from == '+')
        ++from;
    T value{};
    const auto [next, error] = std::from_chars(from, end, value);
    // Also taken for values outside the type's range: "2147483648" gives no 32-bit integer. The
    // cursor then stays where it was, as it is moved only after a success.
    if (error != std::errc())
        return std::nullopt;
    at = next;
    return value;
}

std::optional<int32_t> HexPair(const std::string& text, size_t at)
{
    // "%x" on a two-character buffer: blanks first, then at least one hexadecimal digit.
    const std::string pair = text.substr(at, 2);
    const char* from = pair.data();
    const char* end = from + pair.size();
    while (from != end && *from == ' ')
        ++from;
    int32_t value = 0;
    const auto [next, error] = std::from_chars(from, end, value, 16);
    // The signed type lets from_chars read "-1", so negative values are turned away here. A single
    // digit is enough: " F" gives 15, and "1G" stops at the G and gives 1.
    if (error != std::errc() || value < 0)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<int32_t> ParseInt(const std::wstring& text)
{
    const std::string ascii = Ascii(text);
    const char* at = ascii.data();
    return Number<int32_t>(at, ascii.data() + ascii.size());
}

std::optional<float> ParseFloat(const std::wstring& text)
{
    const std::string ascii = Ascii(text);
    const char* at = ascii.data();
    return Number<float>(at, ascii.data() + ascii.size());
}

std::optional<uint32_t> ParseSchematicColour(const std::wstring& text)
{
    if (text.size() != 6)
        return std::nullopt;
    const std::string ascii = Ascii(text);
    const std::optional<int32_t> red = HexPair(ascii, 0);
    const std::optional<int32_t> green = HexPair(ascii, 2);
    const std::optional<int32_t> blue = HexPair(ascii, 4);
    if (!red || !green || !blue)
        return std::nullopt;
    // Red ends up in the lowest byte, the reverse of the text's order. "FF8000" gives 0 * 65536 +
    // 128 * 256 + 255 = 33023, or 0x000080FF.
    return static_cast<uint32_t>(*blue) * 65536u + static_cast<uint32_t>(*green) * 256u + static_cast<uint32_t>(*red);
}

std::optional<GeoRect> ParseVisibleArea(const std::wstring& text)
{
    const std::string ascii = Ascii(text);
    const char* at = ascii.data();
    const char* end = ascii.data() + ascii.size();
    float values[4] = {};
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            // The bar must follow the number directly. Blanks after the bar are skipped by the
            // number reader, blanks before it make the whole text fail. Anything after the fourth
            // number is ignored.
            if (at == end || *at != '|')
                return std::nullopt;
            ++at;
        }
        const std::optional<float> value = Number<float>(at, end);
        if (!value)
            return std::nullopt;
        values[i] = *value;
    }
    GeoRect area;
    area.x1 = values[0];
    area.y1 = values[1];
    area.x2 = values[2];
    area.y2 = values[3];
    return area;
}

std::wstring FormatVisibleArea(const GeoRect& area)
{
    const float values[4] = {area.x1, area.y1, area.x2, area.y2};
    std::wstring out;
    for (int i = 0; i < 4; ++i) {
        // Large enough for any float: the largest has 39 digits before the point, and sign, point
        // and six decimals bring it to 47 characters.
        char buffer[64];
        // "%f": six decimals, never the user's decimal sign.
        const auto [end, error] =
            std::to_chars(buffer, buffer + sizeof(buffer), static_cast<double>(values[i]), std::chars_format::fixed, 6);
        if (i > 0)
            out += L'|';
        if (error == std::errc())
            out.append(buffer, end);
    }
    return out;
}

std::wstring MapStyleDisplayName(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L'\\');
    const size_t start = slash == std::wstring::npos ? 0 : slash + 1;
    const size_t dot = path.find_last_of(L'.');
    // A dot before the last backslash belongs to a folder and is ignored: "a.b\city_map" keeps all
    // of "city_map" and becomes "City Map".
    const size_t stop = dot == std::wstring::npos || dot < start ? path.size() : dot;
    std::wstring name = path.substr(start, stop - start);
    // The name is empty when the dot directly follows the backslash or the path ends in one.
    if (!name.empty())
        name[0] = plat::ToUpperWide(name[0]);
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == L'_') {
            name[i] = L' ';
            if (i + 1 < name.size())
                name[i + 1] = plat::ToUpperWide(name[i + 1]);
        }
    }
    return name;
}

} // namespace navmgmt
