/*
 * Keeps the state of the map view and turns it into one frame's transform. Setters store their
 * values under lock_, mostly after bringing them into range, and SetPosition adds the latest fix
 * with its arrival time. ApplyView then combines them in a fixed order: vehicle, automatic zoom,
 * rotation, scale, centre. It writes the resolution, rotation and centre it arrives at back into
 * the fields, so the getters report what the last frame used and a map that stops following stays
 * where it was. Methods ending in Locked, and Clamp, expect the caller to hold lock_, which is not
 * recursive.
 */
#include "mapview/map_drawing_controller.h"

#include <algorithm>
#include <cmath>

#include "mapview/route_draw_set.h"
#include "mapview/view_transform.h"
#include "platform/clock.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// A resolution of the automatic zoom replaces the current one only beyond these changes, so
// small speed changes do not make the map breathe.
constexpr double kInterpolationChange = 0.05; // of the current resolution
// An absolute difference in resolution, unlike the relative one above.
constexpr double kStepChange = 0.0001;
// The matcher's ten sub-positions span the second after a fix, the first at the fix and the
// last a second on: one is shown each ninth of the time between two fixes, the last as the
// next fix comes. That time is a second at 1x; the simulation at 8x sends its fixes each
// eighth of a second. It is taken from the last two fixes, within these bounds.
constexpr uint64_t kFixIntervalMs = 1000;
constexpr uint64_t kShortestFixIntervalMs = 100;

double Normalised(double degrees)
{
    // fmod keeps the sign of its argument: -90 stays -90 and becomes 270 by the addition, while
    // 725 gives 5.
    double d = std::fmod(degrees, 360.0);
    return d < 0.0 ? d + 360.0 : d;
}

int32_t MicroDegrees(float degrees)
{
    // The bounds lie inside the range of int32_t, so the rounding and the cast below cannot
    // overflow. 13.5 degrees becomes 13500000.
    const double v = std::clamp(static_cast<double>(degrees) * 1e6, -2.0e9, 2.0e9);
    return static_cast<int32_t>(std::lround(v));
}

} // namespace

MapDrawingController::MapDrawingController() = default;
MapDrawingController::~MapDrawingController() = default;

bool MapDrawingController::Create(int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0)
        return false;
    std::lock_guard<std::mutex> guard(lock_);
    width_ = width;
    height_ = height;
    return true;
}

int32_t MapDrawingController::GetWidth() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return width_;
}

int32_t MapDrawingController::GetHeight() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return height_;
}

void MapDrawingController::SetCentre(const IntPoint& centre)
{
    std::lock_guard<std::mutex> guard(lock_);
    centre_ = centre;
}

IntPoint MapDrawingController::GetCentre() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return centre_;
}

double MapDrawingController::Clamp(double resolution) const
{
    if (maxResolution_ > 0.0)
        resolution = std::min(resolution, maxResolution_);
    if (minResolution_ > 0.0)
        resolution = std::max(resolution, minResolution_);
    return resolution;
}

void MapDrawingController::SetResolution(double resolution)
{
    // Written as a negation so that NaN is refused along with zero and negative values.
    if (!(resolution > 0.0))
        return;
    std::lock_guard<std::mutex> guard(lock_);
    resolution_ = Clamp(resolution);
}

double MapDrawingController::GetResolution() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return resolution_;
}

void MapDrawingController::SetResolutionLimits(double minimum, double maximum)
{
    std::lock_guard<std::mutex> guard(lock_);
    minResolution_ = minimum > 0.0 ? minimum : 0.0;
    maxResolution_ = maximum > 0.0 ? maximum : 0.0;
    // Limits given the wrong way round are exchanged: 8 and 2 are kept as 2 and 8. The current
    // resolution is then brought inside them at once, not at the next change.
    if (minResolution_ > 0.0 && maxResolution_ > 0.0 && maxResolution_ < minResolution_)
        std::swap(minResolution_, maxResolution_);
    resolution_ = Clamp(resolution_);
}

void MapDrawingController::SetRotation(double degrees)
{
    std::lock_guard<std::mutex> guard(lock_);
    // Lasts only with the kept orientation: ApplyView sets it to 0 for north up and, once there is
    // a position, from the course for travel up.
    rotation_ = Normalised(degrees);
}

double MapDrawingController::GetRotation() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return rotation_;
}

void MapDrawingController::SetPerspective(bool on)
{
    std::lock_guard<std::mutex> guard(lock_);
    perspective_ = on;
}

bool MapDrawingController::IsPerspective() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return perspective_;
}

void MapDrawingController::SetTilt(int32_t degrees)
{
    std::lock_guard<std::mutex> guard(lock_);
    tilt_ = std::clamp(degrees, 1, 80);
}

