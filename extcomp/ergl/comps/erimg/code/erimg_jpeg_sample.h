#pragma once
// Sample reconstruction of the JPEG decoder: the integer inverse DCT of one 8x8 block and
// the table-driven YCbCr to RGB conversion. Integer-only and free of allocation.
#include <cstdint>

// Dequantised coefficients in natural (row-major) order to 64 samples in row order. The
// arithmetic keeps 13 fraction bits in the constants and 2 extra bits between the row and
// the column pass; rows and columns without AC entries take a shortcut.
void eRImg_JpegIdct(const int16_t* coefficients, uint8_t* samples);

inline uint8_t eRImg_JpegClamp(int value)
{
    return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

class eRImg_JpegColour {
public:
    // The four tables for chroma index i: factors 1.402, 1.772, -0.71414 and -0.34414,
    // halved and scaled by 65536, applied to 2i - 255 (centred at 127.5).
    void Build();

    // 0x00RRGGBB of one pixel.
    uint32_t Pixel(int luma, int cb, int cr) const
    {
        const uint32_t r = eRImg_JpegClamp(luma + redFromCr_[cr]);
        const uint32_t g = eRImg_JpegClamp(luma + ((greenFromCr_[cr] + greenFromCb_[cb]) >> 16));
        const uint32_t b = eRImg_JpegClamp(luma + blueFromCb_[cb]);
        return (r << 16) | (g << 8) | b;
    }

private:
    int32_t redFromCr_[256];
    int32_t blueFromCb_[256];
    int32_t greenFromCr_[256];
    int32_t greenFromCb_[256];
};
