/*
 * Decodes a device-independent bitmap without file header from a stream into a locked 32-bit
 * bitmap. Open reads and checks the info header and records the stream and palette size; Decode
 * then picks the indexed or the 24-bit path, and each path seeks to the data it needs. Line maps a
 * stored row to its place in the output for both. A successful Open serves one Decode, and the
 * stream is borrowed, so it must stay alive until then.
 */
#include "mapstyle/dib_reader.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include "base/file_base.h"
#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"
#include "extcomp/ergl/comps/erimg/code/erimg.h"

namespace {

uint32_t Read32(CFileBase* stream)
{
    uint32_t value = 0;
    stream->Read32(&value, 1);
    return value;
}

uint16_t Read16(CFileBase* stream)
{
    uint16_t value = 0;
    stream->Read16(&value, 1);
    return value;
}

} // namespace

bool CDibReader::Open(CFileBase* stream)
{
    // The state is reset first, so a refused stream leaves the reader closed, with width and
    // height 0, even after an earlier success.
    open_ = false;
    stream_ = nullptr;
    header_ = {};
    colours_ = 0;
    if (stream == nullptr || stream->GetSize() == 0)
        return false;
    stream->Rewind();
    // Short reads leave zeros, which the checks below refuse.
    header_.headerSize = Read32(stream);
    header_.width = static_cast<int32_t>(Read32(stream));
    header_.height = static_cast<int32_t>(Read32(stream));
    header_.planes = Read16(stream);
    header_.bitsPerPixel = Read16(stream);
    header_.compression = Read32(stream);
    header_.imageSize = Read32(stream);
    header_.xResolution = Read32(stream);
    header_.yResolution = Read32(stream);
    header_.coloursUsed = Read32(stream);
    header_.coloursImportant = Read32(stream);

    const uint16_t bits = header_.bitsPerPixel;
    if (header_.planes != 1 || header_.compression != 0 || (bits != 4 && bits != 8 && bits != 24))
        return false;
    // INT32_MIN is refused because its absolute value does not fit int32_t, and later code takes
    // std::abs of the height.
    if (header_.width <= 0 || header_.height == 0 || header_.height == INT32_MIN)
        return false;
    const uint64_t height = static_cast<uint64_t>(std::llabs(static_cast<int64_t>(header_.height)));
    if (eRImg_BitmapBytes(eRGL_FORMAT_RGB32, static_cast<uint64_t>(header_.width), height) > eRImg_GetMemoryLimit())
        return false;
    uint64_t colours = header_.coloursUsed;
    if (bits <= 8) {
        const uint32_t addressable = 1u << bits;
        // With 8 bits and 0 colours used the palette has 256 entries, so the pixels start at 40 +
        // 1024 = 1064.
        if (colours == 0)
            colours = addressable;
        if (colours > addressable)
            return false; // would overflow the palette
    }
    // The palette must lie inside the block; this also keeps the pixel offset in range.
    if (kHeaderSize + 4 * colours > stream->GetSize())
        return false;
    colours_ = static_cast<uint32_t>(colours);
    stream_ = stream;
    open_ = true;
    return true;
}

int32_t CDibReader::GetWidth()
{
    return open_ ? header_.width : 0;
}

int32_t CDibReader::GetHeight()
{
    return open_ ? std::abs(header_.height) : 0;
}

uint8_t* CDibReader::Line(uint8_t* pixels, int32_t pitch, int32_t row) const
{
    const int32_t lines = std::abs(header_.height);
    const int32_t line = header_.height > 0 ? lines - 1 - row : row;
    return pixels + static_cast<ptrdiff_t>(line) * pitch;
}

// The bitmap must be at least as large as the opened picture, with four bytes per pixel, since
// rows are written by the header's size. After a false result it may already hold some rows.
bool CDibReader::Decode(eRGL_Bitmap* bitmap)
{
    if (!open_ || bitmap == nullptr)
        return false;
    // From here on GetWidth and GetHeight answer 0, and another Decode needs a new Open.
    open_ = false;
    auto* pixels = static_cast<uint8_t*>(bitmap->Lock());
    if (pixels == nullptr)
        return false;
    const bool decoded = header_.bitsPerPixel == 24 ? DecodeTrueColour(pixels, bitmap->pitch, bitmap)
                                                    : DecodeIndexed(pixels, bitmap->pitch, bitmap);
    bitmap->Unlock(0, 0, static_cast<int32_t>(bitmap->width) - 1, static_cast<int32_t>(bitmap->height) - 1);
    return decoded;
}

bool CDibReader::DecodeIndexed(uint8_t* pixels, int32_t pitch, eRGL_Bitmap* bitmap)
{
    const uint32_t bits = header_.bitsPerPixel;
    std::vector<uint32_t> palette(colours_);
    stream_->Seek(static_cast<int32_t>(kHeaderSize), 0);
    for (uint32_t k = 0; k < colours_; ++k) {
        uint8_t entry[4] = {};
        stream_->Read(entry, 4);
        palette[k] = bitmap->MakeColor(entry[2], entry[1], entry[0]);
    }
    stream_->Seek(static_cast<int32_t>(GetPixelOffset()), 0);
    const auto width = static_cast<uint32_t>(header_.width);
    const size_t rowBytes = (static_cast<size_t>(width) * bits + 7) / 8;
    // Rows are stored in multiples of 4 bytes: 5 pixels of 4 bits need 3 bytes and take 4.
    const size_t padded = (rowBytes + 3) & ~size_t{3};
    const uint32_t mask = (1u << bits) - 1;
    const uint32_t perByte = 8 / bits;
    std::vector<uint8_t> row(padded);
    const int32_t lines = std::abs(header_.height);
    for (int32_t r = 0; r < lines; ++r) {
        std::fill(row.begin(), row.end(), uint8_t{0});
        stream_->Read(row.data(), static_cast<uint32_t>(padded));
        auto* out = reinterpret_cast<uint32_t*>(Line(pixels, pitch, r));
        for (uint32_t x = 0; x < width; ++x) {
            // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1
            // by 0; at 8 bits the shift stays 0.
            const uint32_t shift = 8 - bits * (x % perByte + 1);
            const uint32_t index = (row[x / perByte] >> shift) & mask;
            if (index >= colours_)
                return false;
            out[x] = palette[index];
        }
    }
    return true;
}

bool CDibReader::DecodeTrueColour(uint8_t* pixels, int32_t pitch, eRGL_Bitmap* bitmap)
{
    stream_->Seek(static_cast<int32_t>(GetPixelOffset()), 0);
    const auto width = static_cast<uint32_t>(header_.width);
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
    const int32_t lines = std::abs(header_.height);
    for (int32_t r = 0; r < lines; ++r) {
        std::fill(row.begin(), row.end(), uint8_t{0});
        stream_->Read(row.data(), static_cast<uint32_t>(row.size()));
        auto* out = reinterpret_cast<uint32_t*>(Line(pixels, pitch, r));
        for (uint32_t x = 0; x < width; ++x)
            out[x] = bitmap->MakeColor(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
        // Skips the row padding: 3 * width + width is a multiple of 4, so width % 4 fills the gap.
        // Width 5 has 15 bytes and 1 of padding.
        stream_->Seek(static_cast<int32_t>(width % 4), 1);
    }
    return true;
}
