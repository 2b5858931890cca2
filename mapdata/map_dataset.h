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
#include "mapdata/map_drawer.h"
#include "mapdata/name_file.h"
#include "mapdata/object_index.h"
#include "mapdata/object_shape.h"
#include "mapdata/retrieval_engine.h"

class AdasRecord;
class PoiDescription;
struct SignpostInfo;

class MapDataset;
// How objects, iterators and cursors reach their data set: it detaches the link when it goes.
using DatasetLink = ObjectLink<MapDataset>;
using DatasetLinkPtr = six::RefCntPtr<DatasetLink>;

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

    // IElementTypeRetrieval
    void GetElementTypes(ElementTypeNodeList& out, int32_t areaKey) override;
    void GetElementTypeName(std::wstring& out, int32_t typeId) override;
    void CollectTypesInArea(TypeCodes& out, int32_t areaKey) override;
    bool CollectTypesInRect(TypeCodes& types, const GeoRect& rect) override;
    bool CollectTypesInRectWithPostalCode(TypeCodes& types, const GeoRect& rect, const wchar_t* postalCode) override;

    // IAreaRetrieval
    void GetAreasOfType(std::vector<int32_t>& out, int32_t areaKey, int32_t type) override;
    void GetAreaName(std::wstring& out, int32_t areaKey) override;
    void GetAreaRect(GeoRect& out, int32_t areaKey) override;
    bool CollectRelatedObjects(int32_t areaKey, std::vector<int32_t>& out) override;
    int32_t GetAreaType(int32_t areaKey) override;
    uint16_t GetFederalStateNumber(int32_t areaKey) override;

    // IObjectRetrieval
    void QueryObjects(ObjectIteratorPtr& out, const GeoRect& rect, int32_t first, int32_t end) override;
    void QueryObjectCursor(ObjectCursorPtr& out, const GeoRect& rect, int32_t first, int32_t end) override;
    bool SearchAlongPolylines(const Polylines& polylines, int32_t radius, int32_t side, const TypeCodes& types,
                              std::vector<PolylineHit>& out) override;
    bool GetJunctionViews(int32_t key, std::vector<JunctionViewEntry>& out) override;
    void GetObject(MapObjectPtr& out, int32_t id) override;

    // Object operations without a lock of their own. Ids 0 and -1 name no object.
    void CreateObject(MapObjectPtr& out, int32_t id);
    // The first object (not of types 900-999 or 1100 and above, with a name link) whose centre
    // lies within 200 m, else the nearest within 4000 m; 0 when none.
    int32_t FindNearestObject(const GeoPoint& point);
    // False for no object or a map that is not a road map.
    bool GetObjectAttributeWord(int32_t id, uint32_t& out);
    void CreateLayerObject(ObjectShapePtr& out, int32_t id);
    // -1 when not a road map.
    int32_t GetObjectAreaKey(int32_t id);
    int32_t GetAreaKeyOfAttributes(int32_t id, const ObjectAttributes& attributes);
    // False (and empty) when not a road map or no postal code covers the object.
    bool GetObjectPostalCode(int32_t id, std::wstring& out);
    // The country number of the first "Cookie2Country.fsr" record whose key is not below the
    // id; 0 when there is none or the table is closed.
    uint16_t FindByKey(int32_t id);
    // 0 when the object lies in no area.
    uint16_t GetObjectFederalState(int32_t id);
    uint32_t GetLastCookie() { return tables_.GetAreaIndex().GetLastCookie(); }

    // Every open gets a number of its own, 0 while closed: what was handed out in one open
    // can tell that the data set has been closed since.
    uint32_t GetGeneration() const { return generation_.load(); }

    // Opens from the data set's base path (folder and name, an extension is cut). No lock:
    // the caller holds the write lock or owns the data set alone. On any failure the data set
    // is left closed.
    bool OpenFiles(const std::wstring& basePath, int32_t indexCacheBlocks, int32_t dataCacheBlocks,
                   const std::wstring* mapPath);
    // Closes without locking and without notifying.
    void CloseFiles();

    // Under the write lock; empty: unlinks.
    void SetDrawer(const MapDrawer::DrawerLinkPtr& drawer);
    MapDrawer::DrawerLinkPtr GetDrawer();
    // Empty only when it could not be made (out of memory): its objects then know no data set.
    const DatasetLinkPtr& GetLink() const { return link_; }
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
    // Warning 20 without the signpost table; true when the key has signposts.
    bool GetSignposts(int32_t key, std::vector<SignpostInfo>& out);
    // Warning 21 without the POI description table; empty when the key has none.
    void GetPoiDescription(six::RefCntPtr<PoiDescription>& out, int32_t key);
    // Empty without a record, or (error 43) for a record whose lengths do not fit it.
    void GetAdasRecord(six::RefCntPtr<AdasRecord>& out, int32_t key);

    // The parts, for the query operations built on them.
    ReadWriteLock& GetLock() { return lock_; }
    ObjectIndex& GetObjectIndex() { return index_; }
    NameFile& GetNameFile() { return *nameFile_; }
    MapDatasetTables& GetTables() { return tables_; }

    // The coordinate region of this data set's object index, 0 while closed.
    uint32_t GetStamp() const { return stamp_.load(); }
    // The coordinate region of the object index opened last by a data set that is not an
    // overmap (what the map component reads).
    static uint32_t GetDatasetStamp();
    // Puts back a value saved before an operation that must leave no trace in it.
    static void RestoreDatasetStamp(uint32_t stamp);

private:
    // The work of the slots without their lock.
    void CollectTypes(TypeCodes& out, int32_t areaKey);
    bool CollectTypesIn(TypeCodes& types, const GeoRect& rect, const wchar_t* postalCode);
    uint16_t FederalStateOf(int32_t areaKey);

    bool OpenWith(const std::wstring& basePath, int32_t indexCacheBlocks, int32_t dataCacheBlocks,
                  const std::wstring* mapPath, MapArchiveMount& mount);
    void ResetMapInformation();
    void Notify(ListenerSlot& slot);
    // Runs use(drawer) when a drawer is linked and still lives; the link is read under the lock,
    // the drawer called outside it.
    template <class Use> bool WithDrawer(Use use);

    ReadWriteLock lock_;
    MapArchiveMount mount_;
    MapFileCachePtr cache_;
    six::RefCntPtr<NameFile> nameFile_;
    std::atomic<MapTableFlags> flags_{0};
    MapInformation info_;
    MapDrawer::DrawerLinkPtr drawer_; // guarded by lock_
    DatasetLinkPtr link_;
    std::wstring path_;
    IntRect bounds_;
    bool roadMap_ = false;
    bool overmap_ = false;
    uint32_t mapNumber_ = 0;
    std::atomic<uint32_t> generation_{0};
    std::atomic<uint32_t> stamp_{0};
    ObjectIndex index_;
    MapDatasetTables tables_;
};

using MapDatasetPtr = six::RefCntPtr<MapDataset>;

template <class Use> bool MapDataset::WithDrawer(Use use)
{
    const MapDrawer::DrawerLinkPtr drawer = GetDrawer();
    return drawer && drawer->With(use);
}
