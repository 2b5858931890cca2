/*
 * Serves the bytes of archive members in blocks of 32768 bytes. SFS_Zip_Decode asks pool 1 of the
 * cache first; on a miss it reads the block's raw span through SFS_ReadFile in the mount's access
 * mode, decodes it into a buffer of the calling thread and enters the result for later readers.
 * Read-ahead mode keeps raw pieces of the file in pool 0 of the same cache. The cache lists are
 * changed only under the cache's lock, and the file position of a mount only under its fileLock.
 */
#include "base/sfs_cache.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>

#include "base/component_error.h"
#include "base/sfs_decode.h"
#include "platform/clock.h"
#include "platform/debug.h"

namespace {

// Indexed by -code - 1, so the order must follow the error numbers: -1 gives the first name and
// -19 the last. A new name also needs the range check in SFS_GetErrorText widened.
const wchar_t* const kErrorNames[] = {
    L"SFS_ERR_SmallMem",
    L"SFS_ERR_BadHandle",
    L"SFS_ERR_FileNotFound",
    L"SFS_ERR_FileIsDir",
    L"SFS_ERR_FileNotCreate",
    L"SFS_ERR_BadAccess",
    L"SFS_ERR_IO",
    L"SFS_ERR_Read",
    L"SFS_ERR_Write",
    L"SFS_ERR_BadBuffer",
    L"SFS_ERR_Open",
    L"SFS_ERR_Seek",
    L"SFS_ERR_Close",
    L"SFS_ERR_BadHeader",
    L"SFS_ERR_UnknownVersion",
    L"SFS_ERR_CorruptedHeader",
    L"SFS_ERR_BigSizePath",
    L"SFS_ERR_ExistOpenFiles",
    L"SFS_ERR_NotMounted",
};

// Waits before the 2nd to 5th attempt of a direct read (ms): a card that is waking up or
// being re-inserted gets almost four seconds.
constexpr uint32_t kRetryDelays[] = {250, 500, 1000, 2000};

void CallReadErrorCallback(uint64_t offset, int32_t reason)
{
    // Both values are copied under the lock and the call is made after it is released, so a slow
    // callback holds up no one. A callback replaced in between can still get one last call, with
    // its own old context.
    SfsReadErrorCallback callback = nullptr;
    void* context = nullptr;
    {
        std::lock_guard guard(SfsGlobalLock());
        callback = SfsLower().callback;
        context = SfsLower().callbackContext;
    }
    if (callback) {
        // The low two bits hold the reason and the rest the low 30 bits of the offset: offset
        // 0x1000 with reason 2 gives 0x4002. Reason 0 is a failed read, 1 a seek that failed in
        // some attempt, 2 a short read.
        const uint32_t code = (static_cast<uint32_t>(offset) << 2) | static_cast<uint32_t>(reason);
        callback(context, static_cast<int32_t>(code));
    }
}

// Per-thread buffers of one block: the raw span and the decoded bytes. Null when out of memory.
uint8_t* ThreadBuffer(int which)
{
    // The buffers belong to the thread until it ends, and the next use of the same index
    // overwrites them. A decode needs both at once, index 0 as input and index 1 as output. A
    // failed allocation is tried again on the next call.
    thread_local std::unique_ptr<uint8_t[]> buffers[2];
    if (!buffers[which])
        buffers[which].reset(new (std::nothrow) uint8_t[kSfsBlockSize]);
    return buffers[which].get();
}

bool SeekTo(plat::File& file, uint64_t offset)
{
    return file.Seek(static_cast<int64_t>(offset), plat::SeekOrigin::Begin) == static_cast<int64_t>(offset);
}

bool ReadDirect(SfsMount& mount, uint64_t offset, uint32_t length, uint8_t* buffer)
{
    // seekFailed sticks once any attempt fails to seek, while lastReadFailed tells only about the
    // latest attempt. Together they choose the reason passed to the callback.
    bool seekFailed = false;
    bool lastReadFailed = false;
    int64_t got = 0;
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (attempt > 0)
            plat::Sleep(kRetryDelays[attempt - 1]);
        bool sought = false;
        {
            // Threads share the file's position, so the seek and its read must sit under one lock;
            // otherwise another reader could move the position in between.
            std::lock_guard guard(mount.fileLock);
            sought = SeekTo(*mount.file, offset);
            if (sought)
                got = mount.file->Read(buffer, length);
        }
        if (!sought) {
            SFS_SetError(SFS_ERR_IO);
            seekFailed = true;
            lastReadFailed = true;
            continue;
        }
        lastReadFailed = got < 0;
        if (got == static_cast<int64_t>(length))
            return true;
    }
    if (lastReadFailed) {
        SFS_SetError(SFS_ERR_IO);
        plat::DebugOutputA("SFS_ERR_IO\n");
        CallReadErrorCallback(offset, seekFailed ? 1 : 0);
        return false;
    }
    char text[96];
    std::snprintf(text, sizeof text, "SFS_ReadFile() FAILED -> size != nread: SZ: %d, NR: %d\n",
                  static_cast<int>(length), static_cast<int>(got));
    plat::DebugOutputA(text);
    CallReadErrorCallback(offset, seekFailed ? 1 : 2);
    return false;
}

