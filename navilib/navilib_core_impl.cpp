/*
 * Builds and runs the core object that owns the onboard server and makes the navigation components
 * on request. Open creates the server; from then until Close the getters make components through
 * GetOrCreate, and InstallWires connects the listeners whose two ends exist. fieldLock_ guards the
 * component fields, while createLock_, taken before it, lets one thread at a time make a
 * component. A change of map passes through OnBeforeMapChange and OnAfterMapChange, and Close
 * disconnects the wires before it releases the components. The functions at the end keep one core
 * for the process behind a recursive lock and offer it through service slots.
 */
#include "navilib/navilib_core_impl.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "base/component_error.h"
#include "base/file_manifest.h"
#include "base/ini_file.h"
#include "base/system.h"
#include "mapdata/map_dataset.h"
#include "navilib/core_log_facility.h"
#include "navilib/core_poi_warner.h"
#include "navilib/core_view_drawers.h"
#include "navilib/gps_target_maker.h"
#include "navilib/map_control_impl.h"
#include "navilib/navilib_factories.h"
#include "navilib/routing_impl.h"
#include "navilib/tmc_manager_impl.h"
#include "navilib/tmc_parts.h"
#include "poi/address_search_models.h"
#include "poi/poi_category_table.h"
#include "speech/sound_player.h"
#include "speech/svox_voice.h"

namespace {

// A shared pointer that keeps the counted reference alive as long as it lives.
template <class I, class T> std::shared_ptr<I> Share(const six::RefCntPtr<T>& ref)
{
    if (!ref)
        return nullptr;
    six::RefCntPtr<T> keep = ref;
    // The deleter deletes nothing: it drops the counted reference. The explicit Reset matters
    // because a weak_ptr can keep the deleter itself around after the last shared_ptr is gone.
    // Each call makes its own control block, so use_count says nothing about the other holders of
    // the object.
    return std::shared_ptr<I>(static_cast<I*>(ref.Get()), [keep](I*) mutable { keep.Reset(); });
}

// The POI folder's catalogue with the overmap packages the map functionality registers: a
// package's categories are read as a map's, keyed by its content id.
class CorePoiCategoryTable : public POICategoryTable, public IOvermapCatalogue {
public:
    bool HasContentId(uint32_t contentId) override
    {
        std::lock_guard guard(overmapLock_);
        return Find(contentId) != overmaps_.end();
    }
    // Takes the first package of a content id and ignores later ones: with id 7 already held, a
    // second package of id 7 changes neither the list nor the table. Null types and a failed
    // allocation are ignored as well.
    void AddOvermapType(const PoiOvermapTypePtr& type) override
    {
        if (!type)
            return;
        MapFileEntryPtr entry(new (std::nothrow) MapFileEntry);
        if (!entry)
            return;
        entry->mapNumber = type->GetMapDrawerId();
        entry->filePath = type->GetPath();
        entry->mapKey = type->GetContentId();
        {
            // The search for a duplicate and the insertion share one lock, so two threads adding
            // the same content id cannot both pass the test.
            std::lock_guard guard(overmapLock_);
            if (Find(type->GetContentId()) != overmaps_.end())
                return;
            overmaps_.push_back({type, entry});
        }
        // Called after the lock is released, so overmapLock_ is not held while the base table does
        // its own work. The entry is the one kept in overmaps_, which RemoveOvermapType later
        // hands back to RemoveMap.
        AddMap(entry);
    }
    // Undoes AddOvermapType for the same object. A type that was ignored as a duplicate is not in
    // the list, so removing it leaves the package held under that content id in place.
    void RemoveOvermapType(const PoiOvermapTypePtr& type) override
    {
        if (!type)
            return;
        MapFileEntryPtr entry;
        {
            std::lock_guard guard(overmapLock_);
            // Compares object identity, not the content id that Find uses.
            auto it = std::find_if(overmaps_.begin(), overmaps_.end(),
                                   [&](const Overmap& held) { return held.type.Get() == type.Get(); });
            if (it == overmaps_.end())
                return;
            entry = it->entry;
            overmaps_.erase(it);
        }
        RemoveMap(entry);
    }
    // Appends to what the caller already has in out; the vector is not cleared first.
    void GetOvermapTypes(std::vector<PoiOvermapTypePtr>& out) override
    {
        std::lock_guard guard(overmapLock_);
        for (const Overmap& held : overmaps_)
            out.push_back(held.type);
    }

private:
    // Pairs a package with the map entry made for it, because RemoveMap needs the very entry that
    // was passed to AddMap.
    struct Overmap {
        PoiOvermapTypePtr type;
        MapFileEntryPtr entry;
    };
    // The caller must hold overmapLock_, and the iterator is good only while the lock stays held,
    // since another thread may change the vector afterwards.
    std::vector<Overmap>::iterator Find(uint32_t contentId)
    {
        return std::find_if(overmaps_.begin(), overmaps_.end(),
                            [&](const Overmap& held) { return held.type->GetContentId() == contentId; });
    }

    std::mutex overmapLock_;
    std::vector<Overmap> overmaps_;
};

// The values index wired_ and the arrays in InstallWires and DisconnectComponents. The ends table
// in InstallWires is written in this order, so a wire added or moved here must be added or moved
// there too, and kWireCount must match.
enum Wire {
    kLogFromGps,
    kLogFromGuidance,
    kLogFromDestination,
    kMapControlFromServer,
    kMapControlFromGuidance,
    kMapControlFromRoute,
    kPoiWarnerFromMapControl,
    kPoiWarnerFromServerPosition,
    kPoiWarnerFromServerRoute,
    kPoiWarnerFromServerAdvice,
    kTmcFromGuidance,
};

// The street index as the onboard server opens it. The server fails a map whose street index
// does not open, yet a map without address files (no "Cities" name index, or a map not of the
// road kind) is still a map: its index stays closed and every address search answers nothing.
class ServerStreetIndex final : public Onboard::IServerStreetIndex {
public:
    ServerStreetIndex(six::RefCntPtr<StreetIndexEngine> index, MapDataset* dataset)
        : index_(std::move(index)), dataset_(dataset)
    {}
    bool IsOpen() override { return index_->IsOpen(); }
    // True means that the server may go on with the map, not that addresses can be searched. For a
    // road map without the name index the engine's Open gives false, the data set is open, and the
    // result is true while IsOpen still answers false.
    bool Open(const std::wstring& mapPath) override
    {
        // A map of another kind would only raise the engine's "no street index" error.
        if (!dataset_->IsRoadMap())
            return dataset_->IsOpen();
        // On an open road map the engine fails only for a missing "Cities" name index.
        return index_->Open(mapPath) || dataset_->IsOpen();
    }
    void Close() override { index_->Close(); }

private:
    six::RefCntPtr<StreetIndexEngine> index_;
    MapDataset* dataset_; // kept alive by the index
};

} // namespace

