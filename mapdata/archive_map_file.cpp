/*
 * Serves a file page by page to the block cache. GetBlock first widens the logical size to cover
 * the page, then asks the cache, for which LoadBlock fills a buffer that ReleaseBlock later frees.
 * The lock guards the handle, while size and page count are atomics that GetBlock raises without
 * it.
 */
#include "mapdata/archive_map_file.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "base/component_error.h"
#include "base/csfs_file.h"
#include "mapdata/archive_file.h"

namespace {

void RaiseTo(std::atomic<uint32_t>& value, uint32_t atLeast)
{
    // A failed exchange reloads current, so the loop ends once any thread has stored enough, and
    // the value is never lowered.
    uint32_t current = value.load();
    while (current < atLeast && !value.compare_exchange_weak(current, atLeast)) {
    }
}

constexpr uint32_t kRandomAccessFlags = 2;

} // namespace

ArchiveMapFile::ArchiveMapFile(BlockCache* cache, const std::wstring& path, uint32_t accessIndex, uint32_t shareIndex,
                               uint32_t creationIndex, uint32_t pageSize)
    : MapFile(cache, path, pageSize, pageSize)
{
    if (pageSize == 0 || !OpenArchiveFile(handle_, path, accessIndex, shareIndex, creationIndex, kRandomAccessFlags))
        return;
    fileSize_ = CSfsFile::GetSize(handle_);
    // With 4096-byte pages, 10000 bytes make 3 pages and an empty file still makes 1.
    const uint32_t size = std::max(fileSize_, pageSize);
    size_ = size;
    pageCount_ = size / pageSize + (size % pageSize != 0 ? 1 : 0);
}

ArchiveMapFile::~ArchiveMapFile()
{
    // Done here because in the base destructor a virtual ReleaseBlock call would no longer reach
    // this class.
    ForgetBlocks();
    CSfsFile::Close(handle_);
}

uint8_t* ArchiveMapFile::LoadBlock(uint32_t page, BlockLoadError& error)
{
    error = BlockLoadError::Failed;
    const uint64_t offset = static_cast<uint64_t>(page) * pageSize_;
    if (offset > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
        return nullptr;
    uint8_t* buffer = new (std::nothrow) uint8_t[pageSize_];
    if (!buffer) {
        error = BlockLoadError::NoMemory;
        return nullptr;
    }
    // For 10000 bytes and 4096-byte pages, page 2 reads 1808 bytes and page 3 reads none; the rest
    // is zeroed below.
    const uint32_t expected =
        offset < fileSize_ ? static_cast<uint32_t>(std::min<uint64_t>(pageSize_, fileSize_ - offset)) : 0;
    uint32_t got = 0;
    {
        std::lock_guard guard(lock_);
        // Checked under the lock, since Close may have run in the meantime.
        if (handle_ == kSfsInvalidHandle) {
            delete[] buffer;
            return nullptr;
        }
        if (expected > 0) {
            // One positioned read: pages come in random order, and a seek of its own costs
            // a plain file a second call of the host.
            const bool ok = SFS_ReadAt(handle_, static_cast<uint32_t>(offset), buffer, expected, &got);
            if (!ok || got < expected) {
                delete[] buffer;
                return nullptr;
            }
        }
    }
    std::memset(buffer + got, 0, pageSize_ - got);
    // The hook comes after the zero fill, so it sees a complete page.
    if (auto hook = GetHook())
        hook->OnLoad(buffer, this, page);
    error = BlockLoadError::None;
    return buffer;
}

void ArchiveMapFile::ReleaseBlock(uint8_t* data, uint32_t page)
{
    if (!data)
        return;
    if (auto hook = GetHook())
        hook->OnRelease(data, this, page);
    delete[] data;
}

void ArchiveMapFile::Close()
{
    std::lock_guard guard(lock_);
    CSfsFile::Close(handle_);
}

bool ArchiveMapFile::IsOpen() const
{
    std::lock_guard guard(lock_);
    return handle_ != kSfsInvalidHandle;
}

BlockPtr ArchiveMapFile::GetBlock(uint32_t page)
{
    const uint64_t end = (static_cast<uint64_t>(page) + 1) * pageSize_;
    // The page's end must fit 32 bits, which also keeps the offset product below from wrapping.
    if (end > std::numeric_limits<uint32_t>::max()) {
        RaiseComponentError(kComponentMapDatabase, kBlockCacheErrorLoad, kSeverityError,
                            L"Page " + std::to_wstring(page) + L" past the end of " + GetName());
        return {};
    }
    const uint32_t offset = page * pageSize_;
    uint32_t size = size_.load();
    // Size 10000 stays for page 2 at offset 8192, but page 3 at 12288 raises it to 16384.
    while (offset >= size && !size_.compare_exchange_weak(size, static_cast<uint32_t>(end))) {
    }
    RaiseTo(pageCount_, page + 1);
    return cache_ ? cache_->Get(this, page) : BlockPtr();
}
