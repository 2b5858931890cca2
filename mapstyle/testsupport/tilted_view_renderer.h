#pragma once
// The test renderer looking down at the map at an angle: it draws and places map points as
// the flat one does, and adds what landmark drawing needs: a view matrix tilted about the
// screen's x axis, the target's projection and a horizon.
#include <cstdint>

#include "mapstyle/bitmap_renderer.h"

class TiltedViewRenderer : public BitmapRenderer {
public:
    // tiltDegrees: how far the view looks down from the horizontal view (0 looks straight
    // ahead). The target gets the graphics library's default projection (90 degrees).
    TiltedViewRenderer(eRGL_Bitmap* target, MapViewTransform* view, float scale, int32_t tiltDegrees);

    bool IsPerspective() override { return true; }
    // Landmark drawing asks with flag 1 for map points; the flat renderer reads that bit as
    // "already on screen", so it is cleared and every point goes through the view.
    bool MapToScreen(const IntPoint& map, IntPoint& screen, uint32_t flags) override;
    // The row where the ground meets the sky, the line of sight passing through the screen's
    // centre row; 0 when the horizon lies above the screen.
    int32_t GetHorizonY() override { return horizonY_; }
    const int32_t* GetViewMatrix() override { return matrix_; }

private:
    int32_t matrix_[9] = {};
    int32_t horizonY_ = 0;
};
