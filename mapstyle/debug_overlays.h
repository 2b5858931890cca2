#pragma once
// The drawing pass's debug overlays over the objects of the map rectangle, drawn through the
// layer's renderer (lines, circles) and screen (texts) after the map's classes: the road
// connections that the attribute flags mark, and the first and last house numbers of each
// side. Each is switched by the layer's drawing options and drawn only at close scales.
#include <cstdint>

#include "base/geo.h"

class MapDataset;
class MapLayer;

namespace debug_overlays {

// Below these layer scales (map units per pixel) the overlays are drawn.
constexpr float kConnectionScale = 16.0f;
constexpr float kHouseNumberScale = 1.0f;
constexpr int32_t kPenWidth = 4;     // pixels
constexpr int32_t kCircleRadius = 6; // pixels
constexpr int32_t kNumberShift = 10; // pixels across the segment

// The groups of four end bits, the first two choosing the meeting point at the object's
// first or last point.
constexpr uint32_t kEndBits1[4] = {0x8000, 0x10000, 0x20000, 0x40000};
constexpr uint32_t kEndBits1b[4] = {0x4000000, 0x8000000, 0x10000000, 0x20000000};
constexpr uint32_t kEndBits2[4] = {0x200000, 0x400000, 0x800000, 0x1000000};
// Objects drawn whole in the third, fourth and fifth debug colour.
constexpr uint32_t kWholeBits[3] = {0x40000000, 0x80000, 0x100000};

// Both overlays as the layer's options switch them; mapRect in map coordinates.
void Draw(MapLayer* layer, MapDataset& dataset, const IntRect& mapRect);

} // namespace debug_overlays
