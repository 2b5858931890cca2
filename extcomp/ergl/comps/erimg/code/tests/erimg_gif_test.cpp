/*
 * Tests GIF loading with files produced by a writer from a description, some of them patched byte
 * by byte afterwards. Pixels follow a fixed index pattern and a fixed colour formula, from which
 * the expected picture is computed independently of the decoder. Some checks go through the
 * loader, others straight to the decoder, because only there the top byte of each pixel and the
 * alpha state before and after decoding can be seen.
 */
#include <gtest/gtest.h>

#include <string>

#include "extcomp/ergl/comps/erimg/code/tests/erimg_fixture.h"
#include "tools/imagewriter/image_writers.h"

namespace {
using ErimgGif = ErimgTest;

// Eight colours: entry i is (i * 30, 255 - i * 20, i * 9).
std::vector<uint8_t> Colours(int count)
{
    // Values are cut to 8 bits, so larger counts wrap: entry 9 has red 270 - 256 = 14.
    std::vector<uint8_t> colours;
    for (int i = 0; i < count; ++i) {
        colours.push_back(static_cast<uint8_t>(i * 30));
        colours.push_back(static_cast<uint8_t>(255 - i * 20));
        colours.push_back(static_cast<uint8_t>(i * 9));
    }
    return colours;
}

// The colour of entry index of Colours, with the same cut to 8 bits. Index 2 is (60, 215, 18), or
// 0x3CD712.
uint32_t ColourOf(int index)
{
    return (uint32_t(uint8_t(index * 30)) << 16) | (uint32_t(uint8_t(255 - index * 20)) << 8) | uint8_t(index * 9);
}

// Neighbours differ by 3 along a row and by 5 down a column, modulo 8, so any 8 successive rows
// are distinct and a misplaced row is noticed. The indexes stay within 0 to 7 and are listed in
// display order even for an interlaced frame.
GifFrame Frame(int width, int height, int seed, bool interlace = false)
{
    GifFrame frame;
    frame.width = width;
    frame.height = height;
    frame.interlace = interlace;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            frame.indexes.push_back(static_cast<uint8_t>((x * 3 + y * 5 + seed) % 8));
    return frame;
}

GifSpec OneImage(int width, int height, bool interlace = false)
{
    GifSpec spec;
    spec.screenWidth = width;
    spec.screenHeight = height;
    spec.globalColours = Colours(8);
    spec.frames.push_back(Frame(width, height, 0, interlace));
    return spec;
}

// Pixels of frame drawn at the top-left of a screen of that size (0 where it does not reach).
std::vector<uint32_t> Expected(const GifFrame& frame, int screenWidth, int screenHeight, int transparent = -1)
{
    std::vector<uint32_t> out(size_t(screenWidth) * screenHeight, 0);
    for (int y = 0; y < std::min(frame.height, screenHeight); ++y)
        for (int x = 0; x < std::min(frame.width, screenWidth); ++x) {
            // Steps by the frame's width while the output steps by the screen's; the two differ
            // when the frame is cut or does not fill the screen.
            const int index = frame.indexes[size_t(y) * frame.width + x];
            uint32_t pixel = ColourOf(index);
            // With a transparent index the other pixels get alpha 255, while the transparent one
            // keeps its colour with a top byte of 0. Without one the top byte is 0 everywhere.
            if (transparent >= 0 && index != transparent)
                pixel |= 0xFF000000u;
            out[size_t(y) * screenWidth + x] = pixel;
        }
    return out;
}

// Opens and decodes straight through the GIF decoder, keeping bits 24-31.
struct Decoded {
    bool opened = false;
    bool alphaBefore = false;
    bool decoded = false;
    bool alphaAfter = false;
    std::vector<uint32_t> pixels;
};

// Bypasses the loader: opens the decoder on the file, gives it an RGB32 bitmap of the size it
// reports and records each result. Pixels are copied only after a successful decode, but the
// bitmap is released either way.
Decoded DecodeDirect(eRGL_Screen* screen, std::vector<uint8_t> file)
{
    Decoded result;
    eRImg_Decoder* gif = eRImg_GetDecoder(eRImg_DecoderGif);
    CMemoryFile stream(file.data(), static_cast<uint32_t>(file.size()), CFileBase::kModeRead);
    result.opened = gif->Open(&stream);
    if (!result.opened)
        return result;
    result.alphaBefore = gif->HasAlpha();
    eRGL_Bitmap* work = screen->CreateBitmap(eRGL_FORMAT_RGB32, gif->GetWidth(), gif->GetHeight(), false, nullptr);
    result.decoded = gif->Decode(work);
    result.alphaAfter = gif->HasAlpha();
    if (result.decoded)
        result.pixels = Rgb32Pixels(work);
    work->Release();
    return result;
}

// Position right after the global colour table: 6 bytes of stamp, 7 of screen description, then 3
// per colour. With 8 colours that is 37.
size_t ImageStart(const GifSpec& spec)
{
    return 13 + spec.globalColours.size();
}
} // namespace