bool ReadSectors(SfsMount& mount, uint64_t offset, uint32_t length, uint8_t* buffer)
{
    const uint32_t sector = mount.sectorSize;
    uint8_t bounce[kSfsSectorSize];
    // Reading starts at the sector boundary at or below offset. With 512-byte sectors, offset 700
    // and length 1000 start at 512 with inSector 188 and copy 324, 512 and 164 bytes. The sector
    // size must be above zero and no larger than bounce.
    uint64_t position = offset - offset % sector;
    size_t inSector = static_cast<size_t>(offset % sector);
    uint32_t copied = 0;
    while (copied < length) {
        int64_t got = -1;
        {
            // Taken anew for each sector, so other readers may get in between; that is why every
            // round seeks again.
            std::lock_guard guard(mount.fileLock);
            if (SeekTo(*mount.file, position))
                got = mount.file->Read(bounce, sector);
        }
        // A sector cut short by the end of the file must still hold the wanted bytes.
        if (got < 0 || static_cast<size_t>(got) <= inSector) {
            SFS_SetError(SFS_ERR_IO);
            return false;
        }
        const uint32_t n =
            static_cast<uint32_t>(std::min<uint64_t>(static_cast<uint64_t>(got) - inSector, length - copied));
        std::memcpy(buffer + copied, bounce + inSector, n);
        copied += n;
        position += sector;
        inSector = 0;
        // A short sector is the end of the file, so the bytes still wanted cannot follow.
        if (copied < length && static_cast<uint32_t>(got) < sector) {
            SFS_SetError(SFS_ERR_IO);
            return false;
        }
    }
    return true;
}

bool ReadAhead(SfsMount& mount, uint64_t offset, uint32_t length, uint8_t* buffer)
{
    SfsCache& cache = SfsLower().cache;
    // With pool 0 sized to nothing, this mode reads plain sectors.
    if (cache.BlockCount(0) == 0)
        return ReadSectors(mount, offset, length, buffer);
    uint8_t fillBuffer[kSfsReadAheadBlockSize];
    uint32_t copied = 0;
    // Same split as in ReadSectors, in units of 8192: offset 10000 and length 8000 take 6384 bytes
    // from the block at 8192 and 1616 from the one at 16384.
    uint64_t blockOffset = offset - offset % kSfsReadAheadBlockSize;
    size_t inBlock = static_cast<size_t>(offset % kSfsReadAheadBlockSize);
    while (copied < length) {
        const int64_t key = static_cast<int64_t>(blockOffset);
        SfsBlockView view;
        const uint8_t* bytes = nullptr;
        uint32_t valid = 0;
        if (cache.Find(0, &mount, key, view)) {
            bytes = view.data.get();
            valid = view.length;
        } else {
            if (blockOffset >= mount.fileSize) {
                cache.Drop(0, &mount, key);
                SFS_SetError(SFS_ERR_IO);
                return false;
            }
            // The last block of the file is filled only as far as the file goes: with a size of
            // 20000, the block at 16384 gets 3616 bytes.
            const uint32_t fill =
                static_cast<uint32_t>(std::min<uint64_t>(kSfsReadAheadBlockSize, mount.fileSize - blockOffset));
            if (!ReadSectors(mount, blockOffset, fill, fillBuffer)) {
                cache.Drop(0, &mount, key);
                return false;
            }
            cache.Enter(0, &mount, key, fillBuffer, fill);
            // Copied from the local buffer rather than the cache, so the read succeeds even if
            // Enter could not keep the block.
            bytes = fillBuffer;
            valid = fill;
        }
        if (valid <= inBlock) {
            SFS_SetError(SFS_ERR_IO);
            return false;
        }
        const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(valid - inBlock, length - copied));
        std::memcpy(buffer + copied, bytes + inBlock, n);
        copied += n;
        blockOffset += kSfsReadAheadBlockSize;
        inBlock = 0;
    }
    return true;
}

} // namespace

