#include <gtest/gtest.h>

#include "extcomp/ergl/comps/ergl/code/ergl_stretch.h"
#include "extcomp/ergl/comps/ergl/code/tests/ergl_pixel_fixture.h"

namespace {

using ErglStretch = ErglPixels;

TEST_F(ErglStretch, SetupStepsAndStart)
{
    eRGL_Bitmap* source = Make(eRGL_FORMAT_RGB32, 8, 8);
    eRGL_Bitmap* target = Make(eRGL_FORMAT_RGB32, 16, 16);
    struct Case {
        int32_t sw, dw, dx;
        uint32_t flags;
        int32_t startX, stepX, x, columns;
    } cases[] = {
        {2, 4, 0, 0, 0, 0x8000, 0, 4},
        {3, 7, 0, 0, 6, 28086, 0, 7},                   // the remainder comes first
        {2, 4, 0, eRGL_BLIT_BILINEAR, 0, 0x5554, 0, 4}, // one unit short of the spacing
        {4, 2, 0, eRGL_BLIT_BILINEAR, 0x8000, 0x20000, 0, 2},
        {8, 1, 0, eRGL_BLIT_BILINEAR, 0, 0, 0, 1},
        {1, 4, 0, eRGL_BLIT_BILINEAR, 0, 0, 0, 4}, // a one-pixel source is repeated
        {2, 4, -2, 0, 0x10000, 0x8000, 0, 2},      // left half clipped away
        {2, 4, 14, 0, 0, 0x8000, 14, 2},           // right half clipped away
        {2, 4, 0, eRGL_DRAW_NOCLIP, 0, 0x8000, 0, 4},
    };
    for (const Case& c : cases) {
        eRGL_StretchSpan span{};
        ASSERT_TRUE(StretchSetup(*source, nullptr, *target, c.sw, 1, 0, 0, c.dw, 1, c.dx, 0, c.flags, span))
            << c.sw << "->" << c.dw;
        EXPECT_EQ(span.startX, c.startX) << c.sw << "->" << c.dw;
        EXPECT_EQ(span.stepX, c.stepX) << c.sw << "->" << c.dw;
        EXPECT_EQ(span.x, c.x);
        EXPECT_EQ(span.columns, c.columns);
        EXPECT_EQ(span.rows, 1);
    }
}

TEST_F(ErglStretch, SetupRejects)
{
    eRGL_Bitmap* source = Make(eRGL_FORMAT_RGB32, 8, 8);
    eRGL_Bitmap* target = Make(eRGL_FORMAT_RGB32, 16, 16);
    eRGL_Bitmap* mask = Make(eRGL_FORMAT_A8, 4, 4);
    struct Case {
        int32_t sw, sh, sx, sy, dw, dh, dx, dy;
        uint32_t flags;
        bool withMask;
    } cases[] = {
        {2, 2, 7, 0, 4, 4, 0, 0, 0, false}, // one pixel beyond the source
        {2, 2, -1, 0, 4, 4, 0, 0, 0, false},
        {2, 2, 0, 0, 0, 4, 0, 0, 0, false}, // destination width 0: no division by zero
        {2, 2, 0, 0, 4, 0, 0, 0, eRGL_BLIT_BILINEAR, false},
        {2, 2, 0, 0, -4, 4, 0, 0, 0, false},
        {0, 2, 0, 0, 4, 4, 0, 0, eRGL_BLIT_BILINEAR, false}, // source width 0
        {2, 0, 0, 0, 4, 4, 0, 0, 0, false},
        {2, 2, 0, 0, 4, 4, 16, 0, 0, false},    // right of the clip
        {2, 2, 0, 0, 4, 4, -4, 0, 0, false},    // left of the clip
        {6, 2, 0, 0, 4, 4, 0, 0, 0, true},      // mask narrower than the source rectangle
        {2, 2, 0, 0, 40000, 4, 0, 0, 0, false}, // beyond the 16.16 range
        {2, 2, 0, 0, 4, 4, -40000, 0, 0, false},
    };
    for (const Case& c : cases) {
        eRGL_StretchSpan span{};
        EXPECT_FALSE(StretchSetup(*source, c.withMask ? mask : nullptr, *target, c.sw, c.sh, c.sx, c.sy, c.dw, c.dh,
                                  c.dx, c.dy, c.flags, span))
            << c.sw << " " << c.sx << " " << c.dw << " " << c.dx;
    }
}

TEST_F(ErglStretch, NearestSamples)
{
    eRGL_Bitmap* source = Make(eRGL_FORMAT_RGB32, 3, 2);
    for (uint32_t i = 0; i < 6; ++i)
        At<uint32_t>(source, i % 3, i / 3) = 0xAA000001 + i; // bits 24-31 survive a plain store
    eRGL_Bitmap* target = Make(eRGL_FORMAT_RGB32, 7, 4);
    target->Stretchblit(source, 3, 1, 0, 0, 7, 1, 0, 0, 0, 255);
    const uint32_t row[7] = {1, 1, 1, 2, 2, 3, 3};
    for (uint32_t x = 0; x < 7; ++x)
        EXPECT_EQ(At<uint32_t>(target, x, 0), 0xAA000000 + row[x]) << x;

    // 2 x 2 to 4 x 4: every source pixel fills a 2 x 2 block.
    target->Stretchblit(source, 2, 2, 0, 0, 4, 4, 0, 0, 0, 255);
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x)
            EXPECT_EQ(At<uint32_t>(target, x, y), At<uint32_t>(source, x / 2, y / 2));