TEST_F(ErimgGif, ColoursInterlacingAndVersions)
{
    // 13 rows give each of the four interlace passes something to do: 0 and 8, then 4 and 12, then
    // 2, 6 and 10, then the odd rows.
    const GifSpec plain = OneImage(5, 13);
    const Loaded reference = LoadWithAlpha(WriteGif(plain));
    ASSERT_TRUE(reference.ok);
    EXPECT_TRUE(reference.alpha.empty());
    EXPECT_EQ(reference.colour, Expected(plain.frames[0], 5, 13));

    GifSpec old = plain;
    old.gif89 = false;
    const std::vector<uint8_t> oldFile = WriteGif(old);
    // Makes sure the writer really produced the older version, as the decode result alone would
    // not show it.
    ASSERT_EQ(std::string(oldFile.begin(), oldFile.begin() + 6), "GIF87a");
    const Decoded oldDecoded = DecodeDirect(screen, oldFile);
    EXPECT_TRUE(oldDecoded.decoded);
    EXPECT_FALSE(oldDecoded.alphaAfter);
    EXPECT_EQ(oldDecoded.pixels, Expected(plain.frames[0], 5, 13));

    const Loaded interlaced = LoadWithAlpha(WriteGif(OneImage(5, 13, true)));
    ASSERT_TRUE(interlaced.ok);
    EXPECT_EQ(interlaced.colour, reference.colour);

    GifSpec local = plain; // a local table takes precedence over the global one
    local.frames[0].localColours = Colours(8);
    // The global table turns black, so using it by mistake could not give the reference colours.
    local.globalColours = std::vector<uint8_t>(24, 0);
    EXPECT_EQ(LoadWithAlpha(WriteGif(local)).colour, reference.colour);
}

// The transparent index becomes known while decoding: alpha 0 for it, 255 for the others;
// the loader therefore makes no alpha bitmap and keeps the palette colours.
TEST_F(ErimgGif, TransparentIndexFromTheGraphicControl)
{
    GifSpec spec = OneImage(6, 4);
    spec.frames[0].transparent = 2;
    const std::vector<uint8_t> file = WriteGif(spec);
    const Decoded decoded = DecodeDirect(screen, file);
    ASSERT_TRUE(decoded.decoded);
    EXPECT_FALSE(decoded.alphaBefore);
    EXPECT_TRUE(decoded.alphaAfter);
    EXPECT_EQ(decoded.pixels, Expected(spec.frames[0], 6, 4, 2));

    const Loaded loaded = LoadWithAlpha(file);
    ASSERT_TRUE(loaded.ok);
    EXPECT_TRUE(loaded.alpha.empty());
    EXPECT_EQ(loaded.colour, Expected(spec.frames[0], 6, 4));
}

TEST_F(ErimgGif, FirstFrameAtTheTopLeftOfTheScreen)
{
    GifSpec animated = OneImage(4, 4);
    // Seed 3 moves every index by 3 modulo 8, so the second frame differs from the first in every
    // pixel.
    animated.frames.push_back(Frame(4, 4, 3));
    EXPECT_EQ(LoadWithAlpha(WriteGif(animated)).colour, Expected(animated.frames[0], 4, 4));

    GifSpec small = OneImage(3, 2);
    small.screenWidth = 7;
    small.screenHeight = 5;
    const Loaded loaded = LoadWithAlpha(WriteGif(small));
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.width, 7u);
    EXPECT_EQ(loaded.colour, Expected(small.frames[0], 7, 5));

    GifSpec none = OneImage(3, 2);
    // A file without any image still decodes, to a 3 x 2 screen of zeros.
    none.frames.clear();
    const Decoded empty = DecodeDirect(screen, WriteGif(none));
    EXPECT_TRUE(empty.decoded);
    EXPECT_EQ(empty.pixels, std::vector<uint32_t>(6, 0));
}

// An image larger than the logical screen is cut to it rather than written past the bitmap.
TEST_F(ErimgGif, ImageLargerThanTheScreenIsCut)
{
    // Interlaced rows arrive as 0, 8, 4, 2 and so on. On a screen of 3 rows the decoder has to
    // drop 8 and 4 and still carry on to 2 and 1.
    for (bool interlace : {false, true}) {
        SCOPED_TRACE(interlace);
        const GifSpec spec = OneImage(9, 11, interlace);
        std::vector<uint8_t> file = WriteGif(spec);
        // Bytes 6 to 9 are the screen's width and height, low byte first. The image itself stays 9
        // x 11, so the surplus pixels of each row must still be read.
        file[6] = 4; // logical screen 4 x 3
        file[7] = 0;
        file[8] = 3;
        file[9] = 0;
        const Loaded loaded = LoadWithAlpha(file);
        ASSERT_TRUE(loaded.ok);
        EXPECT_EQ(loaded.width, 4u);
        EXPECT_EQ(loaded.height, 3u);
        EXPECT_EQ(loaded.colour, Expected(spec.frames[0], 4, 3));
    }
}

