/*
 * Tests BMP loading with files built in memory from a description and, for the damaged cases,
 * patched or cut afterwards. Expected colours are computed from the same formulas that fill the
 * rows, so a swapped channel, a flipped picture or a wrong row stride shows up as a pixel
 * mismatch. The first tests cover pictures that must load, the later ones headers, offsets and
 * sizes that must be refused.
 */
#include <gtest/gtest.h>

#include <string>

#include "extcomp/ergl/comps/erimg/code/tests/erimg_fixture.h"
#include "tools/imagewriter/image_writers.h"

namespace {
using ErimgBmp = ErimgTest;

uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b)
{
    return (r << 16) | (g << 8) | b;
}

// A picture whose file rows (in file order) hold the colour of (x, row) in 24 or 32 bits;
// the fourth byte of 32-bit pixels is noise that must be ignored.
BmpSpec TrueColour(int32_t width, int32_t height, uint16_t bits)
{
    BmpSpec spec;
    spec.width = width;
    spec.height = height;
    spec.bitCount = bits;
    // A negative height marks a top-down file; the spec keeps the sign and only the number of rows
    // uses the magnitude.
    const int32_t rows = height < 0 ? -height : height;
    for (int32_t i = 0; i < rows; ++i) {
        std::vector<uint8_t> row;
        for (int32_t x = 0; x < width; ++x) {
            row.push_back(static_cast<uint8_t>(x * 40 + 1));    // blue
            row.push_back(static_cast<uint8_t>(i * 50 + 2));    // green
            row.push_back(static_cast<uint8_t>(x * 7 + i * 3)); // red
            if (bits == 32)
                row.push_back(static_cast<uint8_t>(0x80 + x));
        }
        spec.rows.push_back(row);
    }
    return spec;
}

// Repeats the formulas of TrueColour, including the cut to 8 bits, so both must change together.
// For x = 2 in file row 1 they give blue 81, green 52 and red 17, which is 0x113451.
uint32_t TrueColourAt(int32_t x, int32_t fileRow)
{
    return Rgb(static_cast<uint8_t>(x * 7 + fileRow * 3), static_cast<uint8_t>(fileRow * 50 + 2),
               static_cast<uint8_t>(x * 40 + 1));
}

// 8-bit picture with a table of four colours; index 7 lies beyond it.
BmpSpec Indexed(uint32_t headerSize)
{
    BmpSpec spec;
    spec.width = 5;
    spec.height = 2;
    spec.bitCount = 8;
    spec.headerSize = headerSize;
    spec.coloursUsed = 4;
    // Table entries are stored as blue, green, red and a zero byte, so the first one is Rgb(30,
    // 20, 10).
    spec.palette = {10, 20, 30, 0, 40, 50, 60, 0, 70, 80, 90, 0, 1, 2, 3, 0};
    spec.rows = {{0, 1, 2, 3, 7}, {3, 3, 1, 0, 2}};
    return spec;
}
} // namespace

TEST_F(ErimgBmp, RowOrderPaddingAndPixelFormats)
{
    struct Case {
        const char* name;
        int32_t width, height;
        uint16_t bits;
        uint32_t dataOffset;
    };
    // At 24 bits a row of 3 pixels has 9 bytes and is padded to 12, and one of 5 pixels has 15 and
    // is padded to 16. Offset 138 leaves a gap after the headers, so the pixels are found only by
    // following the offset field.
    const Case cases[] = {
        {"24-bit bottom-up, 3 bytes of padding", 3, 4, 24, 0},
        {"24-bit top-down", 3, -4, 24, 0},
        {"32-bit bottom-up", 2, 3, 32, 0},
        {"32-bit top-down at offset 138", 4, -2, 32, 138},
        {"24-bit at offset 138", 5, 3, 24, 138},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BmpSpec spec = TrueColour(c.width, c.height, c.bits);
        spec.dataOffset = c.dataOffset;
        const Loaded loaded = LoadWithAlpha(WriteBmp(spec));
        ASSERT_TRUE(loaded.ok);
        // Holds for the 32-bit cases too, although their fourth bytes are not 0.
        EXPECT_TRUE(loaded.alpha.empty());
        const int32_t rows = c.height < 0 ? -c.height : c.height;
        ASSERT_EQ(loaded.width, static_cast<uint32_t>(c.width));
        ASSERT_EQ(loaded.height, static_cast<uint32_t>(rows));
        for (int32_t fileRow = 0; fileRow < rows; ++fileRow) {
            // File row 0 of a bottom-up picture with 4 rows is y = 3; in a top-down one it is y =
            // 0.
            const int32_t y = c.height > 0 ? rows - 1 - fileRow : fileRow;
            for (int32_t x = 0; x < c.width; ++x)
                EXPECT_EQ(loaded.colour[y * c.width + x], TrueColourAt(x, fileRow)) << x << "," << fileRow;
        }
    }
}