// The setup's parts are moved into the fields first, because the street index default and Init
// both read or complete them there. The street index maker captures this, so the server parts must
// not be used to make an index after the core is gone.
NaviLibCoreImpl::NaviLibCoreImpl(NaviLibCoreSetup setup)
    : factories_(std::move(setup.factories)), serverParts_(std::move(setup.serverParts)), budgetKB_(setup.budgetKB),
      backgroundCheckBytes_(setup.backgroundCheckBytes)
{
    if (!serverParts_.createStreetIndex) {
        // The street index over the server's data set.
        serverParts_.createStreetIndex = [this](six::IntfPtr<IRetrievalEngine> engine) {
            // Only a map data set carries address files; another retrieval engine has none.
            auto* dataset = dynamic_cast<MapDataset*>(engine.Get());
            // A null engine or one of another kind leaves dataset null, and the maker then returns
            // an empty index instead of going on.
            six::RefCntPtr<StreetIndexEngine> index =
                dataset ? StreetIndexEngine::CreateStreetIndex(dataset) : six::RefCntPtr<StreetIndexEngine>();
            if (!index)
                return six::RefCntPtr<Onboard::IServerStreetIndex>();
            // Components may keep the index past the server that holds the data set.
            index->KeepDataset(engine);
            {
                // The engine itself is remembered next to the wrapper given to the server, because
                // GetStreetIndex hands out the engine. The maker takes fieldLock_ here, so code
                // that makes or opens the server must not hold it.
                MutexGuard guard(fieldLock_);
                streetIndex_ = index;
            }
            return six::RefCntPtr<Onboard::IServerStreetIndex>(new (std::nothrow) ServerStreetIndex(index, dataset));
        };
    }
    Init(setup.baseFolder, setup.naviLibIniName, setup.spgpsIniName);
}

// The order is fixed by what each step uses: the context comes first, the program folder is set
// before the ini paths are built from it, and the map functionality comes last because it takes
// the context and both paths.
void NaviLibCoreImpl::Init(const std::wstring& baseFolder, const std::wstring& naviLibIniName,
                           const std::wstring& spgpsIniName)
{
    six::RefCntPtr<ComponentContextImpl> context(new (std::nothrow) ComponentContextImpl(this));
    // A plain pointer beside the owning context_, kept for calls that the interface does not
    // offer. It is valid as long as context_ is held and is null when the allocation failed, which
    // is why its uses are tested.
    contextImpl_ = context.Get();
    context_ = six::IntfPtr<IComponentContext>(context);
    if (contextImpl_) {
        six::IntfPtr<ITunerDriver> tuner;
        contextImpl_->GetTunerDriver(true, tuner);
    }
    // Without TMC parts of the setup's own, the TMC subsystem's over the context's tuner driver.
    if (!serverParts_.createTmcEngine && !serverParts_.createEventJob && !serverParts_.createStreamJob &&
        !serverParts_.createTunerJob)
        Onboard::AddTmcParts(serverParts_, [context = context_] {
            // The driver is fetched when the parts ask for it, not when they are added. The lambda
            // holds the context by its own reference, so it does not depend on the core's field.
            six::IntfPtr<ITunerDriver> driver;
            if (context)
                context->GetTunerDriver(true, driver);
            return driver;
        });
    // The advisor's sentences are composed by the speech output's composer.
    InstallCoreSpeechComposer();
    app_ = std::make_shared<AppFunctionalityImpl>(context_);
    // An empty folder leaves the folder that the app functionality already has. The value is read
    // back below, so both cases continue with the same call.
    if (!baseFolder.empty())
        app_->SetProgramFolder(baseFolder);
    DebugTrace("Created AppFunctionality\n");
    const std::wstring base = app_->GetProgramFolder();
    // The names are appended without a separator, so the program folder has to end with one:
    // "D:\Navi\" gives "D:\Navi\NaviLib.ini", while "D:\Navi" would give "D:\NaviNaviLib.ini".
    naviLibIniPath_ = base + (naviLibIniName.empty() ? std::wstring(L"NaviLib.ini") : naviLibIniName);
    spgpsIniPath_ = base + (spgpsIniName.empty() ? std::wstring(L"spgps.ini") : spgpsIniName);
    MapFunctionality::CategoryMaker makeCategories = factories_.createPoiCategories;
    if (!makeCategories)
        makeCategories = [this](const CoreContext& context) {
            six::RefCntPtr<CorePoiCategoryTable> table(new (std::nothrow) CorePoiCategoryTable);
            if (!table)
                return six::RefCntPtr<IPoiCategoryTable>();
            table->SetContext(context);
            InstallPoiCategoryTable(table);
            // Remembered so that the destructor clears the installed table only when this core
            // installed one; a table from the setup's factory is not installed here and is left
            // alone.
            installedCategories_ = true;
            return six::RefCntPtr<IPoiCategoryTable>(table);
        };
    maps_ = std::make_shared<MapFunctionality>(context_, this, budgetKB_, naviLibIniPath_, spgpsIniPath_,
                                               std::move(makeCategories));
    DebugTrace("Created MapFunctionality\n");
    DebugTrace("Created NaviLibCoreImpl\n");
}

// Close runs first, while the context, the app and the maps it uses still exist. The context and
// the maps are then detached from the core, because others may hold references to them and outlive
// it.
NaviLibCoreImpl::~NaviLibCoreImpl()
{
    Close();
    if (contextImpl_)
        contextImpl_->DetachCore();
    maps_->DetachHost();
    DebugTrace("Destroyed NaviLibCoreImpl\n");
    {
        // Close returns at once on a core that is not open, so the fields are emptied here as
        // well; a voice can have been set without an open. streetIndex_ is dropped only here, as
        // ReleaseComponents leaves it.
        MutexGuard guard(fieldLock_);
        speechOutput_.Reset();
        engine_.Reset();
        server_.Reset();
        streetIndex_.Reset();
    }
    // contextImpl_ points into this object, so it must not be used from here on.
    context_.Reset();
    app_.reset();
    maps_.reset();
    if (installedCategories_)
        InstallPoiCategoryTable({});
    DisconnectAll();
}

// Open means that a server exists. It says nothing about the map, which may have failed to open or
// may still be held back for its check.
bool NaviLibCoreImpl::IsOpen()
{
    MutexGuard guard(fieldLock_);
    return static_cast<bool>(server_);
}

six::RefCntPtr<Onboard::IOnboardServer> NaviLibCoreImpl::GetOnboardServer()
{
    MutexGuard guard(fieldLock_);
    return server_;
}

six::IntfPtr<IRetrievalEngine> NaviLibCoreImpl::GetRetrievalEngine()
{
    MutexGuard guard(fieldLock_);
    return engine_;
}

six::RefCntPtr<StreetIndexEngine> NaviLibCoreImpl::GetStreetIndex()
{
    MutexGuard guard(fieldLock_);
    // streetIndex_ keeps its value after Close, so the server is tested to stop a closed core from
    // handing out the index of the former server.
    return server_ ? streetIndex_ : six::RefCntPtr<StreetIndexEngine>();
}

