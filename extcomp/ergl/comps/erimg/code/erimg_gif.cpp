/*
 * Decodes the first image of a GIF through giflib, which pulls its bytes from the stream through
 * OnRead. Open lets giflib read the file header and takes the logical screen size from it; the
 * giflib handle then stays open until Decode. Decode clears the bitmap, walks the records up to
 * the first image, draws it and closes the handle whatever the result. The stream is borrowed and
 * must stay valid from Open to Decode, which goes on reading from it.
 */
#include "extcomp/ergl/comps/erimg/code/erimg_gif.h"

#include <gif_lib.h>

#include <cstring>
#include <memory>
#include <new>

#include "base/file_base.h"

namespace {
// A count shorter than the one asked for is a read error to giflib, so a truncated file surfaces
// as GIF_ERROR in the calls below.
int OnRead(GifFileType* gif, GifByteType* buffer, int length)
{
    auto* stream = static_cast<CFileBase*>(gif->UserData);
    if (stream == nullptr || length <= 0)
        return 0;
    return static_cast<int>(stream->Read(buffer, static_cast<uint32_t>(length)));
}

// Interlaced rows come in four passes: start row and step of each.
constexpr int32_t kPassStart[4] = {0, 4, 2, 1};
constexpr int32_t kPassStep[4] = {8, 8, 4, 2};
} // namespace

eRImg_GifDecoder::~eRImg_GifDecoder()
{
    Close();
}

void eRImg_GifDecoder::Close()
{
    if (gif_ != nullptr) {
        int error = 0;
        DGifCloseFile(gif_, &error);
    }
    gif_ = nullptr;
}

bool eRImg_GifDecoder::Open(CFileBase* stream)
{
    Close();
    transparent_ = false;
    width_ = height_ = 0;
    stream_ = stream;
    if (stream == nullptr || !stream->Seek(0, 0))
        return false;
    int error = 0;
    gif_ = DGifOpen(stream, OnRead, &error);
    if (gif_ == nullptr)
        return false;
    width_ = gif_->SWidth;
    height_ = gif_->SHeight;
    if (width_ <= 0 || height_ <= 0) {
        Close();
        return false;
    }
    return true;
}

bool eRImg_GifDecoder::Decode(eRGL_Bitmap* bitmap)
{
    if (gif_ == nullptr)
        return false;
    uint8_t* pixels = eRImg_LockWorkBitmap(bitmap, width_, height_);
    bool ok = false;
    if (pixels != nullptr) {
        // Cleared first because the image may be smaller than the logical screen or absent; pixels
        // it does not reach keep this 0.
        for (int32_t y = 0; y < height_; ++y)
            std::memset(pixels + static_cast<size_t>(y) * bitmap->pitch, 0, static_cast<size_t>(width_) * 4);
        ok = DecodeRecords(pixels, bitmap->pitch);
        bitmap->Unlock(0, 0, width_ - 1, height_ - 1);
    }
    Close();
    return ok;
}

bool eRImg_GifDecoder::DecodeRecords(uint8_t* pixels, int32_t pitch)
{
    int32_t transparentIndex = -1;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif_, &type) == GIF_ERROR)
            return false;
        switch (type) {
        case EXTENSION_RECORD_TYPE: {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif_, &code, &block) == GIF_ERROR)
                return false;
            // Graphic control block: length, flags, delay (2 bytes), transparent index. An
            // empty extension has no block, and a shorter block carries no index.
            if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4 && (block[1] & 0x01) != 0) {
                transparent_ = true;
                transparentIndex = block[4];
            }
            // The remaining sub-blocks must be read up to the null block that ends them, or the
            // next record type would be taken from the middle of this extension.
            while (block != nullptr)
                if (DGifGetExtensionNext(gif_, &block) == GIF_ERROR)
                    return false;
            break;
        }
        case IMAGE_DESC_RECORD_TYPE:
            if (DGifGetImageDesc(gif_) == GIF_ERROR)
                return false;
            return DecodeImage(pixels, pitch, transparentIndex);
        case TERMINATE_RECORD_TYPE:
            // A file that ends without an image counts as decoded and leaves the cleared bitmap.
            return true;
        default:
            return false;
        }
    }
}

bool eRImg_GifDecoder::DecodeImage(uint8_t* pixels, int32_t pitch, int32_t transparentIndex)
{
    const GifImageDesc& image = gif_->Image;
    const ColorMapObject* map = image.ColorMap != nullptr ? image.ColorMap : gif_->SColorMap;
    if (map == nullptr || map->Colors == nullptr)
        return false;
    const int32_t imageWidth = image.Width;
    const int32_t imageHeight = image.Height;
    if (imageWidth <= 0 || imageHeight <= 0)
        return true;
    std::unique_ptr<GifPixelType[]> line(new (std::nothrow) GifPixelType[imageWidth]);
    if (line == nullptr)
        return false;
    // The image may be larger than the logical screen: only what falls inside is written.
    const int32_t columns = imageWidth < width_ ? imageWidth : width_;
    const int32_t passes = image.Interlace ? 4 : 1;
    for (int32_t pass = 0; pass < passes; ++pass) {
        const int32_t start = image.Interlace ? kPassStart[pass] : 0;
        const int32_t step = image.Interlace ? kPassStep[pass] : 1;
        // With 10 interlaced rows the passes give rows 0 and 8, then 4, then 2 and 6, then 1, 3,
        // 5, 7 and 9.
        for (int32_t y = start; y < imageHeight; y += step) {
            if (DGifGetLine(gif_, line.get(), imageWidth) == GIF_ERROR)
                return false;
            // A row below the screen has to be decoded all the same: lines come in file order, and
            // a later pass may return to rows inside the screen.
            if (y >= height_)
                continue;
            auto* out = reinterpret_cast<uint32_t*>(pixels + static_cast<size_t>(y) * pitch);
            for (int32_t x = 0; x < columns; ++x) {
                const int32_t index = line[x];
                uint32_t pixel = 0; // an index beyond the colour table is black
                if (index < map->ColorCount) {
                    const GifColorType& colour = map->Colors[index];
                    pixel = (uint32_t{colour.Red} << 16) | (uint32_t{colour.Green} << 8) | colour.Blue;
                }
                // Without a transparent index bits 24-31 stay 0. With one, the other pixels become
                // opaque, so pure red gives 0xFFFF0000, while the transparent index keeps its
                // colour with alpha 0.
                if (transparent_ && index != transparentIndex)
                    pixel |= 0xFF000000u;
                out[x] = pixel;
            }
        }
    }
    return true;
}
