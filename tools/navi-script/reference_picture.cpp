/*
 * Turns frames into PNG files and back, and judges one frame against another. Writing picks a
 * palette or RGB layout, fills a neighbouring file and renames it over the old picture, while
 * reading asks libpng for RGB and packs it into 16-bit pixels again. The channel helpers and the
 * packing undo each other exactly, so a stored frame loses nothing. The comparison works on the
 * unpacked 5- and 6-bit channels and returns counts, a bounding box and a picture; whether that
 * passes is left to the result's own test.
 */
#include "tools/navi-script/reference_picture.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <system_error>

namespace naviscript {

namespace {

uint8_t Red(uint16_t p)
{
    return static_cast<uint8_t>((p >> 11 & 0x1F) << 3);
}
uint8_t Green(uint16_t p)
{
    return static_cast<uint8_t>((p >> 5 & 0x3F) << 2);
}
uint8_t Blue(uint16_t p)
{
    return static_cast<uint8_t>((p & 0x1F) << 3);
}
uint16_t Pack(uint8_t r, uint8_t g, uint8_t b)
{
    // Drops the low bits the three helpers above leave at zero. 0x7BEF unpacks to 120, 124, 120
    // and packs to 0x7BEF again.
    return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

// Within the tolerance's steps on each channel; green's sixth bit counts half a step.
bool Near(uint16_t a, uint16_t b, int steps)
{
    // The channels are compared as raw fields. With 2 steps a red of 10 meets 12 but not 13, and a
    // green of 20 meets 24 but not 25.
    const auto off = [](int x, int y) { return std::abs(x - y); };
    return off(a >> 11 & 0x1F, b >> 11 & 0x1F) <= steps && off(a >> 5 & 0x3F, b >> 5 & 0x3F) <= 2 * steps &&
           off(a & 0x1F, b & 0x1F) <= steps;
}

// Frees the libpng structures on each way out of WritePng, early returns and the return after a
// libpng error included.
struct WriteState {
    FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~WriteState()
    {
        if (png)
            png_destroy_write_struct(&png, info ? &info : nullptr);
        if (file)
            std::fclose(file);
    }
};

// The frame must hold width times height pixels, since the byte buffer is sized by the dimensions
// but filled by the pixel count. The file stays open for the caller to close.
bool WritePng(FILE* file, const Frame& frame)
{
    WriteState state;
    state.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!state.png)
        return false;
    state.info = png_create_info_struct(state.png);
    if (!state.info)
        return false;
    std::map<uint16_t, uint8_t> colours;
    for (uint16_t p : frame.pixels) {
        // Stops once a 257th colour is in the map: that is enough to rule the palette out, and the
        // rest of a colourful frame need not be scanned.
        if (colours.size() > 256)
            break;
        colours.emplace(p, 0);
    }
    const bool paletted = colours.size() <= 256;
    std::vector<png_color> palette;
    // The map is ordered by pixel value, so the palette depends on which colours occur and not on
    // where they lie. With 256 entries at most, the index fits its byte.
    if (paletted)
        for (auto& [p, index] : colours) {
            index = static_cast<uint8_t>(palette.size());
            palette.push_back(png_color{Red(p), Green(p), Blue(p)});
        }
    const size_t width = static_cast<size_t>(frame.width);
    std::vector<uint8_t> bytes(width * static_cast<size_t>(frame.height) * (paletted ? 1 : 3));
    for (size_t i = 0; i < frame.pixels.size(); ++i) {
        const uint16_t p = frame.pixels[i];
        if (paletted) {
            bytes[i] = colours[p];
        } else {
            bytes[3 * i] = Red(p);
            bytes[3 * i + 1] = Green(p);
            bytes[3 * i + 2] = Blue(p);
        }
    }
    std::vector<png_bytep> rows;
    // The rows point into the byte buffer, which must keep its size from here until the image is
    // written.
    for (int32_t y = 0; y < frame.height; ++y)
        rows.push_back(bytes.data() + static_cast<size_t>(y) * width * (paletted ? 1 : 3));
    // libpng reports an error by jumping back here. The vectors are built before this point, so
    // the jump skips no destructor and the return frees them and the libpng structures.
    if (setjmp(png_jmpbuf(state.png)) != 0)
        return false;
    png_init_io(state.png, file);
    png_set_compression_level(state.png, 9);
    png_set_IHDR(state.png, state.info, static_cast<png_uint_32>(frame.width), static_cast<png_uint_32>(frame.height),
                 8, paletted ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The palette must be set before the info is written, because its chunk goes out ahead of the
    // image data.
    if (paletted)
        png_set_PLTE(state.png, state.info, palette.data(), static_cast<int>(palette.size()));
    png_write_info(state.png, state.info);
    png_write_image(state.png, rows.data());
    png_write_end(state.png, nullptr);
    return true;
}

} // namespace

bool ReadReference(const std::filesystem::path& file, Frame& frame, std::string& error)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) {
        error = "cannot read " + file.string() + ": " + image.message;
        return false;
    }
    // Set between the two read calls: libpng then expands a palette into three bytes a pixel, and
    // the buffer size on the next line is computed from this format.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
        error = "cannot read " + file.string() + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    frame.width = static_cast<int32_t>(image.width);
    frame.height = static_cast<int32_t>(image.height);
    frame.pixels.resize(static_cast<size_t>(image.width) * image.height);
    for (size_t i = 0; i < frame.pixels.size(); ++i)
        frame.pixels[i] = Pack(bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]);
    return true;
}

