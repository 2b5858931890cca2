/*
 * Exercises plain, masked and colour blits, fills, clears and character drawing on small RGB32,
 * RGB565 and A8 bitmaps, then reads pixels back from memory. The usual course is to make bitmaps
 * with the fixture's Make, set a known background, draw, and compare through At. Refused or
 * misused calls are recognised by the text of the last report, so ForgetReports has to run first
 * or an older message could be taken for the new one. In the blit calls the size comes first, then
 * the source position, then the target position.
 */
#include <gtest/gtest.h>

#include "extcomp/ergl/comps/ergl/code/ergl_blend.h"
#include "extcomp/ergl/comps/ergl/code/ergl_font.h"
#include "extcomp/ergl/comps/ergl/code/ergl_stretch.h"
#include "extcomp/ergl/comps/ergl/code/tests/ergl_pixel_fixture.h"

namespace {

using ErglBlit = ErglPixels;

TEST_F(ErglBlit, OpaqueSameFormatCopiesBitsAndBlendClearsTheTopByte)
{
    eRGL_Bitmap* source = Make(eRGL_FORMAT_RGB32, 4, 4);
    eRGL_Bitmap* target = Make(eRGL_FORMAT_RGB32, 4, 4);
    Fill<uint32_t>(source, 0xAB123456);
    Fill<uint32_t>(target, 0xCD000000);
    // Alpha 255 between equal formats copies the raw bits, so 0xAB in the top byte arrives
    // unchanged. (1, 1) is the last pixel of the 2 x 2 rectangle and (2, 2) the first one outside
    // it.
    target->Blit(source, 2, 2, 0, 0, 0, 0, 0, 255);
    EXPECT_EQ(At<uint32_t>(target, 1, 1), 0xAB123456u);
    EXPECT_EQ(At<uint32_t>(target, 2, 2), 0xCD000000u);
    // Alpha 254 is enough to leave the copy path. The blend ignores the top bytes 0xAB and 0xCD,
    // which is why the expected value is built from 0 and 0x123456.
    target->Blit(source, 2, 2, 0, 0, 2, 2, 0, 254);
    EXPECT_EQ(At<uint32_t>(target, 3, 3), eRGL_RGB32::BlendPixel(0, 0x123456, 254));

    eRGL_Bitmap* source565 = Make(eRGL_FORMAT_RGB565_DEVICE, 4, 4);
    eRGL_Bitmap* target565 = Make(eRGL_FORMAT_RGB565_DEVICE, 4, 4);
    Fill<uint16_t>(source565, 0xABCD);
    Fill<uint16_t>(target565, 0x1234);
    target565->Blit(source565, 4, 4, 0, 0, 0, 0, 0, 255);
    EXPECT_EQ(At<uint16_t>(target565, 3, 3), 0xABCD);
}

TEST_F(ErglBlit, ConvertedSources)
{
    eRGL_Bitmap* grey = Make(eRGL_FORMAT_A8, 2, 2);
    eRGL_Bitmap* rgb32 = Make(eRGL_FORMAT_RGB32, 2, 2);
    eRGL_Bitmap* rgb565 = Make(eRGL_FORMAT_RGB565_DEVICE, 2, 2);
    Fill<uint8_t>(grey, 0x80);
    rgb32->Blit(grey, 2, 2, 0, 0, 0, 0, 0, 255);
    rgb565->Blit(grey, 2, 2, 0, 0, 0, 0, 0, 255);
    EXPECT_EQ(At<uint32_t>(rgb32, 1, 1), 0x808080u);
    // Grey 0x80 becomes 16 in the 5-bit fields and 32 in the 6-bit field: 0x8000 + 0x0400 + 0x0010
    // = 0x8410.
    EXPECT_EQ(At<uint16_t>(rgb565, 1, 1), 0x8410);

    // The channels 0x08, 0x84 and 0xFF shorten to 1, 33 and 31, giving 0x0800 + 0x0420 + 0x001F =
    // 0x0C3F. The top byte 0xFF plays no part.
    Fill<uint32_t>(rgb32, 0xFF0884FF);
    rgb565->Blit(rgb32, 2, 2, 0, 0, 0, 0, 0, 255);
    EXPECT_EQ(At<uint16_t>(rgb565, 0, 0), 0x0C3F);
    Fill<uint16_t>(rgb565, 0);
    // Below alpha 255 the source is converted to RGB565 first and blended in that format, not
    // blended at 8 bits and shortened afterwards.
    rgb565->Blit(rgb32, 2, 2, 0, 0, 0, 0, 0, 128);
    EXPECT_EQ(At<uint16_t>(rgb565, 0, 0), eRGL_RGB565::BlendPixel(0, 0x0C3F, 128));

    // RGB32 has no conversion from RGB565.
    Fill<uint32_t>(rgb32, 0x11223344);
    ForgetReports();
    rgb32->Blit(rgb565, 2, 2, 0, 0, 0, 0, 0, 255);
    EXPECT_EQ(LastReport(), "ergl_bitmaprgb32(98) Assert: blit not supported");
    EXPECT_EQ(At<uint32_t>(rgb32, 0, 0), 0x11223344u);
}

TEST_F(ErglBlit, AlphaAndColourBlits)
{
    eRGL_Bitmap* mask = Make(eRGL_FORMAT_A8, 2, 2);
    eRGL_Bitmap* source565 = Make(eRGL_FORMAT_RGB565_DEVICE, 2, 2);
    eRGL_Bitmap* target565 = Make(eRGL_FORMAT_RGB565_DEVICE, 2, 2);
    eRGL_Bitmap* source32 = Make(eRGL_FORMAT_RGB32, 2, 2);
    eRGL_Bitmap* target32 = Make(eRGL_FORMAT_RGB32, 2, 2);
    Fill<uint16_t>(source565, 0xABCD);
    Fill<uint32_t>(source32, 0xFFFFFF);

    // Mask 0: nothing changes but the top byte of RGB32 pixels.
    Fill<uint8_t>(mask, 0);
    Fill<uint16_t>(target565, 0x1234);
    Fill<uint32_t>(target32, 0xAA123456);
    target565->BlitAlpha(source565, mask, 2, 2, 0, 0, 0, 0, 0, 255);
    target32->BlitAlpha(source32, mask, 2, 2, 0, 0, 0, 0, 0, 255);
    EXPECT_EQ(At<uint16_t>(target565, 1, 0), 0x1234);
    EXPECT_EQ(At<uint32_t>(target32, 1, 0), 0x123456u);

    // Mask 255: an exact copy for RGB565, weight 127 of 128 for RGB32.
    Fill<uint8_t>(mask, 255);
    Fill<uint32_t>(target32, 0);
    target565->BlitAlpha(source565, mask, 2, 2, 0, 0, 0, 0, 0, 255);
    target32->BlitAlpha(source32, mask, 2, 2, 0, 0, 0, 0, 0, 255);
    EXPECT_EQ(At<uint16_t>(target565, 1, 1), 0xABCD);
    // 255 * 127 / 128 rounds down to 253, or 0xFD, so a full mask stays just short of white on
    // RGB32.
    EXPECT_EQ(At<uint32_t>(target32, 1, 1), 0xFDFDFDu);

    // Colour blit, mask 255 at alpha 128: factor 127.
    Fill<uint16_t>(target565, 0);
    Fill<uint32_t>(target32, 0);
    target565->BlitColor(mask, 2, 2, 0, 0, 0, 0, 0xFFFF, 0, 128);
    target32->BlitColor(mask, 2, 2, 0, 0, 0, 0, 0xFFFFFF, 0, 128);
    EXPECT_EQ(At<uint16_t>(target565, 0, 1), eRGL_RGB565::BlendPixel(0, 0xFFFF, 127));
    // RGB32 uses half the factor as a weight out of 128: 127 becomes 63, and 255 * 63 / 128 rounds
    // down to 125, or 0x7D.
    EXPECT_EQ(At<uint32_t>(target32, 0, 1), 0x7D7D7Du);

    ForgetReports();
    // An RGB32 bitmap in the mask's place is refused with a report, since masks must be A8.
    target565->BlitAlpha(source565, source32, 2, 2, 0, 0, 0, 0, 0, 255);
    EXPECT_EQ(LastReport(), "ergl_pocket_bitmap565(125) Assert: alpha bitmap is not the right type");
}

TEST_F(ErglBlit, ClippingMovesTheSource)
{
    eRGL_Bitmap* source = Make(eRGL_FORMAT_RGB32, 4, 1);
    eRGL_Bitmap* target = Make(eRGL_FORMAT_RGB32, 8, 4);
    // The source holds 1, 2, 3, 4, so a 0 in the target can only mean a column that was not drawn.
    for (uint32_t x = 0; x < 4; ++x)
        At<uint32_t>(source, x, 0) = x + 1;
    // One row of a clipped blit. When columns are cut on the left, source and target must advance
    // together: with x = 0 and clipLeft = 2 two columns are skipped, so target column 2 receives
    // source column 2, which holds 3.
    struct Case {
        int32_t width, sourceX, x;
        uint32_t clipLeft;
        uint32_t expected[8];
    } cases[] = {
        {4, 0, 2, 0, {0, 0, 1, 2, 3, 4, 0, 0}},
        {4, 0, 0, 2, {0, 0, 3, 4, 0, 0, 0, 0}},  // left of the clip: the source starts further right
        {4, 0, 6, 0, {0, 0, 0, 0, 0, 0, 1, 2}},  // cut at the right edge
        {4, -2, 0, 0, {0, 0, 1, 2, 0, 0, 0, 0}}, // columns left of the source are dropped
        {4, 2, 0, 0, {3, 4, 0, 0, 0, 0, 0, 0}},  // cut at the source's end
        {4, 4, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}},  // source x = source width
    };
    for (const Case& c : cases) {
        Fill<uint32_t>(target, 0);
        // Clip bounds are inclusive, so 7 and 3 are the last column and row of the 8 x 4 target.
        target->SetClipRect(static_cast<int32_t>(c.clipLeft), 0, 7, 3);
        target->Blit(source, c.width, 1, c.sourceX, 0, c.x, 0, 0, 255);
        for (uint32_t x = 0; x < 8; ++x)
            EXPECT_EQ(At<uint32_t>(target, x, 0), c.expected[x]) << c.sourceX << "," << c.x << " at " << x;
    }
}

