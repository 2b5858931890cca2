/*
 * Opens an index with its data file, finds the leaves that meet a rectangle and fetches single
 * objects by id. Query goes down the tree from the root and hands leaf numbers to a ResultSet;
 * FindObject goes from an id straight to its leaf entry and on to the data block it decodes.
 * Cached reads run through UseIndexBlock or UseDataBlock into BlockPool::Access, which holds the
 * pool's lock and, on a miss, takes the file lock inside ReadAt. The header fields and open_ have
 * no lock of their own, so Open and Close must not run beside a query.
 */
#include "mapdata/object_index.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <unordered_set>

#include "base/byte_order.h"
#include "base/component_error.h"
#include "mapdata/object_data.h"
#include "mapdata/result_set.h"

namespace {

const char kSfsUserTag = 0;
// Keeps this module registered with the archive file system for as long as its statics live. The
// tag's address is what both calls pass, so its value does not matter.
struct SfsUser {
    SfsUser() { SFS_AddUser(&kSfsUserTag); }
    ~SfsUser() { SFS_ReleaseUser(&kSfsUserTag); }
} g_sfsUser;

using byteorder::ReadLE32;
using byteorder::ReadLEInt32;

// 32 bits wide, so that shifting it into a high half stays unsigned.
uint32_t Read16(const uint8_t* p)
{
    return byteorder::ReadLE16(p);
}

// Stored rectangles are in units of ten micro-degrees; damaged values wrap instead of
// overflowing.
int32_t ToMicroDegrees(int32_t units)
{
    return static_cast<int32_t>(static_cast<uint32_t>(units) * 10u);
}

SfsHandle OpenForReading(const std::wstring& path)
{
    return SFS_CreateFile(path, kSfsGenericRead, kSfsShareRead, kSfsOpenExisting, kSfsFlagRandomAccess);
}

// File size, or none when the end cannot be found.
bool FileSize(SfsHandle handle, uint32_t& size)
{
    size = SFS_SetFilePointer(handle, 0, kSfsFileEnd);
    return size != kSfsInvalidPosition;
}

uint32_t BlockCount(uint32_t fileSize, uint32_t blockSize)
{
    // Rounds up, so a partial last block counts: 70,000 bytes in blocks of 32,768 give 3. The
    // 64-bit sum keeps a size near 4 GB from wrapping.
    return static_cast<uint32_t>((uint64_t(fileSize) + blockSize - 1) / blockSize);
}

struct Rect {
    int32_t x1, y1, x2, y2;
};

Rect ReadInnerRect(const uint8_t* entry)
{
    return {ReadLEInt32(entry), ReadLEInt32(entry + 4), ReadLEInt32(entry + 8), ReadLEInt32(entry + 12)};
}

// Touching rectangles meet.
bool Meets(const Rect& a, const Rect& q)
{
    // Expects the low corner first in both rectangles.
    return a.x1 <= q.x2 && a.x2 >= q.x1 && a.y1 <= q.y2 && a.y2 >= q.y1;
}

} // namespace

// ---- block pools ----

bool ObjectIndex::BlockPool::Allocate(uint32_t count, uint32_t blockSize)
{
    std::lock_guard guard(lock_);
    // One allocation holds all the buffers; each slot points at its own piece of blockSize bytes
    // and keeps that piece while the slots change places.
    memory_.reset(new (std::nothrow) uint8_t[size_t(count) * blockSize]);
    if (!memory_)
        return false;
    slots_.clear();
    slots_.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
        slots_.push_back({ResultSet::kNone, 0, memory_.get() + size_t(i) * blockSize});
    blockSize_ = blockSize;
    stats_ = {};
    return true;
}

void ObjectIndex::BlockPool::Free()
{
    std::lock_guard guard(lock_);
    // An empty slot list is what makes Access refuse every block until the next Allocate.
    slots_.clear();
    memory_.reset();
    blockSize_ = 0;
}

