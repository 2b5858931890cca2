// The map drawing thread against immediate redraws, pauses, stops and lent frames. The map
// drawer is a stand-in that records overlapping passes.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "base/tests/wait_until.h"
#include "base/component_error.h"
#include "mapdata/map_drawer.h"
#include "mapview/drawing_thread.h"
#include "mapstyle/screen_map_layer.h"
#include "mapview/map_drawing_controller.h"
#include "mapview/map_overlay_interface.h"
#include "mapview/route_draw_set.h"

namespace {

using namespace std::chrono_literals;

class CountingDrawer : public MapDrawer::IMapDrawerCore {
public:
    const wchar_t* GetVersion() override { return L"test"; }
    const ComponentError* GetLastError() override { return nullptr; }
    bool Open(const std::wstring&, int32_t) override { return true; }
    bool IsOpen() override { return true; }
    void Close() override {}
    bool LoadLandmarks(const std::wstring&) override { return false; }
    bool HasLandmarks() override { return false; }
    void UnloadLandmarks() override {}
    bool Draw(const six::IntfPtr<MapLayer>& layer, float, MapDrawListener* listener) override
    {
        if (const auto* screen = dynamic_cast<const ScreenMapLayer*>(layer.Get()))
            labelFree = screen->GetLabelFreeBox();
        if (++inside > 1)
            overlapped = true;
        listener->OnBegin(nullptr);
        if (drawsMap) {
            int32_t filter = 0;
            listener->OnClass(nullptr, MapDrawListener::kClassKeyEnd, filter);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(passMs));
        // As the real drawer: a cancelled pass ends early and says so.
        if (untilCancelled)
            WaitUntil([listener] { return listener->IsCancelled(); });
        const bool cancelled = listener->IsCancelled();
        --inside;
        ++passes;
        return !cancelled;
    }
    void FindObject(MapDrawer::MapObjectPtr&, const GeoRect&, float, int32_t) override {}
    six::IntfPtr<IRetrievalEngine>& GetRetrievalEngine(six::IntfPtr<IRetrievalEngine>& out, float, float*) override
    {
        return out;
    }
    std::wstring GetStyleFile(float, bool) override { return {}; }
    bool SetNightStyle(float, bool) override { return true; }
    bool LoadStyleConfiguration(const wchar_t*) override { return true; }
    bool DrawPolyline(const std::vector<GeoPoint>&, int32_t) override { return false; }
    bool HighlightObjects(const uint32_t*, int32_t, int32_t, int32_t) override { return false; }

    std::atomic<bool> untilCancelled{false}; // a pass lasts until it is cancelled
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    std::atomic<uint32_t> passes{0};
    int passMs = 2;
    bool drawsMap = true; // false: a pass that reaches no class of the map
    LabelBox labelFree;   // the layer's box kept free of labels at the last pass
};

// An arrow of a fixed size that draws nothing.
class SizedArrow : public IMapOverlay {
public:
    bool Draw(DrawingSurface&, const MapVehicle&) override { return true; }
    IntPoint ArrowSize(DrawingSurface&, const MapVehicle&) override { return {30, 20}; }
};

class DrawingThreadsFrame : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(thread_.Create(64, 48)); }

    CountingDrawer drawer_;
    MapDrawingController controller_;
    MapDrawingThread thread_{controller_, drawer_};
};

TEST_F(DrawingThreadsFrame, PausedThreadDrawsNothingResumesAndStops)
{
    thread_.EnableDrawingThread(true);
    ASSERT_TRUE(WaitUntil([&] { return thread_.GetFrameCount() >= 1; }));
    thread_.PauseDrawing(true);
    std::this_thread::sleep_for(50ms); // a frame under way ends
    const uint32_t paused = drawer_.passes.load();
    thread_.Redraw(false);
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(drawer_.passes.load(), paused);
    thread_.PauseDrawing(false);
    EXPECT_TRUE(WaitUntil([&] { return drawer_.passes.load() > paused; }));

    // Stopping a paused map returns (the pause wait wakes on stop).
    thread_.PauseDrawing(true);
    const auto start = std::chrono::steady_clock::now();
    thread_.EnableDrawingThread(false);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_FALSE(thread_.IsDrawingThreadEnabled());
}

