#pragma once
// A set of 256 byte values in eight 32-bit words (value b is bit b mod 32 of word b / 32).
// The address search uses it as the set of characters that may be typed next, as the
// highlight mask of a name (bit i: character i was matched) and as an attribute filter.
// In a next-character set bit 0 marks "the name may end here" and bit 32 (the space)
// "a further word may be typed".
#include <cstdint>

struct CharSet256 {
    uint32_t words[8] = {};

    // Every value takes its low byte, so highlight positions of 256 and beyond wrap.
    void Set(uint32_t value) { words[(value & 0xFF) >> 5] |= 1u << (value & 31); }
    void Reset(uint32_t value) { words[(value & 0xFF) >> 5] &= ~(1u << (value & 31)); }
    bool Test(uint32_t value) const { return (words[(value & 0xFF) >> 5] >> (value & 31)) & 1u; }

    void Clear()
    {
        for (uint32_t& w : words)
            w = 0;
    }
    // The full set: the readers take it as "no restriction".
    void Fill()
    {
        for (uint32_t& w : words)
            w = 0xFFFFFFFFu;
    }
    bool IsEmpty() const
    {
        for (uint32_t w : words) {
            if (w != 0)
                return false;
        }
        return true;
    }

    bool operator==(const CharSet256&) const = default;
};

inline void SetCharBit(CharSet256& set, uint32_t value)
{
    set.Set(value);
}
