#include "extcomp/ergl/comps/ergl/code/ergl_stretchrow.h"

#include "extcomp/ergl/comps/ergl/code/ergl_blend.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ERGL_X86_PATHS 1
#endif

void eRGL_BilinearRowPortable(uint32_t* d, const uint32_t* row0, const uint32_t* row1, int32_t width, int32_t n,
                              int64_t startX, int32_t stepX, uint32_t fy)
{
    int64_t x = startX;
    for (int32_t c = 0; c < n; ++c, x += stepX) {
        const auto column = static_cast<int32_t>(x >> 16);
        const int32_t next = int64_t{column} + 1 < int64_t{width} ? column + 1 : column;
        d[c] = eRGL_RGB32::Bilinear(row0[column], row0[next], row1[column], row1[next],
                                    static_cast<uint32_t>((x >> 8) & 0xFF), fy);
    }
}

#ifdef ERGL_X86_PATHS

namespace {

// k steps as a 32-bit lane holds them, wrapping instead of overflowing.
inline int32_t Times(int32_t step, uint32_t k)
{
    return static_cast<int32_t>(static_cast<uint32_t>(step) * k);
}

// Each channel is c + floor((t - c) w / 128) with w in 0..127, as eRGL_RGB32::Bilinear takes
// it: the product lies within +-32385, so 16-bit lanes and an arithmetic shift hold it exactly.
// The unused byte 3 stays within 0..255 through the lerps and is cleared at the end.

__attribute__((target("sse4.1"))) inline __m128i Lerp16(__m128i c, __m128i t, __m128i w)
{
    return _mm_add_epi16(c, _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(t, c), w), 7));
}

// Two destination pixels' left and right neighbours in one source row, pixel i's pair at
// row + column i, as [left0, right0, left1, right1].
__attribute__((target("sse4.1"))) inline __m128i Pairs(const uint32_t* row, int32_t c0, int32_t c1)
{
    return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + c0)),
                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + c1)));
}

// Four pixels from their pairs: a holds pixels 0 and 1, b pixels 2 and 3; h the horizontal
// weights spread over each pixel's channels (pixels 0, 1 in hLow, 2, 3 in hHigh).
__attribute__((target("sse4.1"))) inline void Horizontal(__m128i a, __m128i b, __m128i hLow, __m128i hHigh,
                                                         __m128i& low, __m128i& high)
{
    const __m128 fa = _mm_castsi128_ps(a);
    const __m128 fb = _mm_castsi128_ps(b);
    const __m128i left = _mm_castps_si128(_mm_shuffle_ps(fa, fb, _MM_SHUFFLE(2, 0, 2, 0)));
    const __m128i right = _mm_castps_si128(_mm_shuffle_ps(fa, fb, _MM_SHUFFLE(3, 1, 3, 1)));
    const __m128i zero = _mm_setzero_si128();
    low = Lerp16(_mm_unpacklo_epi8(left, zero), _mm_unpacklo_epi8(right, zero), hLow);
    high = Lerp16(_mm_unpackhi_epi8(left, zero), _mm_unpackhi_epi8(right, zero), hHigh);
}

