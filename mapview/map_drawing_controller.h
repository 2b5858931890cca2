#pragma once
// What the map view shows: the view (centre, resolution, rotation, flat or perspective), how
// it follows the vehicle (orientation, view behaviours, auto zoom), the latest matched
// position and the route to draw. Setters come from the interface and navigation threads, the
// drawing thread reads a frame's view through ApplyView; every field is guarded by lock_.
//
// The resolution is the view's scale (map units per pixel) and is also the resolution the map
// drawer draws the frame at, so the zoom table's resolutions are in those units.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "base/geo.h"
#include "mapview/map_overlay_interface.h"
#include "mapview/zoom_step_table.h"
#include "routing/position_info.h"

class MapViewTransformImpl;
class RouteDrawSet;

class MapDrawingController {
public:
    // Orientations.
    // 0: the map keeps the rotation it was last given (SetRotation); neither north nor the
    //    course turns it. This is the orientation of a map the user moves by hand.
    static constexpr int32_t kOrientationKept = 0;
    static constexpr int32_t kOrientationNorthUp = 1;
    static constexpr int32_t kOrientationTravel = 2;

    // View behaviours, numbered 1 to 3:
    // 1 the automatic zoom: each frame picks the resolution for the vehicle's speed;
    // 2 the view follows the vehicle: the frame is centred on the latest matched position
    //   (moved by the arrow offsets of the view parameters);
    // 3 the view stays where it was put (SetCentre, SetResolution); it overrides 1 and 2.
    static constexpr int32_t kBehaviourAutoZoom = 1;
    static constexpr int32_t kBehaviourFollow = 2;
    static constexpr int32_t kBehaviourKeep = 3;

    // Screen pixels the vehicle is drawn away from the screen centre (right, down).
    struct ViewParameters {
        float arrowOffsetX = 0.0f;
        float arrowOffsetY = 0.0f;
        float perspectiveArrowOffsetX = 0.0f;
        float perspectiveArrowOffsetY = 0.0f;
    };

    MapDrawingController();
    ~MapDrawingController();
    MapDrawingController(const MapDrawingController&) = delete;
    MapDrawingController& operator=(const MapDrawingController&) = delete;

    // The views for a frame of that size; false for an empty size.
    bool Create(int32_t width, int32_t height);
    int32_t GetWidth() const;
    int32_t GetHeight() const;

    void SetCentre(const IntPoint& centre);
    IntPoint GetCentre() const;
    // Kept within the resolution limits; 0 or less is refused.
    void SetResolution(double resolution);
    double GetResolution() const;
    // Limits of 0 are no limit.
    void SetResolutionLimits(double minimum, double maximum);
    void SetRotation(double degrees);
    double GetRotation() const;
    void SetPerspective(bool on);
    bool IsPerspective() const;
    // Of the perspective view, degrees from looking straight down (1 to 80).
    void SetTilt(int32_t degrees);
    int32_t GetTilt() const;
    // Other values store 0.
    void SetOrientation(int32_t orientation);
    int32_t GetOrientation() const;

    void SetBehaviour(int32_t behaviour, bool on);
    bool IsBehaviourOn(int32_t behaviour) const;
    // The zoom mode switches behaviours 1 to 3 (the map control's SetZoomMode and
    // SetAutoZoomMode both land here, with one table: the second name was once documented with
    // every flag inverted, which would turn the automatic zoom on for "off" and contradict the
    // centring call that switches auto zoom off through mode 0):
    //   0: 3 on, 1 and 2 off (the map stays put);
    //   1: 2 on, 1 and 3 off (following without auto zoom);
    //   2: 1 and 2 on, 3 off (following with auto zoom; the perspective view's usual mode).
    // Any other value stores 0 and leaves the behaviours as they are.
    void SetZoomMode(int32_t mode);
    int32_t GetZoomMode() const;

    void SetViewParameters(const ViewParameters& parameters);
    ViewParameters GetViewParameters() const;