template <class Load, class Use> bool ObjectIndex::BlockPool::Access(uint32_t block, Load load, Use use)
{
    std::lock_guard guard(lock_);
    if (slots_.empty())
        return false;
    ++stats_.lookups;
    auto it = std::find_if(slots_.begin(), slots_.end(), [&](const Slot& s) { return s.block == block; });
    if (it != slots_.end()) {
        ++stats_.hits;
    } else {
        it = slots_.end() - 1; // least recently used
        // The load overwrites this buffer, so the old number must go first. Otherwise a failed
        // read would leave a slot that still claims to hold its former block. The slot stays last
        // and serves the next miss.
        it->block = ResultSet::kNone;
        const uint32_t read = load(it->data);
        if (read == 0)
            return false;
        // A block cut short by the file's end must not show a former block's bytes.
        std::memset(it->data + read, 0, blockSize_ - read);
        it->block = block;
        it->length = read;
    }
    // Moves the slot to the front and the ones before it back by one: a hit on C in A B C D gives
    // C A B D. The last slot is therefore the next to be replaced.
    std::rotate(slots_.begin(), it, it + 1);
    // The pointer is good only during this call. Once the lock is released, a miss on another
    // thread may refill the buffer, so use must copy what it wants to keep.
    use(static_cast<const uint8_t*>(slots_.front().data), slots_.front().length);
    return true;
}

ObjectIndex::CacheStats ObjectIndex::BlockPool::GetStats()
{
    std::lock_guard guard(lock_);
    return stats_;
}

// ---- index ----

ObjectIndex::ObjectIndex() = default;

ObjectIndex::~ObjectIndex()
{
    Close();
}

void ObjectIndex::RaiseError(int32_t code, int32_t severity, int32_t line, const std::wstring& text) const
{
    RaiseComponentError(kComponentMapDatabase, code, severity, text, L"", line);
}

uint32_t ObjectIndex::ReadAt(SfsHandle handle, uint64_t position, uint8_t* out, uint32_t size)
{
    std::lock_guard guard(fileLock_);
    if (handle == kSfsInvalidHandle || position > uint64_t(std::numeric_limits<int32_t>::max()))
        return 0;
    // A positional read: a frame of a dense map reads thousands of blocks, and a seek before
    // each was a system call of its own.
    uint32_t total = 0;
    // One call may deliver fewer bytes than asked for, so reading goes on until the size is
    // reached, a read fails or nothing more comes. A partial last block thus gives a short count,
    // not a failure.
    while (total < size && position + total <= uint64_t(std::numeric_limits<int32_t>::max())) {
        uint32_t got = 0;
        if (!SFS_ReadAt(handle, static_cast<uint32_t>(position + total), out + total, size - total, &got) || got == 0)
            break;
        total += got;
    }
    return total;
}

bool ObjectIndex::Open(const std::wstring& basePath, uint32_t indexCacheBlocks, uint32_t dataCacheBlocks)
{
    Close();
    const std::wstring ridPath = basePath + L".rid";
    const std::wstring datPath = basePath + L".dat";
    rid_ = OpenForReading(ridPath);
    if (rid_ == kSfsInvalidHandle) {
        RaiseError(kErrorIndexFile, kSeverityError, __LINE__, ridPath);
        return false;
    }
    dat_ = OpenForReading(datPath);
    if (dat_ == kSfsInvalidHandle) {
        // Close runs before the error is raised, here and in fail, so the index is already back in
        // its closed state by then.
        Close();
        RaiseError(kErrorDataFile, kSeverityError, __LINE__, datPath);
        return false;
    }
    auto fail = [this](int32_t code, int32_t line) {
        Close();
        RaiseError(code, kSeverityError, line);
        return false;
    };

    uint32_t ridSize = 0;
    uint32_t datSize = 0;
    uint8_t header[kHeaderBytes];
    // The header is read directly from the file: the pools cannot be set up before it has given
    // the block size.
    if (!FileSize(rid_, ridSize) || !FileSize(dat_, datSize) || ReadAt(rid_, 0, header, kHeaderBytes) != kHeaderBytes)
        return fail(kErrorIndexBlock, __LINE__);
    if (std::memcmp(header, "RIDL", 4) != 0)
        return fail(kErrorMagic, __LINE__);
    if (ReadLE32(header + 4) != kVersion)
        return fail(kErrorVersion, __LINE__);
    const uint32_t blockSize = ReadLE32(header + 8);
    // Block 0 is read whole, so a block larger than the file is as damaged as a small one.
    if (blockSize < kMinBlockSize || blockSize > ridSize)
        return fail(kErrorIndexBlock, __LINE__);
    blockSize_ = blockSize;
    region_ = ReadLE32(header + 16);
    kind_ = ReadLE32(header + 20);
    mapNumber_ = ReadLE32(header + 28);
    ridBlocks_ = BlockCount(ridSize, blockSize);
    datBlocks_ = BlockCount(datSize, kObjectDataBlockSize);

    // More buffers than the files have blocks would never be used.
    const uint32_t indexBuffers = std::clamp(indexCacheBlocks, 1u, ridBlocks_);
    // An empty \".dat\" file has 0 blocks. The inner max keeps the upper bound from falling below
    // the lower one, which std::clamp does not allow. The index still opens, and reading a data
    // block then fails.
    const uint32_t dataBuffers = std::clamp(dataCacheBlocks, 1u, std::max(datBlocks_, 1u));
    std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[blockSize]);
    // The pools must exist before FindLastLeaf and ReadExtent, which read their blocks through
    // them.
    if (!block || !indexPool_.Allocate(indexBuffers, blockSize) ||
        !dataPool_.Allocate(dataBuffers, kObjectDataBlockSize))
        return fail(kErrorNoMemory, __LINE__);

    if (ReadAt(rid_, 0, block.get(), blockSize) != blockSize)
        return fail(kErrorIndexBlock, __LINE__);
    // The high half lies beyond the 36 header bytes, hence the read of the whole block. A high
    // half of 1 and a low half of 2 give block 65,538.
    root_ = Read16(block.get() + 512) << 16 | Read16(block.get() + 12);
    if (root_ == 0 || root_ >= ridBlocks_)
        return fail(kErrorIndexBlock, __LINE__);
    // The last value taken from block 0. The calls below reuse the buffer and overwrite it.
    lastLeaf_ = ReadLE32(block.get() + 32);
    if (lastLeaf_ == 0) {
        if (!FindLastLeaf(block.get()))
            return fail(kErrorIndexBlock, __LINE__);
    } else if (lastLeaf_ >= root_) {
        // The root is an inner block, and every inner block lies above the leaves.
        return fail(kErrorIndexBlock, __LINE__);
    }
    if (!ReadExtent(block.get()))
        return fail(kErrorIndexBlock, __LINE__);
    // Set last, since Query and ReadEntry take it as proof that root, last leaf and block counts
    // have been checked. The block readers used above do not test it.
    open_ = true;
    return true;
}