__attribute__((target("sse4.1"))) void BilinearRowSse41(uint32_t* d, const uint32_t* row0, const uint32_t* row1,
                                                        int32_t width, int32_t n, int64_t startX, int32_t stepX,
                                                        uint32_t fy)
{
    const __m128i v = _mm_set1_epi16(static_cast<int16_t>((fy & 0xFF) >> 1));
    const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
    // Weight of pixel 0 (1) in byte 0 (4) of its 32-bit lane spread over four 16-bit lanes.
    const __m128i spreadLow = _mm_setr_epi8(0, -1, 0, -1, 0, -1, 0, -1, 4, -1, 4, -1, 4, -1, 4, -1);
    const __m128i spreadHigh = _mm_setr_epi8(8, -1, 8, -1, 8, -1, 8, -1, 12, -1, 12, -1, 12, -1, 12, -1);
    // Only bits 9..15 of a position give its weight: the lanes may wrap.
    const __m128i steps = _mm_setr_epi32(0, Times(stepX, 1), Times(stepX, 2), Times(stepX, 3));
    int64_t x = startX;
    int32_t c = 0;
    // A group whose last pixel still has a right neighbour; the rest (at most the pixels on the
    // last column, the steps never being negative) go through the portable loop.
    for (; c + 4 <= n && ((x + 3 * int64_t{stepX}) >> 16) + 1 < width; c += 4, x += 4 * int64_t{stepX}) {
        const __m128i xs = _mm_add_epi32(_mm_set1_epi32(static_cast<int32_t>(x)), steps);
        const __m128i h = _mm_and_si128(_mm_srli_epi32(xs, 9), _mm_set1_epi32(0x7F));
        const __m128i hLow = _mm_shuffle_epi8(h, spreadLow);
        const __m128i hHigh = _mm_shuffle_epi8(h, spreadHigh);
        const auto c0 = static_cast<int32_t>(x >> 16);
        const auto c1 = static_cast<int32_t>((x + stepX) >> 16);
        const auto c2 = static_cast<int32_t>((x + 2 * int64_t{stepX}) >> 16);
        const auto c3 = static_cast<int32_t>((x + 3 * int64_t{stepX}) >> 16);
        __m128i topLow, topHigh, bottomLow, bottomHigh;
        Horizontal(Pairs(row0, c0, c1), Pairs(row0, c2, c3), hLow, hHigh, topLow, topHigh);
        Horizontal(Pairs(row1, c0, c1), Pairs(row1, c2, c3), hLow, hHigh, bottomLow, bottomHigh);
        const __m128i low = Lerp16(topLow, bottomLow, v);
        const __m128i high = Lerp16(topHigh, bottomHigh, v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + c), _mm_and_si128(_mm_packus_epi16(low, high), rgb));
    }
    eRGL_BilinearRowPortable(d + c, row0, row1, width, n - c, x, stepX, fy);
}

__attribute__((target("avx2"))) inline __m256i Lerp16Avx2(__m256i c, __m256i t, __m256i w)
{
    return _mm256_add_epi16(c, _mm256_srai_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(t, c), w), 7));
}

// Pixel i's pair at row + column i for four pixels, as [left0, right0, left1, right1 | left2,
// right2, left3, right3].
__attribute__((target("avx2"))) inline __m256i Pairs4(const uint32_t* row, int32_t c0, int32_t c1, int32_t c2,
                                                      int32_t c3)
{
    return _mm256_set_m128i(Pairs(row, c2, c3), Pairs(row, c0, c1));
}

// Eight pixels: a holds pixels 0, 1 | 2, 3 and b 4, 5 | 6, 7. After the in-lane shuffle the
// lefts are [0, 1, 4, 5 | 2, 3, 6, 7], which the unpacks split into 0, 1 | 2, 3 (low) and
// 4, 5 | 6, 7 (high); packing them back gives [0, 1, 4, 5 | 2, 3, 6, 7] again.
__attribute__((target("avx2"))) inline void HorizontalAvx2(__m256i a, __m256i b, __m256i hLow, __m256i hHigh,
                                                           __m256i& low, __m256i& high)
{
    const __m256 fa = _mm256_castsi256_ps(a);
    const __m256 fb = _mm256_castsi256_ps(b);
    const __m256i left = _mm256_castps_si256(_mm256_shuffle_ps(fa, fb, _MM_SHUFFLE(2, 0, 2, 0)));
    const __m256i right = _mm256_castps_si256(_mm256_shuffle_ps(fa, fb, _MM_SHUFFLE(3, 1, 3, 1)));
    const __m256i zero = _mm256_setzero_si256();
    low = Lerp16Avx2(_mm256_unpacklo_epi8(left, zero), _mm256_unpacklo_epi8(right, zero), hLow);
    high = Lerp16Avx2(_mm256_unpackhi_epi8(left, zero), _mm256_unpackhi_epi8(right, zero), hHigh);
}

