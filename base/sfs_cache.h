#pragma once
// The lower layer of the archive file system: the global lock, the mount record, raw reads
// of an archive file in its access mode (with retries and the read error callback), and
// the block caches through which every member byte is read and written back.
//
// Locks, each a leaf but for the global one: the global lock guards the mount list, the
// handle table and the started flag and is held only briefly; a mount's fileLock guards
// its container's file position (one seek and read or write); the cache has its own lock
// for its lists. Blocks are read and decoded with no lock held, retry pauses sleep with no
// lock held, and a mount in use by a read or listing is pinned (SfsMount::users), which an
// unmount waits for.
#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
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

    std::mutex fileLock;  // one seek with its read or write of the container
    std::mutex writeLock; // member writes of this archive, one at a time
    // Raised before and after each write-back (odd while one is under way): a read that
    // overlapped a write-back enters no block.
    std::atomic<uint64_t> writeGeneration{0};
    // Reads and listings in progress; raised under the global lock, lowered without it.
    std::atomic<int> users{0};

    uint64_t BlockCount() const { return blockIndex.empty() ? 0 : blockIndex.size() - 1; }
    // Bytes of the data stream that block b holds (32768 but for the last).
    uint32_t BlockDataSize(uint64_t b) const;
    // True when 32768 bytes written at file offset start would touch the header, the
    // directory or the block index.
    bool OverlapsTables(uint64_t start) const;
};

struct SfsCacheBlock {
    // Shared with readers copying out of it with no lock; refilled only when nobody does.
    std::shared_ptr<uint8_t[]> data;
    const SfsMount* owner = nullptr;
    int64_t key = -1;    // block number (pool 1) or file offset (pool 0); -1 free
    uint32_t length = 0; // valid bytes
};

constexpr uint32_t kSfsReadAheadBlockSize = 8192;
constexpr uint32_t kSfsDefaultDecodedCache = 262144;
// The platform tells no sector size; modes 1 and 2 read in units of this many bytes.
constexpr uint32_t kSfsSectorSize = 512;

class SfsCache;

// A cached block's bytes, kept alive while the reader copies them with no lock held. The
// bytes are let go under the cache's lock, so that whoever refills the block next sees the
// copy finished.
struct SfsBlockView {
    std::shared_ptr<uint8_t[]> data;
    uint32_t length = 0;
    SfsCache* cache = nullptr;

    SfsBlockView() = default;
    SfsBlockView(const SfsBlockView&) = delete;
    SfsBlockView& operator=(const SfsBlockView&) = delete;
    ~SfsBlockView();
};

// Both pools behind one short lock. Whoever misses a block decodes it into a buffer of its
// own and enters it afterwards; two threads that miss the same block both decode it and
// the later entry is kept.
class SfsCache {
public:
    bool Init();
    void Clear();
    bool SetSize(int pool, uint32_t bytes);
    // The block tagged (owner, key), moved to the front; false on a miss, which changes
    // nothing: the miss's replacement happens at Enter or Drop.
    bool Find(int pool, const SfsMount* owner, int64_t key, SfsBlockView& view);
    // A hit's n bytes from offset copied out under the lock (for small reads, where letting
    // go of a view would cost a second round through the lock).
    bool CopyOut(int pool, const SfsMount* owner, int64_t key, uint32_t offset, uint32_t n, uint8_t* out);
    // Fills the block GetBlock chooses with the bytes. With a generation given (taken before
    // the bytes were read), only when it is even and the owner's write generation still has
    // that value.
    void Enter(int pool, const SfsMount* owner, int64_t key, const uint8_t* bytes, uint32_t length,
               const uint64_t* generation = nullptr);
    // Lets go of a view's bytes under the lock.
    void LetGo(SfsBlockView& view);
    // A failed fill: the block GetBlock chooses is left free, as if filling it had failed.
    void Drop(int pool, const SfsMount* owner, int64_t key);
    void Release(const SfsMount* owner);
    size_t BlockCount(int pool) const;

private:
    // Least recently used choice (SFS_GetCacheBlock): the block tagged (owner, key), else
    // the first free one, else the last; moved to the front. Null when the pool is empty.
    SfsCacheBlock* GetBlock(int pool, const SfsMount* owner, int64_t key);
    bool SetSizeLocked(int pool, uint32_t bytes);
    using Iterator = std::list<SfsCacheBlock>::iterator;
    void Tag(int pool, Iterator block, const SfsMount* owner, int64_t key);
    void Untag(int pool, Iterator block);

    struct Tagged {
        const SfsMount* owner;
        int64_t key;
        bool operator==(const Tagged&) const = default;
    };
    struct TaggedHash {
        size_t operator()(const Tagged& t) const
        {
            return std::hash<const void*>()(t.owner) ^ std::hash<int64_t>()(t.key) * 0x9E3779B97F4A7C15ull;
        }
    };

    mutable std::mutex lock_;
    std::list<SfsCacheBlock> pools_[2];
    // The tagged blocks of each pool, so that a hit takes no walk of the list.
    std::unordered_map<Tagged, Iterator, TaggedHash> tagged_[2];
};

// The process-wide state of the lower layer; use only under SfsGlobalLock() (the cache
// guards itself).
struct SfsLowerState {
    bool started = false;
    SfsCache cache;
    SfsReadErrorCallback callback = nullptr;
    void* callbackContext = nullptr;
};

plat::CriticalSection& SfsGlobalLock();
SfsLowerState& SfsLower();

// Raw read of length bytes at a file offset in the given access mode. Takes no lock but the
// mount's fileLock and the cache's, each briefly; the mount must be pinned.
bool SFS_ReadFile(SfsMount& mount, uint32_t mode, uint64_t offset, uint32_t length, uint8_t* buffer);
// Copies n bytes from offset in block b of the mount, through pool 1 (a block decoded on a
// miss is entered there; a failed one leaves its cache block free). False on failure.
bool SFS_Zip_Decode(SfsMount& mount, uint64_t b, uint32_t offset, uint32_t n, uint8_t* out);
// Writes the 32768 bytes of a stored block back to its place in the file.
bool SfsWriteBackBlock(SfsMount& mount, const uint8_t* data, uint64_t b);
