#pragma once
// Blocks of map files shared by every reader, kept in memory under a byte budget with
// least-recently-used eviction. A block that a reader still holds is never evicted; it
// lives on with the reader after it leaves the cache.
#include <cstdint>
#include <array>
#include <atomic>
#include <mutex>
#include <string>
#include <unordered_map>

#include "base/ref_cnt_ptr.h"

// Why a block could not be loaded: only a lack of memory is worth another try.
enum class BlockLoadError : uint8_t {
    None,
    NoMemory,
    Failed, // closed file, read error, short read inside the file, page past the end
};

// Error codes the cache raises (component kComponentMapDatabase) when it hands out no block.
enum : int32_t {
    kBlockCacheErrorNoMemory = 1,
    kBlockCacheErrorLoad = 2,
};

// What the cache needs of a file. Names compare without regard to letter case.
class BlockSource {
public:
    virtual ~BlockSource() = default;
    virtual const std::wstring& GetName() const = 0;
    // nullptr when it cannot be loaded; error tells why.
    virtual uint8_t* LoadBlock(uint32_t blockIndex, BlockLoadError& error) = 0;
    // Gives back what LoadBlock handed out. May run on any thread, outside the cache lock.
    virtual void ReleaseBlock(uint8_t* data, uint32_t blockIndex) = 0;
    // Bytes charged to the budget while the block is in the cache.
    virtual uint32_t GetBlockCost(uint32_t blockIndex) const = 0;
};

// One loaded block. The last reference gives the data back to its file, so a block must be
// released before the last reference to its file.
class Block {
public:
    Block(BlockSource* file, uint32_t index, uint8_t* data) : data_(data), file_(file), index_(index) {}
    ~Block()
    {
        if (data_)
            file_->ReleaseBlock(data_, index_);
    }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;

    uint8_t* GetData() const { return data_; }
    BlockSource* GetFile() const { return file_; }
    uint32_t GetIndex() const { return index_; }

private:
    uint8_t* data_;
    BlockSource* file_;
    uint32_t index_;
};

using BlockPtr = six::RefCntPtr<Block>;

// The cache is split in shards by key, each with its own lock, map and recency list, so that
// readers of different blocks do not wait on each other; loads run outside every lock. Stamps
// order the shards' lists against each other, so eviction takes the least recently used block
// of the whole cache (exactly so for one thread; between threads by the epoch of their use).
class BlockCache {
public:
    // Loads that failed for lack of memory before the cache gives up; every 100th failure
    // is followed by a wait of kNoMemoryWaitMs.
    static constexpr uint32_t kMaxNoMemoryAttempts = 200;
    static constexpr uint32_t kNoMemoryRetryRound = 100;
    static constexpr uint32_t kNoMemoryWaitMs = 1000;

    explicit BlockCache(uint32_t budgetBytes);
    ~BlockCache();
    BlockCache(const BlockCache&) = delete;
    BlockCache& operator=(const BlockCache&) = delete;

    // The block, loaded when missing. Empty (and a component error raised) when the file
    // cannot load it: every caller must check.
    BlockPtr Get(BlockSource* file, uint32_t index);
    // Evicts least recently used blocks nobody else holds until the bytes in use fit the
    // budget; true when they fit.
    bool Trim();
    // Evicts every block nobody else holds; true when the cache is then empty.
    bool TrimAll();
    // Evicts every block of files of that name; true when none of them was held elsewhere.
    bool RemoveByName(const std::wstring& name);
    // Evicts every block of that file (held or not); for a file object that goes away.
    void RemoveFile(const BlockSource* file);

    uint32_t GetBudget() const { return budget_; }
    uint64_t GetBytesInUse();
    size_t GetBlockCount();

private:
    static constexpr size_t kShardCount = 16;

    struct Key {
        const BlockSource* file;
        uint32_t index;
        bool operator==(const Key& other) const { return file == other.file && index == other.index; }
    };
    struct KeyHash {
        size_t operator()(const Key& key) const
        {
            uint64_t h = reinterpret_cast<uintptr_t>(key.file) * 0x9E3779B97F4A7C15ull;
            h ^= (h >> 29) + key.index * 0xBF58476D1CE4E5B9ull;
            return static_cast<size_t>(h ^ (h >> 32));
        }
    };
    struct Links {
        Links* prev = nullptr;
        Links* next = nullptr;
    };
    struct Entry : Links {
        Key key{};
        BlockPtr block;
        uint32_t cost = 0;  // charged at insertion, given back at eviction
        uint64_t stamp = 0; // when last handed out; the shard's list is in stamp order
    };
    struct alignas(64) Shard {
        Shard()
        {
            sentinel.prev = &sentinel;
            sentinel.next = &sentinel;
        }
        std::mutex lock; // guards entries and the list
        std::unordered_map<Key, Entry, KeyHash> entries;
        Links sentinel; // next = most recently used, prev = least
    };

    Shard& ShardOf(const Key& key) { return shards_[KeyHash()(key) % kShardCount]; }
    BlockPtr Load(BlockSource* file, uint32_t index);
    static void Unlink(Entry* entry);
    static void LinkAtHead(Shard& shard, Entry* entry);
    // Unlinks and erases the entry, gives back its cost and releases the cache's reference.
    void Evict(Shard& shard, Entry* entry);
    // Takes every shard's lock in shard order (whole-cache passes).
    void LockAll();
    void UnlockAll();
    bool TrimLocked(uint64_t budget);

    std::array<Shard, kShardCount> shards_;
    std::atomic<uint64_t> bytesInUse_{0}; // changed under a shard's lock
    uint32_t budget_;
};
