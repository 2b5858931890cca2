#include "routing/link_index_cache.h"

#include <bit>

namespace {

constexpr uint64_t kIndexMask = (uint64_t(1) << 24) - 1;

uint64_t KeyOf(const LinkRef& ref)
{
    return (uint64_t(ref.level & 0xFF) << 32) | (uint64_t(ref.page) << 16) | uint64_t(ref.offset);
}

} // namespace

int32_t LinkIndexCache::IndexOf(const AdjacentLinkIterator& link)
{
    const uint64_t key = KeyOf(link.GetLinkRef());
    if (!slots_.empty()) {
        const size_t mask = slots_.size() - 1;
        for (size_t i = Home(key);; i = (i + 1) & mask) {
            const uint64_t slot = slots_[i];
            if (slot == kEmpty)
                break;
            if ((slot >> 24) == key)
                return int32_t(slot & kIndexMask);
        }
    }
    const int32_t index = link.GetLinkIndex();
    // -1 (no record read) is asked again next time rather than remembered; an index wider
    // than a record holds is not kept either.
    if (index < 0 || uint64_t(index) > kIndexMask)
        return index;
    if (2 * (used_ + 1) > slots_.size())
        Grow();
    const size_t mask = slots_.size() - 1;
    size_t i = Home(key);
    while (slots_[i] != kEmpty)
        i = (i + 1) & mask;
    slots_[i] = (key << 24) | uint64_t(index);
    ++used_;
    return index;
}

void LinkIndexCache::Grow()
{
    std::vector<uint64_t> old;
    old.swap(slots_);
    const size_t size = old.empty() ? 4096 : old.size() * 2;
    slots_.assign(size, kEmpty);
    shift_ = uint32_t(64 - std::countr_zero(size));
    const size_t mask = size - 1;
    for (const uint64_t s : old) {
        if (s == kEmpty)
            continue;
        size_t i = Home(s >> 24);
        while (slots_[i] != kEmpty)
            i = (i + 1) & mask;
        slots_[i] = s;
    }
}

void LinkIndexCache::Clear()
{
    slots_.clear();
    slots_.shrink_to_fit();
    shift_ = 64;
    used_ = 0;
}
