// Block cache hits and page-cursor seeks against a plain LRU of the same size (a hash map
// into a std::list, one mutex): hits on 1 to 8 reader threads, seeks on one and on four.
#include "base/block_cache.h"
#include "mapdata/map_file_cache.h"
#include "mapdata/page_cursor.h"
#include "platform/file.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <list>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr uint32_t kBlockBytes = 4096;

// Blocks of memory, as an archive file's pages are.
class MemorySource : public BlockSource {
public:
    const std::wstring& GetName() const override { return name_; }
    uint8_t* LoadBlock(uint32_t, BlockLoadError& error) override
    {
        error = BlockLoadError::None;
        return new uint8_t[kBlockBytes]();
    }
    void ReleaseBlock(uint8_t* data, uint32_t) override { delete[] data; }
    uint32_t GetBlockCost(uint32_t) const override { return kBlockBytes; }

private:
    std::wstring name_ = L"bench.fsr";
};

// The peer: the textbook LRU, same budget, same shared block references.
class PlainLru {
public:
    PlainLru(BlockSource* source, size_t capacity) : source_(source), capacity_(capacity) {}
    BlockPtr Get(uint32_t index)
    {
        std::lock_guard guard(lock_);
        auto it = map_.find(index);
        if (it != map_.end()) {
            order_.splice(order_.begin(), order_, it->second);
            return it->second->second;
        }
        BlockLoadError error;
        BlockPtr block(new Block(source_, index, source_->LoadBlock(index, error)));
        order_.emplace_front(index, block);
        map_[index] = order_.begin();
        if (order_.size() > capacity_) {
            map_.erase(order_.back().first);
            order_.pop_back();
        }
        return block;
    }

private:
    BlockSource* source_;
    size_t capacity_;
    std::mutex lock_;
    std::list<std::pair<uint32_t, BlockPtr>> order_;
    std::unordered_map<uint32_t, std::list<std::pair<uint32_t, BlockPtr>>::iterator> map_;
};

std::vector<uint32_t> RandomIndexes(uint32_t range, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<uint32_t> out(4096);
    for (auto& v : out)
        v = random() % range;
    return out;
}

// One map file on disk, mapped and archived, with its cache; made once for all runs.
struct MapFixture {
    static constexpr uint32_t kPageSize = 4096;
    static constexpr uint32_t kPages = 256;

    MapFixture()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "mapfilebench.XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        root = pattern;
        plat::SetDeviceRoot(root);
        for (const wchar_t* name : {L"\\Mapped.fsr", L"\\Archived.fsr"}) {
            auto file = plat::File::Open(name, plat::Access::Write, plat::Disposition::CreateAlways);
            std::vector<uint8_t> bytes(size_t{kPageSize} * kPages, 1);
            if (!file || file->Write(bytes.data(), bytes.size()) != static_cast<int64_t>(bytes.size()))
                std::abort();
        }
        // Room for every page: the seeks measure hits.
        cache = MapFileCache::Create(kPages * kPageSize / 1024 + 1);
        mapped = cache->OpenMapped(L"\\Mapped.fsr", 2, 0, 1, kPageSize);
        archived = cache->OpenArchived(L"\\Archived.fsr", 2, 0, 1, kPageSize);
        if (!mapped || !archived)
            std::abort();
    }
    ~MapFixture()
    {
        mapped.Reset();
        archived.Reset();
        cache.Reset();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    std::filesystem::path root;
    MapFileCachePtr cache;
    MapFilePtr mapped;
    MapFilePtr archived;
};

MapFixture& Fixture()
{
    static MapFixture fixture;
    return fixture;
}

struct CacheFixture {
    static constexpr uint32_t kBlocks = 256;
    MemorySource source;
    BlockCache cache{kBlocks * kBlockBytes};
    PlainLru lru{&source, kBlocks};
    CacheFixture()
    {
        for (uint32_t i = 0; i < kBlocks; ++i) {
            cache.Get(&source, i);
            lru.Get(i);
        }
    }
};

