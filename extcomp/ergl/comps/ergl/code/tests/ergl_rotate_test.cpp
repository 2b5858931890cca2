// Rotation blits: the edge set-up, the copy at angle 0, quarter turns, pivot, zoom, clipping,
// filtering, the members and their checks.
#include <gtest/gtest.h>

#include <string>

#include "extcomp/ergl/comps/ergl/code/ergl_blend.h"
#include "extcomp/ergl/comps/ergl/code/ergl_rotate.h"
#include "extcomp/ergl/comps/ergl/code/ergl_stretch.h"
#include "extcomp/ergl/comps/ergl/code/tests/ergl_pixel_fixture.h"
#include "extcomp/ergl/comps/ergl/code/tests/ergl_test_bitmap.h"

namespace {

// Small bitmaps are filled with known pixel values, rotated onto a background-coloured target and
// read back pixel by pixel. Two tests call RotateSetup directly to check the edges it computes and
// the input it refuses; the others go through Rotblit, RotblitAlpha and RotblitColor. Source
// rectangles are in whole pixels, while target positions, zoom factors and pivots are 16.16 fixed
// point, so 0x10000 stands for one. Since unpainted pixels are recognised by the background value,
// a source must not contain that value.
constexpr int32_t kOne = 0x10000;
constexpr int32_t kQuarterTurn = 102870; // a quarter of the sine table's cycle
// Numbered would produce this value only at column 51 of row 18, far outside the small sources
// used here.
constexpr uint16_t kBackground = 0x1234;

class ErglRotate : public ErglPixels {
protected:
    // An RGB565 source whose pixel (i, j) is 0x0100 * j + i + 1.
    eRGL_Bitmap* Numbered(uint32_t w, uint32_t h)
    {
        // Each pixel names its own position: pixel (2, 1) holds 0x103. Values stay distinct up to
        // a width of 256; beyond that, column 256 of row 0 would equal column 0 of row 1.
        eRGL_Bitmap* source = Make(eRGL_FORMAT_RGB565_DEVICE, w, h);
        for (uint32_t j = 0; j < h; ++j)
            for (uint32_t i = 0; i < w; ++i)
                At<uint16_t>(source, i, j) = static_cast<uint16_t>(0x100 * j + i + 1);
        return source;
    }

    eRGL_Bitmap* Target(uint32_t w = 16, uint32_t h = 16)
    {
        eRGL_Bitmap* target = Make(eRGL_FORMAT_RGB565_DEVICE, w, h);
        Fill<uint16_t>(target, kBackground);
        return target;
    }

    // Fixes the overall alpha at 255, and the defaults give an unturned, unscaled blit whose pivot
    // is the top left corner. A test therefore spells out only the arguments it is about.
    static void Copy(eRGL_Bitmap* target, eRGL_Bitmap* source, int32_t w, int32_t h, int32_t sx, int32_t sy, int32_t x,
                     int32_t y, int32_t angle = 0, uint32_t flags = 0, int32_t zoomX = kOne, int32_t zoomY = kOne,
                     int32_t pivotX = 0, int32_t pivotY = 0)
    {
        target->Rotblit(source, w, h, sx, sy, x, y, angle, flags, zoomX, zoomY, pivotX, pivotY, 255);
    }