bool WriteReference(const std::filesystem::path& file, const Frame& frame, std::string& error)
{
    std::error_code ec;
    // An error here is not looked at, as opening the file below fails then and reports it.
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), ec);
    const std::filesystem::path partial = file.string() + ".new";
    FILE* out = std::fopen(partial.c_str(), "wb");
    if (!out) {
        error = "cannot write " + partial.string();
        return false;
    }
    bool written = WritePng(out, frame);
    // The close comes first in the expression so that it happens even after a failed write. Its
    // result counts too, since buffered bytes may only reach the disk now.
    written = std::fclose(out) == 0 && written;
    if (!written) {
        std::filesystem::remove(partial, ec);
        error = "cannot write " + partial.string();
        return false;
    }
    std::filesystem::rename(partial, file, ec);
    if (ec) {
        // This overwrites the rename's error code, so the message is built from the path alone.
        std::filesystem::remove(partial, ec);
        error = "cannot replace " + file.string();
        return false;
    }
    return true;
}

Comparison CompareWithReference(const Frame& shown, const Frame& reference, const Tolerance& tolerance)
{
    Comparison result;
    // Frames of different sizes are not compared pixel by pixel; the result then carries an empty
    // difference picture and a count of 0, so the flag has to be looked at first.
    if (shown.width != reference.width || shown.height != reference.height ||
        shown.pixels.size() != reference.pixels.size()) {
        result.sizeDiffers = true;
        return result;
    }
    const int32_t w = shown.width, h = shown.height;
    result.difference = shown;
    // The box starts inside out, its near corner at the far edge, so the first differing pixel
    // sets all four sides. A lone one at (5, 7) gives 5, 7, 6, 8.
    result.x1 = w;
    result.y1 = h;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const size_t at = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
            const uint16_t p = shown.pixels[at];
            bool matched = Near(p, reference.pixels[at], tolerance.channelSteps);
            // The neighbours are tried only when the pixel at the same place does not match. A
            // shift of 1 searches the 3 by 3 block around it, cut off at the frame's edges.
            for (int32_t dy = -tolerance.shift; !matched && dy <= tolerance.shift; ++dy)
                for (int32_t dx = -tolerance.shift; !matched && dx <= tolerance.shift; ++dx) {
                    const int32_t nx = x + dx, ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < w && ny < h)
                        matched = Near(p,
                                       reference.pixels[static_cast<size_t>(ny) * static_cast<size_t>(w) +
                                                        static_cast<size_t>(nx)],
                                       tolerance.channelSteps);
                }
            if (matched) {
                // Dimmed to a quarter, so the red of a difference stands out.
                result.difference.pixels[at] = Pack(Red(p) / 4, Green(p) / 4, Blue(p) / 4);
                continue;
            }
            result.difference.pixels[at] = 0xF800;
            ++result.differing;
            result.x1 = std::min(result.x1, x);
            result.y1 = std::min(result.y1, y);
            result.x2 = std::max(result.x2, x + 1);
            result.y2 = std::max(result.y2, y + 1);
        }
    // Without a difference the near corner still holds the width and height; this makes the box an
    // empty one at the origin.
    if (result.differing == 0)
        result.x1 = result.y1 = 0;
    return result;
}

} // namespace naviscript
