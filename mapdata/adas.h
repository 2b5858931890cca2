#pragma once
// ADAS records of a map data set ("ADAS.fsx"): a packed word of road properties, a block of
// text items and a block of traffic sign items, with the sign values of the data set's sign
// tables. A record is checked as a whole when it is read: text and sign lengths that are
// negative or run past the record make it unusable (an error is raised) instead of being
// walked.
//
// Record (little-endian, behind the length prefix): key at 0, flags at 4 (bit 0 packed word,
// bit 1 text items, bit 2 sign items), packed word at 8, text block at 12 (16-bit length,
// then the items; the block takes 96 bytes), sign block behind it or at 12 (16-bit length,
// then 6-byte items).
#include <cstdint>
#include <string>
#include <vector>

#include "base/ref_cnt_ptr.h"

// Component 11 code of a record whose lengths do not fit it.
constexpr int32_t kMapErrorAdasRecord = 43;

struct AdasSignEntry {
    uint32_t code = 0;
    uint16_t value = 0;
    uint8_t flag = 0;
};

struct AdasSignUse {
    int32_t kind = 0; // word bits 28-29
    int32_t bit30 = 0;
    int32_t signCode = 0; // of the first sign entry, when word bit 31 is set
};

struct AdasSignItem {
    int32_t flag = 0; // B bit 15
    int32_t a = 0;
    int32_t value = -1; // of the first sign entry whose code is not below B bits 0-14
    uint8_t flagByte = 0;
};

struct AdasTextItem {
    int32_t field1 = 0; // t bits 0-1
    int32_t field2 = 0; // t bits 2-11
    int32_t field3 = 0; // t bits 12-14
    std::wstring text;
};

class TextItemCursor {
public:
    TextItemCursor() = default;
    // Over a copy of a record's text item block.
    TextItemCursor(std::vector<uint8_t> block);
    bool Next();
    bool Get(AdasTextItem& out) const;
    bool IsValid() const { return position_ + 6 <= block_.size(); }

private:
    std::vector<uint8_t> block_;
    size_t position_ = 0;
};
using TextItemCursorPtr = six::RefCntPtr<TextItemCursor>;

class AdasRecord {
public:
    // False (error raised) when the record's lengths do not fit it.
    static bool Check(const uint8_t* record, uint32_t length);
    // record: a checked record.
    AdasRecord(const uint8_t* record, uint32_t length, std::vector<AdasSignEntry> entries);

    int32_t GetBits0To9() const { return Word(0, 10); }
    int32_t GetBits10To13() const { return Word(10, 4); }
    int32_t GetBits14To15() const { return Word(14, 2); }
    int32_t GetBits16To18() const { return Word(16, 3); }
    bool HasBit19() const { return Word(19, 1) != 0; }
    int32_t GetBits20To27() const { return HasBit19() ? Word(20, 8) - 100 : 0; }
    std::vector<AdasSignUse> GetSignUse() const;
    std::vector<AdasSignItem> GetSignItems() const;
    void GetTextItems(TextItemCursorPtr& out) const;

    uint32_t GetFlags() const { return flags_; }

private:
    int32_t Word(int shift, int bits) const
    {
        return (flags_ & 1u) ? static_cast<int32_t>((word_ >> shift) & ((1u << bits) - 1u)) : 0;
    }
    std::vector<uint8_t> record_;
    std::vector<AdasSignEntry> entries_; // sorted by code
    uint32_t flags_ = 0;
    uint32_t word_ = 0;
};
using AdasRecordPtr = six::RefCntPtr<AdasRecord>;
