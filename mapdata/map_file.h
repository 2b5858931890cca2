#pragma once
// A file of a map as the map file cache serves it: fixed-size pages grouped into blocks, the
// blocks held in the cache's block cache and shared by every reader of the file.
#include <cstdint>
#include <mutex>
#include <string>

#include "base/block_cache.h"
#include "base/ref_cnt_ptr.h"

class MapFile;

// Lets a reader transform a block right after it is loaded (a record decoder) and before it
// is given back.
class PageHook {
public:
    virtual ~PageHook() = default;
    virtual void OnLoad(uint8_t* buffer, MapFile* file, uint32_t blockIndex) = 0;
    virtual void OnRelease(uint8_t* buffer, MapFile* file, uint32_t blockIndex) = 0;
};

class NullPageHook : public PageHook {
public:
    void OnLoad(uint8_t*, MapFile*, uint32_t) override {}
    void OnRelease(uint8_t*, MapFile*, uint32_t) override {}
};

// Page counts include a last partial page: it reads zero-filled after the file's end, so
// readers that never set the count still reach the file's last bytes.
class MapFile : public BlockSource {
public:
    // cache: the block cache that holds the file's blocks; it must outlive the file.
    MapFile(BlockCache* cache, std::wstring name, uint32_t blockSize, uint32_t pageSize);
    ~MapFile() override = default;
    MapFile(const MapFile&) = delete;
    MapFile& operator=(const MapFile&) = delete;

    // Bytes of one block: a whole number of pages.
    virtual uint32_t GetBlockSize() const { return blockSize_; }
    uint32_t GetPageSize() const { return pageSize_; }
    const std::wstring& GetName() const override { return name_; }
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // Rounded up: a last partial page counts and reads zero-filled past the file's end.
    virtual uint32_t GetPageCount() const = 0;
    virtual void SetPageCount(uint32_t count) = 0;
    // The bytes the file really holds, whatever its page count says.
    virtual uint32_t GetFileSize() const = 0;
    // The block that holds the page, through the block cache. Empty (with a component error
    // raised) when it cannot be loaded.
    virtual BlockPtr GetBlock(uint32_t page) = 0;
    // Replaces the hook; blocks loaded before keep the data the old hook made.
    void SetHook(const six::RefCntPtr<PageHook>& hook);
    uint32_t GetBlockCost(uint32_t) const override { return blockSize_; }

protected:
    six::RefCntPtr<PageHook> GetHook() const;
    bool HasNullHook() const;
    // Derived destructors call this first, while their ReleaseBlock still works: blocks of
    // the file left in the cache would otherwise reach a file that no longer exists.
    void ForgetBlocks();

    BlockCache* cache_;
    uint32_t blockSize_;
    const uint32_t pageSize_;

private:
    const std::wstring name_;
    mutable std::mutex hookLock_;
    six::RefCntPtr<PageHook> hook_;
    bool nullHook_ = true;
};

using MapFilePtr = six::RefCntPtr<MapFile>;
