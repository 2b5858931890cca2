#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "appcore/map_overlay.h"
#include "appcore/tests/overlay_fakes.h"
#include "base/settings_manager.h"

using namespace overlaytest;

namespace {

uint16_t ArrowColour(int32_t index)
{
    return static_cast<uint16_t>((index + 1) * 0x0421);
}

// The frame draws with a new vehicle each time while the route-calculation picture redraws
// the kept one on its own thread and surface: the arrow it draws is always a whole picture
// of some vehicle, and nothing races (the ThreadSanitizer stage runs this).
TEST(MapOverlayThreads, DrawAndRedrawOnTwoThreadsWithChangingVehicles)
{
    auto source = std::make_shared<FakeSource>();
    std::vector<std::wstring> names;
    for (int32_t i = 0; i < 24; ++i) {
        names.push_back(L"a" + std::to_wstring(i) + L".png");
        source->AddPicture(names.back(), 6, 8, ArrowColour(i));
    }
    source->lists[{kSettingsApplication, L"/Settings/PositionArrow/Pictures/Pic2D"}] = names;
    CMapOverlay overlay(source);
    overlay.SetLaneInfoShown(false);

    DrawingSurface frame(64, 64, IntPoint{0, 0}, 1.0f);
    DrawingSurface picture(64, 64, IntPoint{0, 0}, 1.0f);
    IntPoint centre;
    ASSERT_TRUE(picture.WorldToScreen(IntPoint{0, 0}, centre, 0));
    std::set<uint16_t> arrows;
    for (int32_t i = 0; i < 24; ++i)
        arrows.insert(ArrowColour(i));

    std::atomic<bool> stop{false};
    std::atomic<int> redrawn{0};
    std::atomic<int> wrong{0};
    std::thread redrawer([&] {
        while (!stop) {
            std::lock_guard<std::mutex> hold(picture.GetLock());
            FillSurface(picture, kBack);
            if (overlay.Redraw(picture)) {
                ++redrawn;
                if (arrows.count(PixelAt(picture, centre)) == 0)
                    ++wrong;
            }
        }
    });
    for (int32_t i = 0; i < 400; ++i) {
        std::lock_guard<std::mutex> hold(frame.GetLock());
        overlay.Draw(frame, MapVehicle{(i * 37) % 360, double(i % 90), IntPoint{0, 0}, true});
        if (i > 200 && redrawn > 0)
            break;
    }
    stop = true;
    redrawer.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