std::wstring NaviLibCoreImpl::GetBaseFolder()
{
    return app_->GetProgramFolder();
}

// Returns false when the core is already open or the server cannot be made. A map that does not
// open still gives true, so callers that need the map must look further than this result.
bool NaviLibCoreImpl::Open()
{
    if (IsOpen())
        return false;
    // The drawer and the data sets are read just below for the new server, so the refresh has to
    // come before it is created.
    maps_->Refresh();
    six::RefCntPtr<Onboard::IOnboardServer> server =
        Onboard::CreateIOnboardServer(maps_->GetMapDrawer(), maps_->GetDatasets(), serverParts_);
    if (!server)
        return false;
    {
        // The lock covers the assignment alone. Creating and opening the server stay outside it,
        // since the street index maker takes the same lock.
        MutexGuard guard(fieldLock_);
        server_ = server;
    }
    // The context is attached before the map is opened, so it is already on the position list when
    // the open runs. ReleaseComponents undoes this with DetachServer.
    if (contextImpl_)
        contextImpl_->AttachServer(server->positionList);
    // The core is open from here on, whether the map opens or not: the start flow lists and
    // selects maps on it.
    if (!HoldBackMapForCheck() && server->Open(nullptr)) {
        const six::RefCntPtr<IDatasets>& datasets = maps_->GetDatasets();
        maps_->ImportMap(datasets && datasets->GetDataPath() ? datasets->GetDataPath() : L"");
        TakeEngine(*server);
    }
    app_->Open();
    DebugTrace("Opened NaviLibCoreImpl\n");
    return true;
}

// Asks the server outside the lock and takes the lock just for the assignment. Used after the
// start's open and again after each change of map.
void NaviLibCoreImpl::TakeEngine(Onboard::IOnboardServer& server)
{
    six::IntfPtr<IRetrievalEngine> engine;
    server.GetRetrievalEngine(engine);
    MutexGuard guard(fieldLock_);
    engine_ = engine;
}

// Decides whether the map's files are checked in the background before the map is opened. True
// means the checks were set going and the caller must not open the map now; OpenHeldBackMap does
// so later.
bool NaviLibCoreImpl::HoldBackMapForCheck()
{
    const six::RefCntPtr<IDatasets>& datasets = maps_->GetDatasets();
    const std::wstring path = datasets && datasets->GetDataPath() ? datasets->GetDataPath() : L"";
    // Folders with the file of each whose line alone is checked (an archive), or all.
    std::vector<std::pair<std::wstring, std::wstring>> listed;
    if (plat::FolderExists(path)) {
        // The data set's folder and its subfolders ("maps"), those that hold lists.
        if (plat::FileExists(path + L"\\" + kManifestFileName))
            listed.emplace_back(path, L"");
        for (const plat::FindEntry& entry : plat::FindFiles(path + L"\\*"))
            if ((entry.attributes & plat::kAttrDirectory) != 0 &&
                plat::FileExists(path + L"\\" + entry.name + L"\\" + kManifestFileName))
                listed.emplace_back(path + L"\\" + entry.name, L"");
    } else if (const size_t cut = path.find_last_of(L"\\/"); cut != std::wstring::npos && plat::FileExists(path)) {
        listed.emplace_back(path.substr(0, cut), path.substr(cut + 1));
    }
    // The bytes of the lists are added up and compared as one sum. With a limit of 100, lists of
    // 60 and 50 bytes make 110 and hold the map back, although each alone would not; a sum of
    // exactly 100 does not.
    uint64_t bytes = 0;
    for (const auto& [folder, file] : listed)
        bytes += ManifestBytesToRead(folder, file);
    if (bytes <= backgroundCheckBytes_)
        return false;
    // The callbacks hold this state by their own shared pointer and do not touch the core, so a
    // check may finish after the core has been destroyed.
    const std::shared_ptr<HeldMap> held = held_;
    {
        std::lock_guard<std::mutex> guard(held->lock);
        held->heldBack = true;
        // The full count is set before the first check starts. Counting up inside the loop could
        // reach 0 after a quick first check and call the waiting functions while other folders
        // were still to come.
        held->checksRunning = static_cast<int32_t>(listed.size());
    }
    for (const auto& [folder, file] : listed) {
        const bool started = StartFolderCheck(
            folder,
            [held](ManifestCheck) {
                // The list is taken out under the lock and called after it is released. A waiting
                // function may call OpenHeldBackMap or WhenMapChecked, which lock the same
                // non-recursive mutex.
                std::vector<std::function<void()>> waiting;
                {
                    std::lock_guard<std::mutex> guard(held->lock);
                    // The last check to finish finds the zero. With three lists the count goes 3,
                    // 2, 1, 0, and the first two callbacks leave the waiting functions where they
                    // are.
                    if (--held->checksRunning == 0)
                        waiting.swap(held->whenChecked);
                }
                for (const std::function<void()>& done : waiting)
                    done();
            },
            file);
        // A check that cannot start is made by the open itself.
        if (!started) {
            std::lock_guard<std::mutex> guard(held->lock);
            --held->checksRunning;
        }
    }
    DebugTrace("Map held back while %llu bytes of its files are checked\n", static_cast<unsigned long long>(bytes));
    return true;
}

bool NaviLibCoreImpl::IsMapHeldBack()
{
    std::lock_guard<std::mutex> guard(held_->lock);
    return held_->heldBack;
}

// False means that no check is running and done will not be called, so the caller has to go on by
// itself. The test and the insertion share the lock with the last check's countdown, so a function
// that was accepted cannot miss it.
bool NaviLibCoreImpl::WhenMapChecked(std::function<void()> done)
{
    std::lock_guard<std::mutex> guard(held_->lock);
    if (held_->checksRunning == 0)
        return false;
    held_->whenChecked.push_back(std::move(done));
    return true;
}

// Opens the map that Open left closed. While checks are still running it returns false and keeps
// the map held back, so it can be called again later.
bool NaviLibCoreImpl::OpenHeldBackMap()
{
    {
        std::lock_guard<std::mutex> guard(held_->lock);
        if (!held_->heldBack || held_->checksRunning > 0)
            return false;
        // Cleared in the same lock as the test, so of two threads calling at once one opens the
        // map and the other gets false.
        held_->heldBack = false;
    }
    const six::RefCntPtr<Onboard::IOnboardServer> server = GetOnboardServer();
    if (!server || !server->Open(nullptr))
        return false;
    // Components made meanwhile take the map as after a switch of maps; the warner stays as
    // the start left it.
    {
        // OnAfterMapChange sets the warner to the remembered state, which is normally stored by
        // OnBeforeMapChange. That method does not run on this path, so the present state is stored
        // here; otherwise a value from an earlier change would be applied.
        const six::RefCntPtr<ICorePoiWarner> warner = GetPOIWarner(false);
        const bool active = warner && warner->IsActive();
        MutexGuard guard(fieldLock_);
        poiWarnerWasActive_ = active;
    }
    OnAfterMapChange();
    const six::RefCntPtr<IDatasets>& datasets = maps_->GetDatasets();
    maps_->ImportMap(datasets && datasets->GetDataPath() ? datasets->GetDataPath() : L"");
    return true;
}

