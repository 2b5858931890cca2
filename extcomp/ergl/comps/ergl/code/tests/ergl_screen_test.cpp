#include <gtest/gtest.h>

#include <vector>

#include "extcomp/ergl/comps/ergl/code/ergl.h"
#include "extcomp/ergl/comps/ergl/code/ergl_debug.h"
#include "extcomp/ergl/comps/ergl/code/ergl_pocket.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "platform/window.h"

namespace {

class ErglScreen : public ::testing::Test {
protected:
    void SetUp() override { instance = eRGL_GetInstance(); }
    void TearDown() override { eRGL_ReleaseInstance(); }

    eRGL_Screen* Over(uint32_t count, bool external = false)
    {
        memory.assign(count, nullptr);
        return instance->CreateScreen(eRGL_FORMAT_RGB565_DEVICE, 8, 4, count, memory.data(), external);
    }

    eRGL_Instance* instance = nullptr;
    std::vector<void*> memory;
};

TEST_F(ErglScreen, OverCallerMemory)
{
    std::vector<uint16_t> pixels(8 * 4, 0);
    void* entry = pixels.data();
    eRGL_Screen* screen = instance->CreateScreen(eRGL_FORMAT_RGB565_DEVICE, 8, 4, 1, &entry, true);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->Kind(), eRGL_SCREEN_OFFSCREEN);
    EXPECT_EQ(screen->GetScreen(), screen);
    EXPECT_EQ(screen->format, eRGL_FORMAT_RGB565_DEVICE);
    EXPECT_EQ(screen->GetDrawBuffer()->GetScreen(), screen);

    // Render states: one block for the screen and its buffers, gradients record in 30.
    eRGL_RenderState* states = screen->RenderStates();
    ASSERT_NE(states, nullptr);
    EXPECT_EQ(states->owner, screen);
    EXPECT_EQ(screen->GetDrawBuffer()->RenderStates(), states);
    EXPECT_FALSE(states->GetBool(eRGL_RS_GRADIENTS_VALID));
    EXPECT_NE(states->GetPointer(eRGL_RS_GRADIENTS), nullptr);
    EXPECT_EQ(states->GetInt(eRGL_RS_LINE_PATTERN_SCALE), 2048);

    // Lock mirrors the draw buffer; drawing goes into the caller's memory.
    EXPECT_EQ(screen->Lock(), pixels.data());
    EXPECT_EQ(screen->pixels, pixels.data());
    EXPECT_EQ(screen->pitch, 16);
    EXPECT_TRUE(screen->locked);
    screen->FillRect(2, 1, 1, 1, screen->ColorFromRGB(0xFF0000), 0);
    EXPECT_EQ(pixels[8 + 1], 0xF800);
    EXPECT_EQ(pixels[8 + 3], 0);
    screen->Unlock(0, 0, 8, 4);
    EXPECT_FALSE(screen->GetDrawBuffer()->locked);

    // The clip of the screen and of every buffer.
    screen->SetClipRect(1, 1, 100, 100);
    EXPECT_EQ(screen->clip.x1, 7);
    EXPECT_EQ(screen->GetDrawBuffer()->clip.x0, 1);
    EXPECT_EQ(screen->GetDrawBuffer()->clip.y1, 3);
    screen->Release(); // leaves the caller's memory (the sanitizer run would see a bad free)
}

