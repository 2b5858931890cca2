/*
 * Turns a picture stream into bitmaps by finding a decoder, making the targets and decoding
 * through an intermediate bitmap. The load functions allocate and lock the targets, then pass them
 * with the found decoder to eRImg_DecodeInto, which does the pixel work and can also be called
 * directly. A search leaves the picture opened inside a shared decoder object, so the search and
 * the decode after it must run under one hold of the lock. The memory limit is applied to each
 * bitmap separately, not to their sum.
 */
#include "extcomp/ergl/comps/erimg/code/erimg.h"

#include <cstring>
#include <mutex>
#include <new>

#include "base/file_base.h"
#include "extcomp/ergl/comps/ergl/code/ergl_debug.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "extcomp/ergl/comps/erimg/code/erimg_bmp.h"
#include "extcomp/ergl/comps/erimg/code/erimg_gif.h"
#include "extcomp/ergl/comps/erimg/code/erimg_jpeg.h"
#include "extcomp/ergl/comps/erimg/code/erimg_png.h"

namespace {
constexpr const char* kSource = "erimg";

// Recursive because the load functions hold it while they call eRImg_FindDecoder and
// eRImg_DecodeInto, which take it again on the same thread; a plain mutex would deadlock there.
std::recursive_mutex& LoadMutex()
{
    static std::recursive_mutex mutex; // g_decoders, g_memoryLimit and every decoder's picture
    return mutex;
}

// The index is both the entry number and the search order. Entries are null before eRImg_Init and
// after eRImg_Exit.
eRImg_Decoder* g_decoders[eRImg_DecoderCount] = {};
uint64_t g_memoryLimit = eRImg_DefaultMemoryLimit;

eRImg_Decoder* MakeDecoder(int entry)
{
    switch (entry) {
    case eRImg_DecoderJpeg:
        return new (std::nothrow) eRImg_JpegDecoder;
    case eRImg_DecoderPng:
        return new (std::nothrow) eRImg_PngDecoder;
    case eRImg_DecoderBmp:
        return new (std::nothrow) eRImg_BmpDecoder;
    case eRImg_DecoderGif:
        return new (std::nothrow) eRImg_GifDecoder;
    default:
        return nullptr;
    }
}

// A bitmap of the screen with its own pixel memory, or none: a size of 0, one beyond the
// blits' signed range or above the memory limit is refused before anything is allocated.
eRGL_Bitmap* MakeBitmap(eRGL_Screen* screen, eRGL_PixelFormat format, uint32_t width, uint32_t height)
{
    // The size tests come before the byte count, and the limit itself is still allowed: 4096 x
    // 4096 in RGB32 is 67,108,864 bytes, exactly the default, and passes, while 4097 x 4096 is
    // refused.
    if (screen == nullptr || width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX ||
        eRImg_BitmapBytes(format, width, height) > g_memoryLimit)
        return nullptr;
    eRGL_Bitmap* bitmap = screen->CreateBitmap(format, width, height, false, nullptr);
    // A bitmap object can come back without pixel memory; it is released here so that callers need
    // to test only for null.
    if (bitmap != nullptr && bitmap->pixels == nullptr) {
        bitmap->Release();
        return nullptr;
    }
    return bitmap;
}

// Takes the pointer by reference and nulls it, so a second call does nothing and a caller can
// return the variable directly as its failure result.
void Delete(eRGL_Bitmap*& bitmap)
{
    if (bitmap != nullptr)
        bitmap->Release();
    bitmap = nullptr;
}

// Accepts null, which lets callers unlock an optional alpha bitmap without a test. The rectangle
// ends at the last column and row, hence the minus 1.
void UnlockAll(eRGL_Bitmap* bitmap)
{
    if (bitmap != nullptr)
        bitmap->Unlock(0, 0, static_cast<int32_t>(bitmap->width) - 1, static_cast<int32_t>(bitmap->height) - 1);
}

// Width and height 0 take the picture's own; false when the picture has no usable size.
bool ResolveSize(eRImg_Decoder* decoder, uint32_t& width, uint32_t& height)
{
    const int32_t ownWidth = decoder->GetWidth();
    const int32_t ownHeight = decoder->GetHeight();
    if (ownWidth <= 0 || ownHeight <= 0)
        return false;
    // Each side is filled in on its own and the proportions are not kept: a 640 x 480 picture
    // asked for with width 320 and height 0 becomes 320 x 480.
    if (width == 0)
        width = static_cast<uint32_t>(ownWidth);
    if (height == 0)
        height = static_cast<uint32_t>(ownHeight);
    return true;
}

// Each target is filled at its own size: a plain copy when it matches the work bitmap,
// else a stretch with the caller's blit options.
void CopyInto(eRGL_Bitmap* target, eRGL_Bitmap* source, uint32_t flags)
{
    const auto width = static_cast<int32_t>(target->width);
    const auto height = static_cast<int32_t>(target->height);
    // The sizes are compared for this target alone, so in one load the colour may be copied while
    // the alpha is stretched.
    if (target->width == source->width && target->height == source->height)
        target->Blit(source, width, height, 0, 0, 0, 0, eRGL_DRAW_NOCLIP, 255);
    else
        target->Stretchblit(source, static_cast<int32_t>(source->width), static_cast<int32_t>(source->height), 0, 0,
                            width, height, 0, 0, (flags & eRImg_FLAG_BLIT_MASK) | eRGL_DRAW_NOCLIP, 255);
}

// Adds the offset, then rounds down to a multiple of 8, with the result held to 0..255. Channel
// 100 gives 104 with offset 4 and 96 with offsets -1, -4 and 1; channel 252 with offset 4 reaches
// 256 and is stored as 255.
uint8_t DitherChannel(uint32_t channel, int32_t offset)
{
    const int32_t value = static_cast<int32_t>(channel) + offset;
    // Negative sums have to leave before the mask, which would round them away from zero: -1 & ~7
    // is -8.
    if (value < 0)
        return 0;
    const int32_t cleared = value & ~7;
    return static_cast<uint8_t>(cleared > 255 ? 255 : cleared);
}

// The loader keeps the picture's alpha through the dither; the public form clears it.
void DitherPixels(eRGL_Bitmap* bitmap, bool keepAlpha)
{
    auto* base = static_cast<uint8_t*>(bitmap->Lock());
    if (base != nullptr) {
        for (uint32_t y = 0; y < bitmap->height; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(y) * bitmap->pitch);
            for (uint32_t x = 0; x < bitmap->width; ++x) {
                // Offsets repeat every two pixels both ways: 4, -1 on even rows and -4, 1 on odd
                // rows. All three colour channels of a pixel share one offset.
                const int32_t offset = (y & 1) == 0 ? ((x & 1) == 0 ? 4 : -1) : ((x & 1) == 0 ? -4 : 1);
                const uint32_t pixel = row[x];
                row[x] = (keepAlpha ? pixel & 0xFF000000u : 0u) |
                         (uint32_t{DitherChannel((pixel >> 16) & 0xFF, offset)} << 16) |
                         (uint32_t{DitherChannel((pixel >> 8) & 0xFF, offset)} << 8) |
                         DitherChannel(pixel & 0xFF, offset);
            }
        }
    }
    UnlockAll(bitmap);
}