const wchar_t* SFS_GetErrorText(int32_t code)
{
    if (code <= -1 && code >= -19)
        return kErrorNames[-code - 1];
    return L"SFS_ERR_Unknown";
}

void SFS_SetError(int32_t code)
{
    RaiseComponentError(kComponentArchive, code, kSeverityError, SFS_GetErrorText(code), {}, -1);
}

plat::CriticalSection& SfsGlobalLock()
{
    // Never destroyed: calls after shutdown or during exit still find a valid lock.
    static plat::CriticalSection* const lock = new plat::CriticalSection;
    return *lock;
}

SfsLowerState& SfsLower()
{
    static SfsLowerState* const state = new SfsLowerState;
    return *state;
}

void SFS_SetReadErrorCallback(SfsReadErrorCallback callback, void* context)
{
    // The pair is set under one lock so that CallReadErrorCallback never joins a callback with
    // another one's context.
    std::lock_guard guard(SfsGlobalLock());
    SfsLower().callback = callback;
    SfsLower().callbackContext = context;
}

bool SFS_SetCacheSize(int pool, uint32_t bytes)
{
    std::lock_guard guard(SfsGlobalLock());
    if (!SfsLower().started)
        return false;
    return SfsLower().cache.SetSize(pool, bytes);
}

uint32_t SfsMount::BlockDataSize(uint64_t b) const
{
    // With a stream of 70000 bytes, blocks 0 and 1 hold 32768 each, block 2 holds 4464 and block 3
    // holds 0.
    const uint64_t start = b * kSfsBlockSize;
    if (start >= header.streamSize)
        return 0;
    return static_cast<uint32_t>(std::min<uint64_t>(kSfsBlockSize, header.streamSize - start));
}

bool SfsMount::OverlapsTables(uint64_t start) const
{
    const uint64_t end = start + kSfsBlockSize;
    // Ranges are half-open, so a block that ends exactly where a table begins does not overlap it,
    // and an empty table overlaps nothing.
    auto overlaps = [&](uint64_t from, uint64_t size) { return size && start < from + size && from < end; };
    const uint64_t entrySize = version == kSfsVersion300 ? kSfsEntrySize300 : kSfsEntrySize400;
    return overlaps(0, kSfsHeaderSize) || overlaps(header.directoryOffset, entrySize * header.entryCount) ||
           overlaps(header.blockIndexOffset, 4ull * blockIndex.size());
}

bool SfsCache::Init()
{
    // Clear takes lock_ itself and the mutex is not recursive, so this must come before the guard.
    Clear();
    std::lock_guard guard(lock_);
    // Pool 1 gets its one obligatory block first, then grows to the default of 262144 bytes, which
    // is 8 blocks. If only the growth fails, the result is false but the blocks made so far
    // remain.
    SfsCacheBlock first;
    first.data.reset(new (std::nothrow) uint8_t[kSfsBlockSize]);
    if (!first.data)
        return false;
    pools_[1].push_back(std::move(first));
    return SetSizeLocked(1, kSfsDefaultDecodedCache);
}

void SfsCache::Clear()
{
    std::lock_guard guard(lock_);
    for (int pool = 0; pool < 2; ++pool) {
        // The map holds iterators into the list, so it is emptied first. Bytes that a view still
        // shares outlive their block.
        tagged_[pool].clear();
        pools_[pool].clear();
    }
}

