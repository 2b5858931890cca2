// Archive block decoding against zlib's own raw inflate, member reads served from the
// decoded-block cache against a plain copy of the same bytes, and member reads on 1 to 8
// threads over one or four archives with cold caches (every block inflated) and warm ones.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include <zlib.h>

#include "base/sfs.h"
#include "base/sfs_decode.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "tools/sfs/sfs_writer.h"

namespace {

// A block that looks like map data: name text interleaved with little-endian records.
std::vector<uint8_t> RealLookingBlock()
{
    // The generator starts from a fixed seed, so each run encodes and decodes the same bytes and
    // timings stay comparable between runs.
    std::vector<uint8_t> out;
    uint32_t x = 12345;
    while (out.size() < kSfsBlockSize) {
        x = x * 1103515245u + 12345u;
        // The literal is split after \xdf because a hex escape takes in every hex digit that
        // follows: unsplit, the e of the next piece would become part of the character code. The n
        // after \xfc is no hex digit, so that literal needs no split.
        const std::string name = "Hauptstra\xdf"
                                 "e " +
                                 std::to_string((x >> 8) % 300) + ";M\xfcnchen;" +
                                 std::to_string(80000 + (x >> 12) % 999);
        out.insert(out.end(), name.begin(), name.end());
        for (int i = 0; i < 3; ++i) {
            // Shifts of 0, 5 and 10 take overlapping 16-bit windows of x, so the three values of a
            // record differ but stay between 48100000 and 48165535. Their upper bytes hardly
            // change, which gives the encoders repeats to find.
            const uint32_t coordinate = 48100000 + ((x >> (i * 5)) & 0xFFFF);
            for (int k = 0; k < 4; ++k)
                out.push_back(static_cast<uint8_t>(coordinate >> (8 * k)));
        }
    }
    // The loop appends whole records and usually overshoots; the cut makes the block exactly one
    // block long, the size the decoders' results are checked against.
    out.resize(kSfsBlockSize);
    return out;
}

const std::vector<uint8_t>& Block()
{
    // Built on the first call and kept until exit, so the returned reference stays valid.
    // Initialisation of a local static is also thread-safe.
    static const std::vector<uint8_t> block = RealLookingBlock();
    return block;
}

void BM_DecodeDeflateFrame(benchmark::State& state)
{
    // The frame decoder expects two bytes ahead of the raw deflate stream. The zlib benchmark
    // below inflates the same stream without them.
    std::vector<uint8_t> frame = {8, 0};
    const auto stream = sfswriter::EncodeDeflate(Block().data(), Block().size());
    frame.insert(frame.end(), stream.begin(), stream.end());
    std::vector<uint8_t> out(kSfsBlockSize);
    for (auto _ : state) {
        const int32_t n = SfsDeflateFrameDecode(frame.data(), frame.size(), out.data(), out.size());
        benchmark::DoNotOptimize(n);
        // Anything but a full block counts as a failure, so a decoder that stops early cannot pass
        // for a fast one.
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
    // Negative window bits select raw deflate, with no zlib header or checksum, and a 32 KB
    // window.
    inflateInit2(&z, -15);
    for (auto _ : state) {
        // A reset keeps the allocated state, so the loop times decoding rather than allocation. It
        // leaves the buffer pointers and counts alone; the previous pass has used them up, so all
        // four are set again.
        inflateReset(&z);
        z.next_in = const_cast<Bytef*>(stream.data());
        z.avail_in = static_cast<uInt>(stream.size());
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        // Input and output are both complete here, so one call with Z_FINISH must reach the end of
        // the stream; any other status is an error.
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
    // Encoding happens once, ahead of the timed loop. The payload goes to the decoder as it is,
    // with no bytes put in front.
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
    // mkdtemp replaces the six X characters in place, so the template has to be a writable string,
    // and pattern holds the real folder name afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "sfsbench.XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::filesystem::path root = pattern;
    plat::SetDeviceRoot(root);
    // Only the address matters: the same pointer registers the user here and releases it at the
    // end.
    static const int kTag = 0;
    SFS_AddUser(&kTag);
    const auto archive = sfswriter::Build({{L"Roads.dat", Block()}});
    sfswriter::WriteHostFile(root / "Map.sfs", archive.bytes);
    SFS_Mount(L"\\Map.sfs", L"", kSfsGenericRead, kSfsShareRead, kSfsModeDirect);
    const SfsHandle h = SFS_CreateFile(L"Roads.dat", kSfsGenericRead, kSfsShareRead, kSfsOpenExisting, 0);
    std::vector<uint8_t> out(kSfsBlockSize);
    for (auto _ : state) {
        // The read moves the file pointer to the end of this one-block member, so without the
        // rewind the second pass would get no bytes. The first pass still has to decode the block;
        // later ones find it in the cache.
        SFS_SetFilePointer(h, 0, kSfsFileBegin);
        uint32_t got = 0;
        if (!SFS_Read(h, out.data(), kSfsBlockSize, &got) || got != kSfsBlockSize)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * kSfsBlockSize);
    // The handle goes first, because an unmount is refused while a member is open. The folder is
    // removed last, once the archive in it is no longer mounted.
    SFS_CloseHandle(h);
    SFS_Unmount(L"");
    SFS_ReleaseUser(&kTag);
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}
BENCHMARK(BM_MemberReadCacheHit);

// Members of 8 blocks; thread t reads member t of archive t % archives, all of it, per iteration.
constexpr int kMembersPerArchive = 8;
constexpr uint32_t kMemberBlocks = 8;

// Teardown takes no arguments and finds the folder and the number of archives here. Only thread 0
// writes it.
struct ParallelSetup {
    std::filesystem::path root;
    int archives = 0;
    bool warm = false;
};

ParallelSetup& Parallel()
{
    static ParallelSetup setup;
    return setup;
}

// One name serves as both the host folder under the device root and the mount point: archive 1 is
// \Maps1\Map.sfs, and its member 5 opens as \Maps1\M5.dat.
std::wstring ParallelFolder(int a)
{
    return L"\\Maps" + std::to_wstring(a);
}

std::vector<uint8_t> MemberData(int index)
{
    std::vector<uint8_t> data;
    for (uint32_t b = 0; b < kMemberBlocks; ++b)
        data.insert(data.end(), Block().begin(), Block().end());
    // One byte in every 4096 is overwritten so that members and their blocks differ although all
    // start from the same block. Member 3 of archive 1 has index 19, so its bytes at 0, 4096 and
    // 8192 become 19, 20 and 21.
    for (size_t i = 0; i < data.size(); i += 4096)
        data[i] = static_cast<uint8_t>(index + i / 4096);
    return data;
}

bool SetUpParallel(int archives, bool warm)
{
    static const int kTag = 0;
    ParallelSetup& setup = Parallel();
    std::string pattern = (std::filesystem::temp_directory_path() / "sfsbench.XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return false;
    // Recorded before anything is mounted, so that teardown can clean up even when a later mount
    // fails.
    setup.root = pattern;
    setup.archives = archives;
    setup.warm = warm;
    plat::SetDeviceRoot(setup.root);
    SFS_AddUser(&kTag);
    // Warm: the members of all 8 threads fit; cold: the default 8 blocks, so every block of
    // an 8-block member (9 blocks of stream) is inflated again on each read.
    SFS_SetCacheSize(1, warm ? 8u * (kMemberBlocks + 2) * kSfsBlockSize : 262144u);
    for (int a = 0; a < archives; ++a) {
        std::vector<sfswriter::Member> members;
        for (int m = 0; m < kMembersPerArchive; ++m)
            members.push_back({L"M" + std::to_wstring(m) + L".dat", MemberData(a * 16 + m)});
        const auto archive = sfswriter::Build(members);
        const std::filesystem::path folder = setup.root / ("Maps" + std::to_string(a));
        std::filesystem::create_directories(folder);
        sfswriter::WriteHostFile(folder / "Map.sfs", archive.bytes);
        if (!SFS_Mount(ParallelFolder(a) + L"\\Map.sfs", ParallelFolder(a), kSfsGenericRead, kSfsShareRead,
                       kSfsModeDirect))
            return false;
    }
    return true;
}

void TearDownParallel()
{
    static const int kTag = 0;
    ParallelSetup& setup = Parallel();
    for (int a = 0; a < setup.archives; ++a)
        SFS_Unmount(ParallelFolder(a));
    SFS_ReleaseUser(&kTag);
    std::error_code ec;
    std::filesystem::remove_all(setup.root, ec);
}

// Arguments: archives, warm (0/1).
void BM_ParallelMemberReads(benchmark::State& state)
{
    const int archives = static_cast<int>(state.range(0));
    const bool warm = state.range(1) != 0;
    // Shared by all threads of a run; thread 0 stores the outcome of the setup, and the others may
    // rely on it only once inside the loop.
    static std::atomic<bool> ready{false};
    if (state.thread_index() == 0)
        ready = SetUpParallel(archives, warm);
    const int t = state.thread_index();
    // With four archives, thread 5 reads member 5 of archive 1. Up to 8 threads each have a member
    // of their own, so none profits from blocks another has decoded.
    const std::wstring path = ParallelFolder(t % archives) + L"\\M" + std::to_wstring(t % kMembersPerArchive) + L".dat";
    std::vector<uint8_t> out(kMemberBlocks * kSfsBlockSize);
    SfsHandle h = kSfsInvalidHandle;
    bool first = true;
    for (auto _ : state) {
        // The member is opened inside the loop because the threads wait for each other at its
        // start: only then is thread 0 sure to have mounted the archives.
        if (first) {
            first = false;
            h = ready ? SFS_CreateFile(path, kSfsGenericRead, kSfsShareRead, kSfsOpenExisting, 0) : kSfsInvalidHandle;
            if (h == kSfsInvalidHandle) {
                state.SkipWithError("open failed");
                break;
            }
        }
        SFS_SetFilePointer(h, 0, kSfsFileBegin);
        // Warm: small reads, as map records are read, so that the cost per call shows rather
        // than the copy bandwidth; cold: the whole member at once.
        const uint32_t step = warm ? 4096 : static_cast<uint32_t>(out.size());
        bool failed = false;
        // The step divides the member size, so every read must return exactly step bytes and a
        // shorter one is a failure.
        for (uint32_t at = 0; at < out.size() && !failed; at += step) {
            uint32_t got = 0;
            failed = !SFS_Read(h, out.data() + at, step, &got) || got != step;
        }
        if (failed) {
            state.SkipWithError("read failed");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    // The handle is still invalid if the open failed or the loop never ran. Thread 0 too must
    // close its own before it unmounts below.
    if (h != kSfsInvalidHandle)
        SFS_CloseHandle(h);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(out.size()));
    if (state.thread_index() == 0) {
        // The last loop barrier has passed: every other thread has left its loop, but may
        // still be closing its handle, which an unmount would refuse.
        plat::Sleep(20);
        TearDownParallel();
    }
}
// Two archive counts, two cache states and 1, 2, 4 and 8 threads make 16 runs. Wall-clock time is
// used because a thread waiting for a lock spends little CPU time, which would hide the
// contention.
BENCHMARK(BM_ParallelMemberReads)
    ->ArgNames({"archives", "warm"})
    ->ArgsProduct({{1, 4}, {0, 1}})
    ->ThreadRange(1, 8)
    ->UseRealTime();

void BM_Memcpy(benchmark::State& state)
{
    std::vector<uint8_t> out(kSfsBlockSize);
    for (auto _ : state) {
        // The baseline copies the block that the cached member read returns, so the gap between
        // the two is the cost of the archive layer.
        std::memcpy(out.data(), Block().data(), kSfsBlockSize);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kSfsBlockSize);
}
BENCHMARK(BM_Memcpy);

} // namespace

BENCHMARK_MAIN();
