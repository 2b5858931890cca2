/*
 * Blends one row of RGB32 pixels towards another under a mask, in a portable loop and, on x86, in
 * loops of four and eight pixels. Each vector loop takes whole groups and passes the remainder to
 * the next narrower one, AVX2 to SSE4.1 to portable, so n need not be a multiple of anything.
 * eRGL_MaskBlendRowPaths asks the processor and lists the loops from narrowest to widest;
 * eRGL_MaskBlendRowBest keeps the last. The vector functions use instructions the processor may
 * lack, so they may be called only after that check.
 */
#include "extcomp/ergl/comps/ergl/code/ergl_blendrow.h"

#include <cstring>

#include "extcomp/ergl/comps/ergl/code/ergl_blend.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ERGL_X86_PATHS 1
#endif

// __restrict promises that the row written through d is not also read through s or m; overlapping
// rows would break that. An n of 0 or less writes nothing.
void eRGL_MaskBlendRowPortable(uint32_t* __restrict d, const uint32_t* __restrict s, const uint8_t* __restrict m,
                               int32_t n, uint32_t alpha)
{
    alpha &= 0xFF;
    // Testing alpha once keeps the decision out of the loops. In the second one, mask 200 under
    // alpha 128 gives the factor 200 * 128 >> 8 = 100.
    if (alpha == 255) {
        for (int32_t i = 0; i < n; ++i)
            d[i] = eRGL_RGB32::BlendPixel(d[i], s[i], m[i]);
    } else {
        for (int32_t i = 0; i < n; ++i)
            d[i] = eRGL_RGB32::BlendPixel(d[i], s[i], eRGL_CombinedFactor(m[i], alpha));
    }
}

#ifdef ERGL_X86_PATHS

namespace {

// Each channel is floor((d (128 - w) + s w) / 128) = (d * 128 + (s - d) * w) >> 7: the sum
// lies in 0..32640 and the signed product in 16 bits, so 16-bit lanes hold it exactly (the
// lane arithmetic wraps, the true value does not). Byte 3 comes out 0, as every blend
// clears it.

__attribute__((target("sse4.1"))) inline __m128i Blend16(__m128i d, __m128i s, __m128i w)
{
    // With d = 200, s = 50 and w = 64 the product is -9600 and the sum 25600 - 9600 = 16000, which
    // shifts down to 125. The sum is not negative, so a logical shift is correct.
    const __m128i sum = _mm_add_epi16(_mm_slli_epi16(d, 7), _mm_mullo_epi16(_mm_sub_epi16(s, d), w));
    return _mm_srli_epi16(sum, 7);
}

__attribute__((target("sse4.1"))) void MaskBlendRowSse41(uint32_t* d, const uint32_t* s, const uint8_t* m, int32_t n,
                                                         uint32_t alpha)
{
    alpha &= 0xFF;
    const __m128i zero = _mm_setzero_si128();
    const __m128i factor = _mm_set1_epi16(static_cast<int16_t>(alpha));
    // The weights are spread over byte 3 as well, so it carries a blended value until this mask
    // clears it.
    const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
    // The weights of pixels 0 and 1 (2 and 3) spread over their four channels.
    const __m128i spreadLow = _mm_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 2, 3, 2, 3, 2, 3, 2, 3);
    const __m128i spreadHigh = _mm_setr_epi8(4, 5, 4, 5, 4, 5, 4, 5, 6, 7, 6, 7, 6, 7, 6, 7);
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        int32_t mask4 = 0;
        // Copies exactly four mask bytes at any alignment, so the load does not run past the end
        // of the mask row.
        std::memcpy(&mask4, m + i, sizeof mask4);
        __m128i w = _mm_cvtepu8_epi16(_mm_cvtsi32_si128(mask4));
        // Alpha 255 must skip the scaling, as eRGL_CombinedFactor does: mask 128 would otherwise
        // fall to 128 * 255 >> 8 = 127 and its weight from 64 to 63. Products stay below 65536, so
        // the low 16 bits and a logical shift are exact.
        if (alpha != 255)
            w = _mm_srli_epi16(_mm_mullo_epi16(w, factor), 8);
        w = _mm_srli_epi16(w, 1);
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i low =
            Blend16(_mm_unpacklo_epi8(dv, zero), _mm_unpacklo_epi8(sv, zero), _mm_shuffle_epi8(w, spreadLow));
        const __m128i high =
            Blend16(_mm_unpackhi_epi8(dv, zero), _mm_unpackhi_epi8(sv, zero), _mm_shuffle_epi8(w, spreadHigh));
        // Every lane is at most 255, so the saturating pack changes nothing.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_and_si128(_mm_packus_epi16(low, high), rgb));
    }
    // Up to three pixels are left. They get the mask and alpha themselves, not the weights, as the
    // portable loop combines them again.
    eRGL_MaskBlendRowPortable(d + i, s + i, m + i, n - i, alpha);
}

