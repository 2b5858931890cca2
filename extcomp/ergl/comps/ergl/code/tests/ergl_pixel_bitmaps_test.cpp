#include <gtest/gtest.h>

#include <vector>

#include "extcomp/ergl/comps/ergl/code/tests/ergl_pixel_fixture.h"

namespace {

using ErglPixelBitmaps = ErglPixels;

TEST_F(ErglPixelBitmaps, FormatsPitchesAndColours)
{
    struct Case {
        eRGL_PixelFormat format;
        int32_t pitch;
        uint32_t white, red, fromRgb;
        const char* doubleLock;
    } cases[] = {
        {eRGL_FORMAT_RGB32, 12, 0xFFFFFF, 0xFF0000, 0x123456, "ergl_bitmaprgb32(51) Assert: bitmap already locked"},
        {eRGL_FORMAT_RGB565_DEVICE, 6, 0xFFFF, 0xF800, 0x11AA, "ergl_pocket_bitmap565(57) Assert: bitmap already locked"},
        {eRGL_FORMAT_A8, 3, 255, 63, 0x34, "ergl_bitmapa8(52) Assert: bitmap already locked"},
    };
    for (const Case& c : cases) {
        eRGL_Bitmap* bitmap = Make(c.format, 3, 2); // locked by Make
        EXPECT_EQ(bitmap->format, c.format);
        EXPECT_EQ(bitmap->pitch, c.pitch);
        EXPECT_NE(bitmap->pixels, nullptr);
        EXPECT_EQ(bitmap->GetScreen(), screen);
        EXPECT_EQ(bitmap->RenderStates(), screen->RenderStates());
        EXPECT_EQ(bitmap->MakeColor(255, 255, 255), c.white);
        EXPECT_EQ(bitmap->MakeColor(255, 0, 0), c.red);
        EXPECT_EQ(bitmap->ColorFromRGB(0xFF123456), c.fromRgb);
        ForgetReports();
        EXPECT_EQ(bitmap->Lock(), bitmap->pixels);
        EXPECT_EQ(LastReport(), c.doubleLock);
        bitmap->Unlock(0, 0, 0, 0);
        bitmap->Unlock(0, 0, 0, 0);
        EXPECT_FALSE(bitmap->locked);
        ForgetReports();
        bitmap->FillRect(1, 1, 0, 0, 0, 0);
        EXPECT_NE(LastReport().find("bitmap not locked"), std::string::npos) << c.format;
    }
    EXPECT_EQ(Make(eRGL_FORMAT_A8, 1, 1)->ColorFromRGB(0x0000FF), 63u);
}

TEST_F(ErglPixelBitmaps, ExternalMemoryIsLeftAlone)
{
    // Released with the fixture: freeing memory the bitmap does not own would fail the
    // sanitizer run.
    std::vector<uint32_t> memory(16, 0);
    for (eRGL_PixelFormat format : {eRGL_FORMAT_RGB32, eRGL_FORMAT_RGB565_DEVICE, eRGL_FORMAT_A8}) {
        eRGL_Bitmap* bitmap = screen->CreateBitmap(format, 4, 4, true, memory.data());
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(bitmap->pixels, memory.data());
        bitmap->Lock();
        bitmap->Clear(0x01);
        bitmap->Release();
    }
    EXPECT_EQ(memory[0], 0x01010101u); // the last clear was A8: one byte per pixel
    // With the external flag and no memory the instance gives none.
    eRGL_Bitmap* none = screen->CreateBitmap(eRGL_FORMAT_RGB32, 4, 4, true, nullptr);
    EXPECT_EQ(none->pixels, nullptr);
    none->Release();
}

TEST_F(ErglPixelBitmaps, A8BlitCopiesOrMovesHalfWay)
{
    eRGL_Bitmap* source = Make(eRGL_FORMAT_A8, 2, 1);
    eRGL_Bitmap* target = Make(eRGL_FORMAT_A8, 2, 1);
    At<uint8_t>(source, 0, 0) = 200;
    At<uint8_t>(source, 1, 0) = 0;
    target->Blit(source, 2, 1, 0, 0, 0, 0, 0, 255);
    EXPECT_EQ(At<uint8_t>(target, 0, 0), 200);
    EXPECT_EQ(At<uint8_t>(target, 1, 0), 0);
    At<uint8_t>(target, 0, 0) = 0;
    At<uint8_t>(target, 1, 0) = 201;
    target->Blit(source, 2, 1, 0, 0, 0, 0, 0, 128);
    EXPECT_EQ(At<uint8_t>(target, 0, 0), 100);
    EXPECT_EQ(At<uint8_t>(target, 1, 0), 100); // 201 - 100.5 rounds down

    // Fills clip unless told not to; alpha and colour blits do nothing on A8.
    eRGL_Bitmap* mask = Make(eRGL_FORMAT_A8, 4, 4);
    Fill<uint8_t>(mask, 0);
    mask->SetClipRect(1, 1, 2, 2);
    mask->FillRect(4, 4, 0, 0, 0x1FF, 0);
    EXPECT_EQ(At<uint8_t>(mask, 0, 0), 0);
    EXPECT_EQ(At<uint8_t>(mask, 2, 2), 0xFF);
    EXPECT_EQ(At<uint8_t>(mask, 3, 3), 0);
    mask->FillRect(1, 1, 3, 3, 7, eRGL_DRAW_NOCLIP);
    EXPECT_EQ(At<uint8_t>(mask, 3, 3), 7);
    mask->BlitColor(source, 2, 1, 0, 0, 1, 1, 0, 0, 255);
    mask->BlitAlpha(source, source, 2, 1, 0, 0, 1, 1, 0, 255);
    EXPECT_EQ(At<uint8_t>(mask, 1, 1), 0xFF);
}

} // namespace
