/*
 * Exercises the eRGL drawing wrapper without a display: drawing lands in a memory buffer of 16-bit
 * pixels that each test reads back. Expected pixels come either from text pictures of '#' and '.'
 * or from the same drawing made directly with the library on a second screen. Most tests share a
 * fixture that initialises the wrapper, creates its screen and opens the invalid area and the clip
 * before the body runs. The image tests follow a holder from its id through loading, first use,
 * stretching and unloading, with errors read from recorded traces. The last part runs drawing,
 * decoding and shutdown on several threads, which meet at the library's draw lock.
 */
#include "extcomp/gui/core/gfx_wrap_ergl.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/memory_file.h"
#include "base/file_base.h"
#include "extcomp/ergl/comps/ergl/code/ergl.h"
#include "extcomp/ergl/comps/ergl/code/ergl_lock.h"
#include "extcomp/ergl/comps/ergl/code/ergl_primitive.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "extcomp/gui/core/gui_image_cache.h"
#include "extcomp/gui/core/gui_image_cache_replacement.h"
#include "extcomp/gui/core/gui_resource_file_handler.h"
#include "extcomp/gui/core/tests/support/memory_screen_gfx_wrap.h"
#include "extcomp/gui/core/tests/support/trace_recorder.h"
#include "tools/guipack/guipack_writer.h"
#include "tools/imagewriter/image_writers.h"

