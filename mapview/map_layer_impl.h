#pragma once
// The map view's layer: the drawing context of the map styles and the draw context the map
// drawer draws into, over the frame of a drawing surface (its view, renderer and screen). The
// scale is always the view's.
#include <cstdint>

#include "mapstyle/screen_map_layer.h"

class MapRendererImpl;
class MapViewTransformImpl;

class MapLayerImpl : public ScreenMapLayer {
public:
    MapLayerImpl(MapRendererImpl* renderer, MapViewTransformImpl* view, eRGL_Screen* screen);

    float GetScale() override;
    // (0, 0) to the view's size.
    IntRect GetViewRect() override;
    // After the surface made a new screen.
    void SetScreen(eRGL_Screen* screen);

private:
    MapRendererImpl* renderer_;
    MapViewTransformImpl* view_;
};
