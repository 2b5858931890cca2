#pragma once
// The drawing device of the map labels over a graphics-library bitmap: a selected font, text
// colour, pen and brush, transparent text output, formatted text in a rectangle and rounded
// rectangles. The target must be locked while the canvas draws.
#include <cstdint>
#include <string>

#include "mapstyle/font_cache.h"

class eRGL_Bitmap;

class LabelCanvas {
public:
    // Formatted text: centred across, at the bottom, one line, no clipping.
    static constexpr uint32_t kCentreBottomFormat = 297;
    // The corner ellipse of a boxed label.
    static constexpr int32_t kCornerEllipse = 5;

    struct Pen {
        uint32_t colour = 0xFFFFFF; // the stock white pen
        int32_t width = 1;
    };

    explicit LabelCanvas(eRGL_Bitmap* target) : target_(target) {}

    // Each answers what it replaced.
    GdiObjectRef SelectFont(const GdiObjectRef& font);
    GdiObjectRef SelectBrush(const GdiObjectRef& brush);
    Pen SelectPen(const Pen& pen);
    void SetTextColour(uint32_t colour) { textColour_ = colour; } // 0x00BBGGRR

    // The text's cell with its top-left corner at (x, y), turned by the font's escapement.
    void TextOut(int32_t x, int32_t y, const std::wstring& text);
    // Only the centred bottom format is drawn.
    void DrawText(const std::wstring& text, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t format);
    // Filled with the brush, outlined with the pen; corners cut by the ellipse.
    void RoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t ellipseWidth,
                   int32_t ellipseHeight);
    plat::TextExtent Measure(const std::wstring& text) const;

    eRGL_Bitmap* Target() const { return target_; }

private:
    uint32_t Native(uint32_t colour) const;

    eRGL_Bitmap* target_;
    GdiObjectRef font_;
    GdiObjectRef brush_;
    Pen pen_;
    uint32_t textColour_ = 0;
};