// Moves byte 3 of every work pixel into the A8 bitmap (when given) and clears it.
void SplitAlpha(eRGL_Bitmap* work, eRGL_Bitmap* alpha)
{
    auto* source = static_cast<uint8_t*>(work->Lock());
    auto* target = alpha != nullptr ? static_cast<uint8_t*>(alpha->Lock()) : nullptr;
    // With an alpha bitmap given, both locks must have succeeded before byte 3 is cleared, so
    // alpha is not wiped without having been stored.
    if (source != nullptr && (alpha == nullptr || target != nullptr)) {
        for (uint32_t y = 0; y < work->height; ++y) {
            uint8_t* pixel = source + static_cast<size_t>(y) * work->pitch;
            uint8_t* out = target != nullptr ? target + static_cast<size_t>(y) * alpha->pitch : nullptr;
            for (uint32_t x = 0; x < work->width; ++x, pixel += 4) {
                if (out != nullptr)
                    out[x] = pixel[3];
                // Cleared even without an alpha bitmap, so the colour copy made from this work
                // bitmap afterwards carries 0 in that byte.
                pixel[3] = 0;
            }
        }
    }
    UnlockAll(alpha);
    UnlockAll(work);
}

// One complete try, from search to decode. On success the caller owns colour and alpha; on failure
// both are null again, so a second try can start with the same variables.
bool LoadAttempt(CFileBase* stream, eRGL_Screen* screen, eRGL_Bitmap*& colour, eRGL_Bitmap*& alpha,
                 eRGL_PixelFormat colourFormat, eRGL_PixelFormat alphaFormat, uint32_t width, uint32_t height,
                 uint32_t flags, bool withAlpha)
{
    colour = nullptr;
    alpha = nullptr;
    // Searching again on every try rewinds the stream and reopens the picture, which a decoder may
    // need after an earlier decode has used up its opened state.
    eRImg_Decoder* decoder = eRImg_FindDecoder(stream);
    if (decoder == nullptr || !ResolveSize(decoder, width, height))
        return false;
    colour = MakeBitmap(screen, colourFormat, width, height);
    if (withAlpha && decoder->HasAlpha())
        alpha = MakeBitmap(screen, alphaFormat, width, height);
    // An alpha bitmap that was wanted but could not be made fails the whole try; the caller then
    // decides whether to go on with colour alone.
    if (colour == nullptr || (withAlpha && decoder->HasAlpha() && alpha == nullptr)) {
        Delete(colour);
        Delete(alpha);
        return false;
    }
    colour->Lock();
    if (alpha != nullptr)
        alpha->Lock();
    // The decoder is passed along so that eRImg_DecodeInto does not search, and so reopen the
    // picture, a second time.
    const bool decoded = eRImg_DecodeInto(stream, screen, colour, alpha, flags, decoder);
    UnlockAll(colour);
    UnlockAll(alpha);
    if (!decoded) {
        Delete(colour);
        Delete(alpha);
        return false;
    }
    return true;
}
} // namespace

