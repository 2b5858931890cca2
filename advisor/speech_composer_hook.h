#pragma once
// What the advisor asks of the speech composer, which lives above it (speech/). The speech
// folder installs a provider in ServiceSlot<ISpeechComposer> that makes a new composer on each
// Get: an advisor takes one when it is built and keeps it for its life. Without a provider
// advices keep their sentence keys.
#include <cstdint>

#include "advisor/advice_list.h"
#include "advisor/advisor_config.h"
#include "advisor/advisor_types.h"
#include "routing/route_result.h"

class CCountrySpecifics;

class ISpeechComposer {
public:
    virtual ~ISpeechComposer() = default;

    // The tables the sentences come from; given again whenever the advisor takes new ones.
    virtual void SetConfig(AdvisorConfigSnapshotPtr config) = 0;
    virtual void SetGuidanceSettings(const GuidanceSettings& settings) = 0;
    // Element 0 is the advice to compose, element 1 (when present) the one after it. Element 0
    // gets the sentence due at its distance to the junction (empty when none is due). False
    // for an empty list, or when the manoeuvre has no phase sentence (then nothing is written).
    // requested: 1 for the driver's explicit request.
    virtual bool ComposeAdvice(AdviceList& advices, const LaneInfo& laneInfo, int32_t requested) = 0;
    // The route description text of every advice, once per composer. False for an empty list.
    virtual bool ComposeStaticAdvices(AdviceList& advices, const CCountrySpecifics& countrySpecifics) = 0;
    // Metres: the current manoeuvre's middle and last announcement distances.
    virtual int32_t GetDistance2() const = 0;
    virtual int32_t GetDistance3() const = 0;
    // The next ComposeAdvice loads the sentences afresh (new guidance settings).
    virtual void ResetAdviceId() = 0;
};
