#pragma once
// One opened map data set: its object index, name file, optional tables and information
// record behind one reader-writer lock. The retrieval engine of the navigation server.
//
// A map archive (".map", ".ovm") is mounted through a counted mount: data sets that share an
// archive, or a folder of archives, keep it mounted until the last of them closes.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "base/read_write_lock.h"
#include "base/ref_cnt_ptr.h"
#include "mapdata/map_archive_mount.h"
#include "mapdata/name_file.h"
#include "mapdata/object_index.h"
#include "mapdata/retrieval_engine.h"

class IMapDrawer;

class MapDataset : public IRetrievalEngine {
public:
    static constexpr wchar_t kVersion[] = L"6.3.8";
    static constexpr wchar_t kSecondMajorVersion[] = L"5";

    // Empty when out of memory.
    static six::RefCntPtr<MapDataset> Create(const MapFileCachePtr& cache);
    explicit MapDataset(const MapFileCachePtr& cache);
    ~MapDataset() override;

    // IVersionInfo
    const wchar_t* GetVersion() override { return kVersion; }
    const ComponentError* GetLastError() override;

    // IRetrievalEngine. Open: error 2 when a ".map"/".ovm" path cannot be mounted (an open
    // data set stays open), error 3 when the level profile has no first level.
    bool Open(const std::wstring& mapPath, int32_t profileNumber) override;
    bool IsOpen() override;
    void Close() override;
    void GetBoundingRect(GeoRect& out) override;
    void GetFileCache(MapFileCachePtr& out) override;
    void GetTableFlags(MapTableFlags& out) override { out = flags_.load(); }
    void GetMapInformation(MapInformation& out, const std::wstring* path) override;

    // IObjectRetrieval
    bool GetJunctionViews(int32_t key, std::vector<JunctionViewEntry>& out) override;

    // Opens from the data set's base path (folder and name, an extension is cut). No lock:
    // the caller holds the write lock or owns the data set alone. On any failure the data set
    // is left closed.
    bool OpenFiles(const std::wstring& basePath, int32_t indexCacheBlocks, int32_t dataCacheBlocks,
                   const std::wstring* mapPath);
    // Closes without locking and without notifying.
    void CloseFiles();

    void SetDrawer(IMapDrawer* drawer);
    IMapDrawer* GetDrawer() const { return drawer_; }
    // An overmap keeps its name separators to itself; a base map publishes them when it opens.
    void SetOvermap(bool overmap) { overmap_ = overmap; }
    bool IsRoadMap() const { return roadMap_; }
    uint32_t GetMapNumber() const { return mapNumber_; }
    const std::wstring& GetPath() const { return path_; }

    // Lookups of the optional tables. No lock of their own but FindHouseNumbers; each checks
    // its table's bit first (warnings 29, 31; entry points raise 18 themselves).
    bool FindHouseNumbers(int32_t objectId, HouseNumberQuery& query, uint32_t maxSpan);
    bool GetLaneConnectivity(int32_t elementId, std::vector<LaneConnectivityPtr>& out);
    bool GetTimeZone(int32_t key, TimeZoneInfoPtr& out);
    bool GetEntryPoints(int32_t objectId, std::vector<EntryPoint>& out);
    bool GetPostalCode(int32_t objectId, uint32_t attributeFlags, std::wstring& out);

    // The parts, for the query operations built on them.
    ReadWriteLock& GetLock() { return lock_; }
    ObjectIndex& GetObjectIndex() { return index_; }
    NameFile& GetNameFile() { return *nameFile_; }
    MapDatasetTables& GetTables() { return tables_; }

    // The coordinate region of the object index opened last by any data set.
    static uint32_t GetDatasetStamp();

private:
    bool OpenWith(const std::wstring& basePath, int32_t indexCacheBlocks, int32_t dataCacheBlocks,
                  const std::wstring* mapPath, MapArchiveMount& mount);
    void ResetMapInformation();
    void Notify(ListenerSlot& slot);

    ReadWriteLock lock_;
    MapArchiveMount mount_;
    MapFileCachePtr cache_;
    six::RefCntPtr<NameFile> nameFile_;
    std::atomic<MapTableFlags> flags_{0};
    MapInformation info_;
    IMapDrawer* drawer_ = nullptr;
    std::wstring path_;
    IntRect bounds_;
    bool roadMap_ = false;
    bool overmap_ = false;
    uint32_t mapNumber_ = 0;
    ObjectIndex index_;
    MapDatasetTables tables_;
};

using MapDatasetPtr = six::RefCntPtr<MapDataset>;
