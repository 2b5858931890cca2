#pragma once
// The onboard navigation server: the one object through which the navigation library reaches
// route calculation, positioning, the street index and traffic information. It builds its
// components once and opens and closes only their map data with the chosen map database.
#include <cstdint>
#include <memory>
#include <string>

#include "base/datasets.h"
#include "base/listener_list.h"
#include "base/ref_cnt_ptr.h"
#include "base/version_info.h"
#include "navilib/advice_service.h"
#include "navilib/job_holder.h"
#include "navilib/navigation_server_config.h"
#include "navilib/server_parts.h"
#include "positioning/positioning_system.h"
#include "routing/route_planner.h"
#include "routing/route_result.h"

namespace MapDrawer {
class IMapDrawer;
}
class IRetrievalEngine;
struct PositionInfo;

namespace Onboard {

using MapDrawer::IMapDrawer;

constexpr int32_t kServerComponent = 102;
enum ServerError : int32_t {
    kServerNoRetrievalEngine = 3,
    kServerNoDatabase = 4,
    kServerCloseFailed = 6,
    kServerNoTmcJob = 9,
};

// The seven lists subscribers connect to. Events: advice (advice reference), position
// (const PositionInfo*), recalculation started (uint32_t 0), recalculation finished (none),
// route calculated (WordAndFlag<const RouteResult*>), traffic on and off route (uint32_t id).
class IOnboardServer : public IVersionInfo {
public:
    static constexpr wchar_t kVersion[] = L"6.2.10";

    virtual bool Open(const wchar_t* mapPath) = 0;
    virtual bool Close() = 0;
    virtual bool IsOpen() = 0;
    virtual int32_t Reserved() { return 0; }
    virtual void GetStreetIndex(six::RefCntPtr<IServerStreetIndex>& out) = 0;
    virtual void GetRetrievalEngine(six::IntfPtr<IRetrievalEngine>& out) = 0;
    virtual void GetRoutePlanner(RoutePlannerPtr& out) = 0;
    virtual void GetPositioningSystem(PositioningSystemPtr& out) = 0;
    virtual void GetTmcEngine(six::RefCntPtr<ITmcEngine>& out) = 0;
    virtual void GetDatabaseList(std::shared_ptr<DatabaseList>& out, bool refresh) = 0;
    virtual int32_t GetLanguage() = 0;
    virtual bool SetTmcLanguage(int32_t language) = 0;
    virtual int32_t GetTmcLanguage() = 0;
    virtual bool Reset(bool reopen) = 0;
    // The decoding jobs exclude each other: starting one stops the other.
    virtual void StartTmcEventJob(six::RefCntPtr<ITmcDecodingJob>& out) = 0;
    virtual void StartTmcStreamJob(six::RefCntPtr<ITmcDecodingJob>& out) = 0;
    virtual void StartTunerJob(six::RefCntPtr<ITunerJob>& out) = 0;
    // False while there is no advice service (no map opened yet).
    virtual bool SetGuidanceSettings(const GuidanceSettings& settings) = 0;
    virtual bool SetAdviceVariant(int32_t value) = 0;
    // 0 while there is no advice service.
    virtual int32_t GetAdviceVariant() = 0;

    ListenerSlot adviceList;
    ListenerSlot positionList;
    ListenerSlot recalculationStartedList;
    ListenerSlot recalculationFinishedList;
    ListenerSlot routeCalculatedList;
    ListenerSlot trafficOnRouteList;
    ListenerSlot trafficOffRouteList;

    IOnboardServer();
    ~IOnboardServer() override;
};

class OnboardServer : public IOnboardServer, public ListenerTarget {
public:
    OnboardServer(six::IntfPtr<IRetrievalEngine> engine, six::RefCntPtr<IDatasets> datasets, ServerParts parts);
    OnboardServer(six::IntfPtr<IMapDrawer> drawer, six::RefCntPtr<IDatasets> datasets, ServerParts parts);
    ~OnboardServer() override;

