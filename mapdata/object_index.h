#pragma once
// The object index of a map data set: "<name>.rid", a tree of bounding rectangles in blocks
// of B bytes whose leaves hold one 16-byte attribute record per object, and "<name>.dat",
// the objects' packed coordinates (mapdata/object_data.h). Both files are read through the
// archive file system and cached in fixed pools of blocks allocated once at open, each pool
// in most-recently-used order behind its own lock. Coordinates in the ".rid" file are 32-bit
// values in units of ten micro-degrees.
//
// ".rid" block 0 (little-endian): "RIDL", version 3, B, low 16 bits of the root block at 12,
// coordinate region at 16, index kind at 20, map number at 28, last leaf block at 32 (0 = not
// stored), high 16 bits of the root block at 512. Blocks 1 to the last leaf are leaves ("E"
// at byte 0), the blocks above are inner blocks; the root is the highest. A block holds its
// entry count (16-bit) at 4 and its entries from 8: inner entries x1, y1, x2, y2 and child
// block (20 bytes), leaf entries ObjectAttributes (16 bytes, at most 127 per leaf, every
// leaf but the last full). An object id is the leaf block << 7 plus the entry number.
//
// Every number of the files is checked before it is used: block size, entry counts, block
// numbers, the tree's links (a cycle is read once) and the objects' extents within their
// data blocks; damage raises a component error (11) and reads nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/geo.h"
#include "base/ref_cnt_ptr.h"
#include "base/sfs.h"
#include "mapdata/shape_record.h"
#include "platform/sync.h"

class ResultSet;
using ResultSetPtr = six::RefCntPtr<ResultSet>;

class ObjectIndex {
public:
    static constexpr uint32_t kLeafCapacity = 127;
    static constexpr uint32_t kLeafEntrySize = 16;
    static constexpr uint32_t kInnerEntrySize = 20;
    static constexpr uint32_t kEntriesOffset = 8;
    static constexpr uint32_t kHeaderBytes = 36;
    static constexpr uint32_t kVersion = 3;
    static constexpr uint8_t kLeafKind = 'E';
    // A full leaf must fit a block (and block 0 holds a field at 512).
    static constexpr uint32_t kMinBlockSize = kEntriesOffset + kLeafCapacity * kLeafEntrySize;

    // Component 11 codes.
    static constexpr int32_t kErrorIndexFile = 4; // text: the path
    static constexpr int32_t kErrorVersion = 5;
    static constexpr int32_t kErrorMagic = 6;
    static constexpr int32_t kErrorIndexBlock = 7; // header, block size or an index block unreadable or damaged
    static constexpr int32_t kErrorDataFile = 8;   // text: the path
    static constexpr int32_t kErrorDataBlock = 9;  // a block read gives nothing; damaged object data
    static constexpr int32_t kErrorEntry = 22;     // severity 1
    static constexpr int32_t kErrorUnknownId = 25;
    static constexpr int32_t kErrorInvalidSet = 26;
    static constexpr int32_t kErrorResultIndex = 27; // severity 1
    static constexpr int32_t kErrorNoMemory = 9000;

    struct CacheStats {
        uint64_t lookups = 0;
        uint64_t hits = 0;
    };

    ObjectIndex();
    ~ObjectIndex();
    ObjectIndex(const ObjectIndex&) = delete;
    ObjectIndex& operator=(const ObjectIndex&) = delete;

    // basePath without extension. The pools hold the given numbers of blocks (at least one,
    // at most the blocks the file has). False with a component error when the index cannot
    // be used; nothing stays open then.
    bool Open(const std::wstring& basePath, uint32_t indexCacheBlocks, uint32_t dataCacheBlocks);
    void Close();
    bool IsOpen() const { return open_; }