eRImg_LoadLock::eRImg_LoadLock()
{
    LoadMutex().lock();
}

eRImg_LoadLock::~eRImg_LoadLock()
{
    LoadMutex().unlock();
}

void eRImg_Init()
{
    eRImg_LoadLock lock;
    // One existing decoder is enough to return, so a repeated call neither replaces decoders in
    // use nor fills entries that stayed empty.
    for (eRImg_Decoder* decoder : g_decoders)
        if (decoder != nullptr)
            return;
    for (int entry = 0; entry < eRImg_DecoderCount; ++entry)
        g_decoders[entry] = MakeDecoder(entry);
}

void eRImg_Exit()
{
    eRImg_LoadLock lock;
    for (eRImg_Decoder*& decoder : g_decoders) {
        delete decoder;
        // Nulling the entry keeps searches off the deleted object and lets a later eRImg_Init see
        // an empty table.
        decoder = nullptr;
    }
}

eRImg_Decoder* eRImg_GetDecoder(int entry)
{
    eRImg_LoadLock lock;
    return entry >= 0 && entry < eRImg_DecoderCount ? g_decoders[entry] : nullptr;
}

void eRImg_SetMemoryLimit(uint64_t bytes)
{
    eRImg_LoadLock lock;
    g_memoryLimit = bytes;
}

uint64_t eRImg_GetMemoryLimit()
{
    eRImg_LoadLock lock;
    return g_memoryLimit;
}

uint64_t eRImg_BitmapBytes(eRGL_PixelFormat format, uint64_t width, uint64_t height)
{
    uint64_t bytesPerPixel = 4;
    if (format == eRGL_FORMAT_A8)
        bytesPerPixel = 1;
    else if (format == eRGL_FORMAT_RGB565 || format == eRGL_FORMAT_RGB555 || format == eRGL_FORMAT_RGB565_DEVICE)
        bytesPerPixel = 2;
    // Both sizes come from 32-bit fields, so the product fits; the last factor may not.
    const uint64_t pixels = width * height;
    // Saturates instead of wrapping, so an enormous size cannot turn into a small byte count and
    // slip under the limit.
    return pixels > UINT64_MAX / bytesPerPixel ? UINT64_MAX : pixels * bytesPerPixel;
}

eRImg_Decoder* eRImg_FindDecoder(CFileBase* stream)
{
    eRImg_LoadLock lock;
    if (stream == nullptr)
        return nullptr;
    for (eRImg_Decoder* decoder : g_decoders) {
        if (decoder == nullptr)
            continue;
        // A decoder that refused the stream may have read part of it, so each one starts from the
        // beginning.
        stream->Rewind();
        if (decoder->Open(stream))
            return decoder;
    }
    return nullptr;
}

