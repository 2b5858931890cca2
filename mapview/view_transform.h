#pragma once
// The map view's projection. The flat view shows the map around its centre at a scale (map
// units per pixel), turned by the rotation. The perspective view lays that flat picture on the
// ground and looks at it from above: tilted by the tilt about the screen's horizontal axis
// through the screen centre, seen from the focal distance in front of it, and projected as the
// graphics library projects (x * focal / z about the screen centre, z the distance in front of
// the eye). The focal distance is half the screen width (the library's 90 degree default), so
// the middle row keeps the flat scale and landmarks drawn through the target's projection with
// the view matrix land where the map is.
#include <cstdint>
#include <vector>

#include "mapstyle/map_view_transform.h"

class MapViewTransformImpl : public MapViewTransform {
public:
    MapViewTransformImpl(const IntPoint& centre, float scale, int32_t width, int32_t height);

    double GetRotation() override { return rotation_; }
    // Above the horizon the row just below it is taken.
    IntPoint ScreenToWorld(const IntPoint& screen) override;
    // A point behind the eye gives the flat point mirrored beyond the horizon; callers that
    // must know whether it can be shown use ClipSegment or IsInFront.
    IntPoint WorldToScreen(const IntPoint& map) override;
    // Bit 0 of flags: a and b are screen points already (flat, nothing projected). Otherwise the
    // segment is cut at the near distance, then both ends projected; false when nothing lies in
    // front of the eye or the segment's box misses the screen.
    bool ClipSegment(const IntPoint& a, const IntPoint& b, IntPoint& screenA, IntPoint& screenB,
                     uint32_t flags) override;
    int32_t GetTilt() override { return tilt_; }
    double GetFlatScale() override { return scale_; }
    // 0 for the flat view and when the horizon lies above the screen.
    int32_t GetHorizonY() override;
    // The row where the map's scale at that distance reaches the limit: objects below it are
    // shown. 0 for the flat view; clamped to the screen.
    int32_t DistanceForScale(int32_t scaleLimit) override;

    // The screen polygon of a map polygon, cut at the near distance in perspective; empty
    // when nothing of it lies in front of the eye.
    void ProjectPolygon(const IntPoint* points, int32_t count, std::vector<IntPoint>& screen) const;
    // The flat point (hundredths of a pixel, rounded half away from zero) before the tilt.
    IntPoint WorldToFlat(const IntPoint& map) const;
    // Whether the map point lies in front of the eye (always for the flat view).
    bool IsInFront(const IntPoint& map) const;
    // The 3x3 16.16 rotation of the tilt, row by row.
    const int32_t* GetMatrix() const { return matrix_; }

    void SetCentre(const IntPoint& centre) { centre_ = centre; }
    const IntPoint& GetCentre() const { return centre_; }
    void SetScale(float scale);
    float GetScale() const { return scale_; }
    void SetRotation(double degrees);
    // Degrees from looking straight down, 0 to 80; 0 is the flat view.
    void SetTilt(int32_t degrees);
    void SetSize(int32_t width, int32_t height);
    int32_t GetWidth() const { return width_; }
    int32_t GetHeight() const { return height_; }
    double GetFocal() const { return width_ / 2.0; }

private:
    struct Eye {
        double x;
        double y;
        double z;
    };
    // The map point in front of the eye, in pixels about the screen centre.
    Eye ToEye(const IntPoint& map) const;
    IntPoint Project(const Eye& eye) const;
    double NearZ() const { return GetFocal() / 16.0; }

    IntPoint centre_;
    float scale_;
    double rotation_ = 0.0;
    // The cosine and sine of the rotation and of the tilt, taken when they are set: a frame
    // projects every point of the map it draws.
    double rotationCos_ = 1.0;
    double rotationSin_ = 0.0;
    int32_t tilt_ = 0;
    double tiltCos_ = 1.0;
    double tiltSin_ = 0.0;
    int32_t width_;
    int32_t height_;
    int32_t matrix_[9] = {};
};
