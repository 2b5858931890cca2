#include "mapstyle/testsupport/tilted_view_renderer.h"

#include <cmath>

#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"
#include "extcomp/ergl/comps/ergl/code/ergl_math.h"

TiltedViewRenderer::TiltedViewRenderer(eRGL_Bitmap* target, MapViewTransform* view, float scale, int32_t tiltDegrees)
    : BitmapRenderer(target, view, scale)
{
    eRGL_Mat3 m{};
    eRGL_Mat3FromAxisAngle(m, eRGL_Vec3UnitX, tiltDegrees * 1143);
    for (int i = 0; i < 9; ++i)
        matrix_[i] = m.m[i / 3][i % 3];
    // The horizon lies tan(tilt) x the focal length above the centre row; the focal length of a
    // 90 degree view is half the width.
    const double halfWidth = target ? target->width / 2.0 : 0.0;
    const double centreRow = target ? target->height / 2.0 : 0.0;
    const double row = centreRow - std::tan(tiltDegrees * 3.14159265358979 / 180.0) * halfWidth;
    horizonY_ = row > 0 ? static_cast<int32_t>(row) : 0;
}

bool TiltedViewRenderer::MapToScreen(const IntPoint& map, IntPoint& screen, uint32_t flags)
{
    return BitmapRenderer::MapToScreen(map, screen, flags & ~kScreenPoints);
}
