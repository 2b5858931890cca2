/*
 * Computes the bilinear sample of a 2 x 2 block for each of the three formats. SampleBilinear
 * gathers the block from a pixel pointer and the pitch of the source, then Bilinear mixes it:
 * along x within both rows by fx, then between the two row results by fy. The formats differ
 * mainly in how a fraction becomes a weight, which decides how near the result can get to the
 * right and lower pixels.
 */
#include "extcomp/ergl/comps/ergl/code/ergl_blend.h"

#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"

using namespace eRGL_Pixels;

namespace {

template <class P> const P* Below(const P* p, const eRGL_Bitmap& source)
{
    // The pitch counts bytes, so the step is taken on a byte pointer; adding it to p would advance
    // by whole pixels.
    return reinterpret_cast<const P*>(reinterpret_cast<const uint8_t*>(p) + source.pitch);
}

} // namespace

eRGL_RGB32::Pixel eRGL_RGB32::Bilinear(Pixel p00, Pixel p01, Pixel p10, Pixel p11, uint32_t fx, uint32_t fy)
{
    // Fraction 255 becomes 127 of 128: a channel going from 0 to 255 ends at 255 * 127 >> 7 = 253.
    const int32_t h = static_cast<int32_t>((fx & 0xFF) >> 1);
    const int32_t v = static_cast<int32_t>((fy & 0xFF) >> 1);
    uint32_t result = 0;
    // Stops after bit 16, so byte 3 of the result stays 0 whatever the four pixels hold there.
    for (int shift = 0; shift <= 16; shift += 8) {
        const int32_t top = Lerp(Channel(p00, shift), Channel(p01, shift), h, 7);
        const int32_t bottom = Lerp(Channel(p10, shift), Channel(p11, shift), h, 7);
        result |= static_cast<uint32_t>(Lerp(top, bottom, v, 7)) << shift;
    }
    return result;
}

eRGL_RGB32::Pixel eRGL_RGB32::SampleBilinear(const eRGL_Bitmap& source, const Pixel* p, uint32_t fx, uint32_t fy)
{
    // All four pixels are read even when fx and fy are 0, so p must not lie in the last column or
    // row.
    const Pixel* below = Below(p, source);
    return Bilinear(p[0], p[1], below[0], below[1], fx, fy);
}

eRGL_RGB565::Pixel eRGL_RGB565::Bilinear(Pixel p00, Pixel p01, Pixel p10, Pixel p11, uint32_t fx, uint32_t fy)
{
    // 255 becomes 256 and reaches the right pixel exactly; 127 becomes 128, half way.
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
    // The weight is used as it is: at 255 a step from 0 to 255 gives 255 * 255 >> 8 = 254.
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
