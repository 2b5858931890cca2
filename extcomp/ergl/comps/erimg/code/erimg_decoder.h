#pragma once
// The picture decoder interface of the image loader. The loader keeps one object of each
// decoder for the life of its table and reuses it for every load; loads are serialised by
// the loader's lock (eRImg_LoadLock), so a decoder holds the state of one picture at a time.
#include <cstdint>

#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"

class CFileBase;

class eRImg_Decoder {
public:
    eRImg_Decoder() = default;
    eRImg_Decoder(const eRImg_Decoder&) = delete;
    eRImg_Decoder& operator=(const eRImg_Decoder&) = delete;

    // Releases whatever an accepted Open still holds.
    virtual ~eRImg_Decoder() = default;

    // The loader has rewound the stream. True when the decoder takes the picture: its header
    // is read, its width and height are known (both at least 1) and the decoder holds the
    // picture until Decode. A refusal may leave the stream anywhere and holds nothing. An Open
    // while an earlier picture is still held drops that picture first.
    virtual bool Open(CFileBase* stream) = 0;
    // Picture size in pixels after an accepted Open.
    virtual int32_t GetWidth() = 0;
    virtual int32_t GetHeight() = 0;
    // Whether the pixels Decode writes carry alpha in bits 24-31.
    virtual bool HasAlpha() = 0;
    // Writes the picture into an RGB32 bitmap (unlocked) of exactly GetWidth x GetHeight,
    // reading on from where Open left the stream: red in bits 16-23, green 8-15, blue 0-7,
    // bits 24-31 the alpha (255 opaque) when HasAlpha, else 0. Locks and unlocks the bitmap
    // itself. Releases the picture whatever the outcome; false for a damaged or truncated
    // picture or a bitmap of another format or size.
    virtual bool Decode(eRGL_Bitmap* bitmap) = 0;
};

// For decoders: locks the work bitmap and answers its pixel row 0 when it is an RGB32 bitmap
// of exactly width x height with pixel memory; otherwise answers none and leaves it unlocked.
uint8_t* eRImg_LockWorkBitmap(eRGL_Bitmap* bitmap, int32_t width, int32_t height);
