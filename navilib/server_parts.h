#pragma once
// The parts of the onboard server that live in higher layers or are still to come: the
// street index engine and the TMC engine. The server reaches them through these interfaces
// and makes them with the factories its creator gives; a part whose factory is missing is
// absent, and the server works without it.
#include <cstdint>
#include <functional>
#include <string>

#include "base/ref_cnt_ptr.h"

class IRetrievalEngine;

namespace Onboard {

class IServerStreetIndex {
public:
    virtual ~IServerStreetIndex() = default;
    virtual bool IsOpen() = 0;
    virtual bool Open(const std::wstring& mapPath) = 0;
    virtual void Close() = 0;
};

class ITmcEngine {
public:
    virtual ~ITmcEngine() = default;
    virtual bool IsOpen() = 0;
    // language -1: the tables' own choice.
    virtual bool Open(const std::wstring& tmcFolder, const std::wstring& programTmcFolder,
                      six::IntfPtr<IRetrievalEngine> engine, six::RefCntPtr<IServerStreetIndex> streetIndex,
                      int32_t language) = 0;
    virtual void Close() = 0;
};

struct ServerParts {
    std::function<six::RefCntPtr<IServerStreetIndex>(six::IntfPtr<IRetrievalEngine>)> createStreetIndex;
    std::function<six::RefCntPtr<ITmcEngine>()> createTmcEngine;
};

} // namespace Onboard