    // The clip holds with or without eRGL_DRAW_NOCLIP; the visible part starts at the source
    // position of the first visible column.
    for (uint32_t flags : {0u, eRGL_DRAW_NOCLIP}) {
        Fill<uint32_t>(target, 0);
        target->SetClipRect(2, 0, 6, 3);
        target->Stretchblit(source, 2, 1, 0, 1, 4, 1, 0, 0, flags, 255);
        EXPECT_EQ(At<uint32_t>(target, 1, 0), 0u);
        EXPECT_EQ(At<uint32_t>(target, 2, 0), At<uint32_t>(source, 1, 1));
        EXPECT_EQ(At<uint32_t>(target, 3, 0), At<uint32_t>(source, 1, 1));
    }
}

TEST_F(ErglStretch, FilteredSamples)
{
    eRGL_Bitmap* source = Make(eRGL_FORMAT_RGB32, 2, 1);
    At<uint32_t>(source, 0, 0) = 0xFF000000;
    At<uint32_t>(source, 1, 0) = 0xFFFFFFFF;
    eRGL_Bitmap* target = Make(eRGL_FORMAT_RGB32, 4, 1);
    target->Stretchblit(source, 2, 1, 0, 0, 4, 1, 0, 0, eRGL_BLIT_BILINEAR, 255);
    const uint32_t expected[4] = {0x000000, 0x535353, 0xA9A9A9, 0xFDFDFD};
    for (uint32_t x = 0; x < 4; ++x)
        EXPECT_EQ(At<uint32_t>(target, x, 0), expected[x]) << x;

    // A one-pixel source enlarged with the filter keeps its colour; the last column's
    // neighbour is never read beyond the bitmap.
    eRGL_Bitmap* dot = Make(eRGL_FORMAT_RGB565_DEVICE, 1, 1);
    At<uint16_t>(dot, 0, 0) = 0xF81F;
    eRGL_Bitmap* target565 = Make(eRGL_FORMAT_RGB565_DEVICE, 5, 5);
    target565->Stretchblit(dot, 1, 1, 0, 0, 5, 5, 0, 0, eRGL_BLIT_BILINEAR, 255);
    for (uint32_t i = 0; i < 25; ++i)
        EXPECT_EQ(At<uint16_t>(target565, i % 5, i / 5), 0xF81F);
}

TEST_F(ErglStretch, AlphaColourAndA8Variants)
{
    eRGL_Bitmap* source = Make(eRGL_FORMAT_RGB565_DEVICE, 2, 2);
    eRGL_Bitmap* mask = Make(eRGL_FORMAT_A8, 2, 2);
    eRGL_Bitmap* target = Make(eRGL_FORMAT_RGB565_DEVICE, 4, 4);
    Fill<uint16_t>(source, 0xFFFF);
    Fill<uint8_t>(mask, 128);
    Fill<uint16_t>(target, 0);
    target->StretchblitAlpha(source, mask, 2, 2, 0, 0, 4, 4, 0, 0, 0, 255);
    EXPECT_EQ(At<uint16_t>(target, 3, 3), 0x7BEF);
    Fill<uint16_t>(target, 0);
    target->StretchblitColor(mask, 2, 2, 0, 0, 4, 4, 0, 0, 0xFFFF, 0, 255);
    EXPECT_EQ(At<uint16_t>(target, 0, 3), 0x7BEF);

    // A8 destination: RGB32 sources give (R + 2G + B) / 4 when stretched, blue when blitted.
    eRGL_Bitmap* rgb = Make(eRGL_FORMAT_RGB32, 2, 2);
    Fill<uint32_t>(rgb, 0x102030);
    eRGL_Bitmap* alpha = Make(eRGL_FORMAT_A8, 4, 4);
    alpha->Stretchblit(rgb, 2, 2, 0, 0, 4, 4, 0, 0, 0, 255);
    EXPECT_EQ(At<uint8_t>(alpha, 3, 3), 32);
    alpha->Blit(rgb, 2, 2, 0, 0, 0, 0, eRGL_DRAW_NOCLIP, 255);
    EXPECT_EQ(At<uint8_t>(alpha, 1, 1), 0x30);
    EXPECT_EQ(At<uint8_t>(alpha, 2, 2), 32);
    alpha->Stretchblit(mask, 2, 2, 0, 0, 4, 4, 0, 0, eRGL_BLIT_BILINEAR, 128);
    EXPECT_EQ(At<uint8_t>(alpha, 3, 3), 32 + ((128 - 32) * 128 >> 8));

    ForgetReports();
    alpha->Stretchblit(source, 2, 2, 0, 0, 4, 4, 0, 0, 0, 255);
    EXPECT_EQ(LastReport(), "ergl_bitmapa8(175) Assert: blit not supported");
    rgb->format = eRGL_FORMAT_RGB565; // the generic 16-bit code: no bitmap reads it
    target->Stretchblit(rgb, 2, 2, 0, 0, 4, 4, 0, 0, 0, 255);
    EXPECT_EQ(LastReport(), "ergl_pocket_bitmap565(220) Assert: stretchblit not supported");
    rgb->format = eRGL_FORMAT_RGB32;
}

} // namespace
