// JPEG decoding: the image loader's own decoder against libjpeg-turbo with the same kind of
// reconstruction (accurate integer DCT, replicating chroma upsampling), baseline and
// progressive 4:2:0 pictures of 0.3 and 2 Mpixel. libjpeg-turbo runs twice: with its SIMD
// code and, in a second process started at the end, with JSIMD_FORCENONE=1 (it reads the
// switch once per process).
#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/memory_file.h"
#include "extcomp/ergl/comps/ergl/code/ergl.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "extcomp/ergl/comps/erimg/code/erimg_jpeg.h"

namespace {

struct Size {
    int width;
    int height;
};
// 307,200 and 1,997,568 pixels. With 4:2:0 the coding units are 16x16, so the second height, 76
// units and 8 rows, also exercises a partly filled last row.
constexpr Size kSizes[] = {{640, 480}, {1632, 1224}};

// A photo-like picture: gradients, edges and noise, so that every band carries data.
std::vector<uint8_t> Picture(int width, int height)
{
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    uint32_t state = 1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            // The top five bits give 0 to 31, so the noise runs from -16 to 15.
            const int noise = static_cast<int>(state >> 27) - 16;
            // Cells of 23x17 pixels, lit on every fourth diagonal. Neither side is a multiple of
            // 8, so the edges fall at varying places inside the 8x8 blocks.
            const bool stripe = ((x / 23) + (y / 17)) % 4 == 0;
            uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            // Clamping must come before the cast: near the right edge 254 + 15 = 269 would
            // otherwise wrap to 13.
            p[0] = static_cast<uint8_t>(std::clamp(x * 255 / width + noise, 0, 255));
            p[1] = static_cast<uint8_t>(std::clamp(y * 255 / height + noise, 0, 255));
            p[2] = static_cast<uint8_t>(std::clamp((stripe ? 200 : 60) + noise, 0, 255));
        }
    return rgb;
}

// Encodes a picture on its first request and keeps it for the life of the process, so both
// decoders read the same bytes. If encoding fails the entry stays empty and the next call tries
// again. sizeIndex must be 0 or 1.
const std::vector<uint8_t>& File(int sizeIndex, bool progressive)
{
    static std::vector<uint8_t> files[2][2];
    std::vector<uint8_t>& file = files[sizeIndex][progressive ? 1 : 0];
    if (file.empty()) {
        const Size size = kSizes[sizeIndex];
        const std::vector<uint8_t> rgb = Picture(size.width, size.height);
        tjhandle handle = tjInitCompress();
        // A null pointer with length 0 lets TurboJPEG allocate the output, which therefore has to
        // go back through tjFree once it has been copied.
        unsigned char* jpeg = nullptr;
        unsigned long length = 0;
        if (tjCompress2(handle, rgb.data(), size.width, 0, size.height, TJPF_RGB, &jpeg, &length, TJSAMP_420, 85,
                        TJFLAG_ACCURATEDCT | (progressive ? TJFLAG_PROGRESSIVE : 0)) == 0)
            file.assign(jpeg, jpeg + length);
        tjFree(jpeg);
        tjDestroy(handle);
    }
    return file;
}

const char* SimdLabel()
{
    return std::getenv("JSIMD_FORCENONE") != nullptr ? "libjpeg-turbo, no SIMD" : "libjpeg-turbo, SIMD";
}

void BM_Erimg(benchmark::State& state)
{
    const int sizeIndex = static_cast<int>(state.range(0));
    const bool progressive = state.range(1) != 0;
    // A local copy, made before timing, so nothing done through the stream can change the cached
    // file.
    std::vector<uint8_t> file = File(sizeIndex, progressive);
    eRGL_GetInstance();
    void* none = nullptr;
    eRGL_Screen* screen = eRGL_CurrentInstance()->CreateScreen(eRGL_FORMAT_RGB565_DEVICE, 16, 16, 1, &none, false);
    const Size size = kSizes[sizeIndex];
    eRGL_Bitmap* bitmap = screen->CreateBitmap(eRGL_FORMAT_RGB32, size.width, size.height, false, nullptr);
    eRImg_JpegDecoder decoder;
    for (auto _ : state) {
        // A new stream per iteration starts again at the first byte, while the decoder and the
        // target bitmap are reused.
        CMemoryFile stream(file.data(), static_cast<uint32_t>(file.size()), CFileBase::kModeRead);
        if (!decoder.Open(&stream) || !decoder.Decode(bitmap)) {
            // Leaving the loop by break rather than return lets the releases at the end run.
            state.SkipWithError("decode failed");
            break;
        }
        benchmark::ClobberMemory();
    }
    // Items are pixels, so the rates of the two sizes can be compared.
    state.SetItemsProcessed(state.iterations() * size.width * size.height);
    state.SetLabel("erimg");
    // Released in reverse order of creation: bitmap, screen, then the library instance.
    bitmap->Release();
    screen->Release();
    eRGL_ReleaseInstance();
}

void BM_Turbo(benchmark::State& state)
{
    const int sizeIndex = static_cast<int>(state.range(0));
    const bool progressive = state.range(1) != 0;
    std::vector<uint8_t> file = File(sizeIndex, progressive);
    const Size size = kSizes[sizeIndex];
    std::vector<uint8_t> pixels(static_cast<size_t>(size.width) * size.height * 4);
    tjhandle handle = tjInitDecompress();
    for (auto _ : state) {
        // Without TJFLAG_FASTUPSAMPLE libjpeg-turbo would smooth the chroma, and the two decoders
        // would be doing different work. Pitch 0 means tightly packed rows, which matches the four
        // bytes per pixel allocated above.
        if (tjDecompress2(handle, file.data(), file.size(), pixels.data(), size.width, 0, size.height, TJPF_BGRX,
                          TJFLAG_ACCURATEDCT | TJFLAG_FASTUPSAMPLE) != 0) {
            state.SkipWithError(tjGetErrorStr2(handle));
            break;
        }
        benchmark::ClobberMemory();
    }
    tjDestroy(handle);
    state.SetItemsProcessed(state.iterations() * size.width * size.height);
    state.SetLabel(SimdLabel());
}

// Arguments: size index (0: 0.3 Mpixel, 1: 2 Mpixel), progressive.
void Pictures(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"mpix2", "progressive"});
    for (int progressive = 0; progressive < 2; ++progressive)
        for (int size = 0; size < 2; ++size)
            b->Args({size, progressive});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Erimg)->Apply(Pictures);
BENCHMARK(BM_Turbo)->Apply(Pictures);

} // namespace

int main(int argc, char** argv)
{
    // The variable marks the second process, since the command built below sets it.
    const bool child = std::getenv("JSIMD_FORCENONE") != nullptr;
    // The second process gets the same options (repetitions, output format) and its filter.
    std::string command = std::string("JSIMD_FORCENONE=1 '") + argv[0] + "'";
    // This must run before Initialize, which removes the options it recognises from argv. The
    // rfind test matches a prefix: --benchmark_repetitions=3 is passed on, while
    // --benchmark_filter=Erimg is dropped in favour of the filter added below.
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind("--benchmark_filter", 0) != 0)
            command += std::string(" '") + argv[i] + "'";
    command += " --benchmark_filter=BM_Turbo";
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The second process has to stop here, or it would start another one, and so on without end.
    if (child)
        return 0;
    // libjpeg-turbo once more without SIMD, in a process of its own.
    std::fflush(stdout);
    // The exit code is 0 only if the second run also succeeded. Flushing first keeps this
    // process's results ahead of the other's.
    return std::system(command.c_str()) == 0 ? 0 : 1;
}
