#pragma once
// Shared by the JPEG decoder's source files: markers, the zigzag order and the error exit.
#include <array>
#include <cstdint>

namespace erimg_jpeg {

// An error unwinds to the operation called from outside, which keeps the code and drops
// the picture's memory.
struct Failure {
    int32_t code;
};

[[noreturn]] inline void Fail(int32_t code)
{
    throw Failure{code};
}

constexpr int kSOF0 = 0xC0;
constexpr int kSOF1 = 0xC1;
constexpr int kSOF2 = 0xC2;
constexpr int kDHT = 0xC4;
constexpr int kSOF9 = 0xC9;
constexpr int kDAC = 0xCC;
constexpr int kRST0 = 0xD0;
constexpr int kSOI = 0xD8;
constexpr int kEOI = 0xD9;
constexpr int kSOS = 0xDA;
constexpr int kDQT = 0xDB;
constexpr int kDRI = 0xDD;

constexpr int kMaxSide = 8192;
constexpr int kMaxBlocksPerRow = 6144;
constexpr int16_t kInvalidCode = INT16_MIN;

// Natural (row-major) position of each zigzag index; the tail keeps indexes a run may
// overshoot inside the block.
constexpr uint8_t kNatural[64 + 16] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33,
                                       40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36,
                                       29, 22, 15, 23, 30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54,
                                       47, 55, 62, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63};

// Zigzag positions kept as they are, for the coefficient stores; the same tail.
constexpr std::array<uint8_t, 64 + 16> kZigzag = [] {
    std::array<uint8_t, 64 + 16> table{};
    for (int k = 0; k < 64 + 16; ++k)
        table[k] = static_cast<uint8_t>(k < 64 ? k : 63);
    return table;
}();

// The signed value of `size` magnitude bits.
inline int Extend(int value, int size)
{
    return size == 0 ? 0 : value < (1 << (size - 1)) ? value - (1 << size) + 1 : value;
}

} // namespace erimg_jpeg