// Closing a core that is not open counts as success. The order matters: the getters and
// DisconnectComponents do nothing without a server, so saving, disconnecting and switching off the
// warner come before ReleaseComponents takes the server away.
bool NaviLibCoreImpl::Close()
{
    if (!IsOpen())
        return true;
    {
        std::lock_guard<std::mutex> guard(held_->lock);
        // A check that ends after this finds nothing held back, so a late call of OpenHeldBackMap
        // returns false.
        held_->heldBack = false;
    }
    maps_->CloseMap();
    if (six::RefCntPtr<ICoreTmcManager> tmc = GetTMCManagerImpl(false))
        tmc->SaveState();
    app_->ReleaseCaches();
    DisconnectComponents();
    if (six::RefCntPtr<ICorePoiWarner> warner = GetPOIWarner(false))
        warner->SetActive(false);
    ReleaseComponents();
    return true;
}

// The common path of the component getters. It answers empty when the core is closed or make
// fails, and the existing component, or null, when create is false. created becomes true only in
// the call that made the object, so the follow-up work of a getter runs once for each object made.
template <class T, class Make>
six::RefCntPtr<T> NaviLibCoreImpl::GetOrCreate(six::RefCntPtr<T>& field, bool create, const char* trace, bool& created,
                                               Make make)
{
    created = false;
    {
        // The quick path for a component that exists or is not wanted; it does not wait for
        // createLock_, so such a call is not held up while another component is being made.
        MutexGuard guard(fieldLock_);
        if (!server_)
            return {};
        if (field || !create)
            return field;
    }
    // A second thread asking meanwhile waits here and then finds the component made.
    MutexGuard creating(createLock_);
    {
        MutexGuard guard(fieldLock_);
        if (!server_)
            return {};
        if (field)
            return field;
    }
    // Runs with createLock_ held but without fieldLock_, because a maker may call back into the
    // core: the one of the schematic drawer calls GetOnboardServer, which takes fieldLock_.
    six::RefCntPtr<T> made = make();
    if (!made)
        return {};
    {
        MutexGuard guard(fieldLock_);
        if (!server_)
            return {};
        // From here other threads can get the component, even before the getter that made it has
        // finished its follow-up work.
        field = made;
    }
    created = true;
    DebugTrace(trace);
    return made;
}

six::RefCntPtr<ICoreLogFacility> NaviLibCoreImpl::GetLogFacility(bool create)
{
    bool created = false;
    six::RefCntPtr<ICoreLogFacility> log = GetOrCreate(logFacility_, create, "Created LogFacility\n", created, [this] {
        if (factories_.createLogFacility)
            return factories_.createLogFacility(context_);
        return six::RefCntPtr<ICoreLogFacility>(new (std::nothrow) CoreLogFacility(context_));
    });
    if (created) {
        // The wires bring only what is sent after they are connected, so a new log is first given
        // the present position and guidance state. Both components are asked for without being
        // created.
        if (six::RefCntPtr<GPSManagerImpl> gps = GetGPSManager(false))
            log->OnPosition(gps->GetPosition());
        if (six::RefCntPtr<ICoreRouting> routing = GetRouting(false))
            log->OnGuidanceState(routing->IsGuidanceActive());
        InstallWires();
    }
    return log;
}

six::RefCntPtr<ICoreTmcManager> NaviLibCoreImpl::GetTMCManagerImpl(bool create)
{
    bool created = false;
    six::RefCntPtr<ICoreTmcManager> tmc = GetOrCreate(tmcManager_, create, "Created TMCManager\n", created, [this] {
        return factories_.createTmcManager ? factories_.createTmcManager(context_, naviLibIniPath_)
                                           : CreateTMCManagerImpl(context_, naviLibIniPath_);
    });
    if (created)
        InstallWires();
    return tmc;
}

six::RefCntPtr<AddressSearchImpl> NaviLibCoreImpl::GetAddressSearch(bool create)
{
    bool created = false;
    return GetOrCreate(addressSearch_, create, "Created AddressSearch\n", created, [this] {
        six::RefCntPtr<AddressSearchImpl> search(new (std::nothrow) AddressSearchImpl);
        if (search)
            search->SetContext(context_);
        return search;
    });
}

six::RefCntPtr<ICoreMapControl> NaviLibCoreImpl::GetMapControlImpl(bool create)
{
    bool created = false;
    six::RefCntPtr<ICoreMapControl> control = GetOrCreate(mapControl_, create, "Created MapControl\n", created, [this] {
        return factories_.createMapControl ? factories_.createMapControl(context_) : CreateMapControlImpl(context_);
    });
    if (created) {
        // A map control made while guidance already runs would otherwise hear of it only at the
        // next change.
        if (six::RefCntPtr<ICoreRouting> routing = GetRouting(false))
            control->OnGuidanceState(routing->IsGuidanceActive());
        InstallWires();
        std::wstring landmarks;
        // The name comes from the "Filename" key of the "Landmarks" section and is passed on even
        // when it is empty.
        IniGetString(landmarks, L"Landmarks", L"Filename", naviLibIniPath_, L"");
        control->SetLandmarkFile(landmarks);
    }
    return control;
}

six::RefCntPtr<GPSManagerImpl> NaviLibCoreImpl::GetGPSManager(bool create)
{
    bool created = false;
    six::RefCntPtr<GPSManagerImpl> gps = GetOrCreate(gpsManager_, create, "Created GPSManager\n", created, [this] {
        return six::RefCntPtr<GPSManagerImpl>(new (std::nothrow) GPSManagerImpl(context_));
    });
    if (created)
        InstallWires();
    return gps;
}

six::RefCntPtr<ICoreRouting> NaviLibCoreImpl::GetRouting(bool create)
{
    bool created = false;
    six::RefCntPtr<ICoreRouting> routing = GetOrCreate(routing_, create, "Created Routing\n", created, [this] {
        return factories_.createRouting ? factories_.createRouting(context_) : CreateRoutingImpl(context_);
    });
    if (created) {
        // Routing brings the GPS manager and the TMC manager with it. routing_ is already set at
        // this point, so if one of them is new, its own getter connects it to routing; the
        // InstallWires below covers the case where both existed before.
        GetGPSManager(true);
        GetTMCManagerImpl(true);
        InstallWires();
    }
    return routing;
}

