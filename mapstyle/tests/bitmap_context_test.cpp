#include "mapstyle/bitmap_context.h"

#include <gtest/gtest.h>

#include "extcomp/ergl/comps/ergl/code/ergl.h"
#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"

namespace {

TEST(BitmapContextTest, SizedContextRoundsTheWidthAndDrawsIntoItsOwnMemory)
{
    const int32_t users = eRGL_UserCount();
    {
        IBitmapContextFPtr context = CreateIBitmapContext(101, 50);
        ASSERT_TRUE(context);
        EXPECT_EQ(context->GetWidth(), 104);
        EXPECT_EQ(context->GetHeight(), 50);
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
    bitmap->FillRect(1, 1, 2, 1, bitmap->MakeColor(128, 128, 8), 0); // differs in blue only
    bitmap->Unlock(0, 0, 3, 1);

    ASSERT_TRUE(context->SetTransparentColor(0x008080)); // 0x00BBGGRR: red 128, green 128
    eRGL_Bitmap* mask = context->GetAlphaMask();
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->format, eRGL_FORMAT_A8);
    auto* alpha = static_cast<uint8_t*>(mask->Lock());
    ASSERT_NE(alpha, nullptr);
    const uint8_t expected[2][4] = {{0, 0, 0, 0}, {0, 0, 255, 0}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(alpha[y * mask->pitch + x], expected[y][x]) << x << "," << y;
    mask->Unlock(0, 0, 3, 1);
}

} // namespace
