#pragma once
// Stretch blits: a source rectangle scaled onto a destination rectangle, sampled at the
// nearest pixel or, with eRGL_BLIT_BILINEAR, bilinearly. One set-up turns the rectangles into
// 16.16 source positions and steps and the destination span clipped to the clip rectangle;
// the loops walk the span. eRGL_DRAW_NOCLIP has no effect here.
#include <cstdint>

#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"

constexpr uint32_t eRGL_BLIT_BILINEAR = 0x40000;

// Sizes and positions are kept within the 16.16 range: beyond +-32767 pixels nothing is drawn.
constexpr int32_t eRGL_STRETCH_LIMIT = 32767;

struct eRGL_StretchSpan {
    int32_t startX; // 16.16 source position of the first destination pixel
    int32_t startY;
    int32_t stepX; // 16.16 source advance per destination pixel / row
    int32_t stepY;
    int32_t x; // first destination column and row, whole pixels
    int32_t y;
    int32_t columns;
    int32_t rows;
};

// False when nothing is drawn: a size below 1 or beyond the limit, a source rectangle not
// wholly inside the source (it is never clipped), a destination wholly outside the clip, an
// alpha bitmap smaller than the source rectangle reaches, or a bitmap without pixels. Every
// sample of the span then lies inside the source (and the alpha bitmap). A filtered
// enlargement of a one-pixel source repeats that pixel instead of stepping out of it.
bool StretchSetup(const eRGL_Bitmap& source, const eRGL_Bitmap* alphaBitmap, const eRGL_Bitmap& destination,
                  int32_t sourceWidth, int32_t sourceHeight, int32_t sourceX, int32_t sourceY, int32_t width,
                  int32_t height, int32_t x, int32_t y, uint32_t flags, eRGL_StretchSpan& span);

// The loops (Dst = eRGL_RGB32 or eRGL_RGB565) for a span from StretchSetup and a source
// format the destination reads (eRGL_ReadsFormat). A filtered sample on the last source column
// or row takes that column or row again as its weight-0 neighbour.
template <class Dst>
void eRGL_StretchPixels(eRGL_Bitmap& destination, const eRGL_Bitmap& source, const eRGL_StretchSpan& span,
                        uint32_t flags, uint8_t alpha);
template <class Dst>
void eRGL_StretchAlphaPixels(eRGL_Bitmap& destination, const eRGL_Bitmap& source, const eRGL_Bitmap& alphaBitmap,
                             const eRGL_StretchSpan& span, uint32_t flags, uint8_t alpha);
template <class Dst>
void eRGL_StretchColorPixels(eRGL_Bitmap& destination, const eRGL_Bitmap& mask, const eRGL_StretchSpan& span,
                             uint32_t flags, uint32_t colour, uint8_t alpha);
// A8 destination from an RGB32 source ((R + 2G + B) / 4 of the sample) or an A8 source.
void eRGL_StretchA8Pixels(eRGL_Bitmap& destination, const eRGL_Bitmap& source, const eRGL_StretchSpan& span,
                          uint32_t flags, uint8_t alpha);
