#pragma once
// Rotation blits: a source rectangle turned by an angle and zoomed separately along x and y
// about a pivot. The set-up turns the rotated rectangle into two chains of edges (left and
// right) from its top corner to its bottom corner with the source position carried along the
// left edges; the loops fill the rows between the chains and map every destination pixel back
// to the source, at the nearest pixel or, with eRGL_BLIT_BILINEAR, bilinearly. All positions
// are 16.16; the angle is in 16.16 radians (clockwise on the screen, y pointing down).
#include <cstdint>

#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"

// Zooms at or below 0.01 draw nothing.
constexpr int32_t eRGL_ROTATE_MIN_ZOOM = 655;

struct eRGL_RotateLeftEdge {
    int32_t firstRow;
    int32_t slope; // x per row
    int64_t x;     // at the bottom of the current row
    int64_t u;     // source position at x
    int64_t v;
    int32_t du; // per row
    int32_t dv;
};

struct eRGL_RotateRightEdge {
    int32_t firstRow;
    int32_t slope;
    int64_t x;
};

struct eRGL_RotateScan {
    eRGL_RotateLeftEdge left[2];
    eRGL_RotateRightEdge right[2];
    uint32_t leftCount;
    uint32_t rightCount;
    int32_t bottomRow; // exclusive
    int32_t dudx;      // source steps per destination pixel
    int32_t dvdx;
};

// False when nothing is to be drawn: an empty source rectangle, a zoom of 0.01 or less, sizes
// whose zoomed extent leaves 32 bits, the rectangle wholly above the clip rectangle, or a
// chain without rows inside it.
bool RotateSetup(const eRGL_Bitmap& destination, int32_t width, int32_t height, int32_t sourceX, int32_t sourceY,
                 int32_t x, int32_t y, int32_t angle, uint32_t flags, int32_t zoomX, int32_t zoomY, int32_t pivotX,
                 int32_t pivotY, eRGL_RotateScan& scan);

// The loops of the colour bitmaps (Dst = eRGL_RGB32 or eRGL_RGB565) for a source format the
// destination reads (eRGL_ReadsFormat). Nothing is drawn unless the source rectangle lies
// wholly inside the source (and the alpha bitmap or mask); every sample is kept inside the
// rectangle, also where rounding of the steps or the filter's 2 x 2 block would leave it.
template <class Dst>
void eRGL_RotatePixels(eRGL_Bitmap& destination, const eRGL_Bitmap& source, int32_t width, int32_t height,
                       int32_t sourceX, int32_t sourceY, int32_t x, int32_t y, int32_t angle, uint32_t flags,
                       int32_t zoomX, int32_t zoomY, int32_t pivotX, int32_t pivotY, uint8_t alpha);
// The alpha bitmap is read as A8 at the source positions.
template <class Dst>
void eRGL_RotateAlphaPixels(eRGL_Bitmap& destination, const eRGL_Bitmap& source, const eRGL_Bitmap& alphaBitmap,
                            int32_t width, int32_t height, int32_t sourceX, int32_t sourceY, int32_t x, int32_t y,
                            int32_t angle, uint32_t flags, int32_t zoomX, int32_t zoomY, int32_t pivotX, int32_t pivotY,
                            uint8_t alpha);
// The mask is read as A8; colour is native to the destination.
template <class Dst>
void eRGL_RotateColorPixels(eRGL_Bitmap& destination, const eRGL_Bitmap& mask, int32_t width, int32_t height,
                            int32_t sourceX, int32_t sourceY, int32_t x, int32_t y, uint32_t colour, int32_t angle,
                            uint32_t flags, int32_t zoomX, int32_t zoomY, int32_t pivotX, int32_t pivotY,
                            uint8_t alpha);