six::RefCntPtr<ICorePoiWarner> NaviLibCoreImpl::GetPOIWarner(bool create)
{
    bool created = false;
    six::RefCntPtr<ICorePoiWarner> warner = GetOrCreate(poiWarner_, create, "Created POIWarner\n", created, [this] {
        if (factories_.createPoiWarner)
            return factories_.createPoiWarner(context_);
        return six::RefCntPtr<ICorePoiWarner>(new (std::nothrow) CorePoiWarner(context_));
    });
    if (created) {
        // Asking for the warner therefore also creates the map control, which the warner needs for
        // its drawing wire.
        warner->SetMapControl(GetMapControlImpl(true));
        InstallWires();
    }
    return warner;
}

six::RefCntPtr<ICoreSchematicViewDrawer> NaviLibCoreImpl::GetSchematicViewDrawer()
{
    bool created = false;
    return GetOrCreate(schematicDrawer_, true, "Created SchematicViewDrawer\n", created, [this] {
        if (factories_.createSchematicViewDrawer)
            return factories_.createSchematicViewDrawer(context_);
        return six::RefCntPtr<ICoreSchematicViewDrawer>(new (std::nothrow)
                                                            CoreSchematicViewDrawer(context_, GetOnboardServer()));
    });
}

six::RefCntPtr<ICoreJunctionViewDrawer> NaviLibCoreImpl::GetJunctionViewDrawer()
{
    bool created = false;
    return GetOrCreate(junctionDrawer_, true, "Created JunctionViewDrawer\n", created, [this] {
        if (factories_.createJunctionViewDrawer)
            return factories_.createJunctionViewDrawer(context_);
        // The drawer takes the folder part of the path: the current map's folder.
        std::weak_ptr<MapFunctionality> maps = maps_;
        // The folder is looked up at each call, so the drawer follows a change of map. The weak
        // pointer keeps the drawer from holding the map functionality alive; once that is gone the
        // path is empty.
        auto mapPath = [maps]() -> std::wstring {
            const std::shared_ptr<MapFunctionality> held = maps.lock();
            const std::wstring folder = held ? held->GetCurrentMapFolder() : std::wstring();
            // Without the added separator, the folder part of "D:\maps\eu" would be "D:\maps";
            // with it, "D:\maps\eu\" yields the map's own folder. An empty folder stays empty
            // instead of becoming a lone separator.
            return folder.empty() ? folder : folder + L"\\";
        };
        return six::RefCntPtr<ICoreJunctionViewDrawer>(
            new (std::nothrow) CoreJunctionViewDrawer(context_, GetOnboardServer(), std::move(mapPath)));
    });
}

// Can be called after the creation of a component in whatever order they are made: a wire is
// connected by the first call that finds both its ends. Every getter that adds an end has to call
// it, or the wire waits for the next call.
void NaviLibCoreImpl::InstallWires()
{
    six::RefCntPtr<Onboard::IOnboardServer> server;
    six::RefCntPtr<ICoreLogFacility> log;
    six::RefCntPtr<GPSManagerImpl> gps;
    six::RefCntPtr<ICoreTmcManager> tmc;
    six::RefCntPtr<ICoreMapControl> control;
    six::RefCntPtr<ICoreRouting> routing;
    six::RefCntPtr<ICorePoiWarner> warner;
    bool todo[kWireCount] = {};
    {
        MutexGuard guard(fieldLock_);
        server = server_;
        log = logFacility_;
        gps = gpsManager_;
        tmc = tmcManager_;
        control = mapControl_;
        routing = routing_;
        warner = poiWarner_;
        // One entry for each value of Wire, in its order. Entry 4, kMapControlFromGuidance, needs
        // the map control and routing; if routing is missing it stays false and is tried again at
        // the next call.
        const bool ends[kWireCount] = {
            log && gps,         log && routing,     log && routing,    control && server,
            control && routing, control && routing, warner && control, warner && server,
            warner && server,   warner && server,   tmc && routing,
        };
        // Each wire is claimed once, so two getters never install it twice.
        for (int i = 0; i < kWireCount; ++i) {
            // A wire that is claimed already gives false here although both ends exist. A true
            // entry means both ends are non-null in the local copies, so the connections below use
            // them without a test.
            todo[i] = ends[i] && !wired_[i];
            wired_[i] = wired_[i] || todo[i];
        }
    }
    // The connections are made with the local references after fieldLock_ is released, so the
    // components stay alive meanwhile and the lock is not held during foreign calls.
    if (todo[kLogFromGps])
        ConnectListener(gps->positionListeners, log.Get(), &ICoreLogFacility::OnPosition);
    if (todo[kLogFromGuidance])
        ConnectListener(routing->guidanceStateChanged, log.Get(), &ICoreLogFacility::OnGuidanceState);
    if (todo[kLogFromDestination])
        ConnectListener(routing->destinationReached, log.Get(), &ICoreLogFacility::OnDestinationReached);
    if (todo[kMapControlFromServer])
        ConnectListener(server->positionList, control.Get(), &ICoreMapControl::OnPosition);
    if (todo[kMapControlFromGuidance])
        ConnectListener(routing->guidanceStateChanged, control.Get(), &ICoreMapControl::OnGuidanceState);
    if (todo[kMapControlFromRoute])
        ConnectListener(routing->routeUpdated, control.Get(), &ICoreMapControl::OnRouteUpdated);
    if (todo[kPoiWarnerFromMapControl])
        ConnectListener(control->overlayList, warner.Get(), &ICorePoiWarner::OnDrawMap);
    if (todo[kPoiWarnerFromServerPosition])
        ConnectListener(server->positionList, warner.Get(), &ICorePoiWarner::OnPosition);
    if (todo[kPoiWarnerFromServerRoute])
        ConnectListener(server->routeCalculatedList, warner.Get(), &ICorePoiWarner::OnRoute);
    if (todo[kPoiWarnerFromServerAdvice])
        ConnectListener(server->adviceList, warner.Get(), &ICorePoiWarner::OnAdvice);
    if (todo[kTmcFromGuidance])
        ConnectListener(routing->guidanceStateChanged, tmc.Get(), &ICoreTmcManager::OnGuidanceState);
}

