#pragma once
// The line clipper of the rasteriser: cuts a segment of 16.16 points to the clip window set
// last with eRGL_SetClipWindow (xMin, yMin, xLim, yLim, all inclusive). Points are changed in
// place; not thread-safe, like the window itself.
#include <cstdint>

#include "extcomp/ergl/comps/ergl/code/ergl_math.h"

// Results of the clippers.
constexpr int32_t eRGL_CLIP_NONE = 0;   // nothing of the segment is inside
constexpr int32_t eRGL_CLIP_INSIDE = 1; // inside and unchanged
constexpr int32_t eRGL_CLIP_CUT = 3;    // at least one end moved onto the window's border

// Outcode bits: 4 left of xMin, 1 right of xLim, 2 above yMin, 8 below yLim.
constexpr uint32_t eRGL_OUT_LEFT = 4;
constexpr uint32_t eRGL_OUT_RIGHT = 1;
constexpr uint32_t eRGL_OUT_TOP = 2;
constexpr uint32_t eRGL_OUT_BOTTOM = 8;
// Added by SnapOutcode when a point lies in a corner region.
constexpr uint32_t eRGL_OUT_CORNER = 0x100;

uint32_t LineOutcode(const eRGL_Vec2& p);
uint32_t SnapOutcode(const eRGL_Vec2& p);

// t0 <= t1 are the surviving part of the given segment, 16.16 in 0..1.0; written whenever the
// result is not eRGL_CLIP_NONE. A point outside the window may be clamped to -20480.0 ..
// 12288.0 even when the result is eRGL_CLIP_NONE.
int32_t ClipLineCore(eRGL_Vec2& p, eRGL_Vec2& q, uint32_t codeP, uint32_t codeQ, int32_t& t0, int32_t& t1);
int32_t ClipLine(eRGL_Vec2& p, eRGL_Vec2& q);
int32_t ClipLineParams(eRGL_Vec2& p, eRGL_Vec2& q, int32_t& t0, int32_t& t1);
