#include "mapview/drawing_thread.h"

#include "mapdata/map_drawer.h"
#include "mapview/map_drawing_controller.h"
#include "mapview/map_layer_impl.h"
#include "mapview/map_overlay_interface.h"
#include "platform/clock.h"
#include "platform/sync.h"
#include "platform/thread.h"

namespace {

// The longest any wait of the thread goes without looking at the stop flag.
constexpr uint32_t kStopCheckMs = 500;

// Holds the frame lock (taken, or tried once); leaving it wakes a hand-over waiting for it.
class FrameHold {
public:
    FrameHold(std::recursive_mutex& lock, plat::Event& freed, bool tryOnly)
        : lock_(lock), freed_(freed), owns_(tryOnly ? lock.try_lock() : (lock.lock(), true))
    {}
    ~FrameHold() { Leave(); }
    FrameHold(const FrameHold&) = delete;
    FrameHold& operator=(const FrameHold&) = delete;

    bool Owns() const { return owns_; }
    bool TryAgain()
    {
        if (!owns_)
            owns_ = lock_.try_lock();
        return owns_;
    }
    void Leave()
    {
        if (!owns_)
            return;
        owns_ = false;
        lock_.unlock();
        freed_.Set();
    }

private:
    std::recursive_mutex& lock_;
    plat::Event& freed_;
    bool owns_;
};

} // namespace

MapDrawingThread::MapDrawingThread(MapDrawingController& controller, MapDrawer::IMapDrawerCore& drawer)
    : controller_(controller), drawer_(drawer), listener_(drawer, &stop_),
      surface_(std::make_unique<DrawingSurface>(0, 0, IntPoint{}, 1.0f)), stopEvent_(plat::Event::Create(true, false)),
      resume_(plat::Event::Create(true, true)), wake_(plat::Event::Create(false, false)),
      frameFree_(plat::Event::Create(false, false))
{
    ListenerList::Create(clients_);
    ListenerList::Create(views_);
}

MapDrawingThread::~MapDrawingThread()
{
    EnableDrawingThread(false);
    ListenerList::Delete(clients_);
    ListenerList::Delete(views_);
}

bool MapDrawingThread::Create(int32_t width, int32_t height)
{
    return Resize(width, height);
}

bool MapDrawingThread::Resize(int32_t width, int32_t height)
{
    if (!controller_.Create(width, height))
        return false;
    FrameHold frame(frameLock_, *frameFree_, false);
    std::lock_guard<std::mutex> surface(surface_->GetLock());
    // The lent picture stays with its borrower; the next hand-over lends one of the new size.
    finished_.Reset();
    pending_ = false;
    if (!surface_->Resize(width, height))
        return false;
    IBitmapContextFPtr spare = CreateIBitmapContext(width, height);
    if (!spare || spare->GetSurface() == nullptr)
        return false;
    finished_ = spare;
    frameValid_ = false;
    surfaceDrawn_ = false;
    return true;
}

void MapDrawingThread::SetOverlay(IMapOverlay* overlay)
{
    overlay_.store(overlay);
}

void MapDrawingThread::EnableDrawingThread(bool on)
{
    if (on == (thread_ != nullptr))
        return;
    if (on) {
        stop_ = false;
        stopEvent_->Reset();
        thread_ = plat::Thread::Start([this] { return Run(); });
        threadRunning_ = thread_ != nullptr;
        if (thread_) {
            ++wanted_;
            wake_->Set(); // the first frame
        }
        return;
    }
    threadRunning_ = false;
    stop_ = true;
    stopEvent_->Set();
    thread_->Join();
    thread_.reset();
    // Without the thread nothing is wanted of it: a wish it had no time to serve would keep the
    // map unsettled for good.
    served_ = wanted_.load();
    stop_ = false;
}

void MapDrawingThread::PauseDrawing(bool pause)
{
    if (pause)
        resume_->Reset();
    else
        resume_->Set();
}

bool MapDrawingThread::IsDrawingPaused() const
{
    return !resume_->IsSet();
}

bool MapDrawingThread::WaitForFrameEnd(uint32_t timeoutMs)
{
    // Polled: the thread checker of our clang does not see timed locks.
    const uint64_t deadline = plat::GetTickCount64() + timeoutMs;
    for (;;) {
        if (surface_->GetLock().try_lock()) {
            surface_->GetLock().unlock();
            return true;
        }
        if (plat::GetTickCount64() >= deadline)
            return false;
        plat::Sleep(1);
    }
}

void MapDrawingThread::Redraw(bool now)
{
    // Without the thread (the plain map follows no position) no one answers the wake: the
    // frame is drawn at once unless drawing is paused.
    // The atomic copy: a position thread asks for its first frame here too.
    if (!now && (threadRunning_.load() || !resume_->IsSet())) {
        if (threadRunning_.load())
            ++wanted_;
        wake_->Set();
        return;
    }
    if (DrawFrame())
        HandOver(false);
}

void MapDrawingThread::WakeThread()
{
    if (threadRunning_.load()) {
        ++wanted_;
        wake_->Set();
    }
}

