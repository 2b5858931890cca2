/*
 * Draws through the window-backed wrapper onto a headless window and checks the result pixel by
 * pixel. The window holds two buffers: drawing lands in the surface read through Pixels(), and
 * RefreshScreen copies the invalid area from there to the display read through DisplayPixel() and
 * Display(). The fixture opens the invalid area and the clip to the whole window, so a test picks
 * a font and colour, draws, refreshes and counts lit pixels. The last two tests build their own
 * window, one for the single global instance and one for drawing from two threads under the shared
 * draw lock.
 */
#include "extcomp/gui/core/gfx_wrap_ergl_win.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "extcomp/ergl/comps/ergl/code/ergl_lock.h"
#include "extcomp/gui/core/gui_exception.h"
#include "extcomp/gui/core/tests/support/trace_recorder.h"
#include "platform/text_font.h"
#include "platform/window.h"

namespace {

// Coordinates are 16.16 fixed point, so one pixel is 65536 and the low 16 bits hold the fraction.
constexpr int32_t kOne = 1 << 16;
constexpr int32_t kWidth = 64;
constexpr int32_t kHeight = 40;
constexpr uint16_t kWhite = 0xFFFF;

int32_t Fx(int32_t pixels)
{
    // Multiplying also handles negative pixels: Fx(-5) is -327680.
    return pixels * kOne;
}

class GfxWrapeRGLwinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test draws without a
        // screen.
        ASSERT_TRUE(gfx.Init());
        ASSERT_TRUE(gfx.CreateScreen(0, 0)); // the window gives the size
        // The invalid area has to be set before the clip, because SetCliprect cuts the clip to the
        // area in force at that moment.
        gfx.SetInvalidArea(0, 0, Fx(kWidth), Fx(kHeight));
        gfx.SetCliprect(CNavRect(0, 0, Fx(kWidth), Fx(kHeight)));
        gfx.RegisterFont(1, "DejaVu Sans", 14, 0);
    }
    void TearDown() override { gfx.DeInit(); }

    // Pixels of the display that differ from black inside the rectangle.
    int Lit(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const
    {
        // The right and bottom edges are excluded, so a fully lit rectangle counts exactly (x2 -
        // x1) * (y2 - y1) pixels.
        int lit = 0;
        for (int32_t y = y1; y < y2; ++y)
            for (int32_t x = x1; x < x2; ++x)
                lit += window.DisplayPixel(x, y) != 0 ? 1 : 0;
        return lit;
    }

    // Declared before gfx because members are constructed in order and destroyed in reverse: the
    // window must exist when gfx takes it and must outlast it.
    plat::HeadlessWindow window{kWidth, kHeight};
    CGfxWrapeRGLwin gfx{window};
};

TEST_F(GfxWrapeRGLwinTest, ScreenLiesOverTheWindowSurface)
{
    EXPECT_EQ(gfx.GetScreenWidth(), kWidth);
    EXPECT_EQ(gfx.GetScreenHeight(), kHeight);
    gfx.SetForegroundColorRGB(255, 255, 255);
    gfx.FillRect(Fx(2), Fx(3), Fx(4), Fx(5));
    // Row 3, column 2 of a 64 pixel wide surface is index 194, the top-left pixel of the filled
    // rectangle.
    EXPECT_EQ(window.Pixels()[3 * kWidth + 2], kWhite);
    EXPECT_EQ(window.DisplayPixel(2, 3), 0) << "shown only when refreshed";
}

