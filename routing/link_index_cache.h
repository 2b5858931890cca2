#pragma once
// Link indexes of the routing data's link records by position. The data set reads a link's
// index from its record, on the record's page, each time it is asked; the search asks again
// for every link it reaches from another. Positions and indexes of an opened data set never
// change, so they are kept once read.
#include <cstdint>
#include <vector>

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
    // The position of the link read from the network (not kept).
    GeoPoint PositionOf(const LinkRef& ref, RoutingNetwork& network);
    void Clear();
    size_t GetBytes() const { return slots_.capacity() * sizeof(Slot); }

private:
    // A slot holds level (8 bits), page and offset (16 each) over the 24-bit index.
    static constexpr uint64_t kEmpty = ~uint64_t(0);
    void Grow();
    size_t Home(uint64_t key) const { return size_t((key * 0x9E3779B97F4A7C15ull) >> shift_); }

    struct Slot {
        uint64_t packed = kEmpty;
        GeoPoint position; // x NaN where it has not been read
    };
    std::vector<Slot> slots_; // open addressing; the size is 0 or a power of two
    // The handle positions are read through, moved rather than made anew.
    RoutingLinkPtr positionLink_;
    uint32_t shift_ = 64;
    size_t used_ = 0;
};
