#pragma once
// Decoder of uncompressed Windows bitmap files (40-byte or larger information header) of 8,
// 24 or 32 bits per pixel. No alpha: the fourth byte of 32-bit pixels is ignored.
#include <cstdint>

#include "extcomp/ergl/comps/erimg/code/erimg_decoder.h"

class eRImg_BmpDecoder : public eRImg_Decoder {
public:
    // Takes "BM" files with one plane, no compression, 8, 24 or 32 bits, a width of at least
    // 1 and a height other than 0.
    bool Open(CFileBase* stream) override;
    int32_t GetWidth() override { return width_; }
    // Absolute height: the sign only tells the row order.
    int32_t GetHeight() override { return height_ < 0 ? -height_ : height_; }
    bool HasAlpha() override { return false; }
    // False when the file ends before the last row or its offsets point outside it.
    bool Decode(eRGL_Bitmap* bitmap) override;

private:
    bool DecodeRows(eRGL_Bitmap* bitmap, uint8_t* pixels, const uint32_t* palette);

    CFileBase* stream_ = nullptr;
    bool opened_ = false;
    uint8_t fileHeader_[14] = {};
    uint32_t dataOffset_ = 0; // pixel rows, from the start of the file
    uint32_t headerSize_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0; // positive: rows bottom-up
    uint16_t planes_ = 0;
    uint16_t bitCount_ = 0;
    uint32_t compression_ = 0;
    uint32_t imageSize_ = 0;
    uint32_t resolutionX_ = 0;
    uint32_t resolutionY_ = 0;
    uint32_t coloursUsed_ = 0;
    uint32_t coloursImportant_ = 0;
};
