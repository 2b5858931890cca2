#pragma once
// A library instance and a device screen for the pixel tests; bitmaps made through Make are
// locked and released with the fixture.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "extcomp/ergl/comps/ergl/code/ergl.h"
#include "extcomp/ergl/comps/ergl/code/ergl_debug.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"

class ErglPixels : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(eRGL_GetInstance(), nullptr);
        void* none = nullptr;
        screen = eRGL_CurrentInstance()->CreateScreen(eRGL_FORMAT_RGB565_DEVICE, 16, 16, 1, &none, false);
        ASSERT_NE(screen, nullptr);
    }

    void TearDown() override
    {
        for (eRGL_Bitmap* bitmap : made)
            bitmap->Release();
        if (screen != nullptr)
            screen->Release();
        eRGL_ReleaseInstance();
    }

    eRGL_Bitmap* Make(eRGL_PixelFormat format, uint32_t width, uint32_t height)
    {
        eRGL_Bitmap* bitmap = screen->CreateBitmap(format, width, height, false, nullptr);
        EXPECT_NE(bitmap, nullptr);
        made.push_back(bitmap);
        bitmap->Lock();
        return bitmap;
    }

    // Every pixel set to value.
    template <class P> static void Fill(eRGL_Bitmap* bitmap, P value)
    {
        for (uint32_t y = 0; y < bitmap->height; ++y)
            for (uint32_t x = 0; x < bitmap->width; ++x)
                At<P>(bitmap, x, y) = value;
    }

    template <class P> static P& At(eRGL_Bitmap* bitmap, uint32_t x, uint32_t y)
    {
        return reinterpret_cast<P*>(static_cast<uint8_t*>(bitmap->pixels) + y * bitmap->pitch)[x];
    }

    // Clears the last report so that a test sees only the reports of its own call.
    static void ForgetReports() { eRGL_DebugPrint("-"); }
    static std::string LastReport() { return eRGL_LastReport(); }

    eRGL_Screen* screen = nullptr;
    std::vector<eRGL_Bitmap*> made;
};
