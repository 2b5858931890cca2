#pragma once
// The root of the navigation library. It makes the component context, AppFunctionality and
// the map functionality at construction; opening it makes the onboard server over the current
// map. While it is open its getters make the other components on first request, each once,
// and wire each new one to those that exist; closing unwires and releases them.
//
// Locks: components are made under the creation lock, which is taken before any list's
// notify mutex (a component's constructor may connect to a list); the holders are read and
// written under the field lock, held only briefly and never while connecting. Wires are
// installed outside both, so a member running in a notification pass may fetch an existing
// component without waiting for a getter that connects on another thread. Members running in
// a notification pass must not make components.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "addresssearch/address_search.h"
#include "addresssearch/street_index_engine.h"
#include "base/component_context.h"
#include "base/listener_list.h"
#include "base/ref_cnt_ptr.h"
#include "base/services/navilib_core.h"
#include "base/services/speech_services.h"
#include "navilib/component_context_impl.h"
#include "navilib/core_components.h"
#include "navilib/map_functionality_impl.h"
#include "navilib/onboard_server.h"
#include "positioning/gps_manager.h"
#include "speech/app_functionality_impl.h"

class ComponentError;
class MapControlImpl;
class IRouting;
class TMCManagerImpl;
class ILogFacility;
class POIWarnerImpl;

struct NaviLibCoreSetup {
    uint32_t budgetKB = 1024;    // the map data block cache
    std::wstring baseFolder;     // empty: the program's folder
    std::wstring naviLibIniName; // empty: "NaviLib.ini"
    std::wstring spgpsIniName;   // empty: "spgps.ini"
    CoreFactories factories;
    // Without any TMC factory: the TMC subsystem's engine and jobs over the context's tuner.
    Onboard::ServerParts serverParts;
    // A first check of the map's files that reads more than this (a large card after a change)
    // runs beside the start, the map held back until it ends.
    uint64_t backgroundCheckBytes = 64u << 20;
};

