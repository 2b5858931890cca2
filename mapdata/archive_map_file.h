#pragma once
// A map file read through the archive file system (a member of a mounted archive, or a plain
// file), one page per block, each page read on demand into a buffer of its own.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "base/sfs.h"
#include "mapdata/map_file.h"

class ArchiveMapFile : public MapFile {
public:
    // Not open when the archive layer has no users or the file does not open (no report).
    ArchiveMapFile(BlockCache* cache, const std::wstring& path, uint32_t accessIndex, uint32_t shareIndex,
                   uint32_t creationIndex, uint32_t pageSize);
    ~ArchiveMapFile() override;

    // Bytes past the file's end read as zeros; a page inside the file that reads short fails.
    uint8_t* LoadBlock(uint32_t page, BlockLoadError& error) override;
    void ReleaseBlock(uint8_t* data, uint32_t page) override;
    void Close() override;
    bool IsOpen() const override;
    uint32_t GetPageCount() const override { return pageCount_; }
    void SetPageCount(uint32_t count) override { pageCount_ = count; }
    // A page at or past the size grows the size and the page count to take it in.
    BlockPtr GetBlock(uint32_t page) override;

    // At least one page; grows with GetBlock.
    uint32_t GetSize() const { return size_; }
    uint32_t GetFileSize() const override { return fileSize_; }

private:
    mutable std::mutex lock_; // the handle and its position
    SfsHandle handle_ = kSfsInvalidHandle;
    uint32_t fileSize_ = 0;
    std::atomic<uint32_t> size_{0};
    std::atomic<uint32_t> pageCount_{0};
};
