#pragma once
// The TMC engine: keeps the messages the decoding jobs deliver, located on the map through
// the location tables, and reports each new, ended and changed message on its lists. A
// message with the same location, direction and update class as a known one replaces it;
// an event that cancels its update class ends it, and a message not received again within
// the persistence its duration gives ends by itself.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "mapdata/retrieval_engine.h"
#include "tmc/tmc_interfaces.h"
#include "tmc/tmc_tables.h"

class TmcEngine final : public Onboard::ITmcEngine {
public:
    TmcEngine() = default;
    ~TmcEngine() override;

    int32_t GetTableNumber() override;
    void OnDecodedData(const Onboard::TmcDecodedData* data) override;
    bool IsOpen() override;
    bool Open(const std::wstring& tmcFolder, const std::wstring& programTmcFolder,
              six::IntfPtr<IRetrievalEngine> engine, six::RefCntPtr<Onboard::IServerStreetIndex> streetIndex,
              int32_t language) override;
    void Close() override;
    std::shared_ptr<const TmcMessage> GetMessage(uint32_t id) override;

    size_t GetMessageCount() override;
    uint16_t GetPi() override;
    std::string GetStationName() override;

    std::vector<std::shared_ptr<const TmcMessage>> GetMessages();
    int32_t GetLanguage();

    // Ends the messages whose persistence ran out (also done with every decoded message).
    void ExpireMessages();
    // Minutes a message lasts without being received again; 0: until cancelled.
    static uint32_t PersistenceMinutes(uint8_t duration);

    // The links and area of a message at the location: exposed for the tools and tests.
    static void Locate(const TmcTables& tables, TmcMessage& message);

private:
    CountedMutex lock_;
    TmcTables tables_;
    six::IntfPtr<IRetrievalEngine> engine_;
    std::map<uint32_t, std::shared_ptr<const TmcMessage>> messages_;
    std::map<uint32_t, uint64_t> received_; // id -> tick of the last reception
    uint32_t nextId_ = 1;
    uint16_t pi_ = 0;
    std::string stationName_;
};

six::RefCntPtr<Onboard::ITmcEngine> CreateTmcEngine();