class NaviLibCoreImpl : public INaviLibCore,
                        public INaviLibCoreComponents,
                        public IMapFunctionalityHost,
                        public ListenerTarget {
public:
    explicit NaviLibCoreImpl(NaviLibCoreSetup setup);
    ~NaviLibCoreImpl() override;
    NaviLibCoreImpl(const NaviLibCoreImpl&) = delete;
    NaviLibCoreImpl& operator=(const NaviLibCoreImpl&) = delete;

    // False when already open or when no onboard server can be made; true even when the
    // server cannot open its map (the core is then open without a map).
    bool Open();
    bool Close();
    bool IsOpen();
    // The map Open held back while its files are checked beside the start: true until it is
    // opened (OpenHeldBackMap) or the core closes.
    bool IsMapHeldBack();
    // False once the held-back map's check has ended (or none runs); otherwise done runs on
    // the check's thread when it ends.
    bool WhenMapChecked(std::function<void()> done);
    // Opens the held-back map as Open would have, once its check has ended; false when none
    // is held back, its check still runs, or it does not open (its files are damaged).
    bool OpenHeldBackMap();

    // Each empty while closed, and without create for a component never made.
    six::RefCntPtr<ICoreLogFacility> GetLogFacility(bool create);
    six::RefCntPtr<ICoreTmcManager> GetTMCManagerImpl(bool create);
    six::RefCntPtr<AddressSearchImpl> GetAddressSearch(bool create);
    six::RefCntPtr<ICoreMapControl> GetMapControlImpl(bool create);
    // The same control with every view and interface operation, for the callers above the
    // core; empty when a factory made a control of another kind. Keeps the control alive.
    std::shared_ptr<MapControlImpl> GetWholeMapControl(bool create);
    six::RefCntPtr<GPSManagerImpl> GetGPSManager(bool create);
    six::RefCntPtr<ICoreRouting> GetRouting(bool create);
    six::RefCntPtr<ICorePoiWarner> GetPOIWarner(bool create);
    six::RefCntPtr<ICoreSchematicViewDrawer> GetSchematicViewDrawer();
    six::RefCntPtr<ICoreJunctionViewDrawer> GetJunctionViewDrawer();
    // The components' own interfaces with their event lists, for the application's event hub;
    // each keeps its component alive and is empty where the narrow getter is, or when a
    // factory made a component of another kind.
    std::shared_ptr<IRouting> GetWholeRouting(bool create);
    std::shared_ptr<TMCManagerImpl> GetWholeTmcManager(bool create);
    std::shared_ptr<ILogFacility> GetWholeLogFacility(bool create);
    std::shared_ptr<POIWarnerImpl> GetWholePoiWarner(bool create);
    std::shared_ptr<AppFunctionalityImpl> GetAppFunctionalityImpl() { return app_; }
    std::shared_ptr<MapFunctionality> GetMapFunctionalityImpl() { return maps_; }

    // Made anew on every call, also while closed; empty without a factory.
    std::shared_ptr<ITargetStorage> CreateTargetStorage(const wchar_t* file, const wchar_t* archive);
    std::shared_ptr<ExtendedTargetStorage> CreateExtendedTargetStorage(const wchar_t* file, const wchar_t* archive);
    std::shared_ptr<IRouteStorage> CreateRouteStorage(const wchar_t* folder);
    std::shared_ptr<IRouteManager> CreateRouteManager();
    std::shared_ptr<ITarget> CreateTarget();

    static const wchar_t* GetVersion() { return L"6.0.78"; }
    static const wchar_t* GetBuild() { return L"build-212"; }
    static const wchar_t* GetBuildDate() { return L"20071017171321"; }

    void GetSpeechOutput(six::RefCntPtr<IVoice>& out);
    int32_t GetSpeechOutputType() const { return speechOutputType_; }
    six::RefCntPtr<Onboard::IOnboardServer> GetOnboardServer() override;
    six::IntfPtr<IRetrievalEngine> GetRetrievalEngine();
    // The street index the onboard server made with the core's default factory; empty when
    // the server's creator gave a factory of its own.
    six::RefCntPtr<StreetIndexEngine> GetStreetIndex();
    const six::IntfPtr<IComponentContext>& GetContext() const { return context_; }
    const std::wstring& GetSpgpsIniPath() const { return spgpsIniPath_; }

    // True for an error (severity 2); the report goes to the trace. False for null or
    // information.
    static bool ReportComponentError(const ComponentError* error);

    // INaviLibCore: what the settings and the demo player reach.
    std::shared_ptr<IAppFunctionality> GetAppFunctionality() override;
    std::shared_ptr<ITmcManager> GetTMCManager(bool create) override;
    std::shared_ptr<IMapControl> GetMapControl(bool create) override;
    std::shared_ptr<IMapFunctionality> GetMapFunctionality() override;
    std::wstring GetNaviLibIniPath() override { return naviLibIniPath_; }

    // INaviLibCoreComponents: what the speech output reaches; never makes a component but
    // the TMC manager's language, which it only reads when it exists.
    six::RefCntPtr<IGPSManager> GetGPSManager() override;
    six::RefCntPtr<ITmcLanguage> GetTMCManager() override;
    bool HasMapFunctionality() override { return maps_ != nullptr; }
    six::RefCntPtr<IPoiCategoryTable> GetPoiCategories() override;
    void SetSpeechOutputType(int32_t type) override;

    // IMapFunctionalityHost: the bracket of a map switch.
    void OnBeforeMapChange() override;
    void OnAfterMapChange() override;
    std::wstring GetBaseFolder();

private:
    void Init(const std::wstring& baseFolder, const std::wstring& naviLibIniName, const std::wstring& spgpsIniName);
    // Installs every wire of the table whose two ends exist and that is not installed yet.
    void InstallWires();
    // Starts the checks of the map's folders when they would read more than the setup's
    // bytes; false when the map can open at once.
    bool HoldBackMapForCheck();
    void TakeEngine(Onboard::IOnboardServer& server);
    void DisconnectComponents();
    void ReleaseComponents();
    template <class T, class Make>
    six::RefCntPtr<T> GetOrCreate(six::RefCntPtr<T>& field, bool create, const char* trace, bool& created, Make make);

    CoreFactories factories_;
    Onboard::ServerParts serverParts_;
    uint32_t budgetKB_;
    six::IntfPtr<IComponentContext> context_;
    ComponentContextImpl* contextImpl_ = nullptr;
    std::shared_ptr<AppFunctionalityImpl> app_;
    std::shared_ptr<MapFunctionality> maps_;
    std::wstring naviLibIniPath_;
    std::wstring spgpsIniPath_;
    // The default catalogue was made and installed as the address search's POI type source.
    std::atomic<bool> installedCategories_{false};

    CountedMutex createLock_; // making components (taken before any notify mutex)
    CountedMutex fieldLock_;  // the holders and the wire flags below
    six::RefCntPtr<Onboard::IOnboardServer> server_;
    six::IntfPtr<IRetrievalEngine> engine_;
    six::RefCntPtr<StreetIndexEngine> streetIndex_; // lives as long as the server holds it
    six::RefCntPtr<ICoreLogFacility> logFacility_;
    six::RefCntPtr<GPSManagerImpl> gpsManager_;
    six::RefCntPtr<ICoreTmcManager> tmcManager_;
    six::RefCntPtr<AddressSearchImpl> addressSearch_;
    six::RefCntPtr<ICoreMapControl> mapControl_;
    six::RefCntPtr<ICoreRouting> routing_;
    six::RefCntPtr<ICorePoiWarner> poiWarner_;
    six::RefCntPtr<ICoreSchematicViewDrawer> schematicDrawer_;
    six::RefCntPtr<ICoreJunctionViewDrawer> junctionDrawer_;
    six::RefCntPtr<IVoice> speechOutput_;
    int32_t speechOutputType_ = -1;
    bool poiWarnerWasActive_ = false;
    uint64_t backgroundCheckBytes_;
    // The held-back map; shared with its checks, which may outlive the core.
    struct HeldMap {
        std::mutex lock;
        bool heldBack = false;
        int32_t checksRunning = 0;
        std::vector<std::function<void()>> whenChecked;
    };
    std::shared_ptr<HeldMap> held_ = std::make_shared<HeldMap>();
    static constexpr int kWireCount = 11;
    bool wired_[kWireCount] = {};
};

// The process-wide core. The accessor is the provider behind ServiceSlot<INaviLibCore>:
// InstallNaviLibCore installs it with the setup the core is made with on first request.
// After ReleaseNaviLibCore no core is made again until the next install.
void InstallNaviLibCore(NaviLibCoreSetup setup);
six::RefCntPtr<NaviLibCoreImpl> GetNaviLibCoreImpl();
void ReleaseNaviLibCore();
bool IsNaviLibCoreCreated();
// Installs the speech output's sentence composer for the advisor (kept in a unit of its own:
// the advisor's types and the routing network's do not meet in one unit).
void InstallCoreSpeechComposer();

// Empty when memory runs out.
six::RefCntPtr<NaviLibCoreImpl> CreateNaviLibCoreImpl(NaviLibCoreSetup setup);
