#pragma once
// The guidance advisor: built once per calculated route (one leg), it turns the route into
// advices. CreateAdvisor is its only entry; callers hold it as IAdvisor.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "advisor/advice.h"
#include "advisor/advice_composer.h"
#include "advisor/advice_list.h"
#include "advisor/advisor_config.h"
#include "advisor/advisor_types.h"
#include "advisor/country_rules.h"
#include "advisor/decision_tables.h"
#include "advisor/junction_classifier.h"
#include "base/ref_cnt_ptr.h"
#include "base/version_info.h"
#include "mapdata/junction_view_info.h"
#include "mapdata/retrieval_engine.h"
#include "routing/position_info.h"
#include "routing/route_result.h"

using AdviceIteratorPtr = six::RefCntPtr<AdviceIterator>;

class IAdvisor : public IVersionInfo {
public:
    // "6.2.12".
    const wchar_t* GetVersion() override = 0;
    // The calling thread's last error.
    const ComponentError* GetLastError() override = 0;
    // The current and the next advice at the vehicle's position; requested is set for an
    // explicit request. Empty for an inert advisor.
    virtual AdviceIteratorPtr CreateAdvices(const PositionInfo& position, const RouteItemSequencePtr& iterator,
                                            bool requested) = 0;
    // All advices built so far; empty for an inert advisor.
    virtual AdviceIteratorPtr BuildAdvices() = 0;
    // Writes the next advice not yet handed out into the buffer; its length, 0 when none.
    virtual int32_t EncodeNextAdvice(std::vector<uint8_t>& buffer) = 0;
    virtual bool DecodeAdvices(const uint8_t* data, uint32_t length) = 0;
    virtual void UpdateGuidanceSettings(const GuidanceSettings& settings) = 0;
    // The next advice at a position says the manoeuvre ahead at whatever distance it lies: the
    // first advice of a guidance. Advisors without sentences ignore it.
    virtual void AnnounceAhead() {}
    // What the advisor's sentences said of the manoeuvre ahead, and what an advisor of the
    // route before it said (advice_composer.h). Advisors without sentences keep nothing.
    virtual SpokenPhases GetSpokenPhases() { return {}; }
    virtual void CarrySpokenPhases(const SpokenPhases&) {}
};
using AdvisorPtr = six::RefCntPtr<IAdvisor>;

// Always an advisor when memory suffices: one whose route is unusable or whose
// configuration cannot be loaded answers every request with an empty result.
AdvisorPtr CreateAdvisor(const six::IntfPtr<IRetrievalEngine>& map, const RouteResult& route,
                         const std::wstring& configPath, GuidanceSettings settings);

class Advisor : public IAdvisor {
public:
    Advisor(const six::IntfPtr<IRetrievalEngine>& map, const RouteResult& route, const std::wstring& configPath,
            const GuidanceSettings& settings);

    const wchar_t* GetVersion() override { return kAdvisorVersion; }
    const ComponentError* GetLastError() override;
    AdviceIteratorPtr CreateAdvices(const PositionInfo& position, const RouteItemSequencePtr& iterator,
                                    bool requested) override;
    AdviceIteratorPtr BuildAdvices() override;
    int32_t EncodeNextAdvice(std::vector<uint8_t>& buffer) override;
    bool DecodeAdvices(const uint8_t* data, uint32_t length) override;
    void UpdateGuidanceSettings(const GuidanceSettings& settings) override;
    void AnnounceAhead() override;
    SpokenPhases GetSpokenPhases() override;
    void CarrySpokenPhases(const SpokenPhases& phases) override;

    // Neither the route nor the configuration could be used.
    bool IsInert() const { return inert_; }
    // The configuration this advisor reads; stays valid across reloads by other advisors.
    AdvisorConfigSnapshotPtr GetConfig() const;
    const std::wstring& GetConfigPath() const { return configPath_; }
    int32_t GetCrossingsLimit() const { return crossingsLimit_; }
    int32_t GetMaxDistance() const { return maxDistance_; }
    const AdviceList& GetAdviceList() const { return adviceList_; }
    const DecisionResultList& GetDecisions() const { return decisions_; }
    uint32_t GetItemsWalked() const { return itemsWalked_; }
    // Metres and seconds since the last advice, and the item sums.
    int32_t GetDistanceSinceAdvice() const { return distanceSinceAdvice_; }
    int32_t GetItemLengthSum() const { return itemLengthSum_; }
    int32_t GetTotalLength() const { return totalLength_; }
    // The junction view as last selected; a consistent copy.
    JunctionViewInfo GetJunctionView() const;
    // The encode table below the configuration path.
    std::wstring GetEncodeTablePath() const { return configPath_ + L"/ConfigFiles/encode.properties"; }

private:
    void Walk();
    void BuildAdvice(size_t k);
    void FillAdvice(Advice& advice, const DecisionResult& decision, std::wstring outcome);
    // Sets the walk iterator and the lengths from its item to the route's end.
    void SetWalkIterator(RouteItemSequencePtr iterator);
    void AttachRouteDescriptionPictograms();
    AdviceIteratorPtr MakeIterator(const AdviceList& list) const;
    void ComposeCurrent(AdviceList& pair, const LaneInfo& lanes, bool requested);
    // Index of the vehicle's item counted from the route's first item; -1 when not on the route.
    int32_t VehicleIndex(int32_t itemId);
    void HoldLanes(IRouteItemSequence& vehicle, LaneInfo lanes, Advice& current);
    void SelectJunctionView(const RouteItemSequencePtr& vehicle, const PositionInfo& position, int32_t stopItem);

