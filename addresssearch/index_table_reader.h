#pragma once
// The ".itbl" index table: a 20-byte header and fixed slots of three stop-bit fields per
// record, in 32 KB blocks that no slot crosses. "CStreets.itbl" gives per street number
// the byte offsets of the street's records in the other address files.
#include <cstdint>
#include <memory>
#include <string>

#include "base/csfs_file.h"

// Offsets of a street's records; 0: the street has no such record.
struct StreetRecordLinks {
    uint32_t areas = 0;        // "CStreetAreas.lst"
    uint32_t crossings = 0;    // "CStreetCross.lst"
    uint32_t houseNumbers = 0; // "CStreetHN.bin"
};

// Descriptor byte of a field: bits 0-3 its largest length n, bit 4 + k a stop bit on byte k
// (bytes 4 and beyond have none). Decodes one field from bytes (at most n of them are read)
// and gives the bytes used.
uint32_t DecodeStopBitField(uint8_t descriptor, const uint8_t* bytes, uint32_t& used);

class IndexTableReader {
public:
    static constexpr uint32_t kBlockSize = 32768;
    static constexpr uint32_t kHeaderSize = 20;
    static constexpr uint32_t kVersion = 3;

    bool IsOpen() const { return file_ != nullptr; }
    // Opens basePath + ".itbl". A table of another version is absent without a report; a
    // field length of 0 is refused as damaged (error 18).
    bool Open(const std::wstring& basePath);
    // False without a report for r at or beyond the count; error 18 when its block cannot
    // be read whole.
    bool ReadRecord(uint32_t r, uint32_t values[3]);
    bool ReadRecord(uint32_t r, StreetRecordLinks& links);

    uint32_t GetRecordCount() const { return count_; }
    uint32_t GetRecordSize() const { return recordSize_; }

private:
    std::unique_ptr<CSfsFile> file_;
    uint32_t count_ = 0;
    uint32_t recordSize_ = 0;
    uint8_t descriptors_[3] = {};
    std::unique_ptr<uint8_t[]> block_;
    int32_t currentBlock_ = -1;
};

// A house number typed as text: decimal digits without a leading zero, or "0" alone. False
// for null or empty text, other characters and numbers beyond 32 bits.
bool ParseHouseNumberText(const wchar_t* text, uint32_t& value);
