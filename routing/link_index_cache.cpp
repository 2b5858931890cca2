#include "routing/link_index_cache.h"

#include <bit>
#include <cmath>
#include <limits>

namespace {

constexpr uint64_t kIndexMask = (uint64_t(1) << 24) - 1;
constexpr float kUnread = std::numeric_limits<float>::quiet_NaN();

uint64_t KeyOf(const LinkRef& ref)
{
    return (uint64_t(ref.level & 0xFF) << 32) | (uint64_t(ref.page) << 16) | uint64_t(ref.offset);
}

} // namespace

GeoPoint LinkIndexCache::PositionOf(const LinkRef& ref, RoutingNetwork& network)
{
    if (!positionLink_ || !positionLink_->SetLinkRef(ref))
        positionLink_ = network.GetLink(ref);
    if (!positionLink_ || !positionLink_->IsValid()) {
        positionLink_.Reset();
        return GeoPoint{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    }
    return positionLink_->GetPosition();
}

int32_t LinkIndexCache::Find(const AdjacentLinkIterator& link, RoutingNetwork* network, GeoPoint* position)
{
    const LinkRef ref = link.GetLinkRef();
    const uint64_t key = KeyOf(ref);
    if (!slots_.empty()) {
        const size_t mask = slots_.size() - 1;
        for (size_t i = Home(key);; i = (i + 1) & mask) {
            Slot& slot = slots_[i];
            if (slot.packed == kEmpty)
                break;
            if ((slot.packed >> 24) == key) {
                if (position) {
                    if (std::isnan(slot.position.x) && network)
                        slot.position = PositionOf(ref, *network);
                    *position = slot.position;
                }
                return int32_t(slot.packed & kIndexMask);
            }
        }
    }
    const int32_t index = link.GetLinkIndex();
    const GeoPoint at = position && network ? PositionOf(ref, *network) : GeoPoint{kUnread, kUnread};
    if (position)
        *position = at;
    // -1 (no record read) is asked again next time rather than remembered; an index wider
    // than a record holds is not kept either.
    if (index < 0 || uint64_t(index) > kIndexMask)
        return index;
    if (used_ + 1 > kMaxKept)
        Clear();
    if (2 * (used_ + 1) > slots_.size())
        Grow();
    const size_t mask = slots_.size() - 1;
    size_t i = Home(key);
    while (slots_[i].packed != kEmpty)
        i = (i + 1) & mask;
    slots_[i] = {(key << 24) | uint64_t(index), at};
    ++used_;
    return index;
}

void LinkIndexCache::Grow()
{
    std::vector<Slot> old;
    old.swap(slots_);
    const size_t size = old.empty() ? 4096 : old.size() * 2;
    slots_.assign(size, Slot{kEmpty, GeoPoint{kUnread, kUnread}});
    shift_ = uint32_t(64 - std::countr_zero(size));
    const size_t mask = size - 1;
    for (const Slot& s : old) {
        if (s.packed == kEmpty)
            continue;
        size_t i = Home(s.packed >> 24);
        while (slots_[i].packed != kEmpty)
            i = (i + 1) & mask;
        slots_[i] = s;
    }
}

void LinkIndexCache::Clear()
{
    slots_.clear();
    slots_.shrink_to_fit();
    positionLink_.Reset();
    shift_ = 64;
    used_ = 0;
}
