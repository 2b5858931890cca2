#pragma once
// The map drawer over the map's reader (the map drawing engine), with the overmaps laid
// over the map. Each overmap has a reader of its own over the map's file cache.
//
// The overmap list is used by the interface thread (adding, removing) and by the drawing
// thread and the navigation server's threads (drawing, queries). Changes are serialised by
// one lock and the list itself is guarded by another that is held only to copy or change
// it: a draw or a query walks a copy and keeps each reader alive while it uses it, so an
// overmap removed meanwhile goes away when the walk ends.
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "base/read_write_lock.h"
#include "base/ref_cnt_ptr.h"
#include "mapdata/address_tables.h"
#include "mapdata/map_drawer.h"
#include "mapdata/map_file_cache.h"
#include "mapdata/style_holder.h"
#include "platform/sync.h"

namespace MapDrawer {

// Error codes of the overmaps (component 10).
enum OvermapErrorCode : int32_t {
    kOvermapAdded = 0,
    kOvermapNoFreeIndex = 2,
    kOvermapAlreadyLoaded = 3,
    kOvermapNotFound = 4, // also: made for another map (other data set stamp)
};

// Makes the reader of a map over a file cache; empty when out of memory.
using MapDataReaderFactory = std::function<six::RefCntPtr<IMapDrawerCore>(const MapFileCachePtr& cache)>;

struct Overmap {
    six::RefCntPtr<IMapDrawerCore> reader;
    six::IntfPtr<IRetrievalEngine> dataset; // the reader's first level, held with the entry
    std::wstring path;
    uint8_t index = 0;
    // The address search's tables of the overmap's folder, with the flags of their open
    // (0 points of interest, 1 postal codes, 2 geographic streets, 3 full postal codes).
    std::shared_ptr<TableFileSet> addressTables;
    bool addressFlags[4] = {};
};
using OvermapPtr = std::shared_ptr<const Overmap>;

class OvermapSet {
public:
    OvermapSet();
    // Index, or -1 (component error 10 raised).
    int32_t Add(const MapDataReaderFactory& factory, const MapFileCachePtr& cache, const std::wstring& path,
                int32_t openMode, bool checkStamp, uint32_t stamp);
    bool RemoveByIndex(int32_t index);
    bool RemoveByPath(const std::wstring& path);
    void Clear();
    OvermapPtr Find(uint32_t index) const;
    // The loaded overmaps in the order they were added.
    std::vector<OvermapPtr> Snapshot() const;
    bool IsEmpty() const;

private:
    bool Remove(const std::function<bool(const Overmap&)>& match);

    plat::CriticalSection changeLock_; // serialises Add, Remove and Clear
    mutable plat::CriticalSection listLock_;
    std::deque<uint8_t> free_; // the next index taken is at the back
    std::list<OvermapPtr> list_;
};

// The retrieval engine of a reader (its level for scale 0), empty when closed.
six::IntfPtr<IRetrievalEngine> QueryDataSetObject(IMapDrawerCore& reader);

// Raises the calling thread's error again with "Overmap Id:<index> " before its text.
void ReportOvermapFailure(uint32_t index);

class MapDrawerImpl : public IMapDrawer {
public:
    MapDrawerImpl(six::RefCntPtr<IMapDrawerCore> inner, MapDataReaderFactory factory);
    ~MapDrawerImpl() override;

    const wchar_t* GetVersion() override { return L"6.3.1"; }
    const ComponentError* GetLastError() override;
    bool Open(const std::wstring& mapPath, int32_t openMode) override;
    bool IsOpen() override { return inner_->IsOpen(); }
    void Close() override;
    bool LoadLandmarks(const std::wstring& path) override { return inner_->LoadLandmarks(path); }
    bool HasLandmarks() override { return inner_->HasLandmarks(); }
    void UnloadLandmarks() override { inner_->UnloadLandmarks(); }
    bool Draw(const six::IntfPtr<MapLayer>& layer, float resolution, MapDrawListener* listener) override;
    void FindObject(MapObjectPtr& out, const GeoRect& rect, float resolution, int32_t typeLimit) override;
    six::IntfPtr<IRetrievalEngine>& GetRetrievalEngine(six::IntfPtr<IRetrievalEngine>& out, float resolution,
                                                       float* levelResolution) override;
    std::wstring GetStyleFile(float resolution, bool night) override { return inner_->GetStyleFile(resolution, night); }
    bool SetNightStyle(float resolution, bool night) override;
    bool LoadStyleConfiguration(const wchar_t* path) override { return inner_->LoadStyleConfiguration(path); }
    bool DrawPolyline(const std::vector<GeoPoint>& points, int32_t style) override
    {
        return inner_->DrawPolyline(points, style);
    }
    bool HighlightObjects(const uint32_t* ids, int32_t count, int32_t mode, int32_t style) override;

