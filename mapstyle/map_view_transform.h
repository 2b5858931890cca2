#pragma once
// The map view's projection as the map styles use it; the map view implements it. Map points
// are map coordinates (micro-degrees), screen points hundredths of a pixel.
#include <cstdint>

#include "base/geo.h"

class MapViewTransform {
public:
    virtual ~MapViewTransform() = default;
    // Degrees.
    virtual double GetRotation() = 0;
    virtual IntPoint ScreenToWorld(const IntPoint& screen) = 0;
    virtual IntPoint WorldToScreen(const IntPoint& map) = 0;
    // Assumed (the map view defines it): the screen points of the part of the map segment
    // a-b that lies in front of the viewer; false when nothing of it can be shown. Bit 0 of
    // flags set: the points are screen points already.
    virtual bool ClipSegment(const IntPoint& a, const IntPoint& b, IntPoint& screenA, IntPoint& screenB,
                             uint32_t flags) = 0;
    // Assumed: the view's tilt in degrees, 0 for the flat view.
    virtual int32_t GetTilt() = 0;
    // The flat view's map units per pixel; 0 when the view does not tell it, and sizes on the
    // screen are then learned by projecting.
    virtual double GetFlatScale() { return 0.0; }
    // Assumed: the screen row (pixels) of the horizon, 0 for the flat view.
    virtual int32_t GetHorizonY() = 0;
    // Assumed: the screen row (pixels) below which objects of the scale limit are shown in
    // the perspective view; 0 for the flat view.
    virtual int32_t DistanceForScale(int32_t scaleLimit)
    {
        (void)scaleLimit;
        return 0;
    }
};
