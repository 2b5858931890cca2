#include "appcore/overlay_layout.h"

#include <cmath>

int32_t ArrowPictureIndex(int32_t course, double viewRotation)
{
    // Truncated toward zero; a rotation out of the int range only matters modulo 360.
    const double rotation = std::isfinite(viewRotation) ? std::fmod(std::trunc(viewRotation), 360.0) : 0.0;
    int64_t angle = (int64_t(course) + int64_t(rotation)) % 360;
    if (angle < 0)
        angle += 360;
    const int32_t index = int32_t((angle + 8) / 15);
    return index == 24 ? 0 : index;
}
