#pragma once
// The map data set of a level, opened from its base path by the level set.
#include "base/ref_cnt_ptr.h"
#include "mapdata/map_dataset.h"
#include "mapstyle/level_set.h"

class MapDatasetLevel : public ILevelDataset {
public:
    // overmap: the data set of an overmap keeps its name separators to itself.
    MapDatasetLevel(six::RefCntPtr<MapDataset> dataset, bool overmap);
    bool OpenFiles(const std::wstring& dataPath, int32_t ridCacheSize, int32_t datCacheSize,
                   const std::wstring& basePath) override;
    bool IsOpen() override { return dataset_->IsOpen(); }
    void Close() override { dataset_->Close(); }
    six::IntfPtr<IRetrievalEngine> GetRetrievalEngine() override { return six::IntfPtr<IRetrievalEngine>(dataset_); }
    int32_t GetCoordinateSystem() override;
    MapDataset* GetMapDataset() override { return dataset_.Get(); }

private:
    six::RefCntPtr<MapDataset> dataset_;
};

// Data sets over the cache; overmap as above.
LevelDatasetFactory MapDatasetLevels(bool overmap);
