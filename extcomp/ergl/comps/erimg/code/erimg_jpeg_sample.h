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

    // Per channel the clamp table shifted by what one chroma pair adds to the luma; the
    // sums stay within -256 to 511, which the table covers.
    struct Lookup {
        const uint8_t* red;
        const uint8_t* green;
        const uint8_t* blue;
    };
    Lookup LookupOf(int cb, int cr) const
    {
        const uint8_t* clamp = kClamp.data() + 256;
        return {clamp + redFromCr_[cr], clamp + ((greenFromCr_[cr] + greenFromCb_[cb]) >> 16), clamp + blueFromCb_[cb]};
    }
    // 0x00RRGGBB of one pixel of luma 0 to 255.
    static uint32_t Pixel(unsigned luma, const Lookup& lookup)
    {
        return (uint32_t{lookup.red[luma]} << 16) | (uint32_t{lookup.green[luma]} << 8) | lookup.blue[luma];
    }
    uint32_t Pixel(int luma, int cb, int cr) const { return Pixel(static_cast<unsigned>(luma), LookupOf(cb, cr)); }

private:
    static constexpr std::array<uint8_t, 768> kClamp = eRImg_JpegClampTable();
    int32_t redFromCr_[256];
    int32_t blueFromCb_[256];
    int32_t greenFromCr_[256];
    int32_t greenFromCb_[256];
};
