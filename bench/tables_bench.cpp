// Key lookups in a 100,000-record table file (Find and FindFloor, memory-mapped and through
// the archive layer's page reads with a 1 MB cache, Find also with a cache that holds the
// table) beside std::lower_bound over the same keys in memory.
#include "mapdata/table_file.h"
#include "platform/file.h"
#include "tools/tables/table_writer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int32_t kRecords = 100000;
// Probes are drawn in advance so that the loops do not time the random generator; each loop starts
// at the first probe and wraps around after the last.
constexpr size_t kProbes = 4096;

// A cookie-like table: even keys 0, 2, 4, ..., a 32-bit value and a name; 8 KB pages.
struct Fixture {
    // Builds the table file once and opens it in three ways. Any failure aborts, since no
    // benchmark here can run without the table.
    Fixture()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tablesbench.XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        root = pattern;
        plat::SetDeviceRoot(root);
        const std::vector<uint32_t> types = {kFieldInt32, kFieldInt32, kFieldText16};
        std::vector<tablewriter::Bytes> records;
        for (int32_t i = 0; i < kRecords; ++i) {
            // Record 3 has key 6 and value 3. The keys are also kept in memory, in ascending order
            // as std::lower_bound requires.
            keys.push_back(2 * i);
            records.push_back(tablewriter::RecordBuilder(types).Int(2 * i).Int(i).Text("Name").Build());
        }
        tablewriter::FsrOptions options;
        options.pageSize = 8192;
        // The sentinel's key is 200000, above the last record's 199998 and above every probe.
        options.sentinel = tablewriter::RecordBuilder(types).Int(2 * kRecords).Build();
        tablewriter::Bytes bytes;
        if (!tablewriter::BuildFsr(types, records, options, bytes) ||
            !tablewriter::WriteTableFile(root / "Cookie2AreaId.fsr", bytes))
            std::abort();
        cache = MapFileCache::Create(1024);
        mapped = std::make_unique<TableFile>(cache);
        // Each table gets a cache of its own, so pages read through one cannot speed up the
        // lookups of another.
        archived = std::make_unique<TableFile>(MapFileCache::Create(1024));
        // Twice the file's size: every page stays once read.
        const auto wholeKB = static_cast<uint32_t>(2 * bytes.size() / 1024 + 64);
        whole = std::make_unique<TableFile>(MapFileCache::Create(wholeKB));
        if (!mapped->OpenDirect(L"\\Cookie2AreaId.fsr") || !archived->Open(L"\\Cookie2AreaId.fsr") ||
            !whole->Open(L"\\Cookie2AreaId.fsr"))
            std::abort();
        // The fixed seed gives the same probes on every run. They range from 0 to 199999, so about
        // half are odd and match no key.
        std::mt19937 random(11);
        std::uniform_int_distribution<int32_t> pick(0, 2 * kRecords - 1);
        for (size_t i = 0; i < kProbes; ++i)
            probes.push_back(pick(random));
    }
    ~Fixture()
    {
        // The destructor body runs before the members are destroyed, so the tables are closed
        // explicitly here; otherwise the folder would be removed while they are still open.
        mapped.reset();
        archived.reset();
        whole.reset();
        cache.Reset();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    std::filesystem::path root;
    std::vector<int32_t> keys;
    std::vector<int32_t> probes;
    MapFileCachePtr cache;
    std::unique_ptr<TableFile> mapped;
    std::unique_ptr<TableFile> archived; // through a 1 MB cache, smaller than the table
    std::unique_ptr<TableFile> whole;    // through a cache that holds the table
};

// The fixture is built on the first call, which each benchmark makes ahead of its timed loop, and
// its folder is removed at normal exit.
Fixture& Get()
{
    static Fixture fixture;
    return fixture;
}

void BM_FindMapped(benchmark::State& state)
{
    Fixture& f = Get();
    size_t i = 0;
    for (auto _ : state) {
        // Clearing the lowest bit turns an odd probe into the even key below it, 7 into 6, so
        // every lookup finds a record.
        const int32_t key = f.probes[i++ % kProbes] & ~1;
        FilteredTableIterator it = f.mapped->Find(reinterpret_cast<const uint8_t*>(&key), sizeof key, false);
        benchmark::DoNotOptimize(it.GetRecord());
    }
}
BENCHMARK(BM_FindMapped);

void BM_FindFloorMapped(benchmark::State& state)
{
    Fixture& f = Get();
    size_t i = 0;
    for (auto _ : state) {
        // Odd probes stay as they are: 7 has no record of its own, and its floor is key 6. Since
        // key 0 exists, every probe has a floor.
        const int32_t key = f.probes[i++ % kProbes];
        TableIterator it = f.mapped->FindFloor(reinterpret_cast<const uint8_t*>(&key), sizeof key, false);
        benchmark::DoNotOptimize(it.GetRecord());
    }
}
BENCHMARK(BM_FindFloorMapped);

void BM_FindArchived(benchmark::State& state)
{
    Fixture& f = Get();
    size_t i = 0;
    for (auto _ : state) {
        // The probes jump across a table larger than this cache, so pages are evicted and read
        // again, unlike in the run with the whole table cached.
        const int32_t key = f.probes[i++ % kProbes] & ~1;
        FilteredTableIterator it = f.archived->Find(reinterpret_cast<const uint8_t*>(&key), sizeof key, false);
        benchmark::DoNotOptimize(it.GetRecord());
    }
}
BENCHMARK(BM_FindArchived);

void BM_FindFloorArchived(benchmark::State& state)
{
    Fixture& f = Get();
    size_t i = 0;
    for (auto _ : state) {
        // Takes the same probes as the mapped floor search, so the difference between the two is
        // the way pages are reached.
        const int32_t key = f.probes[i++ % kProbes];
        TableIterator it = f.archived->FindFloor(reinterpret_cast<const uint8_t*>(&key), sizeof key, false);
        benchmark::DoNotOptimize(it.GetRecord());
    }
}
BENCHMARK(BM_FindFloorArchived);

void BM_FindArchivedCached(benchmark::State& state)
{
    Fixture& f = Get();
    size_t i = 0;
    for (auto _ : state) {
        // Pages are loaded during the first lookups that need them; after that the time is that of
        // the search and the cache's own bookkeeping.
        const int32_t key = f.probes[i++ % kProbes] & ~1;
        FilteredTableIterator it = f.whole->Find(reinterpret_cast<const uint8_t*>(&key), sizeof key, false);
        benchmark::DoNotOptimize(it.GetRecord());
    }
}
BENCHMARK(BM_FindArchivedCached);

// The peer: the same keys sorted in one vector in memory.
void BM_LowerBoundInMemory(benchmark::State& state)
{
    Fixture& f = Get();
    size_t i = 0;
    for (auto _ : state) {
        // An odd probe lands on the next higher key, 7 on 8, and 199999 gives end(). The iterator
        // is therefore only kept alive for the optimizer and never dereferenced.
        const int32_t key = f.probes[i++ % kProbes];
        auto it = std::lower_bound(f.keys.begin(), f.keys.end(), key);
        benchmark::DoNotOptimize(it);
    }
}
BENCHMARK(BM_LowerBoundInMemory);

} // namespace

BENCHMARK_MAIN();
