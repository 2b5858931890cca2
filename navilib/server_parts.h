#pragma once
// The parts of the onboard server that live in other layers: the street index engine and the
// TMC engine with its jobs. The server reaches them through their interfaces and makes them
// with the factories its creator gives; a part whose factory is missing is absent, and the
// server works without it.
#include <cstdint>
#include <functional>
#include <string>

#include "base/listener_list.h"
#include "base/ref_cnt_ptr.h"
#include "mapdata/server_street_index.h"
#include "tmc/tmc_interfaces.h"

class IRetrievalEngine;
class PositioningSystem;

namespace Onboard {

struct ServerParts {
    std::function<six::RefCntPtr<IServerStreetIndex>(six::IntfPtr<IRetrievalEngine>)> createStreetIndex;
    std::function<six::RefCntPtr<ITmcEngine>()> createTmcEngine;
    std::function<six::RefCntPtr<ITmcDecodingJob>()> createEventJob;
    std::function<six::RefCntPtr<ITmcDecodingJob>()> createStreamJob;
    std::function<six::RefCntPtr<ITunerJob>()> createTunerJob;
    // Empty: the advisor's own factory.
    std::function<six::RefCntPtr<class IAdvisor>(const six::IntfPtr<IRetrievalEngine>&, const class RouteResult&,
                                                 const std::wstring&, struct GuidanceSettings)>
        createAdvisor;
    // Empty: the positioning system of the positioning folder, over the server's engine.
    std::function<six::RefCntPtr<PositioningSystem>(six::IntfPtr<IRetrievalEngine>, const std::wstring& iniPath)>
        createPositioningSystem;
};

} // namespace Onboard
