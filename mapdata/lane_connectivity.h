#pragma once
// One connection of the lane connectivity table: for a pair of road elements, which lane of
// the element it leads from leads to which lanes of the element it leads to. Made from a
// table record: a 28-byte header (from id, to id, lane counts and further values) and the
// lane text from byte 26, "|LAC|" followed by pairs "from/to" separated by ";".
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/ref_cnt_ptr.h"

class LaneConnectivity {
public:
    static constexpr size_t kHeaderSize = 28;
    static constexpr size_t kTextOffset = 26;
    static constexpr int kMaxLanes = 9;

    // Copies the header (zero-filled when the record is shorter) and the text from byte 26 up
    // to its zero byte, never past the record's length; the masks start empty.
    LaneConnectivity(const uint8_t* record, size_t length);

    // Parses the text into the masks: true when it begins with "|LAC|" and every pair names
    // lanes 1 to 9 within both lane counts. A refused text may leave the pairs before the
    // faulty one in the masks.
    bool IsValid();

    int32_t GetFromId() const;
    int32_t GetToId() const;
    int16_t GetValueAt8() const;
    int16_t GetFromLaneCount() const;
    int16_t GetToLaneCount() const;
    uint16_t GetLowBitsAt14() const; // low 9 bits
    uint16_t GetLowBitsAt16() const; // low 9 bits
    // Target lanes of a source lane 1 to 9: bit n set = lane n + 1; 0 for other lanes.
    uint32_t GetLaneMask(int lane) const;
    const std::string& GetText() const { return text_; }

private:
    uint16_t Word16(size_t at) const;

    std::array<uint8_t, kHeaderSize> header_{};
    std::string text_;
    std::array<uint32_t, kMaxLanes> toLanes_{};
};

using LaneConnectivityPtr = six::RefCntPtr<LaneConnectivity>;
