/*
 * Serves a read-only mapped file to the block cache as at most two blocks. The constructor maps
 * the file and derives the page layout; GetBlock turns a page into a block number and asks the
 * cache, and LoadBlock and ReleaseBlock supply and take back the memory. Block 0 is either the
 * mapping itself, counted in views_, or a heap copy. The lock guards the mapping, the closed flag
 * and that count, so Close can leave unmapping to the last released view.
 */
#include "mapdata/mapped_map_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

#include "base/component_error.h"
#include "platform/file.h"
#include "platform/text.h"

MappedMapFile::MappedMapFile(BlockCache* cache, const std::wstring& path, uint32_t shareIndex, uint32_t pageSize)
    : MapFile(cache, path, 0, pageSize)
{
    // An early return leaves closed_ true and the page counts 0, so IsOpen is false and GetBlock
    // refuses every page.
    if (pageSize == 0 || shareIndex > 3)
        return;
    uint64_t size = 0;
    {
        auto file = plat::File::Open(path, plat::Access::Read, plat::Disposition::OpenExisting);
        if (!file)
            return; // missing: no report
        const int64_t s = file->Size();
        size = s > 0 ? static_cast<uint64_t>(s) : 0;
    }
    // Cleared so that the code reported below is not left over from an earlier call.
    errno = 0;
    mapping_ = plat::FileMapping::Map(path);
    // Sizes and offsets are kept in 32 bits, so a larger file is treated like one that failed to
    // map.
    if (mapping_ && mapping_->Size() > std::numeric_limits<uint32_t>::max())
        mapping_.reset();
    if (!mapping_) {
        const long code = errno;
        char text[600];
        std::snprintf(text, sizeof text, "Error code %ld File name: %s, file size: %d bytes", code,
                      plat::WideToCodePage(path).c_str(), static_cast<int>(size));
        RaiseComponentError(kComponentMapDatabase, kMapFileErrorMapping, kSeverityError, plat::CodePageToWide(text));
        return;
    }
    closed_ = false;
    fileSize_ = static_cast<uint32_t>(mapping_->Size());
    // With pages of 8192 bytes, a file of 20000 has 2 whole pages and 3 in all: block 0 spans
    // 16384 bytes and block 1 holds the last 3616.
    wholePages_ = fileSize_ / pageSize;
    filePages_ = wholePages_ + (fileSize_ % pageSize != 0 ? 1 : 0);
    pageCount_ = filePages_;
    blockSize_ = wholePages_ > 0 ? wholePages_ * pageSize : pageSize;
}

MappedMapFile::~MappedMapFile()
{
    // Done here while this class's overrides and mapping still exist; virtual calls made from the
    // base destructor would no longer reach them.
    ForgetBlocks();
}

bool MappedMapFile::HandsOutView(uint32_t blockIndex) const
{
    return blockIndex == 0 && wholePages_ > 0 && HasNullHook();
}

uint8_t* MappedMapFile::LoadBlock(uint32_t blockIndex, BlockLoadError& error)
{
    error = BlockLoadError::Failed;
    const bool view = HandsOutView(blockIndex);
    uint8_t* buffer = nullptr;
    {
        std::lock_guard guard(lock_);
        if (closed_ || !mapping_)
            return nullptr;
        if (view) {
            ++views_;
            error = BlockLoadError::None;
            // Read-only memory: no hook writes into it (the hook is the null one).
            return const_cast<uint8_t*>(mapping_->Data());
        }
        uint32_t start = 0;
        if (blockIndex == 1 && wholePages_ > 0 && filePages_ > wholePages_)
            start = wholePages_ * pageSize_;
        else if (blockIndex != 0 || filePages_ == 0)
            return nullptr;
        const uint32_t length = blockIndex == 0 ? blockSize_ : pageSize_;
        buffer = new (std::nothrow) uint8_t[length];
        if (!buffer) {
            error = BlockLoadError::NoMemory;
            return nullptr;
        }
        // For the last 3616 bytes of that file, the remaining 4576 bytes of the page are zeroed.
        const uint32_t copied = std::min(length, fileSize_ - start);
        std::memcpy(buffer, mapping_->Data() + start, copied);
        std::memset(buffer + copied, 0, length - copied);
    }
    // Called after the lock is released, as the mutex is not recursive and the hook is given this
    // file.
    if (auto hook = GetHook())
        hook->OnLoad(buffer, this, blockIndex);
    error = BlockLoadError::None;
    return buffer;
}

void MappedMapFile::ReleaseBlock(uint8_t* data, uint32_t blockIndex)
{
    if (!data)
        return;
    if (auto hook = GetHook())
        hook->OnRelease(data, this, blockIndex);
    std::lock_guard guard(lock_);
    // The address tells a view from a copy: a view only lowers the count, while a copy came from
    // new[] and is deleted.
    if (mapping_ && views_ > 0 && data == mapping_->Data()) {
        if (--views_ == 0 && closed_)
            mapping_.reset();
        return;
    }
    delete[] data;
}

void MappedMapFile::Close()
{
    std::lock_guard guard(lock_);
    closed_ = true;
    if (views_ == 0)
        mapping_.reset();
}

bool MappedMapFile::IsOpen() const
{
    std::lock_guard guard(lock_);
    return !closed_ && mapping_ != nullptr;
}

BlockPtr MappedMapFile::GetBlock(uint32_t page)
{
    if (page >= filePages_) {
        RaiseComponentError(kComponentMapDatabase, kBlockCacheErrorLoad, kSeverityError,
                            L"Page " + std::to_wstring(page) + L" past the end of " + GetName());
        return {};
    }
    // In the example, pages 0 and 1 lie in block 0 and page 2 in block 1. Without whole pages, the
    // single page is block 0.
    const uint32_t block = wholePages_ > 0 && page >= wholePages_ ? 1 : 0;
    return cache_ ? cache_->Get(this, block) : BlockPtr();
}

uint32_t MappedMapFile::GetBlockCost(uint32_t blockIndex) const
{
    // A copy is charged at its full buffer size, because it takes up heap memory.
    if (HandsOutView(blockIndex))
        return kViewCost;
    return blockIndex == 0 ? blockSize_ : pageSize_;
}