// Searches down from the block below the root. The leaves lie beneath all inner blocks, so the
// first leaf met is the last one: with root 130 and inner blocks 128 and 129 it reads 129, 128 and
// 127. A root at block 1 has nothing below it and fails.
bool ObjectIndex::FindLastLeaf(uint8_t* buffer)
{
    // Bounded by the root, which lies inside the file.
    for (uint32_t n = root_ - 1; n >= 1; --n) {
        if (!ReadIndexBlock(n, buffer))
            return false;
        if (buffer[0] == kLeafKind) {
            lastLeaf_ = n;
            return true;
        }
    }
    return false; // no leaf below the root: not an index
}

bool ObjectIndex::ReadExtent(uint8_t* buffer)
{
    if (!ReadIndexBlock(root_, buffer))
        return false;
    const int32_t count = CheckedEntryCount(buffer, false);
    if (count < 0)
        return false;
    extent_ = IntRect{};
    for (int32_t i = 0; i < count; ++i) {
        const Rect r = ReadInnerRect(buffer + kEntriesOffset + size_t(i) * kInnerEntrySize);
        // The first entry replaces the default rectangle, which would otherwise be part of the
        // union. A root without entries keeps the default and still succeeds.
        if (i == 0) {
            extent_ = {r.x1, r.y1, r.x2, r.y2};
            continue;
        }
        extent_.left = std::min(extent_.left, r.x1);
        extent_.bottom = std::min(extent_.bottom, r.y1);
        extent_.right = std::max(extent_.right, r.x2);
        extent_.top = std::max(extent_.top, r.y2);
    }
    // The union is formed in stored units and scaled once at the end, so a value that wraps cannot
    // disturb the comparisons.
    extent_ = {ToMicroDegrees(extent_.left), ToMicroDegrees(extent_.bottom), ToMicroDegrees(extent_.right),
               ToMicroDegrees(extent_.top)};
    return true;
}

// May be called in any state: Open starts with it, failed opens end with it and the destructor
// runs it. The pools are emptied before the handles are closed, so no cached block outlives its
// file, and the zeroed block counts make later block reads fail.
void ObjectIndex::Close()
{
    open_ = false;
    indexPool_.Free();
    dataPool_.Free();
    {
        std::lock_guard guard(fileLock_);
        if (rid_ != kSfsInvalidHandle)
            SFS_CloseHandle(rid_);
        if (dat_ != kSfsInvalidHandle)
            SFS_CloseHandle(dat_);
        rid_ = kSfsInvalidHandle;
        dat_ = kSfsInvalidHandle;
    }
    ridBlocks_ = datBlocks_ = 0;
    root_ = lastLeaf_ = 0;
    extent_ = IntRect{};
    blockSize_ = 0;
    region_ = kind_ = mapNumber_ = 0;
}

