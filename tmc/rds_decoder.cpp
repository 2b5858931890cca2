/*
 * Decode takes one RDS group at a time, settles which station it belongs to and passes it on by
 * group type to the name, system information or TMC branch. System information supplies the
 * station's table, which Passes compares with the wanted one, so a message completed before that
 * is dropped, not kept for later. A single-group message leaves at once; a longer one collects in
 * multi_ and multiBits_ until FinishMultiGroup reads its fields. Groups must come in the order of
 * reception, since repetitions and gaps are found by comparing with what came before.
 */
#include "tmc/rds_decoder.h"

namespace {

// Bits of the free format label fields of multi-group messages, by label.
constexpr uint8_t kLabelBits[16] = {3, 3, 5, 5, 5, 8, 8, 8, 8, 11, 16, 16, 16, 16, 0, 0};
constexpr uint8_t kLabelDuration = 0;
constexpr uint8_t kLabelControl = 1;
constexpr uint8_t kLabelAdditionalEvent = 9;
constexpr uint8_t kLabelSeparator = 14;

} // namespace

// The table number is the caller's setting, not something received, so it survives; the counters
// start again at 0.
void RdsDecoder::Reset()
{
    const int32_t table = tableNumber_;
    *this = RdsDecoder();
    tableNumber_ = table;
}

// Also drops a half-assembled message and the TMC group type, which belong to the old station. The
// counters go on across stations.
void RdsDecoder::NewStation(uint16_t pi)
{
    const int32_t table = tableNumber_;
    const uint32_t groups = groups_, damaged = damaged_;
    *this = RdsDecoder();
    tableNumber_ = table;
    groups_ = groups;
    damaged_ = damaged;
    pi_ = pi;
    havePi_ = true;
}

std::string RdsDecoder::GetStationName() const
{
    if (nameSegments_ != 0x0F)
        return {};
    return std::string(name_, sizeof name_);
}

bool RdsDecoder::Passes() const
{
    // The test for a positive number matters: both table numbers start at -1 and would otherwise
    // match before any system information arrived.
    return tableNumber_ > 0 && !encrypted_ && stationTable_ == tableNumber_;
}

void RdsDecoder::Decode(const plat::TunerRecord& group, std::vector<Onboard::TmcDecodedData>& out)
{
    if (group.kind != plat::TunerRecord::Kind::Group)
        return;
    ++groups_;
    // Block A: the station; a different one starts everything anew.
    if (!(group.damaged & 1) && (!havePi_ || group.blocks[0] != pi_))
        NewStation(group.blocks[0]);
    // Bits 1 to 3 stand for blocks B to D, and damage to one of them drops the whole group. With
    // only block A damaged the group still counts for the known station.
    if ((group.damaged & 0x0E) || !havePi_) {
        ++damaged_;
        return;
    }
    const uint16_t b = group.blocks[1], c = group.blocks[2], d = group.blocks[3];
    const uint8_t type = uint8_t(b >> 11); // group type code << 1 | version
    // A group of another type in between ends the repetition check, so the same TMC group then
    // counts as new.
    if (type != tmcGroup_)
        haveLast_ = false;
    if (type == 0 || type == 1)
        DecodeName(b, d, out);
    else if (type == 6)
        DecodeSystemInfo(b, c, d);
    else if (type == tmcGroup_)
        DecodeTmc(b, c, d, out);
}

void RdsDecoder::DecodeName(uint16_t b, uint16_t d, std::vector<Onboard::TmcDecodedData>& out)
{
    // Segment 2, for example, fills characters 4 and 5.
    const unsigned segment = b & 3u;
    const char first = char(d >> 8), second = char(d & 0xFF);
    if (name_[segment * 2] != first || name_[segment * 2 + 1] != second) {
        // A changed segment that had arrived before starts a new name: names are reported whole.
        if (nameSegments_ & (1u << segment))
            nameSegments_ = 0;
        name_[segment * 2] = first;
        name_[segment * 2 + 1] = second;
    }
    nameSegments_ |= uint8_t(1u << segment);
    const std::string name = GetStationName();
    if (name.empty() || name == reportedName_)
        return;
    reportedName_ = name;
    Onboard::TmcDecodedData item;
    item.kind = Onboard::TmcDecodedData::Kind::Station;
    item.pi = pi_;
    item.tableNumber = stationTable_;
    item.stationName = name;
    out.push_back(std::move(item));
}

void RdsDecoder::DecodeSystemInfo(uint16_t b, uint16_t c, uint16_t d)
{
    if (d != kTmcApplicationId && d != kTmcApplicationIdAlt)
        return;
    const uint8_t groupType = uint8_t(b & 0x1F);
    // Only A groups carry the 37 bits of a TMC group.
    if ((groupType & 1) == 0 && groupType >= 6)
        tmcGroup_ = groupType;
    if ((c >> 14) != 0)
        return; // variant 1: gap and timing parameters, not needed here
    // Bits 6 to 11 hold the table: c = 0x0300 gives 12.
    stationTable_ = int32_t((c >> 6) & 0x3F);
    encrypted_ = stationTable_ == 0;
}

