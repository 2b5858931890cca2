// Blits of an 800x480 frame: the renderer's opaque, alpha-masked and bilinear stretch blits
// in RGB565 and RGB32, beside memcpy of the same bytes and pixman's SRC, OVER with an 8-bit
// mask and bilinear scaling on the same pixels. The side-by-side case times the masked blit
// and pixman's OVER in the same iterations and reports the ratio.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "extcomp/ergl/comps/ergl/code/ergl.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "extcomp/ergl/comps/ergl/code/ergl_stretch.h"

namespace {

// One frame is 384,000 pixels: 768,000 bytes in RGB565 and 1,536,000 in RGB32. Both sides are
// even, so the half-size source is exactly 400x240. The width is a multiple of 4, which the
// one-byte mask needs because pixman takes row strides in whole 32-bit words.
constexpr int kWidth = 800;
constexpr int kHeight = 480;

// Fills the buffer from a linear congruential generator, so a given seed yields the same pixels on
// every run and the timings work on equal data.
template <class P> std::vector<P> Pattern(int width, int height, uint32_t seed)
{
    std::vector<P> pixels(static_cast<size_t>(width) * height);
    uint32_t state = seed;
    for (P& p : pixels) {
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short cycles, so they are shifted out.
        // 16-bit pixels take the top half of the state; 32-bit pixels take its upper 24 bits and
        // leave their top byte zero; mask bytes take bits 8 to 15.
        p = static_cast<P>(state >> (sizeof(P) == 2 ? 16 : 8));
    }
    return pixels;
}

// Our bitmaps and pixman images over the same memory.
template <class P> struct Frame {
    // The vectors are filled in the initialiser list, before the body hands their addresses to
    // both libraries. From then on no vector may be resized or reassigned, or the bitmaps and
    // images would point at freed memory.
    Frame(eRGL_PixelFormat format, pixman_format_code_t pixmanFormat)
        : source(Pattern<P>(kWidth, kHeight, 1)), destination(Pattern<P>(kWidth, kHeight, 2)),
          small(Pattern<P>(kWidth / 2, kHeight / 2, 3)), mask(Pattern<uint8_t>(kWidth, kHeight, 4))
    {
        eRGL_GetInstance();
        void* none = nullptr;
        // This small screen serves as the factory for the four bitmaps. The blits run from bitmap
        // to bitmap, so its size and format stay the same for both pixel types.
        screen = eRGL_CurrentInstance()->CreateScreen(eRGL_FORMAT_RGB565_DEVICE, 16, 16, 1, &none, false);
        ourSource = Make(format, kWidth, kHeight, source.data());
        ourDestination = Make(format, kWidth, kHeight, destination.data());
        ourSmall = Make(format, kWidth / 2, kHeight / 2, small.data());
        ourMask = Make(eRGL_FORMAT_A8, kWidth, kHeight, mask.data());
        // Bytes per row: 1600 for RGB565 and 3200 for RGB32. The half-width image uses half of
        // that, and the mask, at one byte per pixel, uses kWidth.
        const int stride = kWidth * static_cast<int>(sizeof(P));
        pixSource =
            pixman_image_create_bits(pixmanFormat, kWidth, kHeight, reinterpret_cast<uint32_t*>(source.data()), stride);
        pixDestination = pixman_image_create_bits(pixmanFormat, kWidth, kHeight,
                                                  reinterpret_cast<uint32_t*>(destination.data()), stride);
        pixSmall = pixman_image_create_bits(pixmanFormat, kWidth / 2, kHeight / 2,
                                            reinterpret_cast<uint32_t*>(small.data()), stride / 2);
        pixMask =
            pixman_image_create_bits(PIXMAN_a8, kWidth, kHeight, reinterpret_cast<uint32_t*>(mask.data()), kWidth);
        pixman_transform_t scale;
        // pixman's transform maps destination coordinates to source coordinates, so doubling the
        // size takes a factor of 0.5: destination column 400 reads near source column 200. The
        // image keeps its own copy of the transform, so the local may go out of scope.
        pixman_transform_init_scale(&scale, pixman_double_to_fixed(0.5), pixman_double_to_fixed(0.5));
        pixman_image_set_transform(pixSmall, &scale);
        pixman_image_set_filter(pixSmall, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    }
    // The images and bitmaps go first, then the screen that created the bitmaps. The pixel vectors
    // are members and are freed after this body, so the memory outlives whatever points into it.
    ~Frame()
    {
        for (pixman_image_t* image : {pixSource, pixDestination, pixSmall, pixMask})
            pixman_image_unref(image);
        for (eRGL_Bitmap* bitmap : {ourSource, ourDestination, ourSmall, ourMask})
            bitmap->Release();
        screen->Release();
    }
    // Wraps caller-owned pixels, packed row after row, in a bitmap of the screen. The bitmap is
    // locked once here and stays so through the benchmarks, which keeps locking out of the timed
    // loops.
    eRGL_Bitmap* Make(eRGL_PixelFormat format, int width, int height, void* memory)
    {
        eRGL_Bitmap* bitmap = screen->CreateBitmap(format, width, height, true, memory);
        bitmap->Lock();
        return bitmap;
    }

    std::vector<P> source, destination, small;
    std::vector<uint8_t> mask;
    eRGL_Screen* screen = nullptr;
    eRGL_Bitmap *ourSource, *ourDestination, *ourSmall, *ourMask;
    pixman_image_t *pixSource, *pixDestination, *pixSmall, *pixMask;
};

// The frame is built on the first call and then shared by the RGB565 benchmarks. They call this
// before their loops, so the set-up isn't timed, and the destination still holds what the previous
// benchmark drew.
Frame<uint16_t>& Frame565()
{
    static Frame<uint16_t> frame(eRGL_FORMAT_RGB565_DEVICE, PIXMAN_r5g6b5);
    return frame;
}

Frame<uint32_t>& Frame32()
{
    static Frame<uint32_t> frame(eRGL_FORMAT_RGB32, PIXMAN_x8r8g8b8);
    return frame;
}

// The frame getter is a template argument, so each instance is a plain function of the state, as
// registration requires, and picks its pixel format at compile time.
template <class P, Frame<P>& (*Get)()> void BM_Opaque_Ours(benchmark::State& state)
{
    Frame<P>& f = Get();
    for (auto _ : state) {
        f.ourDestination->Blit(f.ourSource, kWidth, kHeight, 0, 0, 0, 0, 0, 255);
        // Makes the compiler assume that memory has been read here, so the writes to the
        // destination can't be dropped as unused.
        benchmark::ClobberMemory();
    }
    // Counts destination bytes once per blit, the same way in the three opaque cases, so their
    // throughputs compare directly.
    state.SetBytesProcessed(state.iterations() * kWidth * kHeight * static_cast<int64_t>(sizeof(P)));
}

template <class P, Frame<P>& (*Get)()> void BM_Opaque_Memcpy(benchmark::State& state)
{
    Frame<P>& f = Get();
    for (auto _ : state) {
        // One call covers the frame because the rows have no gaps between them.
        std::memcpy(f.destination.data(), f.source.data(), f.source.size() * sizeof(P));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kWidth * kHeight * static_cast<int64_t>(sizeof(P)));
}

template <class P, Frame<P>& (*Get)()> void BM_Opaque_PixmanSrc(benchmark::State& state)
{
    Frame<P>& f = Get();
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, f.pixSource, nullptr, f.pixDestination, 0, 0, 0, 0, 0, 0, kWidth,
                                 kHeight);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kWidth * kHeight * static_cast<int64_t>(sizeof(P)));
}

