/*
 * Keeps a level's graph file in one shared block and its companion data in a vector, and answers
 * the lookups of KwaLevel from them by plain offset arithmetic. Open closes the old state, sizes
 * the blocks from the end position, reads them, expands compact pages in place and loads the
 * index. NodeAt hands out spans that share ownership of the graph block, so they outlive Close.
 * The position and record walks of the base class work unchanged on these overrides.
 */
#include "mapdata/kwa_level_in_memory.h"

#include <bit>
#include <cstring>
#include <mutex>
#include <new>

#include "base/component_error.h"
#include "mapdata/kwa_page.h"
#include "mapdata/routing_types.h"

namespace {

// Bytes the file holds at its start: exactly count, or the read fails.
bool ReadStart(KwaFile& file, uint8_t* out, uint32_t count)
{
    return count == 0 || (file.Seek(0, kKwaSeekBegin) && file.Read(out, count));
}

} // namespace

KwaLevelInMemory::KwaLevelInMemory(six::RefCntPtr<KwaLinkGeometrySource> adapter) : KwaLevel(std::move(adapter)) {}

KwaLevelInMemory::~KwaLevelInMemory()
{
    // Needed here as well as in the base: once the base destructor runs, its call no longer
    // reaches this class's Close.
    Close();
}

void KwaLevelInMemory::Close()
{
    std::lock_guard lock(lock_);
    // Takes lock_ a second time on the same thread.
    KwaLevel::Close();
    graphData_.reset(); // readers still holding records keep the block until they let go
    graphSize_ = 0;
    damagedPages_.clear();
    companionData_.clear();
    companionData_.shrink_to_fit();
}

bool KwaLevelInMemory::Open(const KwaLevelParams& params)
{
    std::lock_guard lock(lock_);
    streetAttributes_ = params.streetAttributes;
    opened_ = false;
    Close();
    if (!TakeParams(params))
        return false;
    const uint32_t lastPage = KwaPositionPage(endPosition_);
    const uint64_t graphBytes = (uint64_t(lastPage) + 1) * pageSize_;
    // 65536 pages of 65536 bytes make 4 GiB, one byte more than 32 bits can count, and are
    // refused; with 32768-byte pages the same number of pages passes.
    if (graphBytes > 0xFFFFFFFFu) {
        RaiseComponentError(kComponentRouteCalculator, kKwaErrorDamagedData, kSeverityError, L"");
        return false;
    }

    std::unique_ptr<KwaFile> file = OpenKwaFile(params.graphPath, params.mode, params.throughArchives);
    if (!file || !file->IsOpen())
        return false;
    uint8_t* raw = new (std::nothrow) uint8_t[graphBytes];
    if (!raw)
        return false;
    try {
        // If reset cannot allocate its control block it deletes raw itself before throwing, so the
        // block does not leak.
        graphData_.reset(raw);
        damagedPages_.assign(lastPage + 1, false);
    } catch (const std::bad_alloc&) {
        Close();
        return false;
    }
    graphSize_ = uint32_t(graphBytes);
    const bool read = ReadStart(*file, graphData_.get(), graphSize_);
    file->Close();
    if (!read) {
        Close();
        return false;
    }
    // Pages are expanded where they lie. One that fails is marked instead of failing the open, and
    // NodeAt then returns nothing for it while the other pages stay usable.
    if (params.expandPages) {
        // A page that cannot be expanded would be read in the wrong layout: it holds no records.
        for (uint32_t page = 0; page <= lastPage; ++page)
            if (!ExpandKwaPage(graphData_.get() + size_t(page) * pageSize_, page * pageSize_, pageSize_))
                damagedPages_[page] = true;
    }
    if (separated_ && !ReadCompanionData(CompanionPath(params.graphPath), params)) {
        Close();
        return false;
    }
    LoadIndex(params);
    opened_ = true;
    return true;
}

bool KwaLevelInMemory::ReadCompanionData(const std::wstring& path, const KwaLevelParams& params)
{
    std::unique_ptr<KwaFile> file = OpenKwaFile(path, params.mode, params.throughArchives);
    if (!file || !file->IsOpen())
        return CompanionMissing();
    // Ends at the end position, not at a page boundary: page 3, offset 100 with 4096-byte pages
    // gives 12388 bytes, where the graph block has four full pages, 16384 bytes.
    const uint64_t bytes = uint64_t(KwaPositionPage(endPosition_)) * pageSize_ + KwaPositionOffset(endPosition_);
    bool read = bytes <= 0xFFFFFFFFu;
    if (read) {
        try {
            companionData_.assign(size_t(bytes), 0);
        } catch (const std::bad_alloc&) {
            read = false;
        }
    }
    // On failure the buffer may stay filled; Open then calls Close, which empties it.
    read = read && ReadStart(*file, companionData_.data(), uint32_t(bytes));
    file->Close();
    return read;
}

KwaRecordSpan KwaLevelInMemory::NodeAt(uint32_t packedPosition)
{
    // No lock: the blocks do not change between Open and Close, and the data set does not
    // reopen a level while its records are read.
    const uint32_t page = KwaPositionPage(packedPosition);
    const uint32_t offset = KwaPositionOffset(packedPosition);
    // The size test comes before damagedPages_ is indexed, and it keeps page within that vector,
    // which has one entry per page of the block.
    if (!graphData_ || page == 0xFFFF || offset >= pageSize_ || (uint64_t(page) + 1) * pageSize_ > graphSize_ ||
        damagedPages_[page])
        return {};
    // The span's third member is a shared reference to the block, which keeps the bytes alive for
    // the reader.
    return {graphData_.get() + size_t(page) * pageSize_ + offset, pageSize_ - offset, graphData_};
}

bool KwaLevelInMemory::StoredPosition(uint32_t packedPosition, float& x, float& y)
{
    const uint64_t at = uint64_t(KwaPositionPage(packedPosition)) * pageSize_ + KwaPositionOffset(packedPosition);
    // Both floats must lie inside the data read, which can end in the middle of the last page.
    if (KwaPositionPage(packedPosition) == 0xFFFF || at + 8 > companionData_.size())
        return false;
    x = std::bit_cast<float>(KwaRead32(companionData_.data() + at));
    y = std::bit_cast<float>(KwaRead32(companionData_.data() + at + 4));
    return true;
}

bool KwaLevelInMemory::StoredCoordRecord(uint32_t id, KwaCoordRecord& out)
{
    const uint32_t perPage = pageSize_ / 12;
    if (perPage == 0)
        return false;
    // Same layout as in the paged kind, as one flat offset: with 4096-byte pages id 1000 is at 2 ×
    // 4096 + 318 × 12 = 12008.
    const uint64_t at = uint64_t(id / perPage) * pageSize_ + uint64_t(id % perPage) * 12;
    if (at + 12 > companionData_.size())
        return false;
    std::memcpy(out.bytes, companionData_.data() + at, 12);
    return true;
}
