#pragma once
// The arithmetic of the position arrow and lane row overlay, apart from its drawing.
#include <cstdint>

// The 2D arrow picture for the vehicle's course and the view rotation (truncated to whole
// degrees): 24 headings of 15 degrees, 0 centred on north. A negative or overlong sum is
// brought into 0..359 first, so the index is always 0..23.
int32_t ArrowPictureIndex(int32_t course, double viewRotation);
