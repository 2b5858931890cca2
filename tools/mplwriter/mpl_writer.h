#pragma once
// Writes map style files ("MPL" and a version digit): the line style, symbol, font and colour
// tables with their default elements, the symbol bitmaps as headerless DIB blocks with their
// masks, the attachments and the background colour. Colours are 0x00BBGGRR.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace mplwriter {

using Bytes = std::vector<uint8_t>;

struct Common {
    uint16_t id = 0xFFFF;
    int16_t aux1 = 0;
    uint16_t aux2 = 100;
    float scaleLimit = 0.0f;       // written from version 3
    float detailScaleLimit = 0.0f; // written from version 5
};

struct Line : Common {
    int16_t width = 1;
    uint32_t colour = 0;
    int16_t borderWidth = 0;
    uint32_t borderColour = 0;
};

// The image and mask blocks are written as given (versions 6 and 7); an empty image ends the
// record after its length.
struct Symbol : Common {
    Bytes image;
    Bytes mask;
};

struct Font : Common {
    std::wstring faceName; // empty: a length of 0
    float size = 0.0f;
    uint16_t flags = 0; // version 1: bit 0 bold, bit 1 italic; later: the flags word
    uint16_t aux3 = 0;
    uint32_t textColour = 0;
    uint32_t outlineColour = 0xFFFFFF; // from version 2
};

struct Colour : Common {
    uint32_t colour = 0;
    bool extra = false; // from version 4: a non-zero marker and eight bytes follow
};

template <class Element> struct Table {
    Element defaultElement;
    std::vector<Element> elements;
};

struct Style {
    int version = 7; // '1' to '9'
    Table<Line> lines;
    Table<Symbol> symbols;
    Table<Font> fonts;
    bool attachments = false; // from version 7
    Bytes attachment1;
    Bytes attachment2;
    uint32_t background = 0xFFFFFF;
    Table<Colour> colours;
};

Bytes BuildMpl(const Style& style);
// Through a temporary file, so a failed write leaves an earlier file intact.
bool WriteMpl(const Style& style, const std::filesystem::path& hostPath, std::string* error = nullptr);

// A headerless device-independent bitmap: the 40-byte info header, the palette and the pixel
// rows padded to 4 bytes. Pixels row by row from the top: palette indexes for 4 and 8 bits,
// 0x00RRGGBB for 24 bits. bottomUp stores the rows from the bottom (a positive height).
struct Dib {
    int32_t width = 0;
    int32_t height = 0;
    uint16_t bitsPerPixel = 8;
    std::vector<uint32_t> palette; // 0x00RRGGBB
    std::vector<uint32_t> pixels;
    bool bottomUp = true;
    uint32_t coloursUsed = 0; // 0: the palette's size is written
};
Bytes BuildDib(const Dib& dib);

// Day and night styles of the generated town: its road classes, points of interest and city
// areas.
Style TownDayStyle();
Style TownNightStyle();

} // namespace mplwriter
