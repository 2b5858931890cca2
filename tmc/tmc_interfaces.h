#pragma once
// What the onboard server reaches of the TMC subsystem: the TMC engine, the tuner job and
// the two decoding jobs it runs on its job holders, and the decoded data they pass on.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/listener_list.h"
#include "base/ref_cnt_ptr.h"
#include "mapdata/server_street_index.h"

#include "tmc/tmc_message.h"

class IRetrievalEngine;

namespace Onboard {

// One decoded RDS item: a TMC message of the station or its station information.
struct TmcDecodedData {
    enum class Kind : uint8_t { Message, Station };
    Kind kind = Kind::Message;
    uint16_t pi = 0;
    int32_t tableNumber = -1; // of the station's system information
    // A message.
    uint16_t event = 0;    // 11-bit event code
    uint16_t location = 0; // primary location code
    uint8_t extent = 0;    // location steps to the secondary location
    bool negative = false; // the direction bit: traffic in the road's negative direction
    bool diversion = false;
    bool directionalityChanged = false; // one-way events become two-way and back
    uint8_t duration = 0;
    bool multiGroup = false;
    std::vector<uint16_t> additionalEvents;
    // Station information.
    std::string stationName; // the programme service name, 8 characters
};

// Its destructor must call DisconnectAll: decoded data arrive on the jobs' threads.
class ITmcEngine : public ListenerTarget {
public:
    ITmcEngine();
    virtual ~ITmcEngine();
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
    // The message with the id; empty when there is none.
    virtual std::shared_ptr<const TmcMessage> GetMessage(uint32_t /*id*/) { return nullptr; }
    virtual size_t GetMessageCount() { return 0; }
    // The station the decoded data last named: PI 0 and no name before any.
    virtual uint16_t GetPi() { return 0; }
    virtual std::string GetStationName() { return {}; }

    // Notified without the engine's lock. Events: const TmcMessage* (added, removed),
    // const TmcMessageChange* (changed).
    ListenerSlot messageAddedList;
    ListenerSlot messageRemovedList;
    ListenerSlot messageChangedList;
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

} // namespace Onboard
