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
#include "base/datasets.h"
#include "base/listener_list.h"
#include "base/ref_cnt_ptr.h"
#include "base/services/map_functionality.h"
#include "base/services/speech_services.h"
#include "mapdata/map_drawer.h"
#include "mapdata/map_file_cache.h"
#include "navilib/onboard_server.h"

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
    std::wstring GetMapVersion();
    bool IsMapVersionNewerThan(const std::wstring& other);
    // 0 selected or already selected, 1 not selected.
    int32_t SelectMap(const std::wstring& path);
    // Null: whether any map is open.
    bool IsMapOpen(const wchar_t* path);
    void UnloadMap();
    six::RefCntPtr<IPoiCategoryTable> GetPoiCategories();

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