    const wchar_t* GetVersion() override { return kVersion; }
    const ComponentError* GetLastError() override;
    bool Open(const wchar_t* mapPath) override;
    bool Close() override;
    bool IsOpen() override;
    void GetStreetIndex(six::RefCntPtr<IServerStreetIndex>& out) override { out = streetIndex_; }
    void GetRetrievalEngine(six::IntfPtr<IRetrievalEngine>& out) override { out = engine_; }
    void GetRoutePlanner(RoutePlannerPtr& out) override { out = planner_; }
    void GetPositioningSystem(PositioningSystemPtr& out) override { out = positioning_; }
    void GetTmcEngine(six::RefCntPtr<ITmcEngine>& out) override { out = tmcEngine_; }
    void GetDatabaseList(std::shared_ptr<DatabaseList>& out, bool refresh) override;
    int32_t GetLanguage() override { return config_.GetLanguage(); }
    bool SetTmcLanguage(int32_t language) override;
    int32_t GetTmcLanguage() override { return tmcLanguage_; }
    bool Reset(bool reopen) override;
    void StartTmcEventJob(six::RefCntPtr<ITmcDecodingJob>& out) override;
    void StartTmcStreamJob(six::RefCntPtr<ITmcDecodingJob>& out) override;
    void StartTunerJob(six::RefCntPtr<ITunerJob>& out) override;
    bool SetGuidanceSettings(const GuidanceSettings& settings) override;
    bool SetAdviceVariant(int32_t value) override;
    int32_t GetAdviceVariant() override;
    bool HasAdviceService();

    NavigationServerConfig& Configuration() { return config_; }
    // The current route (status 1 when there is none).
    RouteResult GetCurrentRoute();

private:
    void BuildComponents();
    bool OpenTmcTables();
    void OnPosition(const PositionInfo* position);
    void OnDatabaseChange(bool* accepted);
    std::wstring MapFilePath() const;
    void StartDecodingJob(six::RefCntPtr<ITmcDecodingJob>& job, JobHolder<ITmcDecodingJob>& holder,
                          six::RefCntPtr<ITmcDecodingJob>& other, JobHolder<ITmcDecodingJob>& otherHolder,
                          bool stopTuner, const std::function<six::RefCntPtr<ITmcDecodingJob>()>& create);
    void ConnectDecodingJobs();
    void DisconnectDecodingJobs();

    ServerParts parts_;
    CountedMutex serverLock_; // the current route, Reset
    CountedMutex tmcLock_;    // opening the TMC engine and changing its language
    six::IntfPtr<IRetrievalEngine> engine_;
    six::RefCntPtr<IServerStreetIndex> streetIndex_;
    RoutePlannerPtr planner_;
    six::RefCntPtr<ITmcEngine> tmcEngine_;
    six::RefCntPtr<ITmcDecodingJob> eventJob_;
    six::RefCntPtr<ITmcDecodingJob> streamJob_;
    JobHolder<ITmcDecodingJob> eventHolder_;
    JobHolder<ITmcDecodingJob> streamHolder_;
    six::RefCntPtr<ITunerJob> tunerJob_;
    JobHolder<ITunerJob> tunerHolder_;
    std::unique_ptr<AdviceService> advice_; // under serverLock_
    int32_t tmcLanguage_ = -1;
    six::RefCntPtr<IDatasets> datasets_;
    NavigationServerConfig config_;
    PositioningSystemPtr positioning_;
    RouteResult currentRoute_{1}; // under serverLock_
    std::wstring mapPath_;
    std::wstring tmcFolder_;
    six::IntfPtr<IMapDrawer> drawer_;
};

six::RefCntPtr<IOnboardServer> CreateIOnboardServer(const six::IntfPtr<IMapDrawer>& drawer, const six::RefCntPtr<IDatasets>& datasets,
                                                     ServerParts parts = {});
six::RefCntPtr<IOnboardServer> CreateIOnboardServer(const six::IntfPtr<IRetrievalEngine>& engine,
                                                     const six::RefCntPtr<IDatasets>& datasets, ServerParts parts = {});

} // namespace Onboard
