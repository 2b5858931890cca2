#pragma once
// The onboard server's bridge to the guidance advisor: one advisor for the current route,
// made from the route, the advisor archive and the guidance settings, asked for the advice
// at a position. Settings changed while an advisor exists reach it at its next use.
#include <cstdint>
#include <functional>
#include <string>

#include "base/listener_list.h"
#include "base/ref_cnt_ptr.h"
#include "routing/route_result.h"

class AdviceIterator;
class IAdvisor;
class IRetrievalEngine;
class NavigationServerConfig;
struct PositionInfo;

// As advisor/advisor.h names them. That header is kept out of here: its advice types clash
// with the routing network's, which the server includes through the positioning system.
using AdviceIteratorPtr = six::RefCntPtr<AdviceIterator>;
using AdvisorPtr = six::RefCntPtr<IAdvisor>;

namespace Onboard {

using AdvisorFactory = std::function<AdvisorPtr(const six::IntfPtr<IRetrievalEngine>&, const RouteResult&,
                                                const std::wstring&, GuidanceSettings)>;

class AdviceService {
public:
    // config is not owned; factory empty: CreateAdvisor.
    AdviceService(six::IntfPtr<IRetrievalEngine> engine, NavigationServerConfig* config, AdvisorFactory factory = {});
    ~AdviceService();
    AdviceService(const AdviceService&) = delete;
    AdviceService& operator=(const AdviceService&) = delete;

    // True when an advisor exists afterwards. continued: the route replaces the one guided on
    // the way to the same destination, and the new advisor leaves out what the one before it
    // said of the manoeuvre ahead.
    bool SetRoute(const RouteResult& route, bool continued = false);
    // Empty without an advisor.
    AdviceIteratorPtr GetAdvice(const PositionInfo& position, const RouteItemSequencePtr& items, bool requested);
    // Notifies the list with the advice at the position (the AdviceIteratorPtr) when it is
    // valid; false when there is no valid advice.
    bool NotifyAdvice(const PositionInfo& position, const RouteItemSequencePtr& items, bool requested,
                      ListenerSlot& list);
    bool SetGuidanceSettings(const GuidanceSettings& settings);
    // The sentence table column of the settings.
    bool SetAdviceVariant(int32_t value);
    int32_t GetAdviceVariant();
    bool HasAdvisor();
    // The current advisor's next advice says the manoeuvre ahead at any distance.
    void AnnounceAhead();
    void ClearRoute();

private:
    CountedMutex lock_; // everything below
    six::IntfPtr<IRetrievalEngine> engine_;
    AdvisorPtr advisor_;
    bool settingsChanged_ = false;
    GuidanceSettings settings_;
    NavigationServerConfig* config_;
    AdvisorFactory factory_;
};

} // namespace Onboard