template <class P, Frame<P>& (*Get)()> void BM_AlphaMask_Ours(benchmark::State& state)
{
    Frame<P>& f = Get();
    for (auto _ : state) {
        f.ourDestination->BlitAlpha(f.ourSource, f.ourMask, kWidth, kHeight, 0, 0, 0, 0, 0, 255);
        benchmark::ClobberMemory();
    }
}

// OVER reads the destination as well as writing it, so each pass blends onto the last one's
// result. Neither pixel format has alpha, so the mask byte alone sets the weight: 255 copies the
// source, 0 keeps the destination.
template <class P, Frame<P>& (*Get)()> void BM_AlphaMask_PixmanOver(benchmark::State& state)
{
    Frame<P>& f = Get();
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, f.pixSource, f.pixMask, f.pixDestination, 0, 0, 0, 0, 0, 0, kWidth,
                                 kHeight);
        benchmark::ClobberMemory();
    }
}

// Both in every iteration; the counters give each one's mean time and ours over pixman's.
template <class P, Frame<P>& (*Get)()> void BM_AlphaMask_SideBySide(benchmark::State& state)
{
    Frame<P>& f = Get();
    using Clock = std::chrono::steady_clock;
    double ours = 0.0;
    double theirs = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        f.ourDestination->BlitAlpha(f.ourSource, f.ourMask, kWidth, kHeight, 0, 0, 0, 0, 0, 255);
        benchmark::ClobberMemory();
        // This reading ends our interval and starts pixman's. The clobber before it keeps our
        // pixel writes from being moved past the clock call.
        const auto t1 = Clock::now();
        pixman_image_composite32(PIXMAN_OP_OVER, f.pixSource, f.pixMask, f.pixDestination, 0, 0, 0, 0, 0, 0, kWidth,
                                 kHeight);
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        ours += std::chrono::duration<double, std::micro>(t1 - t0).count();
        theirs += std::chrono::duration<double, std::micro>(t2 - t1).count();
    }
    // The iteration count is final once the loop has ended. Means of 300 and 400 microseconds
    // would give a ratio of 0.75; below 1 our blit is the faster.
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_us"] = ours / n;
    state.counters["pixman_us"] = theirs / n;
    state.counters["ours_over_pixman"] = theirs > 0.0 ? ours / theirs : 0.0;
}