namespace {

// One pixel in 16.16 fixed point, the unit of the wrapper's coordinates and line widths. Fx(3) +
// 0x8000 is thus 3.5 pixels, and a right shift by 16 gives back the whole pixel.
constexpr int32_t kOne = 1 << 16;
constexpr int32_t kWidth = 32;
constexpr int32_t kHeight = 24;
constexpr uint32_t kRed = 0xFF0000;

// Takes whole pixels from -32768 to 32767; beyond that the product leaves int32_t. Negative pixels
// are used for clips that start left of or above the screen.
int32_t Fx(int32_t pixels)
{
    return pixels * kOne;
}

// A 24-bit BMP of the size whose pixel (x, y) has colour(x, y).
template <class Colour> std::vector<uint8_t> Bmp(int32_t width, int32_t height, Colour colour)
{
    // BMP rows are padded to a multiple of four bytes. A width of 5 needs 15 bytes: (15 + 3) & ~3
    // = 16, so one byte of padding. A width of 4 needs 12 and gets none.
    const uint32_t rowBytes = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    const uint32_t size = 54 + rowBytes * height;
    std::vector<uint8_t> out(size, 0);
    // Writes the low bytes of the value, lowest first, as the BMP format requires whatever the
    // byte order of the machine.
    auto put = [&](size_t at, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out[at + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    out[0] = 'B';
    out[1] = 'M';
    put(2, size, 4);
    // The pixels start right after the 14-byte file header and the 40-byte info header. Header
    // fields that are not written keep the zero the buffer was filled with, which for the
    // compression field means plain uncompressed pixels.
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<uint32_t>(width), 4);
    put(22, static_cast<uint32_t>(height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t rgb = colour(x, y);
            // A positive height means the bottom row is stored first, so y = 0 goes into the last
            // row. In a 5 x 4 image pixel (0, 0) lands at 54 + 3 * 16 = 102.
            put(54 + (height - 1 - y) * rowBytes + x * 3, rgb, 3); // b, g, r
        }
    return out;
}

class CountingCache : public CGUIImageCache {
public:
    bool ReadCacheSettingsFromFile(const CTextString&) override { return true; }
    void SetMemorySize(uint32_t) override {}
    void SetName(const CTextString&) override {}
    bool SetCacheSize(uint32_t) override { return true; }
    void TouchImage(int32_t imageId) override { touched.push_back(imageId); }
    uint32_t GetUsedSize() override { return 0; }
    uint32_t GetCacheSize() override { return 0; }
    uint32_t GetImageSize(int32_t) override { return 0; }
    bool FreeMemory(uint32_t) override { return true; }
    bool AddImage(const CTextString&, int32_t, uint32_t, uint32_t) override { return true; }
    bool PreloadImage(const CTextString&, int32_t, uint32_t) override { return true; }
    void SetImageUsed(int32_t) override {}
    void SetImageUnused(int32_t) override {}
    bool RemoveImage(int32_t) override { return true; }
    void MoveReplacementRecords(CGUIImageCacheReplacementPolicy* from, CGUIImageCacheReplacementPolicy* to) override
    {
        moves.emplace_back(from, to);
    }
    std::vector<int32_t> touched;
    // Pairs of (from, to) as plain pointers: the cache double records them without using or owning
    // the policies.
    std::vector<std::pair<CGUIImageCacheReplacementPolicy*, CGUIImageCacheReplacementPolicy*>> moves;
};

// GoogleTest builds a new fixture for each test, so image ids, clip, colour and pixels set by one
// test do not reach the next.
class GfxWrapeRGLTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Init must come before CreateScreen, which throws otherwise. A failed assertion here
        // keeps the test body from running on a wrapper without a screen.
        ASSERT_TRUE(gfx.Init());
        ASSERT_TRUE(gfx.CreateScreen(kWidth, kHeight));
        OpenWholeScreen();
    }
    void TearDown() override { gfx.DeInit(); }

    void OpenWholeScreen()
    {
        // The invalid area goes first because a clip set while there is none leaves nothing
        // drawable, even if it spans the whole screen.
        gfx.SetInvalidArea(0, 0, Fx(kWidth), Fx(kHeight));
        gfx.SetCliprect(CNavRect(0, 0, Fx(kWidth), Fx(kHeight)));
    }

    // The pixels of the colour as a picture of '#' and '.'.
    std::string Picture(uint32_t rgb) const
    {
        // The screen holds 16-bit pixels, so the 24-bit colour is converted the same way before
        // comparing. Colours that differ just in bits the conversion drops give the same picture.
        const uint16_t device = MemoryScreenGfxWrap::DeviceColour(rgb);
        std::string out;
        for (int32_t y = 0; y < kHeight; ++y) {
            for (int32_t x = 0; x < kWidth; ++x)
                out += gfx.Pixel(x, y) == device ? '#' : '.';
            out += '\n';
        }
        return out;
    }
    // The picture of a filled box of whole pixels, x2 and y2 outside.
    static std::string Box(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
    {
        // Built with the same row order and line ends as Picture, so the two strings compare
        // directly and a mismatch prints as rows of the screen. Box(2, 3, 6, 5) marks columns 2 to
        // 5 of rows 3 and 4, eight pixels.
        std::string out;
        for (int32_t y = 0; y < kHeight; ++y) {
            for (int32_t x = 0; x < kWidth; ++x)
                out += x >= x1 && x < x2 && y >= y1 && y < y2 ? '#' : '.';
            out += '\n';
        }
        return out;
    }
    size_t DrawnCount() const
    {
        // Counts pixels that are not 0, so it relies on a buffer cleared to 0, and anything drawn
        // in black goes uncounted.
        size_t count = 0;
        for (uint16_t p : gfx.Pixels())
            count += p != 0;
        return count;
    }
    // An image holder with bitmaps made by the wrapper's screen; colour(x, y) is 0x00RRGGBB.
    template <class Colour>
    CGfxImage* MakeImage(int32_t width, int32_t height, Colour colour, const std::vector<uint8_t>& alpha = {})
    {
        // The bitmaps come from the wrapper's screen, so that screen has to exist. The caller gets
        // a raw pointer and normally hands it to SetImage; after a null result from there the
        // tests no longer delete it.
        eRGL_Screen* screen = gfx.GetLibraryScreen();
        auto* image = new CGfxImage;
        image->colour = screen->CreateBitmap(eRGL_FORMAT_RGB565_DEVICE, width, height, false, nullptr);
        auto* pixels = static_cast<uint8_t*>(image->colour->Lock());
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                reinterpret_cast<uint16_t*>(pixels + y * image->colour->pitch)[x] =
                    MemoryScreenGfxWrap::DeviceColour(colour(x, y));
        image->colour->Unlock(0, 0, 0, 0);
        // An empty vector means an opaque image without an alpha bitmap. Otherwise it must hold
        // width * height bytes, row after row without padding; the copy below moves them to the
        // bitmap's own pitch.
        if (!alpha.empty()) {
            image->alpha = screen->CreateBitmap(eRGL_FORMAT_A8, width, height, false, nullptr);
            auto* a = static_cast<uint8_t*>(image->alpha->Lock());
            for (int32_t y = 0; y < height; ++y)
                for (int32_t x = 0; x < width; ++x)
                    a[y * image->alpha->pitch + x] = alpha[y * width + x];
            image->alpha->Unlock(0, 0, 0, 0);
        }
        return image;
    }

    MemoryScreenGfxWrap gfx;
};

TEST_F(GfxWrapeRGLTest, FillRectCoversItsWholePixelsAndNothingWhenTurnedOver)
{
    gfx.SetForegroundColor(kRed);
    gfx.FillRect(Fx(2), Fx(3), Fx(6), Fx(5));
    EXPECT_EQ(Picture(kRed), Box(2, 3, 6, 5));
    // Without clearing, the eight pixels of the first box would still be counted after the turned
    // over ones.
    gfx.ClearPixels();
    // One call has x reversed and the other y, so each axis is checked by itself.
    gfx.FillRect(Fx(6), Fx(3), Fx(2), Fx(5));
    gfx.FillRect(Fx(2), Fx(5), Fx(6), Fx(3));
    EXPECT_EQ(DrawnCount(), 0u);
}

TEST_F(GfxWrapeRGLTest, DrawRectDrawsItsOutlineOnTheInnerEdges)
{
    gfx.SetForegroundColor(kRed);
    gfx.DrawRect(Fx(2), Fx(3), Fx(12), Fx(9));
    const std::string picture = Picture(kRed);
    std::string expected = Box(2, 3, 12, 9);
    // The outline is the outer box with the box one pixel further in cut out: 10 * 6 = 60 pixels
    // less 8 * 4 = 32 leaves 28. The line ends sit at the same indexes in both strings and are not
    // touched.
    const std::string inside = Box(3, 4, 11, 8);
    for (size_t i = 0; i < expected.size(); ++i)
        if (inside[i] == '#')
            expected[i] = '.';
    EXPECT_EQ(picture, expected);
}

TEST_F(GfxWrapeRGLTest, LinesFollowTheColourAndTheLineWidth)
{
    gfx.SetForegroundColorRGB(0, 0xFF, 0);
    // Unlike FillRect, whose far edge is outside, the end point belongs to the line: columns 1 to
    // 20 are drawn, hence the 21 in the expected box.
    gfx.DrawLine(Fx(1), Fx(2), Fx(20), Fx(2)); // both ends drawn
    EXPECT_EQ(Picture(0x00FF00), Box(1, 2, 21, 3));

    gfx.ClearPixels();
    // The call returns the width that was in force before, one pixel at the start, and not the new
    // one.
    EXPECT_EQ(gfx.SetLineWidth(Fx(3)), kOne);
    gfx.DrawLine(Fx(1), Fx(10), Fx(20), Fx(10));
    EXPECT_EQ(gfx.GetLineWidth(), Fx(3));
    // A line of 20 pixels and width 3 would fill about 60. The test asks just for more than two
    // full rows, which leaves the exact shape of the edges open.
    EXPECT_GT(DrawnCount(), 20u * 2);
    EXPECT_EQ(gfx.GetLibraryScreen()->RenderStates()->GetInt(eRGL_RS_LINE_WIDTH), Fx(3));
}

// The same drawing made with the library directly on a screen of its own.
std::vector<uint16_t> LibraryPicture(void (*draw)(eRGL_Screen&, uint32_t colour))
{
    std::vector<uint16_t> pixels(static_cast<size_t>(kWidth) * kHeight, 0);
    // The screen draws straight into the vector's memory, so the vector must not be resized before
    // the screen is released.
    void* memory = pixels.data();
    // Held until the function returns, so that creating, drawing and releasing happen as one step
    // for other threads that take the lock. The instance fetched next is given back by
    // eRGL_ReleaseInstance at the end.
    eRGL_DrawGuard guard(eRGL_DrawLock());
    eRGL_Instance* library = eRGL_GetInstance();
    eRGL_Screen* screen = library->CreateScreen(eRGL_FORMAT_RGB565_DEVICE, kWidth, kHeight, 1, &memory, true);
    screen->Lock();
    // The render states the wrapper sets for its drawing.
    screen->RenderStates()->SetInt(eRGL_RS_COLOR, static_cast<int32_t>(screen->ColorFromRGB(kRed)));
    screen->RenderStates()->SetInt(eRGL_RS_LINE_WIDTH, kOne);
    screen->SetProjection(kOne, eRGL_Vec2{kOne, kOne}, eRGL_Vec2{0, 0}, kOne, Fx(1000), Fx(75));
    draw(*screen, screen->ColorFromRGB(kRed));
    screen->Unlock(0, 0, 0, 0);
    screen->Release();
    eRGL_ReleaseInstance();
    return pixels;
}

TEST_F(GfxWrapeRGLTest, FillEllipseIsADotForAFilledSquareAndAnArcOtherwise)
{
    struct Case {
        const char* what;
        int32_t x1, y1, x2, y2;
        bool filled;
        // Draws the expected result with the library itself. The lambdas capture nothing, which
        // lets them convert to this plain function pointer.
        void (*draw)(eRGL_Screen&, uint32_t);
    };
    // The first box runs from (4, 2) to (20, 18), a square of 16 pixels: its centre is (12, 10)
    // and its radius 8, the values given to DrawDot. The third is 28 by 10 and so takes the arc
    // although it is filled.
    const Case cases[] = {
        {"filled square: a dot", 4, 2, 20, 18, true,
         [](eRGL_Screen& s, uint32_t c) { s.DrawDot(Fx(12), Fx(10), Fx(8), c, kOne); }},
        {"square outline: the arc", 4, 2, 20, 18, false,
         [](eRGL_Screen& s, uint32_t) {
             eRGL_ArcBuilder b;
             eRGL_Primitive* p = eRGL_BuildArcPrimitive(b, &s, Fx(4), Fx(2), Fx(20), Fx(18), 2, 64, 0, Fx(360), 0);
             // The arc is built from the same box that FillEllipse gets, over a full turn of 360
             // degrees. The primitive is released after it has been drawn.
             s.DrawPreparedPrimitive(p, 0x10002);
             eRGL_ReleasePrimitive(p);
         }},
        {"filled non-square: the filled arc", 2, 4, 30, 14, true,
         [](eRGL_Screen& s, uint32_t) {
             eRGL_ArcBuilder b;
             eRGL_Primitive* p = eRGL_BuildArcPrimitive(b, &s, Fx(2), Fx(4), Fx(30), Fx(14), 2, 64, 0, Fx(360), 0);
             s.DrawPreparedPrimitive(p, 0x10004);
             eRGL_ReleasePrimitive(p);
         }},
    };
    for (const Case& c : cases) {
        gfx.ClearPixels();
        gfx.SetForegroundColor(kRed);
        gfx.FillEllipse(Fx(c.x1), Fx(c.y1), Fx(c.x2), Fx(c.y2), c.filled);
        // Whole buffers are compared, so every edge pixel has to match and not just the general
        // shape.
        EXPECT_EQ(gfx.Pixels(), LibraryPicture(c.draw)) << c.what;
        // Tells filled from outline without the library's help: the centre is (12, 10) for the
        // squares and (16, 9) for the third box, and an outline leaves it at 0.
        const uint16_t centre = gfx.Pixel((c.x1 + c.x2) / 2, (c.y1 + c.y2) / 2);
        EXPECT_EQ(centre != 0, c.filled) << c.what;
        EXPECT_EQ(gfx.Pixel(c.x1, c.y1), 0) << c.what; // the box's corner lies outside
        EXPECT_GT(DrawnCount(), 0u) << c.what;
    }
}

TEST_F(GfxWrapeRGLTest, ClipLimitsDrawingAtEveryEdge)
{
    struct Case {
        const char* what;
        CNavRect clip;
        int32_t x1, y1, x2, y2; // what stays drawable, whole pixels
    };
    // Clips reaching past the screen are cut to it: -5 becomes 0 and 50 becomes 32. Fractions are
    // dropped on both sides, so 3.5 to 10.5 covers columns 3 to 9. The last case is the bottom
    // right pixel of the screen.
    const Case cases[] = {
        {"inside", CNavRect(Fx(3), Fx(4), Fx(10), Fx(9)), 3, 4, 10, 9},
        {"over the left and top edges", CNavRect(Fx(-5), Fx(-3), Fx(6), Fx(7)), 0, 0, 6, 7},
        {"over the right and bottom edges", CNavRect(Fx(20), Fx(15), Fx(50), Fx(40)), 20, 15, kWidth, kHeight},
        {"fractions cut to whole pixels", CNavRect(Fx(3) + 0x8000, Fx(4), Fx(10) + 0x8000, Fx(9)), 3, 4, 10, 9},
        {"one pixel", CNavRect(Fx(31), Fx(23), Fx(32), Fx(24)), 31, 23, 32, 24},
    };
    for (const Case& c : cases) {
        gfx.ClearPixels();
        // No reset between the cases: each clip replaces the one before instead of being cut with
        // it. Otherwise the second case would lose its columns 0 to 2.
        gfx.SetCliprect(c.clip);
        gfx.SetForegroundColor(kRed);
        gfx.FillRect(0, 0, Fx(kWidth), Fx(kHeight));
        EXPECT_EQ(Picture(kRed), Box(c.x1, c.y1, c.x2, c.y2)) << c.what;
    }
}

// Mended: an empty clip leaves nothing drawable, not the pixel (0, 0), and one under a pixel
// does not leave the clip before it in force.
TEST_F(GfxWrapeRGLTest, EmptyClipsDrawNothingAtAll)
{
    auto& images = gfx; // a blit must be stopped too
    CGfxImage* image = MakeImage(4, 4, [](int32_t, int32_t) { return kRed; });
    // A null result means the id was free and the wrapper took the holder.
    ASSERT_EQ(images.SetImage(image, 5), nullptr);
    struct Case {
        const char* what;
        CNavRect clip;
        bool resetInvalidArea;
    };
    // Clips under a pixel become empty once fractions are cut: 3 to 3.5 is 3 to 3, and 3 + 0xFFFF
    // is just short of 4 and also gives 3. The last clip spans the screen but has no invalid area
    // to lie in.
    const Case cases[] = {
        {"outside the screen", CNavRect(Fx(40), Fx(30), Fx(50), Fx(40)), false},
        {"left of the screen", CNavRect(Fx(-10), Fx(0), Fx(0), Fx(10)), false},
        {"under a pixel wide", CNavRect(Fx(3), Fx(3), Fx(3) + 0x8000, Fx(10)), false},
        {"under a pixel high", CNavRect(Fx(3), Fx(3), Fx(10), Fx(3) + 0xFFFF), false},
        {"no invalid area", CNavRect(0, 0, Fx(kWidth), Fx(kHeight)), true},
    };
    for (const Case& c : cases) {
        // Puts a full clip in force first. If the empty clip were ignored, the drawing below would
        // go through this one and show up in the count.
        OpenWholeScreen();
        if (c.resetInvalidArea)
            gfx.ResetInvalidArea();
        gfx.SetCliprect(c.clip);
        gfx.ClearPixels();
        gfx.SetForegroundColor(kRed);
        gfx.FillRect(0, 0, Fx(kWidth), Fx(kHeight));
        gfx.DrawLine(0, 0, Fx(10), Fx(10));
        gfx.DrawRect(0, 0, Fx(10), Fx(10));
        // Both filled forms are tried because they reach the library in different ways: the 10 x
        // 10 square as a dot, the 12 x 10 box as an arc.
        gfx.FillEllipse(0, 0, Fx(10), Fx(10), true);
        gfx.FillEllipse(0, 0, Fx(12), Fx(10), true);
        gfx.BlitImage(5, 0, 0);
        EXPECT_EQ(DrawnCount(), 0u) << c.what;
    }
}

TEST_F(GfxWrapeRGLTest, BlitsCopyAtTheirOwnSizeAndStretchWithAlpha)
{
    // A chequerboard of two colours: neighbours always differ, so a copy shifted by one pixel in x
    // or y fails.
    auto pattern = [](int32_t x, int32_t y) -> uint32_t { return (x + y) % 2 ? 0x0000FF : 0x00FF00; };
    ASSERT_EQ(gfx.SetImage(MakeImage(4, 3, pattern), 7), nullptr);
    EXPECT_EQ(gfx.GetImgWidth(7), 4);
    EXPECT_EQ(gfx.GetImgHeight(7), 3);
    // An image without alpha counts four bytes for each pixel, 48 here; one with alpha counts
    // five, so the 2 x 2 image below gives 20.
    EXPECT_EQ(gfx.ComputeImageSize(7), 4u * 3 * 4);
    // The x position is 5 + 65535/65536, almost 6, and still draws from column 5.
    gfx.BlitImage(7, Fx(5) + 0xFFFF, Fx(6)); // the integer part of the position
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            const bool inside = x >= 5 && x < 9 && y >= 6 && y < 9;
            const uint16_t expected = inside ? MemoryScreenGfxWrap::DeviceColour(pattern(x - 5, y - 6)) : 0;
            ASSERT_EQ(gfx.Pixel(x, y), expected) << x << "," << y;
        }

    // A 2 x 2 image with alpha, stretched to 8 x 6: the transparent corner leaves the screen.
    std::vector<uint8_t> alpha = {255, 0, 255, 255};
    ASSERT_EQ(gfx.SetImage(MakeImage(
                               2, 2, [](int32_t, int32_t) { return kRed; }, alpha),
                           8),
              nullptr);
    EXPECT_EQ(gfx.ComputeImageSize(8), 2u * 2 * 5);
    gfx.ClearPixels();
    gfx.BlitImage(8, 0, 0, 2, 2, Fx(10), Fx(10), Fx(8), Fx(6), 255);
    const uint16_t red = MemoryScreenGfxWrap::DeviceColour(kRed);
    EXPECT_EQ(gfx.Pixel(10, 10), red);
    EXPECT_EQ(gfx.Pixel(10, 15), red);
    EXPECT_EQ(gfx.Pixel(17, 10), 0);
    // The target covers columns 10 to 17 and rows 10 to 15, so this pixel and the next one checked
    // are the first ones beyond it.
    EXPECT_EQ(gfx.Pixel(18, 10), 0);
    EXPECT_EQ(gfx.Pixel(10, 16), 0);
    CGfxImage* stretched = gfx.GetImage(8);
    std::vector<uint16_t> reference(static_cast<size_t>(kWidth) * kHeight, 0);
    {
        void* memory = reference.data();
        eRGL_Screen* screen =
            eRGL_CurrentInstance()->CreateScreen(eRGL_FORMAT_RGB565_DEVICE, kWidth, kHeight, 1, &memory, true);
        screen->Lock();
        // The library takes the target in whole pixels, while BlitImage above got the same numbers
        // through Fx.
        screen->StretchblitAlpha(stretched->colour, stretched->alpha, 2, 2, 0, 0, 8, 6, 10, 10, 0x40000, 255);
        screen->Unlock(0, 0, 0, 0);
        screen->Release();
    }
    EXPECT_EQ(gfx.Pixels(), reference);
}

TEST_F(GfxWrapeRGLTest, ImageIdsOutOfRangeAreReportedAndChangeNothing)
{
    CountingCache cache;
    // The instance pointer refers to a local object, so it is set back to null at the end of the
    // body, before the cache is destroyed and before TearDown runs.
    CGUIImageCache::SetInstance(&cache);
    CGfxImage* first = MakeImage(1, 1, [](int32_t, int32_t) { return kRed; });
    CGfxImage* last = MakeImage(2, 1, [](int32_t, int32_t) { return kRed; });
    // The ids run from -47 to 1882, both included, which makes 1930 slots. These two calls fill
    // the ends, and the loop below tries the first id beyond each.
    EXPECT_EQ(gfx.SetImage(first, -47), nullptr);
    EXPECT_EQ(gfx.SetImage(last, 1882), nullptr);
    EXPECT_EQ(gfx.GetImgWidth(-47), 1);
    EXPECT_EQ(gfx.GetImgWidth(1882), 2);
    EXPECT_EQ(gfx.GetImage(1882), last);

    for (int32_t id : {-48, 1883}) {
        // A recorder for each id, so its texts start empty and hold the messages of this round
        // alone.
        TraceRecorder trace;
        const std::string n = std::to_string(id);
        CGfxImage given;
        gfx.ClearPixels();
        EXPECT_EQ(gfx.GetImgWidth(id), 0);
        EXPECT_EQ(gfx.GetImgHeight(id), 0);
        EXPECT_EQ(gfx.ComputeImageSize(id), 0u);
        gfx.LoadImg("never.bmp", id);
        gfx.UnloadImg(id);
        gfx.BlitImage(id, 0, 0, 1, 1, 0, 0, kOne, kOne, 255);
        // An illegal id gets the caller's own pointer back, which tells the caller that it still
        // owns the holder. Here that is a local object the wrapper must not keep.
        EXPECT_EQ(gfx.SetImage(&given, id), &given);
        EXPECT_EQ(gfx.GetImage(id), nullptr);
        EXPECT_EQ(DrawnCount(), 0u);
        // Order and number must match the calls above exactly: one message from each. LoadImg
        // therefore checks the id before it looks for the file, or a second message would follow.
        const std::vector<std::string> expected = {
            "ERROR: CGfxWrapeRGL::GetImgWidth: Illegal image ID (" + n + ") supplied.\n",
            "ERROR: CGfxWrapeRGL::GetImgHeight: Illegal ImageID (" + n + ") supplied.\n",
            "ERROR: CGfxWrapeRGL::ComputeImageSize: Illegal ImageID (" + n + ") supplied.\n",
            "ERROR: CGfxWrapeRGL::LoadImg: Illegal image ID (" + n + ") supplied.\n",
            "ERROR: CGfxWrapeRGL::UnloadImg: Illegal image ID (" + n + ") supplied.\n",
            "ERROR: CGfxWrapeRGL::BlitImage: Illegal image ID (" + n + ") supplied.\n",
            "ERROR: CGfxWrapeRGL::SetImage: Illegal image ID (" + n + ") supplied.\n",
            "ERROR: CGfxWrapeRGL::GetImage: Illegal image ID (" + n + ") supplied.\n",
        };
        EXPECT_EQ(trace.texts, expected);
    }
    EXPECT_EQ(gfx.GetImage(-47), first);
    // One touch for each legal id, in the order they were set and measured. The illegal ids add
    // none, and neither do the GetImage calls, which would have put 1882 before -47.
    EXPECT_EQ(cache.touched, (std::vector<int32_t>{-47, 1882}));
    CGUIImageCache::SetInstance(nullptr);
}

TEST_F(GfxWrapeRGLTest, PlaceholderIdAndTakenIds)
{
    CountingCache cache;
    CGUIImageCache::SetInstance(&cache);
    // While id 0 has no holder its size is simply 0. Once one is set, the three size queries
    // throw, as the block below expects.
    EXPECT_EQ(gfx.GetImgWidth(0), 0);
    EXPECT_EQ(gfx.ComputeImageSize(0), 0u);
    CGfxImage* placeholder = MakeImage(3, 3, [](int32_t, int32_t) { return kRed; });
    ASSERT_EQ(gfx.SetImage(placeholder, 0), nullptr);
    {
        TraceRecorder trace;
        EXPECT_THROW(gfx.GetImgWidth(0), CGUIException);
        EXPECT_THROW(gfx.GetImgHeight(0), CGUIException);
        EXPECT_THROW(gfx.ComputeImageSize(0), CGUIException);
        ASSERT_EQ(trace.texts.size(), 3u);
        EXPECT_EQ(trace.texts[0],
                  "ERROR: CGfxWrapeRGL::GetImgWidth: Tried to acess DUMMY_IMAGE! ImageResource is not set!\n");
    }
    gfx.ClearPixels();
    // Unlike the size queries, a blit of id 0 does not throw; it just leaves the screen and the
    // cache records alone.
    gfx.BlitImage(0, 0, 0, 3, 3, 0, 0, Fx(3), Fx(3), 255); // the placeholder is never drawn
    EXPECT_EQ(DrawnCount(), 0u);
    EXPECT_TRUE(cache.touched.empty());

    // A taken id keeps its holder.
    CGfxImage other;
    other.ownsBitmaps = false;
    // The result is the holder already in place, not the one given. So null means taken over, the
    // given pointer means an illegal id, and another pointer means the id was occupied.
    EXPECT_EQ(gfx.SetImage(&other, 0), placeholder);
    EXPECT_EQ(gfx.GetImage(0), placeholder);
    CGUIImageCache::SetInstance(nullptr);
}

TEST(GUIImageCache, ManagersAreHandedOverOnlyWhenOneIsSet)
{
    CountingCache cache;
    auto* first = CGUIImageCacheReplacementPolicy::Create(2).release();
    auto* second = CGUIImageCacheReplacementPolicy::Create(3).release();
    cache.SetUnusedImagesManager(first);
    // The first manager has no predecessor, so there are no records to move. Setting the second
    // one moves them from the first.
    EXPECT_TRUE(cache.moves.empty());
    cache.SetUnusedImagesManager(second);
    ASSERT_EQ(cache.moves.size(), 1u);
    // Just the pointer values are compared; the policies are not read through them after the
    // change of manager.
    EXPECT_EQ(cache.moves[0].first, first);
    EXPECT_EQ(cache.moves[0].second, second);
    cache.SetUsedImagesManager(CGUIImageCacheReplacementPolicy::Create(0).release());
    // Used and unused images have separate managers, so the first manager for used images has no
    // predecessor either and the count stays at 1.
    EXPECT_EQ(cache.moves.size(), 1u);
}

uint32_t Gradient(int32_t x, int32_t y)
{
    // Red grows with x, green with y, and blue stays at 0x80, so no pixel is black. Pixel (4, 3)
    // is 0xA07880. Both x and y must stay at 6 or below, since 7 * 40 = 280 no longer fits in a
    // byte; the largest image made with it is 6 x 5.
    return static_cast<uint32_t>((x * 40) << 16 | (y * 40) << 8 | 0x80);
}

TEST_F(GfxWrapeRGLTest, LoadImgDecodesFromTheResourcesOnceAndUnloadImgFreesTheEntry)
{
    const std::vector<uint8_t> bmp = Bmp(5, 4, Gradient);
    guipack::Pack pack = guipack::Build({{"pic.bmp", bmp}, {"junk.bmp", {1, 2, 3, 4}}});
    ASSERT_FALSE(pack.bytes.empty()) << pack.error;
    CGUIResourceFileHandler::CreateInstance();
    CGUIResourceFileHandler* handler = CGUIResourceFileHandler::GetInstance();
    // The pack is a local that lives until the end of the body, past DeleteInstance, so its bytes
    // stay valid for as long as the handler exists.
    handler->SetResourceData(pack.bytes.data(), static_cast<uint32_t>(pack.bytes.size()));
    TraceRecorder trace;

    gfx.LoadImg("pic.bmp", 12);
    ASSERT_NE(gfx.GetImage(12), nullptr);
    EXPECT_EQ(gfx.GetImgWidth(12), 5);
    EXPECT_EQ(gfx.GetImgHeight(12), 4);
    // The file has been closed again once the image is decoded.
    EXPECT_EQ(handler->GetOpenFileCount(), 0u);
    gfx.BlitImage(12, 0, 0);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 5; ++x)
            EXPECT_EQ(gfx.Pixel(x, y), MemoryScreenGfxWrap::DeviceColour(Gradient(x, y))) << x << "," << y;

