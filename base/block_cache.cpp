#include "base/block_cache.h"

#include <mutex>
#include <new>
#include <string>
#include <utility>

#include "base/component_error.h"
#include "platform/clock.h"
#include "platform/debug.h"
#include "platform/text.h"

BlockCache::BlockCache(uint32_t budgetBytes) : budget_(budgetBytes)
{
    sentinel_.prev = &sentinel_;
    sentinel_.next = &sentinel_;
}

BlockCache::~BlockCache()
{
    std::lock_guard guard(lock_);
    sentinel_.prev = &sentinel_;
    sentinel_.next = &sentinel_;
    entries_.clear();
    bytesInUse_ = 0;
}

void BlockCache::Unlink(Entry* entry)
{
    entry->prev->next = entry->next;
    entry->next->prev = entry->prev;
    entry->prev = entry->next = nullptr;
}

void BlockCache::LinkAtHead(Entry* entry)
{
    entry->prev = &sentinel_;
    entry->next = sentinel_.next;
    sentinel_.next->prev = entry;
    sentinel_.next = entry;
}

void BlockCache::Evict(Entry* entry)
{
    Unlink(entry);
    bytesInUse_ -= entry->cost;
    // Erased before the reference goes, so that a file's release sees a consistent cache.
    BlockPtr block = std::move(entry->block);
    const Key key = entry->key;
    entries_.erase(key);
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
            RaiseComponentError(kComponentMapDatabase, kBlockCacheErrorNoMemory, kSeverityError,
                                L"NO_MEMORY_IN_CACHE");
            return {};
        }
        // Readers release held blocks without the lock, so waiting can free more.
        if (failures % kNoMemoryRetryRound == 0)
            plat::Sleep(kNoMemoryWaitMs);
        TrimAll();
    }
}

BlockPtr BlockCache::Get(BlockSource* file, uint32_t index)
{
    std::lock_guard guard(lock_);
    // Readers ask for the same block many times in a row.
    if (sentinel_.next != &sentinel_) {
        Entry* head = static_cast<Entry*>(sentinel_.next);
        if (head->key.file == file && head->key.index == index)
            return head->block;
    }
    const Key key{file, index};
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        Entry* entry = &it->second;
        Unlink(entry);
        LinkAtHead(entry);
        return entry->block;
    }
    BlockPtr block = Load(file, index);
    if (!block)
        return {};
    Entry& entry = entries_[key];
    entry.key = key;
    entry.block = block;
    entry.cost = file->GetBlockCost(index);
    bytesInUse_ += entry.cost;
    LinkAtHead(&entry);
    // The new block is held by `block` here, so trimming never takes it.
    if (bytesInUse_ > budget_)
        Trim();
    return block;
}

bool BlockCache::Trim()
{
    std::lock_guard guard(lock_);
    while (bytesInUse_ > budget_) {
        Entry* victim = nullptr;
        for (Links* l = sentinel_.prev; l != &sentinel_; l = l->prev) {
            Entry* e = static_cast<Entry*>(l);
            if (!e->block || e->block.UseCount() <= 1) {
                victim = e;
                break;
            }
        }
        if (!victim)
            break;
        Evict(victim);
    }
    return bytesInUse_ <= budget_;
}

bool BlockCache::TrimAll()
{
    std::lock_guard guard(lock_);
    const uint32_t budget = std::exchange(budget_, 0);
    Trim();
    budget_ = budget;
    return entries_.empty();
}

bool BlockCache::RemoveByName(const std::wstring& name)
{
    std::lock_guard guard(lock_);
    bool heldElsewhere = false;
    for (Links* l = sentinel_.next; l != &sentinel_;) {
        Entry* e = static_cast<Entry*>(l);
        l = l->next;
        if (plat::CompareNoCase(e->key.file->GetName(), name) != 0)
            continue;
        if (e->block && e->block.UseCount() > 1)
            heldElsewhere = true;
        Evict(e);
    }
    return !heldElsewhere;
}

void BlockCache::RemoveFile(const BlockSource* file)
{
    std::lock_guard guard(lock_);
    auto it = entries_.lower_bound(Key{file, 0});
    while (it != entries_.end() && it->first.file == file) {
        Entry* e = &it->second;
        ++it; // Evict erases only e
        Evict(e);
    }
}

uint64_t BlockCache::GetBytesInUse()
{
    std::lock_guard guard(lock_);
    return bytesInUse_;
}

size_t BlockCache::GetBlockCount()
{
    std::lock_guard guard(lock_);
    return entries_.size();
}