int32_t MapDrawingController::GetTilt() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return tilt_;
}

void MapDrawingController::SetOrientation(int32_t orientation)
{
    std::lock_guard<std::mutex> guard(lock_);
    orientation_ =
        orientation == kOrientationNorthUp || orientation == kOrientationTravel ? orientation : kOrientationKept;
    // Done here as well as in ApplyView, so GetRotation is right before the next frame.
    if (orientation_ == kOrientationNorthUp)
        rotation_ = 0.0;
}

int32_t MapDrawingController::GetOrientation() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return orientation_;
}

void MapDrawingController::SetBehaviour(int32_t behaviour, bool on)
{
    if (behaviour < 1 || behaviour > 3)
        return;
    std::lock_guard<std::mutex> guard(lock_);
    // The range test above keeps the index inside the array. zoomMode_ is left alone, so after
    // this call the flags may differ from what GetZoomMode suggests.
    behaviours_[behaviour] = on;
}

bool MapDrawingController::IsBehaviourOn(int32_t behaviour) const
{
    if (behaviour < 1 || behaviour > 3)
        return false;
    std::lock_guard<std::mutex> guard(lock_);
    return behaviours_[behaviour];
}

void MapDrawingController::SetZoomMode(int32_t mode)
{
    std::lock_guard<std::mutex> guard(lock_);
    switch (mode) {
    case 0:
        behaviours_[kBehaviourAutoZoom] = false;
        behaviours_[kBehaviourFollow] = false;
        behaviours_[kBehaviourKeep] = true;
        break;
    case 1:
        behaviours_[kBehaviourAutoZoom] = false;
        behaviours_[kBehaviourFollow] = true;
        behaviours_[kBehaviourKeep] = false;
        break;
    case 2:
        behaviours_[kBehaviourAutoZoom] = true;
        behaviours_[kBehaviourFollow] = true;
        behaviours_[kBehaviourKeep] = false;
        break;
    default:
        zoomMode_ = 0;
        return;
    }
    zoomMode_ = mode;
}

int32_t MapDrawingController::GetZoomMode() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return zoomMode_;
}

void MapDrawingController::SetViewParameters(const ViewParameters& parameters)
{
    std::lock_guard<std::mutex> guard(lock_);
    parameters_ = parameters;
}

MapDrawingController::ViewParameters MapDrawingController::GetViewParameters() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return parameters_;
}

void MapDrawingController::SetZoomTable(const ZoomStepTable& table)
{
    std::lock_guard<std::mutex> guard(lock_);
    table_ = table;
    // A filled table does not switch the automatic zoom back on; that takes SetZoomMode(2) or
    // SetBehaviour.
    if (table_.IsEmpty())
        behaviours_[kBehaviourAutoZoom] = false;
}

void MapDrawingController::SetInterpolatedZoom(bool on)
{
    std::lock_guard<std::mutex> guard(lock_);
    interpolated_ = on;
}

void MapDrawingController::ApplySettingsLocked(const ZoomViewSettings& settings)
{
    // Kept as given, before any limiting, because AutoZoomLocked compares it with the table's
    // settings to see whether a step brings new ones. Settings of 2, 30 and 50 give divisor 2,
    // lowering 30 and tilt 50.
    viewSettings_ = settings;
    perspectiveDivisor_ = settings.first > 1 ? settings.first : 1;
    perspectiveLowering_ = std::clamp(settings.second, -100, 100);
    if (settings.third > 0)
        tilt_ = std::clamp(settings.third, 1, 80);
}

void MapDrawingController::SetViewSettings(const ZoomViewSettings& settings)
{
    std::lock_guard<std::mutex> guard(lock_);
    ApplySettingsLocked(settings);
}

ZoomViewSettings MapDrawingController::GetViewSettings() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return viewSettings_;
}

bool MapDrawingController::AutoZoom(int32_t speed)
{
    std::lock_guard<std::mutex> guard(lock_);
    return AutoZoomLocked(speed);
}

