#pragma once
// The TMC subsystem's engine and jobs as the onboard server's parts.
#include <functional>

#include "navilib/server_parts.h"
#include "tmc/tuner_driver.h"

namespace Onboard {

// Fills the TMC factories of parts: the TMC engine, and jobs that read the tuner driver the
// source hands out when they are made (the component context's; an empty one gives jobs
// that only wait for their cancel).
void AddTmcParts(ServerParts& parts, std::function<six::IntfPtr<ITunerDriver>()> tunerDriver);

} // namespace Onboard
