#include "extcomp/ergl/comps/erimg/code/erimg_jpeg_sample.h"

namespace {
// 64-bit intermediates: damaged data may carry coefficients whose products and sums leave
// the 32-bit range.
using Wide = int64_t;

// One 8-point pass over in[0], in[step], ... in[7 * step]; results before descaling.
inline void Transform(Wide d0, Wide d1, Wide d2, Wide d3, Wide d4, Wide d5, Wide d6, Wide d7, Wide out[8])
{
    // Even part.
    Wide z1 = (d2 + d6) * 4433;
    const Wide tmp2 = z1 - d6 * 15137;
    const Wide tmp3 = z1 + d2 * 6270;
    const Wide tmp0 = (d0 + d4) * 8192;
    const Wide tmp1 = (d0 - d4) * 8192;
    const Wide tmp10 = tmp0 + tmp3;
    const Wide tmp13 = tmp0 - tmp3;
    const Wide tmp11 = tmp1 + tmp2;
    const Wide tmp12 = tmp1 - tmp2;

    // Odd part.
    Wide t0 = d7;
    Wide t1 = d5;
    Wide t2 = d3;
    Wide t3 = d1;
    z1 = t0 + t3;
    Wide z2 = t1 + t2;
    Wide z3 = t0 + t2;
    Wide z4 = t1 + t3;
    const Wide z5 = (z3 + z4) * 9633;
    t0 *= 2446;
    t1 *= 16819;
    t2 *= 25172;
    t3 *= 12299;
    z1 *= -7373;
    z2 *= -20995;
    z3 = z3 * -16069 + z5;
    z4 = z4 * -3196 + z5;
    t0 += z1 + z3;
    t1 += z2 + z4;
    t2 += z2 + z3;
    t3 += z1 + z4;

    out[0] = tmp10 + t3;
    out[7] = tmp10 - t3;
    out[1] = tmp11 + t2;
    out[6] = tmp11 - t2;
    out[2] = tmp12 + t1;
    out[5] = tmp12 - t1;
    out[3] = tmp13 + t0;
    out[4] = tmp13 - t0;
}
} // namespace

void eRImg_JpegIdct(const int16_t* in, uint8_t* samples)
{
    // Row results are kept as 16-bit values, 2 bits above the sample scale.
    int16_t work[64];
    Wide out[8];
    for (int row = 0; row < 8; ++row) {
        const int16_t* d = in + row * 8;
        int16_t* w = work + row * 8;
        if ((d[1] | d[2] | d[3] | d[4] | d[5] | d[6] | d[7]) == 0) {
            const auto dc = static_cast<int16_t>(d[0] * 4);
            for (int i = 0; i < 8; ++i)
                w[i] = dc;
            continue;
        }
        Transform(d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], out);
        for (int i = 0; i < 8; ++i)
            w[i] = static_cast<int16_t>((out[i] + 1024) >> 11);
    }
    for (int column = 0; column < 8; ++column) {
        const int16_t* d = work + column;
        uint8_t* s = samples + column;
        if ((d[8] | d[16] | d[24] | d[32] | d[40] | d[48] | d[56]) == 0) {
            const uint8_t value = eRImg_JpegClamp(((d[0] + 16) >> 5) + 128);
            for (int i = 0; i < 8; ++i)
                s[i * 8] = value;
            continue;
        }
        Transform(d[0], d[8], d[16], d[24], d[32], d[40], d[48], d[56], out);
        for (int i = 0; i < 8; ++i) {
            const Wide value = ((out[i] + 131072) >> 18) + 128;
            s[i * 8] = eRImg_JpegClamp(value < -1 ? -1 : value > 256 ? 256 : static_cast<int>(value));
        }
    }
}

void eRImg_JpegColour::Build()
{
    for (int32_t i = 0; i < 256; ++i) {
        redFromCr_[i] = (91882 * i - 11682187) >> 16;
        blueFromCb_[i] = (116130 * i - 14773807) >> 16;
        greenFromCr_[i] = 5967255 - 46802 * i;
        greenFromCb_[i] = 2908403 - 22554 * i;
    }
}
