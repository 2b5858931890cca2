#pragma once
// The map view's renderer as the map styles draw through it; the map view implements it.
// Colours are 0x00BBGGRR; screen points are hundredths of a pixel, map points map
// coordinates.
#include <cstdint>

#include "base/geo.h"

class IBitmapContext;
class MapViewTransform;
class eRGL_Bitmap;

class CMapRenderer {
public:
    // Draw flags: bit 0 and bit 4 each keep the points out of the perspective transform (they
    // are screen points), bit 2 draws anti-aliased; other bits are passed on.
    static constexpr uint32_t kScreenPoints = 0x1;
    static constexpr uint32_t kAntialias = 0x4;
    static constexpr uint32_t kNoPerspective = 0x10;

    virtual ~CMapRenderer() = default;
    // False without a drawing surface.
    virtual bool SetLineColour(uint32_t colour) = 0;
    virtual bool SetFillColour(uint32_t colour) = 0;
    // Pixels.
    virtual void SetLineWidth(int32_t width) = 0;
    // 0-255; 255 turns blending off.
    virtual void SetAlpha(uint8_t alpha) = 0;
    // A filled circle of the fill colour at the projected map point.
    virtual bool DrawMapDot(const IntPoint& map, int32_t radius, uint32_t flags) = 0;
    virtual bool DrawPolyline(const IntPoint* points, int32_t count, uint32_t flags) = 0;
    // Projects the map points with the current view and fills (FillPolygon with flag 0x10
    // added unless flag 1 is given).
    virtual bool FillMapPolygon(const IntPoint* points, int32_t count, uint32_t flags) = 0;
    // Fewer than 2 points draw nothing.
    virtual bool FillPolygon(const IntPoint* points, int32_t count, uint32_t flags) = 0;
    // The picture at its own size at the map point; false when the point cannot be shown.
    virtual bool DrawIcon(const IntPoint& map, IBitmapContext* picture) = 0;
    // Centred on the screen point; width and height multiplied by the 2D scale when that is
    // not (1, 1); alpha 255 - 245 x fade when fade is not 0.
    virtual bool DrawBitmapScaled(const IntPoint& centre, IBitmapContext* picture, int32_t width, int32_t height,
                                  float fade) = 0;
    virtual bool DrawBitmap(const IntPoint& centre, IBitmapContext* picture, float fade) = 0;
    virtual bool MapToScreen(const IntPoint& map, IntPoint& screen, uint32_t flags) = 0;
    virtual int32_t GetWidth() = 0;
    virtual int32_t GetHeight() = 0;
    virtual int32_t GetHorizonY() = 0;
    // Map units per pixel.
    virtual float GetScale() = 0;
    virtual bool IsPerspective() = 0;
    virtual void GetScale2D(float& x, float& y) = 0;
    virtual MapViewTransform* GetView() = 0;
    virtual eRGL_Bitmap* GetTarget() = 0;
    // The perspective view's 3x3 16.16 rotation, row by row; none for a flat view.
    virtual const int32_t* GetViewMatrix() = 0;
};

// Pixels of a point in hundredths of a pixel, rounded half away from zero.
inline IntPoint RoundPointToInt(const IntPoint& point)
{
    const auto round = [](int32_t v) { return v > 0 ? (v + 50) / 100 : (v - 50) / 100; };
    return {round(point.x), round(point.y)};
}
