#include "mapdata/map_file_cache.h"

#include <limits>
#include <mutex>
#include <new>
#include <vector>

#include "mapdata/archive_map_file.h"
#include "mapdata/mapped_map_file.h"

six::RefCntPtr<MapFileCache> MapFileCache::Create(uint32_t budgetKB)
{
    const uint64_t bytes = static_cast<uint64_t>(budgetKB) * 1024;
    const uint32_t budget = bytes > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                                         : static_cast<uint32_t>(bytes);
    return six::RefCntPtr<MapFileCache>(new (std::nothrow) MapFileCache(budget));
}

MapFileCache::MapFileCache(uint32_t budgetBytes) : blocks_(budgetBytes) {}

MapFileCache::~MapFileCache()
{
    ClearAll();
}

template <class Make> MapFilePtr MapFileCache::Open(const std::wstring& path, Make make)
{
    std::lock_guard guard(tableLock_);
    auto it = files_.find(path);
    if (it != files_.end())
        return it->second;
    MapFilePtr file(make());
    if (!file || !file->IsOpen())
        return {};
    files_.emplace(path, file);
    return file;
}

MapFilePtr MapFileCache::OpenMapped(const std::wstring& path, uint32_t, uint32_t, uint32_t shareIndex,
                                    uint32_t pageSize)
{
    return Open(path,
                [&]() -> MapFile* { return new (std::nothrow) MappedMapFile(&blocks_, path, shareIndex, pageSize); });
}

MapFilePtr MapFileCache::OpenArchived(const std::wstring& path, uint32_t creationIndex, uint32_t accessIndex,
                                      uint32_t shareIndex, uint32_t pageSize)
{
    return Open(path, [&]() -> MapFile* {
        return new (std::nothrow) ArchiveMapFile(&blocks_, path, accessIndex, shareIndex, creationIndex, pageSize);
    });
}

bool MapFileCache::CloseFile(const MapFilePtr& file)
{
    if (!file)
        return false;
    std::lock_guard guard(tableLock_);
    auto it = files_.find(file->GetName());
    if (it == files_.end())
        return false;
    const bool unheld = blocks_.RemoveByName(file->GetName());
    if (unheld)
        it->second->Close();
    MapFilePtr entry = std::move(it->second);
    files_.erase(it);
    return unheld;
}

void MapFileCache::ClearAll()
{
    std::lock_guard guard(tableLock_);
    blocks_.TrimAll();
    for (auto& [name, file] : files_) {
        MapFilePtr keep = file;
        keep->Close();
    }
    files_.clear();
}

size_t MapFileCache::GetOpenFileCount()
{
    std::lock_guard guard(tableLock_);
    return files_.size();
}
