#pragma once
// Opens each file of a map once, by path compared without regard to letter case, as a
// memory-mapped plain file or through the archive file system, and serves it in pages from
// one budgeted block cache shared by all readers. Lock order: the table lock, then the
// block cache's lock.
#include <cstdint>
#include <map>
#include <string>

#include "base/block_cache.h"
#include "base/ref_cnt_ptr.h"
#include "mapdata/map_file.h"
#include "platform/sync.h"
#include "platform/text.h"

class MapFileCache {
public:
    // Budget in KB; empty when out of memory. Files and cursors made through the cache must
    // be released before its last reference.
    static six::RefCntPtr<MapFileCache> Create(uint32_t budgetKB);
    ~MapFileCache();
    MapFileCache(const MapFileCache&) = delete;
    MapFileCache& operator=(const MapFileCache&) = delete;

    // Only the share index and the page size of the direct path are used; the file is read.
    // The file already open under that name is returned as it is. Empty on failure.
    MapFilePtr OpenMapped(const std::wstring& path, uint32_t creationIndex, uint32_t accessIndex, uint32_t shareIndex,
                          uint32_t pageSize);
    MapFilePtr OpenArchived(const std::wstring& path, uint32_t creationIndex, uint32_t accessIndex, uint32_t shareIndex,
                            uint32_t pageSize);
    // Takes the file's blocks out of the cache and the file out of the table; the file is
    // closed only when none of its blocks was still held (true then).
    bool CloseFile(const MapFilePtr& file);
    // Trims every unheld block, closes every file and empties the table.
    void ClearAll();

    BlockCache& GetBlockCache() { return blocks_; }
    size_t GetOpenFileCount();

private:
    explicit MapFileCache(uint32_t budgetBytes);
    template <class Make> MapFilePtr Open(const std::wstring& path, Make make);

    struct NoCaseLess {
        bool operator()(const std::wstring& a, const std::wstring& b) const { return plat::CompareNoCase(a, b) < 0; }
    };
    std::map<std::wstring, MapFilePtr, NoCaseLess> files_;
    BlockCache blocks_;
    plat::CriticalSection tableLock_;
};

using MapFileCachePtr = six::RefCntPtr<MapFileCache>;
