#include <cstdint>

#include "tools/mplwriter/mpl_writer.h"

namespace mplwriter {
namespace {

// Type ids the map generator writes.
constexpr uint16_t kRing = 1010;
constexpr uint16_t kArterial = 1030;
constexpr uint16_t kRamp = 1040;
constexpr uint16_t kRoundabout = 1050;
constexpr uint16_t kStreet = 1070;
constexpr uint16_t kFuel = 11;
constexpr uint16_t kRestaurant = 12;
constexpr uint16_t kParking = 13;
constexpr uint16_t kCityArea = 21;
// The lines the map view draws the route and a detour with (mapview/route_draw_listener.h).
constexpr uint16_t kRouteLine = 1900;
constexpr uint16_t kDetourLine = 1901;
// The rings and motorways, and the route lines with them, are shown at every zoom step: the
// largest is 20000, and an element shows only below its limit. Their full width and labels
// end at 10000 as before.
constexpr float kAlwaysShown = 50000.0f;
constexpr float kWidestDetail = 10000.0f;

// Symbol pixels of this colour (0x00RRGGBB) are transparent when the symbol has no mask.
constexpr uint32_t kKeyRgb = 0x808000;

struct Palette {
    uint32_t road;
    uint32_t border;
    uint32_t background;
    uint32_t text;
    uint32_t outline;
    uint32_t area;
};

// The detail limit (full width and labels below it) is half the limit unless given.
Line Road(uint16_t id, int16_t width, uint32_t colour, uint32_t border, float scaleLimit, float detailLimit = 0.0f)
{
    Line line;
    line.id = id;
    line.width = width;
    line.colour = colour;
    line.borderWidth = 1;
    line.borderColour = border;
    line.scaleLimit = scaleLimit;
    line.detailScaleLimit = detailLimit > 0.0f ? detailLimit : scaleLimit / 2;
    return line;
}

// A 9 x 9 sign: a disc of the colour (0x00RRGGBB) with a white mark, on the key colour.
Dib Sign(uint32_t rgb, int mark)
{
    Dib dib;
    dib.width = 9;
    dib.height = 9;
    dib.bitsPerPixel = 8;
    dib.palette = {kKeyRgb, rgb, 0xFFFFFF};
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x) {
            const int dx = x - 4;
            const int dy = y - 4;
            uint32_t index = dx * dx + dy * dy <= 16 ? 1 : 0;
            if (index == 1 && ((mark == 0 && dx == 0) || (mark == 1 && dy == 0) || (mark == 2 && dx == dy)))
                index = 2;
            dib.pixels.push_back(index);
        }
    }
    return dib;
}

// The A8 alpha of a sign as a grey 8-bit DIB: opaque disc, soft rim.
Dib SignMask()
{
    Dib dib;
    dib.width = 9;
    dib.height = 9;
    dib.bitsPerPixel = 8;
    dib.palette = {0x000000, 0x808080, 0xFFFFFF};
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x) {
            const int d = (x - 4) * (x - 4) + (y - 4) * (y - 4);
            dib.pixels.push_back(d <= 9 ? 2u : d <= 16 ? 1u : 0u);
        }
    }
    return dib;
}

Symbol Poi(uint16_t id, uint32_t rgb, int mark, bool withMask)
{
    Symbol symbol;
    symbol.id = id;
    symbol.scaleLimit = 400.0f;
    symbol.detailScaleLimit = 200.0f;
    symbol.image = BuildDib(Sign(rgb, mark));
    if (withMask)
        symbol.mask = BuildDib(SignMask());
    return symbol;
}

Font Label(uint16_t id, const Palette& p, float scaleLimit)
{
    Font font;
    font.id = id;
    font.faceName = L"Arial";
    font.size = -12.0f;
    font.flags = id == kRing ? 1 : 0;
    font.textColour = p.text;
    font.outlineColour = p.outline;
    font.scaleLimit = scaleLimit;
    return font;
}

Style TownStyle(const Palette& p, const uint32_t roads[5], const uint32_t route[2])
{
    Style style;
    style.version = 7;
    style.background = p.background;
    style.lines.defaultElement.width = 1;
    style.lines.defaultElement.colour = p.road;
    style.lines.elements = {
        Road(kRing, 6, roads[0], p.border, kAlwaysShown, kWidestDetail),
        Road(kArterial, 5, roads[1], p.border, 8000.0f),
        Road(kRamp, 3, roads[2], p.border, 4000.0f),
        Road(kRoundabout, 4, roads[3], p.border, 4000.0f),
        Road(kStreet, 3, roads[4], p.border, 1000.0f),
        Road(kRouteLine, 6, route[0], p.border, kAlwaysShown, kWidestDetail),
        Road(kDetourLine, 5, route[1], p.border, kAlwaysShown, kWidestDetail),
    };
    style.symbols.elements = {
        Poi(kFuel, 0x0000C0, 0, true),
        Poi(kRestaurant, 0xC00000, 1, false),
        Poi(kParking, 0x0060C0, 2, false),
    };
    style.fonts.defaultElement.faceName = L"Arial";
    style.fonts.defaultElement.size = 1.0f;
    style.fonts.elements = {Label(kRing, p, 20000.0f), Label(kArterial, p, 8000.0f), Label(kStreet, p, 1000.0f)};
    Colour area;
    area.id = kCityArea;
    area.colour = p.area;
    area.scaleLimit = 20000.0f;
    area.detailScaleLimit = 10000.0f;
    style.colours.elements = {area};
    return style;
}

} // namespace

Style TownDayStyle()
{
    // 0x00BBGGRR.
    const Palette palette{0xFFFFFF, 0x707070, 0xE0F0F8, 0x202020, 0xFFFFFF, 0xD0E8F0};
    const uint32_t roads[5] = {0x0080FF, 0x00D0FF, 0x40C0FF, 0x00D0FF, 0xFFFFFF};
    const uint32_t route[2] = {0xD04010, 0x20A020};
    return TownStyle(palette, roads, route);
}

Style TownNightStyle()
{
    const Palette palette{0x606060, 0x202020, 0x302820, 0xE0E0E0, 0x000000, 0x403830};
    const uint32_t roads[5] = {0x0050A0, 0x008090, 0x206080, 0x008090, 0x707070};
    const uint32_t route[2] = {0xFF8040, 0x40C060};
    return TownStyle(palette, roads, route);
}

} // namespace mplwriter