    // Counts pixels that differ from the background. Paired with a few exact pixel checks, the
    // total shows that nothing was drawn elsewhere.
    static int Painted(eRGL_Bitmap* target)
    {
        int n = 0;
        for (uint32_t y = 0; y < target->height; ++y)
            for (uint32_t x = 0; x < target->width; ++x)
                n += At<uint16_t>(target, x, y) != kBackground ? 1 : 0;
        return n;
    }
};

TEST_F(ErglRotate, SetupAtAngleZeroKeepsTheSideEdges)
{
    eRGL_Bitmap* target = Target();
    eRGL_RotateScan scan{};
    // The 4 x 3 rectangle starts at source (1, 2) and lands at target (5, 6), so its edges lie at
    // x = 5 and 9 and at y = 6 and 9.
    ASSERT_TRUE(RotateSetup(*target, 4, 3, 1, 2, 5 * kOne, 6 * kOne, 0, 0, kOne, kOne, 0, 0, scan));
    // TL-TR and BL-BR have no height: the left chain keeps TL-BL, the right chain TR-BR.
    ASSERT_EQ(scan.leftCount, 1u);
    ASSERT_EQ(scan.rightCount, 1u);
    EXPECT_EQ(scan.left[0].firstRow, 6);
    EXPECT_EQ(scan.left[0].x, 5 * kOne);
    EXPECT_EQ(scan.left[0].u, 1 * kOne);
    // 2 * 65536 + 65535 still truncates to source row 2, so target row 6 reads row 2 and, with dv
    // of one, row 7 reads row 3.
    EXPECT_EQ(scan.left[0].v, 2 * kOne + 65535); // evaluated at the bottom of the first row
    EXPECT_EQ(scan.left[0].dv, kOne);
    EXPECT_EQ(scan.right[0].x, 9 * kOne);
    EXPECT_EQ(scan.bottomRow, 9); // the bottom corner's row is not drawn
    // With no turn and no zoom, one pixel to the right advances one source column and stays in the
    // same source row.
    EXPECT_EQ(scan.dudx, kOne);
    EXPECT_EQ(scan.dvdx, 0);
}

TEST_F(ErglRotate, SetupRefusals)
{
    eRGL_Bitmap* target = Target();
    struct Case {
        int32_t w, h, y, zoomX, zoomY;
        uint32_t flags;
    } cases[] = {
        {4, 4, 0, 655, kOne, 0}, // zoom 0.01
        {4, 4, 0, kOne, 600, 0},
        {0, 4, 0, kOne, kOne, eRGL_BLIT_BILINEAR}, // empty source: no division by its width
        {4, 0, 0, kOne, kOne, eRGL_BLIT_BILINEAR},
        {-3, 4, 0, kOne, kOne, 0},
        {4, 4, -10 * kOne, kOne, kOne, 0},    // wholly above the clip
        {40000, 4, 0, 0x10000 * 60, kOne, 0}, // zoomed width beyond 32 bits
    };
    for (const Case& c : cases) {
        eRGL_RotateScan scan{};
        // Only the return value is checked, so nothing is promised here about the contents of scan
        // after a refusal.
        EXPECT_FALSE(RotateSetup(*target, c.w, c.h, 0, 0, 0, c.y, 0, c.flags, c.zoomX, c.zoomY, 0, 0, scan))
            << c.w << "x" << c.h << " zoom " << c.zoomX << "," << c.zoomY;
    }
}

TEST_F(ErglRotate, AngleZeroCopiesPixelForPixel)
{
    eRGL_Bitmap* source = Numbered(6, 5);
    eRGL_Bitmap* target = Target();
    Copy(target, source, 4, 3, 1, 2, 5 * kOne, 6 * kOne);
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 16; ++x) {
            // Target (5, 6) must show source (1, 2), which is 0x202, and target (8, 8) source (4,
            // 4), which is 0x405. Looping over the whole target also catches writes outside the
            // rectangle.
            const bool in = x >= 5 && x < 9 && y >= 6 && y < 9;
            const uint16_t expected = in ? At<uint16_t>(source, x - 5 + 1, y - 6 + 2) : kBackground;
            ASSERT_EQ(At<uint16_t>(target, x, y), expected) << x << "," << y;
        }
}

TEST_F(ErglRotate, FractionalXRepeatsTheFirstColumn)
{
    eRGL_Bitmap* source = Numbered(4, 1);
    eRGL_Bitmap* target = Target();
    // The left edge is at 3.25. Pixel 4 lies 0.75 into the source and truncates to column 0, pixel
    // 5 lies at 1.75 and gives column 1. The last source column is never reached.
    Copy(target, source, 4, 1, 0, 0, 3 * kOne + 0x4000, 2 * kOne);
    // The right edge at 7.25 ends the row before pixel 7.
    const uint16_t row[] = {1, 1, 2, 3, kBackground};
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(At<uint16_t>(target, 3 + i, 2), row[i]) << i;
}

TEST_F(ErglRotate, PivotAtTheCentre)
{
    eRGL_Bitmap* source = Numbered(4, 4);
    eRGL_Bitmap* target = Target();
    // The pivot is a fraction of the rectangle, not a pixel count: half of 4 is 2, so the blit
    // starts at 10 - 2 = 8 and ends with pixel 11.
    Copy(target, source, 4, 4, 0, 0, 10 * kOne, 10 * kOne, 0, 0, kOne, kOne, kOne / 2, kOne / 2);
    EXPECT_EQ(At<uint16_t>(target, 8, 8), At<uint16_t>(source, 0, 0));
    EXPECT_EQ(At<uint16_t>(target, 11, 11), At<uint16_t>(source, 3, 3));
    EXPECT_EQ(Painted(target), 16);
}

