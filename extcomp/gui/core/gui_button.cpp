/*
 * Draws a push button and posts its command on a click. The label is optional and owned directly:
 * it is built on demand by the constructors, SetLabel and SetLabelText, and drawn over the bar.
 * The command is shared with the queues of the command handler, so the button gives it back
 * through ReleaseCommand instead of deleting it.
 */
#include "extcomp/gui/core/gui_button.h"

#include "extcomp/gui/core/gfx_wrap.h"
#include "extcomp/gui/core/gui_command_handler.h"
#include "extcomp/gui/core/gui_properties.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_trace.h"

namespace {

constexpr int32_t kPressedOuterColour = -25;
constexpr int32_t kActiveColour = -24;
constexpr int32_t kNormalColour = -26;

void SetColour(CGfxWrap& gfx, int32_t property)
{
    CGUIProperties* properties = CGUIProperties::GetInstance();
    // The property is looked up at each call, so a changed colour shows at the next draw; without
    // properties the colour is 0.
    gfx.SetForegroundColor(properties ? static_cast<uint32_t>(properties->GetGlobalIntegerProperty(property)) : 0);
}

} // namespace

CGUIButton::CGUIButton() = default;

CGUIButton::CGUIButton(int32_t x, int32_t y, int32_t width, int32_t height, int32_t textId, CGUICompositeObject* parent,
                       int32_t id, CGUICommand* command)
    : CGUIObject(x, y, width, height, parent, id), m_command(command)
{
    if (textId < CGUIText::kStringText)
        throw CGUITrace::ReportError("ERROR: ", "CGUIButton::CGUIButton: The given text ID is out of range.\n");
    if (textId != 0)
        m_label = MakeLabel(textId);
}

CGUIButton::CGUIButton(int32_t x, int32_t y, int32_t width, int32_t height, const CTextString& label,
                       CGUICompositeObject* parent, int32_t id, CGUICommand* command)
    : CGUIObject(x, y, width, height, parent, id), m_command(command)
{
    if (label.GetLength() > 0)
        m_label = new CGUIText(this, label, 0, 0, true);
}

CGUIButton::~CGUIButton()
{
    ReleaseCommand(m_command);
    m_command = nullptr;
    delete m_label;
    m_label = nullptr;
}

void CGUIButton::ReleaseCommand(CGUICommand* command)
{
    // The root deletes the handler before an object outside the tree may go.
    if (!command)
        return;
    // A plain delete would leave a dangling pointer in whichever queue holds the command.
    if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
        handler->RemoveCommand(command);
}

CGUIText* CGUIButton::MakeLabel(int32_t textId)
{
    // The string-text id: a label that holds an empty string until a text is set.
    if (textId == CGUIText::kStringText)
        return new CGUIText(this, CTextString(), 0, 0, true);
    return new CGUIText(this, textId, 0, 0, true);
}

void CGUIButton::ReplaceLabel(CGUIText* label)
{
    // Without this test the label would be deleted and then stored again as a dangling pointer.
    if (label == m_label)
        return;
    delete m_label;
    m_label = label;
    if (m_label)
        m_label->SetOwner(this);
}

void CGUIButton::SetCommand(CGUICommand* command)
{
    // Releasing the same command would delete it when idle, while the button went on holding it.
    if (command == m_command)
        return;
    ReleaseCommand(m_command);
    m_command = command;
}

void CGUIButton::SetLabel(int32_t textId)
{
    if (textId < CGUIText::kStringText)
        throw CGUITrace::ReportError("ERROR: ", "CGUIButton::SetLabel: The given text ID is out of range.\n");
    // An existing label is kept and only its text changes. Id 0 is not special here as it is in
    // the constructor: it goes to the label like other ids.
    if (!m_label)
        m_label = MakeLabel(textId);
    else if (textId == CGUIText::kStringText)
        m_label->SetText(CTextString());
    else
        m_label->SetTextID(textId);
    InvalidateArea();
}

void CGUIButton::SetLabelText(const CTextString& text)
{
    if (m_label)
        m_label->SetText(text);
    else
        m_label = new CGUIText(this, text, 0, 0, true);
    InvalidateArea();
}

bool CGUIButton::DoClick(int32_t /*x*/, int32_t /*y*/)
{
    if (!m_command)
        return false;
    // A command that is already waiting is refused by the handler; the click is consumed anyway.
    if (CGUICommandHandler* handler = CGUICommandHandler::GetInstance())
        handler->AddCommand(m_command);
    return true;
}

bool CGUIButton::DoDraw()
{
    if (!CurrentGfxWrap)
        return true;
    CGfxWrap& gfx = *CurrentGfxWrap;
    const int32_t x = GetScreenOffsetX() + GetX();
    const int32_t y = GetScreenOffsetY() + GetY();
    const int32_t w = GetWidth();
    const int32_t h = GetHeight();
    // Radius of the round ends. At width 100 and height 20 the rectangle runs from x + 10 to x +
    // 90, and the two ellipses cover the ends.
    const int32_t r = h / 2;
    // One pixel in 16.16 fixed point.
    constexpr int32_t one = 0x10000;
    constexpr int32_t two = 2 * one;
    constexpr int32_t three = 3 * one;

    // Both states use this shape; the ellipses reach one pixel further out than the rectangle's
    // outline.
    auto bar = [&] {
        gfx.FillRect(x + r, y, x + w - r, y + h);
        gfx.FillEllipse(x - one, y - one, x + h, y + h, true);
        gfx.FillEllipse(x + w - h, y - one, x + w + one, y + h, true);
    };
    if (IsPressed()) {
        SetColour(gfx, kPressedOuterColour);
        bar();
        // The second, smaller shape leaves a rim of the outer colour visible around it.
        SetColour(gfx, kActiveColour);
        gfx.FillRect(x + r + two, y + three, x + w - r - two, y + h - two);
        gfx.FillEllipse(x + two, y + two, x + h - two, y + h - two, true);
        gfx.FillEllipse(x + w - h + two, y + two, x + w - two, y + h - two, true);
    } else {
        SetColour(gfx, IsHighlighted() || HasFocus() ? kActiveColour : kNormalColour);
        bar();
    }
    // Drawn last, or the bar would cover it.
    if (m_label)
        m_label->Draw();
    return true;
}
