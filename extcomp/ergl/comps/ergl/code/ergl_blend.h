#pragma once
// Pixel arithmetic of every writer into an RGB32 or RGB565 bitmap: the blend of one pixel
// towards another by an 8-bit factor, the bilinear sample of a 2 x 2 block, the conversions
// between the formats and the native colour encodings. Results are bit-exact; each format has
// its own precision (RGB32: 7-bit weights, RGB565: 8-bit weights raised to even, A8: plain
// 8-bit weights). Only the low 8 bits of a factor or fraction count. Callers that want an
// exact copy at factor 255 store the source themselves: the RGB32 blend stops at 127/128.
//
// The format structs are the template parameters of the blit, span and line writers.
#include <cstdint>
#include <type_traits>

#include "extcomp/ergl/comps/ergl/code/ergl.h"

class eRGL_Bitmap;

// Channel arithmetic shared by the formats; in the header so that the pixel loops inline it.
namespace eRGL_Pixels {

// c + floor((target - c) * weight / 2^shift); the shift of a negative product rounds
// towards minus infinity in both directions.
constexpr int32_t Lerp(int32_t c, int32_t target, int32_t weight, int shift)
{
    return c + (((target - c) * weight) >> shift);
}

constexpr int32_t Channel(uint32_t pixel, int shift)
{
    return static_cast<int32_t>((pixel >> shift) & 0xFF);
}

// Fields of an RGB565 word widened to the top of a byte.
constexpr int32_t Red8(uint32_t p)
{
    return static_cast<int32_t>((p >> 8) & 0xF8);
}
constexpr int32_t Green8(uint32_t p)
{
    return static_cast<int32_t>((p >> 3) & 0xFC);
}
constexpr int32_t Blue8(uint32_t p)
{
    return static_cast<int32_t>((p << 3) & 0xFF);
}

constexpr uint16_t Pack565(int32_t r8, int32_t g8, int32_t b8)
{
    return static_cast<uint16_t>(((r8 & 0xF8) << 8) | ((g8 & 0xFC) << 3) | ((b8 & 0xFF) >> 3));
}

} // namespace eRGL_Pixels

// Factor of the alpha blits: the mask value, scaled by the overall alpha unless it is opaque.
constexpr uint32_t eRGL_CombinedFactor(uint32_t mask, uint32_t alpha)
{
    mask &= 0xFF;
    alpha &= 0xFF;
    return alpha == 255 ? mask : (mask * alpha) >> 8;
}

// 32-bit 0x00RRGGBB; bits 24-31 survive plain copies and are cleared by every blend.
struct eRGL_RGB32 {
    using Pixel = uint32_t;
    static constexpr eRGL_PixelFormat kFormat = eRGL_FORMAT_RGB32;

    static constexpr Pixel MakeColor(uint32_t r, uint32_t g, uint32_t b)
    {
        return ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
    }
    static constexpr Pixel ColorFromRGB(uint32_t rgb) { return rgb & 0xFFFFFF; }
    // Grey of an A8 value.
    static constexpr Pixel FromA8(uint8_t g) { return g * 0x010101u; }
    static constexpr Pixel FromRGB32(uint32_t p) { return p; }

    // 7-bit weight: a factor of 255 stops at 127/128 of the way. Each channel is
    // c + floor((t - c) w / 128) = floor((c (128 - w) + t w) / 128), a sum without signs, so
    // red and blue share one multiplication.
    static constexpr Pixel BlendPixel(Pixel d, Pixel s, uint32_t factor)
    {
        const uint32_t w = (factor & 0xFF) >> 1;
        const uint32_t keep = 128 - w;
        const uint32_t rb = (((d & 0xFF00FFu) * keep + (s & 0xFF00FFu) * w) >> 7) & 0xFF00FFu;
        const uint32_t g = (((d & 0xFF00u) * keep + (s & 0xFF00u) * w) >> 7) & 0xFF00u;
        return rb | g;
    }
    static Pixel Bilinear(Pixel p00, Pixel p01, Pixel p10, Pixel p11, uint32_t fx, uint32_t fy);
    // p addresses the top-left pixel of a 2 x 2 block inside the source (one pitch per row).
    static Pixel SampleBilinear(const eRGL_Bitmap& source, const Pixel* p, uint32_t fx, uint32_t fy);
};

