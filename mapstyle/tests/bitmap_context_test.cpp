/*
 * Checks the bitmap contexts against real library surfaces, reading single 5-6-5 pixels back to
 * see what was drawn. The tests cover a context that makes its own memory, one that is handed a
 * bitmap, the mask built from a transparent colour, the bitmap description block, and copying with
 * and without stretching or blending. PixelOf and Fill do the locking for the later tests.
 * Ownership is checked partly by the library's user count and partly by the address sanitizer, so
 * a leak or double release may show only in a build that has it.
 */
#include "mapstyle/bitmap_context.h"

#include <gtest/gtest.h>

#include <vector>

#include "extcomp/ergl/comps/ergl/code/ergl.h"
#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"

namespace {

TEST(BitmapContextTest, SizedContextRoundsTheWidthAndDrawsIntoItsOwnMemory)
{
    // The count is taken relative to what other users already hold. The inner block drops the
    // context before the last check, which must find the count back where it began.
    const int32_t users = eRGL_UserCount();
    {
        IBitmapContextFPtr context = CreateIBitmapContext(101, 50);
        ASSERT_TRUE(context);
        EXPECT_EQ(context->GetWidth(), 104);
        EXPECT_EQ(context->GetHeight(), 50);
        // The rectangle keeps the requested width of 101 while the memory behind it is 104 pixels
        // wide, so row offsets must use the width and not the rectangle.
        EXPECT_EQ(context->GetRect()->right, 101);
        EXPECT_EQ(context->GetRect()->bottom, 50);
        eRGL_Screen* surface = context->GetSurface();
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(surface->format, eRGL_FORMAT_RGB565_DEVICE);
        EXPECT_EQ(context->GetBitmap(), surface);
        EXPECT_EQ(eRGL_UserCount(), users + 1);

        eRGL_Bitmap* bitmap = context->GetBitmap();
        auto* pixels = static_cast<uint16_t*>(bitmap->Lock());
        ASSERT_NE(pixels, nullptr);
        // The arguments are width, height, column, row: a 2 by 1 bar at column 3 of row 4 colours
        // columns 3 and 4 and leaves column 5 at 0.
        bitmap->FillRect(2, 1, 3, 4, bitmap->MakeColor(255, 0, 0), 0);
        // Rows carry no padding: row x width + column addresses the pixel.
        EXPECT_EQ(pixels[4 * 104 + 3], 0xF800);
        EXPECT_EQ(pixels[4 * 104 + 5], 0);
        bitmap->Unlock(0, 0, 103, 49);
    }
    EXPECT_EQ(eRGL_UserCount(), users);
}

TEST(BitmapContextTest, AttachIsRefusedUnlessEmptyAndClearEmptiesTheContext)
{
    IBitmapContextFPtr sized = CreateIBitmapContext(8, 8);
    ASSERT_TRUE(sized);
    eRGL_Bitmap* other = sized->GetSurface()->CreateBitmap(eRGL_FORMAT_RGB565_DEVICE, 4, 2, false, nullptr);
    ASSERT_NE(other, nullptr);
    // A refused attach must leave ownership with the caller, even with the flag set, because the
    // same bitmap is handed to the other context below.
    EXPECT_FALSE(sized->AttachBitmap(other, true));
    EXPECT_EQ(sized->GetWidth(), 8);

    IBitmapContextFPtr empty = CreateIBitmapContext();
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->GetFlags(), 0u);
    EXPECT_FALSE(empty->Clear());
    EXPECT_FALSE(empty->SetTransparentColor(0));
    ASSERT_TRUE(empty->AttachBitmap(other, true));
    EXPECT_EQ(empty->GetWidth(), 4);
    EXPECT_EQ(empty->GetHeight(), 2);
    // The attached bitmap brings its surface along: it was created from the sized context's
    // surface, so both contexts report the same one.
    EXPECT_EQ(empty->GetSurface(), sized->GetSurface());
    EXPECT_EQ(empty->GetBitmap(), other);
    EXPECT_FALSE(empty->AttachBitmap(other, false));

    EXPECT_TRUE(empty->Clear()); // destroys the owned bitmap (ASan would see a leak otherwise)
    EXPECT_EQ(empty->GetFlags(), 0u);
    EXPECT_EQ(empty->GetWidth(), 0);
    EXPECT_EQ(empty->GetHeight(), 0);
    EXPECT_EQ(empty->GetRect()->right, 0);
    EXPECT_EQ(empty->GetBitmap(), nullptr);
    EXPECT_EQ(empty->GetSurface(), nullptr);
    EXPECT_EQ(empty->GetAlphaMask(), nullptr);
}

