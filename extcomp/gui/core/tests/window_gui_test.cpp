// The interface on a platform window: the window wrapper, the input source and the run loop.
#include <csignal>
#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include "extcomp/gui/core/gfx_wrap_ergl_win.h"
#include "extcomp/gui/core/gui.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_command.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_windows_input_source.h"
#include "extcomp/gui/core/tests/support/gui_test_tree.h"
#include "extcomp/gui/core/tests/support/recording_gfx_wrap.h"
#include "extcomp/gui/core/tests/support/scripted_input_source.h"
#include "platform/window.h"

namespace {

constexpr int32_t kWidth = 160;
constexpr int32_t kHeight = 120;
constexpr uint16_t kBarColour = 0x001F; // blue bars: property -24 is 0x0000FF

class QuitCommand : public CGUICommand {
public:
    explicit QuitCommand(int& runs) : CGUICommand(5), m_runs(runs) {}
    void Do() override
    {
        ++m_runs;
        CGUI::GetInstance()->Quit();
    }

private:
    int& m_runs;
};

// A root on the window with its wrapper current, the text and button settings, and a button
// labelled "OK" at (20, 20)-(100, 50) whose click ends the loop.
struct WindowGui {
    explicit WindowGui(plat::Window& window) : window(window), gfx(window), current(&gfx), source(window)
    {
        EXPECT_TRUE(gfx.Init());
        EXPECT_TRUE(gfx.CreateScreen(0, 0));
        root = std::make_unique<CGUI>(0, 0, Px(window.Width()), Px(window.Height()), 0);
        CGUIProperties& properties = *CGUIProperties::GetInstance();
        properties.SetGlobalIntegerProperty(-21, 3);
        properties.SetGlobalIntegerProperty(-20, 14);
        properties.SetGlobalIntegerProperty(-29, 0xFFFFFF);
        properties.SetGlobalFloatProperty(-19, 0.0f);
        properties.SetGlobalIntegerProperty(-24, 0x0000FF);
        properties.SetGlobalIntegerProperty(-25, 0x0000FF);
        properties.SetGlobalIntegerProperty(-26, 0x0000FF);
        gfx.RegisterFont(3, "DejaVu Sans", 14, 0);
        button = new CGUIButton(Px(20), Px(20), Px(80), Px(30), "OK", root.get(), 2, new QuitCommand(runs));
        CGUIInputSource::SetCurrent(&source);
        // A safety net: a loop that does not end fails the test instead of hanging.
        clock.onSleep = [](int sleeps) {
            if (sleeps > 500)
                CGUI::GetInstance()->Quit();
        };
    }
    ~WindowGui()
    {
        CGUIInputSource::SetCurrent(nullptr);
        root.reset();
        gfx.DeInit();
    }

    DrivenClock clock;
    plat::Window& window;
    CGfxWrapeRGLwin gfx;
    CurrentGfxWrapScope current;
    CGUIWindowsInputSource source;
    std::unique_ptr<CGUI> root;
    CGUIButton* button = nullptr;
    int runs = 0;
};

plat::WindowEvent Press(plat::WindowEvent::Type type, int32_t x, int32_t y)
{
    plat::WindowEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    return e;
}

TEST(WindowGui, AClickedButtonEndsTheLoopAndItsLabelIsOnTheDisplay)
{
    plat::HeadlessWindow window(kWidth, kHeight);
    WindowGui gui(window);
    gui.root->Invalidate();
    window.Push(Press(plat::WindowEvent::PointerMove, 40, 30));
    window.Push(Press(plat::WindowEvent::ButtonDown, 40, 30));
    window.Push(Press(plat::WindowEvent::ButtonUp, 40, 30));
    gui.root->Run();
    EXPECT_EQ(gui.runs, 1);
    EXPECT_LT(gui.clock.sleeps, 100);

    // The label: white text on the button's bars, and nothing of it outside the button.
    int bars = 0, label = 0;
    for (int32_t y = 20; y < 50; ++y)
        for (int32_t x = 20; x < 100; ++x) {
            const uint16_t p = window.DisplayPixel(x, y);
            bars += p == kBarColour;
            label += p != kBarColour && p != 0;
        }
    EXPECT_GT(bars, 0);
    EXPECT_GT(label, 10) << "the label was drawn";
    EXPECT_EQ(window.Display(), std::vector<uint16_t>(window.Pixels(), window.Pixels() + kWidth * kHeight))
        << "the whole frame was presented";
}

// SDL starts without its signal handlers: SIGTERM still ends the process while the run loop
// drops quit requests.
TEST(WindowGuiDeathTest, SigtermEndsARunLoopOnTheDummyDriver)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("SDL_VIDEODRIVER", "dummy", 1); // before video starts: no display needed
            auto window = plat::CreateWindow(plat::WindowKind::SdlDummy, kWidth, kHeight);
            if (!window)
                std::exit(2);
            WindowGui gui(*window);
            gui.clock.onSleep = [](int sleeps) {
                if (sleeps == 5)
                    std::raise(SIGTERM);
                if (sleeps > 50)
                    std::exit(3); // the signal was swallowed
            };
            gui.root->Run();
            std::exit(4);
        },
        ::testing::KilledBySignal(SIGTERM), "");
}

} // namespace
