/*
 * Adapts a map data set to the level interface, so that the level set can open, close and query it
 * without knowing its class.
 */
#include "mapstyle/map_dataset_level.h"

#include <new>

MapDatasetLevel::MapDatasetLevel(six::RefCntPtr<MapDataset> dataset, bool overmap) : dataset_(std::move(dataset))
{
    dataset_->SetOvermap(overmap);
}

bool MapDatasetLevel::OpenFiles(const std::wstring& dataPath, int32_t ridCacheSize, int32_t datCacheSize,
                                const std::wstring& basePath)
{
    // The data set may already be held by the navigation server's threads.
    WriteLockGuard guard(dataset_->GetLock());
    return dataset_->OpenFiles(dataPath, ridCacheSize, datCacheSize, &basePath);
}

int32_t MapDatasetLevel::GetCoordinateSystem()
{
    MapInformation info;
    dataset_->GetMapInformation(info, nullptr);
    return info.coordRegion;
}

LevelDatasetFactory MapDatasetLevels(bool overmap)
{
    // The flag is captured by value, so the factory may outlive this call; each call of it makes a
    // new data set.
    return [overmap](const MapFileCachePtr& cache) -> six::RefCntPtr<ILevelDataset> {
        six::RefCntPtr<MapDataset> dataset = MapDataset::Create(cache);
        if (!dataset)
            return {};
        // Running out of memory gives an empty pointer, as a failed Create does.
        return six::RefCntPtr<ILevelDataset>(new (std::nothrow) MapDatasetLevel(std::move(dataset), overmap));
    };
}
