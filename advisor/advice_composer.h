#pragma once
// What the advisor asks of the speech composer: the sentence of an advice at the vehicle's
// distance, the route description texts, and the phase distances of the lane decision. The
// composer lives in a layer above the advisor; it installs a provider in
// ServiceSlot<IAdviceComposer> that makes a new composer for each advisor. Without one the
// advisor goes on without sentences (the advices keep their sentence keys).
#include <cstdint>
#include <memory>

#include "advisor/advisor_config.h"
#include "advisor/advisor_types.h"
#include "base/service_slot.h"
#include "routing/route_result.h"

class AdviceList;
class CCountrySpecifics;

// What was said of the manoeuvre ahead, by the junction it lies at: a route that replaces the
// one guided on the way (the same destination) hands it to its own composer, so that the
// driver does not hear a phase of the same junction again.
struct SpokenPhases {
    static constexpr uint8_t kFar = 1, kMiddle = 2, kNow = 4, kIdle = 8;
    int32_t junctionItemId = -1; // -1: nothing said
    uint8_t said = 0;            // the phases said, k... bits
};

class IAdviceComposer {
public:
    virtual ~IAdviceComposer() = default;
    // The tables stay alive as long as the composer holds them.
    virtual void SetConfig(AdvisorConfigSnapshotPtr config) = 0;
    virtual void SetGuidanceSettings(const GuidanceSettings& settings) = 0;
    // The next ComposeAdvice loads the sentences afresh, even for the same manoeuvre.
    virtual void ResetCurrentAdvice() = 0;
    // Element 0 is composed and written back; element 1, when present, follows it.
    virtual bool ComposeAdvice(AdviceList& advices, const LaneInfo& lanes, bool requested) = 0;
    // Element 0, composed by ComposeAdvice without a sentence, gets the advice of its
    // manoeuvre at the distance it is at ("In 500 metres ..."): a guidance's first advice,
    // which may not wait for the manoeuvre's phases. The phases stay to be spoken.
    virtual bool ComposeAhead(AdviceList& advices) = 0;
    // The route description text of every advice of the list.
    virtual bool ComposeStaticAdvices(AdviceList& advices, const CCountrySpecifics& country) = 0;
    // Metres: the middle and the last phase distance of the current manoeuvre.
    virtual int32_t GetDistance2() const = 0;
    virtual int32_t GetDistance3() const = 0;
    // The phases said of the current manoeuvre; nothing for a composer without sentences.
    virtual SpokenPhases GetSpokenPhases() const { return {}; }
    // The phases a composer before this one said: when this one loads the manoeuvre at that
    // junction, also after others, it leaves them out. Ignored by a composer without sentences.
    virtual void CarrySpokenPhases(const SpokenPhases&) {}
};

using AdviceComposerSlot = ServiceSlot<IAdviceComposer>;
