#pragma once
// The trip logbook as the core makes and wires it: the GPS manager's positions and the
// routing's events reach the logbook through its narrow interfaces.
#include <memory>

#include "navilib/core_components.h"
#include "navilib/log_facility.h"

class CoreLogFacility : public ICoreLogFacility {
public:
    explicit CoreLogFacility(const CoreContext& context);
    ~CoreLogFacility() override;

    void OnPosition(six::IntfPtr<IGPSPosition> position) override;
    void OnGuidanceState(bool active) override;
    void OnDestinationReached() override;

    LogFacilityImpl& Log() { return *log_; }

private:
    std::unique_ptr<LogFacilityImpl> log_;
};
