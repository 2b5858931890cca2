#include "base/sfs_cache.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "base/component_error.h"
#include "base/sfs_decode.h"
#include "platform/clock.h"
#include "platform/debug.h"

namespace {

const wchar_t* const kErrorNames[] = {
    L"SFS_ERR_SmallMem",      L"SFS_ERR_BadHandle",   L"SFS_ERR_FileNotFound",
    L"SFS_ERR_FileIsDir",     L"SFS_ERR_FileNotCreate", L"SFS_ERR_BadAccess",
    L"SFS_ERR_IO",            L"SFS_ERR_Read",        L"SFS_ERR_Write",
    L"SFS_ERR_BadBuffer",     L"SFS_ERR_Open",        L"SFS_ERR_Seek",
    L"SFS_ERR_Close",         L"SFS_ERR_BadHeader",   L"SFS_ERR_UnknownVersion",
    L"SFS_ERR_CorruptedHeader", L"SFS_ERR_BigSizePath", L"SFS_ERR_ExistOpenFiles",
    L"SFS_ERR_NotMounted",
};

// Waits before the 2nd to 5th attempt of a direct read (ms): a card that is waking up or
// being re-inserted gets almost four seconds.
constexpr uint32_t kRetryDelays[] = {250, 500, 1000, 2000};

void CallReadErrorCallback(uint64_t offset, int32_t reason)
{
    SfsLowerState& state = SfsLower();
    if (state.callback) {
        const uint32_t code = (static_cast<uint32_t>(offset) << 2) | static_cast<uint32_t>(reason);
        state.callback(state.callbackContext, static_cast<int32_t>(code));
    }
}

bool SeekTo(plat::File& file, uint64_t offset)
{
    return file.Seek(static_cast<int64_t>(offset), plat::SeekOrigin::Begin) ==
           static_cast<int64_t>(offset);
}

bool ReadDirect(SfsMount& mount, uint64_t offset, uint32_t length, uint8_t* buffer)
{
    bool seekFailed = false;
    bool lastReadFailed = false;
    int64_t got = 0;
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (attempt > 0)
            plat::Sleep(kRetryDelays[attempt - 1]);
        if (!SeekTo(*mount.file, offset)) {
            SFS_SetError(SFS_ERR_IO);
            seekFailed = true;
            lastReadFailed = true;
            continue;
        }
        got = mount.file->Read(buffer, length);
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
    uint8_t* bounce = SfsLower().cache.Bounce();
    uint64_t position = offset - offset % sector;
    size_t inSector = static_cast<size_t>(offset % sector);
    uint32_t copied = 0;
    while (copied < length) {
        const int64_t got = SeekTo(*mount.file, position) ? mount.file->Read(bounce, sector) : -1;
        // A sector cut short by the end of the file must still hold the wanted bytes.
        if (got < 0 || static_cast<size_t>(got) <= inSector) {
            SFS_SetError(SFS_ERR_IO);
            return false;
        }
        const uint32_t n = static_cast<uint32_t>(
            std::min<uint64_t>(static_cast<uint64_t>(got) - inSector, length - copied));
        std::memcpy(buffer + copied, bounce + inSector, n);
        copied += n;
        position += sector;
        inSector = 0;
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
    if (cache.BlockCount(0) == 0)
        return ReadSectors(mount, offset, length, buffer);
    uint32_t copied = 0;
    uint64_t blockOffset = offset - offset % kSfsReadAheadBlockSize;
    size_t inBlock = static_cast<size_t>(offset % kSfsReadAheadBlockSize);
    while (copied < length) {
        SfsCacheBlock* block = cache.GetBlock(0, &mount, static_cast<int64_t>(blockOffset));
        if (block->owner != &mount || block->key != static_cast<int64_t>(blockOffset)) {
            block->owner = nullptr;
            block->key = -1;
            if (blockOffset >= mount.fileSize) {
                SFS_SetError(SFS_ERR_IO);
                return false;
            }
            const uint32_t fill = static_cast<uint32_t>(
                std::min<uint64_t>(kSfsReadAheadBlockSize, mount.fileSize - blockOffset));
            if (!ReadSectors(mount, blockOffset, fill, block->data.get()))
                return false;
            block->owner = &mount;
            block->key = static_cast<int64_t>(blockOffset);
            block->length = fill;
        }
        if (block->length <= inBlock) {
            SFS_SetError(SFS_ERR_IO);
            return false;
        }
        const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(block->length - inBlock, length - copied));
        std::memcpy(buffer + copied, block->data.get() + inBlock, n);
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
    const uint64_t start = b * kSfsBlockSize;
    if (start >= header.streamSize)
        return 0;
    return static_cast<uint32_t>(std::min<uint64_t>(kSfsBlockSize, header.streamSize - start));
}

bool SfsMount::OverlapsTables(uint64_t start) const
{
    const uint64_t end = start + kSfsBlockSize;
    auto overlaps = [&](uint64_t from, uint64_t size) { return size && start < from + size && from < end; };
    const uint64_t entrySize = version == kSfsVersion300 ? kSfsEntrySize300 : kSfsEntrySize400;
    return overlaps(0, kSfsHeaderSize) ||
           overlaps(header.directoryOffset, entrySize * header.entryCount) ||
           overlaps(header.blockIndexOffset, 4ull * blockIndex.size());
}

bool SfsCache::Init()
{
    Clear();
    scratch_.reset(new (std::nothrow) uint8_t[kSfsBlockSize]);
    if (!scratch_)
        return false;
    SfsCacheBlock first;
    first.data.reset(new (std::nothrow) uint8_t[kSfsBlockSize]);
    if (!first.data) {
        scratch_.reset();
        return false;
    }
    pools_[1].push_back(std::move(first));
    return SetSize(1, kSfsDefaultDecodedCache);
}

bool SfsCache::GrowBounce(uint32_t sectorSize)
{
    if (bounce_.size() >= sectorSize)
        return true;
    try {
        bounce_.resize(sectorSize);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void SfsCache::Clear()
{
    pools_[0].clear();
    pools_[1].clear();
    scratch_.reset();
    bounce_.clear();
    bounce_.shrink_to_fit();
}

bool SfsCache::SetSize(int pool, uint32_t bytes)
{
    if (pool != 0 && pool != 1)
        return false;
    std::list<SfsCacheBlock>& list = pools_[pool];
    const uint64_t blockSize = pool == 0 ? kSfsReadAheadBlockSize : kSfsBlockSize;
    uint64_t target = pool == 0 ? bytes : std::max<uint64_t>(bytes, kSfsBlockSize);
    target -= target % kSfsBlockSize;
    while (list.size() * blockSize < target) {
        SfsCacheBlock block;
        block.data.reset(new (std::nothrow) uint8_t[blockSize]);
        if (!block.data)
            return false;
        list.push_back(std::move(block));
    }
    const size_t minimum = pool == 0 ? 0 : 1;
    while (list.size() > minimum && list.size() * blockSize > target)
        list.pop_back();
    return true;
}

SfsCacheBlock* SfsCache::GetBlock(int pool, const SfsMount* owner, int64_t key)
{
    std::list<SfsCacheBlock>& list = pools_[pool];
    if (list.empty())
        return nullptr;
    auto freeBlock = list.end();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->key == key && it->owner == owner && key != -1) {
            list.splice(list.begin(), list, it);
            return &list.front();
        }
        if (it->key == -1 && freeBlock == list.end())
            freeBlock = it;
    }
    if (freeBlock != list.end()) {
        list.splice(list.begin(), list, freeBlock);
        return &list.front();
    }
    list.splice(list.begin(), list, std::prev(list.end()));
    SfsCacheBlock& block = list.front();
    block.owner = nullptr;
    block.key = -1;
    return &block;
}

void SfsCache::Release(const SfsMount* owner)
{
    for (std::list<SfsCacheBlock>& list : pools_) {
        for (SfsCacheBlock& block : list) {
            if (block.owner == owner) {
                block.owner = nullptr;
                block.key = -1;
            }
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

SfsCacheBlock* SFS_Zip_Decode(SfsMount& mount, uint64_t b)
{
    SfsCache& cache = SfsLower().cache;
    SfsCacheBlock* block = cache.GetBlock(1, &mount, static_cast<int64_t>(b));
    if (!block)
        return nullptr;
    if (block->owner == &mount && block->key == static_cast<int64_t>(b))
        return block;
    block->owner = nullptr;
    block->key = -1;
    if (b >= mount.BlockCount()) {
        SFS_SetError(SFS_ERR_IO);
        return nullptr;
    }
    const uint64_t start = mount.blockIndex[b];
    const uint64_t span = mount.blockIndex[b + 1] - start; // the index never runs backwards
    const uint32_t needed = mount.BlockDataSize(b);
    // A block holds 32768 bytes; a longer span, or one without a method byte, is damage.
    if (span == 0 || span > kSfsBlockSize) {
        SFS_SetError(SFS_ERR_IO);
        return nullptr;
    }
    if (span < kSfsBlockSize) {
        uint8_t* scratch = cache.Scratch();
        if (!SFS_ReadFile(mount, mount.mode, start, static_cast<uint32_t>(span), scratch))
            return nullptr;
        const int32_t produced =
            scratch[0] == 1
                ? SfsLzssDecode(scratch + 1, span - 1, block->data.get(), kSfsBlockSize)
                : SfsDeflateFrameDecode(scratch + 1, span - 1, block->data.get(), kSfsBlockSize);
        if (produced < 0) {
            char text[128];
            std::snprintf(text, sizeof text, "SFS_Zip_Decode() FAILED: %d -> IN: %p, SZ: %d, OUT: %p\n",
                          static_cast<int>(produced), static_cast<void*>(scratch + 1),
                          static_cast<int>(span - 1), static_cast<void*>(block->data.get()));
            plat::DebugOutputA(text);
            SFS_SetError(SFS_ERR_IO);
            return nullptr;
        }
        // Fewer bytes than the stream puts in this block: the block is damaged.
        if (static_cast<uint32_t>(produced) < needed) {
            SFS_SetError(SFS_ERR_IO);
            return nullptr;
        }
        block->length = static_cast<uint32_t>(produced);
    } else {
        if (!SFS_ReadFile(mount, mount.mode, start, kSfsBlockSize, block->data.get()))
            return nullptr;
        block->length = kSfsBlockSize;
    }
    block->owner = &mount;
    block->key = static_cast<int64_t>(b);
    return block;
}

bool SfsWriteBackBlock(SfsMount& mount, SfsCacheBlock& block, uint64_t b)
{
    if (mount.mode != kSfsModeDirect || b >= mount.BlockCount() || !SeekTo(*mount.file, mount.blockIndex[b]) ||
        mount.file->Write(block.data.get(), kSfsBlockSize) != static_cast<int64_t>(kSfsBlockSize)) {
        SFS_SetError(SFS_ERR_IO);
        return false;
    }
    return true;
}