    // The leaves whose rectangles meet the rectangle (micro-degrees; touching counts).
    // Empty when the index is closed or its root cannot be read. The set reads through
    // this index and must not outlive it.
    ResultSetPtr Query(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    ResultSetPtr Query(const IntRect& rect) { return Query(rect.left, rect.bottom, rect.right, rect.top); }

    // A deep copy of the object (at most its first 500 points), or the empty record when the
    // id is unknown (error 25) or its data is damaged. True when found.
    bool FindObject(int32_t id, ShapeRecord& out);
    // False (nothing raised) when the index does not hold the id.
    bool GetAttributes(int32_t id, ObjectAttributes& out);

    // Union of the root's rectangles, micro-degrees (x1, y1, x2, y2 = left, bottom, right, top).
    IntRect GetExtent() const { return extent_; }
    uint32_t GetBlockSize() const { return blockSize_; }
    uint32_t GetRootBlock() const { return root_; }
    uint32_t GetLastLeafBlock() const { return lastLeaf_; }
    uint32_t GetCoordinateRegion() const { return region_; }
    uint32_t GetIndexKind() const { return kind_; }
    uint32_t GetMapNumber() const { return mapNumber_; }
    CacheStats GetIndexCacheStats();
    CacheStats GetDataCacheStats();

    // Copies index block n (B bytes) into out through the index pool. False with error 7
    // when it cannot be read or lies outside the file.
    bool ReadIndexBlock(uint32_t block, uint8_t* out);
    // Copies data block n (32,768 bytes) into out through the data pool; length: the bytes
    // the file holds there (the rest reads as 0). False with error 9.
    bool ReadDataBlock(uint32_t block, uint8_t* out, uint32_t& length);
    // The entry count of a block read by ReadIndexBlock when it fits the block (at most 127
    // for a leaf); otherwise error 7 and -1.
    int32_t CheckedEntryCount(const uint8_t* block, bool leaf) const;

private:
    friend class ResultSet;

    // Fixed buffers with (block number, length) pairs in most-recently-used order.
    class BlockPool {
    public:
        bool Allocate(uint32_t count, uint32_t blockSize);
        void Free();
        // Calls use(data, bytes the file holds) under the pool's lock; load reads the block
        // into a free buffer on a miss and gives the bytes read (0 = failure).
        template <class Load, class Use> bool Access(uint32_t block, Load load, Use use);
        CacheStats GetStats();

    private:
        struct Slot {
            uint32_t block;
            uint32_t length;
            uint8_t* data;
        };
        plat::CriticalSection lock_;
        std::unique_ptr<uint8_t[]> memory_;
        std::vector<Slot> slots_; // front = most recently used
        uint32_t blockSize_ = 0;
        CacheStats stats_;
    };

    // Reads size bytes at the position under the file lock; the bytes read.
    uint32_t ReadAt(SfsHandle handle, uint64_t position, uint8_t* out, uint32_t size);
    template <class Use> bool UseIndexBlock(uint32_t block, Use use);
    template <class Use> bool UseDataBlock(uint32_t block, Use use);
    bool ReadEntry(int32_t id, ObjectAttributes& out, bool raise);
    bool FindLastLeaf(uint8_t* buffer);
    bool ReadExtent(uint8_t* buffer);
    void RaiseError(int32_t code, int32_t severity, int32_t line, const std::wstring& text = {}) const;

    SfsHandle rid_ = kSfsInvalidHandle;
    SfsHandle dat_ = kSfsInvalidHandle;
    plat::CriticalSection fileLock_;
    BlockPool indexPool_;
    BlockPool dataPool_;
    uint32_t ridBlocks_ = 0; // blocks of B bytes in the ".rid" file (a last partial one counts)
    uint32_t datBlocks_ = 0;
    uint32_t root_ = 0;
    uint32_t lastLeaf_ = 0;
    bool open_ = false;
    IntRect extent_;
    uint32_t blockSize_ = 0;
    uint32_t region_ = 0;
    uint32_t kind_ = 0;
    uint32_t mapNumber_ = 0;
};
