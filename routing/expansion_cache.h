#pragma once
// The links the route search expands at a link, decoded once from the routing data and kept
// across searches: for one direction, entry slot and mode, the links the data's iterator lists
// with what the search reads of them (target, index, position, class, length, slots), and the
// cost of each in the last cost model it was asked for. Only what the data answers the same
// every time is kept: a link whose listing may depend on the way the search came (manoeuvre
// records) is read from the data each time. The routing network holds one for the engines in
// turn, so the next calculation, on any engine, finds what the last one decoded.
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

#include "routing/link_index_cache.h"
#include "routing/paged_slots.h"
#include "routing/routing_network.h"

// Small, so that the listings a search reads again share few cache lines.
struct ExpandedLink {
    int32_t linkIndex = -1; // its index, as the node tables count
    float cost = 0;         // signed cost of the link in the model of the listing's stamp
    uint16_t page = 0xFFFF; // the link listed: its record's place (on the listing's level)
    uint16_t offset = 0xFFFF;
    // Its position; NaN where not read.
    GeoPoint position = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN()};
    uint32_t linkId = 0;    // of the road between
    uint32_t length = 0;    // metres
    uint16_t classWord = 0; // class and street attributes (13 bits)
    uint8_t level = 0;
    uint8_t entrySlot = 31; // its slot for the way back
    uint8_t turnCode = 0;   // start access code
    uint8_t directionCode = 0;
    bool hasSpeedByte = false; // the per-link speed byte in the direction was read and exists
    uint8_t speedByte = 0;

    LinkRef Ref() const
    {
        LinkRef ref;
        ref.page = page;
        ref.offset = offset;
        ref.level = level;
        return ref;
    }
};

class ExpansionCache {
public:
    // Links kept at most: beyond, the cache starts afresh (about 5 MB). The room for them is
    // taken whole at the first listing kept, so it never grows past the bound: a growing
    // vector ended at one and a half times it, and held the old copy beside the new at each
    // growth. Pages of the room not yet written take no memory.
    static constexpr size_t kMaxLinks = size_t(1) << 17;

    // What the level switch learnt of the listing's link at its entry slot, kept beside the
    // listing so that a link settled again is judged without reading its record.
    enum ClimbFact : uint16_t {
        kClimbKnown = 1,
        kClimbBarrier = 2,      // a barrier to level changes
        kClimbJunctionMany = 4, // the entry slot is a junction's among several
        kClimbUpper = 8,        // has a link one level up
        kClimbManoeuvres = 16,  // has manoeuvre records
    };

    struct Span {
        ExpandedLink* links = nullptr;
        uint32_t count = 0;
        // Of a kept listing: the cost model stamp its links' costs belong to (0 none).
        uint32_t* costStamp = nullptr;
        // Of a kept listing: its climb facts (0 none known).
        uint16_t* climb = nullptr;
    };
    // The kept listing; links null when there is none.
    Span Find(const LinkRef& at, KwaDirection direction, uint32_t entrySlot, uint32_t mode);
    // Keeps a listing; the span of the kept links (links null when nothing could be kept,
    // as a listing of more than 65,535 links).
    Span Add(const LinkRef& at, KwaDirection direction, uint32_t entrySlot, uint32_t mode,
             const std::vector<ExpandedLink>& links);
    // Asks the processor to fetch where the listings of the link are looked for.
    void Prefetch(const LinkRef& at) const { slots_.Prefetch(at.level, at.page, uint32_t(at.offset) << kRecordShift); }
    void Clear();
    // Bytes held by the kept listings, link indexes and positions.
    size_t GetBytes() const;
    // Of those, the room of the kept links.
    size_t GetLinkBytes() const { return links_.capacity() * sizeof(ExpandedLink); }

    // The link indexes and positions of the same data set.
    LinkIndexCache indexes;

private:
    // Within the page: the record's offset over the direction, the entry slot and the mode.
    static constexpr unsigned kRecordShift = 10;
    static uint32_t KeyOf(const LinkRef& at, KwaDirection direction, uint32_t entrySlot, uint32_t mode);

    struct Slot {
        uint32_t key = ~uint32_t(0); // free, or the listing's key
        uint32_t first = 0;
        uint16_t count = 0;
        uint16_t climb = 0;
        uint32_t costStamp = 0;
    };
    // The listings of one record lie side by side.
    PagedSlots<Slot, kRecordShift> slots_;
    std::vector<ExpandedLink> links_;
};

// The cache of one data set, lent to one engine at a time: an engine that finds it lent out
// searches with a cache of its own.
class ExpansionCacheLender {
public:
    std::unique_ptr<ExpansionCache> Borrow();
    void GiveBack(std::unique_ptr<ExpansionCache> cache);

private:
    std::mutex lock_; // guards kept_
    std::unique_ptr<ExpansionCache> kept_;
};

// A new stamp for the costs of a cost model not seen before; never 0.
uint32_t NewCostStamp();
