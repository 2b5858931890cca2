/*
 * DIB blocks are built in memory from a Dib description, opened with CDibReader and decoded into
 * an eRGL bitmap, whose pixels are compared with the description. Tests of refusal and damage
 * patch or cut the built bytes before the reader sees them. The fixture holds the eRGL instance
 * and the screen that creates the bitmaps. Open has to succeed first, since the bitmap takes its
 * size from the header the reader has parsed.
 */
#include "mapstyle/dib_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/memory_file.h"
#include "extcomp/ergl/comps/ergl/code/ergl.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "extcomp/ergl/comps/erimg/code/erimg.h"
#include "tools/mplwriter/mpl_writer.h"

namespace {

using mplwriter::Bytes;
using mplwriter::Dib;

class DibReaderTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(eRGL_GetInstance(), nullptr);
        screen_ = eRGL_CurrentInstance()->CreateScreenForMode(0, eRGL_FORMAT_RGB32, 4, 4, 1, 0);
        ASSERT_NE(screen_, nullptr);
    }
    void TearDown() override
    {
        // The screen goes before the instance it was created from; the release of the instance
        // pairs with eRGL_GetInstance in SetUp.
        screen_->Release();
        eRGL_ReleaseInstance();
    }

    // Decodes the block into RGB32 pixels (0x00RRGGBB) row by row from the top; false when
    // the reader refuses or the decode fails.
    bool Decode(Bytes bytes, std::vector<uint32_t>& out, int32_t& width, int32_t& height)
    {
        CMemoryFile file(bytes.data(), static_cast<uint32_t>(bytes.size()), CFileBase::kModeRead);
        CDibReader reader;
        if (!reader.Open(&file))
            return false;
        width = reader.GetWidth();
        height = reader.GetHeight();
        eRGL_Bitmap* work = screen_->CreateBitmap(eRGL_FORMAT_RGB32, width, height, false, nullptr);
        // The result is kept rather than returned at once, so that the bitmap is unlocked and
        // released after a failed decode too.
        const bool decoded = reader.Decode(work);
        out.clear();
        // The pitch is applied to a byte pointer and may exceed width * 4, so each row's address
        // is computed from y instead of running through the pixels.
        auto* pixels = static_cast<uint8_t*>(work->Lock());
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                out.push_back(reinterpret_cast<uint32_t*>(pixels + y * work->pitch)[x]);
        work->Unlock(0, 0, width - 1, height - 1);
        work->Release();
        return decoded;
    }

    eRGL_Screen* screen_ = nullptr;
};

// Pixels are listed from the top row down for both row orders; bottomUp only changes how the block
// stores them. The tests can therefore compare index by index with what Decode returns.
Dib Picture(uint16_t bits, int32_t width, int32_t height, bool bottomUp)
{
    Dib dib;
    dib.width = width;
    dib.height = height;
    dib.bitsPerPixel = bits;
    dib.bottomUp = bottomUp;
    // 24-bit pictures have no palette. The count 0 is never used as a divisor, because the pixel
    // loop takes its other branch for them.
    const uint32_t colours = bits == 24 ? 0 : (bits == 4 ? 16 : 256);
    // The channels grow at different rates, so swapped channels show up: entry 2 is 0x02060A.
    for (uint32_t k = 0; k < colours; ++k)
        dib.palette.push_back(k * 0x010305 & 0xFFFFFF);
    for (int32_t i = 0; i < width * height; ++i)
        dib.pixels.push_back(bits == 24 ? static_cast<uint32_t>(0x123456 + i * 0x010101) : (i * 7 + 3) % colours);
    return dib;
}