TEST_F(ErglScreen, FlipWalksTheBuffers)
{
    eRGL_Screen* screen = Over(2);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->DrawIndex(), 0u);
    EXPECT_EQ(screen->DisplayIndex(), 1u);
    screen->Flip();
    EXPECT_EQ(screen->DrawIndex(), 1u);
    EXPECT_EQ(screen->DisplayIndex(), 0u);
    EXPECT_EQ(screen->pixels, screen->GetBuffer(1)->pixels);
    screen->Flip();
    EXPECT_EQ(screen->DrawIndex(), 0u);
    EXPECT_EQ(screen->DisplayIndex(), 1u);
    EXPECT_EQ(screen->GetDisplayBuffer(), screen->GetBuffer(1));

    // An index beyond the buffers is reported and changes nothing.
    EXPECT_EQ(screen->GetBuffer(2), nullptr);
    EXPECT_STREQ(eRGL_LastReport(), "ergl_screen(425) Assert: illegal bufferindex 2");
    screen->SetDrawBuffer(7);
    screen->SetDisplayBuffer(9);
    EXPECT_EQ(screen->DrawIndex(), 0u);
    EXPECT_EQ(screen->DisplayIndex(), 1u);
    screen->Release();

    eRGL_Screen* single = Over(1);
    single->Flip(0);
    EXPECT_EQ(single->DrawIndex(), 0u);
    EXPECT_EQ(single->DisplayIndex(), 0u);
    single->Release();
}

TEST_F(ErglScreen, CreateBitmapByFormat)
{
    eRGL_Screen* device = Over(1);
    eRGL_Screen* generic = instance->eRGL_Instance::CreateScreen(eRGL_FORMAT_RGB32, 4, 4, 1, nullptr, false);
    ASSERT_NE(device, nullptr);
    ASSERT_NE(generic, nullptr);
    EXPECT_EQ(generic->GetDrawBuffer()->format, eRGL_FORMAT_RGB32);
    struct Case {
        eRGL_Screen* screen;
        eRGL_PixelFormat format;
        bool made;
        const char* report;
    } cases[] = {
        {generic, eRGL_FORMAT_RGB32, true, nullptr},
        {generic, eRGL_FORMAT_A8, true, nullptr},
        {generic, eRGL_FORMAT_RGB565_DEVICE, false, nullptr},
        {device, eRGL_FORMAT_RGB565_DEVICE, true, nullptr},
        {device, eRGL_FORMAT_RGB565, false,
         "ergl_screen(195) this version of eRGL does not support BitmapRGB565 creation"},
        {generic, eRGL_FORMAT_RGB555, false,
         "ergl_screen(203) this version of eRGL does not support BitmapRGB555 creation"},
        {device, 5, false, nullptr},
    };
    for (const Case& c : cases) {
        eRGL_DebugPrint("-");
        eRGL_Bitmap* bitmap = c.screen->CreateBitmap(c.format, 3, 2, false, nullptr);
        EXPECT_EQ(bitmap != nullptr, c.made) << c.format;
        if (bitmap != nullptr) {
            EXPECT_EQ(bitmap->format, c.format);
            EXPECT_EQ(bitmap->GetScreen(), c.screen);
            bitmap->Release();
        }
        EXPECT_STREQ(eRGL_LastReport(), c.report != nullptr ? c.report : "DP: -");
    }
    device->Release();
    generic->Release();
}

TEST_F(ErglScreen, RefusedAndBufferlessScreens)
{
    // Eight buffers do not fit the table: no screen.
    EXPECT_EQ(Over(8), nullptr);
    EXPECT_STREQ(eRGL_LastReport(), "ergl_pocket(236) can not handle screen at 8x4x");

    // The framework's generic path: format 6 has no bits per pixel and no generic bitmap, so
    // the screen has no usable buffer; drawing through it does nothing.
    eRGL_Screen* screen = instance->CreateScreenForMode(0, eRGL_FORMAT_RGB565_DEVICE, 8, 4, 1, 0);
    ASSERT_NE(screen, nullptr);
    EXPECT_STREQ(eRGL_LastReport(), "ergl_screen(133) Failed to create screenbuffer 0 (8x4)");
    EXPECT_EQ(screen->GetDrawBuffer(), nullptr);
    EXPECT_EQ(screen->Lock(), nullptr);
    screen->FillRect(4, 4, 0, 0, 1, 0);
    screen->Clear(1);
    screen->DrawText("A", 0, 0, 0xFFFFFF);
    EXPECT_EQ(screen->ColorFromRGB(0xFFFFFF), 0u);
    screen->Unlock(0, 0, 0, 0);
    screen->Release();

    // With a format of its own the generic path makes its buffers.
    eRGL_Screen* rgb = instance->CreateScreenForMode(0, eRGL_FORMAT_RGB32, 8, 4, 2, 0);
    ASSERT_NE(rgb, nullptr);
    EXPECT_EQ(rgb->Kind(), 0u);
    EXPECT_NE(rgb->GetBuffer(1), nullptr);
    EXPECT_EQ(rgb->pitch, 32);
    rgb->Release();
}

