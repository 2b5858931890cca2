#pragma once
// Picture files built at run time: PNG through libpng's writer, GIF through giflib's, BMP by
// a small writer of our own. Each returns the file's bytes (empty when the library refused).
#include <cstdint>
#include <vector>

// One PNG: samples are the raw values at the bit depth, channel by channel, row by row
// (the palette index for colour type 3).
struct PngSpec {
    uint32_t width = 0;
    uint32_t height = 0;
    int colourType = 2;
    int depth = 8;
    bool interlace = false;
    std::vector<uint16_t> samples;
    std::vector<uint8_t> palette;     // r, g, b per entry
    std::vector<uint8_t> paletteTrns; // alpha per palette entry
    bool trns = false;                // grey or RGB key colour below
    uint16_t trnsKey[3] = {};         // grey in [0], or r, g, b
    bool bkgd = false;
    uint16_t bkgdColour[3] = {}; // grey in [0], index in [0] for a palette, or r, g, b
    double gamma = 0.0;          // gAMA value when not 0
};
std::vector<uint8_t> WritePng(const PngSpec& spec);

struct GifFrame {
    int width = 0;
    int height = 0;
    bool interlace = false;
    std::vector<uint8_t> indexes;      // row by row
    int transparent = -1;              // a graphic control extension with this index before the image
    std::vector<uint8_t> localColours; // r, g, b per entry (a power of two), or none
};
struct GifSpec {
    int screenWidth = 0;
    int screenHeight = 0;
    bool gif89 = true;
    std::vector<uint8_t> globalColours; // r, g, b per entry (a power of two), or none
    std::vector<GifFrame> frames;
};
std::vector<uint8_t> WriteGif(const GifSpec& spec);

struct BmpSpec {
    int32_t width = 0;
    int32_t height = 0; // negative: top-down
    uint16_t bitCount = 24;
    uint16_t planes = 1;
    uint32_t compression = 0;
    uint32_t headerSize = 40;
    uint32_t coloursUsed = 0;
    std::vector<uint8_t> palette; // b, g, r, 0 per entry, written after the header
    uint32_t dataOffset = 0;      // 0: right after the palette
    // File rows in file order, each without padding (padding is added as zeros).
    std::vector<std::vector<uint8_t>> rows;
};
std::vector<uint8_t> WriteBmp(const BmpSpec& spec);
