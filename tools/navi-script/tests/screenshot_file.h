#pragma once
// The screenshot service's pictures as the script runs read them back, and the route line's
// colour in them.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tools/navi-script/tests/script_run_fixture.h"

namespace scriptrun {

inline uint32_t U16(const std::string& b, size_t at)
{
    return uint8_t(b[at]) | uint32_t(uint8_t(b[at + 1])) << 8;
}
inline uint32_t U32(const std::string& b, size_t at)
{
    return U16(b, at) | U16(b, at + 2) << 16;
}

// The service's form: 16 bits a pixel with the bit fields of RGB 565, bottom-up rows padded
// to four bytes. Empty with the reason when the file is not that.
struct Shot {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint16_t> pixels; // top-down
    std::string error;

    uint16_t At(int32_t x, int32_t y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

inline Shot ReadShot(const fs::path& path)
{
    Shot shot;
    const std::string b = HostText(path);
    if (b.size() < 66 || b[0] != 'B' || b[1] != 'M') {
        shot.error = "not a bitmap";
        return shot;
    }
    const uint32_t offset = U32(b, 10);
    shot.width = static_cast<int32_t>(U32(b, 18));
    const auto height = static_cast<int32_t>(U32(b, 22));
    shot.height = height < 0 ? -height : height;
    if (U16(b, 28) != 16 || U32(b, 30) != 3 || U32(b, 54) != 0xF800 || U32(b, 58) != 0x07E0 || U32(b, 62) != 0x001F) {
        shot.error = "not 16-bit RGB 565 bit fields";
        return shot;
    }
    const size_t stride = (size_t(shot.width) * 2 + 3) / 4 * 4;
    if (shot.width <= 0 || offset + stride * size_t(shot.height) > b.size()) {
        shot.error = "short pixel data";
        return shot;
    }
    shot.pixels.resize(size_t(shot.width) * size_t(shot.height));
    for (int32_t row = 0; row < shot.height; ++row) {
        const int32_t y = height < 0 ? row : shot.height - 1 - row;
        for (int32_t x = 0; x < shot.width; ++x)
            shot.pixels[size_t(y) * size_t(shot.width) + size_t(x)] =
                static_cast<uint16_t>(U16(b, offset + size_t(row) * stride + size_t(x) * 2));
    }
    return shot;
}

// A map style's colour (0x00BBGGRR) as a pixel of the screen's 5-6-5 frame: the exact 24-bit
// value never appears in a shot.
constexpr uint16_t StyleColourPixel(uint32_t bbggrr)
{
    const uint32_t r = bbggrr & 0xFF, g = bbggrr >> 8 & 0xFF, b = bbggrr >> 16 & 0xFF;
    return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

// The route line of the town's day style (tools/mplwriter/town_styles.cpp): R 0x10, G 0x40,
// B 0xD0.
constexpr uint32_t kRouteColour = 0xD04010;

inline bool HoldsRouteColour(const Shot& shot)
{
    return std::find(shot.pixels.begin(), shot.pixels.end(), StyleColourPixel(kRouteColour)) != shot.pixels.end();
}

// The route line's pixels that lie on no straight horizontal or vertical run of it of the
// given length (gaps of a pixel, where a street crosses it, bridged): on a grid of roads the
// line runs along them, a line across the blocks does not. Returns {off the runs, all route
// pixels}.
inline std::pair<size_t, size_t> RoutePixelsOffStraightRuns(const Shot& shot, int32_t run)
{
    const uint16_t route = StyleColourPixel(kRouteColour);
    const auto on = [&](int32_t x, int32_t y) {
        return x >= 0 && y >= 0 && x < shot.width && y < shot.height && shot.At(x, y) == route;
    };
    size_t off = 0, all = 0;
    for (int32_t y = 0; y < shot.height; ++y)
        for (int32_t x = 0; x < shot.width; ++x) {
            if (!on(x, y))
                continue;
            ++all;
            const auto reach = [&](int32_t dx, int32_t dy) {
                int32_t d = 1;
                while (on(x + dx * d, y + dy * d) || on(x + dx * (d + 1), y + dy * (d + 1)))
                    d += on(x + dx * d, y + dy * d) ? 1 : 2;
                return d - 1;
            };
            const int32_t across = 1 + reach(-1, 0) + reach(1, 0);
            const int32_t down = 1 + reach(0, -1) + reach(0, 1);
            off += across < run && down < run;
        }
    return {off, all};
}

// The pixels of one colour 0xRRGGBB in a rectangle of a frame compare-redraw kept (a 24-bit
// bitmap, rows bottom-up); the rectangle is cut to the frame. -1 when the file is no such frame.
inline long FrameColourCount(const fs::path& path, uint32_t rgb, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    const std::string b = HostText(path);
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || U16(b, 28) != 24)
        return -1;
    const uint32_t offset = U32(b, 10);
    const auto width = static_cast<int32_t>(U32(b, 18));
    const auto height = static_cast<int32_t>(U32(b, 22));
    const size_t stride = (size_t(width) * 3 + 3) / 4 * 4;
    if (width <= 0 || height <= 0 || offset + stride * size_t(height) > b.size())
        return -1;
    long count = 0;
    for (int32_t y = std::max(y0, 0); y < std::min(y1, height); ++y)
        for (int32_t x = std::max(x0, 0); x < std::min(x1, width); ++x) {
            const size_t at = offset + size_t(height - 1 - y) * stride + size_t(x) * 3;
            const uint32_t pixel =
                uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 1])) << 8 | uint8_t(b[at]);
            count += pixel == rgb;
        }
    return count;
}

} // namespace scriptrun
