/*
 * Checks the bitmap base class through a TestBitmap: the state after construction, the clip
 * arithmetic for fills and blits, colour conversion, and the reports left by drawing calls that
 * have no implementation. The clipping tests run tables of cases through calls that rewrite their
 * arguments in place, then compare the results. The report tests share one piece of state, the
 * text returned by eRGL_LastReport, so they overwrite it with a known message before the call
 * under test.
 */
#include <gtest/gtest.h>

#include <string>

#include "extcomp/ergl/comps/ergl/code/ergl_debug.h"
#include "extcomp/ergl/comps/ergl/code/tests/ergl_test_bitmap.h"

namespace {

// The clip rectangle is inclusive and starts as the whole bitmap, so a width of 100 gives x1 = 99
// and a height of 50 gives y1 = 49.
TEST(ErglBitmap, ConstructionDefaults)
{
    TestBitmap bitmap(100, 50);
    EXPECT_EQ(bitmap.format, 0u);
    EXPECT_EQ(bitmap.GetScreen(), nullptr);
    EXPECT_EQ(bitmap.RenderStates(), nullptr);
    EXPECT_FALSE(bitmap.locked);
    EXPECT_TRUE(bitmap.externalMemory);
    EXPECT_EQ(bitmap.clip.x0, 0);
    EXPECT_EQ(bitmap.clip.y0, 0);
    EXPECT_EQ(bitmap.clip.x1, 99);
    EXPECT_EQ(bitmap.clip.y1, 49);
    EXPECT_EQ(bitmap.GetProperty(5), 0u);
}

// Right and bottom are limited to the last pixel, and left and top may not pass them. An inverted
// rectangle therefore shrinks to one pixel instead of becoming empty: left 60 with right 50 gives
// 50 to 50.
TEST(ErglBitmap, SetClipRect)
{
    struct Case {
        int32_t x0, y0, x1, y1;
        eRGL_ClipRect expected;
    } cases[] = {
        {5, 5, 1000, 1000, {5, 5, 99, 49}}, {60, 60, 50, 40, {50, 40, 50, 40}},
        {10, 10, -1, -1, {10, 10, 99, 49}}, // negative right/bottom: past the edge
        {-5, -5, 20, 20, {20, 20, 20, 20}}, // negative left/top compare as large
        {0, 0, 99, 49, {0, 0, 99, 49}},     {3, 4, 3, 4, {3, 4, 3, 4}},
    };
    for (const Case& c : cases) {
        // A new bitmap for each case keeps one case's clip from affecting the next.
        TestBitmap bitmap(100, 50);
        bitmap.SetClipRect(c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(bitmap.clip.x0, c.expected.x0) << c.x0;
        EXPECT_EQ(bitmap.clip.y0, c.expected.y0) << c.y0;
        EXPECT_EQ(bitmap.clip.x1, c.expected.x1) << c.x1;
        EXPECT_EQ(bitmap.clip.y1, c.expected.y1) << c.y1;
    }
}

// A fill keeps just its overlap with the clip: width 10 at x = -5 covers -5 to 4, so 5 pixels
// remain, starting at 0.
TEST(ErglBitmap, FillClipping)
{
    struct Case {
        int32_t w, h, x, y;
        bool left;
        int32_t ew, eh, ex, ey;
    } cases[] = {
        {10, 4, -5, 2, true, 5, 4, 0, 2},
        {10, 10, 95, 45, true, 5, 5, 95, 45},
        {200, 100, -50, -20, true, 100, 50, 0, 0},
        {10, 10, 100, 0, false, 0, 0, 0, 0},
        {10, 10, 0, 50, false, 0, 0, 0, 0},
        {5, 5, -5, 0, false, 0, 0, 0, 0}, // ends just left of the clip
        {1, 1, 99, 49, true, 1, 1, 99, 49},
        {10, 10, INT32_MAX - 5, 0, false, 0, 0, 0, 0}, // no overflow on x + width
    };
    TestBitmap bitmap(100, 50);
    for (const Case& c : cases) {
        // ClipFill changes its arguments, so it gets copies and the table row stays intact for the
        // comparison.
        int32_t w = c.w, h = c.h, x = c.x, y = c.y;
        EXPECT_EQ(bitmap.ClipFill(w, h, x, y), c.left) << c.x << "," << c.y;
        // After a rejected fill the four values are left unchecked, so callers may not rely on
        // them.
        if (c.left) {
            EXPECT_EQ(w, c.ew);
            EXPECT_EQ(h, c.eh);
            EXPECT_EQ(x, c.ex);
            EXPECT_EQ(y, c.ey);
        }
    }
}

// A blit is cut to the source as well as to the clip, and both positions move together. At
// destination x = -5 the width drops from 20 to 15 and source x becomes 5, so the remaining pixels
// still land where they would have. A true result can come with width 0, which code after the clip
// has to accept.
TEST(ErglBitmap, BlitClipping)
{
    struct Case {
        int32_t w, h, sx, sy, dx, dy;
        bool left;
        int32_t ew, eh, esx, esy, edx, edy;
    } cases[] = {
        {20, 10, 0, 0, 5, 5, true, 20, 10, 0, 0, 5, 5},
        {20, 10, 40, 0, 0, 0, false, 0, 0, 40, 0, 0, 0},   // source x = source width
        {20, 10, 35, 25, 0, 0, true, 5, 5, 35, 25, 0, 0},  // cut to the source
        {20, 10, 0, 0, -5, -3, true, 15, 7, 5, 3, 0, 0},   // moved into the clip
        {20, 10, 0, 0, 90, 45, true, 10, 5, 0, 0, 90, 45}, // cut at the right and bottom
        {20, 10, 0, 0, 100, 0, true, 0, 10, 0, 0, 100, 0}, // touching the outer edge survives empty
        {20, 10, 0, 0, 101, 0, false, 0, 0, 0, 0, 101, 0},
        {20, 10, 0, 0, -20, 0, true, 0, 10, 20, 0, 0, 0}, // touching the left edge from outside
        {20, 10, 0, 0, -21, 0, false, 0, 0, 0, 0, -21, 0},
    };
    TestBitmap destination(100, 50);
    TestBitmap source(40, 30);
    for (const Case& c : cases) {
        int32_t w = c.w, h = c.h, sx = c.sx, sy = c.sy, dx = c.dx, dy = c.dy;
        EXPECT_EQ(destination.ClipBlit(source, w, h, sx, sy, dx, dy), c.left) << c.dx << "," << c.sx;
        // Unlike in the fill test, the size is compared for rejected blits too: both width and
        // height must come back as 0.
        EXPECT_EQ(w, c.ew) << c.dx << "," << c.sx;
        EXPECT_EQ(h, c.eh) << c.dx << "," << c.sx;
        if (c.left) {
            EXPECT_EQ(sx, c.esx);
            EXPECT_EQ(sy, c.esy);
            EXPECT_EQ(dx, c.edx);
            EXPECT_EQ(dy, c.edy);
        }
    }
}

// Bits 24-31 of the input are ignored, and the three channels go through the virtual MakeColor, so
// a derived format needs to override just that.
TEST(ErglBitmap, ColourFromRgbUsesMakeColor)
{
    TestBitmap bitmap(4, 4);
    EXPECT_EQ(bitmap.ColorFromRGB(0x123456), bitmap.MakeColor(0x12, 0x34, 0x56));
    EXPECT_EQ(bitmap.ColorFromRGB(0xFF123456), bitmap.MakeColor(0x12, 0x34, 0x56));
    struct Base : TestBitmap {
        using TestBitmap::TestBitmap;
        // The qualified call runs the base class version, which yields 0 even for white.
        uint32_t MakeColor(uint32_t r, uint32_t g, uint32_t b) override { return eRGL_Bitmap::MakeColor(r, g, b); }
    } base(4, 4);
    EXPECT_EQ(base.ColorFromRGB(0xFFFFFF), 0u);
}

TEST(ErglBitmap, UnimplementedOperationsReportAndDrawNothing)
{
    TestBitmap bitmap(10, 10);
    TestBitmap other(10, 10);
    struct Case {
        // Lambdas without captures convert to this plain function pointer, so calls with different
        // argument lists fit in one table.
        void (*call)(TestBitmap&, TestBitmap&);
        const char* expected;
    } cases[] = {
        {[](TestBitmap& b, TestBitmap& s) { b.Blit(&s, 1, 1, 0, 0, 0, 0, 0, 255); },
         "ergl_bitmap(263)  Blit not implemented"},
        {[](TestBitmap& b, TestBitmap& s) { b.BlitAlpha(&s, &s, 1, 1, 0, 0, 0, 0, 0, 255); },
         "ergl_bitmap(279)  BlitAlpha not implemented"},
        {[](TestBitmap& b, TestBitmap& s) { b.BlitColor(&s, 1, 1, 0, 0, 0, 0, 1, 0, 255); },
         "ergl_bitmap(295)  BlitColor not implemented"},
        {[](TestBitmap& b, TestBitmap& s) { b.Stretchblit(&s, 1, 1, 0, 0, 2, 2, 0, 0, 0, 255); },
         "ergl_bitmap(316)  Stretchblit not implemented"},
        {[](TestBitmap& b, TestBitmap& s) { b.StretchblitAlpha(&s, &s, 1, 1, 0, 0, 2, 2, 0, 0, 0, 255); },
         "ergl_bitmap(339)  StretchblitAlpha not implemented"},
        {[](TestBitmap& b, TestBitmap& s) { b.StretchblitColor(&s, 1, 1, 0, 0, 2, 2, 0, 0, 1, 0, 255); },
         "ergl_bitmap(360)  StretchblitColor not implemented"},
        {[](TestBitmap& b, TestBitmap& s) { b.Rotblit(&s, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 255); },
         "ergl_bitmap(386)  Rotblit not implemented"},
        {[](TestBitmap& b, TestBitmap& s) { b.RotblitAlpha(&s, &s, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 255); },
         "ergl_bitmap(412)  RotblitAlpha not implemented"},
        {[](TestBitmap& b, TestBitmap& s) { b.RotblitColor(&s, 1, 1, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 255); },
         "ergl_bitmap(437)  RotblitColor not implemented"},
        {[](TestBitmap& b, TestBitmap&) { b.DrawDot(0, 0, 65536, 1, 0); }, "ergl_bitmap(1521) DrawDot not implemented"},
    };
    for (const Case& c : cases) {
        // Replaces the previous report, so a call that reports nothing cannot pass on an old text.
        eRGL_DebugPrint("before");
        c.call(bitmap, other);
        EXPECT_STREQ(eRGL_LastReport(), c.expected);
    }
    // Checked once after the loop: none of the calls may have left an entry in the bitmap's
    // record.
    EXPECT_TRUE(bitmap.calls.empty());
}

TEST(ErglBitmap, LockCheckAndRelease)
{
    // Allocated with new because Release deletes the object; the pointer is invalid after that
    // call.
    auto* bitmap = new TestBitmap(8, 8);
    eRGL_DebugPrint("before");
    bitmap->CheckLocked();
    EXPECT_STREQ(eRGL_LastReport(), "ergl_bitmap(67) Assert: bitmap not locked");
    bitmap->Lock();
    eRGL_DebugPrint("before");
    bitmap->CheckLocked();
    // The marker text is still the last report, which shows that CheckLocked stays silent on a
    // locked bitmap.
    EXPECT_STREQ(eRGL_LastReport(), "DP: before");
    bitmap->Unlock(0, 0, 8, 8);
    EXPECT_FALSE(bitmap->locked);
    bitmap->Release(); // deletes: a leak would fail the sanitizer run
}

} // namespace
