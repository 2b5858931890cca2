/*
 * Checks PNG decoding against a small model of the format. MakeSpec invents a picture, the image
 * writer turns it into a file, and the fixture loads it; SourcePixel, Background and Composite
 * then work out from the same spec what each pixel should be, without going through the decoder.
 * Further tests cover the decoder's state after opening, gamma correction and damaged files. For
 * the damaged ones, FindChunk locates the bytes to spoil and FixCrc renews the checksum, so that
 * the error is met behind the checksum test.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "extcomp/ergl/comps/ergl/code/ergl_debug.h"
#include "extcomp/ergl/comps/erimg/code/tests/erimg_fixture.h"
#include "tools/imagewriter/image_writers.h"

namespace {
// Neither size is a multiple of eight, so rows of 1, 2 or 4 bit samples end inside a byte and the
// interlace pattern is cut off at both edges.
constexpr uint32_t kWidth = 13;
constexpr uint32_t kHeight = 11;

struct Rgba {
    int r, g, b, a;
};

// Samples per pixel by PNG colour type: 2 is RGB, 4 is grey with alpha, 6 is RGB with alpha; 0
// (grey) and 3 (palette index) have one.
int ChannelsOf(int colourType)
{
    return colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
}

// Brings a sample to 8 bits. 16-bit samples keep their high byte, and those under 8 bits are
// spread over the full range: at depth 2, the value 2 becomes 2 * 255 / 3 = 170.
int To8(int depth, int v)
{
    if (depth == 16)
        return v >> 8;
    if (depth == 8)
        return v;
    return v * 255 / ((1 << depth) - 1);
}

// libpng's compositing of an 8-bit value over a background.
int Composite(int fg, int alpha, int bg)
{
    // Divides by 255 with rounding, using shifts only. For 200 over 40 at alpha 128 the sum is
    // 30808, and (30808 + 120) >> 8 gives 120. Alpha 255 returns the foreground and alpha 0 the
    // background.
    const int temp = fg * alpha + bg * (255 - alpha) + 128;
    return (temp + (temp >> 8)) >> 8;
}

// One row of the test table. trns stands for an alpha table in palette pictures and for a single
// transparent colour in the others.
struct PngCase {
    const char* name;
    int colourType;
    int depth;
    bool trns;
    bool bkgd;
};

PngSpec MakeSpec(const PngCase& c, bool interlace)
{
    PngSpec spec;
    spec.width = kWidth;
    spec.height = kHeight;
    spec.colourType = c.colourType;
    spec.depth = c.depth;
    spec.interlace = interlace;
    const int channels = ChannelsOf(c.colourType);
    // An 8-bit palette gets 200 entries instead of 256. The sample limit below follows the entry
    // count, so no pixel points past the palette.
    const int entries = c.colourType == 3 ? std::min(1 << c.depth, 200) : 0;
    const uint32_t maxValue = c.colourType == 3 ? entries - 1 : (1u << c.depth) - 1;
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x)
            for (int ch = 0; ch < channels; ++ch) {
                // The x * y term keeps rows from being shifted copies of each other. Samples stay
                // within the depth: grey at depth 2 has 37 + 91 + 7 = 135 at (1,1), which modulo 4
                // is 3.
                const uint32_t v = c.depth == 16 ? (x * 4099 + y * 9973 + ch * 30011 + x * y * 77) & 0xFFFF
                                                 : (x * 37 + y * 91 + ch * 53 + x * y * 7) % (maxValue + 1);
                spec.samples.push_back(static_cast<uint16_t>(v));
            }
    // The casts wrap at 256 on purpose of variety: entry 20 is 4, 115, 68.
    for (int i = 0; i < entries; ++i) {
        spec.palette.push_back(static_cast<uint8_t>(i * 13));
        spec.palette.push_back(static_cast<uint8_t>(255 - i * 7));
        spec.palette.push_back(static_cast<uint8_t>(i * 29));
    }
    if (c.trns && c.colourType == 3) {
        // At most the first five entries get an alpha: 0, 60, 120, 180, 240. PNG allows a table
        // shorter than the palette and treats the remaining entries as opaque.
        for (int i = 0; i < std::min(entries, 5); ++i)
            spec.paletteTrns.push_back(static_cast<uint8_t>(i * 60));
    } else if (c.trns) {
        // The key is the first pixel's colour, so some pixels are transparent.
        spec.trns = true;
        for (int ch = 0; ch < channels; ++ch)
            spec.trnsKey[ch] = spec.samples[ch];
    }
    if (c.bkgd) {
        spec.bkgd = true;
        if (c.colourType == 3) {
            // For palette pictures the background is an index, so this needs at least four
            // entries, that is a depth of 2 or more.
            spec.bkgdColour[0] = 3;
        } else if (c.colourType == 0 || c.colourType == 4) {
            // A third of the full range, in the picture's own depth: 85 at 8 bits.
            spec.bkgdColour[0] = static_cast<uint16_t>(((1u << c.depth) - 1) / 3);
        } else {
            // These values are meant for 8-bit samples. At depth 16, To8 would keep the high byte
            // only and turn all three into 0.
            spec.bkgdColour[0] = 40;
            spec.bkgdColour[1] = 160;
            spec.bkgdColour[2] = 220;
        }
    }
    return spec;
}

// The colour and alpha the picture shows at (x, y), before any background.
Rgba SourcePixel(const PngSpec& spec, uint32_t x, uint32_t y)
{
    const int channels = ChannelsOf(spec.colourType);
    const uint16_t* s = &spec.samples[(size_t{y} * spec.width + x) * channels];
    const int d = spec.depth;
    switch (spec.colourType) {
    case 0: {
        const int g = To8(d, s[0]);
        return {g, g, g, spec.trns && s[0] == spec.trnsKey[0] ? 0 : 255};
    }
    case 2: {
        // The key is compared with the raw samples, before To8. At 16 bits 0x1234 and 0x12FF both
        // show as 0x12, yet only an exact match is transparent. The colour is kept even where the
        // alpha is 0.
        const bool key = spec.trns && s[0] == spec.trnsKey[0] && s[1] == spec.trnsKey[1] && s[2] == spec.trnsKey[2];
        return {To8(d, s[0]), To8(d, s[1]), To8(d, s[2]), key ? 0 : 255};
    }
    case 3: {
        const uint8_t* p = &spec.palette[size_t{s[0]} * 3];
        // Indices past the end of the alpha table are opaque.
        return {p[0], p[1], p[2], s[0] < spec.paletteTrns.size() ? spec.paletteTrns[s[0]] : 255};
    }
    case 4: {
        const int g = To8(d, s[0]);
        return {g, g, g, To8(d, s[1])};
    }
    default:
        return {To8(d, s[0]), To8(d, s[1]), To8(d, s[2]), To8(d, s[3])};
    }
}

Rgba Background(const PngSpec& spec)
{
    // The background is stored in the picture's own terms: a palette index, one grey level, or
    // three samples. It therefore goes through the same conversion as the pixels.
    if (spec.colourType == 3) {
        const uint8_t* p = &spec.palette[size_t{spec.bkgdColour[0]} * 3];
        return {p[0], p[1], p[2], 255};
    }
    if (spec.colourType == 0 || spec.colourType == 4) {
        const int g = To8(spec.depth, spec.bkgdColour[0]);
        return {g, g, g, 255};
    }
    return {To8(spec.depth, spec.bkgdColour[0]), To8(spec.depth, spec.bkgdColour[1]),
            To8(spec.depth, spec.bkgdColour[2]), 255};
}

void ExpectNear(uint32_t pixel, const Rgba& want, const std::string& where)
{
    // The unused top byte must be exactly zero. The colours may be off by one, which leaves room
    // for different rounding.
    EXPECT_EQ(pixel >> 24, 0u) << where;
    EXPECT_NEAR(static_cast<int>((pixel >> 16) & 0xFF), want.r, 1) << where;
    EXPECT_NEAR(static_cast<int>((pixel >> 8) & 0xFF), want.g, 1) << where;
    EXPECT_NEAR(static_cast<int>(pixel & 0xFF), want.b, 1) << where;
}

uint32_t ReadBe32(const std::vector<uint8_t>& file, size_t at)
{
    // PNG stores its numbers with the high byte first. The caller must make sure that four bytes
    // are left at this offset.
    return (uint32_t{file[at]} << 24) | (uint32_t{file[at + 1]} << 16) | (uint32_t{file[at + 2]} << 8) | file[at + 3];
}

// Offset of the first chunk of that type (its length field), or 0.
size_t FindChunk(const std::vector<uint8_t>& file, const char* type)
{
    // The chunks start after the 8-byte signature. Each has a 4-byte length, a 4-byte type, the
    // data and a 4-byte checksum, hence 12 + length: IHDR at 8 with 13 data bytes puts the next
    // chunk at 33. Offset 0 lies in the signature, so it can stand for not found.
    for (size_t at = 8; at + 8 <= file.size(); at += 12 + ReadBe32(file, at))
        if (std::memcmp(&file[at + 4], type, 4) == 0)
            return at;
    return 0;
}

void FixCrc(std::vector<uint8_t>& file, size_t chunk)
{
    const uint32_t length = ReadBe32(file, chunk);
    // A chunk's checksum covers its type and data but not its length field. It is written high
    // byte first right after the data, so call this once all edits to the chunk are done.
    const uLong crc = crc32(0, &file[chunk + 4], length + 4);
    for (int i = 0; i < 4; ++i)
        file[chunk + 8 + length + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
}

using ErimgPng = ErimgTest;
} // namespace

// Every colour type and depth, plain and interlaced, with and without transparency and a
// background: colours come out as the source's (composited when a background is given) and
// only colour type 6 brings an alpha bitmap.
TEST_F(ErimgPng, EveryColourTypeDecodesToTheSourceColours)
{
    const PngCase cases[] = {
        {"grey 1", 0, 1, false, false},
        {"grey 2", 0, 2, false, false},
        {"grey 4", 0, 4, false, false},
        {"grey 8", 0, 8, false, false},
        {"grey 16", 0, 16, false, false},
        {"grey 2 key", 0, 2, true, false},
        {"grey 8 key", 0, 8, true, false},
        {"grey 8 key background", 0, 8, true, true},
        {"rgb 8", 2, 8, false, false},
        {"rgb 16", 2, 16, false, false},
        {"rgb 8 key", 2, 8, true, false},
        {"rgb 16 key", 2, 16, true, false},
        {"rgb 8 background", 2, 8, false, true},
        {"rgb 8 key background", 2, 8, true, true},
        {"palette 1", 3, 1, false, false},
        {"palette 2", 3, 2, false, false},
        {"palette 4", 3, 4, false, false},
        {"palette 8", 3, 8, false, false},
        {"palette 8 alpha", 3, 8, true, false},
        {"palette 4 alpha background", 3, 4, true, true},
        {"grey alpha 8", 4, 8, false, false},
        {"grey alpha 16", 4, 16, false, false},
        {"grey alpha 8 background", 4, 8, false, true},
        {"rgba 8", 6, 8, false, false},
        {"rgba 16", 6, 16, false, false},
        {"rgba 8 background", 6, 8, false, true},
    };
    for (const PngCase& c : cases) {
        for (bool interlace : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (interlace ? " interlaced" : ""));
            const PngSpec spec = MakeSpec(c, interlace);
            const Loaded loaded = LoadWithAlpha(WritePng(spec));
            ASSERT_TRUE(loaded.ok);
            ASSERT_EQ(loaded.width, kWidth);
            ASSERT_EQ(loaded.height, kHeight);
            const bool hasAlpha = c.colourType == 6;
            // Stops the test here if an alpha bitmap is missing, since the loop below indexes it.
            ASSERT_EQ(loaded.alpha.empty(), !hasAlpha);
            // A background matters only where something can be transparent. The case "rgb 8
            // background" has none, so its source colours are expected unchanged.
            const bool composited = spec.bkgd && (c.trns || c.colourType == 4 || c.colourType == 6);
            for (uint32_t y = 0; y < kHeight; ++y) {
                for (uint32_t x = 0; x < kWidth; ++x) {
                    Rgba want = SourcePixel(spec, x, y);
                    if (composited) {
                        const Rgba bg = Background(spec);
                        // Once composited the pixel counts as opaque, so for "rgba 8 background"
                        // the alpha bitmap must read 255 throughout.
                        want = {Composite(want.r, want.a, bg.r), Composite(want.g, want.a, bg.g),
                                Composite(want.b, want.a, bg.b), 255};
                    }
                    const std::string where = "at " + std::to_string(x) + "," + std::to_string(y);
                    ExpectNear(loaded.colour[y * kWidth + x], want, where);
                    if (hasAlpha) {
                        EXPECT_EQ(loaded.alpha[y * kWidth + x], want.a) << where;
                    }
                }
            }
        }
    }
}

TEST_F(ErimgPng, AlphaKnownAfterOpenAndDroppedByThePlainLoad)
{
    const PngSpec spec = MakeSpec({"rgba", 6, 8, false, false}, false);
    std::vector<uint8_t> file = WritePng(spec);
    CMemoryFile stream(file.data(), static_cast<uint32_t>(file.size()), CFileBase::kModeRead);
    eRImg_Decoder* decoder = Open(stream);
    ASSERT_EQ(decoder, eRImg_GetDecoder(eRImg_DecoderPng));
    // Alpha and size must be known from opening alone, before anything is decoded.
    EXPECT_TRUE(decoder->HasAlpha());
    EXPECT_EQ(decoder->GetWidth(), static_cast<int32_t>(kWidth));
    EXPECT_EQ(decoder->GetHeight(), static_cast<int32_t>(kHeight));

    const Loaded plain = Load(file);
    ASSERT_TRUE(plain.ok);
    for (uint32_t i = 0; i < kWidth * kHeight; ++i) {
        const Rgba want = SourcePixel(spec, i % kWidth, i / kWidth);
        // The plain load drops the alpha without blending it in: the colours equal the source
        // exactly, even where the alpha is 0.
        EXPECT_EQ(plain.colour[i], (uint32_t(want.r) << 16) | (uint32_t(want.g) << 8) | uint32_t(want.b));
    }
}

TEST_F(ErimgPng, FileGammaIsCorrectedForTheScreen)
{
    PngSpec spec = MakeSpec({"rgb", 2, 8, false, false}, false);
    spec.gamma = 1.0 / 2.2;
    const Loaded loaded = LoadWithAlpha(WritePng(spec));
    ASSERT_TRUE(loaded.ok);
    for (uint32_t i = 0; i < kWidth * kHeight; ++i) {
        const Rgba source = SourcePixel(spec, i % kWidth, i / kWidth);
        // The correction exponent is 1 / (file gamma * screen gamma), so 2.2 / 1.8 corresponds to
        // a screen gamma of 1.8. A value of 128 becomes 110, while 0 and 255 stay as they are.
        auto corrected = [](int v) { return static_cast<int>(std::lround(255.0 * std::pow(v / 255.0, 2.2 / 1.8))); };
        ExpectNear(loaded.colour[i], {corrected(source.r), corrected(source.g), corrected(source.b), 0},
                   std::to_string(i));
    }
}

// Damaged files end in a clear failure and a printed message, never in the end of the
// process, and the decoder takes the next picture as if nothing happened.
TEST_F(ErimgPng, DamagedAndTruncatedFilesFailAndTheDecoderRecovers)
{
    const PngSpec spec = MakeSpec({"rgba", 6, 8, false, false}, true);
    const std::vector<uint8_t> good = WritePng(spec);
    ASSERT_FALSE(good.empty());
    const size_t idat = FindChunk(good, "IDAT");
    const size_t ihdr = FindChunk(good, "IHDR");
    ASSERT_NE(idat, 0u);

    struct Damage {
        const char* name;
        std::vector<uint8_t> file;
    };
    std::vector<Damage> damaged;
    // The cuts fall after the signature, inside the IHDR chunk, right after it, 22 bytes into the
    // image data, at half the file, before the 12-byte IEND chunk, and one byte short of the end.
    for (size_t cut :
         {size_t{8}, size_t{20}, size_t{33}, idat + 30, good.size() / 2, good.size() - 12, good.size() - 1})
        damaged.push_back({"cut", std::vector<uint8_t>(good.begin(), good.begin() + cut)});
    {
        std::vector<uint8_t> file = good; // image data changed, checksum left stale
        file[idat + 12] ^= 0x55;
        damaged.push_back({"checksum", file});
    }
    {
        std::vector<uint8_t> file = good; // deflate blocks of a type that does not exist
        // Starts at the third data byte, leaving the two-byte zlib header whole, and stops before
        // the checksum. With the checksum renewed, the fault comes to light only while
        // decompressing.
        for (size_t i = idat + 10; i < idat + 8 + ReadBe32(good, idat); ++i)
            file[i] = 0xFF;
        FixCrc(file, idat);
        damaged.push_back({"compressed data", file});
    }
    {
        std::vector<uint8_t> file = good; // width 0
        // The width is the first field of the IHDR data, 8 bytes after the start of the chunk.
        // Renewing the checksum makes the zero width itself the reason for the failure.
        std::memset(&file[ihdr + 8], 0, 4);
        FixCrc(file, ihdr);
        damaged.push_back({"header", file});
    }
    for (const Damage& d : damaged) {
        SCOPED_TRACE(std::string(d.name) + " " + std::to_string(d.file.size()));
        eRGL_DebugPrint("-");
        EXPECT_FALSE(LoadWithAlpha(d.file).ok);
        EXPECT_FALSE(Load(d.file).ok);
        // The file holding just the signature must fail too, but is not held to a message. For the
        // others, rfind with position 0 tests whether the report begins with the prefix.
        if (d.file.size() > 8) {
            EXPECT_EQ(std::string(eRGL_LastReport()).rfind("DP: ", 0), 0u) << eRGL_LastReport();
        }
    }
    // Follows ten damaged files, each loaded both ways, so leftovers from a failed decode would
    // show here.
    const Loaded after = LoadWithAlpha(good);
    ASSERT_TRUE(after.ok);
    EXPECT_EQ(after.alpha[5], SourcePixel(spec, 5, 0).a);
}
