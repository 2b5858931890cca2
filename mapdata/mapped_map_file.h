#pragma once
// A plain map file mapped read-only into memory. Its whole pages are one block (block 0)
// that costs the cache almost nothing; a last partial page is a zero-filled copy of its own
// (block 1). A file shorter than one page is a single zero-filled page (block 0).
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "mapdata/map_file.h"

namespace plat {
class FileMapping;
}

// Error the file raises when a mapping cannot be made (component kComponentMapDatabase).
constexpr int32_t kMapFileErrorMapping = 3;

class MappedMapFile : public MapFile {
public:
    // Charged to the cache for the mapped view.
    static constexpr uint32_t kViewCost = 12;

    // Not open when the file does not open (no report) or cannot be mapped (reported as a
    // component error with the mapping error text).
    MappedMapFile(BlockCache* cache, const std::wstring& path, uint32_t shareIndex, uint32_t pageSize);
    ~MappedMapFile() override;

    uint8_t* LoadBlock(uint32_t blockIndex, BlockLoadError& error) override;
    void ReleaseBlock(uint8_t* data, uint32_t blockIndex) override;
    // The view stays mapped until the last block handed out from it is released.
    void Close() override;
    bool IsOpen() const override;
    uint32_t GetPageCount() const override { return pageCount_; }
    // Kept within the file's pages: a mapped file never grows.
    void SetPageCount(uint32_t count) override { pageCount_ = count < filePages_ ? count : filePages_; }
    BlockPtr GetBlock(uint32_t page) override;
    uint32_t GetBlockCost(uint32_t blockIndex) const override;

    uint32_t GetFileSize() const override { return fileSize_; }

private:
    // The view is handed out as it is only while no hook needs to write into the block.
    bool HandsOutView(uint32_t blockIndex) const;

    mutable std::mutex lock_; // mapping, closed flag and view count
    std::unique_ptr<plat::FileMapping> mapping_;
    bool closed_ = true;
    uint32_t views_ = 0;
    uint32_t fileSize_ = 0;
    uint32_t wholePages_ = 0;
    uint32_t filePages_ = 0; // whole pages plus a partial one
    std::atomic<uint32_t> pageCount_{0};
};
