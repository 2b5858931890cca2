#pragma once
// The stand-in renderer in its perspective form: the same drawing and the flat view's
// placement of map points, plus what the perspective drawing of landmarks reads: a view
// matrix tilted about the screen's x axis, the target's perspective projection and a horizon.
#include <cstdint>

#include "mapstyle/testsupport/stand_in_renderer.h"

class PerspectiveRenderer : public StandInRenderer {
public:
    // tiltDegrees: how far the view looks down from the horizontal view (0 looks straight
    // ahead). The target gets the graphics library's default projection (90 degrees).
    PerspectiveRenderer(eRGL_Bitmap* target, MapViewTransform* view, float scale, int32_t tiltDegrees);

    bool IsPerspective() override { return true; }
    // Assumed: bit 0 is passed on inverted to the view's clipping, so the landmark drawing's
    // flag 1 asks for a map point as flag 0 does; both go through the view here.
    bool MapToScreen(const IntPoint& map, IntPoint& screen, uint32_t flags) override;
    // Assumed: the row where the ground plane meets the sky, with the eye's line of sight
    // through the screen's centre row; 0 when the horizon lies above the screen.
    int32_t GetHorizonY() override { return horizonY_; }
    const int32_t* GetViewMatrix() override { return matrix_; }

private:
    int32_t matrix_[9] = {};
    int32_t horizonY_ = 0;
};