TEST_F(ErglRotate, QuarterTurnIsClockwise)
{
    eRGL_Bitmap* source = Numbered(3, 2);
    eRGL_Bitmap* target = Target();
    // The source's top left corner stays at (10, 4) and the rectangle extends left and down from
    // it, covering columns 8 to 9 and rows 4 to 6. Source pixel (2, 1) lands at (8, 6).
    Copy(target, source, 3, 2, 0, 0, 10 * kOne, 4 * kOne, kQuarterTurn);
    // The source's top row becomes the right-hand column.
    for (uint32_t j = 0; j < 2; ++j)
        for (uint32_t i = 0; i < 3; ++i)
            EXPECT_EQ(At<uint16_t>(target, 9 - j, 4 + i), At<uint16_t>(source, i, j)) << i << "," << j;
    EXPECT_EQ(Painted(target), 6);
}

TEST_F(ErglRotate, ZoomAndNarrowRows)
{
    eRGL_Bitmap* source = Numbered(2, 2);
    eRGL_Bitmap* target = Target();
    Copy(target, source, 2, 2, 0, 0, 2 * kOne, 2 * kOne, 0, 0, 3 * kOne, 2 * kOne);
    EXPECT_EQ(Painted(target), 24); // 6 x 4
    // (4 - 2) / 3 and (3 - 2) / 2 both truncate to 0, so this is still the first source pixel. For
    // (6, 5) both divisions give 1.
    EXPECT_EQ(At<uint16_t>(target, 4, 3), 1);
    EXPECT_EQ(At<uint16_t>(target, 6, 5), 0x102);

    // Half a pixel wide: left and right edge in the same pixel still give it.
    eRGL_Bitmap* narrow = Target();
    // The edges fall at 5.25 and 5.75.
    Copy(narrow, source, 1, 2, 0, 0, 5 * kOne + 0x4000, 0, 0, 0, kOne / 2);
    EXPECT_EQ(At<uint16_t>(narrow, 5, 0), 1);
    EXPECT_EQ(At<uint16_t>(narrow, 5, 1), 0x101);
    EXPECT_EQ(Painted(narrow), 2);

    eRGL_Bitmap* tiny = Target();
    // This is the zoom that SetupRefusals expects RotateSetup to reject; through the member it
    // must end as a blit that paints nothing.
    Copy(tiny, source, 2, 2, 0, 0, 0, 0, 0, 0, 655, kOne);
    EXPECT_EQ(Painted(tiny), 0);
}

TEST_F(ErglRotate, ClipWindowCutsRowsAndColumns)
{
    eRGL_Bitmap* source = Numbered(8, 8);
    eRGL_Bitmap* target = Target();
    // Both corners are inclusive, leaving a window of 4 x 3 pixels. Clipping must not shift the
    // sampling: target (6, 5) still shows source (2, 2), as it would without a window.
    target->SetClipRect(6, 5, 9, 7);
    Copy(target, source, 8, 8, 0, 0, 4 * kOne, 3 * kOne);
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 16; ++x) {
            const bool in = x >= 6 && x <= 9 && y >= 5 && y <= 7;
            const uint16_t expected = in ? At<uint16_t>(source, x - 4, y - 3) : kBackground;
            ASSERT_EQ(At<uint16_t>(target, x, y), expected) << x << "," << y;
        }
}