    // A set entry is kept and its file not opened again.
    CGfxImage* loaded = gfx.GetImage(12);
    // The id is already set, so the name is not looked at: a lookup of this file would have left
    // an error in the trace.
    gfx.LoadImg("missing.bmp", 12);
    EXPECT_EQ(gfx.GetImage(12), loaded);
    EXPECT_TRUE(trace.texts.empty());

    gfx.LoadImg("junk.bmp", 13);
    gfx.LoadImg("missing.bmp", 14);
    EXPECT_EQ(gfx.GetImage(13), nullptr);
    EXPECT_EQ(gfx.GetImage(14), nullptr);
    ASSERT_FALSE(trace.texts.empty());
    // Id 14 is loaded and asked for after id 13, so its message is the last one. The message for
    // the broken file can have others around it and is searched for instead.
    EXPECT_EQ(trace.texts.back(), "ERROR: CGfxWrapeRGL::LoadImg: eRGL could not load image 'missing.bmp'.\n");
    EXPECT_NE(std::find(trace.texts.begin(), trace.texts.end(),
                        "ERROR: CGfxWrapeRGL::LoadImg: eRGL could not load image 'junk.bmp'.\n"),
              trace.texts.end());

    gfx.UnloadImg(12);
    EXPECT_EQ(gfx.GetImage(12), nullptr);
    EXPECT_EQ(gfx.GetImgWidth(12), 0);
    CGUIResourceFileHandler::DeleteInstance();
}