TEST_F(DibReaderTest, DecodesEveryDepthAndRowOrder)
{
    struct Case {
        uint16_t bits;
        int32_t width;
        int32_t height;
        bool bottomUp;
    };
    // The widths vary the padding that brings a row to a multiple of 4 bytes: 4 bits by 5 pixels
    // is 3 bytes plus 1, 8 bits by 6 is 6 plus 2, 24 bits by 5 is 15 plus 1, and 24 bits by 4 is
    // 12 with none.
    const Case cases[] = {{4, 3, 2, true},  {4, 5, 3, false},  {8, 3, 2, true}, {8, 6, 1, false},
                          {24, 5, 2, true}, {24, 1, 3, false}, {24, 4, 2, true}};
    for (const Case& c : cases) {
        const Dib dib = Picture(c.bits, c.width, c.height, c.bottomUp);
        std::vector<uint32_t> pixels;
        int32_t width = 0;
        int32_t height = 0;
        ASSERT_TRUE(Decode(mplwriter::BuildDib(dib), pixels, width, height)) << c.bits << " " << c.width;
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        for (size_t i = 0; i < pixels.size(); ++i) {
            const uint32_t expected = c.bits == 24 ? dib.pixels[i] & 0xFFFFFF : dib.palette[dib.pixels[i]];
            EXPECT_EQ(pixels[i], expected) << c.bits << " bits, width " << c.width << ", pixel " << i;
        }
    }
}

TEST_F(DibReaderTest, FourBitRowsSkipTheLastNibbleAndThePadding)
{
    // 3 pixels of 4 bits: 2 bytes a row plus 2 padding bytes; the low nibble of each row's
    // second byte (here 0xF, outside a 4-entry palette) is never read.
    Dib dib = Picture(4, 3, 2, true);
    dib.palette.resize(4);
    dib.pixels = {1, 2, 3, 0, 1, 2};
    Bytes bytes = mplwriter::BuildDib(dib);
    // A 40-byte header and four palette entries of 4 bytes put the first pixel at 56. The bytes
    // patched below are 57 and 61, one in each 4-byte row.
    const size_t pixelOffset = 40 + 4 * 4;
    bytes[pixelOffset + 1] |= 0x0F;
    bytes[pixelOffset + 4 + 1] |= 0x0F;
    std::vector<uint32_t> pixels;
    int32_t width = 0;
    int32_t height = 0;
    ASSERT_TRUE(Decode(bytes, pixels, width, height));
    EXPECT_EQ(pixels[0], dib.palette[1]);
    EXPECT_EQ(pixels[5], dib.palette[2]);
}

TEST_F(DibReaderTest, ColoursUsedSetThePaletteAndThePixelOffset)
{
    Dib dib = Picture(8, 2, 2, false);
    dib.palette.resize(16);
    dib.pixels = {15, 0, 7, 9};
    const Bytes bytes = mplwriter::BuildDib(dib);
    Bytes copy = bytes;
    CMemoryFile file(copy.data(), static_cast<uint32_t>(copy.size()), CFileBase::kModeRead);
    CDibReader reader;
    ASSERT_TRUE(reader.Open(&file));
    EXPECT_EQ(reader.GetColourCount(), 16u);
    // 40 + 16 * 4 = 104. Assuming a full palette of 256 entries would put the pixels at 1064
    // instead.
    EXPECT_EQ(reader.GetPixelOffset(), 104u);
    std::vector<uint32_t> pixels;
    int32_t width = 0;
    int32_t height = 0;
    ASSERT_TRUE(Decode(bytes, pixels, width, height));
    EXPECT_EQ(pixels[0], dib.palette[15]);
    EXPECT_EQ(pixels[3], dib.palette[9]);
}