// Split from AutoZoom because ApplyView calls it with lock_ already held. The result speaks of the
// resolution only: a step's view settings can be applied and the answer still be false.
bool MapDrawingController::AutoZoomLocked(int32_t speed)
{
    const std::vector<ZoomStep>& steps = table_.GetSteps();
    if (steps.empty())
        return false;
    double wanted = 0.0;
    if (interpolated_) {
        // The first entry has the highest speed, the last the lowest.
        const ZoomStep& high = steps.front();
        const ZoomStep& low = steps.back();
        const double r0 = low.GetInterpolationResolution();
        const double r1 = high.GetInterpolationResolution();
        const int32_t span = high.GetSpeed() - low.GetSpeed();
        // With 20 km/h at resolution 2 and 120 km/h at 12, a speed of 70 gives 2 + 50 * 10 / 100 =
        // 7. A span of 0, as with a single step, would divide by zero and takes the first entry's
        // resolution.
        wanted = span == 0 ? r1 : r0 + (speed - low.GetSpeed()) * (r1 - r0) / span;
        // Speeds outside the table stay at its ends: 150 km/h would give 15 and is held at 12.
        // Either end may have the larger resolution, hence the min and max.
        wanted = std::clamp(wanted, std::min(r0, r1), std::max(r0, r1));
        if (!(std::fabs(wanted - resolution_) > kInterpolationChange * resolution_))
            return false;
    } else {
        // Searching from the highest speed down finds the nearest step not above the speed: with
        // steps at 100, 60 and 30, a speed of 70 takes 60. Below 30 no step fits and the view
        // stays as it is.
        const auto step =
            std::find_if(steps.begin(), steps.end(), [&](const ZoomStep& s) { return s.GetSpeed() <= speed; });
        if (step == steps.end())
            return false;
        // Applied before the resolution is compared, since two steps may share a resolution and
        // differ only in these settings.
        if (!(step->GetViewSettings() == viewSettings_))
            ApplySettingsLocked(step->GetViewSettings());
        wanted = step->GetStepResolution();
        if (!(std::fabs(wanted - resolution_) > kStepChange))
            return false;
    }
    if (!(wanted > 0.0))
        return false;
    // The limits come after the threshold test, so a wanted value beyond a limit the view already
    // sits at counts as no change.
    const double applied = Clamp(wanted);
    const bool changed = applied != resolution_;
    resolution_ = applied;
    return changed;
}

void MapDrawingController::SetNight(bool night)
{
    std::lock_guard<std::mutex> guard(lock_);
    night_ = night;
}

bool MapDrawingController::IsNight() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return night_;
}

void MapDrawingController::SetSuspended(bool suspended)
{
    std::lock_guard<std::mutex> guard(lock_);
    // Only stored: ApplyView computes a view either way, so whoever draws the frames has to ask
    // IsSuspended first.
    suspended_ = suspended;
}

bool MapDrawingController::IsSuspended() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return suspended_;
}

void MapDrawingController::SetRouteCalculationMode(bool on)
{
    std::lock_guard<std::mutex> guard(lock_);
    calculating_ = on;
}

bool MapDrawingController::IsRouteCalculationMode() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return calculating_;
}

void MapDrawingController::SetPosition(const PositionInfo& position)
{
    std::lock_guard<std::mutex> guard(lock_);
    const uint64_t now = NowLocked();
    // Must be worked out before positionTick_ is overwritten below. A first position, or a clock
    // that went back, counts as a full second.
    const uint64_t interval = hasPosition_ && now >= positionTick_ ? now - positionTick_ : kFixIntervalMs;
    // Fixes 125 ms apart give 125 / 9 = 13 ms a step, and a gap of 5000 ms is cut to 1000 and
    // gives 111. The lower bound keeps the step at 11 ms or more, so the divisions by it are never
    // by zero.
    subPositionMs_ =
        std::clamp(interval, kShortestFixIntervalMs, kFixIntervalMs) / (PositionInfo::kInterpolatedCount - 1);
    position_ = position;
    hasPosition_ = true;
    positionTick_ = now;
    // A matcher that interpolated leaves sub-positions that move; unset ones are all zero.
    const GeoPoint& last = position.interpolatedPoints[PositionInfo::kInterpolatedCount - 1];
    // When the first and last sub-positions are equal, as for a standing car, the flag stays off:
    // the matched position is shown and no extra frames are asked for.
    subPositions_ = (last.x != 0.0f || last.y != 0.0f) &&
                    (last.x != position.interpolatedPoints[0].x || last.y != position.interpolatedPoints[0].y);
}

void MapDrawingController::SetClock(std::function<uint64_t()> clock)
{
    std::lock_guard<std::mutex> guard(lock_);
    // A stored positionTick_ came from the earlier clock, so the clock belongs in place before the
    // first position.
    clock_ = std::move(clock);
}

uint64_t MapDrawingController::NowLocked() const
{
    // Runs with lock_ held: a clock function that called back into this controller would block
    // forever.
    return clock_ ? clock_() : plat::GetTickCount64();
}

int32_t MapDrawingController::NextSubPositionMs() const
{
    std::lock_guard<std::mutex> guard(lock_);
    if (!hasPosition_ || !subPositions_)
        return -1;
    const uint64_t elapsed = NowLocked() - positionTick_;
    if (elapsed >= subPositionMs_ * (PositionInfo::kInterpolatedCount - 1))
        return -1;
    // With steps of 111 ms and 250 ms gone, 250 % 111 is 28, so the next is due in 83 ms, at 333.
    // From 999 ms on the last one is showing and the answer is -1.
    return static_cast<int32_t>(subPositionMs_ - elapsed % subPositionMs_);
}

