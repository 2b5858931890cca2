/*
 * Implements two text fields that add to the framework's own: one paints a rectangle and a frame
 * before the inherited drawing, the other picks a font for its label. In the first, setters store
 * a value and request a repaint, and the values take effect in the next draw. In the second,
 * changes of text or candidate list lead to the same fitting pass, which tries the fonts in list
 * order. Both read their own stream fields before the inherited part.
 */
#include "app/controls/text_field.h"

#include "app/config_reader.h"
#include "app/gui_scaled_factory.h"
#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_text.h"

// --- CNavTextField ---

CNavTextField::CNavTextField() = default;

CNavTextField::CNavTextField(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                             const CTextString& label, CGUIBehaviour* behaviour, int32_t id, int32_t backgroundImageId)
    : CGUITextField(x, y, width, height, parent, label, behaviour, id, backgroundImageId)
{}

CNavTextField::CNavTextField(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                             int32_t textId, CGUIBehaviour* behaviour, int32_t id, int32_t backgroundImageId)
    : CGUITextField(x, y, width, height, parent, textId, behaviour, id, backgroundImageId)
{}

CNavTextField::~CNavTextField() = default;

void CNavTextField::SetBackgroundColor(uint32_t colour)
{
    m_backgroundColour = colour;
    InvalidateArea();
}

// The label's four state colours are overwritten, so colours set on it earlier are lost. Without a
// label just the frame changes.
void CNavTextField::SetFrameColor(uint32_t colour)
{
    m_frameColour = colour;
    if (CGUIText* label = GetLabel())
        label->SetColors(colour, colour, colour, colour);
    InvalidateArea();
}

void CNavTextField::SetFrameInset(int32_t inset)
{
    m_frameInset = inset;
    InvalidateArea();
}

void CNavTextField::SetFrameWidth(int32_t width)
{
    m_frameWidth = width;
    InvalidateArea();
}

// Painting runs from back to front: the filled rectangle covers the whole control, the frame lies
// on it, and the inherited image and label come last.
bool CNavTextField::DoDraw()
{
    if (CGfxWrap* gfx = CurrentGfxWrap) {
        const int32_t left = GetScreenOffsetX() + m_x;
        const int32_t top = GetScreenOffsetY() + m_y;
        gfx->SetForegroundColor(m_backgroundColour);
        gfx->FillRect(left, top, left + m_width, top + m_height);
        gfx->SetForegroundColor(m_frameColour);
        gfx->SetLineWidth(m_frameWidth);
        // The inset applies on all four sides: a control 200 wide with an inset of 3 has its frame
        // from 3 to 197.
        gfx->DrawRect(left + m_frameInset, top + m_frameInset, left + m_width - m_frameInset,
                      top + m_height - m_frameInset);
    }
    // The inherited result is dropped; this control reports true in any case.
    CGUITextField::DoDraw();
    return true;
}

void CNavTextField::ReadFromStream()
{
    CGUIFactory::ReadClassVersion("CNavTextField");
    CGUIStreamReader& in = *CurrentStreamReader;
    // Both follow the vertical factor: the frame keeps its look when only the height scales.
    m_frameInset = ScaleFixed(in.ReadFixed("FrameInset"), ScaleY);
    m_frameWidth = ScaleFixed(in.ReadFixed("FrameWidth"), ScaleY);
    CGUITextField::ReadFromStream();
}

// --- CNavTextFieldAutoFontSize ---

CNavTextFieldAutoFontSize::CNavTextFieldAutoFontSize() = default;

CNavTextFieldAutoFontSize::CNavTextFieldAutoFontSize(int32_t x, int32_t y, int32_t width, int32_t height,
                                                     CGUICompositeObject* parent, const CTextString& label,
                                                     CGUIBehaviour* behaviour, int32_t id, int32_t backgroundImageId)
    : CGUITextField(x, y, width, height, parent, label, behaviour, id, backgroundImageId)
{}

CNavTextFieldAutoFontSize::CNavTextFieldAutoFontSize(int32_t x, int32_t y, int32_t width, int32_t height,
                                                     CGUICompositeObject* parent, int32_t textId,
                                                     CGUIBehaviour* behaviour, int32_t id, int32_t backgroundImageId)
    : CGUITextField(x, y, width, height, parent, textId, behaviour, id, backgroundImageId)
{}

CNavTextFieldAutoFontSize::~CNavTextFieldAutoFontSize() = default;

void CNavTextFieldAutoFontSize::SetText(const CTextString& text)
{
    SetLabelText(text);
    FitFont();
}

void CNavTextFieldAutoFontSize::SetLabel(int32_t textId)
{
    CGUITextField::SetLabel(textId);
    FitFont();
}

// The order of the calls is the order of preference, so add the largest font first. Each call fits
// again from the start of the list.
void CNavTextFieldAutoFontSize::AddFont(int32_t fontId)
{
    m_fonts.PushBack(fontId);
    FitFont();
}

void CNavTextFieldAutoFontSize::FitFont()
{
    if (CGUIText* label = GetLabel()) {
        // With candidates A, B, C and a text cut in A alone, A is set, then B, and C is not tried.
        // If the text is cut in all of them, the loop ends with C still set.
        for (auto it = m_fonts.GetFirst(); it.IsValid(); ++it) {
            label->SetFont(*it);
            if (!label->IsTruncated())
                break;
        }
    }
    // Repaints even without a label or candidates, since the callers rely on this for showing a
    // changed text.
    InvalidateArea();
}

void CNavTextFieldAutoFontSize::ReadFromStream()
{
    CGUIFactory::ReadClassVersion("CNavTextFieldAutoFontSize");
    CGUIStreamReader& in = *CurrentStreamReader;
    // As unsigned, a count of -1 becomes 4294967295, so it enters the loop and meets the
    // end-of-data check instead of passing as an empty list.
    const uint32_t count = static_cast<uint32_t>(in.ReadInt("FontCount"));
    for (uint32_t i = 0; i < count; ++i) {
        const int32_t font = in.ReadInt("FontID");
        // A count beyond the record would read on past the end for up to 2^32 ids.
        CGUIFactory::CheckEndOfData();
        // Pushed directly, not through AddFont, because the text field part with the label has yet
        // to be read.
        m_fonts.PushBack(font);
    }
    CGUITextField::ReadFromStream();
    // Must follow the inherited read, so that the fit measures the streamed text and not the
    // earlier one.
    FitFont();
}