TEST_F(ErglRotate, TurnedAndFilteredStayInsideBitmaps)
{
    // A uniform source gives uniform pixels at any angle, zoom and filter: no sample from outside
    // the rectangle (the neighbours hold another value) and no write outside the clip.
    eRGL_Bitmap* source = Make(eRGL_FORMAT_RGB565_DEVICE, 8, 8);
    Fill<uint16_t>(source, 0xFFFF);
    for (uint32_t j = 2; j < 6; ++j)
        for (uint32_t i = 2; i < 6; ++i)
            At<uint16_t>(source, i, j) = 0x07E0;
    // A full cycle is 4 * 102870 = 411480, so these angles cover all four quadrants, with the
    // exact quarter turns among them.
    const int32_t angles[] = {0, 20000, kQuarterTurn, 150000, 2 * kQuarterTurn, 260000, 3 * kQuarterTurn, 400000};
    for (uint32_t flags : {0u, eRGL_BLIT_BILINEAR}) {
        for (int32_t angle : angles) {
            eRGL_Bitmap* target = Target(24, 24);
            target->SetClipRect(1, 1, 20, 20);
            // The fractional position, uneven zoom and off-centre pivot keep the edges off pixel
            // boundaries, where a rounding slip would pull in a white neighbour.
            target->Rotblit(source, 4, 4, 2, 2, 12 * kOne + 0x3000, 11 * kOne + 0x9000, angle, flags, 3 * kOne + 77,
                            2 * kOne + 5, kOne / 2, kOne / 3, 255);
            int painted = 0;
            for (uint32_t y = 0; y < 24; ++y)
                for (uint32_t x = 0; x < 24; ++x) {
                    const uint16_t p = At<uint16_t>(target, x, y);
                    if (p == kBackground)
                        continue;
                    ++painted;
                    ASSERT_EQ(p, 0x07E0) << "angle " << angle << " flags " << flags << " at " << x << "," << y;
                    ASSERT_TRUE(x >= 1 && x <= 20 && y >= 1 && y <= 20);
                }
            // Background pixels are skipped above, so a blit that drew nothing would pass without
            // this count. The enlarged rectangle covers roughly 12 x 8 = 96 pixels before
            // clipping.
            EXPECT_GT(painted, 40) << angle;
        }
    }
}

TEST_F(ErglRotate, FilteredRampIsMonotonic)
{
    eRGL_Bitmap* source = Make(eRGL_FORMAT_A8, 2, 1);
    At<uint8_t>(source, 0, 0) = 0;
    At<uint8_t>(source, 1, 0) = 200;
    eRGL_Bitmap* target = Make(eRGL_FORMAT_RGB32, 16, 2);
    // Red is not a grey, so a pixel the blit misses fails the grey check below instead of passing
    // as zero.
    Fill<uint32_t>(target, 0xFF0000);
    target->Rotblit(source, 2, 1, 0, 0, 0, 0, 0, eRGL_BLIT_BILINEAR, 8 * kOne, kOne, 0, 0, 255);
    uint32_t previous = 0;
    for (uint32_t x = 0; x < 16; ++x) {
        const uint32_t p = At<uint32_t>(target, x, 0);
        ASSERT_EQ(p, (p & 0xFF) * 0x010101) << x; // grey of the A8 sample
        EXPECT_GE(p & 0xFF, previous) << x;
        previous = p & 0xFF;
    }
    EXPECT_EQ(At<uint32_t>(target, 0, 0), 0u);
    // The end of the ramp is only bounded, not pinned to the source's 200.
    EXPECT_GT(previous, 150u);
}

TEST_F(ErglRotate, SourceRectangleOutsideTheSourceDrawsNothing)
{
    eRGL_Bitmap* source = Numbered(4, 4);
    eRGL_Bitmap* mask = Make(eRGL_FORMAT_A8, 2, 2);
    eRGL_Bitmap* target = Target();
    Copy(target, source, 4, 4, 1, 0, 0, 0); // one column beyond the right edge
    Copy(target, source, 4, 4, 0, -1, 0, 0);
    Copy(target, source, 0, 4, 0, 0, 0, 0, 0, eRGL_BLIT_BILINEAR);                     // empty: no division by zero
    target->RotblitAlpha(source, mask, 3, 3, 0, 0, 0, 0, 0, 0, kOne, kOne, 0, 0, 255); // mask too small
    target->RotblitColor(mask, 3, 3, 0, 0, 0, 0, 0xFFFF, 0, 0, kOne, kOne, 0, 0, 255);
    // The target is never refilled between the five calls, so one count covers them all.
    EXPECT_EQ(Painted(target), 0);
}

