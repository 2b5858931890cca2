#pragma once
// Coordinates of the objects in a ".dat" file. Values are in units of ten micro-degrees:
// a point object is x and y as 24-bit little-endian values; a point list is a 16-bit header
// (point count × 4 + delta width of 1 to 3 bytes), the first point as a point object, then
// per further point a delta of x and of y, each of the delta width. A delta v moves the
// coordinate by +10·(v/2) micro-degrees when v is even and by -10·(v/2) when it is odd.
// An object never crosses a block of 32,768 bytes.
#include <cstdint>

#include "base/geo.h"

constexpr uint32_t kObjectDataBlockSize = 32768;
constexpr uint32_t kPointObjectBytes = 6;
constexpr uint32_t kMaxObjectPoints = 0xFFFF / 4; // the count takes 14 bits of the header

// The coordinate region of the index header decides the x values: 0 signed, 1 every x west
// (negative), anything else every x east (non-negative). Both in units of ten micro-degrees.
int32_t DecodeObjectX(uint32_t raw24, uint32_t region);
int32_t DecodeObjectY(uint32_t raw24);

// Bytes of the object starting at data, of which available bytes may be read. 0 when the
// object is damaged (no point, a delta width of 0) or does not end within the available bytes.
uint32_t ObjectDataLength(const uint8_t* data, uint32_t available, bool point);

// Decodes the first maxPoints points (micro-degrees) into out and the bounding rectangle
// of the decoded points into rect. False when ObjectDataLength finds it damaged.
bool DecodeObjectData(const uint8_t* data, uint32_t available, bool point, uint32_t region, IntPoint* out,
                      uint32_t maxPoints, uint32_t& decoded, IntRect& rect);
