#pragma once
// House numbers of one street section as the map data hands them to the address search and
// the map object: a scheme per side (or one for both sides), the numbers of each side and
// whether entries without a number are kept (they then mark positions along the side).
//
// House numbers order by number, then letter: 12 < 12A < 12B < 13.
#include <cstdint>
#include <string>
#include <vector>

struct HouseNumber {
    uint32_t number = 0; // 0: no number
    uint16_t letter = 0; // upper-case letter, 0: none

    // Reads a decimal number (leading white space and a sign allowed) and, after a number
    // other than 0, a letter of either case as the upper-case letter. Returns the text after
    // the digits, so at the letter. The letter stays as it was when none follows: start from
    // a zeroed house number.
    const wchar_t* Parse(const wchar_t* text);

    bool IsOdd() const { return (number & 1) != 0; }
    bool HasLetter() const { return letter != 0; }

    bool operator==(const HouseNumber&) const = default;
    bool operator<(const HouseNumber& other) const
    {
        return number < other.number || (number == other.number && letter < other.letter);
    }
    bool operator>(const HouseNumber& other) const { return other < *this; }
    bool operator<=(const HouseNumber& other) const { return !(other < *this); }
    bool operator>=(const HouseNumber& other) const { return !(*this < other); }
};

// The number of house numbers from b to a; a letter counts as its place in the alphabet.
int32_t HouseNumberDiff(const HouseNumber& a, const HouseNumber& b);

namespace HouseNumberRange {
// Whether h lies in the range from low to high (low <= high).
bool Contains(const HouseNumber& h, const HouseNumber& low, const HouseNumber& high);
} // namespace HouseNumberRange

namespace HouseNumberList {
// Not empty and no entry with a number is odd (even).
bool AllEven(const std::vector<HouseNumber>& list);
bool AllOdd(const std::vector<HouseNumber>& list);
} // namespace HouseNumberList

// Where a matched house number lies along its side: position of count places.
struct HouseNumberMatch {
    uint32_t position = 0;
    uint32_t count = 1;
    uint8_t side = 0; // 0 left numbers, 1 right numbers
    uint8_t reserved[3] = {};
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
    // Matches then tell where along their side they lie.
    uint32_t positionMode = 1;

    // Side schemes: 2 and 12 even numbers of a range, 3 and 13 odd ones, 4 and 14 all
    // numbers of a range (else the list), 5 and 15 an explicit list. A combined scheme of 2
    // or 4 takes a range of either list, 3 the list of the number's parity.
    bool Match(const HouseNumber& h, HouseNumberMatch& out) const;
    // Appends the texts of every house number of both sides ("12", "12A") and sorts the
    // whole list by character; true when it is not empty. A range too long for a street
    // section (damaged data) adds nothing.
    bool ListNumbers(std::vector<std::wstring>& list) const;

    // The most house numbers one side's range may list.
    static constexpr uint32_t kMaxListedPerSide = 10000;
};