// The counterpart of InstallWires, with the same pairs of source and listener; a wire added there
// needs its line here. It has to run before ReleaseComponents, since the fields supply both ends.
void NaviLibCoreImpl::DisconnectComponents()
{
    six::RefCntPtr<Onboard::IOnboardServer> server;
    six::RefCntPtr<ICoreLogFacility> log;
    six::RefCntPtr<GPSManagerImpl> gps;
    six::RefCntPtr<ICoreTmcManager> tmc;
    six::RefCntPtr<ICoreMapControl> control;
    six::RefCntPtr<ICoreRouting> routing;
    six::RefCntPtr<ICorePoiWarner> warner;
    bool wired[kWireCount] = {};
    {
        MutexGuard guard(fieldLock_);
        if (!server_)
            return;
        server = server_;
        log = logFacility_;
        gps = gpsManager_;
        tmc = tmcManager_;
        control = mapControl_;
        routing = routing_;
        warner = poiWarner_;
        for (int i = 0; i < kWireCount; ++i) {
            // The marks are copied and cleared in one step, so a second call disconnects nothing
            // and a later open can connect new components again.
            wired[i] = wired_[i];
            wired_[i] = false;
        }
    }
    if (wired[kLogFromGps])
        DisconnectListener(gps->positionListeners, log.Get());
    if (wired[kLogFromGuidance])
        DisconnectListener(routing->guidanceStateChanged, log.Get());
    if (wired[kLogFromDestination])
        DisconnectListener(routing->destinationReached, log.Get());
    if (wired[kMapControlFromServer])
        DisconnectListener(server->positionList, control.Get());
    if (wired[kMapControlFromGuidance])
        DisconnectListener(routing->guidanceStateChanged, control.Get());
    if (wired[kMapControlFromRoute])
        DisconnectListener(routing->routeUpdated, control.Get());
    if (wired[kPoiWarnerFromMapControl])
        DisconnectListener(control->overlayList, warner.Get());
    if (wired[kPoiWarnerFromServerPosition])
        DisconnectListener(server->positionList, warner.Get());
    if (wired[kPoiWarnerFromServerRoute])
        DisconnectListener(server->routeCalculatedList, warner.Get());
    if (wired[kPoiWarnerFromServerAdvice])
        DisconnectListener(server->adviceList, warner.Get());
    if (wired[kTmcFromGuidance])
        DisconnectListener(routing->guidanceStateChanged, tmc.Get());
}

// Moves the components into local references under the locks and lets them go afterwards. Once the
// swaps are done IsOpen answers false and the getters give nothing, so code reached from a
// destructor cannot make a component anew.
void NaviLibCoreImpl::ReleaseComponents()
{
    six::RefCntPtr<AddressSearchImpl> search;
    six::RefCntPtr<ICoreTmcManager> tmc;
    six::RefCntPtr<ICorePoiWarner> warner;
    six::RefCntPtr<ICoreMapControl> control;
    six::RefCntPtr<GPSManagerImpl> gps;
    six::RefCntPtr<ICoreLogFacility> log;
    six::RefCntPtr<ICoreRouting> routing;
    six::RefCntPtr<ICoreSchematicViewDrawer> schematic;
    six::RefCntPtr<ICoreJunctionViewDrawer> junction;
    six::IntfPtr<IRetrievalEngine> engine;
    six::RefCntPtr<Onboard::IOnboardServer> server;
    six::RefCntPtr<IVoice> voice;
    {
        // Waiting for createLock_ lets a component that is just being made reach its field, so it
        // is swapped out with the rest. The locks are taken in the same order as in GetOrCreate,
        // which keeps the two from blocking each other.
        MutexGuard creating(createLock_);
        MutexGuard guard(fieldLock_);
        search.Swap(addressSearch_);
        tmc.Swap(tmcManager_);
        warner.Swap(poiWarner_);
        control.Swap(mapControl_);
        gps.Swap(gpsManager_);
        log.Swap(logFacility_);
        routing.Swap(routing_);
        schematic.Swap(schematicDrawer_);
        junction.Swap(junctionDrawer_);
        engine = std::move(engine_);
        server.Swap(server_);
        voice.Swap(speechOutput_);
    }
    // Released outside the locks, in this order: a component's destruction may reach the core.
    search.Reset();
    tmc.Reset();
    warner.Reset();
    control.Reset();
    gps.Reset();
    log.Reset();
    routing.Reset();
    schematic.Reset();
    junction.Reset();
    engine.Reset();
    // The position list belongs to the server, so the context must leave it while the reference is
    // still held.
    if (server && contextImpl_)
        contextImpl_->DetachServer(server->positionList);
    server.Reset();
    voice.Reset();
}

// Brings the existing components to rest before the data under them changes; nothing is created
// for it. OnAfterMapChange is the other half and takes back the suspension of the GPS manager and
// the TMC mark.
void NaviLibCoreImpl::OnBeforeMapChange()
{
    if (!IsOpen())
        return;
    six::RefCntPtr<ICoreRouting> routing = GetRouting(false);
    six::RefCntPtr<GPSManagerImpl> gps = GetGPSManager(false);
    six::RefCntPtr<AddressSearchImpl> search = GetAddressSearch(false);
    six::RefCntPtr<ICoreMapControl> control = GetMapControlImpl(false);
    six::RefCntPtr<ICorePoiWarner> warner = GetPOIWarner(false);
    six::RefCntPtr<ICoreTmcManager> tmc = GetTMCManagerImpl(false);
    // These two are read from their fields because their getters create a missing drawer.
    six::RefCntPtr<ICoreSchematicViewDrawer> schematic;
    six::RefCntPtr<ICoreJunctionViewDrawer> junction;
    {
        MutexGuard guard(fieldLock_);
        schematic = schematicDrawer_;
        junction = junctionDrawer_;
    }
    if (routing && routing->IsGuidanceActive())
        routing->StopGuidance();
    // Positions are stopped before the search, the route and the drawing are taken down.
    if (gps) {
        gps->Suspend(true);
        gps->ReleasePosition();
    }
    if (search)
        search->StopSearch(true);
    app_->ReleaseCaches();
    if (routing)
        routing->ForgetRoute();
    if (control) {
        control->ClearRoute();
        control->OnRouteUpdated();
        control->SuspendDrawing();
    }
    bool wasActive = false;
    if (warner) {
        // Read before the warner is switched off, as the state would be lost otherwise. It is kept
        // in poiWarnerWasActive_ until OnAfterMapChange; without a warner it is false.
        wasActive = warner->IsActive();
        warner->SetActive(false);
    }
    {
        MutexGuard guard(fieldLock_);
        poiWarnerWasActive_ = wasActive;
    }
    if (tmc)
        tmc->SetMapChanging(true);
    if (schematic)
        schematic->ReleaseData();
    if (junction)
        junction->ReleasePictures();
}

// Starts the components again on the new map. The engine is fetched first, so that a component
// asking the core for it during its own restart gets the one of the new map.
void NaviLibCoreImpl::OnAfterMapChange()
{
    // A map opened after the start (the start's own failed) brings the engine the core hands out.
    if (const six::RefCntPtr<Onboard::IOnboardServer> server = GetOnboardServer())
        TakeEngine(*server);
    six::RefCntPtr<GPSManagerImpl> gps = GetGPSManager(false);
    six::RefCntPtr<ICorePoiWarner> warner = GetPOIWarner(false);
    six::RefCntPtr<ICoreMapControl> control = GetMapControlImpl(false);
    six::RefCntPtr<ICoreTmcManager> tmc = GetTMCManagerImpl(false);
    six::RefCntPtr<ICoreJunctionViewDrawer> junction;
    bool wasActive = false;
    {
        MutexGuard guard(fieldLock_);
        junction = junctionDrawer_;
        wasActive = poiWarnerWasActive_;
    }
    if (gps)
        gps->Suspend(false);
    // Restores the state stored before the change, so a warner that was off stays off.
    if (warner)
        warner->SetActive(wasActive);
    if (control)
        control->ReloadAfterMapChange();
    if (tmc)
        tmc->SetMapChanging(false);
    if (junction)
        junction->Reload();
}