CacheFixture& Caches()
{
    static CacheFixture fixture;
    return fixture;
}

void BM_BlockCacheHit_Ours(benchmark::State& state)
{
    CacheFixture& f = Caches();
    const auto indexes = RandomIndexes(CacheFixture::kBlocks, state.thread_index() + 1);
    size_t i = 0;
    for (auto _ : state) {
        BlockPtr block = f.cache.Get(&f.source, indexes[i++ & 4095]);
        benchmark::DoNotOptimize(block.Get());
    }
}

void BM_BlockCacheHit_PlainLru(benchmark::State& state)
{
    CacheFixture& f = Caches();
    const auto indexes = RandomIndexes(CacheFixture::kBlocks, state.thread_index() + 1);
    size_t i = 0;
    for (auto _ : state) {
        BlockPtr block = f.lru.Get(indexes[i++ & 4095]);
        benchmark::DoNotOptimize(block.Get());
    }
}

// The same block again: the most recently used block is checked first.
void BM_BlockCacheRepeat_Ours(benchmark::State& state)
{
    CacheFixture& f = Caches();
    for (auto _ : state) {
        BlockPtr block = f.cache.Get(&f.source, 7);
        benchmark::DoNotOptimize(block.Get());
    }
}

void BM_BlockCacheRepeat_PlainLru(benchmark::State& state)
{
    CacheFixture& f = Caches();
    for (auto _ : state) {
        BlockPtr block = f.lru.Get(7);
        benchmark::DoNotOptimize(block.Get());
    }
}

// A seek to a record of another page: archive pages each are a block of the cache.
void BM_PageCursorSeek_Archived(benchmark::State& state)
{
    MapFixture& f = Fixture();
    PageCursor cursor(f.archived);
    const auto pages = RandomIndexes(MapFixture::kPages, state.thread_index() + 1);
    size_t i = 0;
    for (auto _ : state) {
        const bool found = cursor.Seek(pages[i++ & 4095] * MapFixture::kPageSize + 16);
        benchmark::DoNotOptimize(found);
    }
}

// A mapped file is one block: a seek only moves the page pointer.
void BM_PageCursorSeek_Mapped(benchmark::State& state)
{
    MapFixture& f = Fixture();
    PageCursor cursor(f.mapped);
    const auto pages = RandomIndexes(MapFixture::kPages, state.thread_index() + 1);
    size_t i = 0;
    for (auto _ : state) {
        const bool found = cursor.Seek(pages[i++ & 4095] * MapFixture::kPageSize + 16);
        benchmark::DoNotOptimize(found);
    }
}

// The peer's seek: look the page's block up and read the record's first word.
void BM_PageCursorSeek_PlainLru(benchmark::State& state)
{
    CacheFixture& f = Caches();
    const auto pages = RandomIndexes(CacheFixture::kBlocks, state.thread_index() + 1);
    size_t i = 0;
    BlockPtr held;
    for (auto _ : state) {
        held = f.lru.Get(pages[i++ & 4095]);
        const uint8_t* p = held->GetData() + 16;
        const bool found = (p[0] | p[1] << 8) != 0;
        benchmark::DoNotOptimize(found);
    }
}

} // namespace

BENCHMARK(BM_BlockCacheHit_Ours)->ThreadRange(1, 8);
BENCHMARK(BM_BlockCacheHit_PlainLru)->ThreadRange(1, 8);
BENCHMARK(BM_BlockCacheRepeat_Ours)->Threads(1)->Threads(4);
BENCHMARK(BM_BlockCacheRepeat_PlainLru)->Threads(1)->Threads(4);
BENCHMARK(BM_PageCursorSeek_Archived)->Threads(1)->Threads(4);
BENCHMARK(BM_PageCursorSeek_Mapped)->Threads(1)->Threads(4);
BENCHMARK(BM_PageCursorSeek_PlainLru)->Threads(1)->Threads(4);

BENCHMARK_MAIN();