eRGL_Bitmap* eRImg_LoadImage(CFileBase* stream, eRGL_Screen* screen, eRGL_PixelFormat format, uint32_t width,
                             uint32_t height, uint32_t flags)
{
    eRImg_LoadLock lock;
    eRImg_Decoder* decoder = eRImg_FindDecoder(stream);
    if (decoder == nullptr || !ResolveSize(decoder, width, height))
        return nullptr;
    eRGL_Bitmap* result = MakeBitmap(screen, format, width, height);
    if (result == nullptr)
        return nullptr;
    result->Lock();
    const bool decoded = eRImg_DecodeInto(stream, screen, result, nullptr, flags, decoder);
    UnlockAll(result);
    // Delete nulls result, so the return below yields null after a failed decode.
    if (!decoded)
        Delete(result);
    return result;
}

bool eRImg_LoadImageWithAlpha(CFileBase* stream, eRGL_Screen* screen, eRImg_BitmapPair* pair,
                              eRGL_PixelFormat colourFormat, eRGL_PixelFormat alphaFormat, uint32_t width,
                              uint32_t height, uint32_t flags)
{
    eRImg_LoadLock lock;
    if (pair == nullptr)
        return false;
    eRGL_Bitmap* colour = nullptr;
    eRGL_Bitmap* alpha = nullptr;
    // The second try leaves out the alpha bitmap, so a picture whose alpha could not be made or
    // decoded still loads as colour. The pair is written only after one of them succeeds.
    if (!LoadAttempt(stream, screen, colour, alpha, colourFormat, alphaFormat, width, height, flags, true) &&
        !LoadAttempt(stream, screen, colour, alpha, colourFormat, alphaFormat, width, height, flags, false))
        return false;
    pair->colour = colour;
    pair->alpha = alpha;
    return true;
}

bool eRImg_DecodeInto(CFileBase* stream, eRGL_Screen* screen, eRGL_Bitmap* colourTarget, eRGL_Bitmap* alphaTarget,
                      uint32_t flags, eRImg_Decoder* decoder)
{
    eRImg_LoadLock lock;
    if (decoder == nullptr) {
        decoder = eRImg_FindDecoder(stream);
        if (decoder == nullptr)
            return false;
    }
    const int32_t width = decoder->GetWidth();
    const int32_t height = decoder->GetHeight();
    if (width <= 0 || height <= 0)
        return false;
    // The work bitmap has the picture's own size whatever the targets measure, so the limit also
    // stops small targets of large pictures: 5000 x 5000 needs 100,000,000 bytes and is refused by
    // default.
    eRGL_Bitmap* work =
        MakeBitmap(screen, eRGL_FORMAT_RGB32, static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    if (work == nullptr)
        return false;
    if (!decoder->Decode(work) || (alphaTarget != nullptr && !decoder->HasAlpha()) ||
        (colourTarget == nullptr && alphaTarget == nullptr)) {
        Delete(work);
        return false;
    }
    // Dithering runs before the split, while alpha still sits in byte 3, so that byte has to be
    // kept here.
    if ((flags & eRImg_FLAG_DITHER) != 0)
        DitherPixels(work, true);

    if (alphaTarget != nullptr) {
        eRGL_Bitmap* alpha = MakeBitmap(screen, eRGL_FORMAT_A8, work->width, work->height);
        if (alpha == nullptr) {
            Delete(work);
            return false;
        }
        // The split must precede the colour copy below, which would otherwise take the alpha byte
        // along.
        SplitAlpha(work, alpha);
        CopyInto(alphaTarget, alpha, flags);
        Delete(alpha);
    } else if (decoder->HasAlpha()) {
        SplitAlpha(work, nullptr);
    }
    if (colourTarget != nullptr)
        CopyInto(colourTarget, work, flags);
    Delete(work);
    return true;
}

void Dither_Img(eRGL_Bitmap* bitmap)
{
    eRGL_ASSERT_AT(kSource, 384, bitmap != nullptr && bitmap->format == eRGL_FORMAT_RGB32,
                   "Dither_Img does not support bitmap formats other than RGB32");
    // Tested apart from the assertion, so a null or differently formatted bitmap is left alone
    // even if execution continues past the report.
    if (bitmap == nullptr || bitmap->format != eRGL_FORMAT_RGB32)
        return;
    DitherPixels(bitmap, false);
}
