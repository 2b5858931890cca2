/*
 * Turns 64 JPEG coefficients into 8-bit samples in two passes, rows into a 16-bit work block and
 * then columns into the output, and fills the tables for the colour conversion. The reference
 * routine sends both passes through one 64-bit helper; the fast one has a 32-bit helper for rows
 * and a batch routine for the eight columns. The two are compared with each other, so a change to
 * a constant, a rounding term or a shift has to be made on both sides. The transforms keep no
 * state between calls, while the colour tables live in their object and must be built before the
 * first lookup.
 */
#include "extcomp/ergl/comps/erimg/code/erimg_jpeg_sample.h"

#include <bit>
#include <cstring>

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
    // 8192 is 1.0 at 13 fraction bits, which puts d0 and d4 on the same scale as the products
    // around them.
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
    // The four sums need the unscaled inputs, so they are taken before t0 to t3 are multiplied.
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

    // Mirrored outputs share the even part and differ only in the sign of the odd part.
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

void eRImg_JpegIdctReference(const int16_t* in, uint8_t* samples)
{
    // Row results are kept as 16-bit values, 2 bits above the sample scale.
    int16_t work[64];
    Wide out[8];
    for (int row = 0; row < 8; ++row) {
        const int16_t* d = in + row * 8;
        int16_t* w = work + row * 8;
        if ((d[1] | d[2] | d[3] | d[4] | d[5] | d[6] | d[7]) == 0) {
            // The transform of a lone d[0] is d[0] * 8192 in every output, and after the shift by
            // 11 that is d[0] * 4. With d[0] = 16 both ways give 64.
            const auto dc = static_cast<int16_t>(d[0] * 4);
            for (int i = 0; i < 8; ++i)
                w[i] = dc;
            continue;
        }
        Transform(d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], out);
        // 1024 is half of 2^11, so the shift rounds to nearest. It removes 11 of the 13 fraction
        // bits and leaves the 2 extra ones.
        for (int i = 0; i < 8; ++i)
            w[i] = static_cast<int16_t>((out[i] + 1024) >> 11);
    }
    for (int column = 0; column < 8; ++column) {
        const int16_t* d = work + column;
        uint8_t* s = samples + column;
        if ((d[8] | d[16] | d[24] | d[32] | d[40] | d[48] | d[56]) == 0) {
            // Same shortcut for a column: 8192 / 2^18 is 1 / 32, hence the shift by 5 with 16 as
            // its half. A work value of 64 gives (64 + 16) >> 5 = 2 and the sample 130.
            const uint8_t value = eRImg_JpegClamp(((d[0] + 16) >> 5) + 128);
            for (int i = 0; i < 8; ++i)
                s[i * 8] = value;
            continue;
        }
        Transform(d[0], d[8], d[16], d[24], d[32], d[40], d[48], d[56], out);
        for (int i = 0; i < 8; ++i) {
            // The shift by 18 takes off 13 constant bits, the 2 extra bits and 3 bits for the
            // factor 8 of the two passes. The value is limited while still 64 bits wide, because
            // narrowing it to int first could turn a huge value into one that looks valid; -1 and
            // 256 still clamp to 0 and 255.
            const Wide value = ((out[i] + 131072) >> 18) + 128;
            s[i * 8] = eRImg_JpegClamp(value < -1 ? -1 : value > 256 ? 256 : static_cast<int>(value));
        }
    }
}