// Codes of up to 8 bits under a table of 4 colours: indexes beyond the table are black.
TEST_F(ErimgGif, IndexesBeyondTheColourTableAreBlack)
{
    GifSpec spec;
    spec.screenWidth = 4;
    spec.screenHeight = 2;
    // Writing a full table first lets the image use indexes such as 200 and 255; the table is cut
    // down afterwards.
    spec.globalColours = Colours(256);
    GifFrame frame;
    frame.width = 4;
    frame.height = 2;
    frame.indexes = {0, 1, 2, 3, 200, 4, 255, 3};
    spec.frames.push_back(frame);
    std::vector<uint8_t> file = WriteGif(spec);
    ASSERT_FALSE(file.empty());
    // The low three bits n stand for 2^(n + 1) entries, so 1 means 4.
    file[10] = static_cast<uint8_t>((file[10] & ~7) | 1); // the table shrinks to 4 entries
    // Removes entries 4 to 255, which keeps 12 table bytes and lets the next block follow
    // directly.
    file.erase(file.begin() + 13 + 12, file.begin() + 13 + 768);
    const Loaded loaded = LoadWithAlpha(file);
    ASSERT_TRUE(loaded.ok);
    const std::vector<uint32_t> want = {ColourOf(0), ColourOf(1), ColourOf(2), ColourOf(3), 0, 0, 0, ColourOf(3)};
    EXPECT_EQ(loaded.colour, want);
}

// A graphic control extension without data, or one too short to hold an index, is skipped
// and the records after it are read in step.
TEST_F(ErimgGif, GraphicControlWithoutDataOrTooShort)
{
    const GifSpec spec = OneImage(5, 3);
    const std::vector<uint8_t> good = WriteGif(spec);
    // After the two introducing bytes comes a length, that many data bytes and a closing 0. A full
    // control has 4 data bytes with the transparent index last. The two short ones set the
    // transparency flag in their first byte but end before that index.
    const std::vector<std::vector<uint8_t>> controls = {
        {0x21, 0xF9, 0x00},
        {0x21, 0xF9, 0x02, 0x01, 0x00, 0x00},
        {0x21, 0xF9, 0x03, 0x01, 0x00, 0x00, 0x00},
    };
    for (const auto& control : controls) {
        SCOPED_TRACE(control.size());
        std::vector<uint8_t> file = good;
        // Goes in between the global table and the first image, where a control applies to that
        // image.
        file.insert(file.begin() + ImageStart(spec), control.begin(), control.end());
        const Decoded decoded = DecodeDirect(screen, file);
        ASSERT_TRUE(decoded.decoded);
        EXPECT_FALSE(decoded.alphaAfter);
        EXPECT_EQ(decoded.pixels, Expected(spec.frames[0], 5, 3));
    }
}

TEST_F(ErimgGif, DamagedFilesFail)
{
    const GifSpec spec = OneImage(16, 16, true);
    const std::vector<uint8_t> good = WriteGif(spec);
    // The cuts fall in the stamp, one byte before the end of the screen description, in the colour
    // table and at several points after it, up to the last three bytes.
    for (size_t cut : {size_t{5}, size_t{12}, size_t{20}, ImageStart(spec) + 5, ImageStart(spec) + 14,
                       good.size() / 2 + 20, good.size() - 3}) {
        SCOPED_TRACE(cut);
        EXPECT_FALSE(LoadWithAlpha(std::vector<uint8_t>(good.begin(), good.begin() + cut)).ok);
    }
    std::vector<uint8_t> wrongStamp = good;
    wrongStamp[0] = 'J';
    EXPECT_FALSE(Load(wrongStamp).ok);

    // No colour table at all: the global one is dropped from the file.
    std::vector<uint8_t> noTable = good;
    // Clears the flag for a global table together with its size bits; the 24 table bytes are then
    // removed so that the following blocks stay in step.
    noTable[10] = static_cast<uint8_t>(noTable[10] & 0x70);
    noTable.erase(noTable.begin() + 13, noTable.begin() + 13 + 24);
    const Decoded decoded = DecodeDirect(screen, noTable);
    // Opening does not depend on a colour table; its absence makes only the decode fail.
    EXPECT_TRUE(decoded.opened);
    EXPECT_FALSE(decoded.decoded);

    // The intact file still loads after all these failures, so they leave nothing behind that
    // disturbs the next load.
    EXPECT_TRUE(LoadWithAlpha(good).ok);
}
