#pragma once
// Areas of the address database. "AreaRecsFull.bin" expands an area key into the records of
// the Cities name index it covers; "CStreetAreas.lst" keys per street the areas it lies in,
// each to the street's map objects there in "CStreetAreaReps.bin".
#include <cstdint>
#include <string>
#include <vector>

#include "addresssearch/block_file_reader.h"

// The whole "AreaRecsFull.bin" in memory: records of a word (bits 0-25 area key, bits 26-31
// the payload count m) and m payload words, sorted by key.
class AreaTable {
public:
    static constexpr uint32_t kKeyMask = 0x03FFFFFFu;

    // Errors 17 and 18; a length that is not a multiple of four or a payload running past
    // the end is refused as damaged (18). A failed load leaves an empty table.
    bool Load(const std::wstring& path);
    // Searches forward from where the last search stopped; a key below that restarts from the
    // beginning. payload points into the table.
    bool Find(uint32_t key, const uint32_t*& payload, uint32_t& m);

    uint32_t GetWordCount() const { return static_cast<uint32_t>(words_.size()); }
    uint32_t GetCursor() const { return cursor_; }

private:
    bool Scan(uint32_t from, uint32_t end, uint32_t key, uint32_t& i) const;

    std::vector<uint32_t> words_;
    uint32_t cursor_ = 0;
};

// Appends the payload of the key (nothing when absent); growth: extra room taken whenever
// the vector must grow. Error 17.
bool AppendAreaRecords(AreaTable& table, uint32_t key, std::vector<uint32_t>& values, uint32_t growth);

class StreetAreaListReader : public BlockFileReader {
public:
    explicit StreetAreaListReader(AreaTable* table) : table_(table) {}
    // The Cities records of every area of the street's list at the offset, ascending (duplicates
    // stay); count: the number of area keys in the list.
    bool ReadAreas(uint32_t offset, std::vector<uint32_t>& references, uint32_t& count);

private:
    AreaTable* table_; // not owned
};

class StreetAreaRepsReader : public BlockFileReader {
public:
    // The map objects of the list at the offset; with format byte 0 every list holds only its base.
    bool ReadObjects(uint32_t offset, std::vector<uint32_t>& objects);
};
