#include "base/sha1_blocks.h"

#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#define NAV_SHA1_X86 1
#endif

namespace {

inline uint32_t Rol(uint32_t v, int bits)
{
    return (v << bits) | (v >> (32 - bits));
}

inline uint32_t LoadBigEndian(const uint8_t* p)
{
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

// One round with the schedule word of index i (0..79) kept in a 16-word ring; the five state
// words rotate through the macro's arguments instead of being moved.
#define NAV_SHA1_ROUND(a, b, c, d, e, f, k, word)                                                                      \
    do {                                                                                                               \
        e += Rol(a, 5) + (f) + (k) + (word);                                                                           \
        b = Rol(b, 30);                                                                                                \
    } while (0)

template <int I> inline uint32_t Schedule(uint32_t* w)
{
    if constexpr (I < 16) {
        return w[I];
    } else {
        const uint32_t v = Rol(w[(I + 13) & 15] ^ w[(I + 8) & 15] ^ w[(I + 2) & 15] ^ w[I & 15], 1);
        w[I & 15] = v;
        return v;
    }
}

template <int I> inline void Round(uint32_t& a, uint32_t& b, uint32_t& c, uint32_t& d, uint32_t& e, uint32_t* w)
{
    const uint32_t word = Schedule<I>(w);
    if constexpr (I < 20)
        NAV_SHA1_ROUND(a, b, c, d, e, d ^ (b & (c ^ d)), 0x5A827999u, word);
    else if constexpr (I < 40)
        NAV_SHA1_ROUND(a, b, c, d, e, b ^ c ^ d, 0x6ED9EBA1u, word);
    else if constexpr (I < 60)
        NAV_SHA1_ROUND(a, b, c, d, e, (b & c) | (d & (b | c)), 0x8F1BBCDCu, word);
    else
        NAV_SHA1_ROUND(a, b, c, d, e, b ^ c ^ d, 0xCA62C1D6u, word);
}

// Five rounds starting at I, after which the state words are back in their places.
template <int I> inline void FiveRounds(uint32_t& a, uint32_t& b, uint32_t& c, uint32_t& d, uint32_t& e, uint32_t* w)
{
    Round<I>(a, b, c, d, e, w);
    Round<I + 1>(e, a, b, c, d, w);
    Round<I + 2>(d, e, a, b, c, w);
    Round<I + 3>(c, d, e, a, b, w);
    Round<I + 4>(b, c, d, e, a, w);
}

template <int... Groups>
inline void AllRounds(uint32_t& a, uint32_t& b, uint32_t& c, uint32_t& d, uint32_t& e, uint32_t* w,
                      std::integer_sequence<int, Groups...>)
{
    (FiveRounds<Groups * 5>(a, b, c, d, e, w), ...);
}

#if NAV_SHA1_X86
bool HasShaInstructions()
{
    static const bool has = [] {
        unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
        if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx))
            return false;
        const bool sha = (ebx >> 29) & 1u;
        if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx))
            return false;
        const bool ssse3 = (ecx >> 9) & 1u;
        const bool sse41 = (ecx >> 19) & 1u;
        return sha && ssse3 && sse41;
    }();
    return has;
}

// Four rounds per instruction; the message groups of four words follow the usual recurrence
// W[g] = msg2(msg1(W[g-4], W[g-3]) ^ W[g-2], W[g-1]).
__attribute__((target("sha,sse4.1,ssse3"))) void BlocksSha(uint32_t state[5], const uint8_t* data, size_t blocks)
{
    // Big-endian words with word 0 in the highest lane, as the instructions expect.
    const __m128i byteSwap = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
    __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0x1B);
    __m128i e0 = _mm_set_epi32(static_cast<int>(state[4]), 0, 0, 0);

    for (; blocks > 0; --blocks, data += 64) {
        const __m128i abcdSaved = abcd;
        const __m128i eSaved = e0;
        __m128i w0 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data)), byteSwap);
        __m128i w1 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16)), byteSwap);
        __m128i w2 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 32)), byteSwap);
        __m128i w3 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 48)), byteSwap);

        __m128i previous = abcd;
        __m128i e = _mm_add_epi32(e0, w0);
        abcd = _mm_sha1rnds4_epu32(abcd, e, 0);
