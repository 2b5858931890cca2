/*
 * Changes the resolution on the main thread while one thread decodes a small bitmap under the draw
 * lock and another takes screenshots. Atomic counters and a stop flag connect the threads with the
 * test, which waits for progress in both before the change and again after it. Only once the
 * threads are joined does it check the counters, the window's width and the trace.
 */
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "app/commands/resolution_command.h"
#include "app/commands/tests/resolution_fixture.h"
#include "appcore/screenshot_service.h"
#include "base/memory_file.h"
#include "extcomp/ergl/comps/ergl/code/ergl_lock.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"
#include "extcomp/gui/core/gfx_wrap_ergl.h"
#include "tools/imagewriter/image_writers.h"

namespace {

// Yields until the condition holds; false after ten seconds.
bool WaitFor(const std::function<bool()>& condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// The whole rebuild while a drawing client decodes pictures on the current wrapper, found
// anew under the draw lock as the map's drawing clients find it, and the screenshot key
// captures the main window: neither meets a wrapper or a window on its way out.
class ResolutionThreads : public ResolutionTest {};

TEST_F(ResolutionThreads, DecodingAndCapturingGoOnWhileTheRebuildRuns)
{
    Start();
    StoreOrientation(1);
    BmpSpec spec;
    spec.width = 6;
    spec.height = 5;
    // Each row holds 18 bytes, three for each of its 6 pixels, and the 5 rows match the height.
    spec.rows.assign(5, std::vector<uint8_t>(18, 0x60));
    const std::vector<uint8_t> bmp = WriteBmp(spec);

    std::atomic<bool> stop{false};
    std::atomic<int> decoded{0};
    std::atomic<int> wrong{0};
    std::atomic<int> captures{0};
    std::thread drawing([&] {
        std::vector<uint8_t> bytes = bmp;
        while (!stop) {
            // Taken before the wrapper is read and let go at the end of each pass, also on a
            // continue, so no wrapper pointer is kept from one pass to the next.
            eRGL_DrawGuard frame(eRGL_DrawLock());
            auto* wrapper = dynamic_cast<CGfxWrapeRGL*>(CurrentGfxWrap);
            if (!wrapper)
                continue;
            CMemoryFile file(bytes.data(), static_cast<uint32_t>(bytes.size()), CFileBase::kModeRead);
            std::unique_ptr<CGfxImage> image(wrapper->LoadImageThreadsafe(&file));
            if (!image)
                continue;
            if (image->colour->width != 6 || image->colour->height != 5)
                ++wrong;
            ++decoded;
            CGfxWrapeRGL::ReleaseImage(image.get());
        }
    });
    std::thread screenshots([&] {
        while (!stop) {
            if (ScreenshotService::Instance().TakeScreenshot())
                ++captures;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    EXPECT_TRUE(WaitFor([&] { return decoded > 0 && captures > 0; }));
    auto* command = new CNavChangeResolutionCmd();
    command->Do();
    CGUICommandHandler::GetInstance()->RemoveCommand(command);
    // Read after Do has returned, so the progress awaited next shows that both threads still work
    // after the change.
    const int before = decoded;
    const int capturedBefore = captures;
    EXPECT_TRUE(WaitFor([&] { return decoded >= before + 3 && captures > capturedBefore; }));
    // Both loops end only on this flag, so it must be set before the joins. The joins come before
    // the ASSERT below, because leaving the test with a joinable std::thread would terminate the
    // program.
    stop = true;
    drawing.join();
    screenshots.join();

    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(switches.size(), 1u);
    ASSERT_NE(gui->GetWindow(), nullptr);
    EXPECT_EQ(gui->GetWindow()->Width(), 272);
    EXPECT_TRUE(trace.texts.empty());
}

} // namespace
