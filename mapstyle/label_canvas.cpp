/*
 * Draws text and boxed shapes into one bitmap with whatever font, brush, pen and text colour were
 * last selected. Text becomes a coverage mask that goes to the target in the text colour, or uses
 * the target's own text drawing when no font is usable. Colours stay 0x00BBGGRR until they are
 * handed to the target.
 */
#include "mapstyle/label_canvas.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "extcomp/ergl/comps/ergl/code/ergl_a8.h"
#include "extcomp/ergl/comps/ergl/code/ergl_bitmap.h"

// Red sits in the low byte, so 0x0000FF becomes MakeColor(255, 0, 0). Callers must have checked
// target_ for null.
uint32_t LabelCanvas::Native(uint32_t colour) const
{
    return target_->MakeColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

GdiObjectRef LabelCanvas::SelectFont(const GdiObjectRef& font)
{
    // The canvas holds its own reference, so a cache cannot evict the font while it is selected.
    GdiObjectRef old = font_;
    font_ = font;
    return old;
}

GdiObjectRef LabelCanvas::SelectBrush(const GdiObjectRef& brush)
{
    GdiObjectRef old = brush_;
    brush_ = brush;
    return old;
}

LabelCanvas::Pen LabelCanvas::SelectPen(const Pen& pen)
{
    const Pen old = pen_;
    pen_ = pen;
    return old;
}

plat::TextExtent LabelCanvas::Measure(const std::wstring& text) const
{
    if (font_ && font_->font != nullptr)
        return font_->font->Measure(text);
    int32_t width = 0;
    int32_t height = 0;
    std::string narrow(text.begin(), text.end());
    if (target_ != nullptr)
        target_->MeasureText(narrow.c_str(), 0, 0, width, height);
    return {width, height};
}

void LabelCanvas::TextOut(int32_t x, int32_t y, const std::wstring& text)
{
    if (target_ == nullptr || text.empty())
        return;
    if (!font_ || font_->font == nullptr) {
        // No text font could be made: the library's debug font keeps labels readable.
        std::string narrow;
        for (wchar_t c : text)
            narrow.push_back(c < 0x80 ? static_cast<char>(c) : '?');
        const uint32_t c = textColour_;
        // Red and blue change places here instead of going through Native: 0x0000FF is passed as
        // 0xFF0000.
        target_->DrawText(narrow.c_str(), x, y, (c & 0xFF) << 16 | (c & 0xFF00) | ((c >> 16) & 0xFF));
        return;
    }
    plat::TextCoverage coverage;
    if (!font_->font->RenderCoverage(text, x, y, coverage))
        return;
    const uint32_t w = coverage.width;
    const uint32_t h = coverage.height;
    const int32_t left = coverage.left;
    const int32_t top = coverage.top;
    eRGL_BitmapA8 mask(nullptr, w, h, true, coverage.values.data());
    mask.Lock();
    target_->BlitColor(&mask, static_cast<int32_t>(w), static_cast<int32_t>(h), 0, 0, left, top, Native(textColour_), 0,
                       255);
    mask.Unlock(0, 0, 0, 0);
}

void LabelCanvas::DrawText(const std::wstring& text, int32_t left, int32_t top, int32_t right, int32_t bottom,
                           uint32_t format)
{
    (void)top;
    if (format != kCentreBottomFormat)
        return;
    const plat::TextExtent extent = Measure(text);
    // A 60 by 14 text between 10 and 110 with bottom 50 goes to x 30, y 36. Text wider than the
    // rectangle sticks out on both sides.
    TextOut(left + (right - left - extent.cx) / 2, bottom - extent.cy, text);
}

void LabelCanvas::RoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t ellipseWidth,
                            int32_t ellipseHeight)
{
    if (target_ == nullptr || right <= left || bottom <= top)
        return;
    // The corners cut by half the ellipse, the outline on the rectangle's last pixels.
    const int32_t cx = std::min(ellipseWidth / 2, (right - left) / 2);
    const int32_t cy = std::min(ellipseHeight / 2, (bottom - top) / 2);
    const int32_t r = right - 1;
    const int32_t b = bottom - 1;
    // Clockwise from the top edge. A 20 by 10 box at the origin with ellipse 5 is cut by 2: (2,
    // 0), (17, 0), (19, 2), (19, 7), (17, 9), (2, 9), (0, 7), (0, 2).
    const int32_t xs[8] = {left + cx, r - cx, r, r, r - cx, left + cx, left, left};
    const int32_t ys[8] = {top, top, top + cy, b - cy, b, b, b - cy, top + cy};
    eRGL_Vec2 points[8];
    for (int i = 0; i < 8; ++i)
        points[i] = {xs[i] * eRGL_ONE + eRGL_ONE / 2, ys[i] * eRGL_ONE + eRGL_ONE / 2};
    if (brush_)
        target_->DrawPolygon(points, 8, Native(brush_->brushColour), 0);
    for (int i = 0; i < 8; ++i) {
        // The half unit aims at pixel centres, and the modulo closes the outline from the last
        // point to the first.
        const eRGL_Vec2 from{xs[i] * eRGL_ONE + eRGL_ONE / 2, ys[i] * eRGL_ONE + eRGL_ONE / 2};
        const eRGL_Vec2 to{xs[(i + 1) % 8] * eRGL_ONE + eRGL_ONE / 2, ys[(i + 1) % 8] * eRGL_ONE + eRGL_ONE / 2};
        target_->DrawLine(from, to, Native(pen_.colour), 0, pen_.width * eRGL_ONE, 0);
    }
}
