#pragma once
// The map view's renderer: the bitmap renderer of the map styles placing map points through
// the view's flat or perspective projection. The view's projection follows the graphics
// library's default (90 degree) projection of the target, so landmarks drawn with the view
// matrix through the target's projection meet the map.
#include <cstdint>

#include "mapstyle/bitmap_renderer.h"

class MapViewTransformImpl;

class MapRendererImpl : public BitmapRenderer {
public:
    MapRendererImpl(eRGL_Bitmap* target, MapViewTransformImpl* view);

    // Flag bit 0 (points kept out of the perspective): the flat point before the tilt, which
    // the landmarks tilt themselves. Otherwise the projected point; false when it lies behind
    // the eye.
    bool MapToScreen(const IntPoint& map, IntPoint& screen, uint32_t flags) override;
    // Map points through the view, the part behind the eye cut away.
    bool FillMapPolygon(const IntPoint* points, int32_t count, uint32_t flags) override;
    int32_t GetHorizonY() override;
    float GetScale() override;
    // While the view is tilted.
    bool IsPerspective() override;
    // None for the flat view.
    const int32_t* GetViewMatrix() override;

    void SetTarget(eRGL_Bitmap* target) { BitmapRenderer::SetTarget(target); }

private:
    MapViewTransformImpl* view_;
};
