#pragma once
// The map data plumbing of the navigation library: the data folder set, the map data block
// cache and the map drawer the onboard server is made over. Lists the maps the server knows,
// switches between them (bracketed by the core's map-change hooks), records the open map's
// version and forwards the archive file system's read errors.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/basic_comp.h"
#include "base/csfs_file.h"
#include "base/datasets.h"
#include "base/geo.h"
#include "base/listener_list.h"
#include "base/ref_cnt_ptr.h"
#include "base/services/map_functionality.h"
#include "base/services/speech_services.h"
#include "mapdata/map_drawer.h"
#include "mapdata/map_file_cache.h"
#include "navilib/onboard_server.h"
#include "poi/result_item.h"

struct MapFileEntry;

// One POI overmap package: an add-on POI collection kept as an archive in the "poi" folder
// and drawn as an extra map layer.
class PoiOvermapType {
public:
    static constexpr uint16_t kUnregistered = 0xFFFF;

    PoiOvermapType(std::wstring path, uint32_t contentId, int32_t type)
        : path_(std::move(path)), contentId_(contentId), type_(type)
    {}
    const std::wstring& GetPath() const { return path_; }
    // The archive path up to and including its last ".", then "cat"; empty without ".".
    std::wstring GetCategoryFile() const;
    uint32_t GetContentId() const { return contentId_; }
    int32_t GetType() const { return type_; }
    uint16_t GetMapDrawerId() const { return drawerId_; }
    void SetMapDrawerId(uint16_t id) { drawerId_ = id; }

private:
    uint16_t drawerId_ = kUnregistered;
    std::wstring path_;
    uint32_t contentId_;
    int32_t type_;
};
using PoiOvermapTypePtr = six::RefCntPtr<PoiOvermapType>;

// What the POI category catalogue does for overmap packages; the catalogue that the map
// functionality makes implements it beside IPoiCategoryTable.
class IOvermapCatalogue {
public:
    virtual ~IOvermapCatalogue() = default;
    virtual bool HasContentId(uint32_t contentId) = 0;
    // Reads the package's category file.
    virtual void AddOvermapType(const PoiOvermapTypePtr& type) = 0;
    virtual void RemoveOvermapType(const PoiOvermapTypePtr& type) = 0;
    virtual void GetOvermapTypes(std::vector<PoiOvermapTypePtr>& out) = 0;
};

// The first four bytes of the SHA-1 digest of the file's first bytes (512-byte blocks while no
// more than limit bytes were read), little-endian; never 0 or 0xFFFFFFFF.
uint32_t ComputeFileId(IFile& file, uint32_t limit);

// What the map functionality needs of the core that owns it.
class IMapFunctionalityHost {
public:
    virtual ~IMapFunctionalityHost() = default;
    // Empty while the core is closed.
    virtual six::RefCntPtr<Onboard::IOnboardServer> GetOnboardServer() = 0;
    virtual void OnBeforeMapChange() = 0;
    virtual void OnAfterMapChange() = 0;
};

class MapFunctionality : public IMapFunctionality, public BasicComp {
public:
    // The category catalogue is made on first use with this maker (empty: none).
    using CategoryMaker = std::function<six::RefCntPtr<IPoiCategoryTable>(const six::IntfPtr<IComponentContext>&)>;

    MapFunctionality(const six::IntfPtr<IComponentContext>& context, IMapFunctionalityHost* host, uint32_t budgetKB,
                     const std::wstring& naviLibIniPath, const std::wstring& spgpsIniPath,
                     CategoryMaker makeCategories = {});
    ~MapFunctionality() override;

    // The settings' view: filter 0 lists every map (kind 0).
    int32_t GetMapList(int32_t filter, std::vector<MapListEntry>& out) override;
    // Nothing to remove: maps leave the list when their folder goes.
    bool RemoveMapListEntry(const MapListEntry& entry) override;

    // -1 while closed; appends the path of every map the server knows whose path exists and
    // returns the size of the list.
    int32_t GetMapList(std::vector<std::wstring>& out);
    std::wstring GetCurrentMapFolder();
    // The whole map in degrees (west, south, east, north); all zeros while no map is open.
    void GetMapRect(GeoRect& out);
    std::wstring GetMapVersion();
    bool IsMapVersionNewerThan(const std::wstring& other);
    // 0 selected or already selected, 1 not selected.
    int32_t SelectMap(const std::wstring& path);
    // Null: whether any map is open.
    bool IsMapOpen(const wchar_t* path);
    void UnloadMap();
    six::RefCntPtr<IPoiCategoryTable> GetPoiCategories();

    // The packages in the folder (null: the base folder's "poi"); -1 without context.
    int32_t GetOvermapTypes(const wchar_t* folder, std::vector<PoiOvermapTypePtr>& out);
    bool RegisterOvermapType(const PoiOvermapTypePtr& type);
    int32_t RegisterOvermapTypes(const std::vector<PoiOvermapTypePtr>& types);
    bool UnregisterOvermapType(const PoiOvermapTypePtr& type);
    int32_t UnregisterOvermapTypes(const std::vector<PoiOvermapTypePtr>& types);
    // The map database's process-wide value: the coordinate region word of the object index
    // opened last by a map (not an overmap); 1 on maps with the US road classes.
    uint32_t GetMapDatabaseValue();
    // The catalogue's packages with a content id, in ascending order of it.
    int32_t GetRegisteredOvermapTypes(std::vector<PoiOvermapTypePtr>& out);
    // The catalogue's map entry (with the data set path) of a POI category element (13, 14)
    // or of a POI of an overmap (15, through the category element below it); empty for any
    // other element or without a catalogue.
    six::RefCntPtr<MapFileEntry> GetPoiCategory(const ResultItemPtr& item);

    // Used by the core.
    void Refresh();
    void ImportMap(const std::wstring& folder);
    void CloseMap();
    six::IntfPtr<MapDrawer::IMapDrawer> GetMapDrawer();
    const six::RefCntPtr<IDatasets>& GetDatasets() const { return datasets_; }
    // The core is going: no hook reaches it from here on.
    void DetachHost();

    // Events: nothing; the imported folder (const std::wstring*); the read-error code (int32_t).
    ListenerSlot& MapChangedList() { return mapChanged_; }
    ListenerSlot& MapImportedList() { return mapImported_; }
    ListenerSlot& ArchiveErrorList() { return archiveError_; }

    // Whether version a is newer than b, comparing the dot-separated numbers in order.
    static bool IsVersionNewer(const std::wstring& a, const std::wstring& b);

private:
    static void OnReadError(void* self, int32_t code);
    six::RefCntPtr<Onboard::IOnboardServer> Server();
    bool IsOpenLocked(const wchar_t* path);

    IMapFunctionalityHost* host_;
    CountedMutex hostLock_; // host_
    ListenerSlot mapChanged_;
    ListenerSlot mapImported_;
    ListenerSlot archiveError_;
    six::RefCntPtr<IDatasets> datasets_;
    MapFileCachePtr cache_;
    CountedMutex lock_; // the drawer, the version and the catalogue
    six::RefCntPtr<MapDrawer::IMapDrawer> drawer_;
    std::wstring version_;
    CategoryMaker makeCategories_;
    six::RefCntPtr<IPoiCategoryTable> categories_;
};
