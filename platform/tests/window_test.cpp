#include "platform/window.h"

#include <SDL2/SDL.h>

#include <gtest/gtest.h>

namespace {

TEST(Window, HeadlessPresentCopiesOnlyTheRectangleInsideTheSurface)
{
    plat::HeadlessWindow window(8, 6);
    std::fill(window.Pixels(), window.Pixels() + 48, uint16_t{0xF800});
    struct Case {
        int32_t x, y, width, height;
        int lit;
    };
    const Case cases[] = {{0, 0, 0, 0, 0}, {-2, -2, 3, 3, 1}, {6, 4, 10, 10, 4}, {9, 0, 2, 2, 0}, {1, 1, 2, -1, 0}};
    for (const Case& c : cases) {
        plat::HeadlessWindow fresh(8, 6);
        std::fill(fresh.Pixels(), fresh.Pixels() + 48, uint16_t{0xF800});
        fresh.Present(c.x, c.y, c.width, c.height);
        int lit = 0;
        for (uint16_t p : fresh.Display())
            lit += p != 0;
        EXPECT_EQ(lit, c.lit) << c.x << "," << c.y << " " << c.width << "x" << c.height;
        EXPECT_EQ(fresh.PresentCount(), c.lit > 0 ? 1u : 0u);
    }
}

TEST(Window, SizesThatAreNotPositiveMakeNoWindow)
{
    EXPECT_EQ(plat::CreateWindow(plat::WindowKind::Headless, 0, 5), nullptr);
    EXPECT_EQ(plat::CreateWindow(plat::WindowKind::SdlDummy, 5, -1), nullptr);
}

TEST(Window, SdlWindowOnTheDummyDriverPresents)
{
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy"); // before video starts: no display needed
    auto window = plat::CreateWindow(plat::WindowKind::SdlDummy, 40, 30);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    EXPECT_EQ(window->Width(), 40);
    EXPECT_EQ(window->Height(), 30);
    EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "dummy");
    window->Pixels()[0] = 0x07E0;
    window->Present(0, 0, 40, 30);
    EXPECT_EQ(window->PresentCount(), 1u);
    window.reset();
    // A second window starts video again (counted starts).
    EXPECT_NE(plat::CreateWindow(plat::WindowKind::SdlDummy, 4, 4), nullptr);
}

} // namespace