// The plain map runs no thread: a redraw request draws its frame at once and hands it over,
// unless drawing is paused.
TEST_F(DrawingThreadsFrame, WithoutTheThreadARedrawRequestDrawsAtOnceUnlessPaused)
{
    ASSERT_FALSE(thread_.IsDrawingThreadEnabled());
    thread_.Redraw(false);
    EXPECT_EQ(drawer_.passes.load(), 1u);
    EXPECT_EQ(thread_.GetFrameCount(), 1u);
    thread_.PauseDrawing(true);
    thread_.Redraw(false);
    EXPECT_EQ(drawer_.passes.load(), 1u);
    thread_.PauseDrawing(false);
    thread_.Redraw(false);
    EXPECT_EQ(drawer_.passes.load(), 2u);
    EXPECT_EQ(thread_.GetFrameCount(), 2u);
}

// The frame's labels keep off the car's arrow: the layer keeps the arrow's box free, centred on
// the vehicle; none before the first position or without an overlay.
TEST_F(DrawingThreadsFrame, TheLabelsKeepOffTheArrowOfTheVehicle)
{
    SizedArrow arrow;
    thread_.SetOverlay(&arrow);
    thread_.Redraw(false);
    EXPECT_EQ(drawer_.labelFree.right, drawer_.labelFree.left) << "no position yet";
    PositionInfo position;
    position.matchedPosition = {8.5f, 48.5f};
    controller_.SetPosition(position);
    thread_.Redraw(false);
    const LabelBox box = drawer_.labelFree;
    EXPECT_EQ(box.right - box.left, 3000);
    EXPECT_EQ(box.bottom - box.top, 2000);
    thread_.SetOverlay(nullptr);
    thread_.Redraw(false);
    EXPECT_EQ(drawer_.labelFree.right, drawer_.labelFree.left);
}

// The route a lent frame was drawn with is what the screen shows: a route set after the frame,
// drawn into a frame not yet lent, held while the route calculation mode draws none, or given to
// a pass that drew nothing of the map, is not on it.
TEST_F(DrawingThreadsFrame, TheLentFrameNamesTheRouteItWasDrawnWith)
{
    const auto first = std::make_shared<const RouteDrawSet>(std::vector<RouteResult>{}, true);
    const auto second = std::make_shared<const RouteDrawSet>(std::vector<RouteResult>{}, true);
    const auto lend = [&] {
        IBitmapContextFPtr frame;
        thread_.GetCurrentBitmap(frame);
        thread_.ReleaseCurrentBitmap();
        return thread_.GetLentFrameRoute();
    };
    EXPECT_EQ(lend(), nullptr); // no frame yet
    controller_.SetRouteDrawSet(first);
    thread_.Redraw(false);
    EXPECT_EQ(thread_.GetLentFrameRoute(), nullptr);
    EXPECT_EQ(lend(), first);
    controller_.SetRouteDrawSet(second);
    EXPECT_EQ(lend(), first);
    thread_.Redraw(false);
    EXPECT_EQ(thread_.GetLentFrameRoute(), first);
    EXPECT_EQ(lend(), second);
    controller_.SetRouteCalculationMode(true);
    thread_.Redraw(false);
    EXPECT_EQ(lend(), nullptr);
    controller_.SetRouteCalculationMode(false);
    thread_.Redraw(false);
    EXPECT_EQ(lend(), second);
    drawer_.drawsMap = false;
    thread_.Redraw(false);
    EXPECT_EQ(lend(), nullptr);
}

