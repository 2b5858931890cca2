#pragma once
// The single-line text fields over the framework's text field:
// - CNavTextField draws a filled rectangle and a frame behind its text; its two colours are set
//   at run time (black until then), inset and frame width come from the stream;
// - CNavTextFieldAutoFontSize gives its label the first of its candidate fonts in which the
//   text fits without being cut.
// Positions, sizes, insets and widths are 16.16 screen pixels. Interface thread only.
#include <cstdint>

#include "base/text_string.h"
#include "extcomp/gui/core/gui_list.h"
#include "extcomp/gui/core/gui_text_field.h"

class CNavTextField : public CGUITextField {
public:
    CNavTextField();
    CNavTextField(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                  const CTextString& label, CGUIBehaviour* behaviour, int32_t id, int32_t backgroundImageId);
    CNavTextField(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent, int32_t textId,
                  CGUIBehaviour* behaviour, int32_t id, int32_t backgroundImageId);
    ~CNavTextField() override;

    void SetBackgroundColor(uint32_t colour);
    // The text takes the frame's colour in all four states.
    void SetFrameColor(uint32_t colour);
    void SetFrameInset(int32_t inset);
    void SetFrameWidth(int32_t width);
    uint32_t GetBackgroundColor() const { return m_backgroundColour; }
    uint32_t GetFrameColor() const { return m_frameColour; }
    int32_t GetFrameInset() const { return m_frameInset; }
    int32_t GetFrameWidth() const { return m_frameWidth; }

    // The rectangle, the frame, then the text field's image and label on top.
    bool DoDraw() override;
    // Version, inset and frame width (under the vertical scale factor), then the text field.
    void ReadFromStream() override;

private:
    uint32_t m_backgroundColour = 0; // 0x00RRGGBB
    uint32_t m_frameColour = 0;
    int32_t m_frameInset = 0;
    int32_t m_frameWidth = 0;
};

class CNavTextFieldAutoFontSize : public CGUITextField {
public:
    CNavTextFieldAutoFontSize();
    CNavTextFieldAutoFontSize(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                              const CTextString& label, CGUIBehaviour* behaviour, int32_t id,
                              int32_t backgroundImageId);
    CNavTextFieldAutoFontSize(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                              int32_t textId, CGUIBehaviour* behaviour, int32_t id, int32_t backgroundImageId);
    ~CNavTextFieldAutoFontSize() override;

    // The inherited setters keep the current font; these refit.
    void SetText(const CTextString& text);
    void SetLabel(int32_t textId);
    void AddFont(int32_t fontId);
    // The first candidate in which the text is not cut; the last one when none fits; the
    // label's own font with no candidates. Callers that resize the label call it themselves.
    void FitFont();
    const CGUIList<int32_t>& GetFonts() const { return m_fonts; }

    // Version, the counted font ids, then the text field; fits once read.
    void ReadFromStream() override;

private:
    CGUIList<int32_t> m_fonts;
};