bool SfsCache::SetSize(int pool, uint32_t bytes)
{
    std::lock_guard guard(lock_);
    return SetSizeLocked(pool, bytes);
}

// The caller holds lock_.
bool SfsCache::SetSizeLocked(int pool, uint32_t bytes)
{
    if (pool != 0 && pool != 1)
        return false;
    std::list<SfsCacheBlock>& list = pools_[pool];
    const uint64_t blockSize = pool == 0 ? kSfsReadAheadBlockSize : kSfsBlockSize;
    uint64_t target = pool == 0 ? bytes : std::max<uint64_t>(bytes, kSfsBlockSize);
    // Both pools round down to whole units of 32768 bytes, so 50000 gives four blocks of 8192 in
    // pool 0 and one block in pool 1. Less than 32768 empties pool 0, while pool 1 was raised to
    // one block above.
    target -= target % kSfsBlockSize;
    // New blocks join the back, free. When memory runs out, those already added stay.
    while (list.size() * blockSize < target) {
        SfsCacheBlock block;
        block.data.reset(new (std::nothrow) uint8_t[blockSize]);
        if (!block.data)
            return false;
        list.push_back(std::move(block));
    }
    const size_t minimum = pool == 0 ? 0 : 1;
    // Shrinking takes the least recently used blocks from the back. Each is untagged first, or the
    // map would keep an iterator to a block that is gone.
    while (list.size() > minimum && list.size() * blockSize > target) {
        Untag(pool, std::prev(list.end()));
        list.pop_back();
    }
    return true;
}

size_t SfsCache::BlockCount(int pool) const
{
    std::lock_guard guard(lock_);
    return pools_[pool].size();
}

void SfsCache::Tag(int pool, Iterator block, const SfsMount* owner, int64_t key)
{
    // Removes the map entry of the block's former tag, which would otherwise lead lookups for the
    // old key to the new bytes.
    Untag(pool, block);
    tagged_[pool][Tagged{owner, key}] = block;
    block->owner = owner;
    block->key = key;
}

void SfsCache::Untag(int pool, Iterator block)
{
    // The entry is found through the block's own owner and key, so it must be erased before they
    // are reset. A free block has no entry.
    if (block->key != -1)
        tagged_[pool].erase(Tagged{block->owner, block->key});
    block->owner = nullptr;
    block->key = -1;
}

// Called under lock_. A hit comes back with its tag still on, any other choice comes back free;
// Enter and Drop untag it in either case.
SfsCacheBlock* SfsCache::GetBlock(int pool, const SfsMount* owner, int64_t key)
{
    std::list<SfsCacheBlock>& list = pools_[pool];
    if (list.empty())
        return nullptr;
    if (key != -1) {
        auto hit = tagged_[pool].find(Tagged{owner, key});
        if (hit != tagged_[pool].end()) {
            // splice relinks the node without copying it and keeps iterators valid, so the map
            // needs no update when a block moves.
            list.splice(list.begin(), list, hit->second);
            return &list.front();
        }
    }
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->key == -1) {
            list.splice(list.begin(), list, it);
            return &list.front();
        }
    }
    // No block is free, so the least recently used one loses its tag and is reused.
    Untag(pool, std::prev(list.end()));
    list.splice(list.begin(), list, std::prev(list.end()));
    return &list.front();
}

bool SfsCache::Find(int pool, const SfsMount* owner, int64_t key, SfsBlockView& view)
{
    std::lock_guard guard(lock_);
    if (key == -1)
        return false;
    auto hit = tagged_[pool].find(Tagged{owner, key});
    if (hit == tagged_[pool].end())
        return false;
    std::list<SfsCacheBlock>& list = pools_[pool];
    list.splice(list.begin(), list, hit->second);
    // Sharing the pointer raises its use count, which makes Enter give the block new bytes instead
    // of overwriting these.
    view.data = list.front().data;
    view.length = list.front().length;
    view.cache = this;
    return true;
}

