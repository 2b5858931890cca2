#pragma once
// Thin lines: a solid line at most one pixel wide, one stencil per whole step along its major
// axis, placed by a fixed-point DDA. Coordinates are 16.16 in the line's own axes.
#include <cstdint>

#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"

// (major0, minor0) is the start and dMajor >= 0; slope = dMinor / dMajor (0 when dMajor is
// at most 65/65536). dMinor is not read. Only eRGL_DRAW_ANTIALIAS of the flags is read: it
// keeps the minor position from being rounded. majorLimit and minorLimit are the last usable
// positions; minorPixelMin and minorPixelMax the first and last pixel along the minor axis
// that a stencil may touch (the soft stencils reach past the line's own pixel).
template <class Dst, bool XMajor, int Mode>
void DrawThinLine(eRGL_Bitmap& bitmap, int32_t major0, int32_t minor0, int32_t slope, int32_t dMajor, int32_t dMinor,
                  const uint32_t* colour, uint32_t flags, int32_t majorLimit, int32_t minorLimit, int32_t minorPixelMin,
                  int32_t minorPixelMax);