namespace {
// The same pass in 32-bit modular arithmetic. With 16-bit inputs every output, written out
// as a sum of inputs times constants, stays below 61214 x 32768 + 131072 < 2^31 in
// magnitude, so the wrapped intermediates still give the exact result. Inputs known to be 0
// are constants, which drops their terms.
template <bool kUpperZero>
inline void Transform32(uint32_t d0, uint32_t d1, uint32_t d2, uint32_t d3, uint32_t d4, uint32_t d5, uint32_t d6,
                        uint32_t d7, int32_t out[8], uint32_t rounding)
{
    if constexpr (kUpperZero)
        d4 = d5 = d6 = d7 = 0;
    uint32_t z1 = (d2 + d6) * 4433u;
    const uint32_t tmp2 = z1 - d6 * 15137u;
    const uint32_t tmp3 = z1 + d2 * 6270u;
    // Each output contains exactly one of tmp0 and tmp1, so adding the rounding term here puts it
    // into every output once and the caller only has to shift.
    const uint32_t tmp0 = (d0 + d4) * 8192u + rounding;
    const uint32_t tmp1 = (d0 - d4) * 8192u + rounding;
    const uint32_t tmp10 = tmp0 + tmp3;
    const uint32_t tmp13 = tmp0 - tmp3;
    const uint32_t tmp11 = tmp1 + tmp2;
    const uint32_t tmp12 = tmp1 - tmp2;

    uint32_t t0 = d7;
    uint32_t t1 = d5;
    uint32_t t2 = d3;
    uint32_t t3 = d1;
    z1 = t0 + t3;
    uint32_t z2 = t1 + t2;
    uint32_t z3 = t0 + t2;
    uint32_t z4 = t1 + t3;
    const uint32_t z5 = (z3 + z4) * 9633u;
    t0 *= 2446u;
    t1 *= 16819u;
    t2 *= 25172u;
    t3 *= 12299u;
    // Multiplying by the wrapped negative constant gives the same low 32 bits as the signed
    // product.
    z1 *= static_cast<uint32_t>(-7373);
    z2 *= static_cast<uint32_t>(-20995);
    z3 = z3 * static_cast<uint32_t>(-16069) + z5;
    z4 = z4 * static_cast<uint32_t>(-3196) + z5;
    t0 += z1 + z3;
    t1 += z2 + z4;
    t2 += z2 + z3;
    t3 += z1 + z4;

    out[0] = static_cast<int32_t>(tmp10 + t3);
    out[7] = static_cast<int32_t>(tmp10 - t3);
    out[1] = static_cast<int32_t>(tmp11 + t2);
    out[6] = static_cast<int32_t>(tmp11 - t2);
    out[2] = static_cast<int32_t>(tmp12 + t1);
    out[5] = static_cast<int32_t>(tmp12 - t1);
    out[3] = static_cast<int32_t>(tmp13 + t0);
    out[4] = static_cast<int32_t>(tmp13 - t0);
}

// Widens with the sign kept: -1 becomes 0xFFFFFFFF, which behaves as -1 in the modular sums.
inline uint32_t In(int16_t value)
{
    return static_cast<uint32_t>(static_cast<int32_t>(value));
}

inline uint8_t Sample(int32_t value)
{
    return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

// Column pass with the formulas of Transform32, kept in arrays indexed by column so that no
// iteration depends on another. With kUpperZero the caller guarantees that work[32] to work[63]
// are 0; they are then not read at all.
template <bool kUpperZero> inline void Columns(const int16_t* work, uint8_t* samples)
{
    // Each step runs across the eight columns at once.
    uint32_t tmp10[8], tmp11[8], tmp12[8], tmp13[8], t0[8], t1[8], t2[8], t3[8];
    for (int c = 0; c < 8; ++c) {
        const uint32_t d0 = In(work[c]), d1 = In(work[8 + c]), d2 = In(work[16 + c]), d3 = In(work[24 + c]);
        const uint32_t d4 = kUpperZero ? 0 : In(work[32 + c]), d5 = kUpperZero ? 0 : In(work[40 + c]);
        const uint32_t d6 = kUpperZero ? 0 : In(work[48 + c]), d7 = kUpperZero ? 0 : In(work[56 + c]);
        const uint32_t z1 = (d2 + d6) * 4433u;
        const uint32_t e2 = z1 - d6 * 15137u;
        const uint32_t e3 = z1 + d2 * 6270u;
        // 131072 is half of 2^18, the rounding for the final shift, and enters each output once
        // through e0 or e1.
        const uint32_t e0 = (d0 + d4) * 8192u + 131072u;
        const uint32_t e1 = (d0 - d4) * 8192u + 131072u;
        tmp10[c] = e0 + e3;
        tmp13[c] = e0 - e3;
        tmp11[c] = e1 + e2;
        tmp12[c] = e1 - e2;
        const uint32_t o1 = d7 + d1, o2 = d5 + d3, o3 = d7 + d3, o4 = d5 + d1;
        const uint32_t z5 = (o3 + o4) * 9633u;
        const uint32_t z3 = o3 * static_cast<uint32_t>(-16069) + z5;
        const uint32_t z4 = o4 * static_cast<uint32_t>(-3196) + z5;
        const uint32_t y1 = o1 * static_cast<uint32_t>(-7373);
        const uint32_t y2 = o2 * static_cast<uint32_t>(-20995);
        t0[c] = d7 * 2446u + y1 + z3;
        t1[c] = d5 * 16819u + y2 + z4;
        t2[c] = d3 * 25172u + y2 + z3;
        t3[c] = d1 * 12299u + y1 + z4;
    }
    // Output k of column c goes to values[8 * k + c], so the block is already in row order. The
    // signed type matters for the shift below, which has to carry the sign.
    int32_t values[64];
    for (int c = 0; c < 8; ++c) {
        values[c] = static_cast<int32_t>(tmp10[c] + t3[c]);
        values[56 + c] = static_cast<int32_t>(tmp10[c] - t3[c]);
        values[8 + c] = static_cast<int32_t>(tmp11[c] + t2[c]);
        values[48 + c] = static_cast<int32_t>(tmp11[c] - t2[c]);
        values[16 + c] = static_cast<int32_t>(tmp12[c] + t1[c]);
        values[40 + c] = static_cast<int32_t>(tmp12[c] - t1[c]);
        values[24 + c] = static_cast<int32_t>(tmp13[c] + t0[c]);
        values[32 + c] = static_cast<int32_t>(tmp13[c] - t0[c]);
    }
    for (int i = 0; i < 64; ++i)
        samples[i] = Sample((values[i] >> 18) + 128);
}
} // namespace

void eRImg_JpegIdct(const int16_t* in, uint8_t* samples)
{
    // A row or column whose entries 1 to 7 are 0 gives the same values through the full
    // transform as through the shortcut, so the shortcuts are taken wherever they are cheapest
    // to detect: per row from its two 64-bit halves, per block for the columns.
    constexpr uint64_t kAcOfFirstHalf =
        std::endian::native == std::endian::little ? ~uint64_t{0xFFFF} : ~(uint64_t{0xFFFF} << 48);
    int16_t work[64];
    int32_t out[8];
    unsigned rowsUsed = 0; // rows with a non-zero entry
    for (int row = 0; row < 8; ++row) {
        const int16_t* d = in + row * 8;
        int16_t* w = work + row * 8;
        uint64_t low;
        uint64_t high;
        // Copies four coefficients at a time, which needs no particular alignment of the input.
        std::memcpy(&low, d, 8);
        std::memcpy(&high, d + 4, 8);
        if ((low | high) == 0) {
            std::memset(w, 0, 16);
            continue;
        }
        rowsUsed |= 1u << row;
        // The mask drops only d[0], which sits in the lowest 16 bits of the word on little-endian
        // machines and in the highest on big-endian ones.
        if (((low & kAcOfFirstHalf) | high) == 0) {
            const auto dc = static_cast<int16_t>(d[0] * 4);
            for (int i = 0; i < 8; ++i)
                w[i] = dc;
            continue;
        }
        // A zero second half means d[4] to d[7] are 0, which is what the shorter variant requires.
        if (high == 0)
            Transform32<true>(In(d[0]), In(d[1]), In(d[2]), In(d[3]), 0, 0, 0, 0, out, 1024u);
        else
            Transform32<false>(In(d[0]), In(d[1]), In(d[2]), In(d[3]), In(d[4]), In(d[5]), In(d[6]), In(d[7]), out,
                               1024u);
        for (int i = 0; i < 8; ++i)
            w[i] = static_cast<int16_t>(out[i] >> 11);
    }
    // With rows 1 to 7 empty, every column holds nothing but its first entry. An all-zero block
    // ends here too and becomes 128 throughout.
    if ((rowsUsed & 0xFEu) == 0) {
        for (int column = 0; column < 8; ++column) {
            const uint8_t value = Sample(((work[column] + 16) >> 5) + 128);
            for (int i = 0; i < 8; ++i)
                samples[i * 8 + column] = value;
        }
        return;
    }
    // Rows 4 to 7 are empty, so the lower half of work is 0. Rows 0 and 2 alone give rowsUsed =
    // 0x05, which fails the test above but passes this one.
    if ((rowsUsed & 0xF0u) == 0)
        Columns<true>(work, samples);
    else
        Columns<false>(work, samples);
}

// Must run before LookupOf or Pixel, since the tables have no initial values of their own.
void eRImg_JpegColour::Build()
{
    for (int32_t i = 0; i < 256; ++i) {
        // The offset is 91882 * 127.5 less 32768, so the shift rounds to nearest. The entries run
        // from -179 at i = 0 to 179 at i = 255; those for blue run from -226 to 226.
        redFromCr_[i] = (91882 * i - 11682187) >> 16;
        blueFromCb_[i] = (116130 * i - 14773807) >> 16;
        // The green parts stay unshifted, because LookupOf adds both before its single shift. Only
        // the Cb part includes the 32768 for rounding; adding it to the Cr part as well would
        // round twice.
        greenFromCr_[i] = 5967255 - 46802 * i;
        greenFromCb_[i] = 2908403 - 22554 * i;
    }
}
