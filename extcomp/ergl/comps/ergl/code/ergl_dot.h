#pragma once
// Dots: a filled disc at a 16.16 position, always clipped to the bitmap's clip rectangle. A
// pixel's own coordinates (not its centre) are its sample point. Radius up to 1.0: a single
// pixel, or anti-aliased a gamma-corrected splat over 2 x 2 pixels; larger: a disc with a
// hard, anti-aliased or filtered edge.
#include <cstdint>

#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"

// Only eRGL_DRAW_ANTIALIAS and eRGL_DRAW_FILTERED of the flags are read; colour is native.
template <class Dst>
void eRGL_DrawDot(eRGL_Bitmap& bitmap, int32_t x, int32_t y, int32_t radius, uint32_t colour, uint32_t flags);