TEST(BitmapContextTest, TransparentColourMasksExactlyTheKeyPixels)
{
    IBitmapContextFPtr context = CreateIBitmapContext(4, 2);
    ASSERT_TRUE(context);
    eRGL_Bitmap* bitmap = context->GetBitmap();
    ASSERT_NE(bitmap->Lock(), nullptr);
    bitmap->Clear(bitmap->MakeColor(128, 128, 0));
    // One pixel, at column 2 of row 1. Blue 8 is a single step of the 5-bit channel (8 >> 3 = 1),
    // so the two colours are as close as 5-6-5 allows and the key has to match exactly.
    bitmap->FillRect(1, 1, 2, 1, bitmap->MakeColor(128, 128, 8), 0); // differs in blue only
    bitmap->Unlock(0, 0, 3, 1);

    ASSERT_TRUE(context->SetTransparentColor(0x008080)); // 0x00BBGGRR: red 128, green 128
    eRGL_Bitmap* mask = context->GetAlphaMask();
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->format, eRGL_FORMAT_A8);
    auto* alpha = static_cast<uint8_t*>(mask->Lock());
    ASSERT_NE(alpha, nullptr);
    // 0 hides a key pixel and 255 shows the others; only the pixel with the extra blue is shown.
    const uint8_t expected[2][4] = {{0, 0, 0, 0}, {0, 0, 255, 0}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(alpha[y * mask->pitch + x], expected[y][x]) << x << "," << y;
    mask->Unlock(0, 0, 3, 1);
}

uint16_t PixelOf(const IBitmapContextFPtr& context, int32_t x, int32_t y)
{
    eRGL_Bitmap* bitmap = context->GetBitmap();
    auto* pixels = static_cast<uint16_t*>(bitmap->Lock());
    // The pitch counts bytes and a pixel takes two: with a pitch of 16, pixel (3, 3) is at index 3
    // x 8 + 3 = 27.
    const uint16_t value = pixels[y * (bitmap->pitch / 2) + x];
    bitmap->Unlock(0, 0, 0, 0);
    return value;
}

// Takes a finished 5-6-5 value, not a colour to convert. A failed ASSERT here returns from the
// helper only; the calling test goes on.
void Fill(const IBitmapContextFPtr& context, uint16_t pixel)
{
    eRGL_Bitmap* bitmap = context->GetBitmap();
    ASSERT_NE(bitmap->Lock(), nullptr);
    bitmap->Clear(pixel);
    bitmap->Unlock(0, 0, 0, 0);
}

TEST(BitmapContextTest, DescriptionBlockIsATopDownBitfieldsHeaderOverItsOwnPixels)
{
    IBitmapContextFPtr context = CreateIBitmapContext(101, 50);
    ASSERT_TRUE(context);
    const uint8_t* info = context->GetBitmapInfo();
    ASSERT_NE(info, nullptr);
    // A 40-byte header and three 4-byte masks make 52 bytes, low byte first. 0xFFFFFFCE is -50,
    // the negative height that marks rows stored from the top down, and 3 announces the masks. The
    // width is the rounded 104, whose rows of 208 bytes meet the format's four-byte alignment.
    const std::vector<uint8_t> expected = {
        40,   0,    0, 0, 104,  0,    0, 0, 0xCE, 0xFF, 0xFF, 0xFF, 1, 0, 16, 0, 3, 0, 0, 0, // size, 104, -50, 1, 16, 3
        0,    0,    0, 0, 0,    0,    0, 0, 0,    0,    0,    0,    0, 0, 0,  0, 0, 0, 0, 0, // the five zeros
        0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0,    0,    0};                            // the 5-6-5 masks
    EXPECT_EQ(std::vector<uint8_t>(info, info + kBitfieldsInfoSize), expected);
    EXPECT_EQ(context->GetBits(), context->GetBitmap()->pixels);

    IBitmapContextFPtr empty = CreateIBitmapContext();
    EXPECT_EQ(empty->GetBitmapInfo(), nullptr);
    EXPECT_EQ(empty->GetBits(), nullptr);
    eRGL_Bitmap* other = context->GetSurface()->CreateBitmap(eRGL_FORMAT_RGB565_DEVICE, 4, 2, false, nullptr);
    ASSERT_TRUE(empty->AttachBitmap(other, true));
    // An attached bitmap gets no description block, so callers must expect null here even though
    // the context is not empty.
    EXPECT_EQ(empty->GetBitmapInfo(), nullptr);
    EXPECT_EQ(empty->GetBits(), nullptr);
    EXPECT_TRUE(context->Clear());
    EXPECT_EQ(context->GetBitmapInfo(), nullptr);
}