// An RGBA PNG whose colour and alpha change from pixel to pixel.
std::vector<uint8_t> ShadedPng(uint32_t width, uint32_t height)
{
    PngSpec spec;
    spec.width = width;
    spec.height = height;
    // Colour type 6 is RGBA with four samples for each pixel, pushed below in that order. Pixel
    // (0, 0) is 0 in all four, thus fully transparent, while (1, 1) is 50, 70, 60 with alpha 160.
    spec.colourType = 6;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            spec.samples.insert(spec.samples.end(),
                                {static_cast<uint16_t>(x * 50 % 256), static_cast<uint16_t>(y * 70 % 256),
                                 static_cast<uint16_t>((x + y) * 30 % 256),
                                 static_cast<uint16_t>((x * 3 + y * 5) * 20 % 256)});
    return WritePng(spec);
}

// The file is decoded at the image's first use, not by LoadImg: its size comes from the
// header, so a file whose header is whole but whose pixels are cut is told only when drawn.
TEST_F(GfxWrapeRGLTest, LoadImgNotesTheFileAndTheFirstDrawDecodesIt)
{
    std::vector<uint8_t> cut = ShadedPng(6, 5);
    ASSERT_FALSE(cut.empty());
    // The size stands at the very front of a PNG, so half the file still holds it while the pixel
    // data breaks off.
    cut.resize(cut.size() / 2);
    guipack::Pack pack = guipack::Build({{"shade.png", ShadedPng(6, 5)}, {"cut.png", cut}});
    ASSERT_FALSE(pack.bytes.empty()) << pack.error;
    CGUIResourceFileHandler::CreateInstance();
    CGUIResourceFileHandler::GetInstance()->SetResourceData(pack.bytes.data(),
                                                            static_cast<uint32_t>(pack.bytes.size()));
    TraceRecorder trace;

    gfx.LoadImg("cut.png", 20);
    EXPECT_EQ(gfx.GetImgWidth(20), 6);
    EXPECT_EQ(gfx.GetImgHeight(20), 5);
    EXPECT_TRUE(trace.texts.empty());
    // First use that needs pixels: decoding fails here, the error is traced, and the entry yields
    // no image afterwards.
    gfx.BlitImage(20, 0, 0);
    ASSERT_FALSE(trace.texts.empty());
    EXPECT_EQ(trace.texts.back(), "ERROR: CGfxWrapeRGL::LoadImg: eRGL could not load image 'cut.png'.\n");
    EXPECT_EQ(gfx.GetImage(20), nullptr);

    // A file noted and unloaded before any use is never opened.
    trace.texts.clear();
    gfx.LoadImg("missing.png", 21);
    gfx.UnloadImg(21);
    EXPECT_EQ(gfx.GetImage(21), nullptr);
    // The pack has no file of this name, so opening it would have been reported. An empty trace
    // shows that it was never tried.
    EXPECT_TRUE(trace.texts.empty());

    gfx.LoadImg("shade.png", 22);
    gfx.BlitImage(22, Fx(1), Fx(2));
    ASSERT_NE(gfx.GetImage(22), nullptr);
    EXPECT_EQ(gfx.GetImgWidth(22), 6);
    // With the image at (1, 2) this is source pixel (1, 1), which has colour and alpha. The
    // image's own corner would prove nothing, as its source pixel is transparent.
    EXPECT_NE(gfx.Pixel(2, 3), 0);
    EXPECT_TRUE(trace.texts.empty());
    CGUIResourceFileHandler::DeleteInstance();
}

