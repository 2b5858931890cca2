#pragma once
// House numbers of one street section as the map data hands them to the address search and
// the map object: a scheme per side (or one for both sides), the numbers of each side and
// whether entries without a number are kept (they then mark positions along the side).
#include <cstdint>
#include <vector>

struct HouseNumber {
    uint32_t number = 0;  // 0: no number
    uint16_t letter = 0;  // upper-case letter, 0: none

    bool operator==(const HouseNumber&) const = default;
};

struct HouseNumberQuery {
    HouseNumberQuery() { Reset(); }

    // Keep-all set, schemes 0, both lists empty.
    void Reset()
    {
        combinedScheme = 0;
        leftScheme = 0;
        rightScheme = 0;
        leftNumbers.clear();
        rightNumbers.clear();
        positionMode = 1;
    }

    uint32_t combinedScheme = 0; // 0: each side has its own scheme
    uint32_t leftScheme = 0;     // side 1
    uint32_t rightScheme = 0;    // side 2
    std::vector<HouseNumber> leftNumbers;
    std::vector<HouseNumber> rightNumbers;
    // Keep-all flag: 1 when either side's scheme is 10 or more; numbers of 0 are then kept.
    uint32_t positionMode = 1;
};
