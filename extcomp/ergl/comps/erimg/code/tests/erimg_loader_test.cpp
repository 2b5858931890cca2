/*
 * Runs the picture loader on small BMP and PNG files built in memory and compares the resulting
 * bitmaps with pixels worked out here from the same input. The helpers supply both sides of each
 * check: a file to load, and the colour, alpha or dithered value a pixel should end up with. The
 * tests go through the shared decoder table, its global memory limit and the fixture's screen, so
 * a test that empties the table or lowers the limit puts it back before it ends. Bitmaps a test
 * creates or receives directly are released by that test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>

#include "extcomp/ergl/comps/ergl/code/ergl_debug.h"
#include "extcomp/ergl/comps/ergl/code/ergl_stretch.h"
#include "extcomp/ergl/comps/erimg/code/erimg_bmp.h"
#include "extcomp/ergl/comps/erimg/code/erimg_gif.h"
#include "extcomp/ergl/comps/erimg/code/erimg_png.h"
#include "extcomp/ergl/comps/erimg/code/tests/erimg_fixture.h"
#include "tools/imagewriter/image_writers.h"

namespace {
using ErimgLoader = ErimgTest;

// 24-bit picture (top-down) whose pixels are the given 0x00RRGGBB values.
std::vector<uint8_t> Bmp(int32_t width, int32_t height, const std::vector<uint32_t>& pixels)
{
    BmpSpec spec;
    spec.width = width;
    // A negative height marks a BMP as stored top-down, so pixels[0] is the top left pixel and
    // rows need no flipping.
    spec.height = -height;
    for (int32_t y = 0; y < height; ++y) {
        std::vector<uint8_t> row;
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t p = pixels[size_t(y) * width + x];
            // BMP keeps a pixel as blue, green, red, so the low byte goes first: 0x102030 becomes
            // 30 20 10 in hex.
            row.insert(row.end(), {uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16)});
        }
        spec.rows.push_back(row);
    }
    return WriteBmp(spec);
}

// RGBA picture with a spread of colours and alphas.
PngSpec Rgba(uint32_t width, uint32_t height)
{
    PngSpec spec;
    spec.width = width;
    spec.height = height;
    // PNG colour type 6 is RGB with alpha, which means four samples for each pixel.
    spec.colourType = 6;
    // Pixel 0 gets 3, 74, 145, 216 and pixel 1 gets 60, 131, 202, 17 (273 wrapped at 256).
    // Neighbouring channels and pixels differ, so a mix-up shows.
    for (uint32_t i = 0; i < width * height; ++i)
        for (uint32_t ch = 0; ch < 4; ++ch)
            spec.samples.push_back(static_cast<uint16_t>((i * 57 + ch * 71 + 3) % 256));
    return spec;
}

// Packs pixel i, counted row by row, as 0x00RRGGBB with a zero top byte. Pixel 0 of Rgba() gives
// 0x034A91.
uint32_t RgbaColour(const PngSpec& spec, uint32_t i)
{
    return (uint32_t(spec.samples[i * 4]) << 16) | (uint32_t(spec.samples[i * 4 + 1]) << 8) | spec.samples[i * 4 + 2];
}

// The alpha is the fourth sample of a pixel. The cast loses nothing because Rgba() keeps its
// samples below 256.
uint8_t RgbaAlpha(const PngSpec& spec, uint32_t i)
{
    return static_cast<uint8_t>(spec.samples[i * 4 + 3]);
}

// The 2x2 ordered dither of one pixel, written out channel by channel.
uint32_t Dithered(uint32_t pixel, uint32_t x, uint32_t y)
{
    // Even rows alternate +4 and -1, odd rows -4 and +1, starting at column 0.
    const int offset = (y % 2 == 0) ? (x % 2 == 0 ? 4 : -1) : (x % 2 == 0 ? -4 : 1);
    uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        const int v = static_cast<int>((pixel >> shift) & 0xFF) + offset;
        // Negative sums become 0 before the low three bits are dropped. 252 + 4 = 256 passes the
        // mask unchanged and is capped, so 255 is the one result that is not a multiple of eight.
        const int d = v < 0 ? 0 : std::min(v & ~7, 255);
        out |= static_cast<uint32_t>(d) << shift;
    }
    return out;
}

// Row by row pixels of a 2x2 picture. All four differ, so a flipped or mirrored result cannot
// compare equal, and the first two would also reveal swapped red and blue.
const std::vector<uint32_t> kFour = {0x102030, 0xF0E0D0, 0x00FF00, 0x808080};
} // namespace

TEST_F(ErimgLoader, TableLifecycle)
{
    // The table hands out base pointers, so the casts are what prove that each slot holds the
    // matching decoder type.
    EXPECT_NE(dynamic_cast<eRImg_PngDecoder*>(eRImg_GetDecoder(eRImg_DecoderPng)), nullptr);
    EXPECT_NE(dynamic_cast<eRImg_BmpDecoder*>(eRImg_GetDecoder(eRImg_DecoderBmp)), nullptr);
    EXPECT_NE(dynamic_cast<eRImg_GifDecoder*>(eRImg_GetDecoder(eRImg_DecoderGif)), nullptr);
    eRImg_Decoder* png = eRImg_GetDecoder(eRImg_DecoderPng);
    eRImg_Init(); // a filled table stays as it is
    EXPECT_EQ(eRImg_GetDecoder(eRImg_DecoderPng), png);
    // These are the nearest indices outside the table on either side; both must give null instead
    // of reading past it.
    EXPECT_EQ(eRImg_GetDecoder(-1), nullptr);
    EXPECT_EQ(eRImg_GetDecoder(eRImg_DecoderCount), nullptr);

    const std::vector<uint8_t> file = Bmp(2, 2, kFour);
    // After the exit each slot is null, and both kinds of load have to fail cleanly on a file that
    // is itself valid.
    eRImg_Exit();
    for (int entry = 0; entry < eRImg_DecoderCount; ++entry)
        EXPECT_EQ(eRImg_GetDecoder(entry), nullptr);
    EXPECT_FALSE(Load(file).ok);
    EXPECT_FALSE(LoadWithAlpha(file).ok);
    // Filling the emptied table again must give decoders that really work, which the load of the
    // same file shows.
    eRImg_Init();
    EXPECT_EQ(Load(file).colour, kFour);
}

TEST_F(ErimgLoader, StreamsNoDecoderTakesFailEveryLoad)
{
    // 0x42 is the letter B, so the buffer starts like the BMP signature "BM" and goes wrong only
    // at the second byte.
    std::vector<uint8_t> junk(100, 0x42);
    CMemoryFile stream(junk.data(), static_cast<uint32_t>(junk.size()), CFileBase::kModeRead);
    EXPECT_EQ(eRImg_FindDecoder(&stream), nullptr);
    EXPECT_EQ(eRImg_FindDecoder(nullptr), nullptr);
    EXPECT_EQ(eRImg_LoadImage(&stream, screen, eRGL_FORMAT_RGB32, 0, 0, 0), nullptr);
    eRImg_BitmapPair pair;
    // This address is only compared, never followed. It shows that a failed load leaves both
    // members as they were, so a caller has to go by the return value and not by the pointers.
    auto* sentinel = reinterpret_cast<eRGL_Bitmap*>(0x10);
    pair.colour = pair.alpha = sentinel;
    EXPECT_FALSE(eRImg_LoadImageWithAlpha(&stream, screen, &pair, eRGL_FORMAT_RGB32, eRGL_FORMAT_A8, 0, 0, 0));
    EXPECT_EQ(pair.colour, sentinel);
    EXPECT_EQ(pair.alpha, sentinel);
    EXPECT_FALSE(eRImg_DecodeInto(&stream, screen, nullptr, nullptr, 0, nullptr));

    // A decoder left opened (no Decode followed) starts over on its next Open.
    std::vector<uint8_t> png = WritePng(Rgba(3, 3));
    CMemoryFile opened(png.data(), static_cast<uint32_t>(png.size()), CFileBase::kModeRead);
    // This must succeed, or no decoder would be left open and the load below would say nothing
    // about starting over.
    ASSERT_NE(eRImg_FindDecoder(&opened), nullptr);
    EXPECT_TRUE(LoadWithAlpha(png).ok);
}

TEST_F(ErimgLoader, OwnSizeOrStretchedWithTheCallersBlitOptions)
{
    const std::vector<uint8_t> file = Bmp(2, 2, kFour);
    const Loaded own = Load(file);
    ASSERT_TRUE(own.ok);
    EXPECT_EQ(own.width, 2u);
    EXPECT_EQ(own.colour, kFour);

    // Without a filter each source pixel covers a 2x2 block: target (3,1) takes source column 1 of
    // row 0, which is kFour[1].
    const Loaded stretched = Load(file, 4, 4);
    ASSERT_TRUE(stretched.ok);
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x)
            EXPECT_EQ(stretched.colour[y * 4 + x], kFour[(y / 2) * 2 + x / 2]) << x << "," << y;
    // A size of 0 means the picture's own, for each direction separately: the width becomes 6
    // while the height stays 2.
    const Loaded wide = Load(file, 6, 0);
    EXPECT_EQ(wide.width, 6u);
    EXPECT_EQ(wide.height, 2u);

    const std::vector<uint8_t> ramp = Bmp(2, 1, {0x000000, 0xFFFFFF});
    // The ramp holds pure black and pure white only, so any other value must come from blending.
    // That tells a bilinear stretch from a plain one.
    auto between = [](const Loaded& l) {
        for (uint32_t p : l.colour)
            if (p != 0 && p != 0xFFFFFF)
                return true;
        return false;
    };
    EXPECT_FALSE(between(Load(ramp, 8, 1, 0)));
    EXPECT_TRUE(between(Load(ramp, 8, 1, eRGL_BLIT_BILINEAR)));
}

TEST_F(ErimgLoader, DeviceFormatTarget)
{
    std::vector<uint8_t> file = Bmp(2, 2, kFour);
    CMemoryFile stream(file.data(), static_cast<uint32_t>(file.size()), CFileBase::kModeRead);
    eRGL_Bitmap* bitmap = eRImg_LoadImage(&stream, screen, eRGL_FORMAT_RGB565_DEVICE, 0, 0, 0);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_FALSE(bitmap->locked);
    const auto* pixels = static_cast<const uint16_t*>(bitmap->pixels);
    for (size_t i = 0; i < kFour.size(); ++i) {
        const uint32_t p = kFour[i];
        // Keeps the top five bits of red, six of green and five of blue: 0x102030 gives 2, 8 and
        // 6, packed as 0x1106. Red needs no mask because the top byte of kFour's values is zero.
        const uint16_t want = static_cast<uint16_t>(((p >> 19) << 11) | (((p >> 10) & 0x3F) << 5) | ((p >> 3) & 0x1F));
        EXPECT_EQ(pixels[i], want) << i;
    }
    bitmap->Release();
}

TEST_F(ErimgLoader, AlphaSplitAndItsFailures)
{
    const PngSpec spec = Rgba(2, 2);
    std::vector<uint8_t> png = WritePng(spec);
    CMemoryFile stream(png.data(), static_cast<uint32_t>(png.size()), CFileBase::kModeRead);

    // Each target is filled at its own size: the alpha copied, the colour stretched.
    eRGL_Bitmap* colour = screen->CreateBitmap(eRGL_FORMAT_RGB32, 4, 4, false, nullptr);
    eRGL_Bitmap* alpha = screen->CreateBitmap(eRGL_FORMAT_A8, 2, 2, false, nullptr);
    // The caller holds both locks across the decode and the pixel reads. The unlock calls below
    // name the last pixel, not the size: 1,1 for the 2x2 bitmap and 3,3 for the 4x4 one.
    colour->Lock();
    alpha->Lock();
    EXPECT_TRUE(eRImg_DecodeInto(&stream, screen, colour, alpha, 0, nullptr));
    const std::vector<uint8_t> alphaPixels = A8Pixels(alpha);
    const std::vector<uint32_t> colourPixels = Rgb32Pixels(colour);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(alphaPixels[i], RgbaAlpha(spec, i)) << i;
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x)
            EXPECT_EQ(colourPixels[y * 4 + x], RgbaColour(spec, (y / 2) * 2 + x / 2));

    // No decoder with alpha for an alpha target; no target at all.
    std::vector<uint8_t> bmp = Bmp(2, 2, kFour);
    CMemoryFile bmpStream(bmp.data(), static_cast<uint32_t>(bmp.size()), CFileBase::kModeRead);
    // An alpha target is refused for a BMP even when, as in the next call, a colour target is
    // there that could have been filled.
    EXPECT_FALSE(eRImg_DecodeInto(&bmpStream, screen, nullptr, alpha, 0, nullptr));
    EXPECT_FALSE(eRImg_DecodeInto(&bmpStream, screen, colour, alpha, 0, nullptr));
    EXPECT_FALSE(eRImg_DecodeInto(&stream, screen, nullptr, nullptr, 0, nullptr));
    alpha->Unlock(0, 0, 1, 1);
    colour->Unlock(0, 0, 3, 3);
    alpha->Release();
    colour->Release();

    // An alpha format the screen cannot make: the second attempt brings the colour alone.
    CMemoryFile again(png.data(), static_cast<uint32_t>(png.size()), CFileBase::kModeRead);
    eRImg_BitmapPair pair;
    // The load reports success although no alpha arrived, so callers must test pair.alpha even
    // after a true result.
    EXPECT_TRUE(eRImg_LoadImageWithAlpha(&again, screen, &pair, eRGL_FORMAT_RGB32, eRGL_FORMAT_RGB555, 0, 0, 0));
    ASSERT_NE(pair.colour, nullptr);
    EXPECT_EQ(pair.alpha, nullptr);
    EXPECT_EQ(Rgb32Pixels(pair.colour)[3], RgbaColour(spec, 3));
    pair.colour->Release();
}

TEST_F(ErimgLoader, DitherToMultiplesOfEight)
{
    eRGL_Bitmap* bitmap = screen->CreateBitmap(eRGL_FORMAT_RGB32, 2, 2, false, nullptr);
    auto* p = static_cast<uint32_t*>(bitmap->pixels);
    p[0] = 0xABFC0364; // offset +4: 252 -> 255, 3 -> 0, 100 -> 104
    p[1] = 0x006400FF; // offset -1: 100 -> 96, 0 -> 0, 255 -> 248
    p[2] = 0x0003FF08; // offset -4: 3 -> 0, 255 -> 248, 8 -> 0
    p[3] = 0x0007FE00; // offset +1: 7 -> 8, 254 -> 248, 0 -> 0
    Dither_Img(bitmap);
    EXPECT_FALSE(bitmap->locked);
    // The 0xAB in the first pixel's unused top byte is gone as well: dithering writes that byte as
    // zero.
    EXPECT_EQ(p[0], 0x00FF0068u);
    EXPECT_EQ(p[1], 0x006000F8u);
    EXPECT_EQ(p[2], 0x0000F800u);
    EXPECT_EQ(p[3], 0x0008F800u);
    bitmap->Release();

    // Any format but RGB32 is reported and left alone, so the value 3 must survive.
    eRGL_Bitmap* a8 = screen->CreateBitmap(eRGL_FORMAT_A8, 2, 1, false, nullptr);
    static_cast<uint8_t*>(a8->pixels)[0] = 3;
    Dither_Img(a8);
    EXPECT_EQ(std::string(eRGL_LastReport()),
              "erimg(384) Assert: Dither_Img does not support bitmap formats other than RGB32");
    EXPECT_EQ(static_cast<uint8_t*>(a8->pixels)[0], 3);
    a8->Release();

    // A dithered load keeps the picture's alpha.
    const PngSpec spec = Rgba(5, 3);
    std::vector<uint8_t> png = WritePng(spec);
    CMemoryFile stream(png.data(), static_cast<uint32_t>(png.size()), CFileBase::kModeRead);
    eRImg_BitmapPair pair;
    ASSERT_TRUE(
        eRImg_LoadImageWithAlpha(&stream, screen, &pair, eRGL_FORMAT_RGB32, eRGL_FORMAT_A8, 0, 0, eRImg_FLAG_DITHER));
    ASSERT_NE(pair.alpha, nullptr);
    const std::vector<uint8_t> alpha = A8Pixels(pair.alpha);
    const std::vector<uint32_t> colour = Rgb32Pixels(pair.colour);
    for (uint32_t i = 0; i < 15; ++i) {
        EXPECT_EQ(alpha[i], RgbaAlpha(spec, i)) << i;
        EXPECT_EQ(colour[i], Dithered(RgbaColour(spec, i), i % 5, i / 5)) << i;
    }
    pair.colour->Release();
    pair.alpha->Release();
}

// A picture or target needing more than the limit is refused before it is allocated.
TEST_F(ErimgLoader, MemoryLimit)
{
    // The size is width times height times bytes per pixel, with no row padding: 15 pixels at 4, 1
    // and 2 bytes.
    EXPECT_EQ(eRImg_BitmapBytes(eRGL_FORMAT_RGB32, 3, 5), 60u);
    EXPECT_EQ(eRImg_BitmapBytes(eRGL_FORMAT_A8, 3, 5), 15u);
    EXPECT_EQ(eRImg_BitmapBytes(eRGL_FORMAT_RGB565_DEVICE, 3, 5), 30u);

    eRImg_SetMemoryLimit(1000);
    EXPECT_EQ(eRImg_GetMemoryLimit(), 1000u);
    EXPECT_FALSE(Load(Bmp(16, 16, std::vector<uint32_t>(256, 0x123456))).ok); // 1024-byte work bitmap
    // 15 * 16 * 4 = 960 bytes, just under the limit, while one more column makes 1024.
    EXPECT_TRUE(Load(Bmp(15, 16, std::vector<uint32_t>(240, 0x123456))).ok);
    EXPECT_FALSE(Load(Bmp(2, 2, kFour), 20, 20).ok); // 1600-byte target
    PngSpec big = Rgba(16, 16);
    EXPECT_FALSE(LoadWithAlpha(WritePng(big)).ok);

    // The limit outlives the test, so the default has to return. The load that follows asks for
    // 40,000,000,000 bytes, beyond the 32-bit range, and must still be refused.
    eRImg_SetMemoryLimit(eRImg_DefaultMemoryLimit);
    EXPECT_FALSE(Load(Bmp(2, 2, kFour), 100000, 100000).ok);
}

// The table's decoders keep one picture each: loads from two threads at once are serialised
// by the loader, so each gets its own picture whole.
TEST_F(ErimgLoader, LoadsFromTwoThreadsGetTheirOwnPictures)
{
    const std::vector<uint32_t> small = {0x102030, 0x405060};
    std::vector<uint32_t> large(9 * 7);
    // The largest index is 62, giving 186, 124 and 62 in the three channels. Nothing carries into
    // the next channel and all 63 pixels differ.
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<uint32_t>(i * 0x030201);
    const std::vector<uint8_t> smallFile = Bmp(2, 1, small);
    const std::vector<uint8_t> largeFile = Bmp(9, 7, large);
    std::atomic<int> failures{0};
    auto load = [&](const std::vector<uint8_t>& file, const std::vector<uint32_t>& pixels, uint32_t width) {
        for (int round = 0; round < 200; ++round) {
            // Each round reads its own copy through its own stream, so the threads share nothing
            // writable here except the loader, the screen and the counter.
            std::vector<uint8_t> copy = file;
            CMemoryFile stream(copy.data(), static_cast<uint32_t>(copy.size()), CFileBase::kModeRead);
            eRGL_Bitmap* bitmap = eRImg_LoadImage(&stream, screen, eRGL_FORMAT_RGB32, 0, 0, 0);
            // The null test comes first because the other two read the bitmap. A picture from the
            // other thread fails on width, a torn one on pixels.
            if (bitmap == nullptr || bitmap->width != width || Rgb32Pixels(bitmap) != pixels)
                ++failures;
            if (bitmap != nullptr)
                bitmap->Release();
        }
    };
    // std::thread copies its arguments, so std::cref passes the vectors by reference. They must
    // outlive both threads, which the joins ensure.
    std::thread first(load, std::cref(smallFile), std::cref(small), 2u);
    std::thread second(load, std::cref(largeFile), std::cref(large), 9u);
    first.join();
    second.join();
    EXPECT_EQ(failures.load(), 0);
}