    int32_t AddOvermap(const std::wstring& path) override;
    bool RemoveOvermap(int32_t index) override;
    bool RemoveOvermapByPath(const std::wstring& path) override;
    void RemoveAllOvermaps() override;
    const wchar_t* GetReaderVersion() override { return inner_->GetVersion(); }
    bool HasOvermaps() override { return !overmaps_.IsEmpty(); }
    bool IsOvermapObjectId(uint32_t id) override { return IsOvermapId(id); }
    void WrapOvermapObject(MapObjectPtr& out, const MapObjectPtr& object, uint32_t overmap) override;
    void GetObject(MapObjectPtr& out, uint32_t id) override;
    void QueryOvermapObjects(ObjectIteratorPtr& out, const ObjectIteratorPtr& own, const GeoRect& rect, int32_t first,
                             int32_t end) override;
    void QueryOvermapCursor(ObjectCursorPtr& out, const ObjectCursorPtr& own, const GeoRect& rect, int32_t first,
                            int32_t end) override;
    void GetOvermapObject(MapObjectPtr& out, uint32_t id) override;
    void GetWrappedObject(MapObjectPtr& out, uint32_t id) override;
    bool CollectOvermapTypesInArea(TypeCodeSet& types, int32_t areaKey) override;
    bool CollectOvermapTypesInRect(TypeCodeSet& types, const GeoRect& rect) override;
    bool CollectOvermapTypesWithPostalCode(TypeCodeSet& types, const GeoRect& rect, const wchar_t* postalCode) override;

    // Lookups on the base map at a point (degrees), through its object nearest the point;
    // without a map or an object: -1, false (empty), 0, 0.
    int32_t GetAreaKeyAt(const GeoPoint& point);
    // At most 15 characters.
    bool GetPostalCodeAt(const GeoPoint& point, std::wstring& code);
    uint16_t GetCountryAt(const GeoPoint& point);
    int32_t GetFederalStateAt(const GeoPoint& point);
    void GetAreasOfType(std::vector<int32_t>& keys, int32_t areaKey, int32_t areaType);
    // The base map's name of an element type; empty without a map.
    void GetElementTypeName(std::wstring& out, int32_t typeCode);

    // The address tables of a loaded overmap and the flags of their open; false (tables
    // empty) when no overmap has that index. Tables still held when their overmap goes stay
    // usable: they read through the shared file cache.
    bool GetOvermapAddressTables(uint32_t index, std::shared_ptr<TableFileSet>& tables, bool (&flags)[4]);

    // For the overmap draw pass.
    std::vector<OvermapPtr> SnapshotOvermaps() const { return overmaps_.Snapshot(); }
    const DrawerLinkPtr& GetLink() const { return link_; }

private:
    six::IntfPtr<IRetrievalEngine> BaseEngine();
    void ClearStyleCache();
    // Adds the tagged codes of the overmap's objects in the rectangle (null: all of them) that
    // keep(area-bound, centre) accepts.
    template <class Keep>
    void CollectTagged(TypeCodeSet& types, const Overmap& overmap, const GeoRect* rect, Keep keep);

    six::RefCntPtr<IMapDrawerCore> inner_;
    MapDataReaderFactory factory_;
    OvermapSet overmaps_;
    six::IntfPtr<IRetrievalEngine> dataset_; // the first level's data set while open
    StyleHolderPtr styleHolder_;             // guarded by styleLock_
    plat::CriticalSection styleLock_;
    int32_t openMode_ = 0;
    DrawerLinkPtr link_;
};

// A drawer over the reader made by the factory for the cache; empty when out of memory.
six::RefCntPtr<IMapDrawer> CreateMapDrawer(const MapFileCachePtr& cache, MapDataReaderFactory factory);

} // namespace MapDrawer