// An image of a file drawn stretched is drawn from a kept copy of that size: every pixel as
// the stretch itself gives it, at any position, clip and opacity; the copies are kept within
// their room and go with the image.
TEST_F(GfxWrapeRGLTest, AStretchedImageDrawsFromItsKeptCopyAsTheStretchDoes)
{
    guipack::Pack pack = guipack::Build({{"shade.png", ShadedPng(7, 5)}});
    ASSERT_FALSE(pack.bytes.empty()) << pack.error;
    CGUIResourceFileHandler::CreateInstance();
    CGUIResourceFileHandler::GetInstance()->SetResourceData(pack.bytes.data(),
                                                            static_cast<uint32_t>(pack.bytes.size()));
    gfx.LoadImg("shade.png", 30);
    gfx.BlitImage(30, 0, 0); // decoded
    // Borrowed from the wrapper and used for all reference drawings below, so the image must stay
    // loaded until the loop is done.
    const CGfxImage* image = gfx.GetImage(30);
    ASSERT_TRUE(image && image->alpha);

    // The defaults stretch the whole 7 x 5 image to 19 x 13 at (3, 2). Cases with designated
    // initialisers change just what they name, so they keep that size unless they set another.
    struct Case {
        const char* what;
        int32_t sourceX = 0, sourceY = 0, sourceWidth = 7, sourceHeight = 5;
        int32_t x = 3, y = 2, width = 19, height = 13;
        CNavRect clip = CNavRect(0, 0, Fx(kWidth), Fx(kHeight));
        uint8_t alpha = 255;
    };
    const Case cases[] = {
        {"enlarged"},
        {"enlarged again: the kept copy"},
        {"shrunk", 0, 0, 7, 5, 1, 1, 4, 3},
        {"a part of the image", 2, 1, 4, 3, 0, 0, 11, 9},
        {.what = "half transparent", .alpha = 128},
        {.what = "over the screen's edges", .x = -6, .y = -4, .width = 40, .height = 30},
        {.what = "clipped inside", .clip = CNavRect(Fx(6), Fx(5), Fx(14), Fx(9))},
        {.what = "clipped at the left and top", .clip = CNavRect(Fx(9), Fx(7), Fx(kWidth), Fx(kHeight))},
        {.what = "wholly clipped", .clip = CNavRect(Fx(25), Fx(18), Fx(30), Fx(22))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both buffers start from the same colour other than black, so blending with the
        // background and pixels that must stay untouched are compared too.
        gfx.ClearPixels(0x1234);
        gfx.SetCliprect(c.clip);
        gfx.BlitImage(30, c.sourceX, c.sourceY, c.sourceWidth, c.sourceHeight, Fx(c.x), Fx(c.y), Fx(c.width),
                      Fx(c.height), c.alpha);
        std::vector<uint16_t> reference(static_cast<size_t>(kWidth) * kHeight, 0x1234);
        void* memory = reference.data();
        eRGL_Screen* screen =
            eRGL_CurrentInstance()->CreateScreen(eRGL_FORMAT_RGB565_DEVICE, kWidth, kHeight, 1, &memory, true);
        screen->Lock();
        // Brings the clip to whole pixels within the screen. SetClipRect includes its last column
        // and row, hence the - 1 below: a clip from (6, 5) to (14, 9) becomes 6, 5, 13, 8.
        const int32_t x1 = std::max(c.clip.x1, 0) >> 16, y1 = std::max(c.clip.y1, 0) >> 16;
        const int32_t x2 = std::min(c.clip.x2 >> 16, kWidth), y2 = std::min(c.clip.y2 >> 16, kHeight);
        screen->SetClipRect(x1, y1, x2 - 1, y2 - 1);
        screen->StretchblitAlpha(image->colour, image->alpha, c.sourceWidth, c.sourceHeight, c.sourceX, c.sourceY,
                                 c.width, c.height, c.x, c.y, 0x40000, c.alpha);
        screen->Unlock(0, 0, 0, 0);
        screen->Release();
        EXPECT_EQ(gfx.Pixels(), reference);
    }
    OpenWholeScreen();
    // One copy for each size and part: the second enlargement, the opacity and the clips
    // drew from the first one's.
    EXPECT_EQ(gfx.GetStretchedCopyCount(), 4u);
    EXPECT_LE(gfx.GetStretchedCopyBytes(), CGfxWrapeRGL::kStretchedCopyBytes);

    // A size beyond the room is stretched every time and keeps nothing.
    gfx.BlitImage(30, 0, 0, 7, 5, 0, 0, Fx(700), Fx(600), 255);
    EXPECT_EQ(gfx.GetStretchedCopyCount(), 4u);
    EXPECT_NE(gfx.Pixel(kWidth - 1, kHeight - 1), 0);
    // Sizes that fill the room push out the least recently drawn.
    for (int32_t side = 200; side < 216; ++side)
        gfx.BlitImage(30, 0, 0, 7, 5, 0, 0, Fx(side), Fx(side), 255);
    EXPECT_LE(gfx.GetStretchedCopyBytes(), CGfxWrapeRGL::kStretchedCopyBytes);
    // Sixteen more sizes on top of the four would make 20 copies if none were dropped, so a count
    // below 16 means that at least five are gone.
    EXPECT_LT(gfx.GetStretchedCopyCount(), 16u);
    gfx.UnloadImg(30);
    // Count and bytes must both return to 0, so the room used by dropped copies is given back in
    // full.
    EXPECT_EQ(gfx.GetStretchedCopyCount(), 0u);
    EXPECT_EQ(gfx.GetStretchedCopyBytes(), 0u);
    CGUIResourceFileHandler::DeleteInstance();
}

TEST(GfxWrapeRGL, LoadImageThreadsafeNeedsAFileAndAScreen)
{
    std::vector<uint8_t> bmp = Bmp(3, 2, Gradient);
    CMemoryFile file(bmp.data(), static_cast<uint32_t>(bmp.size()), CFileBase::kModeRead);
    MemoryScreenGfxWrap gfx;
    ASSERT_TRUE(gfx.Init());
    EXPECT_EQ(gfx.LoadImageThreadsafe(&file), nullptr); // no screen yet
    ASSERT_TRUE(gfx.CreateScreen(8, 8));
    EXPECT_EQ(gfx.LoadImageThreadsafe(nullptr), nullptr);
    CGfxImage* image = gfx.LoadImageThreadsafe(&file);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->colour->width, 3u);
    EXPECT_EQ(image->alpha, nullptr);
    // Frees the bitmaps and clears the pointer but leaves the holder itself, which the caller
    // deletes separately. Both happen before DeInit ends the library's use.
    CGfxWrapeRGL::ReleaseImage(image);
    EXPECT_EQ(image->colour, nullptr);
    delete image;
    gfx.DeInit();
    // The decode above has read the file. Rewinding it makes sure the null result comes from the
    // closed wrapper and not from a file at its end.
    file.Rewind();
    EXPECT_EQ(gfx.LoadImageThreadsafe(&file), nullptr); // after DeInit
}

