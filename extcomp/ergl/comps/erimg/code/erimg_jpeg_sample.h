#pragma once
// Sample reconstruction of the JPEG decoder: the integer inverse DCT of one 8x8 block and
// the table-driven YCbCr to RGB conversion. Integer-only and free of allocation.
#include <array>
#include <cstdint>

// Dequantised coefficients in natural (row-major) order to 64 samples in row order. The
// arithmetic keeps 13 fraction bits in the constants and 2 extra bits between the row and
// the column pass; rows and columns without AC entries take a shortcut.
void eRImg_JpegIdct(const int16_t* coefficients, uint8_t* samples);
// The same transform written plainly with 64-bit intermediates, one row and column at a
// time: the measure the fast one is held to.
void eRImg_JpegIdctReference(const int16_t* coefficients, uint8_t* samples);

constexpr uint8_t eRImg_JpegClamp(int value)
{
    return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

// Clamps -256 to 511, offset by 256.
constexpr std::array<uint8_t, 768> eRImg_JpegClampTable()
{
    std::array<uint8_t, 768> table{};
    for (int i = 0; i < 768; ++i)
        table[i] = eRImg_JpegClamp(i - 256);
    return table;
}

class eRImg_JpegColour {
public:
    // The four tables for chroma index i: factors 1.402, 1.772, -0.71414 and -0.34414,
    // halved and scaled by 65536, applied to 2i - 255 (centred at 127.5).
    void Build();

    // What one chroma pair adds to the luma of each channel.
    struct Offsets {
        int red;
        int green;
        int blue;
    };
    Offsets OffsetsOf(int cb, int cr) const
    {
        return {redFromCr_[cr], (greenFromCr_[cr] + greenFromCb_[cb]) >> 16, blueFromCb_[cb]};
    }
    // 0x00RRGGBB of one pixel; the sums stay within -256 to 511, where a table clamps them.
    static uint32_t Pixel(int luma, Offsets offsets)
    {
        const uint8_t* clamp = kClamp.data() + 256;
        return (uint32_t{clamp[luma + offsets.red]} << 16) | (uint32_t{clamp[luma + offsets.green]} << 8) |
               clamp[luma + offsets.blue];
    }
    uint32_t Pixel(int luma, int cb, int cr) const { return Pixel(luma, OffsetsOf(cb, cr)); }

private:
    static constexpr std::array<uint8_t, 768> kClamp = eRImg_JpegClampTable();
    int32_t redFromCr_[256];
    int32_t blueFromCb_[256];
    int32_t greenFromCr_[256];
    int32_t greenFromCb_[256];
};
