/*
 * Builds PNG, GIF and BMP files in memory from plain descriptions of their contents. For PNG and
 * GIF the encoding library does the work and hands its output to a callback, which appends it to
 * the vector that is finally returned; an error on the way empties that vector, so no partial file
 * gets out. BMP needs no library and is put together field by field, with header size, data offset
 * and the other header values taken from the description as given.
 */
#include "tools/imagewriter/image_writers.h"

#include <gif_lib.h>
#include <png.h>

#include <cstring>

#include "base/byte_order.h"

namespace {
// The I/O pointer is the output vector that WritePngInto registered with png_set_write_fn.
void PngWrite(png_structp png, png_bytep data, size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Memory needs no flushing, but the function must exist: given a null pointer, libpng falls back
// to its own flush, which takes the I/O pointer for a FILE.
void PngFlush(png_structp) {}

int Channels(int colourType)
{
    switch (colourType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return 4;
    // Grey and palette pictures both carry one sample per pixel.
    default:
        return 1;
    }
}

// Packs the raw samples into PNG rows: small depths most significant bits first, 16 bits
// big-endian.
std::vector<std::vector<uint8_t>> PackRows(const PngSpec& spec)
{
    const int channels = Channels(spec.colourType);
    // Rounds up to whole bytes: 10 one-bit samples give (10 + 7) / 8 = 2 bytes.
    const size_t rowBytes = (size_t{spec.width} * channels * spec.depth + 7) / 8;
    std::vector<std::vector<uint8_t>> rows(spec.height, std::vector<uint8_t>(rowBytes, 0));
    for (uint32_t y = 0; y < spec.height; ++y) {
        for (uint32_t i = 0; i < spec.width * channels; ++i) {
            const uint16_t v = spec.samples[size_t{y} * spec.width * channels + i];
            if (spec.depth == 16) {
                rows[y][2 * i] = static_cast<uint8_t>(v >> 8);
                rows[y][2 * i + 1] = static_cast<uint8_t>(v);
            } else if (spec.depth == 8) {
                rows[y][i] = static_cast<uint8_t>(v);
            } else {
                // At depth 2 the second sample starts at bit 2 and is shifted left by 8 - 2 - 2 =
                // 4. The value is ORed in unmasked, so a sample must fit its depth or it would
                // change the bits of its neighbour.
                const size_t bit = size_t{i} * spec.depth;
                rows[y][bit / 8] |= static_cast<uint8_t>(v << (8 - spec.depth - bit % 8));
            }
        }
    }
    return rows;
}

// Holds no object with a destructor: a libpng error jumps back to its start.
bool WritePngInto(const PngSpec& spec, png_structp png, png_infop info, std::vector<uint8_t>* out, png_bytep* rows,
                  png_colorp palette, int paletteSize)
{
    // Returns 0 when first called; a later libpng error lands here again with a non-zero value.
    // What must be released therefore belongs to WritePng.
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    png_set_write_fn(png, out, PngWrite, PngFlush);
    png_set_IHDR(png, info, spec.width, spec.height, spec.depth, spec.colourType,
                 spec.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (spec.colourType == PNG_COLOR_TYPE_PALETTE) {
        png_set_PLTE(png, info, palette, paletteSize);
        if (!spec.paletteTrns.empty())
            png_set_tRNS(png, info, spec.paletteTrns.data(), static_cast<int>(spec.paletteTrns.size()), nullptr);
    }
    if (spec.trns) {
        // Grey and red both take the first value because libpng reads only the fields that fit the
        // colour type. The background below is filled in the same way.
        png_color_16 key{};
        key.gray = spec.trnsKey[0];
        key.red = spec.trnsKey[0];
        key.green = spec.trnsKey[1];
        key.blue = spec.trnsKey[2];
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    if (spec.bkgd) {
        png_color_16 background{};
        background.index = static_cast<png_byte>(spec.bkgdColour[0]);
        background.gray = spec.bkgdColour[0];
        background.red = spec.bkgdColour[0];
        background.green = spec.bkgdColour[1];
        background.blue = spec.bkgdColour[2];
        png_set_bKGD(png, info, &background);
    }
    if (spec.gamma != 0.0)
        png_set_gAMA(png, info, spec.gamma);
    png_write_info(png, info);
    // Takes whole rows for interlaced pictures too; libpng picks the pixels of the seven Adam7
    // passes itself.
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

// giflib takes any count other than the requested length as a write error.
int GifWrite(GifFileType* gif, const GifByteType* data, int length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

// The caller frees the result. Null stands for no colour table, and giflib also returns null when
// the number of entries is not a power of two: 12 bytes make a map of 4.
ColorMapObject* MakeMap(const std::vector<uint8_t>& colours)
{
    if (colours.empty())
        return nullptr;
    std::vector<GifColorType> entries;
    for (size_t i = 0; i + 2 < colours.size(); i += 3)
        entries.push_back({colours[i], colours[i + 1], colours[i + 2]});
    return GifMakeMapObject(static_cast<int>(entries.size()), entries.data());
}

void PutLe16(std::vector<uint8_t>& out, uint32_t v)
{
    byteorder::AppendLE(out, 2, v & 0xFFFF);
}

void PutLe32(std::vector<uint8_t>& out, uint32_t v)
{
    byteorder::AppendLE(out, 4, v);
}
} // namespace

std::vector<uint8_t> WritePng(const PngSpec& spec)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // Reached when either structure could not be made; the destroy call accepts a null png.
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return out;
    }
    // Rows, pointers and palette live here and not in WritePngInto, because a jump out of libpng
    // would skip their destructors.
    std::vector<std::vector<uint8_t>> rows = PackRows(spec);
    std::vector<png_bytep> pointers;
    for (auto& row : rows)
        pointers.push_back(row.data());
    std::vector<png_color> palette;
    for (size_t i = 0; i + 2 < spec.palette.size(); i += 3)
        palette.push_back({spec.palette[i], spec.palette[i + 1], spec.palette[i + 2]});
    if (!WritePngInto(spec, png, info, &out, pointers.data(), palette.data(), static_cast<int>(palette.size())))
        out.clear();
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<uint8_t> WriteGif(const GifSpec& spec)
{
    std::vector<uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, GifWrite, &error);
    if (gif == nullptr)
        return out;
    // Must come before the screen descriptor, since giflib writes the version signature together
    // with it.
    EGifSetGifVersion(gif, spec.gif89);
    bool ok = true;
    ColorMapObject* global = MakeMap(spec.globalColours);
    ok = EGifPutScreenDesc(gif, spec.screenWidth, spec.screenHeight, 8, 0, global) != GIF_ERROR;
    // giflib keeps its own copy of a map, so ours can go at once, whether or not the call
    // succeeded. The local maps below are treated alike.
    GifFreeMapObject(global);
    for (const GifFrame& frame : spec.frames) {
        if (!ok)
            break;
        if (frame.transparent >= 0) {
            // Flag bit 0 says that a transparent index is present, the two middle bytes are a
            // delay of zero, and the last byte is the index. The block applies to the image that
            // follows, so it goes out before the image descriptor.
            const uint8_t control[4] = {0x01, 0, 0, static_cast<uint8_t>(frame.transparent)};
            ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control) != GIF_ERROR;
        }
        ColorMapObject* local = MakeMap(frame.localColours);
        ok = ok && EGifPutImageDesc(gif, 0, 0, frame.width, frame.height, frame.interlace, local) != GIF_ERROR;
        GifFreeMapObject(local);
        // giflib stores lines in the order it gets them, so interlacing is done here. With 10 rows
        // the passes send 0 8, then 4, then 2 6, then 1 3 5 7 9.
        const int starts[4] = {0, 4, 2, 1};
        const int steps[4] = {8, 8, 4, 2};
        for (int pass = 0; ok && pass < (frame.interlace ? 4 : 1); ++pass) {
            const int start = frame.interlace ? starts[pass] : 0;
            const int step = frame.interlace ? steps[pass] : 1;
            for (int y = start; ok && y < frame.height; y += step) {
                // EGifPutLine wants a writable buffer, so each row is copied out of the const
                // frame.
                std::vector<GifPixelType> line(frame.indexes.begin() + size_t(y) * frame.width,
                                               frame.indexes.begin() + size_t(y + 1) * frame.width);
                ok = EGifPutLine(gif, line.data(), frame.width) != GIF_ERROR;
            }
        }
    }
    // The close call stands first so that it runs, and releases the handle, even after an earlier
    // failure.
    if (EGifCloseFile(gif, &error) == GIF_ERROR || !ok)
        out.clear();
    return out;
}

std::vector<uint8_t> WriteBmp(const BmpSpec& spec)
{
    std::vector<uint8_t> out;
    // A 40-byte header with a two-colour palette of 8 bytes puts the pixels at 14 + 40 + 8 = 62.
    const uint32_t offset =
        spec.dataOffset != 0 ? spec.dataOffset : 14 + spec.headerSize + static_cast<uint32_t>(spec.palette.size());
    out.push_back('B');
    out.push_back('M');
    PutLe32(out, 0); // file size, not read
    PutLe32(out, 0);
    PutLe32(out, offset);
    PutLe32(out, spec.headerSize);
    PutLe32(out, static_cast<uint32_t>(spec.width));
    // A negative height keeps its two's complement bits: -2 is stored as FFFFFFFE.
    PutLe32(out, static_cast<uint32_t>(spec.height));
    PutLe16(out, spec.planes);
    PutLe16(out, spec.bitCount);
    PutLe32(out, spec.compression);
    PutLe32(out, 0);
    PutLe32(out, 2835);
    PutLe32(out, 2835);
    PutLe32(out, spec.coloursUsed);
    PutLe32(out, 0);
    // The fields above fill 14 + 40 bytes. A larger header size is made up with zeros, a smaller
    // one cuts off the last fields.
    out.resize(14 + spec.headerSize, 0);
    out.insert(out.end(), spec.palette.begin(), spec.palette.end());
    // Fills the gap up to a later data offset with zeros; an offset before the end of the palette
    // cuts the palette short.
    out.resize(offset, 0);
    for (const auto& row : spec.rows) {
        out.insert(out.end(), row.begin(), row.end());
        // BMP rows take a multiple of 4 bytes: a row of 6 is rounded to 8 and gets 2 zeros.
        const size_t padded = (row.size() + 3) & ~size_t{3};
        out.resize(out.size() + padded - row.size(), 0);
    }
    return out;
}
