/*
 * Extends the image button with a selection mark, an icon and a second label, drawn over the base
 * class's picture at offsets from the control's corner. ReadFromStream restores the record,
 * remembers where the label was streamed, and then goes through SetCheckImages and SetIcon, so
 * loaded images take the same path as images set later. SetIcon relies on the remembered place to
 * move the label back when an icon returns. DoDraw chooses the marks from m_selected and
 * m_checkBox on each call.
 */
#include "app/controls/selection_control.h"

#include "app/config_reader.h"
#include "app/controls/control_drawing.h"
#include "app/gui_scaled_factory.h"
#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_image_ids.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

// Scaling on reading means that the members hold screen pixels, the same as after the offset
// setters, and DoDraw only has to add them up.
int32_t ReadScaledX(const char* tag)
{
    return ScaleFixed(CurrentStreamReader->ReadFixed(tag), ScaleX);
}

int32_t ReadScaledY(const char* tag)
{
    return ScaleFixed(CurrentStreamReader->ReadFixed(tag), ScaleY);
}

} // namespace

CNavSelectionControl::CNavSelectionControl() = default;

CNavSelectionControl::~CNavSelectionControl()
{
    FreeImageIds(m_marks, 2);
    FreeImageIds(&m_icon, 1);
    delete m_secondLabel;
    m_secondLabel = nullptr;
}

void CNavSelectionControl::SetCheckBoxStyle(bool checkBox)
{
    m_checkBox = checkBox;
    // Takes the standard pair, replacing images from the record or from SetCheckImages.
    // ReadFromStream therefore sets m_checkBox directly, so that the record's own images are used.
    if (checkBox)
        SetCheckImages(kCheckBoxImage, kTickImage);
    else
        SetCheckImages(kRadioOffImage, kRadioOnImage);
}

void CNavSelectionControl::SetCheckImages(int32_t unselected, int32_t selected)
{
    const int32_t next[2] = {unselected, selected};
    ReplaceImageIds(m_marks, next, 2);
}

void CNavSelectionControl::SetIcon(int32_t imageId)
{
    ReplaceImageIds(&m_icon, &imageId, 1);
    CGUIText* label = GetLabel();
    if (!label)
        return;
    if (imageId != 0) {
        label->SetOffset(m_labelXWithIcon, label->GetOffsetY());
        label->SetWidth(m_labelWidthWithIcon);
        return;
    }
    // The right edge stays where it is.
    label->SetWidth(label->GetOffsetX() + label->GetWidth() - m_iconX);
    // Moved only after the width is worked out, which needs the old x. With label x 40, width 100
    // and m_iconX 10, the width becomes 40 + 100 - 10 = 130 and x becomes 10, so the right edge
    // stays at 140. Another call with 0 gives the same result.
    label->SetOffset(m_iconX, label->GetOffsetY());
}

void CNavSelectionControl::SetTexts(const CTextString& first, const CTextString& second)
{
    if (CGUIText* label = GetLabel())
        label->SetText(first);
    if (m_secondLabel)
        m_secondLabel->SetText(second);
}

void CNavSelectionControl::SetCheckOffset(int32_t x, int32_t y)
{
    m_checkX = ScaleFixed(x, ScaleX);
    m_checkY = ScaleFixed(y, ScaleY);
}

void CNavSelectionControl::SetTickOffset(int32_t x, int32_t y)
{
    m_tickX = ScaleFixed(x, ScaleX);
    m_tickY = ScaleFixed(y, ScaleY);
}

void CNavSelectionControl::SetIconOffset(int32_t x, int32_t y)
{
    m_iconX = ScaleFixed(x, ScaleX);
    m_iconY = ScaleFixed(y, ScaleY);
}

void CNavSelectionControl::SetSpareOffset(int32_t x, int32_t y)
{
    if (x == 0 || y == 0)
        return;
    m_spareX = x;
    m_spareY = y;
}

bool CNavSelectionControl::DoDraw()
{
    if (!CurrentGfxWrap)
        return true;
    try {
        // Under the pointer a focused entry shows its focused image over the normal one.
        if (HasFocus() && !ShowsFocusLook(*this)) {
            BlitOverObject(GetNormalImage(), *this);
            if (CGUIText* label = GetLabel())
                label->Draw();
        }
        CGUIImageButton::DoDraw();
        const int32_t x = GetScreenOffsetX() + m_x;
        const int32_t y = GetScreenOffsetY() + m_y;
        BlitAtImageScale(m_icon, x + m_iconX, y + m_iconY);
        // Only the radio style swaps its mark. The check-box style keeps the unselected image as
        // its box, because the tick is drawn on top of it.
        const bool showsSelected = m_selected && !m_checkBox;
        BlitAtImageScale(m_marks[showsSelected ? kSelected : kUnselected], x + m_checkX, y + m_checkY);
        // The tick offset counts from the box: with check x 8 and tick x 2, the tick stands 10
        // from the control's left edge.
        if (m_checkBox && m_selected)
            BlitAtImageScale(m_marks[kSelected], x + m_checkX + m_tickX, y + m_checkY + m_tickY);
        if (m_secondLabel)
            m_secondLabel->Draw();
    } catch (...) {
        // Reported without being thrown on, so a failing image ends only the rest of this entry's
        // drawing.
        CGUITrace::ReportError("ERROR: ", "CNavSelectionControl::DoDraw: Problem with blitting images! Not set or "
                                          "standard image not loaded.\n");
    }
    return true;
}

void CNavSelectionControl::ReadFromStream()
{
    CGUIStreamReader* reader = CurrentStreamReader;
    const int32_t version = reader->ReadInt("ClassVersion");
    if (version > 1)
        throw CGUITrace::ReportError("ERROR: ", "CNavSelectionControl::ReadFromStream: Incompatible class version! "
                                                "            Current version is 1, read version is " +
                                                    CTextString(version) + ". \n");
    m_checkBox = reader->ReadBool("CheckBox") != 0;
    // Requested only once the whole record is read, like the icon.
    const int32_t unselected = reader->ReadInt("UnselectedImage");
    const int32_t selected = reader->ReadInt("SelectedImage");
    m_checkX = ReadScaledX("CheckX");
    m_checkY = ReadScaledY("CheckY");
    m_tickX = ReadScaledX("TickX");
    m_tickY = ReadScaledY("TickY");
    const int32_t icon = reader->ReadInt("Icon");
    m_iconX = ReadScaledX("IconX");
    m_iconY = ReadScaledY("IconY");
    m_spareX = ReadScaledX("SpareX");
    m_spareY = ReadScaledY("SpareY");
    // On null, a second label already held stays.
    if (CGUIText* text = CGUIFactory::Current().LoadText()) {
        delete m_secondLabel;
        m_secondLabel = text;
        text->SetOwner(this);
    }
    CGUIImageButton::ReadFromStream();
    // Has to stand between the image button part, which brings the label, and SetIcon, which may
    // widen and move it; taken later, these would no longer be the streamed values.
    if (const CGUIText* label = GetLabel()) {
        m_labelWidthWithIcon = label->GetWidth();
        m_labelXWithIcon = label->GetOffsetX();
    }
    SetCheckImages(unselected, selected);
    SetIcon(icon);
}
