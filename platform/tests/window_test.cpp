/*
 * Checks the window layer in three areas: what a present copies and records, the order in which
 * events come out, and where the screen size and window kind come from. Headless windows let the
 * tests look at the displayed pixels directly, while the SDL ones run on the dummy video driver,
 * whose hint has to be set before video starts. The clock, the display orientation and the
 * environment are shared by the whole process, so tests that change them reset them at the end.
 */
#include "platform/window.h"

#include <SDL2/SDL.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"

namespace {

TEST(Window, HeadlessPresentCopiesOnlyTheRectangleInsideTheSurface)
{
    plat::HeadlessWindow window(8, 6);
    std::fill(window.Pixels(), window.Pixels() + 48, uint16_t{0xF800});
    struct Case {
        int32_t x, y, width, height;
        int lit;
    };
    // On the 8 x 6 surface, {-2, -2, 3, 3} covers columns and rows -2 to 0 and so lights the
    // single pixel (0, 0); {6, 4, 10, 10} is cut to columns 6 and 7 and rows 4 and 5, four pixels.
    // The others are empty, lie past the right edge or have a negative height, and light none.
    const Case cases[] = {{0, 0, 0, 0, 0}, {-2, -2, 3, 3, 1}, {6, 4, 10, 10, 4}, {9, 0, 2, 2, 0}, {1, 1, 2, -1, 0}};
    for (const Case& c : cases) {
        // A new window for each case, so that neither lit pixels nor the present count carry over.
        plat::HeadlessWindow fresh(8, 6);
        std::fill(fresh.Pixels(), fresh.Pixels() + 48, uint16_t{0xF800});
        fresh.Present(c.x, c.y, c.width, c.height);
        int lit = 0;
        for (uint16_t p : fresh.Display())
            lit += p != 0;
        EXPECT_EQ(lit, c.lit) << c.x << "," << c.y << " " << c.width << "x" << c.height;
        // A rectangle that is empty after clipping does not count as a present.
        EXPECT_EQ(fresh.PresentCount(), c.lit > 0 ? 1u : 0u);
    }
}

TEST(Window, TheLastPresentsTickIsKeptAndAnEmptyPresentLeavesIt)
{
    // A clock that moves when told to: Sleep advances it instead of waiting. With a frequency of
    // 1000 the counter ticks in milliseconds, so both ways of reading the time agree.
    struct SteppedClock final : plat::ITimeSource {
        uint64_t ms = 5000;
        uint64_t PerformanceCounter() override { return ms; }
        uint64_t PerformanceFrequency() override { return 1000; }
        uint64_t MonotonicMilliseconds() override { return ms; }
        void Sleep(uint32_t milliseconds) override { ms += milliseconds; }
    } clock;
    // The clock is a local object, so it has to be taken out again before the test returns.
    plat::SetTimeSource(&clock);
    plat::HeadlessWindow window(8, 6);
    // 0 means that nothing has been presented yet.
    EXPECT_EQ(window.LastPresentTick(), 0u);
    window.Present(0, 0, 8, 6);
    EXPECT_EQ(window.LastPresentTick(), 5000u);
    // Moves the time on, so that a tick wrongly taken by the empty present would show as 5040.
    clock.ms = 5040;
    window.Present(9, 0, 2, 2); // outside: nothing shown, the screen did not change
    EXPECT_EQ(window.LastPresentTick(), 5000u);
    window.Present(1, 1, 2, 2);
    EXPECT_EQ(window.LastPresentTick(), 5040u);
    plat::SetTimeSource(nullptr);
}

TEST(Window, SizesThatAreNotPositiveMakeNoWindow)
{
    // One bad side is enough, 0 or negative, and both window kinds refuse it with a null pointer.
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
    // Confirms that the hint took effect. SDL names a driver while video is running, so this has
    // to come before the window is destroyed.
    EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "dummy");
    window->Pixels()[0] = 0x07E0;
    window->Present(0, 0, 40, 30);
    EXPECT_EQ(window->PresentCount(), 1u);
    // Destroys the first window before the next is made, so the second creation cannot lean on
    // video that is still running.
    window.reset();
    // A second window starts video again (counted starts).
    EXPECT_NE(plat::CreateWindow(plat::WindowKind::SdlDummy, 4, 4), nullptr);
}

// The window surface goes to the screen without SDL's 3D texture (a software GL stack of about
// 90 MB in an X window without a GPU), unless the environment asks for it.
TEST(Window, AnSdlWindowKeepsItsSurfaceOffTheGpuUnlessTheEnvironmentSaysOtherwise)
{
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    const char* kept = std::getenv("SDL_FRAMEBUFFER_ACCELERATION");
    // Copied, because changing the variable below may invalidate the pointer that getenv returned.
    // After that the pointer serves just to tell unset from set.
    const std::string before = kept ? kept : "";
    for (const char* environment : {static_cast<const char*>(nullptr), "1"}) {
        if (environment)
            setenv("SDL_FRAMEBUFFER_ACCELERATION", environment, 1);
        else
            unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
        auto window = plat::CreateWindow(plat::WindowKind::SdlDummy, 4, 4);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        const char* hint = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
        // With the variable unset, creating the window leaves the hint at "0"; with "1" in the
        // environment the hint reads "1".
        EXPECT_STREQ(hint ? hint : "", environment ? environment : "0");
    }
    if (kept)
        setenv("SDL_FRAMEBUFFER_ACCELERATION", before.c_str(), 1);
    else
        unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
}