std::shared_ptr<ITargetStorage> NaviLibCoreImpl::CreateTargetStorage(const wchar_t* file, const wchar_t* archive)
{
    // Null names are passed on as empty strings. The leading :: is needed, because inside the
    // class the plain name finds this member and not the free function.
    if (!factories_.createTargetStorage)
        return ::CreateTargetStorage(context_, file ? file : L"", archive ? archive : L"");
    DebugTrace("Created TargetStorage\n");
    return factories_.createTargetStorage(context_, file ? file : L"", archive ? archive : L"");
}

std::shared_ptr<ExtendedTargetStorage> NaviLibCoreImpl::CreateExtendedTargetStorage(const wchar_t* file,
                                                                                    const wchar_t* archive)
{
    if (!factories_.createExtendedTargetStorage)
        return ::CreateExtendedTargetStorage(context_, file ? file : L"", archive ? archive : L"");
    DebugTrace("Created ExtendedTargetStorage\n");
    return factories_.createExtendedTargetStorage(context_, file ? file : L"", archive ? archive : L"");
}

std::shared_ptr<IRouteStorage> NaviLibCoreImpl::CreateRouteStorage(const wchar_t* folder)
{
    // A null folder gives no storage here, unlike the target storages, where a null name becomes
    // an empty string.
    if (!folder)
        return nullptr;
    if (!factories_.createRouteStorage)
        return ::CreateRouteStorage(context_, folder);
    DebugTrace("Created RouteStorage\n");
    return factories_.createRouteStorage(context_, folder);
}

std::shared_ptr<IRouteManager> NaviLibCoreImpl::CreateRouteManager()
{
    if (!factories_.createRouteManager)
        return ::CreateRouteManager(context_);
    DebugTrace("Created RouteManager\n");
    return factories_.createRouteManager(context_);
}

std::shared_ptr<ITarget> NaviLibCoreImpl::CreateTarget()
{
    DebugTrace("Created Target\n");
    if (!factories_.createTarget) {
        // The shared pointer keeps the counted target alive.
        TargetPtr target = ::CreateTarget(context_);
        // The plain pointer is read before target is moved into the deleter, which leaves target
        // empty.
        ITarget* raw = target.Get();
        if (!raw)
            return nullptr;
        return std::shared_ptr<ITarget>(raw, [keep = std::move(target)](ITarget*) mutable { keep.Reset(); });
    }
    return factories_.createTarget(context_);
}

void NaviLibCoreImpl::GetSpeechOutput(six::RefCntPtr<IVoice>& out)
{
    MutexGuard guard(fieldLock_);
    out = speechOutput_;
}

// Type 1 selects SvoxVoice and 0 SoundPlayer, unless the setup has its own factory; other values
// are ignored. Asking for the type in use keeps the present voice.
void NaviLibCoreImpl::SetSpeechOutputType(int32_t type)
{
    if (type != 0 && type != 1)
        return;
    {
        MutexGuard guard(fieldLock_);
        if (type == speechOutputType_)
            return;
    }
    six::RefCntPtr<IVoice> voice;
    if (factories_.createVoice)
        voice = factories_.createVoice(type);
    else if (type == 1)
        voice = six::RefCntPtr<IVoice>(new (std::nothrow) SvoxVoice);
    else
        voice = six::RefCntPtr<IVoice>(new (std::nothrow) SoundPlayer);
    // Declared outside the block so that the old voice is released after fieldLock_, when this
    // reference goes at the end of the method.
    six::RefCntPtr<IVoice> previous;
    {
        MutexGuard guard(fieldLock_);
        previous.Swap(speechOutput_);
        speechOutput_ = voice;
        speechOutputType_ = type;
    }
}

// Severity 0 and a null error are neither traced nor reported. Others are traced, but only
// severity 2 gives true: an error of severity 1 leaves its text in the trace and returns false.
bool NaviLibCoreImpl::ReportComponentError(const ComponentError* error)
{
    if (!error || error->GetSeverity() == 0)
        return false;
    DebugTrace(L"***************\nBasicComp Error: %d %ls\n%ls(%d)\n***************\n", error->GetCode(),
               error->GetText().c_str(), error->GetFile().c_str(), error->GetLine());
    return error->GetSeverity() == 2;
}

std::shared_ptr<IAppFunctionality> NaviLibCoreImpl::GetAppFunctionality()
{
    return app_;
}

std::shared_ptr<ITmcManager> NaviLibCoreImpl::GetTMCManager(bool create)
{
    return Share<ITmcManager>(GetTMCManagerImpl(create));
}

std::shared_ptr<IMapControl> NaviLibCoreImpl::GetMapControl(bool create)
{
    return Share<IMapControl>(GetMapControlImpl(create));
}

// Gives null when the control is missing and also when the setup's factory made one of another
// class, so null does not prove that there is no map control.
std::shared_ptr<MapControlImpl> NaviLibCoreImpl::GetWholeMapControl(bool create)
{
    six::RefCntPtr<ICoreMapControl> control = GetMapControlImpl(create);
    auto* whole = dynamic_cast<MapControlImpl*>(control.Get());
    if (!whole)
        return nullptr;
    return std::shared_ptr<MapControlImpl>(whole,
                                           [keep = std::move(control)](MapControlImpl*) mutable { keep.Reset(); });
}

std::shared_ptr<IMapFunctionality> NaviLibCoreImpl::GetMapFunctionality()
{
    return maps_;
}

namespace {

// A shared pointer to a part of a component that holds the component's reference.
template <class Whole, class Held> std::shared_ptr<Whole> KeepingAlive(Whole* whole, six::RefCntPtr<Held> held)
{
    if (!whole)
        return nullptr;
    return std::shared_ptr<Whole>(whole, [keep = std::move(held)](Whole*) mutable { keep.Reset(); });
}

} // namespace

std::shared_ptr<IRouting> NaviLibCoreImpl::GetWholeRouting(bool create)
{
    six::RefCntPtr<ICoreRouting> routing = GetRouting(create);
    // The part is taken before the reference moves: argument order is unspecified.
    auto* whole = dynamic_cast<IRouting*>(routing.Get());
    return KeepingAlive(whole, std::move(routing));
}

std::shared_ptr<TMCManagerImpl> NaviLibCoreImpl::GetWholeTmcManager(bool create)
{
    six::RefCntPtr<ICoreTmcManager> tmc = GetTMCManagerImpl(create);
    auto* whole = dynamic_cast<TMCManagerImpl*>(tmc.Get());
    return KeepingAlive(whole, std::move(tmc));
}