template <class P, Frame<P>& (*Get)()> void BM_StretchBilinear_Ours(benchmark::State& state)
{
    Frame<P>& f = Get();
    for (auto _ : state) {
        f.ourDestination->Stretchblit(f.ourSmall, kWidth / 2, kHeight / 2, 0, 0, kWidth, kHeight, 0, 0,
                                      eRGL_BLIT_BILINEAR, 255);
        benchmark::ClobberMemory();
    }
}

template <class P, Frame<P>& (*Get)()> void BM_StretchBilinear_PixmanSrc(benchmark::State& state)
{
    Frame<P>& f = Get();
    for (auto _ : state) {
        // The size given is the destination's. The 0.5 scale and the bilinear filter set on the
        // small image in the constructor do the stretching.
        pixman_image_composite32(PIXMAN_OP_SRC, f.pixSmall, nullptr, f.pixDestination, 0, 0, 0, 0, 0, 0, kWidth,
                                 kHeight);
        benchmark::ClobberMemory();
    }
}

// Registers one benchmark for both formats under readable names such as BM_Opaque_Ours/RGB565. The
// expansion ends in its own semicolon, so the uses below have none.
#define NAV_BLIT_BENCH(name)                                                                                           \
    BENCHMARK_TEMPLATE(name, uint16_t, Frame565)->Name(#name "/RGB565");                                               \
    BENCHMARK_TEMPLATE(name, uint32_t, Frame32)->Name(#name "/RGB32");

NAV_BLIT_BENCH(BM_Opaque_Ours)
NAV_BLIT_BENCH(BM_Opaque_Memcpy)
NAV_BLIT_BENCH(BM_Opaque_PixmanSrc)
NAV_BLIT_BENCH(BM_AlphaMask_Ours)
NAV_BLIT_BENCH(BM_AlphaMask_PixmanOver)
NAV_BLIT_BENCH(BM_AlphaMask_SideBySide)
NAV_BLIT_BENCH(BM_StretchBilinear_Ours)
NAV_BLIT_BENCH(BM_StretchBilinear_PixmanSrc)

} // namespace

BENCHMARK_MAIN();