    six::IntfPtr<IRetrievalEngine> map_;
    RouteResult route_;
    std::wstring configPath_; // upper-cased when the configuration was loaded from it
    CJunctionClassifier classifier_;
    CCountrySpecifics country_;
    std::wstring currentClassification_;
    RouteItemSequencePtr walkIterator_;
    RouteItemSequencePtr junctionViewIterator_;
    int32_t distanceSinceAdvice_ = 0; // metres
    int32_t durationSinceAdvice_ = 0; // seconds
    int32_t totalLength_ = 0;
    int32_t totalDuration_ = 0;
    int32_t itemLengthSum_ = 0;
    int32_t itemDurationSum_ = 0;
    int32_t advicesHandedOut_ = 0; // never reset, not even by a rebuild
    AdviceList adviceList_;
    DecisionResultList decisions_;
    std::wstring streetType_;
    std::map<std::wstring, std::wstring> conditions_;
    bool restart_ = false;
    uint32_t itemsWalked_ = 0;
    int32_t itemsScanned_ = 0;
    int32_t itemsWalkedInAll_ = 0;
    int32_t crossingsLimit_ = 0; // 0: no limit
    int32_t maxDistance_ = 0;
    GuidanceSettings settings_;
    mutable CountedLock lock_;     // taken by CreateAdvices, UpdateGuidanceSettings and GetConfig
    bool settingsChanged_ = false; // guarded by lock_
    bool laneHold_ = false;
    int32_t laneHoldItem_ = -1;
    JunctionViewInfo junctionView_; // guarded by lock_; readers get copies
    std::shared_ptr<IAdviceComposer> composer_;
    // Lengths and durations from the walk iterator's item (included) to the route's end: kept
    // as the walk advances, so no advice sums the rest of the route again.
    int64_t lengthFromWalk_ = 0;
    int64_t durationFromWalk_ = 0;
    AdvisorGeneralSettings general_;
    RouteItemSequencePtr vehicleIndexAt_; // where VehicleIndex last found the vehicle
    int32_t vehicleIndex_ = 0;
    bool inert_ = true;               // set once by the constructor
    bool openingDue_ = false;         // guarded by lock_: AnnounceAhead's advice is still to come
    AdvisorConfigSnapshotPtr config_; // guarded by lock_ once built; null while inert
};

// An advice turning into a plural junction item longer than 30 m whose route then turns
// sharply (over a connector shorter than 10 m, if any) is moved onto the connector, or onto
// the plural item; for the advices from index first on.
void FixSharpTurns(AdviceList& list, int32_t first);

// Forwards every call to the advisor it holds.
class AdvisorWrapper : public IAdvisor {
public:
    explicit AdvisorWrapper(six::RefCntPtr<Advisor> advisor) : advisor_(std::move(advisor)) {}

    const wchar_t* GetVersion() override { return kAdvisorVersion; }
    const ComponentError* GetLastError() override;
    AdviceIteratorPtr CreateAdvices(const PositionInfo& position, const RouteItemSequencePtr& iterator,
                                    bool requested) override;
    AdviceIteratorPtr BuildAdvices() override;
    int32_t EncodeNextAdvice(std::vector<uint8_t>& buffer) override;
    bool DecodeAdvices(const uint8_t* data, uint32_t length) override;
    void UpdateGuidanceSettings(const GuidanceSettings& settings) override;
    void AnnounceAhead() override;
    SpokenPhases GetSpokenPhases() override;
    void CarrySpokenPhases(const SpokenPhases& phases) override;

    Advisor* GetAdvisor() const { return advisor_.Get(); }

private:
    six::RefCntPtr<Advisor> advisor_; // empty when the advisor could not be made
};