// The presented rectangle is the invalid area clamped to the screen on every side; the
// clamp on the right and bottom is ours (an area past the screen would copy past it).
TEST_F(GfxWrapeRGLwinTest, RefreshPresentsTheInvalidAreaInsideTheScreen)
{
    struct Case {
        const char* name;
        CNavRect area;
        int32_t x1, y1, x2, y2; // expected lit rectangle
    };
    // Worked sizes: the negative corner leaves 10 x 10 = 100 pixels. With fractions, both edges
    // drop their 100/65536 of a pixel, giving 3..8 by 4..9, or 25 pixels. Past the right and
    // bottom, 50..64 by 30..40 remains, or 140 pixels.
    const Case cases[] = {
        {"negative corner", CNavRect(Fx(-5), Fx(-5), Fx(10), Fx(10)), 0, 0, 10, 10},
        {"inside, fractions cut", CNavRect(Fx(3) + 100, Fx(4) + 100, Fx(8) + 100, Fx(9) + 100), 3, 4, 8, 9},
        {"past right and bottom", CNavRect(Fx(50), Fx(30), Fx(100), Fx(100)), 50, 30, kWidth, kHeight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Blackening the surface and presenting it directly wipes what the previous case left on
        // the display.
        std::fill(window.Pixels(), window.Pixels() + kWidth * kHeight, 0);
        window.Present(0, 0, kWidth, kHeight); // clear the display
        gfx.SetForegroundColorRGB(255, 255, 255);
        // With the whole surface white, the lit part of the display depends only on the rectangle
        // that RefreshScreen copies.
        gfx.FillRect(0, 0, Fx(kWidth), Fx(kHeight));
        gfx.ResetInvalidArea();
        gfx.SetInvalidArea(c.area);
        EXPECT_TRUE(gfx.RefreshScreen());
        // The two counts work together: the first limits the total on the whole display, the
        // second shows that all of it lies inside the expected rectangle.
        EXPECT_EQ(Lit(0, 0, kWidth, kHeight), (c.x2 - c.x1) * (c.y2 - c.y1));
        EXPECT_EQ(Lit(c.x1, c.y1, c.x2, c.y2), (c.x2 - c.x1) * (c.y2 - c.y1));
    }
}

TEST_F(GfxWrapeRGLwinTest, RefreshWithoutAnInvalidAreaPresentsNothing)
{
    gfx.ResetInvalidArea();
    // Presents are counted because copying a black surface onto a black display would leave no
    // visible trace.
    const uint64_t before = window.PresentCount();
    EXPECT_FALSE(gfx.RefreshScreen());
    EXPECT_EQ(window.PresentCount(), before);
}

TEST_F(GfxWrapeRGLwinTest, TextIsDrawnAntialiasedInTheColourAndClipped)
{
    gfx.SetFont(1);
    gfx.SetForegroundColorRGB(255, 255, 255);
    gfx.DrawText(Fx(2), Fx(2), "Hello");
    gfx.RefreshScreen();
    EXPECT_GT(Lit(0, 0, kWidth, kHeight), 20);
    // A pixel in the full colour shows that the foreground colour is used; one between black and
    // white shows a blended edge.
    bool partial = false, full = false;
    for (uint16_t p : window.Display()) {
        full = full || p == kWhite;
        partial = partial || (p != 0 && p != kWhite);
    }
    EXPECT_TRUE(full);
    EXPECT_TRUE(partial) << "edges are antialiased";

    // Only the surface is cleared here. The next refresh covers the whole window and so also
    // replaces the old text on the display.
    std::fill(window.Pixels(), window.Pixels() + kWidth * kHeight, 0);
    // The text starts at column 2, so a clip of columns 10 to 19 has to cut it on the left.
    gfx.SetCliprect(CNavRect(Fx(10), 0, Fx(20), Fx(kHeight)));
    gfx.DrawText(Fx(2), Fx(2), "Hello");
    gfx.RefreshScreen();
    EXPECT_EQ(Lit(0, 0, 10, kHeight) + Lit(20, 0, kWidth, kHeight), 0);
    EXPECT_GT(Lit(10, 0, 20, kHeight), 0);

    // An invalid clip is empty: nothing at all, not the pixel at (0, 0).
    std::fill(window.Pixels(), window.Pixels() + kWidth * kHeight, 0);
    gfx.SetCliprect(CNavRect());
    gfx.DrawText(0, 0, "Hello");
    gfx.RefreshScreen();
    EXPECT_EQ(Lit(0, 0, kWidth, kHeight), 0);
}

TEST_F(GfxWrapeRGLwinTest, NoTextWithFontZeroAndAmpersandsDrawnLiterally)
{
    // Font 0 gets the same face and size as font 1, so the missing text comes from the id and not
    // from a font that failed to load.
    gfx.RegisterFont(0, "DejaVu Sans", 14, 0);
    gfx.SetFont(0);
    gfx.SetForegroundColorRGB(255, 255, 255);
    gfx.DrawText(Fx(2), Fx(2), "Hello");
    gfx.RefreshScreen();
    EXPECT_EQ(Lit(0, 0, kWidth, kHeight), 0);

    gfx.SetFont(1);
    int32_t amp = 0, plain = 0, height = 0;
    gfx.GetTextExtent("A&B", amp, height);
    gfx.GetTextExtent("AB", plain, height);
    EXPECT_GT(amp, plain) << "the ampersand is a character, not a prefix";
    gfx.DrawText(0, 0, "&");
    gfx.RefreshScreen();
    EXPECT_GT(Lit(0, 0, kWidth, kHeight), 0);
}

TEST_F(GfxWrapeRGLwinTest, TextExtents)
{
    gfx.SetFont(1);
    // Starting at -1 shows that measuring an empty text really writes both results.
    int32_t width = -1, height = -1, iWidth = 0, iHeight = 0;
    gfx.GetTextExtent("I", iWidth, iHeight);
    gfx.GetTextExtent("", width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, iHeight) << "an empty text is as high as an I";
    EXPECT_GT(iHeight, Fx(14)) << "a character height of 14 has a taller cell";
    gfx.GetTextExtent("II", width, height);
    EXPECT_GT(width, iWidth);
    EXPECT_EQ(width & 0xFFFF, 0) << "whole pixels";
    gfx.GetTextExtent("I\nI", width, height);
    EXPECT_EQ(height, 2 * iHeight);
}

TEST_F(GfxWrapeRGLwinTest, FontSizesAndStyles)
{
    struct Case {
        int32_t size;
        uint32_t style;
        bool loads;
    };
    // Sizes 0 and 72 are the accepted ends of the range; -1 and 73 lie just outside it.
    const Case cases[] = {{0, 0, true},
                          {72, 0, true},
                          {73, 0, false},
                          {-1, 0, false},
                          {12, CGfxWrap::kItalic | CGfxWrap::kBold, true},
                          {12, CGfxWrap::kUnderline, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        gfx.RegisterFont(2, "DejaVu Sans", c.size, c.style);
        // Id 2 is reused by every case, so the font loaded for the previous one is dropped before
        // the new record is loaded.
        gfx.UnloadFont(2);
        TraceRecorder trace;
        if (c.loads) {
            EXPECT_NO_THROW(gfx.LoadFont(2));
            EXPECT_NE(gfx.GetSystemFont(2), nullptr);
        } else {
            EXPECT_THROW(gfx.LoadFont(2), CGUIException);
            // Stops here if nothing was traced, since back() on an empty vector is undefined.
            ASSERT_FALSE(trace.texts.empty());
            EXPECT_EQ(trace.texts.back(), "ERROR: CGfxWrapeRGLwin::LoadFont: Font 2 'DejaVu Sans': Size " +
                                              std::to_string(c.size) + " out of range.\n");
            // SetFont needs a font that can be loaded, so it refuses the same record.
            EXPECT_THROW(gfx.SetFont(2), CGUIException);
        }
    }
    // Bold italic and underline reach the pixels.
    const auto ink = [&](uint32_t style) {
        gfx.RegisterFont(2, "DejaVu Sans", 14, style);
        gfx.UnloadFont(2);
        gfx.SetFont(2);
        std::fill(window.Pixels(), window.Pixels() + kWidth * kHeight, 0);
        gfx.SetForegroundColorRGB(255, 255, 255);
        gfx.DrawText(0, 0, "ll");
        std::vector<uint16_t> out(window.Pixels(), window.Pixels() + kWidth * kHeight);
        return out;
    };
    const std::vector<uint16_t> plain = ink(0);
    EXPECT_NE(ink(CGfxWrap::kItalic | CGfxWrap::kBold), plain);
    EXPECT_NE(ink(CGfxWrap::kUnderline), plain);
}

TEST_F(GfxWrapeRGLwinTest, LongPathsAreCutTo31CharactersAndReported)
{
    const std::string path(40, 'x');
    gfx.RegisterFont(3, path.c_str(), 12, 0);
    TraceRecorder trace;
    gfx.LoadFont(3); // an unknown face falls back to the pinned family
    ASSERT_EQ(trace.texts.size(), 1u);
    EXPECT_EQ(trace.texts[0], "ERROR: CGfxWrapeRGLwin::LoadFont: Truncated to " + path.substr(0, 31) + "\n");
}

TEST_F(GfxWrapeRGLwinTest, SetFontOfAnUnregisteredFontThrows)
{
    TraceRecorder trace;
    // Id 5 is inside the font table but has no record. This wrapper throws, whereas the base
    // SetFont takes unregistered ids.
    EXPECT_THROW(gfx.SetFont(5), CGUIException);
}

TEST_F(GfxWrapeRGLwinTest, TextOffsetYFromTheInternalLeading)
{
    gfx.SetFont(1);
    int32_t width = 0, height = 0;
    gfx.GetTextExtent("I", width, height);
    // The leading is the cell height in whole pixels minus the character height of 14. With a cell
    // of 17 it is 3, so alignment 0 gives -196608 and alignment 1 gives half of that, -98304, or
    // one and a half pixels.
    const int32_t leading = (height >> 16) - 14;
    ASSERT_GT(leading, 0);
    EXPECT_EQ(gfx.GetTextOffsetY(0), -(leading << 16));
    EXPECT_EQ(gfx.GetTextOffsetY(1), -((leading << 16) / 2));
    for (int32_t alignment : {2, -1, 7})
        EXPECT_EQ(gfx.GetTextOffsetY(alignment), 0);
}

TEST(GfxWrapeRGLwin, CreateInstanceOnceForAWindow)
{
    plat::HeadlessWindow window(8, 8);
    ASSERT_TRUE(CGfxWrapeRGLwin::CreateInstance(window));
    EXPECT_NE(CurrentGfxWrap, nullptr);
    // The first instance stays current when a second creation is refused, and the last
    // DeleteInstance below runs with none left.
    EXPECT_FALSE(CGfxWrapeRGLwin::CreateInstance(window));
    CGfxWrapeRGLwin::DeleteInstance();
    EXPECT_EQ(CurrentGfxWrap, nullptr);
    CGfxWrapeRGLwin::DeleteInstance();
}

// A second thread (the start animation) presents while the interface thread refreshes: each
// keeps the draw lock around its frame, so every presented frame is one colour.
TEST(GfxWrapeRGLwin, PresentsFromASecondThreadKeepFramesWhole)
{
    plat::HeadlessWindow window(32, 16);
    CGfxWrapeRGLwin gfx(window);
    ASSERT_TRUE(gfx.Init());
    ASSERT_TRUE(gfx.CreateScreen(0, 0));
    std::atomic<bool> stop{false};
    // Torn frames are counted rather than asserted in the loop: a fatal assertion would return
    // while the thread is still joinable, and destroying it then terminates the program.
    std::atomic<int> torn{0};
    std::thread animation([&] {
        while (!stop) {
            eRGL_DrawGuard frame(eRGL_DrawLock());
            std::fill(window.Pixels(), window.Pixels() + 32 * 16, uint16_t{0x001F});
            window.Present(0, 0, 32, 16);
        }
    });
    for (int i = 0; i < 200; ++i) {
        // The guard lasts until the end of the iteration, so it also covers copying the display.
        // Released earlier, the other thread could present its own colour before the copy is
        // taken.
        eRGL_DrawGuard frame(eRGL_DrawLock());
        gfx.SetInvalidArea(0, 0, Fx(32), Fx(16));
        gfx.SetCliprect(CNavRect(0, 0, Fx(32), Fx(16)));
        gfx.SetForegroundColorRGB(255, 0, 0);
        gfx.FillRect(0, 0, Fx(32), Fx(16));
        gfx.RefreshScreen();
        gfx.ResetInvalidArea();
        const std::vector<uint16_t> shown = window.Display();
        for (uint16_t p : shown)
            if (p != shown[0])
                ++torn;
    }
    stop = true;
    // The thread uses window, so it is joined before the locals go out of scope.
    animation.join();
    EXPECT_EQ(torn, 0);
    gfx.DeInit();
}

} // namespace