void RdsDecoder::DecodeTmc(uint16_t b, uint16_t c, uint16_t d, std::vector<Onboard::TmcDecodedData>& out)
{
    const uint16_t x = b & 0x1F;
    if (haveLast_ && last_[0] == x && last_[1] == c && last_[2] == d)
        return; // the immediate repetition every message is sent with
    // Stored before the content is looked at, because a repeated continuation group would fail the
    // sequence check below and end the message.
    last_[0] = x;
    last_[1] = c;
    last_[2] = d;
    haveLast_ = true;
    if (x & 0x10)
        return; // tuning information and encryption administration
    Onboard::TmcDecodedData item;
    item.pi = pi_;
    item.tableNumber = stationTable_;
    if (x & 0x08) {
        multiActive_ = false;
        item.duration = uint8_t(x & 7);
        // For example, c = 0xD991 gives diversion, negative direction, extent 3 and event 401.
        item.diversion = (c & 0x8000) != 0;
        item.negative = (c & 0x4000) != 0;
        item.extent = uint8_t((c >> 11) & 7);
        item.event = uint16_t(c & 0x7FF);
        item.location = d;
        if (Passes())
            out.push_back(std::move(item));
        return;
    }
    const uint8_t index = uint8_t(x & 7);
    if (c & 0x8000) {
        // The first group of a multi-group message.
        multiActive_ = true;
        multiIndex_ = index;
        multiNextGsi_ = -1;
        multiBits_.clear();
        item.multiGroup = true;
        item.negative = (c & 0x4000) != 0;
        item.extent = uint8_t((c >> 11) & 7);
        item.event = uint16_t(c & 0x7FF);
        item.location = d;
        multi_ = std::move(item);
        return;
    }
    if (!multiActive_ || index != multiIndex_)
        return;
    const bool second = (c & 0x4000) != 0;
    const int32_t gsi = int32_t((c >> 12) & 3);
    // The group after the first must carry the second-group flag; from then on gsi counts down by
    // one to 0, for example 2, 1, 0.
    if (second != (multiNextGsi_ < 0) || (!second && gsi != multiNextGsi_)) {
        multiActive_ = false; // a group went missing: the message is incomplete
        return;
    }
    // Each continuation group adds 28 bits, 12 from c and 16 from d, highest bit first.
    for (int bit = 11; bit >= 0; --bit)
        multiBits_.push_back(((c >> bit) & 1) != 0);
    for (int bit = 15; bit >= 0; --bit)
        multiBits_.push_back(((d >> bit) & 1) != 0);
    multiNextGsi_ = gsi - 1;
    if (gsi == 0)
        FinishMultiGroup(out);
}

void RdsDecoder::FinishMultiGroup(std::vector<Onboard::TmcDecodedData>& out)
{
    multiActive_ = false;
    Onboard::TmcDecodedData item = std::move(multi_);
    size_t pos = 0;
    // Does not check the length itself; the loop below compares the bits left before each call.
    auto read = [&](uint8_t bits) {
        uint32_t v = 0;
        for (uint8_t i = 0; i < bits; ++i)
            v = v << 1 | (multiBits_[pos++] ? 1u : 0u);
        return v;
    };
    auto restIsZero = [&] {
        for (size_t i = pos; i < multiBits_.size(); ++i)
            if (multiBits_[i])
                return false;
        return true;
    };
    // Zeros to the end are padding, which would otherwise read as label 0 with duration 0. As an
    // example of a field, 1001 00110010001 is label 9 with event 401.
    while (multiBits_.size() - pos >= 4 && !restIsZero()) {
        const uint8_t label = uint8_t(read(4));
        if (label == 15)
            break; // reserved: nothing after it can be read
        if (multiBits_.size() - pos < kLabelBits[label])
            break;
        // Read for unused labels too, so that pos arrives at the next label.
        const uint32_t value = read(kLabelBits[label]);
        switch (label) {
        case kLabelDuration:
            item.duration = uint8_t(value);
            break;
        case kLabelControl:
            if (value == 2)
                item.directionalityChanged = !item.directionalityChanged;
            else if (value == 5)
                item.diversion = true;
            else if (value == 6)
                item.extent = uint8_t(item.extent + 8);
            else if (value == 7)
                item.extent = uint8_t(item.extent + 16);
            break;
        case kLabelAdditionalEvent:
            item.additionalEvents.push_back(uint16_t(value));
            break;
        case kLabelSeparator:
        default:
            break;
        }
    }
    multiBits_.clear();
    if (Passes())
        out.push_back(std::move(item));
}
