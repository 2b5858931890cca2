#pragma once
// The polygon fill of the colour bitmaps (Dst = eRGL_RGB32 or eRGL_RGB565): the entry behind
// DrawPolygon and DrawPolygonStrided, the outline growth with its winding test, the clip window
// shared with the line clipper, the polygon clipper, the even-odd scan conversion and the
// solid span fills. Vertices are 16.16 pixels, x to the right and y downwards, stride bytes
// apart with x and y first. Not thread-safe: the clip window and the scratch pools are shared.
#include <cstdint>

#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"
#include "extcomp/ergl/comps/ergl/code/ergl_blend.h"

// Draw flags of the polygon fills (besides eRGL_DRAW_RENDERSTATES, eRGL_DRAW_ANTIALIAS and
// eRGL_DRAW_NOCLIP).
constexpr uint32_t eRGL_POLY_GROW = 0x80;        // every vertex one pixel outwards first
constexpr uint32_t eRGL_POLY_GROW_RIGHT = 0x100; // grow to the right of the direction of travel
constexpr uint32_t eRGL_POLY_GROW_LEFT = 0x200;  // grow to the left (without 0x100)

// Scan conversion bias: a vertex is read as (x + 6553, y + 0.5).
constexpr int32_t eRGL_POLY_BIAS_X = 6553;
constexpr int32_t eRGL_POLY_BIAS_Y = 0x8000;

// The clip window, valid during one draw call. xLim = xMax + 1.0 - margin, yLim likewise
// (the line clipper's inclusive right and bottom); corner[] are (xMin, yLim), (xLim, yLim),
// (xMin, yMin), (xLim, yMin).
struct eRGL_ClipWindow {
    int32_t xMin;
    int32_t yMin;
    int32_t xMax;
    int32_t yMax;
    int32_t xLim;
    int32_t yLim;
    eRGL_Vec2 corner[4];
};

// All 16.16 but the margin (raw units; the fills pass 6).
void eRGL_SetClipWindow(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax, int32_t margin);
const eRGL_ClipWindow& eRGL_GetClipWindow();

// Sutherland-Hodgman against the clip window (y >= yMin, y <= yMax, x >= xMin, x <= xMax).
// Answers the clipped vertices (stride 8, a scratch buffer valid until the next clip) and
// their number, or none and 0 when fewer than three remain, count is below 3 or the stride
// is below 8. Each pass takes buffers for twice its input, which no outline can exceed.
const eRGL_Vec2* eRGL_ClipPolygon(const void* points, uint32_t count, uint32_t stride, uint32_t& outCount);

// True when sum X[i] * (Y[i+1] - Y[i-1]) over the integer parts is negative (a vertex order
// turning anti-clockwise on the screen). False below 3 vertices.
bool eRGL_HasNegativeArea(uint32_t count, const eRGL_Vec2* points);
bool eRGL_HasNegativeArea(uint32_t count, const eRGL_Vec3* points);

// Moves every vertex one pixel outwards in place (sideBits = flags & 0x300; neither bit:
// the winding decides, read with stride 12 when the stride is 12, else 8).
void eRGL_GrowOutline(void* points, uint32_t stride, uint32_t count, uint32_t sideBits);

// The polygon entry of both colour bitmaps. Clips to the clip rectangle unless flags hold
// eRGL_DRAW_NOCLIP; a polygon that breaks the no-clip promise is clipped to the bitmap.
template <class Dst>
void eRGL_FillPolygon(eRGL_Bitmap& bitmap, void* points, uint32_t count, uint32_t stride, uint32_t flags,
                      uint32_t colour);

// Solid even-odd fill of vertices that lie inside the bitmap; alpha 255 stores, others blend.
template <class Dst>
void FillPolygonSolid(eRGL_Bitmap& bitmap, const void* points, uint32_t count, uint32_t stride, uint32_t colour,
                      uint8_t alpha);

// Span fills on row (rowFix >> 16) over the columns xLeft >> 16 to xRight >> 16 inclusive;
// nothing when xRight >> 16 < xLeft >> 16. The caller keeps the span inside the bitmap.
template <class Dst> inline typename Dst::Pixel* eRGL_PixelAt(eRGL_Bitmap& bitmap, int32_t row, int32_t column)
{
    return reinterpret_cast<typename Dst::Pixel*>(static_cast<uint8_t*>(bitmap.pixels) +
                                                  static_cast<intptr_t>(row) * bitmap.pitch) +
           column;
}

template <class Dst>
inline void FillRun(eRGL_Bitmap& bitmap, int32_t rowFix, int32_t xLeft, int32_t xRight, uint32_t colour)
{
    const int32_t c0 = xLeft >> 16, c1 = xRight >> 16;
    const auto value = static_cast<typename Dst::Pixel>(colour);
    typename Dst::Pixel* p = eRGL_PixelAt<Dst>(bitmap, rowFix >> 16, c0);
    for (int32_t c = c0; c <= c1; ++c)
        *p++ = value;
}

template <class Dst>
inline void BlendRun(eRGL_Bitmap& bitmap, int32_t rowFix, int32_t xLeft, int32_t xRight, uint32_t colour, uint8_t alpha)
{
    const int32_t c0 = xLeft >> 16, c1 = xRight >> 16;
    const auto value = static_cast<typename Dst::Pixel>(colour);
    typename Dst::Pixel* p = eRGL_PixelAt<Dst>(bitmap, rowFix >> 16, c0);
    for (int32_t c = c0; c <= c1; ++c, ++p)
        *p = Dst::BlendPixel(*p, value, alpha);
}

// The even-odd scan conversion shared by the solid and the textured fills. The sink gets
// Begin(first row) once, Span(row, left, right) for every span (left = row x of the left edge,
// right = row x of the right edge - 0.5, both biased, right > left) and EndRow() after every
// row. False when nothing is drawn (fewer than two kept edges, no local top, no memory).
class eRGL_PolygonScanSink {
public:
    virtual void Begin(int32_t firstRow) = 0;
    virtual void Span(int32_t row, int32_t left, int32_t right) = 0;
    virtual void EndRow() = 0;

protected:
    ~eRGL_PolygonScanSink() = default;
};

bool eRGL_ScanPolygon(const void* points, uint32_t count, uint32_t stride, eRGL_PolygonScanSink& sink);