TEST(Window, PostedEventsComeFromAnyThreadBeforeTheUsersAndAnOrientationChangeReachesEveryWindow)
{
    // Starts from a known orientation, so that the switch to 4 below is a real change.
    ASSERT_TRUE(plat::ChangeDisplayOrientation(0));
    plat::HeadlessWindow a(4, 4), b(4, 4);
    plat::WindowEvent typed;
    typed.type = plat::WindowEvent::Text;
    a.Push(typed);
    plat::WindowEvent raise;
    raise.type = plat::WindowEvent::Raise;
    // Joined at once: the post comes from another thread, but it is complete before polling
    // starts, which keeps the expected order fixed.
    std::thread([&] { a.Post(raise); }).join();

    // Codes other than 0, 1, 2 and 4 are refused and change nothing; a change is announced once.
    for (int32_t refused : {-1, 3, 90})
        EXPECT_FALSE(plat::ChangeDisplayOrientation(refused));
    EXPECT_EQ(plat::GetDisplayOrientation(), 0);
    ASSERT_TRUE(plat::ChangeDisplayOrientation(4));
    // Setting the current orientation again succeeds but queues no second event, as the single
    // Orientation in the list below shows.
    ASSERT_TRUE(plat::ChangeDisplayOrientation(4));
    EXPECT_EQ(plat::GetDisplayOrientation(), 4);

    std::vector<plat::WindowEvent::Type> seen;
    plat::WindowEvent event;
    while (a.PollEvent(event))
        seen.push_back(event.type);
    // Text was pushed first and still comes out last: posted events and the orientation change go
    // ahead of pushed ones, in their own order of arrival.
    EXPECT_EQ(seen, (std::vector<plat::WindowEvent::Type>{plat::WindowEvent::Raise, plat::WindowEvent::Orientation,
                                                          plat::WindowEvent::Text}));
    // The second window gets the change once and nothing else; the raise was posted to the first
    // window alone.
    ASSERT_TRUE(b.PollEvent(event));
    EXPECT_EQ(event.type, plat::WindowEvent::Orientation);
    EXPECT_FALSE(b.PollEvent(event));
    plat::ChangeDisplayOrientation(0);
}