bool SfsCache::CopyOut(int pool, const SfsMount* owner, int64_t key, uint32_t offset, uint32_t n, uint8_t* out)
{
    std::lock_guard guard(lock_);
    if (key == -1)
        return false;
    auto hit = tagged_[pool].find(Tagged{owner, key});
    if (hit == tagged_[pool].end())
        return false;
    std::list<SfsCacheBlock>& list = pools_[pool];
    list.splice(list.begin(), list, hit->second);
    // The range is not compared with the block's length; the caller must keep offset + n within
    // the block.
    std::memcpy(out, list.front().data.get() + offset, n);
    return true;
}

void SfsCache::LetGo(SfsBlockView& view)
{
    std::lock_guard guard(lock_);
    view.data.reset();
}

SfsBlockView::~SfsBlockView()
{
    // A view that never got a hit holds no data and takes no lock.
    if (data && cache)
        cache->LetGo(*this);
}

void SfsCache::Enter(int pool, const SfsMount* owner, int64_t key, const uint8_t* bytes, uint32_t length,
                     const uint64_t* generation)
{
    std::lock_guard guard(lock_);
    // An odd value means a write-back was under way when the read began, a changed one that
    // another has started since. Taken as 4 and now 5, or taken as 5 at all, the bytes may be
    // stale and are not entered.
    if (generation && (*generation % 2 != 0 || owner->writeGeneration.load() != *generation))
        return;
    if (!GetBlock(pool, owner, key))
        return;
    // GetBlock has just moved its choice to the front, so begin() is that block.
    const Iterator block = pools_[pool].begin();
    // Untagged before anything can fail, so an early return leaves a free block and not old bytes
    // under a valid tag.
    Untag(pool, block);
    // A reader may still be copying out of the old bytes: give the block new ones.
    if (block->data.use_count() > 1) {
        uint8_t* fresh = new (std::nothrow) uint8_t[pool == 0 ? kSfsReadAheadBlockSize : kSfsBlockSize];
        if (!fresh)
            return; // stays free with its bytes
        block->data.reset(fresh);
    }
    std::memcpy(block->data.get(), bytes, length);
    block->length = length;
    Tag(pool, block, owner, key);
}

void SfsCache::Drop(int pool, const SfsMount* owner, int64_t key)
{
    std::lock_guard guard(lock_);
    // If the key is not cached and no block is free, this gives up the least recently used block.
    if (GetBlock(pool, owner, key))
        Untag(pool, pools_[pool].begin());
}

void SfsCache::Release(const SfsMount* owner)
{
    // Tags compare mounts by address, so this has to run before the mount is freed; a later mount
    // at the same address could otherwise hit its blocks. The blocks stay allocated, only free.
    std::lock_guard guard(lock_);
    for (int pool = 0; pool < 2; ++pool) {
        for (auto it = pools_[pool].begin(); it != pools_[pool].end(); ++it) {
            if (it->owner == owner)
                Untag(pool, it);
        }
    }
}

bool SFS_ReadFile(SfsMount& mount, uint32_t mode, uint64_t offset, uint32_t length, uint8_t* buffer)
{
    switch (mode) {
    case kSfsModeSectorAligned:
        return ReadSectors(mount, offset, length, buffer);
    case kSfsModeReadAhead:
        return ReadAhead(mount, offset, length, buffer);
    case kSfsModeMapped:
        // The length is compared with what remains after offset, so no sum can overflow: with 100
        // mapped bytes, offset 90 and length 20 fail because 20 exceeds 10.
        if (!mount.mapping || offset > mount.mapping->Size() || length > mount.mapping->Size() - offset) {
            SFS_SetError(SFS_ERR_IO);
            return false;
        }
        std::memcpy(buffer, mount.mapping->Data() + offset, length);
        return true;
    default:
        return ReadDirect(mount, offset, length, buffer);
    }
}