__attribute__((target("avx2"))) inline __m256i Blend16Avx2(__m256i d, __m256i s, __m256i w)
{
    const __m256i sum = _mm256_add_epi16(_mm256_slli_epi16(d, 7), _mm256_mullo_epi16(_mm256_sub_epi16(s, d), w));
    return _mm256_srli_epi16(sum, 7);
}

__attribute__((target("avx2"))) void MaskBlendRowAvx2(uint32_t* d, const uint32_t* s, const uint8_t* m, int32_t n,
                                                      uint32_t alpha)
{
    alpha &= 0xFF;
    const __m256i zero = _mm256_setzero_si256();
    const __m128i factor = _mm_set1_epi16(static_cast<int16_t>(alpha));
    const __m256i rgb = _mm256_set1_epi32(0x00FFFFFF);
    // Unpacking works within each 128-bit lane: the low half holds pixels 0, 1 and 4, 5, the
    // high half 2, 3 and 6, 7; both lanes see all eight weights.
    const __m256i spreadLow = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 2, 3, 2, 3, 2, 3, 2, 3, //
                                               8, 9, 8, 9, 8, 9, 8, 9, 10, 11, 10, 11, 10, 11, 10, 11);
    const __m256i spreadHigh = _mm256_setr_epi8(4, 5, 4, 5, 4, 5, 4, 5, 6, 7, 6, 7, 6, 7, 6, 7, //
                                                12, 13, 12, 13, 12, 13, 12, 13, 14, 15, 14, 15, 14, 15, 14, 15);
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
        int64_t mask8 = 0;
        std::memcpy(&mask8, m + i, sizeof mask8);
        __m128i w8 = _mm_cvtepu8_epi16(_mm_cvtsi64_si128(mask8));
        if (alpha != 255)
            w8 = _mm_srli_epi16(_mm_mullo_epi16(w8, factor), 8);
        // The byte shuffle picks only from its own 128-bit lane, so both lanes need a copy of all
        // eight weights.
        const __m256i w = _mm256_broadcastsi128_si256(_mm_srli_epi16(w8, 1));
        const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i low = Blend16Avx2(_mm256_unpacklo_epi8(dv, zero), _mm256_unpacklo_epi8(sv, zero),
                                        _mm256_shuffle_epi8(w, spreadLow));
        const __m256i high = Blend16Avx2(_mm256_unpackhi_epi8(dv, zero), _mm256_unpackhi_epi8(sv, zero),
                                         _mm256_shuffle_epi8(w, spreadHigh));
        // Packing works within lanes too and undoes the unpacking, so the pixels are back in order
        // without a permute.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_and_si256(_mm256_packus_epi16(low, high), rgb));
    }
    MaskBlendRowSse41(d + i, s + i, m + i, n - i, alpha);
}

} // namespace

#endif

std::vector<eRGL_MaskBlendPath> eRGL_MaskBlendRowPaths()
{
    std::vector<eRGL_MaskBlendPath> paths{{"portable", eRGL_MaskBlendRowPortable}};
#ifdef ERGL_X86_PATHS
    // Fills in what __builtin_cpu_supports reads, which matters when this runs before the
    // constructors, as from a static initialiser.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("sse4.1"))
        paths.push_back({"sse4.1", MaskBlendRowSse41});
    // The AVX2 loop hands its tail to the SSE4.1 loop, so both features are required.
    if (__builtin_cpu_supports("sse4.1") && __builtin_cpu_supports("avx2"))
        paths.push_back({"avx2", MaskBlendRowAvx2});
#endif
    return paths;
}

eRGL_MaskBlendRow eRGL_MaskBlendRowBest()
{
    // The list holds at least the portable loop, so back() is valid, and its order makes the last
    // entry the widest. The static is initialised once, even with several threads calling.
    static const eRGL_MaskBlendRow best = eRGL_MaskBlendRowPaths().back().row;
    return best;
}