TEST(Window, TheScreenSizeComesFromTheEnvironmentOrIs800By480)
{
    const char* old = std::getenv("ORVANTA_SCREEN_SIZE");
    const std::string kept = old ? old : "";
    struct Case {
        const char* value; // none: unset
        int32_t width, height;
    };
    // A bad text discards the whole size, not just the wrong side: "8193x1" gives 800 by 480, not
    // 800 by 1. The largest side accepted is 8192, and 0, a sign or trailing characters are
    // refused.
    const Case cases[] = {
        {nullptr, 800, 480}, {"480x272", 480, 272}, {"320x240x", 800, 480}, {"0x240", 800, 480},
        {"x", 800, 480},     {"-4x4", 800, 480},    {"8192x1", 8192, 1},    {"8193x1", 800, 480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        if (c.value)
            setenv("ORVANTA_SCREEN_SIZE", c.value, 1);
        else
            unsetenv("ORVANTA_SCREEN_SIZE");
        int32_t width = 0, height = 0;
        plat::GetScreenSize(width, height);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
    if (old)
        setenv("ORVANTA_SCREEN_SIZE", kept.c_str(), 1);
    else
        unsetenv("ORVANTA_SCREEN_SIZE");
}

TEST(Window, SdlWindowsPassOnFocusChanges)
{
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    auto window = plat::CreateWindow(plat::WindowKind::SdlDummy, 8, 8);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    plat::WindowEvent event;
    // Empties the queue of what creating the window sent, so the next events polled are the ones
    // pushed below.
    while (window->PollEvent(event)) {
    }
    for (auto kind : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = static_cast<uint8_t>(kind);
        // SDL_PushEvent returns 1 when the event was queued; 0 would mean that a filter dropped
        // it.
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    ASSERT_TRUE(window->PollEvent(event));
    EXPECT_EQ(event.type, plat::WindowEvent::FocusLost);
    ASSERT_TRUE(window->PollEvent(event));
    EXPECT_EQ(event.type, plat::WindowEvent::FocusGained);
    // Focus and visibility are separate: losing and regaining focus leaves the window shown.
    EXPECT_TRUE(window->IsShown());
}

TEST(Window, SizeAndKindSetByTheProgramOverrideTheEnvironmentUntilCleared)
{
    setenv("ORVANTA_SCREEN_SIZE", "480x272", 1);
    setenv("ORVANTA_HEADLESS", "1", 1);
    // A refused size leaves the setting alone; the limit is the same 8192 as for the environment.
    EXPECT_FALSE(plat::SetScreenSize(8193, 5));
    ASSERT_TRUE(plat::SetScreenSize(320, 240));
    // The kind is set and read back but no window is made from it, so the test needs no display.
    plat::SetProgramWindowKind(plat::WindowKind::Sdl);
    int32_t width = 0, height = 0;
    plat::GetScreenSize(width, height);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 240);
    EXPECT_EQ(plat::ProgramWindowKind(), plat::WindowKind::Sdl);

    // 0 by 0 is accepted here as the way to clear the program's size, after which the
    // environment's 480x272 counts again.
    ASSERT_TRUE(plat::SetScreenSize(0, 0));
    plat::SetProgramWindowKind(std::nullopt);
    plat::GetScreenSize(width, height);
    EXPECT_EQ(width, 480);
    EXPECT_EQ(height, 272);
    // With the program's choice cleared, ORVANTA_HEADLESS decides.
    EXPECT_EQ(plat::ProgramWindowKind(), plat::WindowKind::Headless);
    unsetenv("ORVANTA_SCREEN_SIZE");
    unsetenv("ORVANTA_HEADLESS");
}

TEST(Window, ScreenSizeTextsAreDigitsXDigitsWithinTheLimits)
{
    struct Case {
        const char* text;
        bool valid;
        int32_t width, height;
    };
    // A sign or a leading space, which common number parsers let through, is refused here, as are
    // a capital X and anything after the height.
    const Case cases[] = {{"480x272", true, 480, 272}, {"1x8192", true, 1, 8192}, {"480x+272", false, 0, 0},
                          {" 480x272", false, 0, 0},   {"480X272", false, 0, 0},  {"480x272 ", false, 0, 0},
                          {"", false, 0, 0},           {"123456x1", false, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Both start at 0 and have to be 0 after a refusal, so the valid 480 in "480x+272" may not
        // be left behind in the width.
        int32_t width = 0, height = 0;
        EXPECT_EQ(plat::ParseScreenSize(c.text, width, height), c.valid);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
}

TEST(Window, PushedEventsOfTheSdlWindowComeAfterTheHostsAndFromAnyThread)
{
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    auto window = plat::CreateWindow(plat::WindowKind::SdlDummy, 40, 30);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    plat::WindowEvent event;
    while (window->PollEvent(event)) {
    } // what the window's creation sent
    plat::WindowEvent press;
    press.type = plat::WindowEvent::ButtonDown;
    press.x = 12;
    press.y = 7;
    // The join makes the push finish before the quit event is queued, so the press is certainly
    // the older of the two.
    std::thread([&] { window->Push(press); }).join();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);

    ASSERT_TRUE(window->PollEvent(event));
    // The quit went in later but comes out first: the window hands out SDL's events before the
    // pushed ones.
    EXPECT_EQ(event.type, plat::WindowEvent::Quit);
    ASSERT_TRUE(window->PollEvent(event));
    EXPECT_EQ(event.type, plat::WindowEvent::ButtonDown);
    EXPECT_EQ(event.x, 12);
    EXPECT_EQ(event.y, 7);
    EXPECT_FALSE(window->PollEvent(event));
}

TEST(Window, HostCodesOfTheKeysComeBackAsTheirKeys)
{
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    auto window = plat::CreateWindow(plat::WindowKind::SdlDummy, 8, 8);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    plat::WindowEvent event;
    while (window->PollEvent(event)) {
    }
    // A key without a host code gives 0.
    EXPECT_EQ(plat::HostCodeOfKey(plat::WindowKey::Other), 0u);
    for (plat::WindowKey key : {plat::WindowKey::Enter, plat::WindowKey::Escape, plat::WindowKey::Left,
                                plat::WindowKey::Up, plat::WindowKey::Right, plat::WindowKey::Down, plat::WindowKey::F1,
                                plat::WindowKey::Backspace, plat::WindowKey::Delete}) {
        SDL_Event down{};
        down.type = SDL_KEYDOWN;
        // The host code is used as SDL's keycode, and the window has to map it back to the same
        // key. The scancode stays 0, so the lookup cannot depend on it.
        down.key.keysym.sym = static_cast<SDL_Keycode>(plat::HostCodeOfKey(key));
        ASSERT_EQ(SDL_PushEvent(&down), 1);
        ASSERT_TRUE(window->PollEvent(event));
        EXPECT_EQ(event.key, key);
        // The event carries the host code beside the key.
        EXPECT_EQ(event.code, plat::HostCodeOfKey(key));
    }
}

} // namespace