uint32_t MapDrawingThread::Run()
{
    plat::WaitObject* const paused[] = {stopEvent_.get(), resume_.get()};
    plat::WaitObject* const idle[] = {stopEvent_.get(), wake_.get()};
    while (!stop_.load()) {
        // The pause wait wakes on stop too, or stopping a paused map would hang.
        if (plat::WaitForObjects(paused, kStopCheckMs) != plat::kWaitObject0 + 1)
            continue;
        // While the car moves along its sub-positions, each one's frame is due without a wake.
        const int32_t step = controller_.NextSubPositionMs();
        const uint32_t woken = plat::WaitForObjects(idle, step >= 0 ? static_cast<uint32_t>(step) : kStopCheckMs);
        if (woken != plat::kWaitObject0 + 1 && !(woken == plat::kWaitTimeout && step >= 0))
            continue;
        if (!resume_->IsSet()) {
            wake_->Set(); // paused meanwhile: the frame is drawn once resumed
            continue;
        }
        // Read before the frame: a wish that comes while it is drawn wakes the thread again.
        const uint32_t wanted = wanted_.load();
        const bool drawn = DrawFrame(true);
        if (drawn)
            HandOver(true);
        if (drawn || resume_->IsSet())
            served_ = wanted;
    }
    return 0;
}

bool MapDrawingThread::DrawFrame(bool threadFrame)
{
    std::lock_guard<std::mutex> hold(surface_->GetLock());
    // A pause that came after the thread's check: a waiter on the frame's end may already
    // have seen the lock free, so no frame of the thread may start now.
    if (threadFrame && !resume_->IsSet()) {
        wake_->Set();
        return false;
    }
    if (!surface_->IsValid() || controller_.IsSuspended())
        return false;
    MapVehicle vehicle;
    const double resolution = controller_.ApplyView(surface_->GetView(), vehicle);
    IMapOverlay* overlay = overlay_.load();
    // The arrow is drawn over the map: a label under it would be hidden.
    LabelBox arrow;
    IntPoint at;
    if (overlay != nullptr && vehicle.valid && surface_->WorldToScreen(vehicle.position, at, 0)) {
        const IntPoint size = overlay->ArrowSize(*surface_, vehicle);
        arrow = {at.x - size.x * 50, at.y - size.y * 50, at.x + size.x * 50, at.y + size.y * 50};
    }
    surface_->GetMapLayer().SetLabelFreeBox(arrow);
    const std::shared_ptr<const RouteDrawSet> route = controller_.GetRouteDrawSet();
    listener_.BeginFrame(route, controller_.IsRouteCalculationMode(), controller_.IsNight());
    drawer_.Draw(surface_->GetLayer(), static_cast<float>(resolution), &listener_);
    // A pass the stop cut short holds the background and part of the map at most: never shown,
    // and a frame it drew over is gone.
    if (stop_.load()) {
        surfaceDrawn_ = false;
        return false;
    }
    // The route calculation mode draws no route, nor does a pass that drew nothing of the map.
    surfaceRoute_ = listener_.HasDrawnRoute() ? route : nullptr;
    if (overlay != nullptr)
        overlay->Draw(*surface_, vehicle);
    const MapDrawingClientEvent event{surface_.get(), 0, 0};
    NotifyListeners(clients_, event);
    surfaceDrawn_ = true;
    return true;
}

void MapDrawingThread::HandOver(bool wait)
{
    FrameHold frame(frameLock_, *frameFree_, true);
    if (wait) {
        // The loan may last; the stop flag is looked at between waits for the lock's release.
        plat::WaitObject* const freed[] = {stopEvent_.get(), frameFree_.get()};
        while (!frame.Owns()) {
            if (stop_.load())
                return;
            plat::WaitForObjects(freed, kStopCheckMs);
            frame.TryAgain();
        }
    } else if (!frame.Owns()) {
        // Lent to another thread: the borrower's GetCurrentBitmap or the thread's next frame
        // hands it over.
        pending_ = true;
        return;
    }
    if (lent_ > 0) {
        pending_ = true; // the borrower is this very thread; its picture must stay as it is
        return;
    }
    {
        std::lock_guard<std::mutex> hold(surface_->GetLock());
        SwapLocked();
    }
    frame.Leave();
    NotifyListeners(views_);
}

void MapDrawingThread::SwapLocked()
{
    // A frame drawn at once while the thread's own waited for its hand-over: whichever swaps
    // first hands over the newer one, the other finds nothing new.
    if (!surfaceDrawn_) {
        pending_ = false;
        return;
    }
    if (surface_->SwapPicture(finished_)) {
        surfaceDrawn_ = false;
        finishedRoute_ = surfaceRoute_;
        frameValid_ = true;
        pending_ = false;
        ++frames_;
    }
}

void MapDrawingThread::GetCurrentBitmap(IBitmapContextFPtr& out)
{
    frameLock_.lock();
    if (pending_ && lent_ == 0) {
        // A frame drawn at once while the last was lent: hand it over now, unless the surface
        // is being drawn (the thread's hand-over follows then).
        std::unique_lock<std::mutex> hold(surface_->GetLock(), std::try_to_lock);
        if (hold.owns_lock())
            SwapLocked();
    }
    ++lent_;
    out = frameValid_ ? finished_ : IBitmapContextFPtr();
    lentFrames_ = frames_.load();
    std::lock_guard<std::mutex> guard(lentRouteLock_);
    lentRoute_ = frameValid_ ? finishedRoute_ : nullptr;
}

std::shared_ptr<const RouteDrawSet> MapDrawingThread::GetLentFrameRoute() const
{
    std::lock_guard<std::mutex> guard(lentRouteLock_);
    return lentRoute_;
}

bool MapDrawingThread::IsSettled() const
{
    return served_.load() == wanted_.load() && !pending_.load() && lentFrames_.load() == frames_.load();
}

void MapDrawingThread::ReleaseCurrentBitmap()
{
    if (lent_ > 0)
        --lent_;
    frameLock_.unlock();
    frameFree_->Set();
}
