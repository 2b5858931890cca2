#pragma once
// The map view's drawing thread and its frame hand-over. A frame is drawn into the drawing
// surface under the surface's lock (the view from the latest position, the map with the route,
// the overlay, the drawing clients), then handed over: under the frame lock the finished
// picture and the spare one change places, and the view listeners are told. The interface
// borrows the finished picture under the frame lock (GetCurrentBitmap ... ReleaseCurrentBitmap);
// a swap waits for the loan to end.
//
// Locks, always taken in this order: the frame lock, then the surface lock. The thread holds
// the surface lock only while it draws: never while paused, never while it waits for a lent
// frame, so an immediate redraw on another thread waits at most for one frame being drawn.
// Every wait of the thread wakes on stop and looks at it at least every 500 ms.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "base/listener_list.h"
#include "mapstyle/bitmap_context.h"
#include "mapview/drawing_surface.h"
#include "mapview/route_draw_listener.h"

class IMapOverlay;
class MapDrawingController;
namespace MapDrawer {
class IMapDrawerCore;
}
namespace plat {
class Event;
class Thread;
} // namespace plat

class MapDrawingThread {
public:
    MapDrawingThread(MapDrawingController& controller, MapDrawer::IMapDrawerCore& drawer);
    // Ends the thread.
    ~MapDrawingThread();
    MapDrawingThread(const MapDrawingThread&) = delete;
    MapDrawingThread& operator=(const MapDrawingThread&) = delete;

    // The surface and the finished frame for that size (also the controller's views); false
    // when the pictures cannot be made.
    bool Create(int32_t width, int32_t height);
    bool Resize(int32_t width, int32_t height);
    // Drawn over each frame; null draws none. The overlay must outlive its use.
    void SetOverlay(IMapOverlay* overlay);

    // Nothing when unchanged; true starts the thread, false stops it and waits for its end.
    void EnableDrawingThread(bool on);
    bool IsDrawingThreadEnabled() const { return thread_ != nullptr; }
    // true: the thread waits after its current frame; false: it runs again.
    void PauseDrawing(bool pause);
    bool IsDrawingPaused() const;
    // After a pause: waits at most timeoutMs (the platform clock) for the frame being drawn to
    // end; false when it had not ended by then. No frame of the thread starts after it.
    bool WaitForFrameEnd(uint32_t timeoutMs);
    // true draws a frame at once on the caller's thread; false wakes the thread, or without
    // the thread draws at once as well unless drawing is paused. Any thread may ask.
    void Redraw(bool now);
    // From any thread: wakes the running thread for a frame (a new position); nothing while no
    // thread runs, so the caller never draws.
    void WakeThread();

    // Enters the frame lock (held until ReleaseCurrentBitmap, which the same thread calls) and
    // gives a new reference to the finished frame, or empty while none was finished.
    void GetCurrentBitmap(IBitmapContextFPtr& out);
    void ReleaseCurrentBitmap();

    // Notified on the drawing thread with a MapDrawingClientEvent, under the surface lock.
    ListenerSlot& GetDrawingClients() { return clients_; }
    // Notified without data after each frame handed over.
    ListenerSlot& GetViewListeners() { return views_; }
    RouteDrawListener& GetRouteListener() { return listener_; }
    DrawingSurface& GetSurface() { return *surface_; }
    // Frames handed over so far, and the number of the one last lent out (0 before any).
    uint32_t GetFrameCount() const { return frames_.load(); }
    uint32_t GetLentFrameCount() const { return lentFrames_.load(); }
    // The route whose line the frame last lent out holds (null: none, drawn in the route
    // calculation mode or by a pass that drew nothing of the map, or no frame lent yet): what
    // the interface last put on the screen shows that line.
    std::shared_ptr<const RouteDrawSet> GetLentFrameRoute() const;
    // Every frame asked of the thread is drawn, none waits for its hand-over, and the last one
    // handed over has been lent out since: what the interface shows is the map as it stands.
    bool IsSettled() const;

private:
    uint32_t Run();
    // The frame into the surface; false when none was drawn (suspended, no surface, the
    // thread's own frame found paused under the surface lock, or the pass cut short by the stop).
    bool DrawFrame(bool threadFrame = false);
    // The swap under the frame lock: the thread waits for a loan to end, an immediate draw
    // does not and leaves the frame to be handed over later.
    void HandOver(bool wait);
    // Both locks held. Nothing when the surface holds no frame drawn since the last swap: two
    // hand-overs of one picture would lend out the spare, an older frame.
    void SwapLocked();

    MapDrawingController& controller_;
    MapDrawer::IMapDrawerCore& drawer_;
    std::atomic<bool> stop_{false};
    RouteDrawListener listener_; // drawn from by whoever holds the surface lock
    std::unique_ptr<DrawingSurface> surface_;
    std::atomic<IMapOverlay*> overlay_{nullptr};

    // The frame lock: re-entrant, since the borrowing thread may redraw at once. Whoever leaves
    // it sets frameFree_, which the thread's hand-over waits on beside the stop event; the lock
    // itself is never waited on with a time-out (the thread checker of our clang does not see
    // timed locks and reports their unlock as one of a mutex never locked).
    std::recursive_mutex frameLock_;
    IBitmapContextFPtr finished_; // guarded by frameLock_, swapped under both locks
    int32_t lent_ = 0;            // loans running (re-entrant); guarded by frameLock_
    bool frameValid_ = false;     // a frame was handed over; guarded by frameLock_
    // A drawn frame waits for its hand-over; set also by an immediate draw that found the frame
    // lock taken, hence atomic.
    std::atomic<bool> pending_{false};
    std::atomic<uint32_t> frames_{0};
    std::atomic<uint32_t> lentFrames_{0}; // frames_ when a frame was last lent out
    // Frames asked of the thread, and those of them it has drawn (or could not: suspended).
    std::atomic<uint32_t> wanted_{0};
    std::atomic<uint32_t> served_{0};
    // The route each picture was drawn with: the surface's (guarded by the surface lock), the
    // finished one's (swapped with it under both locks), and the lent one's.
    std::shared_ptr<const RouteDrawSet> surfaceRoute_;
    bool surfaceDrawn_ = false; // a frame waits in the surface; guarded by the surface lock
    std::shared_ptr<const RouteDrawSet> finishedRoute_;
    mutable std::mutex lentRouteLock_;
    std::shared_ptr<const RouteDrawSet> lentRoute_; // guarded by lentRouteLock_

    ListenerSlot clients_;
    ListenerSlot views_;

    std::shared_ptr<plat::Event> stopEvent_;
    std::shared_ptr<plat::Event> resume_;    // manual reset: set while not paused
    std::shared_ptr<plat::Event> wake_;      // auto reset: a frame is wanted
    std::shared_ptr<plat::Event> frameFree_; // auto reset: the frame lock was left
    std::shared_ptr<plat::Thread> thread_;   // touched only by the owner's thread
    std::atomic<bool> threadRunning_{false}; // thread_ as other threads may read it
};
