/*
 * Reads uncompressed BMP pictures of 8, 24 or 32 bits a pixel into an RGB32 work bitmap. Open
 * checks the headers and keeps their fields; Decode then loads the palette, if there is one, and
 * has DecodeRows convert the pixels one file row at a time. Each Decode needs a successful Open
 * before it, and the stream must stay valid between the two, since only its pointer is kept.
 */
#include "extcomp/ergl/comps/erimg/code/erimg_bmp.h"

#include <memory>
#include <new>

#include "base/byte_order.h"
#include "base/file_base.h"

namespace {
constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;

// Takes 64 bits so that sums of header fields arrive unwrapped, and checks the range before
// narrowing to the signed offset that Seek takes.
bool SeekTo(CFileBase* stream, uint64_t position)
{
    return position <= INT32_MAX && position <= stream->GetSize() && stream->Seek(static_cast<int32_t>(position), 0);
}
} // namespace

bool eRImg_BmpDecoder::Open(CFileBase* stream)
{
    // Cleared first, so any early return below leaves a decoder that Decode refuses.
    opened_ = false;
    stream_ = stream;
    if (stream == nullptr || !stream->Seek(0, 0))
        return false;
    // Header fields are little-endian whatever byte order the stream is set to.
    uint8_t info[kInfoHeaderSize];
    if (stream->Read(fileHeader_, kFileHeaderSize) != kFileHeaderSize || fileHeader_[0] != 'B' ||
        fileHeader_[1] != 'M' || stream->Read(info, kInfoHeaderSize) != kInfoHeaderSize)
        return false;
    dataOffset_ = byteorder::ReadLE32(fileHeader_ + 10);
    headerSize_ = byteorder::ReadLE32(info);
    width_ = static_cast<int32_t>(byteorder::ReadLE32(info + 4));
    height_ = static_cast<int32_t>(byteorder::ReadLE32(info + 8));
    planes_ = byteorder::ReadLE16(info + 12);
    bitCount_ = byteorder::ReadLE16(info + 14);
    compression_ = byteorder::ReadLE32(info + 16);
    imageSize_ = byteorder::ReadLE32(info + 20);
    resolutionX_ = byteorder::ReadLE32(info + 24);
    resolutionY_ = byteorder::ReadLE32(info + 28);
    coloursUsed_ = byteorder::ReadLE32(info + 32);
    coloursImportant_ = byteorder::ReadLE32(info + 36);
    if (compression_ != 0 || planes_ != 1 || (bitCount_ != 8 && bitCount_ != 24 && bitCount_ != 32))
        return false;
    // Smaller (older) headers put other fields here; a size that cannot be negated or is
    // empty has no picture.
    if (headerSize_ < kInfoHeaderSize || width_ <= 0 || height_ == 0 || height_ == INT32_MIN)
        return false;
    opened_ = true;
    return true;
}

bool eRImg_BmpDecoder::Decode(eRGL_Bitmap* bitmap)
{
    if (!opened_ || stream_ == nullptr)
        return false;
    // Uses up the opened state: a second Decode fails until Open has succeeded again, even when
    // this one fails.
    opened_ = false;
    uint8_t* pixels = eRImg_LockWorkBitmap(bitmap, GetWidth(), GetHeight());
    if (pixels == nullptr)
        return false;

    bool ok = true;
    std::unique_ptr<uint32_t[]> palette;
    if (bitCount_ == 8) {
        // The table follows the information header; 0 colours used means all 256. Indexes
        // beyond the table stay black.
        const uint32_t count = coloursUsed_ == 0 || coloursUsed_ > 256 ? 256 : coloursUsed_;
        // Always 256 zeroed entries, however few the file holds, so any 8-bit index stays inside
        // the array.
        palette.reset(new (std::nothrow) uint32_t[256]());
        uint8_t entries[256 * 4];
        ok = palette != nullptr && SeekTo(stream_, uint64_t{kFileHeaderSize} + headerSize_) &&
             stream_->Read(entries, count * 4) == count * 4;
        // Entries are four bytes in the order blue, green, red and one unused, hence the reversed
        // indexes.
        for (uint32_t i = 0; ok && i < count; ++i)
            palette[i] = bitmap->MakeColor(entries[i * 4 + 2], entries[i * 4 + 1], entries[i * 4]);
    }
    // The palette pointer is null for 24 and 32 bits, which is how DecodeRows picks its
    // conversion.
    ok = ok && DecodeRows(bitmap, pixels, palette.get());
    bitmap->Unlock(0, 0, GetWidth() - 1, GetHeight() - 1);
    return ok;
}

bool eRImg_BmpDecoder::DecodeRows(eRGL_Bitmap* bitmap, uint8_t* pixels, const uint32_t* palette)
{
    const uint32_t width = static_cast<uint32_t>(width_);
    const uint32_t height = static_cast<uint32_t>(GetHeight());
    const uint32_t bytesPerPixel = bitCount_ / 8u;
    // The work bitmap holds width * height * 4 bytes, so these products fit.
    const uint64_t rowBytes = uint64_t{width} * bytesPerPixel;
    // File rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits take 15 bytes and a
    // stride of 16.
    const uint64_t stride = (rowBytes + 3) & ~uint64_t{3};
    // Every row must be in the file; the padding after the last one may be missing.
    const uint64_t needed = uint64_t{dataOffset_} + stride * (height - 1) + rowBytes;
    // Checked before the row buffer is allocated or any pixel written. Two such rows at offset 54
    // need 54 + 16 + 15 = 85 bytes.
    if (needed > stream_->GetSize() || !SeekTo(stream_, dataOffset_))
        return false;
    std::unique_ptr<uint8_t[]> row(new (std::nothrow) uint8_t[stride]);
    if (row == nullptr)
        return false;
    for (uint32_t i = 0; i < height; ++i) {
        // The last row is read without its padding, matching the size check above.
        const uint32_t readBytes = static_cast<uint32_t>(i + 1 < height ? stride : rowBytes);
        if (stream_->Read(row.get(), readBytes) != readBytes)
            return false;
        // A positive height means the file starts with the bottom row: with 3 rows, file row 0
        // goes to bitmap row 2. A negative height keeps the file's order.
        const uint32_t target = height_ > 0 ? height - 1 - i : i;
        auto* out = reinterpret_cast<uint32_t*>(pixels + static_cast<size_t>(target) * bitmap->pitch);
        const uint8_t* in = row.get();
        if (palette != nullptr) {
            for (uint32_t x = 0; x < width; ++x)
                out[x] = palette[in[x]];
        } else {
            // Stepping by bytesPerPixel lets one loop serve both depths; the fourth byte of a
            // 32-bit pixel is skipped.
            for (uint32_t x = 0; x < width; ++x, in += bytesPerPixel)
                out[x] = bitmap->MakeColor(in[2], in[1], in[0]);
        }
    }
    return true;
}