TEST(BitmapContextTest, BlitCopiesOneToOneOrStretchesAndRefusesEmptyContexts)
{
    IBitmapContextFPtr source = CreateIBitmapContext(4, 4);
    IBitmapContextFPtr target = CreateIBitmapContext(8, 8);
    ASSERT_TRUE(source && target);
    Fill(source, 0x001F);
    Fill(target, 0xF800);

    // Source position and size come first, then the target's: the 2 by 2 block lands on columns
    // and rows 1 to 2, which leaves (0, 0) and (3, 3) red.
    EXPECT_TRUE(target->Blit(source.Get(), 0, 0, 2, 2, 1, 1, 2, 2, 0.0f));
    EXPECT_EQ(PixelOf(target, 1, 1), 0x001F);
    EXPECT_EQ(PixelOf(target, 2, 2), 0x001F);
    EXPECT_EQ(PixelOf(target, 3, 3), 0xF800); // equal sizes never stretch
    EXPECT_EQ(PixelOf(target, 0, 0), 0xF800);

    Fill(target, 0xF800);
    // The same 2 by 2 block now fills 6 by 6, so (5, 5) is the last pixel covered and (6, 6) the
    // first left alone.
    EXPECT_TRUE(target->Blit(source.Get(), 0, 0, 2, 2, 0, 0, 6, 6, 0.0f));
    EXPECT_EQ(PixelOf(target, 5, 5), 0x001F);
    EXPECT_EQ(PixelOf(target, 6, 6), 0xF800);

    IBitmapContextFPtr empty = CreateIBitmapContext();
    EXPECT_FALSE(target->Blit(empty.Get(), 0, 0, 2, 2, 0, 0, 2, 2, 0.0f));
    EXPECT_FALSE(empty->Blit(source.Get(), 0, 0, 2, 2, 0, 0, 2, 2, 0.0f));
    EXPECT_FALSE(target->Blit(nullptr, 0, 0, 2, 2, 0, 0, 2, 2, 0.0f));
}

TEST(BitmapContextTest, BlitBlendsThroughTheSourceMaskAtTheTransparencysAlpha)
{
    // Source white, mask fully opaque: the result shows the blit's own alpha on black.
    IBitmapContextFPtr source = CreateIBitmapContext(4, 4);
    ASSERT_TRUE(source);
    Fill(source, 0xFFFF);
    ASSERT_TRUE(source->SetTransparentColor(0x000000)); // nothing is black: mask 255 everywhere
    // Transparency 0.0 blends at 255: the source exactly.
    for (bool stretch : {false, true}) {
        IBitmapContextFPtr target = CreateIBitmapContext(8, 8);
        Fill(target, 0x0000);
        // Size 4 equals the source and takes the plain copy, 6 forces the stretch; both paths must
        // blend alike.
        const int32_t size = stretch ? 6 : 4;
        ASSERT_TRUE(target->Blit(source.Get(), 0, 0, 4, 4, 0, 0, size, size, 0.0f));
        EXPECT_EQ(PixelOf(target, size - 1, size - 1), 0xFFFF) << stretch;
        EXPECT_EQ(PixelOf(target, size, size), 0) << stretch;
    }
    // 1.0 blends at 255 - 245 = 10: the 5-bit blue of white over black is 31 x 10 / 255.
    for (bool stretch : {false, true}) {
        IBitmapContextFPtr target = CreateIBitmapContext(8, 8);
        Fill(target, 0x0000);
        const int32_t size = stretch ? 6 : 4;
        ASSERT_TRUE(target->Blit(source.Get(), 0, 0, 4, 4, 0, 0, size, size, 1.0f));
        // Blue is the low five bits. 31 x 10 / 255 is about 1.2, so 1 or 2 is accepted whichever
        // way the blend rounds.
        const uint16_t blue = PixelOf(target, 1, 1) & 0x1F;
        EXPECT_GE(blue, 1) << stretch;
        EXPECT_LE(blue, 2) << stretch; // alpha 10 of 255
    }
}

TEST(BitmapContextTest, DroppingTheLastPointerDestroysOnlyWhatTheContextOwns)
{
    IBitmapContextFPtr sized = CreateIBitmapContext(8, 8);
    ASSERT_TRUE(sized);
    // The bitmap is created from the surface of sized, which therefore stays alive through the
    // whole test while the holders come and go.
    eRGL_Bitmap* borrowed = sized->GetSurface()->CreateBitmap(eRGL_FORMAT_RGB565_DEVICE, 4, 2, false, nullptr);
    {
        IBitmapContextFPtr holder = CreateIBitmapContext();
        ASSERT_TRUE(holder->AttachBitmap(borrowed, false));
    }
    // Still alive without ownership: the library's lock and unlock work on it (ASan sees a use
    // after free otherwise) and it is released by hand.
    ASSERT_NE(borrowed->Lock(), nullptr);
    borrowed->Unlock(0, 0, 0, 0);
    {
        IBitmapContextFPtr holder = CreateIBitmapContext();
        ASSERT_TRUE(holder->AttachBitmap(borrowed, true)); // destroyed with the holder (else a leak)
    }
}

} // namespace
