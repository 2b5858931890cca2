#pragma once
// Decoder of the first image of a GIF file through giflib, with its colour table,
// interlacing and the transparent colour index of a graphic control extension.
#include <cstdint>

#include "extcomp/ergl/comps/erimg/code/erimg_decoder.h"

struct GifFileType;

class eRImg_GifDecoder : public eRImg_Decoder {
public:
    eRImg_GifDecoder() = default;
    ~eRImg_GifDecoder() override;

    bool Open(CFileBase* stream) override;
    // The logical screen.
    int32_t GetWidth() override { return width_; }
    int32_t GetHeight() override { return height_; }
    // Known only after Decode: true once a transparent colour index was met.
    bool HasAlpha() override { return transparent_; }
    // The image is drawn at the top-left corner, cut to the logical screen; pixels it does
    // not cover are 0.
    bool Decode(eRGL_Bitmap* bitmap) override;

private:
    bool DecodeRecords(uint8_t* pixels, int32_t pitch);
    bool DecodeImage(uint8_t* pixels, int32_t pitch, int32_t transparentIndex);
    void Close();

    CFileBase* stream_ = nullptr;
    int32_t width_ = 0;
    int32_t height_ = 0;
    bool transparent_ = false;
    GifFileType* gif_ = nullptr;
};
