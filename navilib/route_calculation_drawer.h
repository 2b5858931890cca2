#pragma once
// The route calculation drawer: the receiver of a calculation's progress (Routing hands it to
// every calculation and the planner asks it whether to stop) and the picture the map view
// shows while a route is calculated. RouteCalculationDrawer keeps the state; the application
// derives its picture drawer from it and overrides PrepareView and DrawProgress.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

#include "base/listener_list.h"
#include "mapstyle/bitmap_context.h"
#include "navilib/target.h"
#include "routing/route_search_engine.h"

struct MapDrawingClientEvent;
class MapControlImpl;

// What Routing calls: the leg count, the current leg (from 1), the leg's endpoints (either may
// be empty) and the progress of the current leg in per cent. The view operations answer
// nothing here, so a receiver of progress alone implements only the four above.
class IRouteCalculationDrawer : public RouteProgressListener {
public:
    virtual void SetLegCount(int32_t legs) = 0;
    virtual void SetCurrentLeg(int32_t leg) = 0;
    virtual void SetLegEndpoints(const TargetPtr& start, const TargetPtr& end) = 0;
    virtual void SetProgress(int32_t percent) = 0;
    bool IsCancelled() override { return false; }
    void OnProgress(int32_t percent) override { SetProgress(percent); }

    virtual void Activate() {}
    virtual void Deactivate() {}
    virtual void Reset() {}
    virtual void SetEndpoints(const TargetPtr& start, const TargetPtr& destination)
    {
        SetLegEndpoints(start, destination);
    }
    virtual bool IsViewReady() { return false; }
    virtual void SetViewReady() {}
    virtual void PrepareView() {}
    virtual void OnMessageShown() {}
    virtual bool HasCurrentBitmap() { return false; }
    virtual void GetCurrentBitmap(IBitmapContextFPtr& out) { out.Reset(); }
    virtual void ReleaseCurrentBitmap() {}
    virtual void SetCurrentBitmap(const IBitmapContextFPtr& /*picture*/) {}
    virtual bool IsShowing() { return false; }
    virtual bool ConnectDrawingClient(MapControlImpl& /*control*/) { return false; }
    virtual void DisconnectDrawingClient(MapControlImpl& /*control*/) {}
    virtual void RequestCancel() {}
};

class RouteCalculationDrawer : public IRouteCalculationDrawer, public ListenerTarget {
public:
    RouteCalculationDrawer() = default;
    // A derived drawer whose DrawOnMap runs on the drawing thread calls DisconnectAll() in its
    // own destructor first.
    ~RouteCalculationDrawer() override;
    RouteCalculationDrawer(const RouteCalculationDrawer&) = delete;
    RouteCalculationDrawer& operator=(const RouteCalculationDrawer&) = delete;

    void SetLegCount(int32_t legs) override;
    void SetCurrentLeg(int32_t leg) override;
    void SetLegEndpoints(const TargetPtr& start, const TargetPtr& end) override;
    // Stores the leg's progress and draws the overall progress.
    void SetProgress(int32_t percent) override;
    // A cancel request stops the planner at its next progress step.
    bool IsCancelled() override { return cancel_.load(); }

    // Switch the active flag; activating also forgets an old cancel request, so that one
    // cancelled calculation does not stop the next.
    void Activate() override;
    void Deactivate() override;
    bool IsActive();
    // Forgets the end points, the picture and a cancel request.
    void Reset() override;
    bool IsViewReady() override { return viewReady_.load(); }
    void SetViewReady() override { viewReady_ = true; }
    void OnMessageShown() override {}
    bool HasCurrentBitmap() override;
    // Enters the lock and lends the picture (empty without one); the lock stays entered until
    // ReleaseCurrentBitmap, on the same thread.
    void GetCurrentBitmap(IBitmapContextFPtr& out) override;
    void ReleaseCurrentBitmap() override;
    void SetCurrentBitmap(const IBitmapContextFPtr& picture) override;
    // Active and holding a picture.
    bool IsShowing() override;
    // On the map control's drawing client list: DrawOnMap for each frame.
    bool ConnectDrawingClient(MapControlImpl& control) override;
    void DisconnectDrawingClient(MapControlImpl& control) override;
    // Set by the interface's cancel command; read by the planner on the calculating thread.
    void RequestCancel() override { cancel_ = true; }

    // (percent + 100 x (leg - 1)) / legs; 0 while the leg count or the leg is not known yet
    // (a plan without legs would divide by zero).
    static int32_t OverallProgress(int32_t percent, int32_t leg, int32_t legs);
    int32_t GetOverallProgress();
    TargetPtr GetStart();
    TargetPtr GetDestination();

protected:
    // On the calculating thread with the overall progress in per cent; nothing here.
    virtual void DrawProgress(int32_t /*overall*/) {}
    // On the map control's drawing thread for each frame; nothing here.
    virtual void DrawOnMap(const MapDrawingClientEvent& /*event*/) {}

private:
    void OnFrame(const MapDrawingClientEvent& event) { DrawOnMap(event); }

    // Everything below; lent with the picture. Recursive: the interface may ask IsShowing while
    // it holds the picture.
    std::recursive_mutex lock_;
    std::atomic<std::thread::id> lender_{};
    bool active_ = false;
    int32_t legs_ = 0;
    int32_t leg_ = 0;
    int32_t percent_ = 0;
    TargetPtr start_;
    TargetPtr destination_;
    IBitmapContextFPtr picture_;
    std::atomic<bool> viewReady_{false};
    std::atomic<bool> cancel_{false};
};
