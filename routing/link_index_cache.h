#pragma once
// Link indexes of the routing data's link records by position. The data set reads a link's
// index from its record, on the record's page, each time it is asked; the search asks again
// for every link it reaches from another. Positions and indexes of an opened data set never
// change, so they are kept once read.
#include <cstdint>
#include <vector>

#include "routing/paged_slots.h"
#include "routing/routing_network.h"

class LinkIndexCache {
public:
    // Links kept at most; beyond, the cache starts afresh, so it stays within a few megabytes.
    static constexpr size_t kMaxKept = size_t(1) << 17;

    // The index of the link the iterator stands on: kept, or read from the data and kept.
    int32_t IndexOf(const AdjacentLinkIterator& link) { return Find(link, nullptr, nullptr); }
    // The same, and when position is given the link's position too, read once from the
    // network and kept beside the index.
    int32_t Find(const AdjacentLinkIterator& link, RoutingNetwork* network, GeoPoint* position);
    // Asks the processor to fetch the slots of the links the record lists, which a listing of
    // it reads next.
    void PrefetchTargets(const KwaNodeRecord& record, uint16_t level) const
    {
        if (!record.IsValid())
            return;
        for (uint32_t i = 0; i < record.GetLinkCount(); ++i)
            slots_.Prefetch(level, record.GetTargetPage(i), record.GetTargetOffset(i));
    }
    // The position of the link read from the network (not kept).
    GeoPoint PositionOf(const LinkRef& ref, RoutingNetwork& network);
    void Clear();
    size_t GetBytes() const { return slots_.GetBytes(); }

private:
    struct Slot {
        uint32_t key = ~uint32_t(0); // free, or the record's offset on its page
        int32_t index = -1;
        GeoPoint position; // x NaN where it has not been read
    };
    PagedSlots<Slot> slots_;
    // The handle positions are read through, moved rather than made anew.
    RoutingLinkPtr positionLink_;
};
