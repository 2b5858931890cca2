#pragma once
// The route search's entries for the links it reaches: per level a sparse array of 8-byte
// entries in blocks of 512, given out on demand from a process-wide block pool under a
// budget, and the cursor that walks back along a level's entries for the routing data's
// manoeuvre checks.
#include <array>
#include <bit>
#include <cstdint>
#include <memory>

#include "mapdata/manoeuvre_history.h"
#include "routing/routing_network.h"
#include "routing/search_label.h"

struct NodeEntry {
    static constexpr uint8_t kForward = 0x01;
    static constexpr uint8_t kBackward = 0x02;
    static constexpr uint8_t kLabelled = 0x04;
    static constexpr uint8_t kFresh = 248; // entry slot 31, no bits
    static constexpr uint32_t kNoSlot = 31;

    uint8_t flags = kFresh;
    uint8_t spare[3] = {};
    // 0, the pool number of the link's open label, or the bits of its settled signed cost.
    uint32_t value = 0;

    uint32_t GetEntrySlot() const { return uint32_t(flags) >> 3; }
    void SetEntrySlot(uint32_t slot) { flags = uint8_t((flags & 7) | ((slot & 31) << 3)); }
    SearchLabel* GetLabel() const { return LabelAt(value); }
    void SetLabel(const SearchLabel* label) { value = label ? label->poolIndex : 0; }
    float GetSettledCost() const { return std::bit_cast<float>(value); }
    void SetSettledCost(float cost) { value = std::bit_cast<uint32_t>(cost); }
};

// The one entry given when none can be: recognised by its address, never written. Inline, as
// the search asks for it at every link it reaches.
namespace node_table_internal {
inline NodeEntry dummyEntry;
}
inline NodeEntry* DummyNodeEntry()
{
    return &node_table_internal::dummyEntry;
}
inline bool IsDummyEntry(const NodeEntry* entry)
{
    return entry == DummyNodeEntry();
}

// Blocks taken from the pool and not yet given back, over every table of the process.
uint32_t BlockPoolInUse();

class SearchNodeTable {
public:
    static constexpr uint32_t kBlockEntries = 512;

    SearchNodeTable() = default;
    ~SearchNodeTable() { Clear(); }
    SearchNodeTable(const SearchNodeTable&) = delete;
    SearchNodeTable& operator=(const SearchNodeTable&) = delete;

    // size: budget = max(size / 4, 1) blocks.
    void Init(uint32_t size, uint32_t linkCount);
    // The entry of the link index, or the dummy entry (beyond the index, or the budget spent).
    NodeEntry* GetEntry(uint32_t linkIndex)
    {
        const uint32_t b = uint16_t(linkIndex >> 9);
        if (b < indexLength_ && index_[b])
            return &index_[b][linkIndex & 0x1FF];
        return GetEntryOfNewBlock(linkIndex);
    }
    // The entry when its block exists; null otherwise. Gives out no block.
    const NodeEntry* Peek(uint32_t linkIndex) const
    {
        const uint32_t b = uint16_t(linkIndex >> 9);
        return b < indexLength_ && index_[b] ? &index_[b][linkIndex & 0x1FF] : nullptr;
    }
    // Gives every block back; link count and budget stay.
    void Clear();
    // Hands everything to the target and leaves this table empty.
    void MoveTo(SearchNodeTable& target);

    uint32_t GetIndexLength() const { return indexLength_; }
    uint32_t GetLinkCount() const { return linkCount_; }
    uint16_t GetBudget() const { return budget_; }
    uint16_t GetBlocksRequested() const { return requested_; }

private:
    // GetEntry where the link's block has not been given out yet.
    NodeEntry* GetEntryOfNewBlock(uint32_t linkIndex);

    std::unique_ptr<NodeEntry*[]> index_;
    uint32_t indexLength_ = 0;
    uint32_t linkCount_ = 0;
    uint16_t budget_ = 0;
    uint16_t requested_ = 0;
};

// Walks back from a link along the links it was reached from, on one level: the routing
// data's link iterator reads it for restrictions over several links.
class NodeTableCursor final : public KwaManoeuvreHistory {
public:
    NodeTableCursor(std::shared_ptr<RoutingNetwork> network, SearchNodeTable& table)
        : network_(std::move(network)), table_(&table)
    {}

    void Place(const LinkRef& ref);
    void StepBack() override;
    bool IsValid() const override { return ref_.page != 0xFFFF && entry_.GetEntrySlot() < 16; }
    void Seek() override;
    uint32_t GetEntrySlot() const override { return entry_.GetEntrySlot(); }
    KwaPendingRestrictions& GetMap() override { return map_; }

    const RoutingLinkPtr& GetLink() const { return link_; }

private:
    void CopyEntry();

    NodeEntry entry_;
    std::shared_ptr<RoutingNetwork> network_;
    SearchNodeTable* table_;
    RoutingLinkPtr link_;
    LinkRef ref_; // page 0xFFFF: not placed
    AdjacentLinkIteratorPtr iterator_;
    KwaPendingRestrictions map_;
};

// The per-level state of one route search: open lists, node tables and cursors.
struct SearchLevels {
    static constexpr uint32_t kLevels = 4;

    explicit SearchLevels(std::shared_ptr<RoutingNetwork> net) : network(std::move(net)) {}

    // Empties the open lists and sizes the node tables for a calculation over routeType
    // levels (0 to 4); routeType 0 only empties the open lists.
    void SizeNodeTables(uint32_t routeType);

    std::shared_ptr<RoutingNetwork> network;
    std::array<LabelHeap, kLevels> heaps;
    std::array<SearchNodeTable, kLevels> tables;
    std::array<std::unique_ptr<NodeTableCursor>, kLevels> cursors;
    std::array<uint32_t, kLevels> sizes = {};
};