// A script shoots the map once it is settled: each frame asked of the thread drawn, handed
// over and lent out to the interface; a wish while paused waits for the resume.
TEST_F(DrawingThreadsFrame, SettledOnlyOnceTheFrameAskedForIsDrawnAndLentOut)
{
    const auto lend = [&] {
        IBitmapContextFPtr frame;
        thread_.GetCurrentBitmap(frame);
        thread_.ReleaseCurrentBitmap();
    };
    thread_.Redraw(false); // without the thread: drawn at once
    EXPECT_FALSE(thread_.IsSettled());
    lend();
    EXPECT_TRUE(thread_.IsSettled());

    drawer_.passMs = 30;
    thread_.EnableDrawingThread(true);
    ASSERT_TRUE(WaitUntil([&] { return thread_.GetFrameCount() >= 2; }));
    lend();
    ASSERT_TRUE(WaitUntil([&] { return thread_.IsSettled(); }));
    thread_.PauseDrawing(true);
    thread_.WakeThread();
    EXPECT_FALSE(thread_.IsSettled());
    EXPECT_FALSE(thread_.IsSettled()) << "a wish while paused is not drawn";
    const uint32_t before = thread_.GetFrameCount();
    thread_.PauseDrawing(false);
    ASSERT_TRUE(WaitUntil([&] { return thread_.GetFrameCount() > before; }));
    EXPECT_FALSE(thread_.IsSettled()) << "drawn, not yet lent out";
    lend();
    EXPECT_TRUE(WaitUntil([&] { return thread_.IsSettled(); }));

    // A wish the thread had no time to serve before it stopped: without the thread nothing is
    // wanted of it, so the next frame drawn at once and lent out settles the map.
    thread_.PauseDrawing(true);
    thread_.WakeThread();
    thread_.EnableDrawingThread(false);
    thread_.PauseDrawing(false);
    thread_.Redraw(true);
    lend();
    EXPECT_TRUE(thread_.IsSettled());
}

// After a pause the frame under way is waited for, and none starts after the wait, however
// often the thread is woken; the wait ends at its bound while another thread keeps drawing.
TEST_F(DrawingThreadsFrame, AFrameUnderWayIsWaitedForAfterAPause)
{
    drawer_.passMs = 20;
    thread_.EnableDrawingThread(true);
    std::atomic<bool> done{false};
    std::thread waker([&] {
        while (!done.load()) {
            thread_.Redraw(false);
            std::this_thread::sleep_for(1ms);
        }
    });
    ASSERT_TRUE(WaitUntil([&] { return drawer_.passes.load() >= 2; }));
    thread_.PauseDrawing(true);
    EXPECT_TRUE(thread_.WaitForFrameEnd(2000));
    EXPECT_EQ(drawer_.inside.load(), 0);
    const uint32_t paused = drawer_.passes.load();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(drawer_.passes.load(), paused);
    EXPECT_EQ(drawer_.inside.load(), 0);

    drawer_.passMs = 300;
    std::thread immediate([&] { thread_.Redraw(true); });
    ASSERT_TRUE(WaitUntil([&] { return drawer_.inside.load() == 1; }));
    EXPECT_FALSE(thread_.WaitForFrameEnd(20));
    immediate.join();
    done = true;
    waker.join();
    thread_.EnableDrawingThread(false);
}

TEST_F(DrawingThreadsFrame, ImmediateRedrawsNeverOverlapTheThreadsFrames)
{
    thread_.EnableDrawingThread(true);
    std::atomic<bool> done{false};
    std::thread waker([&] {
        while (!done.load()) {
            thread_.Redraw(false);
            std::this_thread::sleep_for(1ms);
        }
    });
    for (int i = 0; i < 40; ++i)
        thread_.Redraw(true);
    done = true;
    waker.join();
    thread_.EnableDrawingThread(false);
    EXPECT_FALSE(drawer_.overlapped.load());
    EXPECT_GE(drawer_.passes.load(), 40u);
}

