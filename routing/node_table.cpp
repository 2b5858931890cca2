/*
 * Keeps search node entries in blocks of 512 links, taken from the heap when a link in them is
 * first needed and limited by a budget per table. The heap calls for blocks go through one locked
 * pool, which counts the blocks in use. A cursor holds a copy of its current link's entry and
 * moves on through the adjacency slot stored there. SizeNodeTables prepares heaps, tables and
 * cursors for a route type.
 */
#include "routing/node_table.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>

namespace {

struct BlockPool {
    std::mutex lock; // the heap calls of every engine's tables
    std::atomic<int32_t> inside{0};
    uint32_t inUse = 0;
};

BlockPool& Pool()
{
    static BlockPool* pool = new BlockPool; // engines may be destroyed at program exit
    return *pool;
}

NodeEntry* TakeBlock()
{
    BlockPool& pool = Pool();
    std::lock_guard<std::mutex> guard(pool.lock);
    ++pool.inside;
    NodeEntry* block = new (std::nothrow) NodeEntry[SearchNodeTable::kBlockEntries];
    if (block)
        ++pool.inUse;
    --pool.inside;
    return block;
}

void GiveBlock(NodeEntry* block)
{
    // Clear passes every index slot, including those that never received a block.
    if (!block)
        return;
    BlockPool& pool = Pool();
    std::lock_guard<std::mutex> guard(pool.lock);
    ++pool.inside;
    delete[] block;
    --pool.inUse;
    --pool.inside;
}

} // namespace

uint32_t BlockPoolInUse()
{
    BlockPool& pool = Pool();
    std::lock_guard<std::mutex> guard(pool.lock);
    return pool.inUse;
}

void SearchNodeTable::Init(uint32_t size, uint32_t linkCount)
{
    Clear();
    linkCount_ = linkCount;
    // A quarter of the size, in blocks, and at least one: size 384 allows 96 blocks, size 0 still
    // allows 1.
    budget_ = uint16_t(std::max<uint32_t>(uint16_t(size) / 4, 1));
    if (linkCount != 0) {
        // One slot more than the full blocks, for the remainder: 1000 links give 1 + 1 = 2 slots.
        // The slots start as null, which marks a block not yet taken.
        const uint32_t length = (linkCount >> 9) + 1;
        index_.reset(new (std::nothrow) NodeEntry*[length]());
        indexLength_ = index_ ? length : 0;
    }
}

NodeEntry* SearchNodeTable::GetEntryOfNewBlock(uint32_t linkIndex)
{
    const uint32_t b = uint16_t(linkIndex >> 9);
    if (b >= indexLength_)
        return DummyNodeEntry();
    if (!index_[b]) {
        // Counted before the block is taken, so a failed allocation uses up budget too.
        ++requested_;
        if (requested_ > budget_)
            return DummyNodeEntry();
        index_[b] = TakeBlock();
        if (!index_[b])
            return DummyNodeEntry();
    }
    // Link 1300 lies in block 2 at entry 1300 - 1024 = 276.
    return &index_[b][linkIndex & 0x1FF];
}

void SearchNodeTable::Clear()
{
    // The index holds plain pointers, so the blocks must go back before it is released.
    for (uint32_t b = 0; b < indexLength_; ++b)
        GiveBlock(index_[b]);
    index_.reset();
    indexLength_ = 0;
    requested_ = 0;
}

void SearchNodeTable::MoveTo(SearchNodeTable& target)
{
    if (&target == this)
        return;
    // The target's own blocks are returned first, since replacing its index alone would lose them.
    target.Clear();
    target.index_ = std::move(index_);
    target.indexLength_ = indexLength_;
    target.linkCount_ = linkCount_;
    target.budget_ = budget_;
    target.requested_ = requested_;
    indexLength_ = 0;
    linkCount_ = 0;
    budget_ = 0;
    requested_ = 0;
}

void NodeTableCursor::CopyEntry()
{
    const int32_t index = link_ && link_->IsValid() ? link_->GetLinkIndex() : -1;
    // This is a copy: later changes in the table show only after the cursor copies again.
    entry_ = index < 0 ? NodeEntry() : *table_->GetEntry(uint32_t(index));
}

void NodeTableCursor::Place(const LinkRef& ref)
{
    ref_ = ref;
    if (link_)
        link_->SetLinkRef(ref);
    else
        link_ = network_->GetLink(ref);
    CopyEntry();
}

void NodeTableCursor::StepBack()
{
    if (!link_)
        return;
    // The slot comes from the copied entry of the present link, so it must be read before the
    // cursor moves. Without a valid adjacent link the cursor stays where it is.
    const uint32_t slot = entry_.GetEntrySlot();
    if (iterator_)
        iterator_->Restart(*link_, slot, 0);
    else
        iterator_ = GetAdjacentLinks(*link_, slot, 0);
    if (!iterator_ || !iterator_->IsValid())
        return;
    link_->SetLinkRef(iterator_->GetLinkRef());
    CopyEntry();
}

// Returns to the link of the last Place, as StepBack leaves ref_ alone. Page 0xFFFF means there is
// no such link.
void NodeTableCursor::Seek()
{
    if (ref_.page == 0xFFFF)
        return;
    if (link_)
        link_->SetLinkRef(ref_);
    else
        link_ = network_->GetLink(ref_);
    CopyEntry();
}

void SearchLevels::SizeNodeTables(uint32_t routeType)
{
    for (LabelHeap& heap : heaps)
        heap.Clear();
    if (routeType == 0 || routeType > kLevels)
        return;
    // One per 64 links, capped at 4096: 100000 links give 1562.
    const auto byCount = [&](uint16_t level) { return std::min<uint32_t>(network->GetLinkCount(level) >> 6, 4096); };
    static constexpr uint32_t kLower[3] = {384, 512, 768};
    // Route type 3 gives levels 0 and 1 the fixed sizes 384 and 512, level 2 a size by its link
    // count, and higher levels 0.
    for (uint32_t level = 0; level < kLevels; ++level) {
        if (level + 1 < routeType)
            sizes[level] = kLower[level];
        else if (level + 1 == routeType)
            sizes[level] = byCount(uint16_t(level));
        else
            sizes[level] = 0;
    }
    for (uint16_t level = 0; level < 3; ++level)
        tables[level].Init(sizes[level], network->GetLinkCount(level));
    if (network->GetLevelCount() > 3)
        tables[3].Init(sizes[3], network->GetLinkCount(3));
    for (uint32_t level = 0; level < kLevels; ++level) {
        // Cursors are made once and stay bound to their table; on later calls only their map is
        // emptied.
        if (!cursors[level])
            cursors[level].reset(new (std::nothrow) NodeTableCursor(network, tables[level]));
        if (cursors[level])
            cursors[level]->GetMap().clear();
    }
}
