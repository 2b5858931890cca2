#pragma once
// The map view's drawing context of one frame, as far as the map drawer uses it.
#include <cstdint>

#include "mapdata/style_holder.h"

class MapLayer {
public:
    virtual ~MapLayer() = default;
    // The map control's drawing state; the map drawer keeps it to clear its caches.
    virtual StyleHolderPtr GetStyleHolder() = 0;
    // Called with 0 after the map and before the overmaps are drawn over it.
    virtual void PrepareOvermapPass(int32_t value) = 0;
};