// Rectangles that reach outside a bitmap: nothing outside its memory is read or written (the
// sanitizer run catches any stray access) and the inside part is drawn or nothing is.
TEST_F(ErglBlit, HostileRectanglesStayInsideTheMemory)
{
    // Size, source position and target position. The largest values make sums such as x + w exceed
    // 32 bits (INT32_MAX + 4), so limiting a rectangle must not depend on such a sum being right.
    struct Rect {
        int32_t w, h, sx, sy, x, y;
    } rects[] = {
        {4, 4, -3, -3, 0, 0},
        {4, 4, 0, 0, -3, -3},
        {100, 100, 0, 0, 0, 0},
        {-4, 4, 0, 0, 0, 0},
        {4, -4, 0, 0, 0, 0},
        {4, 4, 3, 3, 6, 6},
        {4, 4, INT32_MIN, 0, 0, 0},
        {4, 4, 0, 0, INT32_MAX, 0},
        {INT32_MAX, INT32_MAX, -5, -5, -5, -5},
        {4, 4, 0, 0, INT32_MIN, INT32_MIN},
    };
    eRGL_Bitmap* targets[] = {Make(eRGL_FORMAT_RGB32, 8, 8), Make(eRGL_FORMAT_RGB565_DEVICE, 8, 8),
                              Make(eRGL_FORMAT_A8, 8, 8)};
    // The 5 x 5 sources are smaller than the 8 x 8 targets, and the 2 x 2 mask is smaller still,
    // so a rectangle can fit one bitmap and overrun another.
    eRGL_Bitmap* sources[] = {Make(eRGL_FORMAT_RGB32, 5, 5), Make(eRGL_FORMAT_A8, 5, 5)};
    eRGL_Bitmap* smallMask = Make(eRGL_FORMAT_A8, 2, 2);
    for (eRGL_Bitmap* source : sources)
        std::memset(source->pixels, 0x7F, source->pitch * source->height);
    std::memset(smallMask->pixels, 0xFF, 4);
    for (eRGL_Bitmap* target : targets) {
        for (const Rect& r : rects) {
            // eRGL_DRAW_NOCLIP switches off the clip rectangle, yet the limits of the bitmap's
            // memory must still hold.
            for (uint32_t flags : {0u, eRGL_DRAW_NOCLIP}) {
                for (eRGL_Bitmap* source : sources) {
                    target->Blit(source, r.w, r.h, r.sx, r.sy, r.x, r.y, flags, 255);
                    // Alpha 255 and alpha 100 are both run because opaque and blended pixels may
                    // take different loops.
                    target->Blit(source, r.w, r.h, r.sx, r.sy, r.x, r.y, flags, 100);
                    target->BlitAlpha(source, smallMask, r.w, r.h, r.sx, r.sy, r.x, r.y, flags, 255);
                }
                target->BlitColor(smallMask, r.w, r.h, r.sx, r.sy, r.x, r.y, 0xFFFF, flags, 200);
                target->FillRect(r.w, r.h, r.x, r.y, 0x55, flags);
                // The width is doubled as unsigned because INT32_MAX * 2 overflows a signed
                // integer, which is undefined in C++. Converted back, that case asks for a target
                // width of -2.
                target->Stretchblit(sources[0], r.w, r.h, r.sx, r.sy,
                                    static_cast<int32_t>(static_cast<uint32_t>(r.w) * 2), r.h, r.x, r.y,
                                    flags | eRGL_BLIT_BILINEAR, 255);
                // The target size has width and height swapped, so the -4 x 4 rectangle is
                // stretched to 4 x -4 and both axes meet a negative size.
                target->StretchblitAlpha(sources[0], smallMask, r.w, r.h, r.sx, r.sy, r.h, r.w, r.x, r.y, flags, 9);
                target->StretchblitColor(smallMask, r.w, r.h, r.sx, r.sy, r.w, r.h, r.x, r.y, 1, flags, 255);
            }
        }
    }
    // A mask smaller than the source rectangle limits the blit to the mask.
    eRGL_Bitmap* target = targets[1];
    Fill<uint16_t>(target, 0);
    // (1, 1) is the last pixel under the 2 x 2 mask. (2, 2) lies inside the 5 x 5 source rectangle
    // but beyond the mask, so it must stay 0.
    target->BlitAlpha(sources[0], smallMask, 5, 5, 0, 0, 0, 0, 0, 255);
    EXPECT_NE(At<uint16_t>(target, 1, 1), 0);
    EXPECT_EQ(At<uint16_t>(target, 2, 2), 0);
}

