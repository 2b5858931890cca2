#include "extcomp/gui/core/gui_image_button.h"

#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_image_ids.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_trace.h"

CGUIImageButton::CGUIImageButton() = default;

CGUIImageButton::CGUIImageButton(int32_t x, int32_t y, int32_t width, int32_t height, int32_t textId,
                                 CGUICompositeObject* parent, int32_t id, CGUICommand* command)
    : CGUIButton(x, y, width, height, textId, parent, id, command)
{}

CGUIImageButton::CGUIImageButton(int32_t x, int32_t y, int32_t width, int32_t height, const CTextString& label,
                                 CGUICompositeObject* parent, int32_t id, CGUICommand* command)
    : CGUIButton(x, y, width, height, label, parent, id, command)
{}

CGUIImageButton::~CGUIImageButton()
{
    FreeImageIds(m_images, kCount);
}

void CGUIImageButton::SetImages(int32_t normal, int32_t pressed, int32_t highlighted, int32_t grayedOut,
                                int32_t focused)
{
    int32_t next[kCount];
    next[kNormal] = normal;
    next[kPressed] = pressed;
    next[kHighlighted] = highlighted;
    next[kGrayedOut] = grayedOut;
    next[kFocused] = focused;
    ReplaceImageIds(m_images, next, kCount);
    InvalidateArea();
}

int32_t CGUIImageButton::GetStateImage()
{
    if (IsPressed())
        return m_images[kPressed];
    if (IsHighlighted())
        return m_images[kHighlighted];
    if (IsGrayedOut())
        return m_images[kGrayedOut];
    if (HasFocus())
        return m_images[kFocused];
    return m_images[kNormal];
}

bool CGUIImageButton::DoDraw()
{
    if (!CurrentGfxWrap)
        return true;
    try {
        CurrentGfxWrap->DrawImage(GetStateImage(), GetScreenOffsetX() + m_x, GetScreenOffsetY() + m_y, m_width,
                                  m_height, true, 255);
    } catch (...) {
        CGUITrace::ReportError("ERROR: ",
                               "CGUIImageButton::DoDraw(): Problem with button images! Not set or standard image not "
                               "loaded?\n");
    }
    if (CGUIText* label = GetLabel())
        label->Draw();
    return true;
}

void CGUIImageButton::ReadFromStream()
{
    CGUIFactory::ReadClassVersion("CGUIImageButton");
    CGUIStreamReader* reader = CurrentStreamReader;
    int32_t next[kCount];
    next[kNormal] = reader->ReadInt("NormalImage");
    next[kHighlighted] = reader->ReadInt("HighlightedImage");
    next[kPressed] = reader->ReadInt("PressedImage");
    next[kGrayedOut] = reader->ReadInt("GrayedOutImage");
    next[kFocused] = reader->ReadInt("FocusedImage");
    ReplaceImageIds(m_images, next, kCount);
    CGUIButton::ReadFromStream();
}
