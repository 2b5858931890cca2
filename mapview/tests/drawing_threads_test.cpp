// The junction view drawer composes on the advice thread while the map is drawn on another.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "base/tests/fake_component_context.h"
#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"
#include "extcomp/ergl/comps/ergl/code/ergl_lock.h"
#include "mapstyle/map_drawer_factory.h"
#include "mapview/drawing_surface.h"
#include "mapview/junction_view_drawer.h"
#include "mapview/tests/junction_fixture.h"
#include "mapview/view_transform.h"
#include "tools/mapgen/town_folder.h"

namespace {

std::vector<uint8_t> Bytes(const IBitmapContextFPtr& picture)
{
    eRGL_Bitmap* bitmap = picture->GetBitmap();
    const auto* pixels = static_cast<const uint8_t*>(bitmap->pixels);
    return std::vector<uint8_t>(pixels, pixels + static_cast<size_t>(bitmap->pitch) * bitmap->height);
}

JunctionViewInfo View(bool mirrored)
{
    JunctionViewInfo info;
    info.activeItem = 1;
    info.viewItem = 1;
    info.firstLayerPicture = jct::kStreets;
    info.secondLayerPicture = jct::kBridge;
    info.arrowPicture = jct::kArrow;
    info.mirrored = mirrored ? 1 : 0;
    info.fourthLayerPicture = jct::kSign;
    return info;
}

class DrawingThreadsTest : public JunctionFixture {};

TEST_F(DrawingThreadsTest, JunctionViewsComposeWhileTheMapIsDrawn)
{
    const mapgen::RoadNetwork town = mapgen::MakeTown(5, 200);
    mapgen::MapFiles files;
    ASSERT_TRUE(mapgen::WriteTownFolder(town, {}, root_ / "Maps" / "Town", files));
    six::RefCntPtr<MapDrawingEngine> engine = CreateMapDataReader(MapFileCache::Create(1024));
    ASSERT_TRUE(engine && engine->Open(L"\\Maps\\Town\\Town.lvl", 0));
    const IntRect b = town.Bounds();
    DrawingSurface surface(320, 240, {(b.left + b.right) / 2, (b.bottom + b.top) / 2},
                           static_cast<float>(b.right - b.left) / 300.0f);
    surface.GetView().SetTilt(40);
    // The library's drawing state is shared by the process here: a frame holds its lock.
    const auto frame = [&] {
        std::lock_guard<std::mutex> hold(surface.GetLock());
        eRGL_DrawGuard draw(eRGL_DrawLock());
        return engine->Draw(surface.GetLayer(), 1.0f, nullptr);
    };
    ASSERT_TRUE(frame());
    const std::vector<uint8_t> alone = Bytes(surface.GetBitmap());

    const auto context =
        six::IntfPtr<IComponentContext>(six::RefCntPtr<IComponentContext>(new FakeComponentContext(true)));
    JunctionViewDrawerImpl drawer(context, [] { return std::wstring(L"\\Maps\\Town.map"); });
    ASSERT_TRUE(drawer.SetSize(200, 100));
    std::vector<std::vector<uint8_t>> views;
    for (bool mirrored : {false, true}) {
        drawer.OnJunctionView(View(mirrored));
        IBitmapContextFPtr picture;
        drawer.GetBitmap(picture);
        ASSERT_TRUE(picture);
        views.push_back(Bytes(picture));
    }
    ASSERT_NE(views[0], views[1]);

    std::atomic<bool> stop{false};
    std::atomic<int> frames{0};
    std::atomic<bool> framesOk{true};
    // A bounded number of frames: the library's lock is not fair, and a thread drawing without
    // end could keep the readers below from ever taking it (slow builds show it).
    std::thread mapThread([&] {
        while ((!stop.load() && frames.load() < 8) || frames.load() < 3) {
            if (!frame())
                framesOk = false;
            ++frames;
            std::this_thread::yield();
        }
    });
    std::thread adviceThread([&] {
        for (int i = 0; i < 40; ++i)
            drawer.OnJunctionView(View(i % 2 == 1));
    });
    // Meanwhile the interface reads the pictures, within its own frames (which hold the
    // library's lock, as the interface's run loop does).
    int seen = 0;
    for (int i = 0; i < 200; ++i) {
        eRGL_DrawGuard interfaceFrame(eRGL_DrawLock());
        IBitmapContextFPtr picture;
        drawer.GetBitmap(picture);
        if (picture) {
            const std::vector<uint8_t> bytes = Bytes(picture);
            EXPECT_TRUE(bytes == views[0] || bytes == views[1]);
            ++seen;
        }
    }
    adviceThread.join();
    stop = true;
    mapThread.join();
    EXPECT_TRUE(framesOk.load());
    EXPECT_GT(seen, 0);
    EXPECT_EQ(Bytes(surface.GetBitmap()), alone);
    IBitmapContextFPtr last;
    drawer.GetBitmap(last);
    ASSERT_TRUE(last);
    EXPECT_EQ(Bytes(last), views[1]);
    {
        eRGL_DrawGuard interfaceFrame(eRGL_DrawLock());
        last.Reset();
    }
    drawer.ReleasePictures();
}

} // namespace