TEST_F(ErglBlit, BitmapsWithoutPixelsDrawNothing)
{
    // With these arguments the bitmap has a size but no pixel memory, so every drawing call below
    // has to notice the null pointer itself.
    eRGL_Bitmap* empty = screen->CreateBitmap(eRGL_FORMAT_RGB32, 4, 4, true, nullptr);
    ASSERT_NE(empty, nullptr);
    // Make was not used, so the bitmap is entered in the fixture's list by hand.
    made.push_back(empty);
    EXPECT_EQ(empty->pixels, nullptr);
    empty->Lock();
    eRGL_Bitmap* other = Make(eRGL_FORMAT_RGB32, 4, 4);
    empty->Clear(1);
    empty->FillRect(2, 2, 0, 0, 1, 0);
    empty->Blit(other, 4, 4, 0, 0, 0, 0, 0, 255);
    other->Blit(empty, 4, 4, 0, 0, 0, 0, 0, 255);
    other->Stretchblit(empty, 4, 4, 0, 0, 8, 8, 0, 0, 0, 255);
    // The character's width comes back even though nothing can be drawn, so a caller can still
    // advance its position.
    EXPECT_EQ(empty->DrawChar('A', 0, 0, 1), 7);
}

TEST_F(ErglBlit, FillRectAndClear)
{
    eRGL_Bitmap* target = Make(eRGL_FORMAT_RGB565_DEVICE, 6, 6);
    // clip0 is used for both the left and the top clip bound. In the third case columns and rows
    // -2 to 1 are asked for and only 0 and 1 exist, hence 4 pixels.
    struct Case {
        int32_t clip0;
        int32_t w, h, x, y;
        uint32_t flags;
        int expectedCount;
    } cases[] = {
        {0, 0, 3, 1, 1, 0, 0},                // width 0
        {0, 3, 3, 6, 0, 0, 0},                // wholly outside the clip
        {0, 4, 4, -2, -2, 0, 4},              // partly outside: the inside 2 x 2
        {2, 3, 3, 0, 0, 0, 1},                // the clip (2, 2)-(5, 5) leaves one pixel
        {2, 3, 3, 0, 0, eRGL_DRAW_NOCLIP, 9}, // no clipping
    };
    for (const Case& c : cases) {
        // Each case starts from zeros, so counting non-zero pixels counts what FillRect wrote.
        Fill<uint16_t>(target, 0);
        target->SetClipRect(c.clip0, c.clip0, 5, 5);
        target->FillRect(c.w, c.h, c.x, c.y, 0x1F0007, c.flags);
        int count = 0;
        for (uint32_t y = 0; y < 6; ++y)
            for (uint32_t x = 0; x < 6; ++x)
                if (At<uint16_t>(target, x, y) != 0) {
                    EXPECT_EQ(At<uint16_t>(target, x, y), 0x0007); // the low 16 bits
                    ++count;
                }
        EXPECT_EQ(count, c.expectedCount) << c.x << "," << c.y;
    }

    // Clear ignores the clip; the RGB565 bitmap does not check the lock, RGB32 does.
    eRGL_Bitmap* odd = Make(eRGL_FORMAT_RGB565_DEVICE, 3, 3);
    // The clip leaves just the middle pixel; a Clear that obeyed it would leave the other eight
    // unfilled.
    odd->SetClipRect(1, 1, 1, 1);
    odd->Unlock(0, 0, 0, 0);
    ForgetReports();
    odd->Clear(0xF81F);
    // This is the text left by ForgetReports, so Clear reported nothing although the bitmap was
    // unlocked.
    EXPECT_EQ(LastReport(), "DP: -");
    for (uint32_t i = 0; i < 9; ++i)
        EXPECT_EQ(At<uint16_t>(odd, i % 3, i / 3), 0xF81F);
    eRGL_Bitmap* rgb32 = Make(eRGL_FORMAT_RGB32, 2, 2);
    rgb32->Unlock(0, 0, 0, 0);
    rgb32->Clear(0x123456);
    EXPECT_EQ(LastReport(), "ergl_bitmaprgb32(326) Assert: bitmap not locked");
    // A failed assertion only reports: the fill is still carried out.
    EXPECT_EQ(At<uint32_t>(rgb32, 1, 1), 0x123456u);
}

