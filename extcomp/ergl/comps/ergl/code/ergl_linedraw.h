#pragma once
// The line entry of the colour bitmaps (Dst = eRGL_RGB32 or eRGL_RGB565): a segment between
// two 16.16 points whose width may change linearly from start to end, with optional round
// caps (dots), a colour pattern from the render states and one of three edge modes. Decides
// thin against wide drawing, clips (a wide line in border pieces and a fast inner piece) and
// dispatches to the drawer of the line's major axis and edge mode.
//
// Flags: eRGL_LINE_* (ergl_linerun.h), eRGL_DRAW_ANTIALIAS, eRGL_DRAW_FILTERED and
// eRGL_DRAW_NOCLIP. Widths are 16.16 pixels; an end width of 0 is the start width.
//
// Patterned lines (eRGL_LINE_PATTERN) read the pattern object (eRGL_LinePattern*) from render
// state eRGL_RS_LINE_PATTERN, its scale (2^32 / length) from eRGL_RS_LINE_PATTERN_SCALE and
// its phase from eRGL_RS_LINE_PATTERN_PHASE; eRGL_LINE_PATTERN_ADVANCE moves the phase on by
// the segment (eRGL_LINE_PATTERN_FIT: by one period) so that the next segment continues it.
// Without a pattern object (or a screen) the line is drawn solid.
//
// Not thread-safe: the clip window of the rasteriser is shared (ergl_polydraw.h).
#include <cstdint>

#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"
#include "extcomp/ergl/comps/ergl/code/ergl_linerun.h"
#include "extcomp/ergl/comps/ergl/code/ergl_wideline.h"

template <class Dst>
void eRGL_DrawLine(eRGL_Bitmap& bitmap, const eRGL_Vec2& from, const eRGL_Vec2& to, uint32_t colour, uint32_t flags,
                   int32_t startWidth, int32_t endWidth);

// Orders the line along its major axis and calls the thin drawer of that axis and edge mode.
// limitX and limitY are the last usable positions; stencil pixels stay inside bounds.
template <class Dst>
void DispatchThinLine(eRGL_Bitmap& bitmap, const eRGL_Vec2& from, const eRGL_Vec2& to, uint32_t colour, uint32_t flags,
                      int32_t limitX, int32_t limitY, const eRGL_ClipRect& bounds);

// Orders the line and calls the unclipped wide set-up; the band is promised to lie inside
// bounds, which also hold the filtered writers' row after each run.
template <class Dst>
void DispatchWideLine(eRGL_Bitmap& bitmap, const eRGL_Vec2& from, const eRGL_Vec2& to, const eRGL_LineInk& ink,
                      int32_t startWidth, int32_t endWidth, uint32_t flags, const eRGL_ClipRect& bounds);

// The same with the clipped set-up: writes only inside the rectangle.
template <class Dst>
void DispatchWideLineClipped(eRGL_Bitmap& bitmap, const eRGL_Vec2& from, const eRGL_Vec2& to, const eRGL_LineInk& ink,
                             int32_t startWidth, int32_t endWidth, uint32_t flags, const eRGL_ClipRect& rect);
