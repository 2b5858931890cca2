#pragma once
// The textured polygon fill: level 0 of the texture of render state 19 sampled at the nearest
// texel, wrapping in both directions, along coordinates that follow the screen linearly (frame
// modes 1 and 5) or projectively (mode 2), written by blend mode 0 (copy, with alpha when
// render state 3 is set), 2 (saturating add) or 3 (the colour of render state 0 through an A8
// texture). The edge walk is that of the solid fill.
#include <cstdint>

#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"
#include "extcomp/ergl/comps/ergl/code/ergl_blend.h"
#include "extcomp/ergl/comps/ergl/code/ergl_screen.h"

// Per-channel sum clamped at the channel maximum.
uint32_t AddSaturate(eRGL_RGB32::Pixel a, eRGL_RGB32::Pixel b);
uint16_t AddSaturate(eRGL_RGB565::Pixel a, eRGL_RGB565::Pixel b);

// 16.16 helpers of the frame set-up.
int32_t Cross2D(const eRGL_Vec2& a, const eRGL_Vec2& b);
eRGL_Vec3 ScaleVec3(const eRGL_Vec3& a, const eRGL_Vec3& s);

// The gradients of frame mode 1, 2 or 5 from the render states, for a texture of
// textureWidth x textureHeight drawn into destination; false (record unchanged) for any other
// mode. The record's texture size is set too.
bool eRGL_ComputeTextureGradients(const eRGL_Bitmap& destination, const eRGL_RenderState& states, uint32_t textureWidth,
                                  uint32_t textureHeight, eRGL_TextureGradients& gradients);

// Dst = eRGL_RGB32 or eRGL_RGB565; the vertices must lie inside the bitmap.
template <class Dst> void FillPolygonTextured(eRGL_Bitmap& bitmap, const void* points, uint32_t count, uint32_t stride);
