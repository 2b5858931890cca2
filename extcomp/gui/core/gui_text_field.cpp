/*
 * Draws a text label over an optional background image. The label comes from a constructor, from
 * the first label setter or from a stream, and is null until then, so its users test it first.
 * Size changes are passed on to the label, whose layout depends on them, and the setters
 * invalidate the area after a change. The image id is exchanged through ReplaceImageIds and given
 * back in the destructor.
 */
#include "extcomp/gui/core/gui_text_field.h"

#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_image_ids.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_trace.h"

CGUITextField::CGUITextField() = default;

CGUITextField::CGUITextField(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                             const CTextString& label, CGUIBehaviour* behaviour, int32_t id, int32_t backgroundImageId)
    : CGUIObject(x, y, width, height, parent, id)
{
    m_label = new CGUIText(this, label);
    Construct(behaviour, backgroundImageId);
}

CGUITextField::CGUITextField(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent,
                             int32_t textId, CGUIBehaviour* behaviour, int32_t id, int32_t backgroundImageId)
    : CGUIObject(x, y, width, height, parent, id)
{
    m_label = new CGUIText(this, textId);
    Construct(behaviour, backgroundImageId);
}

// Shared end of both label constructors, which have already allocated m_label.
void CGUITextField::Construct(CGUIBehaviour* behaviour, int32_t backgroundImageId)
{
    if (behaviour)
        SetBehaviour(behaviour);
    SetFocusable(false);
    try {
        ReplaceImageIds(&m_backgroundImageId, &backgroundImageId, 1);
    } catch (...) {
        // The object part's destructor runs, this one does not.
        delete m_label;
        m_label = nullptr;
        throw;
    }
}

CGUITextField::~CGUITextField()
{
    FreeImageIds(&m_backgroundImageId, 1);
    delete m_label;
}

void CGUITextField::Reposition(int32_t x, int32_t y, int32_t width, int32_t height, CGUICompositeObject* parent)
{
    // The object part moves first; the label is drawn relative to its owner, so only the size has
    // to be handed on.
    CGUIObject::Reposition(x, y, width, height, parent);
    if (m_label) {
        m_label->SetWidth(width);
        m_label->SetHeight(height);
    }
}

void CGUITextField::SetLabel(int32_t textId)
{
    // Tested before the label is touched: 858 passes, 859 and -1 throw. ReportError only returns
    // the exception after notifying the observers, so the throw here is what ends the call.
    if (textId < 0 || textId > CGUIText::kLastTextId)
        throw CGUITrace::ReportError("ERROR: ", "CGUITextField::SetLabel: The given text ID is out of range.\n");
    if (m_label)
        m_label->SetTextID(textId);
    else
        m_label = new CGUIText(this, textId);
    InvalidateArea();
}

void CGUITextField::SetLabelText(const CTextString& text)
{
    if (m_label)
        m_label->SetText(text);
    else
        m_label = new CGUIText(this, text);
    InvalidateArea();
}

void CGUITextField::SetWidth(int32_t width)
{
    m_width = width;
    if (m_label)
        m_label->SetWidth(width);
    InvalidateArea();
}

void CGUITextField::SetHeight(int32_t height)
{
    m_height = height;
    if (m_label)
        m_label->SetHeight(height);
    InvalidateArea();
}

void CGUITextField::SetBackgroundImage(int32_t imageId)
{
    if (imageId == m_backgroundImageId)
        return;
    ReplaceImageIds(&m_backgroundImageId, &imageId, 1);
    InvalidateArea();
}

bool CGUITextField::DoDraw()
{
    // The image goes first so that the text lands on top of it. Id 0 or a missing CurrentGfxWrap
    // skips the image only; the label's Draw is still called.
    if (CurrentGfxWrap && m_backgroundImageId != 0)
        CurrentGfxWrap->DrawImage(m_backgroundImageId, GetScreenOffsetX() + m_x, GetScreenOffsetY() + m_y, m_width,
                                  m_height, true, 255);
    if (m_label)
        m_label->Draw();
    return true;
}

void CGUITextField::ReadFromStream()
{
    CGUIFactory::ReadClassVersion("CGUITextField");
    CGUIFactory& factory = CGUIFactory::Current();
    // The reads must keep this order, since each continues where the last one stopped in the
    // stream. A null result keeps the present label. A loaded one replaces it and needs this field
    // as owner, because a text without an owner draws nothing.
    if (CGUIText* label = factory.LoadText()) {
        delete m_label;
        m_label = label;
        label->SetOwner(this);
    }
    const int32_t imageId = CurrentStreamReader->ReadInt("BackgroundImageID");
    ReplaceImageIds(&m_backgroundImageId, &imageId, 1);
    CGUIObject::ReadFromStream();
}
