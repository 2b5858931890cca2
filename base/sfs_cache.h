#pragma once
// The lower layer of the archive file system: the global lock, the mount record, raw reads
// of an archive file in its access mode (with retries and the read error callback), and
// the block caches through which every member byte is read and written back. Everything
// here runs under the global lock.
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "base/sfs.h"
#include "base/sfs_format.h"
#include "platform/file.h"
#include "platform/sync.h"

// One mounted archive.
struct SfsMount {
    std::wstring mountPath;   // upper-cased, ends in a backslash
    std::wstring archivePath; // upper-cased
    std::unique_ptr<plat::File> file;
    std::unique_ptr<plat::FileMapping> mapping; // mode 3
    uint64_t fileSize = 0;
    uint32_t version = 0;
    SfsHeader header;
    std::vector<SfsDirEntry> directory;
    std::vector<uint32_t> blockIndex; // block count + 1 file offsets, non-decreasing
    uint32_t access = 0;
    uint32_t mode = kSfsModeDirect;
    uint32_t sectorSize = 0; // modes 1 and 2

    uint64_t BlockCount() const { return blockIndex.empty() ? 0 : blockIndex.size() - 1; }
    // Bytes of the data stream that block b holds (32768 but for the last).
    uint32_t BlockDataSize(uint64_t b) const;
    // True when 32768 bytes written at file offset start would touch the header, the
    // directory or the block index.
    bool OverlapsTables(uint64_t start) const;
};

struct SfsCacheBlock {
    std::unique_ptr<uint8_t[]> data;
    const SfsMount* owner = nullptr;
    int64_t key = -1; // block number (pool 1) or file offset (pool 0); -1 free
    uint32_t length = 0; // valid bytes
};

constexpr uint32_t kSfsReadAheadBlockSize = 8192;
constexpr uint32_t kSfsDefaultDecodedCache = 262144;
// The platform tells no sector size; modes 1 and 2 read in units of this many bytes.
constexpr uint32_t kSfsSectorSize = 512;

class SfsCache {
public:
    bool Init();
    void Clear();
    bool SetSize(int pool, uint32_t bytes);
    // Least recently used choice (SFS_GetCacheBlock): the block tagged (owner, key), else
    // the first free one, else the last; moved to the front. Null when the pool is empty.
    SfsCacheBlock* GetBlock(int pool, const SfsMount* owner, int64_t key);
    void Release(const SfsMount* owner);
    size_t BlockCount(int pool) const { return pools_[pool].size(); }
    uint8_t* Scratch() { return scratch_.get(); }
    uint8_t* Bounce() { return bounce_.data(); }
    // Grows the aligned bounce buffer to at least one sector.
    bool GrowBounce(uint32_t sectorSize);

private:
    std::list<SfsCacheBlock> pools_[2];
    std::unique_ptr<uint8_t[]> scratch_;
    std::vector<uint8_t> bounce_;
};

// The process-wide state of the lower layer; use only under SfsGlobalLock().
struct SfsLowerState {
    bool started = false;
    SfsCache cache;
    SfsReadErrorCallback callback = nullptr;
    void* callbackContext = nullptr;
};

plat::CriticalSection& SfsGlobalLock();
SfsLowerState& SfsLower();

// Raw read of length bytes at a file offset in the given access mode.
bool SFS_ReadFile(SfsMount& mount, uint32_t mode, uint64_t offset, uint32_t length, uint8_t* buffer);
// Block b of the mount decoded into pool 1, or null (the block stays free).
SfsCacheBlock* SFS_Zip_Decode(SfsMount& mount, uint64_t b);
// Writes the 32768 bytes of a stored block back to its place in the file.
bool SfsWriteBackBlock(SfsMount& mount, SfsCacheBlock& block, uint64_t b);
