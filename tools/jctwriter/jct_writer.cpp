/*
 * Lays out the picture bank, draws PNGs in memory through libpng and passes a finished bank on to
 * the archive writer. Pictures from MakePng can go into BuildBank, whose result is the bank
 * BuildJunctionArchive takes. Nothing here touches the disk or keeps state between calls.
 */
#include "tools/jctwriter/jct_writer.h"

#include <png.h>

#include "base/byte_order.h"
#include "tools/sfs/sfs_writer.h"

namespace jctwriter {

namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    byteorder::AppendLE(out, 4, v);
}

void AppendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// libpng's default flush takes the io pointer for a stdio FILE. Here it is a vector, so a flush
// that does nothing is passed instead of null.
void NoFlush(png_structp) {}

} // namespace

std::vector<uint8_t> BuildBank(const std::map<int32_t, std::vector<uint8_t>>& pictures)
{
    std::vector<uint8_t> out = {'J', 'C', 'T', 'B'};
    Put32(out, 1);
    Put32(out, static_cast<uint32_t>(pictures.size()));
    // Picture data starts behind the 12 header bytes and 12 bytes per index entry: two pictures of
    // 100 and 50 bytes get offsets 36 and 136. Both loops walk the map by ascending id, which
    // keeps index and data in step.
    uint32_t offset = 12 + 12 * static_cast<uint32_t>(pictures.size());
    for (const auto& [id, bytes] : pictures) {
        Put32(out, static_cast<uint32_t>(id));
        Put32(out, offset);
        Put32(out, static_cast<uint32_t>(bytes.size()));
        offset += static_cast<uint32_t>(bytes.size());
    }
    for (const auto& entry : pictures)
        out.insert(out.end(), entry.second.begin(), entry.second.end());
    return out;
}

std::vector<uint8_t> MakePng(int32_t width, int32_t height, const std::function<uint32_t(int32_t, int32_t)>& colour)
{
    std::vector<uint8_t> out;
    if (width <= 0 || height <= 0)
        return out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return out;
    }
    // Rows and row pointers are complete before setjmp, since a libpng error jumps back there
    // without running C++ destructors.
    std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(height), std::vector<uint8_t>(width * 4u));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t c = colour(x, y);
            uint8_t* p = &rows[y][x * 4u];
            // 0x80FF0000, a half-transparent red, becomes the bytes FF 00 00 80.
            p[0] = static_cast<uint8_t>(c >> 16);
            p[1] = static_cast<uint8_t>(c >> 8);
            p[2] = static_cast<uint8_t>(c);
            p[3] = static_cast<uint8_t>(c >> 24);
        }
    std::vector<png_bytep> pointers;
    for (auto& row : rows)
        pointers.push_back(row.data());
    // An error in a later libpng call lands here, and what AppendBytes gathered is dropped.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, AppendBytes, NoFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<uint8_t> BuildJunctionArchive(const std::vector<uint8_t>& bank,
                                          const std::map<std::wstring, std::vector<uint8_t>>& files)
{
    std::vector<sfswriter::Member> members;
    // The wide literal has to stay equal to kBankName, which is a narrow string.
    members.push_back({L"JctPngs.bbf", bank});
    for (const auto& [name, bytes] : files)
        members.push_back({name, bytes});
    return sfswriter::Build(members).bytes;
}

} // namespace jctwriter
