#pragma once
// The map matcher's work: each batch of GPS samples becomes the matched position on the road
// network, scored among the nearest road pieces by course, distance and the route, held when
// the fix is bad, dead-reckoned along the route where the GPS mode asks for it, and walked
// ahead into ten sub-positions.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/ref_cnt_ptr.h"
#include "mapdata/retrieval_engine.h"
#include "positioning/match_candidate.h"
#include "positioning/position_interpolator.h"
#include "positioning/sample_history.h"
#include "positioning/segment_set.h"
#include "routing/position_info.h"
#include "routing/route_planner.h"

struct MatcherSettings {
    int32_t areaSize = 400; // metres
    int32_t maxTryMapDataLoad = 3;
    int32_t numberMapSegmentCheck = 20;
    int32_t maxDistToNonDigitized = 70; // metres
    int32_t inPathThreshold = 50;       // metres
    int32_t numberNonDigitized = 3;
    int32_t minGpsSpeed = 3; // km/h
    int32_t maxValidGpsHdop = 51;
    int32_t maxValidGpsHdopForTunnel = 40;
    int32_t tunnelAreaSize = 20; // metres
    uint8_t reCalcSpeed = 0;
    MatchWeights highSpeedWeights{0.35f, 0.35f, 0.30f};
    MatchWeights lowSpeedWeights{0.20f, 0.50f, 0.30f};
    MatchWeights pedestrianWeights{0.20f, 0.50f, 0.30f};

    // The keys of section "Snaping", each corrected as its comment in the source says.
    void Load(const std::wstring& iniPath);
};

// Scoring of a candidate by its kind: 1 nothing found, 2 the previous match held, 3 on a map
// road, 4 on the route, 5 and 6 on a road (6: lost its route bonus), 7 the raw GPS position.
enum CandidateType : int32_t {
    kCandidateNone = 1,
    kCandidateHeld = 2,
    kCandidateOnRoad = 3,
    kCandidateOnRoute = 4,
    kCandidateOffRoute = 6,
    kCandidateUnmatched = 7,
};

// Sets the candidate's score; true when it is accepted.
bool ScoreCandidate(int32_t type, const GpsData& sample, MatchCandidate& candidate, const MatchWeights& weights,
                    int32_t maxDistToNonDigitized);

class MapMatcherCore {
public:
    // mode 1: match only while a route is set.
    MapMatcherCore(six::IntfPtr<IRetrievalEngine> engine, RoutePlannerPtr routeSource, int32_t mode);
    virtual ~MapMatcherCore() = default;
    MapMatcherCore(const MapMatcherCore&) = delete;
    MapMatcherCore& operator=(const MapMatcherCore&) = delete;

    // Samples oldest first; false for an empty batch or when nothing was matched.
    virtual bool ProcessSamples(const std::vector<GpsData>& samples);
    virtual void GetPosition(PositionInfo& out);
    virtual void GetLastSample(MatchSample& out);
    virtual void LoadSettings(const std::wstring& iniPath);
    virtual void SetRoute(RouteItemSequencePtr route);
    virtual void SetRouteSource(RoutePlannerPtr routeSource);
    virtual void SetIgnoreOneWay(bool ignore) { ignoreOneWay_ = ignore ? 1 : 0; }
    virtual bool GetIgnoreOneWay() const { return ignoreOneWay_ != 0; }
    virtual void Reset();
    // set 0 high speed, 1 low speed, 2 pedestrian; false when the weights do not sum to 1.
    virtual bool SetWeights(int32_t set, const MatchWeights& weights);
    virtual void ResetViaFacade() { Reset(); }
    void SetGpsMode(int32_t mode) { gpsMode_ = mode; }
    int32_t GetGpsMode() const { return gpsMode_; }

    const MatcherSettings& GetSettings() const { return settings_; }
    const MatchWeights& GetActiveWeights() const { return weights_; }
    const AreaSegments& GetAreaSegments() const { return *area_; }
    const SampleHistory& GetHistory() const { return history_; }

private:
    bool NeedsDeadReckoning(const MatchSample& sample) const;
    // Whether the position is further from the previous sample than the speed allows.
    bool IsJump(const MatchSample& sample);
    bool MatchCurrent(MatchSample& sample);
    bool IsUsable(const MatchSample& sample) const;
    bool DeadReckoningDistance(MatchSample& sample, float& distance, int32_t& speed) const;
    int32_t DeadReckon(float distance, int32_t speed, MatchCandidate& out);
    int32_t HoldPrevious(const MatchSample& sample, MatchCandidate& out) const;
    int32_t EvaluateSegment(const MatchSample& sample, size_t i, bool onRoad, bool turning, MatchCandidate& out);
    void DirectedCourse(const GpsData& sample, LinkSegment& segment, int16_t& course) const;

    MatcherSettings settings_;
    six::IntfPtr<IRetrievalEngine> engine_;
    SampleHistory history_;
    std::unique_ptr<AreaSegments> area_;
    RouteSegments route_;
    uint8_t ignoreOneWay_ = 0;
    int32_t gpsMode_ = 1;
    int16_t satellites_ = 0;
    std::unique_ptr<PositionInterpolator> interpolator_;
    MatchWeights weights_;
    RoutePlannerPtr routeSource_;
    int32_t mode_;
    uint8_t routeValid_ = 0;
};
