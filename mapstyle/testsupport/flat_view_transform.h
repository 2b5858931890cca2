#pragma once
// A stand-in of the map view's flat projection: north up, no tilt, a fixed scale in map
// units per pixel around a map centre shown at the middle of the screen.
#include <cstdint>

#include "mapstyle/map_view_transform.h"

class FlatViewTransform : public MapViewTransform {
public:
    FlatViewTransform(const IntPoint& centre, float scale, int32_t width, int32_t height)
        : centre_(centre), scale_(scale), width_(width), height_(height)
    {}

    double GetRotation() override { return 0.0; }
    IntPoint ScreenToWorld(const IntPoint& screen) override;
    IntPoint WorldToScreen(const IntPoint& map) override;
    // Both ends projected; false when the segment's box misses the screen.
    bool ClipSegment(const IntPoint& a, const IntPoint& b, IntPoint& screenA, IntPoint& screenB,
                     uint32_t flags) override;
    int32_t GetTilt() override { return 0; }
    double GetFlatScale() override { return scale_; }
    int32_t GetHorizonY() override { return 0; }

    float GetScale() const { return scale_; }
    int32_t GetWidth() const { return width_; }
    int32_t GetHeight() const { return height_; }

private:
    IntPoint centre_;
    float scale_;
    int32_t width_;
    int32_t height_;
};