// The device's 16-bit word: red bits 11-15, green 5-10, blue 0-4.
struct eRGL_RGB565 {
    using Pixel = uint16_t;
    static constexpr eRGL_PixelFormat kFormat = eRGL_FORMAT_RGB565_DEVICE;

    static constexpr Pixel MakeColor(uint32_t r, uint32_t g, uint32_t b)
    {
        return static_cast<Pixel>((((r & 0xFF) >> 3) << 11) | (((g & 0xFF) >> 2) << 5) | ((b & 0xFF) >> 3));
    }
    static constexpr Pixel ColorFromRGB(uint32_t rgb) { return MakeColor(rgb >> 16, rgb >> 8, rgb); }
    static constexpr Pixel FromA8(uint8_t g) { return MakeColor(g, g, g); }
    // Truncates each channel; bits 24-31 are ignored.
    static constexpr Pixel FromRGB32(uint32_t p) { return MakeColor(p >> 16, p >> 8, p); }

    // Each channel widened to 8 bits, c + floor((t - c) w / 256), then truncated: on the
    // field's own bits that is floor((c (256 - w) + t w) / 256), so the three fields, spread
    // 16 bits apart, share one multiplication per pixel. The sum is taken as 256 c + (t - c) w
    // modulo 2^64: the same number, with one product instead of two.
    // Always inlined: the line walkers call it per pixel, and the call would cost as much as the blend.
    [[gnu::always_inline]] static constexpr Pixel BlendPixel(Pixel d, Pixel s, uint32_t factor)
    {
        // An odd factor is raised by one: 255 gives the full weight 256, an exact copy.
        const uint64_t w = (factor & 0xFF) + (factor & 1);
        const auto spread = [](uint64_t p) { return (p & 0x1F) | ((p & 0x7E0) << 11) | ((p & 0xF800) << 21); };
        const uint64_t c = spread(d);
        const uint64_t v = ((c << 8) + (spread(s) - c) * w) >> 8;
        return static_cast<Pixel>((v & 0x1F) | ((v >> 11) & 0x7E0) | ((v >> 21) & 0xF800));
    }
    static Pixel Bilinear(Pixel p00, Pixel p01, Pixel p10, Pixel p11, uint32_t fx, uint32_t fy);
    static Pixel SampleBilinear(const eRGL_Bitmap& source, const Pixel* p, uint32_t fx, uint32_t fy);
};

// One byte of coverage or opacity.
struct eRGL_A8 {
    using Pixel = uint8_t;
    static constexpr eRGL_PixelFormat kFormat = eRGL_FORMAT_A8;

    // d + (s - d) * factor / 256, rounded down: 255 stops one step short of the source.
    static constexpr Pixel BlendPixel(Pixel d, Pixel s, uint32_t factor)
    {
        return static_cast<Pixel>((d + (((s - d) * static_cast<int32_t>(factor & 0xFF)) >> 8)) & 0xFF);
    }

    static Pixel Bilinear(Pixel p00, Pixel p01, Pixel p10, Pixel p11, uint32_t fx, uint32_t fy);
    static Pixel SampleBilinear(const eRGL_Bitmap& source, const Pixel* p, uint32_t fx, uint32_t fy);
};

// Calls body with a null pointer of the format struct of the source format, when the colour
// destination Dst reads it: its own, A8 and, for RGB565, RGB32. Not at all for another format.
template <class Dst, class Body> void eRGL_WithSourceFormat(eRGL_PixelFormat format, Body body)
{
    if (format == Dst::kFormat)
        body(static_cast<Dst*>(nullptr));
    else if (format == eRGL_FORMAT_A8)
        body(static_cast<eRGL_A8*>(nullptr));
    else if constexpr (!std::is_same_v<Dst, eRGL_RGB32>) {
        if (format == eRGL_FORMAT_RGB32)
            body(static_cast<eRGL_RGB32*>(nullptr));
    }
}

// A pixel of a source format Dst reads, as Dst's native pixel.
template <class Dst, class Src> constexpr typename Dst::Pixel eRGL_ConvertPixel(typename Src::Pixel p)
{
    if constexpr (std::is_same_v<Src, eRGL_A8>)
        return Dst::FromA8(p);
    else if constexpr (std::is_same_v<Src, Dst>)
        return p;
    else
        return Dst::FromRGB32(p);
}
