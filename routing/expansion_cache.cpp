/*
 * Keeps decoded link listings in one shared array, links_, while each slot records where its
 * listing starts and how long it is. Find and Add build the same key and return spans pointing
 * straight into that storage, so callers update costs, stamp and climb facts in place. Such a span
 * is no longer valid once Clear runs or Add starts afresh.
 */
#include "routing/expansion_cache.h"

#include <atomic>

uint32_t ExpansionCache::KeyOf(const LinkRef& at, KwaDirection direction, uint32_t entrySlot, uint32_t mode)
{
    // Mode takes bits 0 to 3, the entry slot 4 to 8, the direction bit 9 and the offset the rest.
    // Offset 3, Leaving, slot 31 and mode 2 give 3072 + 512 + 496 + 2 = 4082.
    return (uint32_t(at.offset) << kRecordShift) | (uint32_t(direction == KwaDirection::Leaving ? 1 : 0) << 9) |
           ((entrySlot & 31) << 4) | (mode & 0xF);
}

ExpansionCache::Span ExpansionCache::Find(const LinkRef& at, KwaDirection direction, uint32_t entrySlot, uint32_t mode)
{
    // A larger mode would be cut to four bits and find another mode's listing.
    if (mode > 0xF)
        return {};
    Slot* slot = slots_.Find(at.level, at.page, KeyOf(at, direction, entrySlot, mode));
    if (!slot)
        return {};
    return {links_.data() + slot->first, slot->count, &slot->costStamp, &slot->climb};
}

ExpansionCache::Span ExpansionCache::Add(const LinkRef& at, KwaDirection direction, uint32_t entrySlot, uint32_t mode,
                                         const std::vector<ExpandedLink>& links)
{
    if (mode > 0xF || links.size() > kMaxLinks || links.size() > 0xFFFF)
        return {};
    if (links_.capacity() < kMaxLinks)
        links_.reserve(kMaxLinks);
    if (links_.size() + links.size() > kMaxLinks) {
        // Both go together, since the slots hold positions in links_.
        slots_.Clear();
        links_.clear();
    }
    bool claimed = false;
    Slot& slot = slots_.Claim(at.level, at.page, KeyOf(at, direction, entrySlot, mode), claimed);
    // A listing already kept under this key stays as it is, and the links passed in are ignored.
    if (claimed) {
        slot.first = uint32_t(links_.size());
        slot.count = uint16_t(links.size());
        slot.climb = 0;
        slot.costStamp = 0;
        links_.insert(links_.end(), links.begin(), links.end());
    }
    return {links_.data() + slot.first, slot.count, &slot.costStamp, &slot.climb};
}

void ExpansionCache::Clear()
{
    slots_.Clear();
    links_.clear();
    links_.shrink_to_fit();
    indexes.Clear();
}

size_t ExpansionCache::GetBytes() const
{
    return slots_.GetBytes() + GetLinkBytes() + indexes.GetBytes();
}

std::unique_ptr<ExpansionCache> ExpansionCacheLender::Borrow()
{
    std::lock_guard<std::mutex> guard(lock_);
    // Moving out leaves kept_ null, so the next borrower gets a new cache until one is given back.
    if (kept_)
        return std::move(kept_);
    return std::make_unique<ExpansionCache>();
}

void ExpansionCacheLender::GiveBack(std::unique_ptr<ExpansionCache> cache)
{
    std::lock_guard<std::mutex> guard(lock_);
    // When a cache is already kept, the one handed in is destroyed on return.
    if (!kept_)
        kept_ = std::move(cache);
}

uint32_t NewCostStamp()
{
    static std::atomic<uint32_t> last{0};
    uint32_t stamp = ++last;
    // After the counter wraps, 0 is skipped because it marks costs of no model.
    if (stamp == 0)
        stamp = ++last;
    return stamp;
}
