#include "routing/expansion_cache.h"

#include <algorithm>
#include <atomic>
#include <limits>

uint32_t ExpansionCache::KeyOf(const LinkRef& at, KwaDirection direction, uint32_t entrySlot, uint32_t mode)
{
    // A listing for every entry slot takes the top bit, which no record's offset reaches.
    const uint32_t slotBits = entrySlot == kEveryEntry ? (1u << 31) : ((entrySlot & 31) << 4);
    return (uint32_t(at.offset) << kRecordShift) | (uint32_t(direction == KwaDirection::Leaving ? 1 : 0) << 9) |
           slotBits | (mode & 0xF);
}

ExpansionCache::Span ExpansionCache::Find(const LinkRef& at, KwaDirection direction, uint32_t entrySlot, uint32_t mode)
{
    if (mode > 0xF)
        return {};
    Slot* slot = slots_.Find(at.level, at.page, KeyOf(at, direction, entrySlot, mode));
    if (!slot)
        return {};
    return SpanOf(*slot);
}

ExpansionCache::Span ExpansionCache::SpanOf(Slot& slot)
{
    GeoPoint* positions = slot.positions == kNoPositions ? nullptr : positions_.data() + slot.positions;
    return {links_.data() + slot.first, slot.count, &slot.costStamp, &slot.climb, positions, slot.wayBackLeftOut};
}

GeoPoint* ExpansionCache::KeepPositions(const LinkRef& at, KwaDirection direction, uint32_t entrySlot, uint32_t mode)
{
    if (mode > 0xF)
        return nullptr;
    Slot* slot = slots_.Find(at.level, at.page, KeyOf(at, direction, entrySlot, mode));
    if (!slot)
        return nullptr;
    if (slot->positions != kNoPositions)
        return positions_.data() + slot->positions;
    const size_t size = positions_.size() + slot->count;
    if (size > kMaxLinks)
        return nullptr;
    // Grown as asked, since a search that climbs asks for none; never past the bound.
    if (size > positions_.capacity())
        positions_.reserve(std::min(kMaxLinks, std::max({size, 2 * positions_.capacity(), size_t(4096)})));
    slot->positions = uint32_t(positions_.size());
    const float unread = std::numeric_limits<float>::quiet_NaN();
    positions_.insert(positions_.end(), slot->count, GeoPoint{unread, unread});
    return positions_.data() + slot->positions;
}

ExpansionCache::Span ExpansionCache::Add(const LinkRef& at, KwaDirection direction, uint32_t entrySlot, uint32_t mode,
                                         const std::vector<ExpandedLink>& links, bool wayBackLeftOut)
{
    if (mode > 0xF || links.size() > kMaxLinks || links.size() > 0xFFFF)
        return {};
    if (links_.capacity() < kMaxLinks)
        links_.reserve(kMaxLinks);
    if (links_.size() + links.size() > kMaxLinks) {
        slots_.Clear();
        links_.clear();
        positions_.clear();
    }
    bool claimed = false;
    Slot& slot = slots_.Claim(at.level, at.page, KeyOf(at, direction, entrySlot, mode), claimed);
    if (claimed) {
        slot.first = uint32_t(links_.size());
        slot.count = uint16_t(links.size());
        slot.climb = 0;
        slot.costStamp = 0;
        slot.positions = kNoPositions;
        slot.wayBackLeftOut = wayBackLeftOut;
        links_.insert(links_.end(), links.begin(), links.end());
    }
    return SpanOf(slot);
}

void ExpansionCache::Clear()
{
    slots_.Clear();
    links_.clear();
    links_.shrink_to_fit();
    positions_.clear();
    positions_.shrink_to_fit();
    indexes.Clear();
}

size_t ExpansionCache::GetBytes() const
{
    return slots_.GetBytes() + GetLinkBytes() + indexes.GetBytes();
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
