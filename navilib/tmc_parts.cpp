/*
 * Installs the factories for the TMC engine and its three jobs, asking for the tuner driver anew
 * each time a job is made.
 */
#include "navilib/tmc_parts.h"

#include "tmc/tmc_engine.h"
#include "tmc/tmc_jobs.h"

namespace Onboard {

void AddTmcParts(ServerParts& parts, std::function<six::IntfPtr<ITunerDriver>()> tunerDriver)
{
    // Calling an empty std::function would throw, so it yields a null driver instead.
    auto driver = [tunerDriver] { return tunerDriver ? tunerDriver() : six::IntfPtr<ITunerDriver>(); };
    parts.createTmcEngine = [] { return CreateTmcEngine(); };
    parts.createEventJob = [driver] { return CreateTmcEventJob(driver()); };
    parts.createStreamJob = [driver] { return CreateTmcStreamJob(driver()); };
    parts.createTunerJob = [driver] { return CreateTmcTunerJob(driver()); };
}

} // namespace Onboard