namespace {

// Copies up to this size are made under the cache's lock.
constexpr uint32_t kSfsSmallCopy = 8192;

// Block b decoded into out (kSfsBlockSize bytes); false on failure.
bool DecodeBlock(SfsMount& mount, uint64_t b, uint8_t* out, uint32_t& length)
{
    if (b >= mount.BlockCount()) {
        SFS_SetError(SFS_ERR_IO);
        return false;
    }
    const uint64_t start = mount.blockIndex[b];
    const uint64_t span = mount.blockIndex[b + 1] - start; // the index never runs backwards
    const uint32_t needed = mount.BlockDataSize(b);
    // A block holds 32768 bytes; a longer span, or one without a method byte, is damage.
    if (span == 0 || span > kSfsBlockSize) {
        SFS_SetError(SFS_ERR_IO);
        return false;
    }
    // A span of exactly 32768 bytes is a stored block without a method byte, so it is read
    // straight into out.
    if (span == kSfsBlockSize) {
        length = kSfsBlockSize;
        return SFS_ReadFile(mount, mount.mode, start, kSfsBlockSize, out);
    }
    uint8_t* scratch = ThreadBuffer(0);
    if (!scratch) {
        SFS_SetError(SFS_ERR_SmallMem);
        return false;
    }
    if (!SFS_ReadFile(mount, mount.mode, start, static_cast<uint32_t>(span), scratch))
        return false;
    // The first byte of the span names the method: 1 is LZSS, any other value goes to the deflate
    // decoder. The remaining span - 1 bytes are the input.
    const int32_t produced = scratch[0] == 1 ? SfsLzssDecode(scratch + 1, span - 1, out, kSfsBlockSize)
                                             : SfsDeflateFrameDecode(scratch + 1, span - 1, out, kSfsBlockSize);
    if (produced < 0) {
        char text[128];
        std::snprintf(text, sizeof text, "SFS_Zip_Decode() FAILED: %d -> IN: %p, SZ: %d, OUT: %p\n",
                      static_cast<int>(produced), static_cast<void*>(scratch + 1), static_cast<int>(span - 1),
                      static_cast<void*>(out));
        plat::DebugOutputA(text);
        SFS_SetError(SFS_ERR_IO);
        return false;
    }
    // Fewer bytes than the stream puts in this block: the block is damaged.
    if (static_cast<uint32_t>(produced) < needed) {
        SFS_SetError(SFS_ERR_IO);
        return false;
    }
    length = static_cast<uint32_t>(produced);
    return true;
}

} // namespace

bool SFS_Zip_Decode(SfsMount& mount, uint64_t b, uint32_t offset, uint32_t n, uint8_t* out)
{
    SfsCache& cache = SfsLower().cache;
    const int64_t key = static_cast<int64_t>(b);
    // Small copies finish under the cache's lock. Larger ones hold a view and copy with no lock,
    // so other readers need not wait for them.
    if (n <= kSfsSmallCopy) {
        if (cache.CopyOut(1, &mount, key, offset, n, out))
            return true;
    } else {
        SfsBlockView view;
        if (cache.Find(1, &mount, key, view)) {
            std::memcpy(out, view.data.get() + offset, n);
            return true;
        }
    }
    uint8_t* decoded = ThreadBuffer(1);
    if (!decoded) {
        SFS_SetError(SFS_ERR_SmallMem);
        return false;
    }
    // Taken before the block is read. Taken later, it would miss a write-back that overlapped the
    // read, and Enter would keep stale bytes.
    const uint64_t generation = mount.writeGeneration.load();
    uint32_t length = 0;
    if (!DecodeBlock(mount, b, decoded, length)) {
        cache.Drop(1, &mount, key);
        return false;
    }
    cache.Enter(1, &mount, key, decoded, length, &generation);
    // Served from the thread's buffer, so the caller gets its bytes even when Enter declined them.
    // Here too, offset + n must stay within the block.
    std::memcpy(out, decoded + offset, n);
    return true;
}

// Works only for mounts in direct mode and puts a full 32768 bytes at the block's index offset. It
// checks neither the block's span nor OverlapsTables, and touches neither writeGeneration nor the
// cache, so these are left to the caller.
bool SfsWriteBackBlock(SfsMount& mount, const uint8_t* data, uint64_t b)
{
    bool written = false;
    if (mount.mode == kSfsModeDirect && b < mount.BlockCount()) {
        std::lock_guard guard(mount.fileLock);
        written = SeekTo(*mount.file, mount.blockIndex[b]) &&
                  mount.file->Write(data, kSfsBlockSize) == static_cast<int64_t>(kSfsBlockSize);
    }
    if (!written) {
        SFS_SetError(SFS_ERR_IO);
        return false;
    }
    return true;
}