TEST_F(ErglBlit, DrawCharInsideTheClipOnly)
{
    const uint8_t* glyph = nullptr;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(eRGL_GetGlyph('A', &glyph, &w, &h));
    eRGL_Bitmap* targets[] = {Make(eRGL_FORMAT_RGB32, 20, 12), Make(eRGL_FORMAT_RGB565_DEVICE, 20, 12),
                              Make(eRGL_FORMAT_A8, 20, 12)};
    for (eRGL_Bitmap* target : targets) {
        std::memset(target->pixels, 0, target->pitch * target->height);
        EXPECT_EQ(target->DrawChar(' ', 0, 0, 1), 0);
        EXPECT_EQ(target->DrawChar('A', -1, 0, 1), w);                      // negative: not drawn
        // With a glyph 7 wide and last column 19 this is x = 13, covering columns 13 to 19.
        // Touching the last column is already too far, and the width is returned all the same.
        EXPECT_EQ(target->DrawChar('A', target->clip.x1 - w + 1, 0, 1), w); // ends on the last column
        EXPECT_EQ(target->DrawChar('A', 0, 4, 1), w);                       // ends on the last row
        for (uint32_t i = 0; i < static_cast<uint32_t>(target->pitch) * target->height; ++i)
            ASSERT_EQ(static_cast<uint8_t*>(target->pixels)[i], 0) << target->format;
        EXPECT_EQ(target->DrawChar('A', 2, 1, 0xFF), w);
        // ink counts the glyph's non-zero bytes and drawn counts the target pixels in the same
        // box, shifted by the position (2, 1). Equal counts mean that blank glyph pixels left the
        // background alone.
        int ink = 0, drawn = 0;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                ink += glyph[y * w + x] != 0;
                // The bitmap is 20 pixels wide, so pitch / 20 is the number of bytes per pixel.
                // Looking at the first byte is enough because colour 0xFF sets the low byte in all
                // three formats.
                drawn += static_cast<uint8_t*>(
                             target->pixels)[(y + 1) * target->pitch + (x + 2) * (target->pitch / 20)] != 0;
            }
        EXPECT_GT(ink, 0);
        EXPECT_EQ(drawn, ink) << target->format;
    }
}

} // namespace
