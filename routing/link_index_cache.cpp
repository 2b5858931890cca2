/*
 * Remembers link indexes, and positions once asked for, in slots keyed by the record's place. Find
 * answers from a slot when it can and otherwise reads the data and claims one, with NaN marking a
 * position still unread.
 */
#include "routing/link_index_cache.h"

#include <cmath>
#include <limits>

namespace {

constexpr float kUnread = std::numeric_limits<float>::quiet_NaN();

} // namespace

GeoPoint LinkIndexCache::PositionOf(const LinkRef& ref, RoutingNetwork& network)
{
    // Moves the existing handle when it can and asks the network for a new one only if that fails.
    if (!positionLink_ || !positionLink_->SetLinkRef(ref))
        positionLink_ = network.GetLink(ref);
    if (!positionLink_ || !positionLink_->IsValid()) {
        positionLink_.Reset();
        // Not NaN, so Find keeps this failed answer and does not read it again.
        return GeoPoint{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    }
    return positionLink_->GetPosition();
}

int32_t LinkIndexCache::Find(const AdjacentLinkIterator& link, RoutingNetwork* network, GeoPoint* position)
{
    const LinkRef ref = link.GetLinkRef();
    if (Slot* slot = slots_.Find(ref.level, ref.page, ref.offset)) {
        if (position) {
            if (std::isnan(slot->position.x) && network)
                slot->position = PositionOf(ref, *network);
            *position = slot->position;
        }
        return slot->index;
    }
    const int32_t index = link.GetLinkIndex();
    const GeoPoint at = position && network ? PositionOf(ref, *network) : GeoPoint{kUnread, kUnread};
    if (position)
        *position = at;
    // -1 (no record read) is asked again next time rather than remembered.
    if (index < 0)
        return index;
    // Cleared before claiming, so the slot filled below survives.
    if (slots_.Count() + 1 > kMaxKept)
        Clear();
    bool claimed = false;
    Slot& slot = slots_.Claim(ref.level, ref.page, ref.offset, claimed);
    slot.index = index;
    slot.position = at;
    return index;
}

void LinkIndexCache::Clear()
{
    slots_.Clear();
    positionLink_.Reset();
}
