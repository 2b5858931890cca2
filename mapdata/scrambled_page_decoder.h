#pragma once
// The word scrambler of map files: every whole 32-bit little-endian word of a block is
// combined by exclusive-or with the next output of a linear congruential generator. The
// step is its own inverse, so writers and readers call the same function. Data pages are
// seeded with their page number minus 1, so they can be read one at a time in any order.
#include <cstddef>
#include <cstdint>

#include "mapdata/map_file.h"

// Constants of this system's map files, the same for every file and page.
constexpr uint32_t kScrambleMultiplier = 1664525u;
constexpr uint32_t kScrambleIncrement = 1013904223u;
// Seed of a table's page directory and of the block reads of scrambled record files.
constexpr uint32_t kScrambleFixedSeed = 0x4D415053u;

struct ScrambledBlock {
    uint8_t* data = nullptr;
    size_t length = 0; // bytes; a rest of 1 to 3 bytes stays as it is
};

void Descramble(ScrambledBlock block, uint32_t seed);

// Page hook of a scrambled file: descrambles each loaded page in place with seed page - 1.
// Page 0 (the header page) and pages from the data page count on are left as they are.
class ScrambledPageDecoder : public PageHook {
public:
    // pageLength: bytes descrambled per page (the file's page size); dataPages: the number
    // of pages from 1 on that are scrambled.
    ScrambledPageDecoder(uint32_t pageLength, uint32_t dataPages) : pageLength_(pageLength), dataPages_(dataPages) {}

    // Descrambles one page.
    void Decode(uint8_t* page, MapFile* file, uint32_t pageIndex);

    // A block may hold several pages (a mapped file's first block holds all whole pages).
    void OnLoad(uint8_t* buffer, MapFile* file, uint32_t blockIndex) override;
    void OnRelease(uint8_t*, MapFile*, uint32_t) override {}

private:
    uint32_t pageLength_;
    uint32_t dataPages_;
};