__attribute__((target("avx2"))) void BilinearRowAvx2(uint32_t* d, const uint32_t* row0, const uint32_t* row1,
                                                     int32_t width, int32_t n, int64_t startX, int32_t stepX,
                                                     uint32_t fy)
{
    const __m256i v = _mm256_set1_epi16(static_cast<int16_t>((fy & 0xFF) >> 1));
    const __m256i rgb = _mm256_set1_epi32(0x00FFFFFF);
    // The weights in lane order [0, 1, 4, 5 | 2, 3, 6, 7]: pixels 0, 1 | 2, 3 spread for the
    // low unpack, 4, 5 | 6, 7 for the high one.
    const __m256i steps = _mm256_setr_epi32(0, Times(stepX, 1), Times(stepX, 4), Times(stepX, 5), Times(stepX, 2),
                                            Times(stepX, 3), Times(stepX, 6), Times(stepX, 7));
    const __m256i spreadLow = _mm256_setr_epi8(0, -1, 0, -1, 0, -1, 0, -1, 4, -1, 4, -1, 4, -1, 4, -1, //
                                               0, -1, 0, -1, 0, -1, 0, -1, 4, -1, 4, -1, 4, -1, 4, -1);
    const __m256i spreadHigh = _mm256_setr_epi8(8, -1, 8, -1, 8, -1, 8, -1, 12, -1, 12, -1, 12, -1, 12, -1, //
                                                8, -1, 8, -1, 8, -1, 8, -1, 12, -1, 12, -1, 12, -1, 12, -1);
    int64_t x = startX;
    int32_t c = 0;
    for (; c + 8 <= n && ((x + 7 * int64_t{stepX}) >> 16) + 1 < width; c += 8, x += 8 * int64_t{stepX}) {
        const __m256i xs = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(x)), steps);
        const __m256i h = _mm256_and_si256(_mm256_srli_epi32(xs, 9), _mm256_set1_epi32(0x7F));
        const __m256i hLow = _mm256_shuffle_epi8(h, spreadLow);
        const __m256i hHigh = _mm256_shuffle_epi8(h, spreadHigh);
        int32_t col[8];
        for (int i = 0; i < 8; ++i)
            col[i] = static_cast<int32_t>((x + i * int64_t{stepX}) >> 16);
        __m256i topLow, topHigh, bottomLow, bottomHigh;
        HorizontalAvx2(Pairs4(row0, col[0], col[1], col[2], col[3]), Pairs4(row0, col[4], col[5], col[6], col[7]), hLow,
                       hHigh, topLow, topHigh);
        HorizontalAvx2(Pairs4(row1, col[0], col[1], col[2], col[3]), Pairs4(row1, col[4], col[5], col[6], col[7]), hLow,
                       hHigh, bottomLow, bottomHigh);
        const __m256i low = Lerp16Avx2(topLow, bottomLow, v);
        const __m256i high = Lerp16Avx2(topHigh, bottomHigh, v);
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(low, high), _MM_SHUFFLE(3, 1, 2, 0));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + c), _mm256_and_si256(packed, rgb));
    }
    BilinearRowSse41(d + c, row0, row1, width, n - c, x, stepX, fy);
}

} // namespace

#endif

std::vector<eRGL_BilinearPath> eRGL_BilinearRowPaths()
{
    std::vector<eRGL_BilinearPath> paths{{"portable", eRGL_BilinearRowPortable}};
#ifdef ERGL_X86_PATHS
    __builtin_cpu_init();
    if (__builtin_cpu_supports("sse4.1"))
        paths.push_back({"sse4.1", BilinearRowSse41});
    if (__builtin_cpu_supports("sse4.1") && __builtin_cpu_supports("avx2"))
        paths.push_back({"avx2", BilinearRowAvx2});
#endif
    return paths;
}

eRGL_BilinearRow eRGL_BilinearRowBest()
{
    static const eRGL_BilinearRow best = eRGL_BilinearRowPaths().back().row;
    return best;
}