TEST_F(ErglRotate, MembersConvertAndBlend)
{
    eRGL_Bitmap* grey = Make(eRGL_FORMAT_A8, 2, 1);
    At<uint8_t>(grey, 0, 0) = 0x80;
    At<uint8_t>(grey, 1, 0) = 0xFF;
    eRGL_Bitmap* rgb = Make(eRGL_FORMAT_RGB32, 2, 1);
    At<uint32_t>(rgb, 0, 0) = 0xAA123456;
    At<uint32_t>(rgb, 1, 0) = 0x00FFFFFF;

    eRGL_Bitmap* t32 = Make(eRGL_FORMAT_RGB32, 4, 1);
    Fill<uint32_t>(t32, 0);
    t32->Rotblit(rgb, 2, 1, 0, 0, 0, 0, 0, 0, kOne, kOne, 0, 0, 255);
    EXPECT_EQ(At<uint32_t>(t32, 0, 0), 0xAA123456u); // a plain store keeps bits 24-31
    t32->Rotblit(grey, 2, 1, 0, 0, 2 * kOne, 0, 0, 0, kOne, kOne, 0, 0, 255);
    EXPECT_EQ(At<uint32_t>(t32, 2, 0), 0x808080u);
    // Alpha 128 blends the pixel with its own colour; the expected value comes from BlendPixel
    // itself, so the test holds the blit to that function's rounding.
    t32->Rotblit(rgb, 1, 1, 0, 0, 0, 0, 0, 0, kOne, kOne, 0, 0, 128);
    EXPECT_EQ(At<uint32_t>(t32, 0, 0), eRGL_RGB32::BlendPixel(0xAA123456, 0xAA123456, 128));

    eRGL_Bitmap* t565 = Target(4, 1);
    t565->Rotblit(rgb, 2, 1, 0, 0, 0, 0, 0, 0, kOne, kOne, 0, 0, 255);
    EXPECT_EQ(At<uint16_t>(t565, 0, 0), eRGL_RGB565::FromRGB32(0x123456));
    EXPECT_EQ(At<uint16_t>(t565, 1, 0), 0xFFFF);

    // Alpha: the alpha sample combined with the overall alpha; colour: through the mask.
    Fill<uint16_t>(t565, 0);
    t565->RotblitAlpha(rgb, grey, 2, 1, 0, 0, 0, 0, 0, 0, kOne, kOne, 0, 0, 255);
    // An overall alpha of 255 must leave the sample at 0x80; scaling it by 255 / 256 would give
    // 0x7F.
    EXPECT_EQ(At<uint16_t>(t565, 0, 0), eRGL_RGB565::BlendPixel(0, eRGL_RGB565::FromRGB32(0x123456), 0x80));
    EXPECT_EQ(At<uint16_t>(t565, 1, 0), 0xFFFF);
    Fill<uint16_t>(t565, 0);
    // Only the low 16 bits of the colour count for this target. The overall alpha halves the mask
    // samples: 0x80 becomes 64 and 0xFF becomes 127.
    t565->RotblitColor(grey, 2, 1, 0, 0, 0, 0, 0xABCDF800, 0, 0, kOne, kOne, 0, 0, 128);
    EXPECT_EQ(At<uint16_t>(t565, 0, 0), eRGL_RGB565::BlendPixel(0, 0xF800, (0x80 * 128) >> 8));
    EXPECT_EQ(At<uint16_t>(t565, 1, 0), eRGL_RGB565::BlendPixel(0, 0xF800, (0xFF * 128) >> 8));
}

TEST_F(ErglRotate, Checks)
{
    eRGL_Bitmap* source565 = Numbered(2, 2);
    eRGL_Bitmap* t32 = Make(eRGL_FORMAT_RGB32, 4, 4);
    // A marker value, to show that the refused blit leaves the target as it was.
    Fill<uint32_t>(t32, 7);
    t32->Rotblit(source565, 2, 2, 0, 0, 0, 0, 0, 0, kOne, kOne, 0, 0, 255);
    EXPECT_EQ(LastReport(), "ergl_bitmaprgb32(262) Assert: blit not supported");
    EXPECT_EQ(At<uint32_t>(t32, 0, 0), 7u);

    TestBitmap other(2, 2);
    eRGL_Bitmap* t565 = Target(4, 4);
    t565->Rotblit(&other, 2, 2, 0, 0, 0, 0, 0, 0, kOne, kOne, 0, 0, 255);
    EXPECT_EQ(LastReport(), "ergl_pocket_bitmap565(311) Assert: stretchblit not supported");

    // The source rectangle is valid here; the report concerns the format, since the colour variant
    // reads its source as an A8 mask.
    t565->RotblitColor(source565, 2, 2, 0, 0, 0, 0, 0, 0, 0, kOne, kOne, 0, 0, 255);
    EXPECT_EQ(LastReport(), "ergl_pocket_bitmap565(347) Assert: alpha bitmap is not the right type");

    t565->Unlock(0, 0, 0, 0);
    ForgetReports();
    t565->Rotblit(source565, 2, 2, 0, 0, 0, 0, 0, 0, kOne, kOne, 0, 0, 255);
    EXPECT_EQ(LastReport(), "ergl_pocket_bitmap565(302) Assert: bitmap not locked");
    t565->Lock();
}

} // namespace
