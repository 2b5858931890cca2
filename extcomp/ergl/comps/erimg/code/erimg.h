#pragma once
// The image loader: picture files read through a CFileBase stream become graphics-library
// bitmaps. The decoders sit in one process-wide table; the first that accepts a stream
// decodes it into an RGB32 work bitmap of the picture's size, which is then optionally
// dithered, split into colour and A8 alpha, and blitted (or stretched) into the caller's
// bitmaps. Loads are serialised here, process-wide: the interface thread and drawing threads
// load pictures, and the table's decoders keep one picture's state each.
#include <cstdint>

#include "extcomp/ergl/comps/ergl/code/ergl.h"
#include "extcomp/ergl/comps/erimg/code/erimg_decoder.h"

class CFileBase;
class eRGL_Bitmap;
class eRGL_Screen;

// Entries of the decoder table, in the order they are offered a stream.
constexpr int eRImg_DecoderCount = 4;
constexpr int eRImg_DecoderJpeg = 0;
constexpr int eRImg_DecoderPng = 1;
constexpr int eRImg_DecoderBmp = 2;
constexpr int eRImg_DecoderGif = 3;

// Load flags: bit 0 dithers the work bitmap; bits 16-31 go to every stretch blit.
constexpr uint32_t eRImg_FLAG_DITHER = 0x1;
constexpr uint32_t eRImg_FLAG_BLIT_MASK = 0xFFFF0000;

// Output of eRImg_LoadImageWithAlpha; both bitmaps belong to the caller.
struct eRImg_BitmapPair {
    eRGL_Bitmap* colour = nullptr;
    eRGL_Bitmap* alpha = nullptr;
};

// The loader's lock, recursive; every operation below takes it. A caller that finds a decoder
// and then decodes with it holds it across both calls. It is taken inside any lock of the
// callers, and nothing done under it takes another lock.
class eRImg_LoadLock {
public:
    eRImg_LoadLock();
    ~eRImg_LoadLock();
    eRImg_LoadLock(const eRImg_LoadLock&) = delete;
    eRImg_LoadLock& operator=(const eRImg_LoadLock&) = delete;
};

// Fills the table when it holds no decoder; a decoder that cannot be made stays an empty
// entry, which every search skips.
void eRImg_Init();
// Deletes every decoder and empties the table: every load fails until the next eRImg_Init.
void eRImg_Exit();
// The table entry (none when empty or out of range).
eRImg_Decoder* eRImg_GetDecoder(int entry);

// Largest pixel memory in bytes of any one bitmap a load makes; a picture or target that
// needs more is refused before anything is allocated. 64 MiB unless set.
constexpr uint64_t eRImg_DefaultMemoryLimit = 64ull * 1024 * 1024;
void eRImg_SetMemoryLimit(uint64_t bytes);
uint64_t eRImg_GetMemoryLimit();
// Pixel memory of a bitmap of that format and size; formats without a known size count 4
// bytes a pixel.
uint64_t eRImg_BitmapBytes(eRGL_PixelFormat format, uint64_t width, uint64_t height);

// Rewinds the stream before offering it to each decoder; the accepted decoder keeps it where
// its Open left it. None when no decoder takes it.
eRImg_Decoder* eRImg_FindDecoder(CFileBase* stream);
// A new bitmap (unlocked) of the format; width or height 0 means the picture's own. None on
// any failure.
eRGL_Bitmap* eRImg_LoadImage(CFileBase* stream, eRGL_Screen* screen, eRGL_PixelFormat format, uint32_t width,
                             uint32_t height, uint32_t flags);
// Colour and, for a decoder with alpha, an alpha bitmap; when that fails, colour alone. On
// success the pair holds both (alpha none when the picture has none); on failure it is
// left untouched.
bool eRImg_LoadImageWithAlpha(CFileBase* stream, eRGL_Screen* screen, eRImg_BitmapPair* pair,
                              eRGL_PixelFormat colourFormat, eRGL_PixelFormat alphaFormat, uint32_t width,
                              uint32_t height, uint32_t flags);
// Decodes into the locked targets (either may be none, not both). Without a decoder one is
// searched; an alpha target with a decoder without alpha fails.
bool eRImg_DecodeInto(CFileBase* stream, eRGL_Screen* screen, eRGL_Bitmap* colourTarget, eRGL_Bitmap* alphaTarget,
                      uint32_t flags, eRImg_Decoder* decoder);

// Ordered 2x2 dither of an RGB32 bitmap to multiples of 8 per channel; bits 24-31 become 0.
// Another format is reported and left as it is.
void Dither_Img(eRGL_Bitmap* bitmap);