// Group g of four rounds with message words cur (W[g]); for g >= 4 cur is first computed from
// W[g-4] (cur itself), W[g-3], W[g-2] and W[g-1].
#define NAV_SHA1_GROUP(cur, fn)                                                                                        \
    e = _mm_sha1nexte_epu32(previous, cur);                                                                            \
    previous = abcd;                                                                                                   \
    abcd = _mm_sha1rnds4_epu32(abcd, e, fn)
#define NAV_SHA1_NEXT(cur, m3, m2, m1) cur = _mm_sha1msg2_epu32(_mm_xor_si128(_mm_sha1msg1_epu32(cur, m3), m2), m1)
        NAV_SHA1_GROUP(w1, 0);
        NAV_SHA1_GROUP(w2, 0);
        NAV_SHA1_GROUP(w3, 0);
        NAV_SHA1_NEXT(w0, w1, w2, w3);
        NAV_SHA1_GROUP(w0, 0); // 4
        NAV_SHA1_NEXT(w1, w2, w3, w0);
        NAV_SHA1_GROUP(w1, 1); // 5
        NAV_SHA1_NEXT(w2, w3, w0, w1);
        NAV_SHA1_GROUP(w2, 1);
        NAV_SHA1_NEXT(w3, w0, w1, w2);
        NAV_SHA1_GROUP(w3, 1);
        NAV_SHA1_NEXT(w0, w1, w2, w3);
        NAV_SHA1_GROUP(w0, 1);
        NAV_SHA1_NEXT(w1, w2, w3, w0);
        NAV_SHA1_GROUP(w1, 1); // 9
        NAV_SHA1_NEXT(w2, w3, w0, w1);
        NAV_SHA1_GROUP(w2, 2); // 10
        NAV_SHA1_NEXT(w3, w0, w1, w2);
        NAV_SHA1_GROUP(w3, 2);
        NAV_SHA1_NEXT(w0, w1, w2, w3);
        NAV_SHA1_GROUP(w0, 2);
        NAV_SHA1_NEXT(w1, w2, w3, w0);
        NAV_SHA1_GROUP(w1, 2);
        NAV_SHA1_NEXT(w2, w3, w0, w1);
        NAV_SHA1_GROUP(w2, 2); // 14
        NAV_SHA1_NEXT(w3, w0, w1, w2);
        NAV_SHA1_GROUP(w3, 3); // 15
        NAV_SHA1_NEXT(w0, w1, w2, w3);
        NAV_SHA1_GROUP(w0, 3);
        NAV_SHA1_NEXT(w1, w2, w3, w0);
        NAV_SHA1_GROUP(w1, 3);
        NAV_SHA1_NEXT(w2, w3, w0, w1);
        NAV_SHA1_GROUP(w2, 3);
        NAV_SHA1_NEXT(w3, w0, w1, w2);
        NAV_SHA1_GROUP(w3, 3); // 19
#undef NAV_SHA1_NEXT
#undef NAV_SHA1_GROUP
        e0 = _mm_sha1nexte_epu32(previous, eSaved);
        abcd = _mm_add_epi32(abcd, abcdSaved);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_shuffle_epi32(abcd, 0x1B));
    state[4] = static_cast<uint32_t>(_mm_extract_epi32(e0, 3));
}
#endif

} // namespace

void Sha1BlocksPortable(uint32_t state[5], const uint8_t* data, size_t blocks)
{
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
    for (; blocks > 0; --blocks, data += 64) {
        // The schedule lives in this call's own storage, so several objects may hash at once.
        uint32_t w[16];
        for (int i = 0; i < 16; ++i)
            w[i] = LoadBigEndian(data + 4 * i);
        const uint32_t a0 = a, b0 = b, c0 = c, d0 = d, e0 = e;
        AllRounds(a, b, c, d, e, w, std::make_integer_sequence<int, 16>{});
        a += a0;
        b += b0;
        c += c0;
        d += d0;
        e += e0;
    }
    state[0] = a;
    state[1] = b;
    state[2] = c;
    state[3] = d;
    state[4] = e;
}

bool Sha1BlocksHardware(uint32_t state[5], const uint8_t* data, size_t blocks)
{
#if NAV_SHA1_X86
    if (HasShaInstructions()) {
        BlocksSha(state, data, blocks);
        return true;
    }
#endif
    (void)state;
    (void)data;
    (void)blocks;
    return false;
}

void Sha1Blocks(uint32_t state[5], const uint8_t* data, size_t blocks)
{
    if (!Sha1BlocksHardware(state, data, blocks))
        Sha1BlocksPortable(state, data, blocks);
}
