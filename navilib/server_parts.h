#pragma once
// The parts of the onboard server that live in higher layers or are still to come: the
// street index engine and the TMC engine. The server reaches them through these interfaces
// and makes them with the factories its creator gives; a part whose factory is missing is
// absent, and the server works without it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/geo.h"
#include "base/listener_list.h"
#include "base/ref_cnt_ptr.h"
#include "routing/route_planner.h"

class IRetrievalEngine;
class PositioningSystem;

namespace Onboard {

class IServerStreetIndex {
public:
    virtual ~IServerStreetIndex() = default;
    virtual bool IsOpen() = 0;
    virtual bool Open(const std::wstring& mapPath) = 0;
    virtual void Close() = 0;
};

// What a decoding job hands the TMC engine; the TMC subsystem defines it.
struct TmcDecodedData;

// A traffic message as the route observer reads it.
struct TmcMessage {
    uint32_t id = 0;
    uint8_t flag = 0; // set: avoided automatically in the automatic mode
    GeoRect box;
    // Link words: direction code in bits 30-31 (1 and 3 one direction each, 2 both).
    std::vector<AvoidedLink> links;
    // Bit 15 of value set: a range from lower to upper; clear: value is the weight.
    uint16_t avoidValue = 0;
    uint16_t avoidLower = 0;
    uint16_t avoidUpper = 0;
};

struct TmcMessageChange {
    const TmcMessage* before = nullptr;
    const TmcMessage* after = nullptr;
};

// Its destructor must call DisconnectAll: decoded data arrive on the jobs' threads.
class ITmcEngine : public ListenerTarget {
public:
    virtual ~ITmcEngine() = default;
    // The number of the open location tables, handed to the decoding jobs.
    virtual int32_t GetTableNumber() = 0;
    // Input for the decoding jobs' output lists (event: const TmcDecodedData*).
    virtual void OnDecodedData(const TmcDecodedData* data) = 0;
    virtual bool IsOpen() = 0;
    // language -1: the tables' own choice.
    virtual bool Open(const std::wstring& tmcFolder, const std::wstring& programTmcFolder,
                      six::IntfPtr<IRetrievalEngine> engine, six::RefCntPtr<IServerStreetIndex> streetIndex,
                      int32_t language) = 0;
    virtual void Close() = 0;
    // False when no message has the id.
    virtual bool GetMessage(uint32_t /*id*/, TmcMessage& /*out*/) { return false; }
    // Notified with const TmcMessage& (added, removed) and const TmcMessageChange& (changed);
    // null while the engine has no messages to tell.
    virtual ListenerSlot* MessageAddedList() { return nullptr; }
    virtual ListenerSlot* MessageRemovedList() { return nullptr; }
    virtual ListenerSlot* MessageChangedList() { return nullptr; }
};

// Watches the tuner's state; its destructor must call DisconnectAll.
class ITunerJob : public ListenerTarget {
public:
    virtual ~ITunerJob() = default;
    virtual void Run() = 0;
    virtual void Cancel() = 0;
    // Input for a stream decoding job's tuner list (event: uint32_t).
    virtual void OnTunerEvent(uint32_t event) = 0;
};

// The event-driven and the stream decoding job: RDS data in, decoded TMC data out.
class ITmcDecodingJob {
public:
    virtual ~ITmcDecodingJob() = default;
    virtual void Run() = 0;
    virtual void Cancel() = 0;
    virtual void SetTableNumber(int32_t number) = 0;
    // Notified with const TmcDecodedData*.
    virtual ListenerSlot& OutputList() = 0;
    // Notified with uint32_t events for the tuner job.
    virtual ListenerSlot& TunerList() = 0;
};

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