TEST(GfxWrapeRGL, CreateInstanceMakesOneCurrentWrapper)
{
    // The current wrapper is global to the process, so this test needs the earlier ones to have
    // left none behind.
    ASSERT_EQ(CurrentGfxWrap, nullptr);
    EXPECT_TRUE(CGfxWrapeRGL::CreateInstance());
    CGfxWrap* first = CurrentGfxWrap;
    EXPECT_NE(dynamic_cast<CGfxWrapeRGL*>(first), nullptr);
    // A second call reports false and leaves the first wrapper current instead of replacing it.
    EXPECT_FALSE(CGfxWrapeRGL::CreateInstance());
    EXPECT_EQ(CurrentGfxWrap, first);
    CGfxWrapeRGL::DeleteInstance();
    EXPECT_EQ(CurrentGfxWrap, nullptr);
}

// The interface thread's drawing through the wrapper.
void DrawInterface(CGfxWrapeRGL& gfx, int round)
{
    // Rounds vary the last two bits of blue, from 0x3060F0 to 0x3060F3. Tests that compare pixels
    // pass round 0 each time.
    gfx.SetForegroundColor(0x3060F0u + static_cast<uint32_t>(round % 4));
    gfx.FillRect(Fx(1), Fx(1), Fx(20), Fx(12));
    gfx.SetCliprect(CNavRect(Fx(2), Fx(2), Fx(30), Fx(22)));
    gfx.SetForegroundColor(0xF08000);
    gfx.FillEllipse(Fx(4), Fx(3), Fx(26), Fx(20), true);
    gfx.FillEllipse(Fx(6), Fx(6), Fx(16), Fx(16), false);
    gfx.DrawRect(Fx(0), Fx(0), Fx(31), Fx(23));
    gfx.DrawLine(Fx(0), Fx(23), Fx(31), Fx(0));
    // Opens the clip again for the next round. If the inner one stayed, the FillRect at (1, 1)
    // would lose its first row and column from the second round on and the pictures would differ.
    gfx.SetCliprect(CNavRect(0, 0, Fx(kWidth), Fx(kHeight)));
}

