#pragma once
// "CStreetHN.bin": per street and area, the house numbers that exist, as lists of ranges of
// even or of odd numbers. A list of parity p stores half-numbers: h stands for 2h + p.
#include <cstdint>
#include <vector>

#include "addresssearch/area_table.h"
#include "addresssearch/block_file_reader.h"

// House numbers [first, end) of one parity; end exclusive, both of that parity.
struct HouseNumberSpan {
    uint32_t first = 0;
    uint32_t end = 0;
    bool operator==(const HouseNumberSpan&) const = default;
};

// Adds the half-number range [a, b) of parity p to ranges sorted by first, merging it with the
// ranges it overlaps or touches. cursor: where to start looking (the index after the range
// afterwards), so ranges given in ascending order cost a short scan each. Error 17.
bool InsertRange(uint32_t a, uint32_t b, std::vector<HouseNumberSpan>& ranges, uint32_t& cursor, uint32_t growth,
                 uint32_t p);

class HouseNumberRangeReader : public BlockFileReader {
public:
    explicit HouseNumberRangeReader(AreaTable* table) : table_(table) {}

    // Every range of every area of the street, merged, split by parity.
    bool ReadRanges(uint32_t offset, std::vector<HouseNumberSpan>& even, std::vector<HouseNumberSpan>& odd);
    // The Cities records of the areas where the street has the number, ascending; count: those areas.
    bool FindAreas(uint32_t offset, uint32_t number, std::vector<uint32_t>& references, uint32_t& count);
    bool HasNumberInArea(uint32_t offset, uint32_t number, uint32_t areaKey, bool& found);

private:
    AreaTable* table_; // not owned
};
