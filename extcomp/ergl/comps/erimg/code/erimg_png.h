#pragma once
// Decoder of PNG files through libpng: every colour type and bit depth comes out as 8-bit RGB;
// pictures of colour type 6 (RGB with alpha) also deliver their alpha.
#include <cstdint>

#include "extcomp/ergl/comps/erimg/code/erimg_decoder.h"

struct png_struct_def;
struct png_info_def;

class eRImg_PngDecoder : public eRImg_Decoder {
public:
    eRImg_PngDecoder() = default;
    ~eRImg_PngDecoder() override;

    bool Open(CFileBase* stream) override;
    int32_t GetWidth() override { return static_cast<int32_t>(width_); }
    int32_t GetHeight() override { return static_cast<int32_t>(height_); }
    bool HasAlpha() override { return alpha_; }
    bool Decode(eRGL_Bitmap* bitmap) override;

private:
    // Each libpng call sits below a recovery point: a damaged file makes libpng jump back
    // there, so these hold no object with a destructor.
    bool ReadHeader();
    bool ReadHeaderSteps();
    bool ReadRows(uint8_t** rows);
    void ReadRowsSteps(uint8_t** rows);
    void Release();

    CFileBase* stream_ = nullptr;
    bool alpha_ = false;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    uint32_t channels_ = 0; // bytes per pixel of the rows libpng delivers: 3 or 4
    png_struct_def* png_ = nullptr;
    png_info_def* info_ = nullptr;
};