// The map thread's drawing with the library directly, into a screen of its own.
void DrawMap(eRGL_Screen& screen)
{
    screen.SetClipRect(3, 1, 28, 20);
    screen.FillRect(20, 10, 1, 1, screen.ColorFromRGB(0x00A000), 0);
    eRGL_ArcBuilder builder;
    // No colour is passed when the prepared arc is drawn, so it is set as a render state
    // beforehand; FillRect and DrawLine are given theirs as an argument.
    screen.RenderStates()->SetInt(eRGL_RS_COLOR, static_cast<int32_t>(screen.ColorFromRGB(0x0000FF)));
    eRGL_Primitive* arc = eRGL_BuildArcPrimitive(builder, &screen, Fx(2), Fx(2), Fx(30), Fx(21), 2, 64, 0, Fx(360), 0);
    screen.DrawPreparedPrimitive(arc, 0x10004);
    eRGL_ReleasePrimitive(arc);
    screen.DrawLine(eRGL_Vec2{Fx(0), Fx(0)}, eRGL_Vec2{Fx(31), Fx(23)}, screen.ColorFromRGB(0xFFFFFF), kOne, Fx(2),
                    Fx(2));
    screen.SetClipRect(0, 0, kWidth - 1, kHeight - 1);
}

std::vector<uint16_t> MapPicture(bool locked)
{
    std::vector<uint16_t> pixels(static_cast<size_t>(kWidth) * kHeight, 0);
    void* memory = pixels.data();
    eRGL_Screen* screen = nullptr;
    {
        // The guard's block ends before the drawing, so the other thread can get in between
        // creating, drawing and releasing. Each of the three takes the lock anew.
        eRGL_DrawGuard draw(eRGL_DrawLock());
        screen = eRGL_GetInstance()->CreateScreen(eRGL_FORMAT_RGB565_DEVICE, kWidth, kHeight, 1, &memory, true);
        screen->Lock();
    }
    if (locked) {
        eRGL_DrawGuard draw(eRGL_DrawLock());
        DrawMap(*screen);
    } else {
        // Drawing without the lock is for the reference picture, made before a second thread
        // exists.
        DrawMap(*screen);
    }
    eRGL_DrawGuard draw(eRGL_DrawLock());
    screen->Unlock(0, 0, 0, 0);
    screen->Release();
    eRGL_ReleaseInstance();
    return pixels;
}

