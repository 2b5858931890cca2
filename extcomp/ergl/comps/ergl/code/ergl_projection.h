#pragma once
// Perspective projection with a bitmap's diagonal matrix, and clipping against the near and
// far planes before it. A vertex is x (right), y (down), z (distance in front of the eye),
// all 16.16.
#include <cstdint>

#include "extcomp/ergl/comps/ergl/code/ergl_math.h"

class eRGL_Bitmap;

// trunc(tan(half the angle) * 65536), the halving and the degree conversion in 16.16;
// saturated where the tangent leaves the 32-bit range.
int32_t eRGL_TanHalf(int32_t fieldOfView);

// False when z lies before the bitmap's near or beyond its far distance; the scale output
// (near / z) is then 1.0 resp. 0.
bool eRGL_ProjectPoint(const eRGL_Bitmap& bitmap, const eRGL_Vec3& vertex, eRGL_Vec2& out, int32_t* scale);

// Projects a list (source and destination may be the same). A vertex outside near..far gets
// z = 0 and keeps x and y; a visible one gets z = near / z for perspective texturing.
void eRGL_ProjectVertices(const eRGL_Mat3& matrix, const eRGL_Vec2& origin, int32_t nearZ, int32_t farZ,
                          const eRGL_Vec3* source, eRGL_Vec3* destination, uint32_t count);

// Process-wide depth range of the clippers: zNear = near + margin, zFar = far - margin.
void eRGL_SetDepthRange(int32_t nearZ, int32_t farZ, int32_t margin);
int32_t eRGL_DepthNear();
int32_t eRGL_DepthFar();

// 0 when nothing is visible, 1 when untouched, 3 when an end was moved (p and q in place).
// An end exactly on zNear is inside.
int32_t eRGL_ClipSegmentDepth(eRGL_Vec3& p, eRGL_Vec3& q);
// The same, with the parameter cut off at each end (0 when that end stayed).
int32_t eRGL_ClipSegmentDepthParams(eRGL_Vec3& p, eRGL_Vec3& q, int32_t& t0, int32_t& t1);
// Sutherland-Hodgman against both planes; a vertex exactly on zNear is outside here. The
// destination must hold 2 * count vertices; count becomes the number written. 0 when
// nothing is left, 3 when anything was clipped, 1 otherwise.
int32_t eRGL_ClipPolygonDepth(const eRGL_Vec3* source, eRGL_Vec3* destination, uint32_t& count, bool closed);