// The colour table follows the information header whatever its size; an index beyond the
// colours used is black.
TEST_F(ErimgBmp, IndexedColoursFromTheTableAfterTheHeader)
{
    for (uint32_t headerSize : {40u, 124u}) {
        SCOPED_TRACE(headerSize);
        const Loaded loaded = Load(WriteBmp(Indexed(headerSize)));
        ASSERT_TRUE(loaded.ok);
        const uint32_t table[4] = {Rgb(30, 20, 10), Rgb(60, 50, 40), Rgb(90, 80, 70), Rgb(3, 2, 1)};
        // The file is bottom-up, so its second row comes first here, and the index 7 of its first
        // row ends up as the final 0.
        const std::vector<uint32_t> want = {table[3], table[3], table[1], table[0], table[2],
                                            table[0], table[1], table[2], table[3], 0};
        EXPECT_EQ(loaded.colour, want);
    }
}

TEST_F(ErimgBmp, OpenRefusesWhatItCannotDecode)
{
    struct Case {
        const char* name;
        BmpSpec spec;
    };
    std::vector<Case> cases;
    // Each case changes an ordinary 24-bit description after its rows were built, so the refusal
    // can be put down to the fields changed.
    auto with = [&](const char* name, auto change) {
        BmpSpec spec = TrueColour(3, 2, 24);
        change(spec);
        cases.push_back({name, spec});
    };
    with("16 bits", [](BmpSpec& s) { s.bitCount = 16; });
    with("4 bits", [](BmpSpec& s) { s.bitCount = 4; });
    with("RLE8", [](BmpSpec& s) {
        s.bitCount = 8;
        s.compression = 1;
    });
    with("bit fields", [](BmpSpec& s) {
        s.bitCount = 32;
        s.compression = 3;
    });
    with("two planes", [](BmpSpec& s) { s.planes = 2; });
    with("negative width", [](BmpSpec& s) { s.width = -3; });
    with("width 0", [](BmpSpec& s) { s.width = 0; });
    with("height 0", [](BmpSpec& s) { s.height = 0; });
    // The magnitude of INT32_MIN does not fit in int32_t, so a reader that simply negates the
    // height would overflow.
    with("height without absolute value", [](BmpSpec& s) { s.height = INT32_MIN; });
    with("12-byte header", [](BmpSpec& s) { s.headerSize = 12; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> file = WriteBmp(c.spec);
        CMemoryFile stream(file.data(), static_cast<uint32_t>(file.size()), CFileBase::kModeRead);
        // Asked of the BMP decoder directly and then through the loader, which must not accept the
        // file by another way either.
        EXPECT_FALSE(eRImg_GetDecoder(eRImg_DecoderBmp)->Open(&stream));
        EXPECT_FALSE(Load(file).ok);
    }
    std::vector<uint8_t> notBm = WriteBmp(TrueColour(3, 2, 24));
    notBm[1] = 'A';
    EXPECT_FALSE(Load(notBm).ok);
}

// A file that ends early or points outside itself fails instead of decoding stale memory.
TEST_F(ErimgBmp, ShortFilesAndOffsetsOutsideTheFileFail)
{
    const std::vector<uint8_t> good = WriteBmp(TrueColour(3, 4, 24));
    // 14 + 40 header bytes and 4 rows of 12 make 102. The last pixel byte is at position 98, so 99
    // bytes are enough and 98 are not.
    ASSERT_EQ(good.size(), 54u + 4 * 12);
    // The padding after the last row may be missing.
    EXPECT_TRUE(Load(std::vector<uint8_t>(good.begin(), good.end() - 3)).ok);
    // The cuts fall inside the headers, one byte before their end, right after them, in the second
    // row and on the last colour byte.
    for (size_t cut : {size_t{20}, size_t{53}, size_t{54}, size_t{70}, good.size() - 4}) {
        SCOPED_TRACE(cut);
        EXPECT_FALSE(Load(std::vector<uint8_t>(good.begin(), good.begin() + cut)).ok);
    }
    std::vector<uint8_t> file = WriteBmp(TrueColour(3, 4, 24));
    file[10] = 0x00; // pixel data offset 0xFFFFFF00
    file[11] = 0xFF;
    file[12] = 0xFF;
    file[13] = 0xFF;
    EXPECT_FALSE(Load(file).ok);

    const std::vector<uint8_t> indexed = WriteBmp(Indexed(40));
    // 60 bytes hold the headers and only 6 of the 16 bytes of the colour table.
    EXPECT_FALSE(Load(std::vector<uint8_t>(indexed.begin(), indexed.begin() + 60)).ok) << "cut in the table";
}

// Sizes from the header are checked before anything is allocated: the products below wrap
// in 32 bits and would ask for gigabytes.
TEST_F(ErimgBmp, HugeSizesAreRefusedBeforeAllocating)
{
    // 65536 x 65536 is 2^32, which becomes 0 in 32 bits, and 65536 x 65537 becomes 65536. The last
    // pair does not wrap: it needs 80,000,000 bytes at 4 per pixel and has to fail as well.
    const std::pair<int32_t, int32_t> sizes[] = {
        {INT32_MAX, INT32_MAX}, {65536, 65536}, {65536, -65537}, {1, 20000000}};
    for (const auto& [width, height] : sizes) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        // Built as 1 x 1 and given its size afterwards, so the test itself never creates rows for
        // the huge picture.
        BmpSpec spec = TrueColour(1, 1, 24);
        spec.width = width;
        spec.height = height;
        const std::vector<uint8_t> file = WriteBmp(spec);
        EXPECT_FALSE(Load(file).ok);
        EXPECT_FALSE(LoadWithAlpha(file).ok);
    }
}
