#pragma once
// What a map frame draws on top of the map: the position arrow and lane row overlay belongs to
// the application above this folder, which implements this and hands it to the drawing thread.
#include <cstdint>

#include "base/geo.h"

class DrawingSurface;

// The vehicle as the frame shows it.
struct MapVehicle {
    int32_t course = 0;        // degrees clockwise from north, 0..359
    double viewRotation = 0.0; // degrees, the frame's view rotation
    IntPoint position;         // micro-degrees
    bool valid = false;        // false while no matched position has come
};

class IMapOverlay {
public:
    virtual ~IMapOverlay() = default;
    // Called on the drawing thread under the surface's lock, after the map; the result is only
    // informative.
    virtual bool Draw(DrawingSurface& surface, const MapVehicle& vehicle) = 0;
    // The pixels (width, height) the arrow Draw puts centred on the vehicle will cover, which
    // the frame's labels keep free of; none unless known.
    virtual IntPoint ArrowSize(DrawingSurface&, const MapVehicle&) { return {}; }
};

// What the map drawing clients are notified with after each frame's map and overlay: the
// frame's surface and two further values, always 0 here.
struct MapDrawingClientEvent {
    DrawingSurface* surface = nullptr;
    int32_t first = 0;
    int32_t second = 0;
};
