#pragma once
// The primitive draws of every bitmap (DrawPrimitive, DrawPrimitive2D, DrawPreparedPrimitive):
// they transform the vertices, clip them against the near and far planes, project them, cull
// triangles by winding, pick per-element colours and hand polygons to DrawPolygonStrided,
// lines to DrawLine and points to DrawDot. Not thread-safe: the depth range is process-wide
// and the working buffers belong to the primitive.
#include <cstdint>

#include "extcomp/ergl/comps/ergl/code/ergl_math.h"

// Caller flags. The element kind: triangles before lines before points; none draws nothing.
constexpr uint32_t eRGL_DRAWPRIM_POINTS = 0x1;
constexpr uint32_t eRGL_DRAWPRIM_LINES = 0x2;
constexpr uint32_t eRGL_DRAWPRIM_TRIANGLES = 0x4;
constexpr uint32_t eRGL_DRAWPRIM_CLOSED = 0x8;           // lines without indices: last vertex back to the first
constexpr uint32_t eRGL_DRAWPRIM_JOINS = 0x10;           // lines: a cap at the end of every segment
constexpr uint32_t eRGL_DRAWPRIM_CAP_FIRST = 0x800;      // lines: a cap at the start of the first segment
constexpr uint32_t eRGL_DRAWPRIM_CAP_LAST = 0x1000;      // lines: a cap at the end of the last segment
constexpr uint32_t eRGL_DRAWPRIM_DISTANCE = 0x800000;    // 3D lines and points: width and radius shrink with distance
constexpr uint32_t eRGL_DRAWPRIM_PASS = 0x30380;         // passed on to every draw (outline growth, edge modes)
constexpr uint32_t eRGL_DRAWPRIM_LINE_PASS = 0x7F030380; // passed on to DrawLine

// Cross product (b - a) x (c - a) in square pixels from 16.16 points, positive when a, b, c
// turn counter-clockwise in a y-up frame.
int32_t eRGL_EdgeValue(const eRGL_Vec3& a, const eRGL_Vec3& b, const eRGL_Vec3& c);
