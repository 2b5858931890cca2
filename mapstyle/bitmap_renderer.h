#pragma once
// The drawing half of the map renderer: draws through the graphics library into a bitmap (an
// RGB565 screen), placing map points with the view's WorldToScreen. Line and fill colour, line
// width and alpha are state; screen-point and anti-alias flag bits are honoured; pictures are
// drawn with their alpha masks. Alpha applies to fills and pictures; lines are drawn opaque.
// As it stands it is the flat renderer the map styles' tests draw with; the map view's
// renderer extends it with the perspective view.
#include <cstdint>

#include "mapstyle/map_renderer.h"

class BitmapRenderer : public CMapRenderer {
public:
    // The target must stay unlocked between calls; each operation locks it itself.
    BitmapRenderer(eRGL_Bitmap* target, MapViewTransform* view, float scale)
        : target_(target), view_(view), scale_(scale)
    {}

    bool SetLineColour(uint32_t colour) override;
    bool SetFillColour(uint32_t colour) override;
    void SetLineWidth(int32_t width) override { lineWidth_ = width; }
    void SetAlpha(uint8_t alpha) override { alpha_ = alpha; }
    bool DrawMapDot(const IntPoint& map, int32_t radius, uint32_t flags) override;
    bool DrawPolyline(const IntPoint* points, int32_t count, uint32_t flags) override;
    bool FillMapPolygon(const IntPoint* points, int32_t count, uint32_t flags) override;
    bool FillPolygon(const IntPoint* points, int32_t count, uint32_t flags) override;
    bool DrawIcon(const IntPoint& map, IBitmapContext* picture) override;
    bool DrawBitmapScaled(const IntPoint& centre, IBitmapContext* picture, int32_t width, int32_t height,
                          float fade) override;
    bool DrawBitmap(const IntPoint& centre, IBitmapContext* picture, float fade) override;
    bool MapToScreen(const IntPoint& map, IntPoint& screen, uint32_t flags) override;
    int32_t GetWidth() override;
    int32_t GetHeight() override;
    int32_t GetHorizonY() override { return 0; }
    float GetScale() override { return scale_; }
    bool IsPerspective() override { return false; }
    void GetScale2D(float& x, float& y) override
    {
        x = 1.0f;
        y = 1.0f;
    }
    MapViewTransform* GetView() override { return view_; }
    eRGL_Bitmap* GetTarget() override { return target_; }
    const int32_t* GetViewMatrix() override { return nullptr; }

    uint32_t GetLineColour() const { return lineColour_; }
    uint32_t GetFillColour() const { return fillColour_; }
    int32_t GetLineWidth() const { return lineWidth_; }
    uint8_t GetAlpha() const { return alpha_; }

protected:
    void SetTarget(eRGL_Bitmap* target) { target_ = target; }
    void SetView(MapViewTransform* view) { view_ = view; }

private:
    uint32_t Native(uint32_t colour) const;
    IntPoint ToScreen(const IntPoint& point, uint32_t flags) const;

    eRGL_Bitmap* target_;
    MapViewTransform* view_;
    float scale_;
    uint32_t lineColour_ = 0;
    uint32_t fillColour_ = 0;
    int32_t lineWidth_ = 1;
    uint8_t alpha_ = 255;
};