TEST_F(DrawingThreadsFrame, ImmediateRedrawReturnsWhilePausedAndWhileAFrameIsLent)
{
    thread_.EnableDrawingThread(true);
    thread_.PauseDrawing(true);
    const uint32_t before = thread_.GetFrameCount();
    thread_.Redraw(true);
    EXPECT_EQ(thread_.GetFrameCount(), before + 1);

    // Another thread borrows the frame and keeps it.
    std::atomic<bool> lent{false};
    std::atomic<bool> giveBack{false};
    std::thread borrower([&] {
        IBitmapContextFPtr frame;
        thread_.GetCurrentBitmap(frame);
        lent = true;
        while (!giveBack.load())
            std::this_thread::sleep_for(1ms);
        frame.Reset();
        thread_.ReleaseCurrentBitmap();
    });
    ASSERT_TRUE(WaitUntil([&] { return lent.load(); }));
    const uint32_t passes = drawer_.passes.load();
    thread_.Redraw(true);
    EXPECT_EQ(drawer_.passes.load(), passes + 1);
    EXPECT_EQ(thread_.GetFrameCount(), before + 1); // drawn, not yet handed over
    giveBack = true;
    borrower.join();
    // The next borrower gets the frame drawn meanwhile.
    IBitmapContextFPtr frame;
    thread_.GetCurrentBitmap(frame);
    EXPECT_TRUE(frame);
    EXPECT_EQ(thread_.GetFrameCount(), before + 2);
    frame.Reset();
    thread_.ReleaseCurrentBitmap();
    thread_.EnableDrawingThread(false);
}

TEST_F(DrawingThreadsFrame, ALentFrameHoldsTheSwapButNotTheStop)
{
    thread_.EnableDrawingThread(true);
    ASSERT_TRUE(WaitUntil([&] { return thread_.GetFrameCount() >= 1; }));
    std::this_thread::sleep_for(20ms);
    IBitmapContextFPtr lent;
    thread_.GetCurrentBitmap(lent);
    ASSERT_TRUE(lent);
    const uint32_t frames = thread_.GetFrameCount();
    const uint32_t passes = drawer_.passes.load();
    thread_.Redraw(false);
    ASSERT_TRUE(WaitUntil([&] { return drawer_.passes.load() > passes; }));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(thread_.GetFrameCount(), frames);
    IBitmapContextFPtr again;
    thread_.GetCurrentBitmap(again); // the same thread may borrow again
    EXPECT_EQ(again.Get(), lent.Get());
    thread_.ReleaseCurrentBitmap();
    // While the thread waits for the loan it keeps no surface lock: an immediate draw passes.
    const uint32_t before = drawer_.passes.load();
    thread_.Redraw(true);
    EXPECT_EQ(drawer_.passes.load(), before + 1);
    // And it stops while it waits.
    const auto start = std::chrono::steady_clock::now();
    thread_.EnableDrawingThread(false);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);
    EXPECT_EQ(thread_.GetFrameCount(), frames);
    lent.Reset();
    again.Reset();
    thread_.ReleaseCurrentBitmap();

    // Without a loan the swap goes through.
    thread_.EnableDrawingThread(true);
    EXPECT_TRUE(WaitUntil([&] { return thread_.GetFrameCount() > frames; }));
    thread_.EnableDrawingThread(false);
}

TEST_F(DrawingThreadsFrame, ASuspendedMapDrawsNoFrame)
{
    controller_.SetSuspended(true);
    thread_.Redraw(true);
    EXPECT_EQ(drawer_.passes.load(), 0u);
    IBitmapContextFPtr frame;
    thread_.GetCurrentBitmap(frame);
    EXPECT_FALSE(frame);
    thread_.ReleaseCurrentBitmap();
    controller_.SetSuspended(false);
    thread_.Redraw(true);
    EXPECT_EQ(drawer_.passes.load(), 1u);
}