    // An empty table switches the automatic zoom off.
    void SetZoomTable(const ZoomStepTable& table);
    // How the automatic zoom picks: false (the default) the step of the speed, true a resolution
    // interpolated between the first and last steps.
    void SetInterpolatedZoom(bool on);
    // Applied to the perspective view at once and kept; a step's settings replace them while
    // the automatic zoom runs. The three values are ours to read:
    //   first  - the perspective view draws at the resolution divided by it (it looks further
    //            than the flat view, so it is brought closer); 0 or 1 divide by nothing;
    //   second - the vehicle's distance below the screen centre in the perspective view, in
    //            percent of half the screen height, added to the perspective arrow offset;
    //   third  - the perspective view's tilt in degrees; 0 keeps the tilt there is.
    // The transform's focal distance is fixed (half the screen width), so no value sets it.
    void SetViewSettings(const ZoomViewSettings& settings);
    ZoomViewSettings GetViewSettings() const;
    // One automatic zoom decision for the speed (km/h): the first step whose speed is at or
    // below it (step resolution, applied only beyond 0.0001 of change), or the interpolation
    // between the first and last steps clamped to their interpolation resolutions (applied only
    // beyond 5 % of the current resolution). True when the resolution changed.
    bool AutoZoom(int32_t speed);

    void SetNight(bool night);
    bool IsNight() const;
    // While suspended no frame is drawn: the map is being changed under the view (a map
    // switch), and a frame would read a data set that is going away.
    void SetSuspended(bool suspended);
    bool IsSuspended() const;
    // While a route is calculated the frames show the map without the route, its detour or a
    // highlight: the route drawn is about to be replaced, and the calculation picture draws its
    // own line over a copy of the frame.
    void SetRouteCalculationMode(bool on);
    bool IsRouteCalculationMode() const;

    // The latest matched position; the next frame's view follows it.
    void SetPosition(const PositionInfo& position);
    bool GetPosition(PositionInfo& out) const;

    // Null draws no route.
    void SetRouteDrawSet(std::shared_ptr<const RouteDrawSet> route);
    std::shared_ptr<const RouteDrawSet> GetRouteDrawSet() const;

    // The clock the sub-positions are timed by (milliseconds); the platform's unless set.
    void SetClock(std::function<uint64_t()> clock);
    // While the latest position's sub-positions (ten for the second after it, shown a ninth
    // of the time between the last two positions apart, a second at most) are not all shown:
    // the milliseconds until the next one is due, else -1.
    int32_t NextSubPositionMs() const;
    // From now on the car shows at the latest position itself, not moving on along its
    // sub-positions (the drive ends there); the next position brings its own again.
    void EndSubPositions();

    // One frame's view: the surface's transform set from the latest position and the settings
    // (the automatic zoom decided first), and the vehicle as the overlay draws it. Returns the
    // resolution to draw at.
    double ApplyView(MapViewTransformImpl& view, MapVehicle& vehicle);

private:
    double Clamp(double resolution) const;
    bool AutoZoomLocked(int32_t speed);
    void ApplySettingsLocked(const ZoomViewSettings& settings);
    uint64_t NowLocked() const; // the set clock's, else the platform's

    mutable std::mutex lock_; // guards every field below
    int32_t width_ = 0;
    int32_t height_ = 0;
    IntPoint centre_;
    double resolution_ = 1.0;
    double minResolution_ = 0.0;
    double maxResolution_ = 0.0;
    double rotation_ = 0.0;
    bool perspective_ = false;
    int32_t tilt_ = 45;
    int32_t orientation_ = kOrientationNorthUp;
    bool behaviours_[4] = {false, false, false, true}; // by number; 0 unused
    int32_t zoomMode_ = 0;
    ViewParameters parameters_;
    ZoomStepTable table_;
    bool interpolated_ = false;
    ZoomViewSettings viewSettings_;
    int32_t perspectiveDivisor_ = 1;
    int32_t perspectiveLowering_ = 0; // percent of half the height
    bool night_ = false;
    bool suspended_ = false;
    bool calculating_ = false;
    bool hasPosition_ = false;
    PositionInfo position_;
    uint64_t positionTick_ = 0;    // when the position came
    uint64_t subPositionMs_ = 111; // between two of its sub-positions shown
    bool subPositions_ = false;    // it carries the matcher's sub-positions
    std::function<uint64_t()> clock_;
    std::shared_ptr<const RouteDrawSet> route_;
};
