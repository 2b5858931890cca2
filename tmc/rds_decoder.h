#pragma once
// Turns RDS groups into TMC messages and station information: programme identification
// and service name (groups 0A and 0B), the TMC system information (group 3A: where the TMC
// groups are carried and the location table number) and single- and multi-group messages
// (group 8A, or the group the system information names). A station that announces location
// table 0 sends encrypted location codes, which are not decoded.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/tmc_tuner.h"
#include "tmc/tmc_interfaces.h"

constexpr uint16_t kTmcApplicationId = 0xCD46;
constexpr uint16_t kTmcApplicationIdAlt = 0xCD47;

class RdsDecoder {
public:
    // Messages pass only from a station whose system information names this table; -1
    // lets none pass.
    void SetTableNumber(int32_t number) { tableNumber_ = number; }
    int32_t GetTableNumber() const { return tableNumber_; }

    // Appends what the group completes to out. Damaged groups are dropped (or only their
    // undamaged identification used).
    void Decode(const plat::TunerRecord& group, std::vector<Onboard::TmcDecodedData>& out);
    void Reset();

    uint16_t GetPi() const { return pi_; }
    // Empty until every segment of the name arrived.
    std::string GetStationName() const;
    int32_t GetStationTable() const { return stationTable_; }
    bool IsEncrypted() const { return encrypted_; }
    // Groups seen, and those dropped as damaged.
    uint32_t GetGroupCount() const { return groups_; }
    uint32_t GetDamagedCount() const { return damaged_; }

private:
    void NewStation(uint16_t pi);
    void DecodeName(uint16_t b, uint16_t d, std::vector<Onboard::TmcDecodedData>& out);
    void DecodeSystemInfo(uint16_t b, uint16_t c, uint16_t d);
    void DecodeTmc(uint16_t b, uint16_t c, uint16_t d, std::vector<Onboard::TmcDecodedData>& out);
    void FinishMultiGroup(std::vector<Onboard::TmcDecodedData>& out);
    bool Passes() const;

    int32_t tableNumber_ = -1;
    uint16_t pi_ = 0;
    bool havePi_ = false;
    char name_[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    uint8_t nameSegments_ = 0;
    std::string reportedName_;
    int32_t stationTable_ = -1;
    bool encrypted_ = false;
    uint8_t tmcGroup_ = 16; // group type code << 1 | version: 8A
    uint16_t last_[3] = {}; // the previous TMC group, to drop its immediate repetition
    bool haveLast_ = false;
    // A multi-group message being assembled.
    bool multiActive_ = false;
    uint8_t multiIndex_ = 0;
    int32_t multiNextGsi_ = -1; // -1: the second group is awaited
    Onboard::TmcDecodedData multi_;
    std::vector<bool> multiBits_;
    uint32_t groups_ = 0;
    uint32_t damaged_ = 0;
};
