#pragma once
// Blends of one colour into pixels that a writer visits once each (the edge pixels of a line's
// runs and steps): on RGB565 where SSE2 is there, they are queued and blended eight at a time,
// the same pixels as BlendPixel one by one. A queued pixel is written at Flush at the latest,
// so nothing may read or write it before then.
#include <cstdint>

#include "extcomp/ergl/comps/ergl/code/ergl_blend.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

template <class Dst> class eRGL_EdgeBlends {
public:
    using Pixel = typename Dst::Pixel;
    explicit eRGL_EdgeBlends(Pixel colour) : colour_(colour) {}

    [[gnu::always_inline]] void Add(Pixel* p, int32_t weight)
    {
        if (weight > 0)
            *p = Dst::BlendPixel(*p, colour_, static_cast<uint32_t>(weight));
    }
    void Flush() {}

private:
    Pixel colour_;
};

#if defined(__SSE2__)
template <> class eRGL_EdgeBlends<eRGL_RGB565> {
public:
    using Pixel = uint16_t;
    explicit eRGL_EdgeBlends(Pixel colour) : colour_(colour) {}
    eRGL_EdgeBlends(const eRGL_EdgeBlends&) = delete;
    eRGL_EdgeBlends& operator=(const eRGL_EdgeBlends&) = delete;

    [[gnu::always_inline]] void Add(Pixel* p, int32_t weight)
    {
        if (weight <= 0)
            return;
        pixels_[count_] = p;
        weights_[count_] = static_cast<uint16_t>(weight & 0xFF);
        if (++count_ == kBatch)
            BlendBatch();
    }
    void Flush()
    {
        for (int i = 0; i < count_; ++i)
            *pixels_[i] = eRGL_RGB565::BlendPixel(*pixels_[i], colour_, weights_[i]);
        count_ = 0;
    }

private:
    static constexpr int kBatch = 8;

    // Each field f is floor((f (256 - w) + t w) / 256) = (f * 256 + (t - f) * w) >> 8, as in
    // BlendPixel: the sum lies in 0..16128 and the signed product in 16 bits, so 16-bit lanes
    // hold it exactly (the lane arithmetic wraps, the true value does not).
    void BlendBatch()
    {
        Pixel** p = pixels_;
        const __m128i d =
            _mm_setr_epi16(static_cast<int16_t>(*p[0]), static_cast<int16_t>(*p[1]), static_cast<int16_t>(*p[2]),
                           static_cast<int16_t>(*p[3]), static_cast<int16_t>(*p[4]), static_cast<int16_t>(*p[5]),
                           static_cast<int16_t>(*p[6]), static_cast<int16_t>(*p[7]));
        // Gathered lane by lane: one wide load of the eight small stores would wait for them.
        const uint16_t* f = weights_;
        __m128i w = _mm_setr_epi16(static_cast<int16_t>(f[0]), static_cast<int16_t>(f[1]), static_cast<int16_t>(f[2]),
                                   static_cast<int16_t>(f[3]), static_cast<int16_t>(f[4]), static_cast<int16_t>(f[5]),
                                   static_cast<int16_t>(f[6]), static_cast<int16_t>(f[7]));
        // An odd factor is raised by one: 255 gives 256, an exact copy.
        w = _mm_add_epi16(w, _mm_and_si128(w, _mm_set1_epi16(1)));
        const __m128i s = _mm_set1_epi16(static_cast<int16_t>(colour_));
        const __m128i five = _mm_set1_epi16(0x1F), six = _mm_set1_epi16(0x3F);
        const auto lerp = [w](__m128i f, __m128i t) {
            return _mm_srli_epi16(_mm_add_epi16(_mm_slli_epi16(f, 8), _mm_mullo_epi16(_mm_sub_epi16(t, f), w)), 8);
        };
        const __m128i blue = lerp(_mm_and_si128(d, five), _mm_and_si128(s, five));
        const __m128i green = lerp(_mm_and_si128(_mm_srli_epi16(d, 5), six), _mm_and_si128(_mm_srli_epi16(s, 5), six));
        const __m128i red = lerp(_mm_srli_epi16(d, 11), _mm_srli_epi16(s, 11));
        const __m128i out = _mm_or_si128(blue, _mm_or_si128(_mm_slli_epi16(green, 5), _mm_slli_epi16(red, 11)));
        *p[0] = static_cast<Pixel>(_mm_extract_epi16(out, 0));
        *p[1] = static_cast<Pixel>(_mm_extract_epi16(out, 1));
        *p[2] = static_cast<Pixel>(_mm_extract_epi16(out, 2));
        *p[3] = static_cast<Pixel>(_mm_extract_epi16(out, 3));
        *p[4] = static_cast<Pixel>(_mm_extract_epi16(out, 4));
        *p[5] = static_cast<Pixel>(_mm_extract_epi16(out, 5));
        *p[6] = static_cast<Pixel>(_mm_extract_epi16(out, 6));
        *p[7] = static_cast<Pixel>(_mm_extract_epi16(out, 7));
        count_ = 0;
    }

    Pixel* pixels_[kBatch];
    uint16_t weights_[kBatch];
    int count_ = 0;
    Pixel colour_;
};
#endif