std::shared_ptr<ILogFacility> NaviLibCoreImpl::GetWholeLogFacility(bool create)
{
    six::RefCntPtr<ICoreLogFacility> log = GetLogFacility(create);
    auto* core = dynamic_cast<CoreLogFacility*>(log.Get());
    // The log is a part of the component, not counted by itself. A component from the setup's
    // factory that is not a CoreLogFacility gives null.
    return KeepingAlive(core ? static_cast<ILogFacility*>(&core->Log()) : nullptr, std::move(log));
}

std::shared_ptr<POIWarnerImpl> NaviLibCoreImpl::GetWholePoiWarner(bool create)
{
    six::RefCntPtr<ICorePoiWarner> warner = GetPOIWarner(create);
    auto* core = dynamic_cast<CorePoiWarner*>(warner.Get());
    return KeepingAlive(core ? &core->Warner() : nullptr, std::move(warner));
}

// These getters without an argument hand out what exists and create nothing; the explicit false
// selects the overload that takes a flag.
six::RefCntPtr<IGPSManager> NaviLibCoreImpl::GetGPSManager()
{
    return GetGPSManager(false);
}

six::RefCntPtr<ITmcLanguage> NaviLibCoreImpl::GetTMCManager()
{
    return GetTMCManagerImpl(false);
}

six::RefCntPtr<IPoiCategoryTable> NaviLibCoreImpl::GetPoiCategories()
{
    return maps_->GetPoiCategories();
}

// The accessor.
namespace {

// The state behind the process-wide core. released stops a new core from being made after
// ReleaseNaviLibCore until InstallNaviLibCore is called again. The mutex is recursive because a
// component may ask for the core on the thread that is just making it.
struct CoreAccessor {
    std::recursive_mutex mutex;
    NaviLibCoreSetup setup;
    six::RefCntPtr<NaviLibCoreImpl> core;
    bool released = false;
    bool creating = false;
};

CoreAccessor& Accessor()
{
    // Made at the first call, which the language guarantees to happen once even when several
    // threads arrive together.
    static CoreAccessor accessor;
    return accessor;
}

} // namespace

six::RefCntPtr<NaviLibCoreImpl> CreateNaviLibCoreImpl(NaviLibCoreSetup setup)
{
    return six::RefCntPtr<NaviLibCoreImpl>(new (std::nothrow) NaviLibCoreImpl(std::move(setup)));
}

// Makes the core at the first request and returns the same one afterwards. After a release it
// returns null, and so does a nested request during the making.
six::RefCntPtr<NaviLibCoreImpl> GetNaviLibCoreImpl()
{
    CoreAccessor& accessor = Accessor();
    std::lock_guard<std::recursive_mutex> lock(accessor.mutex);
    // A component that asks for the core while it is being made gets none.
    if (!accessor.core && !accessor.released && !accessor.creating) {
        // The recursive lock lets the making thread in again, so this flag, not the lock, is what
        // stops a nested request from starting a second core. Other threads wait at the lock until
        // the core is stored.
        accessor.creating = true;
        // The setup is copied, not moved, so it is still there if the allocation fails and a later
        // request tries again.
        six::RefCntPtr<NaviLibCoreImpl> core = CreateNaviLibCoreImpl(accessor.setup);
        accessor.creating = false;
        accessor.core = core;
    }
    return accessor.core;
}

void ReleaseNaviLibCore()
{
    six::RefCntPtr<NaviLibCoreImpl> core;
    {
        CoreAccessor& accessor = Accessor();
        std::lock_guard<std::recursive_mutex> lock(accessor.mutex);
        // Set in the same lock as the swap, so no request can slip in between and make a new core.
        accessor.released = true;
        core.Swap(accessor.core);
    }
    // Destroyed here when it was the last reference, outside the accessor's lock.
    core.Reset();
}

bool IsNaviLibCoreCreated()
{
    CoreAccessor& accessor = Accessor();
    std::lock_guard<std::recursive_mutex> lock(accessor.mutex);
    return static_cast<bool>(accessor.core);
}

// Stores the setup and allows a core to be made again, but makes none itself. A core that already
// exists keeps the setup it was made with.
void InstallNaviLibCore(NaviLibCoreSetup setup)
{
    {
        CoreAccessor& accessor = Accessor();
        std::lock_guard<std::recursive_mutex> lock(accessor.mutex);
        accessor.setup = std::move(setup);
        accessor.released = false;
    }
    // After a release the request yields an empty reference, which Share turns into a null shared
    // pointer.
    ServiceSlot<INaviLibCore>::Install([] { return Share<INaviLibCore>(GetNaviLibCoreImpl()); });
    // Whether guidance runs, for the route manager: the core's Routing when it exists.
    ServiceSlot<IGuidanceActivity>::Install([]() -> std::shared_ptr<IGuidanceActivity> {
        if (!IsNaviLibCoreCreated())
            return nullptr; // asking makes no core
        // The lock is free between the test above and this call, so the core may have been
        // released meanwhile. The call then returns null and makes no new core, hence the second
        // test.
        six::RefCntPtr<NaviLibCoreImpl> core = GetNaviLibCoreImpl();
        six::RefCntPtr<ICoreRouting> routing = core ? core->GetRouting(false) : six::RefCntPtr<ICoreRouting>();
        if (!routing)
            return nullptr;
        // Holds its own reference to Routing, so an answer that is kept stays usable after the
        // core has let Routing go.
        struct Activity : IGuidanceActivity {
            explicit Activity(six::RefCntPtr<ICoreRouting> routing) : routing(std::move(routing)) {}
            bool IsGuidanceActive() override { return routing->IsGuidanceActive(); }
            six::RefCntPtr<ICoreRouting> routing;
        };
        return std::make_shared<Activity>(routing);
    });
    // The current position offered as a target: a coordinate element in a core target.
    ServiceSlot<IGpsTargetMaker>::InstallObject(std::make_shared<CoreGpsTargetMaker>([]() -> std::shared_ptr<ITarget> {
        if (!IsNaviLibCoreCreated())
            return nullptr; // asking makes no core
        six::RefCntPtr<NaviLibCoreImpl> core = GetNaviLibCoreImpl();
        return core ? core->CreateTarget() : nullptr;
    }));
    // The search models' address search: the core's, made on request.
    struct AddressSearchSource : ICoreAddressSearchSource {
        six::RefCntPtr<IAddressSearch> GetAddressSearch() override
        {
            six::RefCntPtr<NaviLibCoreImpl> core = GetNaviLibCoreImpl();
            return core ? six::RefCntPtr<IAddressSearch>(core->GetAddressSearch(true))
                        : six::RefCntPtr<IAddressSearch>();
        }
    };
    ServiceSlot<ICoreAddressSearchSource>::InstallObject(std::make_shared<AddressSearchSource>());
}
