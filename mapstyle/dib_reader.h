#pragma once
// Decoder of the symbol bitmaps of map style files: a device-independent bitmap without its
// file header (the 40-byte info header, the palette, the pixel rows) in a stream of its own.
// The style reader hands it straight to the image loader's eRImg_DecodeInto; it is not one of
// the loader's table decoders. Each reader keeps the header it opened, so two readers on two
// threads never see each other's picture.
#include <cstdint>

#include "extcomp/ergl/comps/erimg/code/erimg_decoder.h"

class CDibReader : public eRImg_Decoder {
public:
    static constexpr uint32_t kHeaderSize = 40;

    struct Header {
        uint32_t headerSize = 0; // read and ignored: the palette always follows at 40
        int32_t width = 0;
        int32_t height = 0; // > 0 rows bottom-up, < 0 top-down
        uint16_t planes = 0;
        uint16_t bitsPerPixel = 0;
        uint32_t compression = 0;
        uint32_t imageSize = 0;
        uint32_t xResolution = 0;
        uint32_t yResolution = 0;
        uint32_t coloursUsed = 0;
        uint32_t coloursImportant = 0;
    };

    CDibReader() = default;

    // Takes uncompressed pictures of one plane with 4, 8 or 24 bits per pixel. Refuses a width
    // or height of 0 or below, a picture above the image loader's memory limit, more palette
    // entries than the depth can address, and a palette that reaches past the stream.
    bool Open(CFileBase* stream) override;
    int32_t GetWidth() override;
    int32_t GetHeight() override;
    bool HasAlpha() override { return false; }
    // Writes MakeColor of each pixel into the RGB32 work bitmap. Rows cut short by the end of
    // the stream read as zero bytes; a palette index at or beyond the palette is a damaged
    // picture (false).
    bool Decode(eRGL_Bitmap* bitmap) override;

    const Header& GetHeader() const { return header_; }
    // Palette entries: colours used, or 2^bits when that is 0 (none for 24 bits).
    uint32_t GetColourCount() const { return colours_; }
    uint32_t GetPixelOffset() const { return kHeaderSize + 4 * colours_; }

private:
    bool DecodeIndexed(uint8_t* pixels, int32_t pitch, eRGL_Bitmap* bitmap);
    bool DecodeTrueColour(uint8_t* pixels, int32_t pitch, eRGL_Bitmap* bitmap);
    uint8_t* Line(uint8_t* pixels, int32_t pitch, int32_t row) const;

    CFileBase* stream_ = nullptr;
    Header header_;
    uint32_t colours_ = 0;
    bool open_ = false;
};
