// Archive block decoding against zlib's own raw inflate, and member reads served from the
// decoded-block cache against a plain copy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include <zlib.h>

#include "base/sfs.h"
#include "base/sfs_decode.h"
#include "platform/file.h"
#include "tools/sfs/sfs_writer.h"

namespace {

// A block that looks like map data: name text interleaved with little-endian records.
std::vector<uint8_t> RealLookingBlock()
{
    std::vector<uint8_t> out;
    uint32_t x = 12345;
    while (out.size() < kSfsBlockSize) {
        x = x * 1103515245u + 12345u;
        const std::string name = "Hauptstra\xdf" "e " + std::to_string((x >> 8) % 300) + ";M\xfcnchen;" +
                                 std::to_string(80000 + (x >> 12) % 999);
        out.insert(out.end(), name.begin(), name.end());
        for (int i = 0; i < 3; ++i) {
            const uint32_t coordinate = 48100000 + ((x >> (i * 5)) & 0xFFFF);
            for (int k = 0; k < 4; ++k)
                out.push_back(static_cast<uint8_t>(coordinate >> (8 * k)));
        }
    }
    out.resize(kSfsBlockSize);
    return out;
}

const std::vector<uint8_t>& Block()
{
    static const std::vector<uint8_t> block = RealLookingBlock();
    return block;
}

void BM_DecodeDeflateFrame(benchmark::State& state)
{
    std::vector<uint8_t> frame = {8, 0};
    const auto stream = sfswriter::EncodeDeflate(Block().data(), Block().size());
    frame.insert(frame.end(), stream.begin(), stream.end());
    std::vector<uint8_t> out(kSfsBlockSize);
    for (auto _ : state) {
        const int32_t n = SfsDeflateFrameDecode(frame.data(), frame.size(), out.data(), out.size());
        benchmark::DoNotOptimize(n);
        if (n != static_cast<int32_t>(kSfsBlockSize))
            state.SkipWithError("decode failed");
    }
    state.SetBytesProcessed(state.iterations() * kSfsBlockSize);
    state.counters["span"] = static_cast<double>(frame.size() + 1);
}
BENCHMARK(BM_DecodeDeflateFrame);

void BM_ZlibRawInflate(benchmark::State& state)
{
    const auto stream = sfswriter::EncodeDeflate(Block().data(), Block().size());
    std::vector<uint8_t> out(kSfsBlockSize);
    z_stream z{};
    inflateInit2(&z, -15);
    for (auto _ : state) {
        inflateReset(&z);
        z.next_in = const_cast<Bytef*>(stream.data());
        z.avail_in = static_cast<uInt>(stream.size());
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        const int status = inflate(&z, Z_FINISH);
        benchmark::DoNotOptimize(status);
        if (status != Z_STREAM_END)
            state.SkipWithError("inflate failed");
    }
    inflateEnd(&z);
    state.SetBytesProcessed(state.iterations() * kSfsBlockSize);
}
BENCHMARK(BM_ZlibRawInflate);

void BM_DecodeLzss(benchmark::State& state)
{
    const auto payload = sfswriter::EncodeLzss(Block().data(), Block().size());
    std::vector<uint8_t> out(kSfsBlockSize);
    for (auto _ : state) {
        const int32_t n = SfsLzssDecode(payload.data(), payload.size(), out.data(), out.size());
        benchmark::DoNotOptimize(n);
        if (n != static_cast<int32_t>(kSfsBlockSize))
            state.SkipWithError("decode failed");
    }
    state.SetBytesProcessed(state.iterations() * kSfsBlockSize);
    state.counters["span"] = static_cast<double>(payload.size() + 1);
}
BENCHMARK(BM_DecodeLzss);

void BM_MemberReadCacheHit(benchmark::State& state)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "sfsbench.XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::filesystem::path root = pattern;
    plat::SetDeviceRoot(root);
    static const int kTag = 0;
    SFS_AddUser(&kTag);
    const auto archive = sfswriter::Build({{L"Roads.dat", Block()}});
    sfswriter::WriteHostFile(root / "Map.sfs", archive.bytes);
    SFS_Mount(L"\\Map.sfs", L"", kSfsGenericRead, kSfsShareRead, kSfsModeDirect);
    const SfsHandle h = SFS_CreateFile(L"Roads.dat", kSfsGenericRead, kSfsShareRead, kSfsOpenExisting, 0);
    std::vector<uint8_t> out(kSfsBlockSize);
    for (auto _ : state) {
        SFS_SetFilePointer(h, 0, kSfsFileBegin);
        uint32_t got = 0;
        if (!SFS_Read(h, out.data(), kSfsBlockSize, &got) || got != kSfsBlockSize)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * kSfsBlockSize);
    SFS_CloseHandle(h);
    SFS_Unmount(L"");
    SFS_ReleaseUser(&kTag);
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}
BENCHMARK(BM_MemberReadCacheHit);

void BM_Memcpy(benchmark::State& state)
{
    std::vector<uint8_t> out(kSfsBlockSize);
    for (auto _ : state) {
        std::memcpy(out.data(), Block().data(), kSfsBlockSize);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kSfsBlockSize);
}
BENCHMARK(BM_Memcpy);

} // namespace

BENCHMARK_MAIN();
