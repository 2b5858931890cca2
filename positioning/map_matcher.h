#pragma once
// The map matcher component the positioning system owns per map: its lock around the matching
// work, the last matched position, and the listener for the configuration object
// "Default MapMatcher" (one-way streets ignored, GPS mode).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/listener_list.h"
#include "base/ref_cnt_ptr.h"
#include "positioning/map_matcher_core.h"
#include "positioning/pos_config_manager.h"

// The matcher's state for display: the position, the tracked paths and every candidate of the
// last sample.
struct MatchStatus {
    PositionInfo position;
    std::vector<std::vector<GeoPoint>> paths;
    std::vector<MatchCandidate> candidates;
};

class MapMatcher : public ListenerTarget, public IPosConfigListener {
public:
    // Without an engine there is no core and the operations do nothing.
    MapMatcher(six::IntfPtr<IRetrievalEngine> engine, int32_t mode);
    virtual ~MapMatcher();
    MapMatcher(const MapMatcher&) = delete;
    MapMatcher& operator=(const MapMatcher&) = delete;

    virtual std::wstring GetVersion() const { return L"6.1.1"; }
    virtual int32_t GetLastError() const { return 0; }
    virtual bool ProcessSamples(const std::vector<GpsData>& samples);
    virtual const PositionInfo* GetPositionRecord() const { return &position_; }
    virtual bool GetStatus(MatchStatus& out);
    virtual void SetRoute(RouteItemSequencePtr route);
    virtual void SetRouteSource(RoutePlannerPtr routeSource);
    virtual void SetIgnoreOneWay(bool ignore);
    // Reads section "Snaping" of the file; the positioning system never calls it.
    virtual void LoadSettings(const std::wstring& iniPath);
    // Not under the lock, as the matcher has always done it.
    virtual bool SetWeights(int32_t set, const MatchWeights& weights);
    virtual bool SetConfiguration(six::RefCntPtr<PosConfigManager> manager);
    virtual void Reset();

    bool GetIgnoreOneWay();
    int32_t GetGpsMode();
    // Null without a core; for inspection.
    const MapMatcherCore* GetCore() const { return core_.get(); }

    bool OnGet(PosConfigRecord& record) override;
    bool OnSet(const PosConfigRecord& record) override;
    bool OnLoaded(const std::wstring& path, const std::wstring& section) override;

    // The map opened or closed: whatever was loaded belongs to the old map.
    void OnMapEvent();

private:
    mutable CountedMutex lock_; // guards everything below
    six::IntfPtr<IRetrievalEngine> engine_;
    std::unique_ptr<MapMatcherCore> core_;
    PositionInfo position_;
    MatchSample lastSample_;
    six::RefCntPtr<PosConfigManager> config_;
};

using MapMatcherPtr = six::RefCntPtr<MapMatcher>;

// Empty when out of memory. Every event of the engine's open and close lists resets it.
MapMatcherPtr CreateMapMatcher(six::IntfPtr<IRetrievalEngine> engine, int32_t mode);