TEST_F(GfxWrapeRGLTest, InterfaceAndMapThreadsDrawAtTheSameTimeAsEachAlone)
{
    // Both pictures are first made with one thread running, as the measure for every later round.
    DrawInterface(gfx, 0);
    const std::vector<uint16_t> interfaceAlone = gfx.Pixels();
    const std::vector<uint16_t> mapAlone = MapPicture(false);

    std::atomic<bool> mismatch{false};
    std::thread map([&] {
        for (int i = 0; i < 40; ++i)
            if (MapPicture(true) != mapAlone)
                mismatch = true;
    });
    for (int i = 0; i < 40; ++i) {
        gfx.ClearPixels();
        DrawInterface(gfx, 0);
        EXPECT_EQ(gfx.Pixels(), interfaceAlone) << "round " << i;
    }
    map.join();
    EXPECT_FALSE(mismatch);
}

TEST(GfxWrapeRGL, ImagesLoadOnSeveralThreadsWhileTheInterfaceDrawsAndDeInitRuns)
{
    const std::vector<uint8_t> bmp = Bmp(6, 5, Gradient);
    MemoryScreenGfxWrap gfx;
    ASSERT_TRUE(gfx.Init());
    ASSERT_TRUE(gfx.CreateScreen(kWidth, kHeight));
    gfx.SetInvalidArea(0, 0, Fx(kWidth), Fx(kHeight));
    gfx.SetCliprect(CNavRect(0, 0, Fx(kWidth), Fx(kHeight)));

    std::atomic<bool> stop{false};
    std::atomic<int> loaded{0};
    std::atomic<bool> wrong{false};
    std::vector<std::thread> loaders;
    for (int t = 0; t < 3; ++t)
        loaders.emplace_back([&] {
            // Each loader reads from its own copy of the bytes, so what the threads share is the
            // wrapper and not the file data.
            std::vector<uint8_t> bytes = bmp;
            while (!stop) {
                CMemoryFile file(bytes.data(), static_cast<uint32_t>(bytes.size()), CFileBase::kModeRead);
                CGfxImage* image = gfx.LoadImageThreadsafe(&file);
                if (image) {
                    if (image->colour->width != 6 || image->colour->height != 5)
                        wrong = true;
                    ++loaded;
                    CGfxWrapeRGL::ReleaseImage(image);
                    delete image;
                } else {
                    std::this_thread::yield();
                }
            }
        });
    // Goes on past 30 rounds until ten images are loaded, so drawing and decoding really overlap
    // even if the loaders start slowly.
    for (int round = 0; round < 30 || loaded < 10; ++round)
        DrawInterface(gfx, round);
    gfx.DeInit();
    const int atDeInit = loaded;
    // Gives the loaders time to call a wrapper that is already shut down. The count may still rise
    // by one for each of the three threads, for a decode that was not yet counted.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    stop = true;
    for (std::thread& loader : loaders)
        loader.join();
    EXPECT_FALSE(wrong);
    EXPECT_GE(atDeInit, 10);
    EXPECT_LE(loaded - atDeInit, 3); // at most the decodes that were finishing
}

// The run loop keeps its frame to itself and a blit of an evicted image loads it again in
// the middle of it, while other threads decode.
TEST_F(GfxWrapeRGLTest, LoadingInsideAFrameWhileOtherThreadsDecode)
{
    const std::vector<uint8_t> bmp = Bmp(4, 4, Gradient);
    std::atomic<bool> stop{false};
    std::vector<std::thread> loaders;
    for (int t = 0; t < 2; ++t)
        loaders.emplace_back([&] {
            std::vector<uint8_t> bytes = bmp;
            while (!stop) {
                CMemoryFile file(bytes.data(), static_cast<uint32_t>(bytes.size()), CFileBase::kModeRead);
                std::unique_ptr<CGfxImage> image(gfx.LoadImageThreadsafe(&file));
                CGfxWrapeRGL::ReleaseImage(image.get());
            }
        });
    std::vector<uint8_t> bytes = bmp;
    for (int frame = 0; frame < 50; ++frame) {
        // Held for the whole frame, up to the end of the loop body. The load below runs on this
        // same thread, so if it waited for another thread that needs this lock, the test would
        // hang.
        eRGL_DrawGuard whole(eRGL_DrawLock());
        DrawInterface(gfx, frame);
        CMemoryFile file(bytes.data(), static_cast<uint32_t>(bytes.size()), CFileBase::kModeRead);
        std::unique_ptr<CGfxImage> image(gfx.LoadImageThreadsafe(&file));
        ASSERT_NE(image, nullptr);
        CGfxWrapeRGL::ReleaseImage(image.get());
        gfx.RefreshScreen();
    }
    stop = true;
    for (std::thread& loader : loaders)
        loader.join();
}

TEST_F(GfxWrapeRGLTest, RefreshShowsTheFrameAndDrawingGoesOn)
{
    gfx.SetForegroundColor(kRed);
    gfx.FillRect(Fx(1), Fx(1), Fx(3), Fx(3));
    EXPECT_TRUE(gfx.RefreshScreen());
    gfx.FillRect(Fx(5), Fx(5), Fx(6), Fx(6)); // the screen is locked again
    // The first box has four pixels and the second adds one; RefreshScreen leaves the earlier
    // pixels in the buffer.
    EXPECT_EQ(DrawnCount(), 5u);
    gfx.ResetInvalidArea();
    EXPECT_TRUE(gfx.RefreshScreen()); // nothing to show
    EXPECT_TRUE(gfx.UnlockScreen());
    EXPECT_TRUE(gfx.LockScreen());
    // Dropping the invalid area does not close a clip that was set before, so this pixel is still
    // drawn and makes six.
    gfx.FillRect(Fx(7), Fx(7), Fx(8), Fx(8));
    EXPECT_EQ(DrawnCount(), 6u);
    EXPECT_EQ(gfx.GetScreenWidth(), kWidth);
    EXPECT_EQ(gfx.GetScreenHeight(), kHeight);
}

// The library's own screen of the device format has no buffer here: it is made, but not
// lockable, and nothing can be drawn or decoded into it.
TEST(GfxWrapeRGL, TheLibraryScreenOfTheDeviceFormat)
{
    // The plain wrapper, not the memory screen used elsewhere, so CreateScreen takes the library's
    // own path.
    CGfxWrapeRGL gfx;
    {
        TraceRecorder trace;
        EXPECT_THROW(gfx.CreateScreen(16, 16), CGUIException); // before Init
        EXPECT_EQ(trace.texts,
                  std::vector<std::string>{"ERROR: CGfxWrapeRGL::CreateScreen: Could not create screen.\n"});
    }
    ASSERT_TRUE(gfx.Init());
    // Init takes one use of the library and DeInit gives it back. The exact counts hold just if
    // the earlier tests have released all of theirs.
    EXPECT_EQ(eRGL_UserCount(), 1);
    // False because the screen cannot be locked, yet the screen object stays and answers for its
    // size until DeInit.
    EXPECT_FALSE(gfx.CreateScreen(16, 16));
    ASSERT_NE(gfx.GetLibraryScreen(), nullptr);
    EXPECT_EQ(gfx.GetScreenWidth(), 16);
    EXPECT_TRUE(gfx.DeInit());
    EXPECT_EQ(gfx.GetLibraryScreen(), nullptr);
    EXPECT_EQ(eRGL_UserCount(), 0);
}

} // namespace
