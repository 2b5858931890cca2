/*
 * Holds the state of a route calculation for two sides at once. The calculating side writes the
 * leg numbers, the end points and the percentage and polls the cancel flag; the map side asks for
 * the picture and the active flag. Plain members are guarded by lock_, while the cancel and
 * view-ready flags are atomics read without it. The picture is lent under the lock, so other
 * threads wait until the borrowing thread gives it back.
 */
#include "navilib/route_calculation_drawer.h"

#include "mapview/map_overlay_interface.h"
#include "navilib/map_control_impl.h"

using Guard = std::lock_guard<std::recursive_mutex>;

RouteCalculationDrawer::~RouteCalculationDrawer()
{
    DisconnectAll();
}

void RouteCalculationDrawer::SetLegCount(int32_t legs)
{
    Guard guard(lock_);
    legs_ = legs;
}

void RouteCalculationDrawer::SetCurrentLeg(int32_t leg)
{
    Guard guard(lock_);
    leg_ = leg;
}

void RouteCalculationDrawer::SetLegEndpoints(const TargetPtr& start, const TargetPtr& end)
{
    Guard guard(lock_);
    start_ = start;
    destination_ = end;
}

int32_t RouteCalculationDrawer::OverallProgress(int32_t percent, int32_t leg, int32_t legs)
{
    if (legs < 1 || leg < 1)
        return 0;
    // Widened to 64 bits so that large leg numbers cannot overflow before the division. Example:
    // 50 per cent of leg 2 of 4 gives (50 + 100) / 4 = 37, rounded down.
    return static_cast<int32_t>((static_cast<int64_t>(percent) + 100 * (static_cast<int64_t>(leg) - 1)) / legs);
}

void RouteCalculationDrawer::SetProgress(int32_t percent)
{
    int32_t overall = 0;
    {
        Guard guard(lock_);
        percent_ = percent;
        overall = OverallProgress(percent_, leg_, legs_);
    }
    // Drawn from a local copy after the guard has let go, so a slow DrawProgress does not keep the
    // map side waiting for lock_.
    DrawProgress(overall);
}

int32_t RouteCalculationDrawer::GetOverallProgress()
{
    Guard guard(lock_);
    return OverallProgress(percent_, leg_, legs_);
}

void RouteCalculationDrawer::Activate()
{
    Guard guard(lock_);
    active_ = true;
    cancel_ = false;
}

void RouteCalculationDrawer::Deactivate()
{
    Guard guard(lock_);
    active_ = false;
}

bool RouteCalculationDrawer::IsActive()
{
    Guard guard(lock_);
    return active_;
}

void RouteCalculationDrawer::Reset()
{
    Guard guard(lock_);
    start_ = TargetPtr();
    destination_ = TargetPtr();
    picture_.Reset();
    cancel_ = false;
}

bool RouteCalculationDrawer::HasCurrentBitmap()
{
    Guard guard(lock_);
    return static_cast<bool>(picture_);
}

void RouteCalculationDrawer::GetCurrentBitmap(IBitmapContextFPtr& out)
{
    lock_.lock();
    lender_.store(std::this_thread::get_id());
    out = picture_;
}

void RouteCalculationDrawer::ReleaseCurrentBitmap()
{
    // A release without its Get leaves the lock alone.
    std::thread::id lender = std::this_thread::get_id();
    // Succeeds for the lending thread alone, and clears the id before the unlock, so that the next
    // lender's id is not wiped.
    if (!lender_.compare_exchange_strong(lender, std::thread::id()))
        return;
    lock_.unlock();
}

void RouteCalculationDrawer::SetCurrentBitmap(const IBitmapContextFPtr& picture)
{
    Guard guard(lock_);
    picture_ = picture;
}

bool RouteCalculationDrawer::IsShowing()
{
    Guard guard(lock_);
    return active_ && picture_;
}

bool RouteCalculationDrawer::ConnectDrawingClient(MapControlImpl& control)
{
    // Taken off first, so that a repeated call does not leave two entries.
    DisconnectListener(control.drawingClients, this);
    return ConnectListener(control.drawingClients, this, &RouteCalculationDrawer::OnFrame);
}

void RouteCalculationDrawer::DisconnectDrawingClient(MapControlImpl& control)
{
    DisconnectListener(control.drawingClients, this);
}

TargetPtr RouteCalculationDrawer::GetStart()
{
    Guard guard(lock_);
    return start_;
}

TargetPtr RouteCalculationDrawer::GetDestination()
{
    Guard guard(lock_);
    return destination_;
}
