#include "extcomp/ergl/comps/ergl/code/ergl_blend.h"

#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"

namespace {

// c + floor((target - c) * weight / 2^shift); the shift of a negative product rounds
// towards minus infinity in both directions.
constexpr int32_t Lerp(int32_t c, int32_t target, int32_t weight, int shift)
{
    return c + (((target - c) * weight) >> shift);
}

constexpr int32_t Channel(uint32_t pixel, int shift) { return static_cast<int32_t>((pixel >> shift) & 0xFF); }

template <class P>
const P* Below(const P* p, const eRGL_Bitmap& source)
{
    return reinterpret_cast<const P*>(reinterpret_cast<const uint8_t*>(p) + source.pitch);
}

// Fields of an RGB565 word widened to the top of a byte.
constexpr int32_t Red8(uint32_t p) { return static_cast<int32_t>((p >> 8) & 0xF8); }
constexpr int32_t Green8(uint32_t p) { return static_cast<int32_t>((p >> 3) & 0xFC); }
constexpr int32_t Blue8(uint32_t p) { return static_cast<int32_t>((p << 3) & 0xFF); }

constexpr uint16_t Pack565(int32_t r8, int32_t g8, int32_t b8)
{
    return static_cast<uint16_t>(((r8 & 0xF8) << 8) | ((g8 & 0xFC) << 3) | ((b8 & 0xFF) >> 3));
}

} // namespace

eRGL_RGB32::Pixel eRGL_RGB32::BlendPixel(Pixel d, Pixel s, uint32_t factor)
{
    const int32_t w = static_cast<int32_t>((factor & 0xFF) >> 1);
    const int32_t r = Lerp(Channel(d, 16), Channel(s, 16), w, 7);
    const int32_t g = Lerp(Channel(d, 8), Channel(s, 8), w, 7);
    const int32_t b = Lerp(Channel(d, 0), Channel(s, 0), w, 7);
    return (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b);
}

eRGL_RGB32::Pixel eRGL_RGB32::Bilinear(Pixel p00, Pixel p01, Pixel p10, Pixel p11, uint32_t fx, uint32_t fy)
{
    const int32_t h = static_cast<int32_t>((fx & 0xFF) >> 1);
    const int32_t v = static_cast<int32_t>((fy & 0xFF) >> 1);
    uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int32_t top = Lerp(Channel(p00, shift), Channel(p01, shift), h, 7);
        const int32_t bottom = Lerp(Channel(p10, shift), Channel(p11, shift), h, 7);
        result |= static_cast<uint32_t>(Lerp(top, bottom, v, 7)) << shift;
    }
    return result;
}

eRGL_RGB32::Pixel eRGL_RGB32::SampleBilinear(const eRGL_Bitmap& source, const Pixel* p, uint32_t fx, uint32_t fy)
{
    const Pixel* below = Below(p, source);
    return Bilinear(p[0], p[1], below[0], below[1], fx, fy);
}

eRGL_RGB565::Pixel eRGL_RGB565::BlendPixel(Pixel d, Pixel s, uint32_t factor)
{
    // An odd factor is raised by one: 255 gives the full weight 256, an exact copy.
    const int32_t w = static_cast<int32_t>((factor & 0xFF) + (factor & 1));
    return Pack565(Lerp(Red8(d), Red8(s), w, 8), Lerp(Green8(d), Green8(s), w, 8), Lerp(Blue8(d), Blue8(s), w, 8));
}

eRGL_RGB565::Pixel eRGL_RGB565::Bilinear(Pixel p00, Pixel p01, Pixel p10, Pixel p11, uint32_t fx, uint32_t fy)
{
    const int32_t h = static_cast<int32_t>((fx & 0xFF) + (fx & 1));
    const int32_t v = static_cast<int32_t>((fy & 0xFF) + (fy & 1));
    // The intermediate rows keep all 8 bits; only the result is cut back to 5/6/5.
    auto mix = [&](int32_t (*field)(uint32_t)) {
        const int32_t top = Lerp(field(p00), field(p01), h, 8);
        const int32_t bottom = Lerp(field(p10), field(p11), h, 8);
        return Lerp(top, bottom, v, 8) & 0xFF;
    };
    return Pack565(mix(Red8), mix(Green8), mix(Blue8));
}

eRGL_RGB565::Pixel eRGL_RGB565::SampleBilinear(const eRGL_Bitmap& source, const Pixel* p, uint32_t fx, uint32_t fy)
{
    const Pixel* below = Below(p, source);
    return Bilinear(p[0], p[1], below[0], below[1], fx, fy);
}

eRGL_A8::Pixel eRGL_A8::Bilinear(Pixel p00, Pixel p01, Pixel p10, Pixel p11, uint32_t fx, uint32_t fy)
{
    const int32_t h = static_cast<int32_t>(fx & 0xFF);
    const int32_t v = static_cast<int32_t>(fy & 0xFF);
    const int32_t top = Lerp(p00, p01, h, 8);
    const int32_t bottom = Lerp(p10, p11, h, 8);
    return static_cast<Pixel>(Lerp(top, bottom, v, 8) & 0xFF);
}

eRGL_A8::Pixel eRGL_A8::SampleBilinear(const eRGL_Bitmap& source, const Pixel* p, uint32_t fx, uint32_t fy)
{
    const Pixel* below = Below(p, source);
    return Bilinear(p[0], p[1], below[0], below[1], fx, fy);
}