ObjectIndex::CacheStats ObjectIndex::GetIndexCacheStats()
{
    return indexPool_.GetStats();
}

ObjectIndex::CacheStats ObjectIndex::GetDataCacheStats()
{
    return dataPool_.GetStats();
}

template <class Use> bool ObjectIndex::UseIndexBlock(uint32_t block, Use use)
{
    const uint32_t size = blockSize_;
    // The range is tested before the pool is asked, because a miss gives up the least recently
    // used block even when its load then fails.
    if (block >= ridBlocks_ ||
        !indexPool_.Access(
            block, [&](uint8_t* data) { return ReadAt(rid_, uint64_t(block) * size, data, size); }, use)) {
        RaiseError(kErrorIndexBlock, kSeverityError, __LINE__);
        return false;
    }
    return true;
}

template <class Use> bool ObjectIndex::UseDataBlock(uint32_t block, Use use)
{
    auto load = [&](uint8_t* data) {
        return ReadAt(dat_, uint64_t(block) * kObjectDataBlockSize, data, kObjectDataBlockSize);
    };
    if (block >= datBlocks_ || !dataPool_.Access(block, load, use)) {
        RaiseError(kErrorDataBlock, kSeverityError, __LINE__);
        return false;
    }
    return true;
}

// Gives the caller a private copy that stays valid while the pool reuses its buffers. out needs
// room for blockSize_ bytes.
bool ObjectIndex::ReadIndexBlock(uint32_t block, uint8_t* out)
{
    const uint32_t size = blockSize_;
    return UseIndexBlock(block, [&](const uint8_t* data, uint32_t) { std::memcpy(out, data, size); });
}

bool ObjectIndex::ReadDataBlock(uint32_t block, uint8_t* out, uint32_t& length)
{
    // Cleared first, so a failed read reports no bytes.
    length = 0;
    return UseDataBlock(block, [&](const uint8_t* data, uint32_t bytes) {
        std::memcpy(out, data, kObjectDataBlockSize);
        length = bytes;
    });
}

int32_t ObjectIndex::CheckedEntryCount(const uint8_t* block, bool leaf) const
{
    const uint32_t count = Read16(block + 4);
    // On a closed index blockSize_ is 0 and the unsigned subtraction would wrap. For B = 2048 the
    // room is 2040 bytes: 127 leaf entries or 102 inner ones.
    const uint32_t room = blockSize_ > kEntriesOffset ? blockSize_ - kEntriesOffset : 0;
    const uint32_t capacity = leaf ? std::min(kLeafCapacity, room / kLeafEntrySize) : room / kInnerEntrySize;
    if (count > capacity) {
        RaiseError(kErrorIndexBlock, kSeverityError, __LINE__);
        return -1;
    }
    return static_cast<int32_t>(count);
}

// Walks the tree breadth first. readInner appends the children that meet the rectangle to the
// queue, and the loop tells them apart by number: above lastLeaf_ is an inner block, the rest are
// leaves. The leaves themselves are not read here.
ResultSetPtr ObjectIndex::Query(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (!open_)
        return {};
    // Integer division towards zero, as the stored units are compared.
    const Rect q{x1 / 10, y1 / 10, x2 / 10, y2 / 10};
    std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[blockSize_]);
    if (!block) {
        RaiseError(kErrorNoMemory, kSeverityError, __LINE__);
        return {};
    }
    std::vector<uint32_t> queue;
    std::vector<uint32_t> leaves;
    std::unordered_set<uint32_t> visited; // inner blocks read: a tree that links back is read once
    // All inner blocks share one buffer. That works because the child numbers are copied into the
    // queue before the next block is read.
    auto readInner = [&](uint32_t n) {
        if (!visited.insert(n).second) {
            RaiseError(kErrorIndexBlock, kSeverityError, __LINE__);
            return false;
        }
        if (!ReadIndexBlock(n, block.get()))
            return false;
        const int32_t count = CheckedEntryCount(block.get(), false);
        if (count < 0)
            return false;
        for (int32_t i = 0; i < count; ++i) {
            const uint8_t* entry = block.get() + kEntriesOffset + size_t(i) * kInnerEntrySize;
            if (Meets(ReadInnerRect(entry), q))
                queue.push_back(ReadLE32(entry + 16));
        }
        return true;
    };
    // An unreadable root gives a null pointer, while a rectangle that meets nothing gives a set
    // without leaves.
    if (!readInner(root_))
        return {};
    // Walks by index because readInner appends to the queue, which may move its storage and would
    // invalidate iterators.
    for (size_t head = 0; head < queue.size(); ++head) {
        const uint32_t child = queue[head];
        // A number beyond the end of the file also lands here and is refused by ReadIndexBlock.
        if (child > lastLeaf_) {
            readInner(child); // a damaged branch is left out; the others still answer
        } else if (child == 0) {
            RaiseError(kErrorIndexBlock, kSeverityError, __LINE__); // the header is no leaf
        } else {
            leaves.push_back(child);
        }
    }
    // Several entries may link to the same leaf, and its objects must not appear twice: 7, 3, 7
    // becomes 3, 7. Sorting also puts the leaves in file order.
    std::sort(leaves.begin(), leaves.end());
    leaves.erase(std::unique(leaves.begin(), leaves.end()), leaves.end());
    auto* set = new (std::nothrow) ResultSet(this, std::move(leaves));
    if (!set)
        RaiseError(kErrorNoMemory, kSeverityError, __LINE__);
    return ResultSetPtr(set);
}

