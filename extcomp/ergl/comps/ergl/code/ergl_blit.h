#pragma once
// The unscaled pixel loops of the colour bitmaps (Dst = eRGL_RGB32 or eRGL_RGB565): blits,
// alpha and colour blits, fills, clears and debug-font characters. The bitmap classes make
// their checks (lock, mask type, source format) and call these.
#include <cstdint>

#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"

// A width x height rectangle at (sourceX, sourceY) of a source and (x, y) of a destination.
struct eRGL_BlitRect {
    int32_t width;
    int32_t height;
    int32_t sourceX;
    int32_t sourceY;
    int32_t x;
    int32_t y;
};

// Clips a blit and answers whether anything is left to draw. Unless flags hold
// eRGL_DRAW_NOCLIP the destination's clip rectangle applies. In every case the rectangle is
// then kept inside the memory of the destination, the source and the alpha bitmap (when
// given): a source rectangle starting left of or above the source, a mask smaller than the
// source rectangle or a caller's broken no-clip promise never reads or writes outside a
// bitmap. A bitmap without pixels draws nothing.
bool eRGL_PrepareBlit(const eRGL_Bitmap& destination, const eRGL_Bitmap& source, const eRGL_Bitmap* alphaBitmap,
                      uint32_t flags, eRGL_BlitRect& rect);

// The bitmap whose pixels a blit reads: a screen's draw buffer (none without one), else the
// bitmap itself.
eRGL_Bitmap* eRGL_PixelSource(eRGL_Bitmap* bitmap);

// After a viewport change of the size fields: the size and clip never reach beyond the memory
// of memoryWidth x memoryHeight pixels the bitmap was made with.
void eRGL_KeepInsideMemory(eRGL_Bitmap& bitmap, uint32_t memoryWidth, uint32_t memoryHeight);

// Fill clipping (clip rectangle unless eRGL_DRAW_NOCLIP, then the memory bounds).
bool eRGL_PrepareFill(const eRGL_Bitmap& destination, uint32_t flags, int32_t& width, int32_t& height, int32_t& x,
                      int32_t& y);

// Source formats a colour destination reads: its own, A8 (grey) and, for RGB565, RGB32.
template <class Dst> bool eRGL_ReadsFormat(eRGL_PixelFormat source);

// The loops below expect a rectangle from eRGL_PrepareBlit and a source format the
// destination reads. Alpha 255 stores, other alphas blend.
template <class Dst>
void eRGL_BlitPixels(eRGL_Bitmap& destination, const eRGL_Bitmap& source, const eRGL_BlitRect& rect, uint8_t alpha);
// Always blends, by the alpha bitmap's value combined with alpha (the bitmap is read as A8
// at the source coordinates).
template <class Dst>
void eRGL_BlitAlphaPixels(eRGL_Bitmap& destination, const eRGL_Bitmap& source, const eRGL_Bitmap& alphaBitmap,
                          const eRGL_BlitRect& rect, uint8_t alpha);
// Blends the native colour by the mask's value combined with alpha (the mask read as A8).
template <class Dst>
void eRGL_BlitColorPixels(eRGL_Bitmap& destination, const eRGL_Bitmap& mask, const eRGL_BlitRect& rect, uint32_t colour,
                          uint8_t alpha);
// Stores the colour into a rectangle from eRGL_PrepareFill (also for Dst = eRGL_A8).
template <class Dst>
void eRGL_FillPixels(eRGL_Bitmap& destination, int32_t width, int32_t height, int32_t x, int32_t y, uint32_t colour);
// Every pixel of the memory, row by row.
template <class Dst> void eRGL_ClearPixels(eRGL_Bitmap& destination, uint32_t colour);

// Debug-font character drawn only when the glyph lies wholly inside the clip rectangle with
// its right and bottom ends strictly inside (x + width <= x1, y + height <= y1); every ink
// pixel gets the value. Answers the glyph width, drawn or not; 0 without a glyph.
template <class Pixel>
int32_t eRGL_DrawGlyph(eRGL_Bitmap& destination, char character, int32_t x, int32_t y, Pixel value);