void MapDrawingController::EndSubPositions()
{
    std::lock_guard<std::mutex> guard(lock_);
    subPositions_ = false;
}

bool MapDrawingController::GetPosition(PositionInfo& out) const
{
    std::lock_guard<std::mutex> guard(lock_);
    // Without a position, out is left untouched.
    if (hasPosition_)
        out = position_;
    return hasPosition_;
}

void MapDrawingController::SetRouteDrawSet(std::shared_ptr<const RouteDrawSet> route)
{
    std::lock_guard<std::mutex> guard(lock_);
    route_ = std::move(route);
}

std::shared_ptr<const RouteDrawSet> MapDrawingController::GetRouteDrawSet() const
{
    std::lock_guard<std::mutex> guard(lock_);
    // The caller's copy shares ownership, so a route being drawn stays alive when SetRouteDrawSet
    // replaces it meanwhile.
    return route_;
}

double MapDrawingController::ApplyView(MapViewTransformImpl& view, MapVehicle& vehicle)
{
    std::lock_guard<std::mutex> guard(lock_);
    const bool keep = behaviours_[kBehaviourKeep];
    vehicle = MapVehicle{};
    if (hasPosition_) {
        vehicle.valid = true;
        // Between two positions the car moves along the matcher's sub-positions.
        GeoPoint shown = position_.matchedPosition;
        double course = position_.matchedCourse;
        if (subPositions_) {
            const uint64_t elapsed = NowLocked() - positionTick_;
            // 250 ms at 111 a step shows sub-position 2. A late fix leaves the car on the last
            // one: 2000 / 111 is 18, limited to 9.
            const auto step =
                static_cast<size_t>(std::min<uint64_t>(elapsed / subPositionMs_, PositionInfo::kInterpolatedCount - 1));
            shown = position_.interpolatedPoints[step];
            course = position_.interpolatedCourses[step];
        }
        vehicle.position = {MicroDegrees(shown.x), MicroDegrees(shown.y)};
        vehicle.course = static_cast<int32_t>(Normalised(course));
        // Decided before the scale is taken, because a step can change the resolution, the
        // perspective divisor and the tilt of this same frame.
        if (behaviours_[kBehaviourAutoZoom] && !keep)
            AutoZoomLocked(position_.matchedSpeed);
        // The map turns against the course so that the direction of travel points up: a course of
        // 90 gives a rotation of 270.
        if (orientation_ == kOrientationTravel)
            rotation_ = Normalised(-static_cast<double>(vehicle.course));
    }
    if (orientation_ == kOrientationNorthUp)
        rotation_ = 0.0;
    const double scale = perspective_ ? resolution_ / perspectiveDivisor_ : resolution_;
    if (hasPosition_ && behaviours_[kBehaviourFollow] && !keep) {
        // The vehicle sits at the screen centre moved by the arrow offset: the centre is the
        // position moved back by that offset, turned into map units through the rotation. In
        // perspective the offset is measured on the flat picture before the tilt.
        double dx = perspective_ ? parameters_.perspectiveArrowOffsetX : parameters_.arrowOffsetX;
        double dy = perspective_ ? parameters_.perspectiveArrowOffsetY : parameters_.arrowOffsetY;
        // With a height of 480 and a lowering of 50 percent the vehicle moves a further 120 pixels
        // down.
        if (perspective_)
            dy += perspectiveLowering_ * (height_ / 2.0) / 100.0;
        const double r = rotation_ * kPi / 180.0;
        // Turns the screen offset into map directions. With an offset of 100 pixels down and scale
        // 2, rotation 0 puts the centre 200 units above the vehicle in y; rotation 270 gives fx =
        // -100 and puts it 200 units further along x, ahead of a car whose course is 90.
        const double fx = dx * std::cos(r) + dy * std::sin(r);
        const double fy = -dx * std::sin(r) + dy * std::cos(r);
        centre_ = {static_cast<int32_t>(std::lround(vehicle.position.x - fx * scale)),
                   static_cast<int32_t>(std::lround(vehicle.position.y + fy * scale))};
    }
    vehicle.viewRotation = rotation_;
    view.SetCentre(centre_);
    view.SetScale(static_cast<float>(scale));
    view.SetRotation(rotation_);
    // The flat view passes 0 and leaves tilt_ alone, so switching back to perspective finds the
    // former tilt.
    view.SetTilt(perspective_ ? tilt_ : 0);
    // The same value the transform was given: a map drawn at another resolution would not fit
    // under the vehicle.
    return scale;
}