bool ObjectIndex::ReadEntry(int32_t id, ObjectAttributes& out, bool raise)
{
    // Id 389 is block 3, entry 5 (3 * 128 + 5). A negative id becomes a block number of at least
    // 16,777,216, more than a file with a 32-bit size can hold, so the lastLeaf_ test refuses it.
    // Entry 127 does not exist, as a leaf ends at 126.
    const uint32_t value = static_cast<uint32_t>(id);
    const uint32_t block = value >> 7;
    const uint32_t entry = value & 0x7F;
    bool found = false;
    if (open_ && entry < kLeafCapacity && block >= 1 && block <= lastLeaf_) {
        UseIndexBlock(block, [&](const uint8_t* data, uint32_t) {
            const int32_t count = CheckedEntryCount(data, true);
            if (count >= 0 && entry < uint32_t(count)) {
                out = ObjectAttributes::Read(data + kEntriesOffset + size_t(entry) * kLeafEntrySize);
                found = true;
            }
        });
    }
    // raise governs only the unknown-id error. A leaf that cannot be read or has a bad entry count
    // has raised its own error by now.
    if (!found && raise)
        RaiseError(kErrorUnknownId, kSeverityError, __LINE__);
    return found;
}

bool ObjectIndex::GetAttributes(int32_t id, ObjectAttributes& out)
{
    return ReadEntry(id, out, false);
}

bool ObjectIndex::FindObject(int32_t id, ShapeRecord& out)
{
    // Cleared up front and assigned only at the very end, so every failure leaves the empty
    // record.
    out.Clear();
    ObjectAttributes attributes;
    if (!ReadEntry(id, attributes, true))
        return false;
    // The offset counts bytes from the start of the \".dat\" file: 70,000 is block 2, byte 4,464.
    const uint32_t block = attributes.offset / kObjectDataBlockSize;
    const uint32_t start = attributes.offset % kObjectDataBlockSize;
    // Decoding goes into this local array while the pool's lock is held; the exact-size copy is
    // allocated after the lock is released.
    IntPoint points[ShapeRecord::kMaxPoints];
    uint32_t decoded = 0;
    IntRect rect;
    bool decodedOk = false;
    if (!UseDataBlock(block, [&](const uint8_t* data, uint32_t length) {
            // start must lie below length, or length - start would wrap and the decoder would run
            // past the bytes the file holds.
            decodedOk = start < length && DecodeObjectData(data + start, length - start, attributes.IsPoint(), region_,
                                                           points, ShapeRecord::kMaxPoints, decoded, rect);
        }))
        return false;
    if (!decodedOk) {
        RaiseError(kErrorDataBlock, kSeverityError, __LINE__);
        return false;
    }
    ShapeRecord found;
    found.ownsMemory = true;
    found.attributes = new (std::nothrow) ObjectAttributes(attributes);
    found.points = decoded ? new (std::nothrow) IntPoint[decoded] : nullptr;
    if (!found.attributes || (decoded && !found.points)) {
        RaiseError(kErrorNoMemory, kSeverityError, __LINE__);
        return false;
    }
    std::copy(points, points + decoded, found.points);
    found.pointCount = static_cast<int16_t>(decoded);
    found.objectId = id;
    found.rect = rect;
    out = std::move(found);
    return true;
}