// Notes the picture each pass drew into, and counts the hand-overs.
class FrameWatcher : public ListenerTarget {
public:
    void OnDrawn(const MapDrawingClientEvent& event) { drawn = event.surface->GetBitmap().Get(); }
    void OnHandedOver() { ++handedOver; }
    std::atomic<const void*> drawn{nullptr};
    std::atomic<int> handedOver{0};
};

// The thread's frame waits for a loan to end while another thread draws over it at once and its
// hand-over is left to the next borrower: the thread's hand-over, coming after that one, swapped
// the newer frame out again and lent the spare, an older frame, under the newer frame's route (on
// the screen a map without its route line, or without any map, after the route was shown).
TEST_F(DrawingThreadsFrame, TheFrameLentOutIsTheLastOneDrawnWhenTwoHandOversMeet)
{
    FrameWatcher watcher;
    // The thread ends before the watcher goes, also when an assertion leaves early.
    struct Detach {
        MapDrawingThread& thread;
        FrameWatcher& watcher;
        ~Detach()
        {
            thread.EnableDrawingThread(false);
            DisconnectListener(thread.GetViewListeners(), &watcher);
            DisconnectListener(thread.GetDrawingClients(), &watcher);
        }
    } detach{thread_, watcher};
    ASSERT_TRUE(ConnectListener(thread_.GetViewListeners(), &watcher, &FrameWatcher::OnHandedOver));
    ASSERT_TRUE(ConnectListener(thread_.GetDrawingClients(), &watcher, &FrameWatcher::OnDrawn));
    const auto route = std::make_shared<const RouteDrawSet>(std::vector<RouteResult>{}, true);
    thread_.EnableDrawingThread(true);
    ASSERT_TRUE(WaitUntil([&] { return watcher.handedOver.load() >= 1; }));

    IBitmapContextFPtr frame;
    thread_.GetCurrentBitmap(frame);
    const uint32_t passes = drawer_.passes.load();
    thread_.Redraw(false);
    ASSERT_TRUE(WaitUntil([&] { return drawer_.passes.load() > passes; }));
    const int handedOver = watcher.handedOver.load();
    // Drawn once the thread's frame has left the surface; its hand-over waits for the loan.
    controller_.SetRouteDrawSet(route);
    std::thread([&] { thread_.Redraw(true); }).join();
    const void* const last = watcher.drawn.load();
    frame.Reset();
    thread_.ReleaseCurrentBitmap();
    thread_.GetCurrentBitmap(frame); // hands over the frame drawn at once
    frame.Reset();
    thread_.ReleaseCurrentBitmap();
    ASSERT_TRUE(WaitUntil([&] { return watcher.handedOver.load() > handedOver; }));

    thread_.GetCurrentBitmap(frame);
    EXPECT_EQ(frame.Get(), last);
    EXPECT_EQ(thread_.GetLentFrameRoute(), route);
    frame.Reset();
    thread_.ReleaseCurrentBitmap();
}

// Stopping the thread cancels the pass under way: the background with the car and the flags over
// it, but none of the map's roads, was handed over and shown.
TEST_F(DrawingThreadsFrame, APassCutShortByTheStopIsNeverHandedOver)
{
    thread_.EnableDrawingThread(true);
    ASSERT_TRUE(WaitUntil([&] { return thread_.GetFrameCount() >= 1; }));
    const uint32_t frames = thread_.GetFrameCount();
    drawer_.untilCancelled = true;
    thread_.Redraw(false);
    ASSERT_TRUE(WaitUntil([&] { return drawer_.inside.load() == 1; }));
    thread_.EnableDrawingThread(false);
    EXPECT_EQ(thread_.GetFrameCount(), frames);
    // Nor does the next hand-over bring it out.
    drawer_.untilCancelled = false;
    IBitmapContextFPtr frame;
    thread_.GetCurrentBitmap(frame);
    frame.Reset();
    thread_.ReleaseCurrentBitmap();
    EXPECT_EQ(thread_.GetFrameCount(), frames);
}

} // namespace
