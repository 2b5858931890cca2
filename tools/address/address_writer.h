#pragma once
// Writes the record files of an address database: packed and keyed number lists, record
// files of 32 KB blocks (no record crosses a block end; the last block is padded whole), the
// ".itbl" index table with its stop-bit fields, "AreaRecsFull.bin", house-number range
// records and crossing records; and, from streets, areas and crossings, the whole file set
// with the street numbering that the CStreets name index follows.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace addresswriter {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kBlockSize = 32768;

enum class Coding { kCentred, kAscending };        // lists with a count
enum class ValueCoding { kCentred, kSignedSteps }; // count-less value lists

// Bytes needed for a value: 1 to 4.
uint32_t WidthOf(uint32_t value);

// A list with its count (empty values: a count width of 0). Ascending coding needs ascending
// values. Widths are the narrowest that hold the base and the deltas. False for 2^24 values
// or more.
bool PackedList(const std::vector<uint32_t>& values, Coding coding, Bytes& out);
// The count-less value list that follows a key list.
Bytes ValueList(const std::vector<uint32_t>& values, ValueCoding coding);
// Keys (sorted here, each once) followed by the values that belong to them.
bool KeyedList(std::vector<std::pair<uint32_t, uint32_t>> entries, Coding keyCoding, ValueCoding valueCoding,
               Bytes& out, std::string* error = nullptr);

// A record file: the format byte, then records placed so that none crosses a block end.
class RecordFile {
public:
    explicit RecordFile(uint8_t formatByte) : bytes_{formatByte} {}
    // The record's offset; 0 (nothing added) for a record larger than a block.
    uint32_t Add(const Bytes& record);
    // The file, its last block padded to a whole block when it holds records.
    Bytes Finish() const;

private:
    Bytes bytes_;
};

// ".itbl" field descriptor: bits 0-3 the length n (1 to 15), bit 4 + k a stop bit on byte k.
uint8_t FieldDescriptor(uint32_t length, uint32_t stopBits);
// The narrowest descriptor for values up to maxValue; with stop bits every byte but the last
// (of the first four) carries one, so small values take fewer bytes.
uint8_t ChooseFieldDescriptor(uint32_t maxValue, bool stopBits);
// Appends the value in its shortest form; false when the descriptor cannot hold it.
bool EncodeStopBitField(uint8_t descriptor, uint32_t value, Bytes& out);
// The whole table (version 3): header, then block 0 after it and whole later blocks; zero
// descriptors are chosen from the values. False when a value does not fit its field.
bool IndexTable(const std::vector<std::vector<uint32_t>>& records, uint8_t descriptors[3], Bytes& out,
                std::string* error = nullptr);

struct AreaRecord {
    uint32_t key = 0;                 // below 2^26
    std::vector<uint32_t> references; // Cities records; at most 63
};
// "AreaRecsFull.bin", sorted by key.
bool AreaTableFile(std::vector<AreaRecord> areas, Bytes& out, std::string* error = nullptr);

// House numbers [first, end) of one parity (both of it), ascending, not overlapping.
struct NumberSpan {
    uint32_t first = 0;
    uint32_t end = 0;
};
struct NumberList {
    uint32_t parity = 0; // 0 even, 1 odd; 2 and 3 write lists that match no number
    std::vector<NumberSpan> spans;
};
struct NumberEntry {
    uint32_t areaKey = 0;
    std::vector<NumberList> lists; // at most 3
};
// A street's record of "CStreetHN.bin". A list of one range is written without a count.
bool HouseNumberRecord(const std::vector<NumberEntry>& entries, Bytes& out, std::string* error = nullptr);

struct CrossingItem {
    uint32_t first = 0; // map object id below 2^28
    uint32_t second = 0;
    bool whenLess = true; // counts when the first street key is below the second
    bool whenGreaterOrEqual = false;
    std::vector<uint32_t> areas; // ids below 0x7FFFFFFF
};
// A record of "CStreetCrossReps.bin" of at least one item; without inline areas the item
// areas are not written.
bool CrossingRecord(const std::vector<CrossingItem>& items, bool inlineAreas, Bytes& out, std::string* error = nullptr);

// Street numbering of the CStreets name index. Streets are grouped by region key, groups in
// ascending key order; within a group, names in ascending byte order (equal names in the
// order given). Each group starts at a record number that is a multiple of 32, so that it
// starts a data block for every block size of at most 32 records that divides 32; the record
// numbers between groups belong to no street. A street's key in "CStreetCross.lst" is its
// record number within its group; its record in "CStreets.itbl" its number in the index.
constexpr uint32_t kStreetGroupAlignment = 32;
struct StreetKey {
    uint16_t regionKey = 0;
    std::string name; // 8-bit text
};
struct StreetNumbering {
    struct Group {
        uint16_t key = 0;
        uint32_t first = 0;
        uint32_t end = 0; // exclusive
    };
    std::vector<Group> groups;
    std::vector<uint32_t> inGroup; // per street as given
    std::vector<uint32_t> number;  // per street as given
    uint32_t recordCount = 0;      // end of the last group
};
StreetNumbering NumberStreets(const std::vector<StreetKey>& streets);

struct StreetArea {
    uint32_t key = 0;
    std::vector<uint32_t> objects; // map objects of the street there
};
struct AddressStreet {
    StreetKey key;
    std::vector<StreetArea> areas;
    std::vector<NumberEntry> houseNumbers;
};
struct CrossingMeet {
    uint32_t objectA = 0; // of street a
    uint32_t objectB = 0; // of street b
    std::vector<uint32_t> areas;
};
struct AddressCrossing {
    uint32_t streetA = 0; // indexes into the streets
    uint32_t streetB = 0;
    std::vector<CrossingMeet> meets;
};
struct AddressDatabase {
    std::vector<AreaRecord> areas;
    std::vector<AddressStreet> streets;
    std::vector<AddressCrossing> crossings;
};
struct AddressOptions {
    Coding keyCoding = Coding::kCentred;
    ValueCoding valueCoding = ValueCoding::kCentred;
    Coding objectCoding = Coding::kAscending;
    bool stopBits = true;          // ".itbl" fields with stop bits
    bool singleObjectReps = false; // "CStreetAreaReps.bin" format 0: one object per street and area
    bool inlineCrossingAreas = true;
};
struct AddressFile {
    std::wstring name; // "CStreets.itbl", "AreaRecsFull.bin", ...
    Bytes bytes;
};
// The seven files; numbering receives the street numbering used.
bool BuildAddressFiles(const AddressDatabase& database, const AddressOptions& options, std::vector<AddressFile>& out,
                       StreetNumbering* numbering = nullptr, std::string* error = nullptr);

} // namespace addresswriter
