#pragma once
// The levels of one map: the base map and its overview levels, each with its data set and a
// day and a night style; picks the level for a resolution and applies style packs (archives
// with their own style files and an INI file that names them).
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/ref_cnt_ptr.h"
#include "base/sfs.h"
#include "mapdata/map_file_cache.h"

class IRetrievalEngine;
class MapDataset;

// The data set of a level.
class ILevelDataset {
public:
    virtual ~ILevelDataset() = default;
    // Closes what was open first.
    virtual bool OpenFiles(const std::wstring& dataPath, int32_t ridCacheSize, int32_t datCacheSize,
                           const std::wstring& basePath) = 0;
    virtual bool IsOpen() = 0;
    virtual void Close() = 0;
    // The data set as the navigation server's retrieval engine.
    virtual six::IntfPtr<IRetrievalEngine> GetRetrievalEngine() = 0;
    // The coordinate system of its map information: 0 "E", 1 "NA", 2 "EA", -1 others.
    virtual int32_t GetCoordinateSystem() = 0;
    // The map data set the drawing pass reads; none for data sets that only serve retrieval.
    virtual MapDataset* GetMapDataset() { return nullptr; }
};
using LevelDatasetFactory = std::function<six::RefCntPtr<ILevelDataset>(const MapFileCachePtr& cache)>;

// The style painter of a level.
class ILevelStyle {
public:
    virtual ~ILevelStyle() = default;
    virtual bool Load(const std::wstring& styleFile) = 0;
};
// A new, empty painter. Without a factory the levels have no painter and every style
// "loads": such a map serves retrieval only.
using LevelStyleFactory = std::function<six::RefCntPtr<ILevelStyle>()>;

struct MapLevel {
    float resolution = -1.0f; // the largest resolution the level serves
    bool night = false;       // the mode the style was loaded for
    six::RefCntPtr<ILevelDataset> dataset;
    six::RefCntPtr<ILevelStyle> style;
    std::wstring dayStyleFile;
    std::wstring nightStyleFile;
    std::wstring defaultDayStyleFile;
    std::wstring defaultNightStyleFile;
};
using MapLevelPtr = std::shared_ptr<MapLevel>;

class MapLevelSet {
public:
    MapLevelSet(MapFileCachePtr cache, LevelDatasetFactory datasets, LevelStyleFactory styles);
    ~MapLevelSet();
    MapLevelSet(const MapLevelSet&) = delete;
    MapLevelSet& operator=(const MapLevelSet&) = delete;

    bool AddLevel(const std::wstring& dataPath, const std::wstring& dayStyleFile, const std::wstring& nightStyleFile,
                  float resolution, int32_t ridCacheSize, int32_t datCacheSize, const std::wstring& basePath);
    // Closes the first level's data set and keeps only that level (reused by the next open).
    void Reset();
    // A style pack, or null for the map's own styles.
    bool ApplyStylePack(const wchar_t* path);
    // The first level whose resolution is not below the one asked, else the last.
    MapLevelPtr SelectLevel(float resolution) const;
    // The level's painter in the set's mode (reloaded when the level was in the other mode),
    // shared, so a frame keeps it while another thread switches styles; night receives the
    // mode it was loaded for. Null when closed or the reload fails.
    six::RefCntPtr<ILevelStyle> GetLevelStyle(float resolution, bool* night = nullptr);
    // The level's painter as it is, without a reload.
    six::RefCntPtr<ILevelStyle> PeekLevelStyle(float resolution) const;
    bool SetNight(float resolution, bool night);
    std::wstring GetStyleFile(float resolution, bool night) const;
    bool IsOpen() const;

    size_t GetLevelCount() const { return levels_.size(); }
    MapLevelPtr GetLevel(size_t index) const { return index < levels_.size() ? levels_[index] : nullptr; }
    const std::wstring& GetProfilePath() const { return profilePath_; }
    void SetProfilePath(const std::wstring& path) { profilePath_ = path; }
    const std::wstring& GetStylePackPath() const { return stylePackPath_; }
    const MapFileCachePtr& GetCache() const { return cache_; }

private:
    MapLevelPtr MakeLevel() const;
    bool OpenLevel(MapLevel& level, const std::wstring& dataPath, const std::wstring& dayStyleFile,
                   const std::wstring& nightStyleFile, float resolution, int32_t ridCacheSize, int32_t datCacheSize,
                   const std::wstring& basePath);
    bool LoadStyle(MapLevel& level, bool night);
    bool SetStyleFiles(MapLevel& level, const std::wstring* day, const std::wstring* night);

    // Styles change on any thread (night mode, style packs) while frames and searches read
    // them; recursive because the operations call each other.
    mutable std::recursive_mutex lock_;
    std::vector<MapLevelPtr> levels_;
    size_t current_ = 0;
    bool night_ = false;
    MapFileCachePtr cache_;
    LevelDatasetFactory datasets_;
    LevelStyleFactory styles_;
    std::wstring profilePath_;
    SfsArchiveSet archives_; // the style packs mounted so far
    std::wstring stylePackPath_;
};
