/*
 * Lays out an image button and one or two text lines in a row. SetHeight does the main work: it
 * derives the margin from the button's height, places button and lines, and lets SplitHeight
 * divide the height. SetWidth later reads that margin back from the button's y, so it depends on
 * an earlier SetHeight. The sizing methods and SetTexts use the children without null checks, so
 * the long constructor or ReadFromStream must have set them first.
 */
#include "app/controls/text_field_and_image_button.h"

#include "extcomp/gui/core/gui_factory.h"
#include "extcomp/gui/core/gui_image_button.h"
#include "extcomp/gui/core/gui_scroll_bar.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_text_field.h"

namespace {

// Position and height stay 0 here; the constructor's closing SetHeight call fills them in.
CGUITextField* MakeLine(const CNavTextFieldAndImageButton::LineText& text, int32_t width, CGUICompositeObject* parent)
{
    CGUITextField* line = text.textId != CGUIText::kStringText
                              ? new CGUITextField(0, 0, width, 0, parent, text.textId, nullptr, 0, 0)
                              : new CGUITextField(0, 0, width, 0, parent, text.text, nullptr, 0, 0);
    if (CGUIText* label = line->GetLabel()) {
        label->SetHorizontalAlignment(0);
        label->SetVerticalAlignment(1);
    }
    return line;
}

void Place(CGUIObject* object, int32_t x, int32_t y)
{
    object->Reposition(x, y, object->GetWidth(), object->GetHeight(), nullptr);
}

// Changes the existing label in place, choosing the setter by the kind of text. A line without a
// label is left alone and the text is dropped.
void SetLabel(CGUITextField* line, const CNavTextFieldAndImageButton::LineText& text)
{
    CGUIText* label = line->GetLabel();
    if (!label)
        return;
    if (text.textId != CGUIText::kStringText)
        label->SetTextID(text.textId);
    else
        label->SetText(text.text);
}

} // namespace

CNavTextFieldAndImageButton::CNavTextFieldAndImageButton() = default;

CNavTextFieldAndImageButton::CNavTextFieldAndImageButton(int32_t x, int32_t y, int32_t width, int32_t height,
                                                         CGUICompositeObject* parent, int32_t id, int32_t buttonWidth,
                                                         int32_t buttonHeight, const LineText& first,
                                                         const LineText& second, int32_t buttonSide)
    : CGUICompositeObject(x, y, width, height, parent, id), m_buttonSide(buttonSide)
{
    m_button = new CGUIImageButton(0, 0, buttonWidth, buttonHeight, CTextString(""), this, 0, nullptr);
    // With height 60, width 300 and a 40 by 40 button the margin is 10 and each line is 300 - 20 -
    // 40 = 240 wide.
    const int32_t margin = (height - buttonHeight) / 2;
    m_lines[0] = MakeLine(first, width - 2 * margin - buttonWidth, this);
    m_lines[1] = MakeLine(second, width - 2 * margin - buttonWidth, this);
    // Has to come last, because it uses the button and both lines.
    SetHeight(height);
}

// The children belong to the composite.
CNavTextFieldAndImageButton::~CNavTextFieldAndImageButton() = default;

void CNavTextFieldAndImageButton::SetTexts(const LineText& first, const LineText& second)
{
    SetLabel(m_lines[0], first);
    SetLabel(m_lines[1], second);
    SplitHeight(second.IsText(), false);
}

// A second line without text is not removed: it gets height 0 and sits at the bottom edge, while
// the first takes the full height. With m_height 61 and text in both, a resize gives 30 and 30,
// and SetTexts gives 30 and 31.
void CNavTextFieldAndImageButton::SplitHeight(bool secondHasText, bool halves)
{
    CGUITextField* first = m_lines[0];
    CGUITextField* second = m_lines[1];
    if (secondHasText) {
        first->SetHeight(m_height / 2);
        // A resize halves both; texts set in code give the second line the odd pixel.
        second->SetHeight(halves ? m_height / 2 : m_height - m_height / 2);
        Place(second, second->GetX(), first->GetHeight());
    } else {
        first->SetHeight(m_height);
        second->SetHeight(0);
        Place(second, second->GetX(), m_height);
    }
}

void CNavTextFieldAndImageButton::SetWidth(int32_t width)
{
    CGUICompositeObject::SetWidth(width);
    // SetHeight placed the button at y = margin, so its y still holds the distance to use at the
    // side.
    const int32_t margin = m_button->GetY();
    const int32_t buttonWidth = m_button->GetWidth();
    // A button at the left end does not depend on the width and stays put. With margin 10 and a
    // button 40 wide, a new width of 400 moves a right-hand button to x 350.
    if (m_buttonSide == 0)
        Place(m_button, width - margin - buttonWidth, margin);
    for (CGUITextField* line : m_lines)
        line->SetWidth(width - 2 * margin - buttonWidth);
}

void CNavTextFieldAndImageButton::SetHeight(int32_t height)
{
    CGUICompositeObject::SetHeight(height);
    const int32_t buttonWidth = m_button->GetWidth();
    const int32_t margin = (height - m_button->GetHeight()) / 2;
    Place(m_button, m_buttonSide == 1 ? margin : m_width - buttonWidth - margin, margin);
    // On the left, the button with a margin on both sides comes first: margin 10 and button width
    // 40 start the lines at x 60. Otherwise the lines start at 0 and the button follows them.
    const int32_t lineX = m_buttonSide == 1 ? 2 * margin + buttonWidth : 0;
    for (CGUITextField* line : m_lines)
        Place(line, lineX, line->GetY());
    m_lines[0]->SetWidth(m_width - 2 * margin - buttonWidth);
    const CGUIText* second = m_lines[1]->GetLabel();
    // The decision is made on the label's current text, so a missing label counts as no text.
    SplitHeight(second && second->GetText().GetLength() > 0, true);
}

void CNavTextFieldAndImageButton::ReadFromStream()
{
    CGUIFactory::ReadClassVersion("CNavTextFieldAndImageButton");
    m_buttonSide = CurrentStreamReader->ReadInt("ButtonSide");
    CGUICompositeObject::ReadFromStream();
    // The child order is fixed: button, first line, second line. A missing child or one of another
    // type gives null and is refused below, which the unchecked uses elsewhere rely on.
    m_button = dynamic_cast<CGUIImageButton*>(GetObjectByIndex(0));
    m_lines[0] = dynamic_cast<CGUITextField*>(GetObjectByIndex(1));
    m_lines[1] = dynamic_cast<CGUITextField*>(GetObjectByIndex(2));
    if (!m_button || !m_lines[0] || !m_lines[1])
        ThrowControlStreamingError("CNavTextFieldAndImageButton::ReadFromStream: The children must be an image "
                                   "button and two text fields.\n");
}