// Stores the value low byte first, as the header fields are laid out: 300 becomes 2C 01 00 00.
void Set32(Bytes& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

TEST_F(DibReaderTest, RefusesHeadersItCannotDecodeSafely)
{
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
        bool sixteen;
    };
    // A negative height stands for rows stored from the top, but 0x80000000 has no positive
    // counterpart in 32 bits. For the wrapping colour count, 0x40000000 * 4 is 2^32, which becomes
    // 0 in 32 bits and would make the palette seem to take no space.
    const Case cases[] = {
        {"two planes", 12, 2, true},
        {"16 bits", 14, 16, true},
        {"compressed", 16, 1, false},
        {"width 0", 4, 0, false},
        {"negative width", 4, 0xFFFFFFFF, false},
        {"height 0", 8, 0, false},
        {"lowest height", 8, 0x80000000, false},
        {"huge picture", 4, 0x7FFFFFFF, false},
        // More colours than 8 bits address would overflow the palette and the pixel offset.
        {"colours used 300", 32, 300, false},
        {"colours used wraps", 32, 0x40000000, false},
    };
    for (const Case& c : cases) {
        // A fresh block for each case, so that the patched field is the only reason to refuse it.
        Bytes bytes = mplwriter::BuildDib(Picture(8, 2, 2, true));
        // Writing four bytes into a 16-bit field would spill into its neighbour: the planes at 12
        // are followed directly by the bit count at 14.
        if (c.sixteen) {
            bytes[c.at] = static_cast<uint8_t>(c.value);
            bytes[c.at + 1] = 0;
        } else {
            Set32(bytes, c.at, c.value);
        }
        CMemoryFile file(bytes.data(), static_cast<uint32_t>(bytes.size()), CFileBase::kModeRead);
        CDibReader reader;
        EXPECT_FALSE(reader.Open(&file)) << c.what;
    }
    // The palette must lie inside the block.
    Bytes cut = mplwriter::BuildDib(Picture(8, 2, 2, true));
    // Leaves room for 100 palette entries, 440 bytes in all, where the 256 colours need 1064.
    cut.resize(40 + 4 * 100);
    CMemoryFile file(cut.data(), static_cast<uint32_t>(cut.size()), CFileBase::kModeRead);
    CDibReader reader;
    EXPECT_FALSE(reader.Open(&file));
    CMemoryFile empty(cut.data(), 0, CFileBase::kModeRead);
    EXPECT_FALSE(reader.Open(&empty));
}

TEST_F(DibReaderTest, PaletteIndexBeyondTheColoursUsedIsADamagedPicture)
{
    Dib dib = Picture(8, 2, 1, true);
    dib.palette.resize(4);
    // With four colours the valid indices are 0 to 3, so 4 is the first one out of range.
    dib.pixels = {1, 4};
    std::vector<uint32_t> pixels;
    int32_t width = 0;
    int32_t height = 0;
    EXPECT_FALSE(Decode(mplwriter::BuildDib(dib), pixels, width, height));
}

TEST_F(DibReaderTest, ShortPixelDataStillDecodes)
{
    Bytes bytes = mplwriter::BuildDib(Picture(24, 3, 2, true));
    // A row is 9 bytes plus 3 of padding. Cutting 5 removes the last row's padding and two of the
    // three bytes of its final pixel. Only success and the pixel count are checked, not the
    // colours of the incomplete row.
    bytes.resize(bytes.size() - 5);
    std::vector<uint32_t> pixels;
    int32_t width = 0;
    int32_t height = 0;
    EXPECT_TRUE(Decode(bytes, pixels, width, height));
    EXPECT_EQ(pixels.size(), 6u);
}

TEST_F(DibReaderTest, TwoReadersKeepTheirOwnHeaders)
{
    Bytes small = mplwriter::BuildDib(Picture(8, 2, 3, true));
    Bytes large = mplwriter::BuildDib(Picture(24, 7, 5, false));
    CMemoryFile a(small.data(), static_cast<uint32_t>(small.size()), CFileBase::kModeRead);
    CMemoryFile b(large.data(), static_cast<uint32_t>(large.size()), CFileBase::kModeRead);
    CDibReader first;
    CDibReader second;
    ASSERT_TRUE(first.Open(&a));
    // Opened before the first reader is questioned: if the header were shared, the first would now
    // report 7 by 5.
    ASSERT_TRUE(second.Open(&b));
    EXPECT_EQ(first.GetWidth(), 2);
    EXPECT_EQ(first.GetHeight(), 3);
    EXPECT_EQ(second.GetWidth(), 7);
    eRGL_Bitmap* work = screen_->CreateBitmap(eRGL_FORMAT_RGB32, 2, 3, false, nullptr);
    // Decoding also has to use the first reader's own depth and size, since the bitmap is only 2
    // by 3.
    EXPECT_TRUE(first.Decode(work));
    work->Release();
}

} // namespace