TEST_F(ErglScreen, ScreenAsSourceAndOversizedViewport)
{
    eRGL_Screen* screen = Over(1);
    ASSERT_NE(screen, nullptr);
    screen->Lock();
    screen->Clear(0x07E0);
    eRGL_Bitmap* copy = screen->CreateBitmap(eRGL_FORMAT_RGB565_DEVICE, 8, 4, false, nullptr);
    copy->Lock();
    // A screen is read through its draw buffer.
    copy->Blit(screen, 8, 4, 0, 0, 0, 0, 0, 255);
    EXPECT_EQ(static_cast<uint16_t*>(copy->pixels)[31], 0x07E0);

    // A viewport larger than the memory changes the projection, but drawing and reading stay
    // inside the pixels the buffers were made with.
    screen->SetViewport(64, 64, 2 << 16, 100 << 16, 90 << 16, 90 << 16);
    EXPECT_EQ(screen->GetDrawBuffer()->width, 8u);
    EXPECT_EQ(screen->GetDrawBuffer()->clip.y1, 3);
    screen->FillRect(64, 64, 0, 0, 0x001F, 0);
    screen->Stretchblit(copy, 8, 4, 0, 0, 64, 64, 0, 0, 0, 255);
    copy->Blit(screen, 64, 64, 0, 0, 0, 0, eRGL_DRAW_NOCLIP, 255);
    EXPECT_EQ(static_cast<uint16_t*>(copy->pixels)[31], 0x07E0);
    copy->Release();
    screen->Release();
}

} // namespace

namespace {

// The window screen presents its buffer to the window on every flip, and only then.
TEST_F(ErglScreen, WindowScreenShowsItsBufferWhenFlipped)
{
    auto* device = dynamic_cast<eRGL_PocketInstance*>(instance);
    ASSERT_NE(device, nullptr);
    plat::HeadlessWindow window(8, 4);
    eRGL_Screen* screen = device->CreateWindowScreen(window);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->Kind(), 0u);
    EXPECT_EQ(screen->format, eRGL_FORMAT_RGB565_DEVICE);
    EXPECT_EQ(screen->BufferCount(), 1u);
    EXPECT_EQ(screen->Lock(), window.Pixels());
    screen->Clear(0x001F);
    screen->FillRect(2, 1, 1, 1, screen->ColorFromRGB(0xFF0000), 0);
    screen->Unlock(0, 0, 8, 4);
    EXPECT_EQ(window.DisplayPixel(0, 0), 0) << "not shown before the flip";
    screen->Flip(0);
    EXPECT_EQ(window.PresentCount(), 1u);
    EXPECT_EQ(window.DisplayPixel(0, 0), 0x001F);
    EXPECT_EQ(window.DisplayPixel(1, 1), 0xF800);
    EXPECT_EQ(window.DisplayPixel(2, 1), 0xF800);
    EXPECT_EQ(window.DisplayPixel(3, 1), 0x001F);
    screen->Release();

    // A screen over memory of its own presents nothing when flipped.
    std::vector<uint16_t> pixels(8 * 4, 0);
    void* entry = pixels.data();
    eRGL_Screen* offscreen = instance->CreateScreen(eRGL_FORMAT_RGB565_DEVICE, 8, 4, 1, &entry, true);
    offscreen->Flip(0);
    EXPECT_EQ(window.PresentCount(), 1u);
    offscreen->Release();
}

} // namespace
