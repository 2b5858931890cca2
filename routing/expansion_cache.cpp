#include "routing/expansion_cache.h"

#include <atomic>
#include <bit>

uint64_t ExpansionCache::KeyOf(const LinkRef& at, KwaDirection direction, uint32_t entrySlot, uint32_t mode)
{
    return (uint64_t(at.level & 0xF) << 42) | (uint64_t(at.page) << 26) | (uint64_t(at.offset) << 10) |
           (uint64_t(direction == KwaDirection::Leaving ? 1 : 0) << 9) | (uint64_t(entrySlot & 31) << 4) |
           uint64_t(mode & 0xF);
}

ExpansionCache::Span ExpansionCache::Find(const LinkRef& at, KwaDirection direction, uint32_t entrySlot, uint32_t mode)
{
    if (slots_.empty() || mode > 0xF)
        return {};
    const uint64_t key = KeyOf(at, direction, entrySlot, mode);
    const size_t mask = slots_.size() - 1;
    for (size_t i = Home(key);; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.key == ~uint64_t(0))
            return {};
        if (slot.key == key)
            return {links_.data() + slot.first, slot.count};
    }
}

ExpansionCache::Span ExpansionCache::Add(const LinkRef& at, KwaDirection direction, uint32_t entrySlot, uint32_t mode,
                                         const std::vector<ExpandedLink>& links)
{
    if (mode > 0xF)
        return {};
    if (links_.size() + links.size() > kMaxLinks) {
        slots_.clear();
        links_.clear();
        used_ = 0;
        shift_ = 64;
    }
    if (2 * (used_ + 1) > slots_.size())
        Grow();
    const uint64_t key = KeyOf(at, direction, entrySlot, mode);
    const size_t mask = slots_.size() - 1;
    size_t i = Home(key);
    while (slots_[i].key != ~uint64_t(0) && slots_[i].key != key)
        i = (i + 1) & mask;
    if (slots_[i].key == key)
        return {links_.data() + slots_[i].first, slots_[i].count};
    slots_[i] = {key, uint32_t(links_.size()), uint32_t(links.size())};
    ++used_;
    links_.insert(links_.end(), links.begin(), links.end());
    return {links_.data() + slots_[i].first, slots_[i].count};
}

void ExpansionCache::Grow()
{
    std::vector<Slot> old;
    old.swap(slots_);
    const size_t size = old.empty() ? 4096 : old.size() * 2;
    slots_.assign(size, Slot());
    shift_ = uint32_t(64 - std::countr_zero(size));
    const size_t mask = size - 1;
    for (const Slot& s : old) {
        if (s.key == ~uint64_t(0))
            continue;
        size_t i = Home(s.key);
        while (slots_[i].key != ~uint64_t(0))
            i = (i + 1) & mask;
        slots_[i] = s;
    }
}

void ExpansionCache::Clear()
{
    slots_.clear();
    slots_.shrink_to_fit();
    links_.clear();
    links_.shrink_to_fit();
    used_ = 0;
    shift_ = 64;
    indexes.Clear();
}

size_t ExpansionCache::GetBytes() const
{
    return slots_.capacity() * sizeof(Slot) + links_.capacity() * sizeof(ExpandedLink) + indexes.GetBytes();
}

std::unique_ptr<ExpansionCache> ExpansionCacheLender::Borrow()
{
    std::lock_guard<std::mutex> guard(lock_);
    if (kept_)
        return std::move(kept_);
    return std::make_unique<ExpansionCache>();
}

void ExpansionCacheLender::GiveBack(std::unique_ptr<ExpansionCache> cache)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (!kept_)
        kept_ = std::move(cache);
}

uint32_t NewCostStamp()
{
    static std::atomic<uint32_t> last{0};
    uint32_t stamp = ++last;
    if (stamp == 0)
        stamp = ++last;
    return stamp;
}
