#include "base/block_cache.h"

#include <new>
#include <string>
#include <utility>

#include "base/component_error.h"
#include "platform/clock.h"
#include "platform/debug.h"
#include "platform/text.h"

namespace {

// Stamps order blocks by their last use. A hit must not write memory that other threads'
// hits read, so a stamp is the thread's own count, lifted to a shared epoch that only
// insertions advance: within one thread the order is exact; between threads, blocks of
// older epochs count as older.
std::atomic<uint64_t> g_epoch{1};
constexpr int kEpochShift = 24;

uint64_t NextStamp()
{
    static thread_local uint64_t last = 0;
    const uint64_t base = g_epoch.load(std::memory_order_relaxed) << kEpochShift;
    last = last + 1 > base ? last + 1 : base;
    return last;
}

} // namespace

BlockCache::BlockCache(uint32_t budgetBytes) : budget_(budgetBytes) {}

BlockCache::~BlockCache()
{
    LockAll();
    for (Shard& shard : shards_) {
        shard.sentinel.prev = &shard.sentinel;
        shard.sentinel.next = &shard.sentinel;
        shard.entries.clear();
    }
    bytesInUse_ = 0;
    UnlockAll();
}

void BlockCache::LockAll()
{
    for (Shard& shard : shards_)
        shard.lock.lock();
}

void BlockCache::UnlockAll()
{
    for (size_t i = kShardCount; i-- > 0;)
        shards_[i].lock.unlock();
}

void BlockCache::Unlink(Entry* entry)
{
    entry->prev->next = entry->next;
    entry->next->prev = entry->prev;
    entry->prev = entry->next = nullptr;
}

void BlockCache::LinkAtHead(Shard& shard, Entry* entry)
{
    entry->prev = &shard.sentinel;
    entry->next = shard.sentinel.next;
    shard.sentinel.next->prev = entry;
    shard.sentinel.next = entry;
}

void BlockCache::Evict(Shard& shard, Entry* entry)
{
    Unlink(entry);
    bytesInUse_ -= entry->cost;
    // Erased before the reference goes, so that a file's release sees a consistent cache.
    BlockPtr block = std::move(entry->block);
    const Key key = entry->key;
    shard.entries.erase(key);
    block.Reset();
}

BlockPtr BlockCache::Load(BlockSource* file, uint32_t index)
{
    uint32_t failures = 0;
    for (;;) {
        BlockLoadError error = BlockLoadError::None;
        uint8_t* data = file->LoadBlock(index, error);
        if (data) {
            Block* raw = new (std::nothrow) Block(file, index, data);
            if (!raw) {
                file->ReleaseBlock(data, index);
            } else {
                BlockPtr block(raw); // without a count record the block is destroyed again
                if (block)
                    return block;
            }
            error = BlockLoadError::NoMemory;
        }
        if (error != BlockLoadError::NoMemory) {
            // Retrying cannot help a closed file or a damaged page.
            RaiseComponentError(kComponentMapDatabase, kBlockCacheErrorLoad, kSeverityError,
                                L"Cannot load block " + std::to_wstring(index) + L" of " + file->GetName());
            return {};
        }
        plat::DebugOutputA("NO_MEMORY_IN_CACHE");
        if (++failures >= kMaxNoMemoryAttempts) {
            RaiseComponentError(kComponentMapDatabase, kBlockCacheErrorNoMemory, kSeverityError, L"NO_MEMORY_IN_CACHE");
            return {};
        }
        // Readers release held blocks without a lock, so waiting can free more; no lock of the
        // cache is held here.
        if (failures % kNoMemoryRetryRound == 0)
            plat::Sleep(kNoMemoryWaitMs);
        TrimAll();
    }
}

BlockPtr BlockCache::Get(BlockSource* file, uint32_t index)
{
    const Key key{file, index};
    Shard& shard = ShardOf(key);
    {
        std::lock_guard guard(shard.lock);
        auto it = shard.entries.find(key);
        if (it != shard.entries.end()) {
            Entry* entry = &it->second;
            // Readers ask for the same block many times in a row: it is at the head already.
            if (shard.sentinel.next != entry) {
                Unlink(entry);
                LinkAtHead(shard, entry);
            }
            entry->stamp = NextStamp();
            return entry->block;
        }
    }
    BlockPtr block = Load(file, index);
    if (!block)
        return {};
    BlockPtr loser; // a block another reader entered meanwhile wins; ours goes outside the lock
    bool overBudget = false;
    {
        std::lock_guard guard(shard.lock);
        auto [it, inserted] = shard.entries.try_emplace(key);
        Entry* entry = &it->second;
        if (inserted) {
            entry->key = key;
            entry->block = block;
            entry->cost = file->GetBlockCost(index);
            bytesInUse_ += entry->cost;
        } else {
            loser = std::move(block);
            block = entry->block;
            Unlink(entry);
        }
        LinkAtHead(shard, entry);
        g_epoch.fetch_add(1, std::memory_order_relaxed);
        entry->stamp = NextStamp();
        overBudget = bytesInUse_ > budget_;
    }
    loser.Reset();
    // The new block is held by `block` here, so trimming never takes it.
    if (overBudget)
        Trim();
    return block;
}

bool BlockCache::TrimLocked(uint64_t budget)
{
    while (bytesInUse_ > budget) {
        // The least recently stamped block nobody holds: each shard's candidate is the
        // unheld entry nearest its tail.
        Shard* victimShard = nullptr;
        Entry* victim = nullptr;
        for (Shard& shard : shards_) {
            for (Links* l = shard.sentinel.prev; l != &shard.sentinel; l = l->prev) {
                Entry* e = static_cast<Entry*>(l);
                if (!e->block || e->block.UseCount() <= 1) {
                    if (!victim || e->stamp < victim->stamp) {
                        victim = e;
                        victimShard = &shard;
                    }
                    break;
                }
            }
        }
        if (!victim)
            break;
        Evict(*victimShard, victim);
    }
    return bytesInUse_ <= budget;
}

bool BlockCache::Trim()
{
    LockAll();
    const bool fits = TrimLocked(budget_);
    UnlockAll();
    return fits;
}

bool BlockCache::TrimAll()
{
    LockAll();
    TrimLocked(0);
    bool empty = true;
    for (const Shard& shard : shards_)
        empty = empty && shard.entries.empty();
    UnlockAll();
    return empty;
}

bool BlockCache::RemoveByName(const std::wstring& name)
{
    bool heldElsewhere = false;
    LockAll();
    for (Shard& shard : shards_) {
        for (Links* l = shard.sentinel.next; l != &shard.sentinel;) {
            Entry* e = static_cast<Entry*>(l);
            l = l->next;
            if (plat::CompareNoCase(e->key.file->GetName(), name) != 0)
                continue;
            if (e->block && e->block.UseCount() > 1)
                heldElsewhere = true;
            Evict(shard, e);
        }
    }
    UnlockAll();
    return !heldElsewhere;
}

void BlockCache::RemoveFile(const BlockSource* file)
{
    LockAll();
    for (Shard& shard : shards_) {
        for (Links* l = shard.sentinel.next; l != &shard.sentinel;) {
            Entry* e = static_cast<Entry*>(l);
            l = l->next; // Evict erases only e
            if (e->key.file == file)
                Evict(shard, e);
        }
    }
    UnlockAll();
}

uint64_t BlockCache::GetBytesInUse()
{
    return bytesInUse_;
}

size_t BlockCache::GetBlockCount()
{
    LockAll();
    size_t count = 0;
    for (const Shard& shard : shards_)
        count += shard.entries.size();
    UnlockAll();
    return count;
}
